#pragma once

// Hashes of what a replace read and wrote (XXH3): a line's bytes, to tell that a listed line is
// still the one the search found, and a whole file's, to tell that a file is still what a
// replace wrote before undo puts the old one back.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lineseek {

// The 128-bit hash of a file's content.
struct ContentHash {
    std::uint64_t high = 0;
    std::uint64_t low = 0;

    bool operator==(const ContentHash&) const = default;
    // 32 hexadecimal digits.
    std::string hex() const;
    static std::optional<ContentHash> FromHex(std::string_view text);
};

// A content hash fed a piece at a time.
class ContentHasher {
public:
    ContentHasher();
    ~ContentHasher();
    ContentHasher(const ContentHasher&) = delete;
    ContentHasher& operator=(const ContentHasher&) = delete;

    void update(const char* data, std::size_t size);
    ContentHash digest() const;

private:
    void* state_; // XXH3_state_t
};

// The hash of a line's bytes.
std::uint64_t HashLine(std::string_view bytes);

// The hash of everything `fd` holds, read from its start (positioned reads); false with errno
// set when it cannot be read.
bool HashFile(int fd, ContentHash& hash);

} // namespace lineseek
