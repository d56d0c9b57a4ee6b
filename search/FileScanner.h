#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "search/Matcher.h"

namespace lineseek {

// Where a file's bytes come from. The scanner asks for blocks until it gets 0.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Reads up to `size` bytes into `data`: the number read, 0 at the end, or -1 with errno
    // set on an error.
    virtual ssize_t read(char* data, std::size_t size) = 0;
    // True when the last read is known to have reached the end, so no read is needed to see
    // the 0.
    virtual bool exhausted() const { return false; }
    // Whether readAt works: bytes already read can be read again.
    virtual bool canReadAgain() const { return false; }
    // Reads up to `size` bytes from `offset` (counted from the first byte read), without
    // moving on; as read() otherwise.
    virtual ssize_t readAt(std::uint64_t offset, char* data, std::size_t size) {
        (void)offset;
        (void)data;
        (void)size;
        return -1;
    }
};

// Reads an open regular file. The kernel reads a regular file up to its size at the time of
// the read, so a read that gives fewer bytes than asked has reached the end: a small file
// costs one read, not two. A file swapped for a FIFO or a device after it was listed must not
// hang the walk: the descriptor is opened non-blocking, a read that would block ends the data,
// and a file that fills two whole reads has its type checked once, so an endless device is not
// read on.
class FdSource : public ByteSource {
public:
    explicit FdSource(int fd) : fd_(fd) {}
    ssize_t read(char* data, std::size_t size) override;
    bool exhausted() const override { return exhausted_; }
    bool canReadAgain() const override { return true; }
    ssize_t readAt(std::uint64_t offset, char* data, std::size_t size) override;

private:
    int fd_;
    int fullReads_ = 0;
    bool exhausted_ = false;
};

// Receives the matching lines of one file, in line order.
class LineSink {
public:
    virtual ~LineSink() = default;
    // `line` is valid only during the call; `cut` tells that the line went on beyond it.
    virtual void matchingLine(std::int64_t lineNumber, std::string_view line, bool cut) = 0;
};

// Scans files for one text. Lines end at CR LF, a lone CR or a lone LF; the end of the file
// ends the last line; every other byte (NUL, Ctrl+Z) is part of a line. The file streams
// through one fixed block that is reused from file to file: the text is searched in the whole
// block, and lines are split and counted only around a hit, so a block without a hit costs one
// pass of the search. A partial last line is carried into the next block; a line longer than
// half a block is not carried but followed through the blocks, keeping only its first
// `maxLineBytes` bytes. With `maxLineBytes` 0 a matching line is reported whole, however long;
// a long line is kept only up to `heldLineBytes` while it has no hit, and, when the source can
// read again, read again whole only if it turns out to hold the text, so a huge file that is
// one line without the text costs no more memory than a small one. Not safe to share between
// threads.
class FileScanner {
public:
    static constexpr std::size_t kDefaultBlockBytes = 256 * 1024;
    static constexpr std::size_t kDefaultHeldLineBytes = 16u << 20;

    // `text` as the user gave it (folded here when !matchCase). The block is enlarged when the
    // text is too long for it.
    FileScanner(std::string_view text, bool matchCase, bool wholeWords, std::size_t maxLineBytes,
                std::size_t blockBytes = kDefaultBlockBytes,
                std::size_t heldLineBytes = kDefaultHeldLineBytes);

    enum class Status { Completed, Stopped, ReadError };

    // Reads `source` to its end and reports every matching line. On ReadError, error() holds
    // the reason; the lines reported before it stand. `stop` is checked between blocks.
    Status scan(ByteSource& source, LineSink& out, const std::atomic<bool>* stop = nullptr);

    // The errno value of the last ReadError.
    int error() const { return error_; }

private:
    bool wordHit(const char* data, std::size_t lineStart, std::size_t lineEnd, std::size_t first,
                 bool endIsLineEdge) const;
    void keepHead(const char* data, std::size_t size);
    void readLineAgain(ByteSource& source, std::uint64_t offset, std::uint64_t size);

    Matcher matcher_;
    std::size_t textBytes_;
    bool wholeWords_;
    bool never_; // the text cannot lie inside a line (empty, or holds CR or LF)
    std::size_t maxLineBytes_;
    std::size_t blockBytes_;
    std::size_t heldLineBytes_;
    bool headDropped_ = false; // the long line's start was let go: read it again on a hit
    std::vector<char> block_;
    std::string head_; // the kept start of a line longer than half a block
    int error_ = 0;
};

} // namespace lineseek
