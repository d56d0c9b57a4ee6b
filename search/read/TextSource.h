#pragma once

// The byte-order rule, for every reader of files (the scan, the viewer): a file that starts
// with a UTF-16 byte order mark (FF FE little-endian, FE FF big-endian) holds the UTF-16 text
// after it, read as UTF-8; a UTF-8 byte order mark (EF BB BF) is not part of the text; any
// other file is read byte for byte.

#include <cstddef>
#include <cstdint>
#include <string>

#include "search/read/ByteSource.h"
#include "search/read/ReadBuffer.h"

namespace lineseek {

enum class TextEncoding : std::uint8_t { Bytes, Utf8Marked, Utf16Le, Utf16Be };

// What the first bytes of a file tell (all of them when it is shorter than 3 bytes).
TextEncoding EncodingOf(const char* data, std::size_t size);

// Turns UTF-16 into UTF-8, a piece at a time: a unit of one piece may end in the next. A high
// surrogate without its low one, a low one alone and an odd last byte each become U+FFFD and
// nothing else is lost.
class Utf16Decoder {
public:
    explicit Utf16Decoder(bool bigEndian) : bigEndian_(bigEndian) {}
    // Appends the UTF-8 of `data` to `out`.
    void feed(const char* data, std::size_t size, std::string& out);
    // The end of the text: what is left unfinished becomes U+FFFD.
    void finish(std::string& out);

private:
    void put(unsigned unit, std::string& out);

    bool bigEndian_;
    bool odd_ = false;
    unsigned char oddByte_ = 0;
    unsigned high_ = 0; // a high surrogate waiting for its low one
};

// The text a whole file's bytes hold, by the rule above.
void DecodeText(const char* data, std::size_t size, std::string& out);

// Reads a file's text through another source, by the rule above. A file read byte for byte
// costs nothing more than its source; a UTF-8 mark moves every offset by three; a UTF-16 file
// cannot be read again by offset. The first read needs room for 4 bytes to tell the encoding.
class TextSource : public ByteSource {
public:
    explicit TextSource(ByteSource& raw) : raw_(raw) {}

    ssize_t read(char* data, std::size_t size) override;
    bool exhausted() const override;
    bool canReadAgain() const override;
    ssize_t readAt(std::uint64_t offset, char* data, std::size_t size) override;
    std::string reason(int error) const override { return raw_.reason(error); }

    // Known after the first read.
    TextEncoding encoding() const { return encoding_; }

private:
    ssize_t start(char* data, std::size_t size);
    ssize_t readDecoded(char* data, std::size_t size);

    ByteSource& raw_;
    bool started_ = false;
    bool rawEnded_ = false;
    bool finished_ = false;
    TextEncoding encoding_ = TextEncoding::Bytes;
    Utf16Decoder decoder_{false};
    std::string decoded_; // decoded text not yet handed out
    std::size_t handed_ = 0;
    ReadBuffer raw16_; // the raw bytes of a UTF-16 text, read in blocks
};

} // namespace lineseek
