/*
 * Finds a byte order mark at the start of a file and hands out its text: bytes as they are, the
 * bytes after a UTF-8 mark, or UTF-16 decoded to UTF-8. The first read runs start, which reads
 * until the first bytes can no longer grow into a mark and then picks the encoding. Later reads
 * either forward to the raw source or drain decoded_ through readDecoded. For UTF-16, raw bytes
 * come in 128 KiB blocks into raw16_. The decoder carries a split unit or surrogate across blocks,
 * and finish flushes it once the raw source ends.
 */
#include "search/read/TextSource.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace lineseek {

namespace {

constexpr std::size_t kRawBlock = 128 * 1024;

bool startsWith(const char* data, std::size_t size, const char* mark, std::size_t markSize) {
    return size >= markSize && std::memcmp(data, mark, markSize) == 0;
}

// Whether more bytes could still make the first `size` bytes a mark.
bool couldBecomeMark(const char* data, std::size_t size) {
    // True only while fewer bytes than the mark have come and all of them match its start. Zero
    // bytes match every mark, so an empty start always reads.
    const auto prefixOf = [&](const char* mark, std::size_t markSize) {
        return size < markSize && std::memcmp(data, mark, size) == 0;
    };
    return prefixOf("\xEF\xBB\xBF", 3) || prefixOf("\xFF\xFE", 2) || prefixOf("\xFE\xFF", 2);
}

std::size_t markBytes(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Bytes:
        return 0;
    case TextEncoding::Utf8Marked:
        return 3;
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be:
        return 2;
    }
    return 0;
}

// Writes a code point as 1 to 4 UTF-8 bytes, chosen by its range; for example, U+00E9 becomes C3
// A9.
void appendUtf8(unsigned code, std::string& out) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

constexpr unsigned kReplacement = 0xFFFD;

} // namespace

TextEncoding EncodingOf(const char* data, std::size_t size) {
    if (startsWith(data, size, "\xEF\xBB\xBF", 3)) {
        return TextEncoding::Utf8Marked;
    }
    if (startsWith(data, size, "\xFF\xFE", 2)) {
        return TextEncoding::Utf16Le;
    }
    if (startsWith(data, size, "\xFE\xFF", 2)) {
        return TextEncoding::Utf16Be;
    }
    return TextEncoding::Bytes;
}

// A pending high surrogate joins a following low one into one code point: D83D DE00 gives 0x10000
// + (0x3D << 10) + 0x200 = U+1F600. Any other unit turns the pending one into U+FFFD and is then
// handled on its own.
void Utf16Decoder::put(unsigned unit, std::string& out) {
    if (high_ != 0) {
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            appendUtf8(0x10000 + ((high_ - 0xD800) << 10) + (unit - 0xDC00), out);
            high_ = 0;
            return;
        }
        appendUtf8(kReplacement, out);
        high_ = 0;
    }
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        high_ = unit;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
        appendUtf8(kReplacement, out);
    } else {
        appendUtf8(unit, out);
    }
}

void Utf16Decoder::feed(const char* data, std::size_t size, std::string& out) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    const auto unitOf = [this](unsigned char first, unsigned char second) {
        return bigEndian_ ? (unsigned{first} << 8) | second : (unsigned{second} << 8) | first;
    };
    // Each 2-byte unit yields at most 3 UTF-8 bytes, and a pair's 4 bytes come from 4 raw bytes,
    // so this reserve avoids regrowth.
    out.reserve(out.size() + size / 2 * 3 + 8);
    std::size_t i = 0;
    if (odd_ && size > 0) {
        put(unitOf(oddByte_, bytes[0]), out);
        odd_ = false;
        i = 1;
    }
    for (; i + 1 < size; i += 2) {
        put(unitOf(bytes[i], bytes[i + 1]), out);
    }
    if (i < size) {
        odd_ = true;
        oddByte_ = bytes[i];
    }
}

void Utf16Decoder::finish(std::string& out) {
    if (high_ != 0) {
        appendUtf8(kReplacement, out);
        high_ = 0;
    }
    if (odd_) {
        appendUtf8(kReplacement, out);
        odd_ = false;
    }
}

void DecodeText(const char* data, std::size_t size, std::string& out) {
    out.clear();
    const TextEncoding encoding = EncodingOf(data, size);
    const std::size_t skip = markBytes(encoding);
    if (encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be) {
        Utf16Decoder decoder(encoding == TextEncoding::Utf16Be);
        decoder.feed(data + skip, size - skip, out);
        decoder.finish(out);
    } else {
        out.assign(data + skip, size - skip);
    }
}

ssize_t TextSource::start(char* data, std::size_t size) {
    started_ = true;
    std::size_t got = 0;
    // Stops when the source reports exhaustion after some bytes. An error before any byte fails
    // the call.
    while (couldBecomeMark(data, got) && !(got > 0 && raw_.exhausted())) {
        const ssize_t n = ReadAligned(raw_, data, got, size);
        if (n < 0) {
            if (got == 0) {
                return -1;
            }
            break; // the bytes so far stand; the error comes again on the next read
        }
        if (n == 0) {
            rawEnded_ = true;
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    // With fewer bytes than a mark, EncodingOf sees only those, so a file holding just FF stays
    // Bytes.
    encoding_ = EncodingOf(data, got);
    const std::size_t skip = markBytes(encoding_);
    if (encoding_ == TextEncoding::Utf16Le || encoding_ == TextEncoding::Utf16Be) {
        decoder_ = Utf16Decoder(encoding_ == TextEncoding::Utf16Be);
        decoder_.feed(data + skip, got - skip, decoded_);
        rawEnded_ = rawEnded_ || raw_.exhausted();
        return readDecoded(data, size);
    }
    // A UTF-8 mark is dropped by moving the text down. If the mark was all that had come, one more
    // raw read keeps a zero return from looking like the end.
    if (skip > 0) {
        std::memmove(data, data + skip, got - skip);
        got -= skip;
        if (got == 0 && !rawEnded_ && !raw_.exhausted()) {
            return raw_.read(data, size);
        }
    }
    return static_cast<ssize_t>(got);
}

ssize_t TextSource::readDecoded(char* data, std::size_t size) {
    // decoded_ is refilled only once all of it is handed out. At the raw end, finish runs exactly
    // once to flush a pending half unit, and the pass after that returns 0.
    while (handed_ == decoded_.size()) {
        decoded_.clear();
        handed_ = 0;
        if (rawEnded_) {
            if (finished_) {
                return 0;
            }
            finished_ = true;
            decoder_.finish(decoded_);
            continue;
        }
        if (raw16_.empty()) {
            raw16_.reset(kRawBlock);
        }
        const ssize_t n = raw_.read(raw16_.data(), raw16_.size());
        if (n < 0) {
            return -1;
        }
        if (n == 0) {
            rawEnded_ = true;
            continue;
        }
        decoder_.feed(raw16_.data(), static_cast<std::size_t>(n), decoded_);
        rawEnded_ = raw_.exhausted();
    }
    const std::size_t n = std::min(size, decoded_.size() - handed_);
    std::memcpy(data, decoded_.data() + handed_, n);
    handed_ += n;
    return static_cast<ssize_t>(n);
}

ssize_t TextSource::read(char* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    if (!started_) {
        // start reads the mark into the caller's buffer, so a first read with room for fewer than
        // 4 bytes fails with EINVAL.
        if (size < 4) {
            errno = EINVAL;
            return -1;
        }
        return start(data, size);
    }
    switch (encoding_) {
    case TextEncoding::Bytes:
    case TextEncoding::Utf8Marked:
        // rawEnded_ set by start means the end was already seen, so 0 is returned without another
        // raw read.
        return rawEnded_ ? 0 : raw_.read(data, size);
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be:
        return readDecoded(data, size);
    }
    return 0;
}

bool TextSource::exhausted() const {
    switch (encoding_) {
    case TextEncoding::Bytes:
    case TextEncoding::Utf8Marked:
        return started_ && (rawEnded_ || raw_.exhausted());
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be:
        return finished_ && handed_ == decoded_.size();
    }
    return false;
}

// Offsets into decoded UTF-16 do not map to raw offsets, so positioned reads are refused for it.
bool TextSource::canReadAgain() const {
    return encoding_ != TextEncoding::Utf16Le && encoding_ != TextEncoding::Utf16Be &&
           raw_.canReadAgain();
}

ssize_t TextSource::readAt(std::uint64_t offset, char* data, std::size_t size) {
    if (!canReadAgain()) {
        errno = ESPIPE;
        return -1;
    }
    // Text offset 0 lies just past a UTF-8 mark, so 3 is added; plain bytes add 0.
    return raw_.readAt(offset + markBytes(encoding_), data, size);
}

} // namespace lineseek
