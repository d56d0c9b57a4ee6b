// Hashes of lines and files (see ContentHash.h), on xxHash's XXH3.

#include "search/replace/ContentHash.h"

#include <xxhash.h>

#include <cerrno>
#include <cstdio>
#include <new>
#include <unistd.h>

#include "search/read/ReadBuffer.h"

namespace lineseek {

// Prints high, then low, as 16 zero-padded lowercase hex digits each, 32 in all. The 33-byte
// buffer also holds the terminator that snprintf adds.
std::string ContentHash::hex() const {
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(high),
                  static_cast<unsigned long long>(low));
    return std::string(text, 32);
}

// Takes exactly 32 lowercase hex digits and shifts each in as four bits: the first 16 fill high
// and the rest fill low. Uppercase or any other character gives nullopt.
std::optional<ContentHash> ContentHash::FromHex(std::string_view text) {
    if (text.size() != 32) {
        return std::nullopt;
    }
    ContentHash hash;
    for (std::size_t i = 0; i < 32; ++i) {
        const char c = text[i];
        unsigned digit;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else {
            return std::nullopt;
        }
        std::uint64_t& half = i < 16 ? hash.high : hash.low;
        half = (half << 4) | digit;
    }
    return hash;
}

// The library allocates the XXH3 state, which must be reset before its first update. A null state
// throws bad_alloc.
ContentHasher::ContentHasher() : state_(XXH3_createState()) {
    if (state_ == nullptr) {
        throw std::bad_alloc();
    }
    XXH3_128bits_reset(static_cast<XXH3_state_t*>(state_));
}

ContentHasher::~ContentHasher() {
    XXH3_freeState(static_cast<XXH3_state_t*>(state_));
}

void ContentHasher::update(const char* data, std::size_t size) {
    XXH3_128bits_update(static_cast<XXH3_state_t*>(state_), data, size);
}

ContentHash ContentHasher::digest() const {
    const XXH128_hash_t h = XXH3_128bits_digest(static_cast<const XXH3_state_t*>(state_));
    return ContentHash{h.high64, h.low64};
}

std::uint64_t HashLine(std::string_view bytes) {
    return XXH3_64bits(bytes.data(), bytes.size());
}

// Reads 1 MiB blocks with pread from offset 0, so the descriptor's file position stays where it
// was. EINTR retries the read, any other error returns false with pread's errno, and a zero read
// ends the file.
bool HashFile(int fd, ContentHash& hash) {
    ContentHasher hasher;
    ReadBuffer block(1 << 20);
    off_t at = 0;
    for (;;) {
        const ssize_t got = ::pread(fd, block.data(), block.size(), at);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (got == 0) {
            break;
        }
        hasher.update(block.data(), static_cast<std::size_t>(got));
        at += got;
    }
    hash = hasher.digest();
    return true;
}

} // namespace lineseek
