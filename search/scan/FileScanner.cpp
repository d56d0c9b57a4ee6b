#include "search/scan/FileScanner.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>
#include <unistd.h>

#include "search/match/Occurrences.h"
#include "search/match/WordRule.h"

namespace lineseek {

namespace {

constexpr std::size_t npos = static_cast<std::size_t>(-1);

// A scanner that held a very long line gives its memory back after the file.
constexpr std::size_t kKeptHeadCapacity = 1 << 20;

// The first CR or LF in data[from, to), or npos.
std::size_t findLineEnd(const char* data, std::size_t from, std::size_t to) {
    return from < to ? FindLineBreak(data, to, from) : npos;
}

// The start of the line that holds data[to] (or that data[to, ...) would continue): the byte
// after the last CR or LF in data[floor, to), or `floor` when there is none.
std::size_t lineStartBefore(const char* data, std::size_t floor, std::size_t to) {
    if (to <= floor) {
        return floor;
    }
    // data[floor - 1], when there is one, ends a line or lies in a line already done: the
    // search may look back past the floor (whole vectors are faster than a short range).
    const std::size_t last = FindLastLineBreak(data, to);
    return last == npos || last < floor ? floor : last + 1;
}

// Where the next line starts after the line end at data[end]. A CR that is the last byte of
// a block that is not the file's last may be the first half of a CR LF: the caller then skips
// an LF at the start of the next block.
std::size_t afterLineEnd(const char* data, std::size_t end, std::size_t size, bool eof,
                         bool& skipLF) {
    if (data[end] == '\r' && end + 1 == size) {
        skipLF = !eof;
    }
    return AfterLineBreak(data, end, size);
}

} // namespace

FileScanner::FileScanner(std::string_view text, bool matchCase, bool wholeWords,
                         std::size_t maxLineBytes, std::size_t blockBytes,
                         std::size_t heldLineBytes)
    : FileScanner(std::make_shared<const Query>(std::string(text), matchCase, wholeWords),
                  maxLineBytes, blockBytes, heldLineBytes) {}

FileScanner::FileScanner(std::shared_ptr<const Query> query, std::size_t maxLineBytes,
                         std::size_t blockBytes, std::size_t heldLineBytes)
    : query_(std::move(query)), matcher_(query_->filter()), branches_(query_->branchFilters()),
      classRun_(query_->classRunFilter()), textBytes_(query_->longestFilter()),
      fewestBytes_(query_->shortestFilter()), pattern_(query_->regex()),
      searchBlocks_(query_->searchesBlocks()), wholeWords_(query_->wholeWords()),
      matchesNoLine_(query_->matchesNoLine()), maxLineBytes_(maxLineBytes),
      blockBytes_(std::max(blockBytes, 4 * (textBytes_ + 2))), heldLineBytes_(heldLineBytes),
      block_(blockBytes_ + kReadAlignment), lfBlock_(searchBlocks_ ? blockBytes_ : 0) {}

const char* FileScanner::withLFs(const char* data, std::size_t size) {
    if (std::memchr(data, '\r', size) == nullptr) {
        return data;
    }
    char* const out = lfBlock_.data();
    for (std::size_t i = 0; i < size; ++i) {
        out[i] = data[i] == '\r' ? '\n' : data[i];
    }
    return out;
}

std::size_t FileScanner::candidate(const char* data, std::size_t size, std::size_t from) const {
    if (matchesNoLine_) {
        return npos;
    }
    if (textBytes_ == 0) {
        return from < size ? from : npos;
    }
    if (!branches_.empty()) {
        return branches_.find(data, size, from);
    }
    if (classRun_ != nullptr) {
        return classRun_->find(data, size, from);
    }
    return matcher_.find(data, size, from);
}

bool FileScanner::keepHead(const char* data, std::size_t size) {
    if (headDropped_) {
        return true;
    }
    try {
        if (maxLineBytes_ == 0 || pattern_) {
            head_.append(data, size);
        } else if (head_.size() < maxLineBytes_) {
            head_.append(data, std::min(size, maxLineBytes_ - head_.size()));
        }
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}

// Reads the line at [offset, offset + size) of the file again into head_; what can no longer
// be read (the file shrank) is left out.
bool FileScanner::readLineAgain(ByteSource& source, std::uint64_t offset, std::uint64_t size) {
    try {
        head_.resize(size);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    std::uint64_t done = 0;
    while (done < size) {
        const ssize_t got = source.readAt(offset + done, head_.data() + done, size - done);
        if (got <= 0) {
            break;
        }
        done += static_cast<std::uint64_t>(got);
    }
    head_.resize(done);
    return true;
}

// Tries every occurrence of the text in data[lineStart, lineEnd), starting with the one at
// `first`: the line hits when one of them has a separator or the line's edge on both sides.
// `lineStart` may be npos when the line began in an earlier block (every candidate then has
// its left neighbour in the block). An occurrence that ends at `lineEnd` counts only when the
// line really ends there.
bool FileScanner::wordHit(const char* data, std::size_t lineStart, std::size_t lineEnd,
                          std::size_t first, bool endIsLineEdge) const {
    const std::size_t n = textBytes_;
    for (std::size_t p = first; p != npos; p = matcher_.find(data, lineEnd, p + 1)) {
        if (!IsWordEdge(p == lineStart ? kLineEdge : static_cast<unsigned char>(data[p - 1]))) {
            continue;
        }
        if (p + n < lineEnd ? IsWordEdge(static_cast<unsigned char>(data[p + n])) : endIsLineEdge) {
            return true;
        }
    }
    return false;
}

bool IsBinaryBlock(const char* data, std::size_t size) {
    return std::memchr(data, 0, std::min(size, kBinaryTestBytes)) != nullptr;
}

void FileScanner::setSkipBinary(bool skip) {
    skipBinary_ = skip;
    if (skip && blockBytes_ < kBinaryTestBytes) {
        blockBytes_ = kBinaryTestBytes;
        block_.reset(blockBytes_ + kReadAlignment);
        if (searchBlocks_) {
            lfBlock_.resize(blockBytes_);
        }
    }
}

FileScanner::Status FileScanner::scan(ByteSource& source, LineSink& out,
                                      const std::atomic<bool>* stop) {
    // The block's bytes start a little into block_, so that what is read after the carried
    // bytes lands on kReadAlignment (ReadBuffer.h).
    char* buf = block_.data();
    const std::size_t cap = blockBytes_;
    // Moves data[0, keep) to the block's start, placed for the next read.
    auto carry = [&](const char* data, std::size_t keep) {
        char* const start = block_.data() + CarryOffset(keep);
        std::memmove(start, data, keep);
        buf = start;
    };
    const std::size_t n = textBytes_;

    std::size_t len = 0;        // bytes in the block
    bool eof = false;           // the block holds the file's last bytes
    std::int64_t lineNo = 0;    // line ends before countedPos, since the file's start
    std::size_t countedPos = 0; // line ends before it are counted
    std::size_t searchFrom = 0; // no occurrence starts before it that is still to be judged
    bool skipLF = false;        // the block before ended with a CR

    // A line longer than half a block: its number, whether it holds the text, its bytes so far,
    // and how many bytes at the block's start are its already kept tail.
    bool inLong = false;
    std::int64_t longLine = 0;
    bool longHit = false;
    std::uint64_t longBytes = 0;
    std::size_t tail = 0;
    std::uint64_t longStart = 0; // the long line's offset in the file
    std::uint64_t consumed = 0;  // the offset in the file of the block's first byte
    // With whole lines asked for, a long line without a hit yet is let go past this size when
    // it can be read again (asked then: a source may know it only once read). A pattern needs
    // the whole line too.
    const bool mayDrop = maxLineBytes_ == 0 || pattern_;
    auto dropWhenTooLong = [&] {
        if (mayDrop && !headDropped_ && head_.size() > heldLineBytes_ && source.canReadAgain()) {
            headDropped_ = true;
            std::string().swap(head_);
        }
    };
    // The long line's start could not be held: it is needed only if the line hits.
    bool headLost = false;
    auto keepLongHead = [&](const char* data, std::size_t size) {
        if (!headLost && !keepHead(data, size)) {
            headLost = true;
            headDropped_ = true;
            std::string().swap(head_);
        }
        dropWhenTooLong();
    };
    // Inside a long line, the block keeps only the text's length plus one byte of it: an
    // occurrence that ends at the block's end is judged again with its right neighbour, and its
    // left one is still there.
    auto keepLongTail = [&] {
        const std::size_t keep = n + 1;
        carry(buf + len - keep, keep);
        consumed += len - keep;
        len = keep;
        tail = keep;
        searchFrom = wholeWords_ ? 1 : 2;
    };
    head_.clear();
    headDropped_ = false;
    error_ = 0;
    failure_.clear();

    // A read that fails ends the file after its complete lines before the failure are judged;
    // the unfinished line at the failure is not a line.
    bool readFailed = false;
    bool firstBlock = true;
    Status status = Status::Completed;
    for (;;) {
        if (readFailed) {
            status = Status::ReadError;
            break;
        }
        while (len < cap && !eof) {
            // A slow file (network, FUSE) may take many short reads to fill a block.
            if (len > 0 && stop && stop->load(std::memory_order_relaxed)) {
                break;
            }
            // After a short read, a block with no room left on an aligned address goes on as
            // it is: the next read lands aligned in the next block.
            if (len > 0 && AlignedReadOffset(buf, len, cap) >= cap) {
                break;
            }
            const ssize_t got = ReadAligned(source, buf, len, cap);
            if (got < 0) {
                error_ = errno;
                failure_ = source.reason(error_);
                readFailed = true;
                break;
            }
            if (got == 0) {
                eof = true;
            } else {
                len += static_cast<std::size_t>(got);
                eof = source.exhausted();
            }
        }
        if (stop && stop->load(std::memory_order_relaxed)) {
            status = Status::Stopped;
            break;
        }
        if (firstBlock) {
            firstBlock = false;
            if (skipBinary_ && IsBinaryBlock(buf, len)) {
                break; // a binary file: counted, nothing reported
            }
        }

        std::size_t pos = 0;
        if (skipLF) {
            skipLF = false;
            if (len > 0 && buf[0] == '\n') {
                pos = 1;
            }
            countedPos = pos;
            searchFrom = pos;
        }

        if (inLong) {
            const std::size_t end = findLineEnd(buf, tail, len);
            const std::size_t lineEnd = end == npos ? len : end;
            const bool ended = end != npos || eof;
            if (!longHit) {
                const std::size_t hit = candidate(buf, lineEnd, searchFrom);
                if (hit != npos) {
                    longHit = pattern_ || !wholeWords_ || wordHit(buf, npos, lineEnd, hit, ended);
                }
            }
            keepLongHead(buf + tail, lineEnd - tail);
            longBytes += lineEnd - tail;
            if (!ended) {
                keepLongTail();
                continue;
            }
            if (longHit) {
                if (headLost || (headDropped_ && !readLineAgain(source, longStart, longBytes))) {
                    std::string().swap(head_);
                    error_ = ENOMEM;
                    failure_ = "line too long to hold: " + std::to_string(longBytes) + " bytes";
                    status = Status::ReadError;
                    break;
                }
                if (!pattern_ || query_->lineHits(head_)) {
                    const bool cut = maxLineBytes_ != 0 && longBytes > maxLineBytes_;
                    out.matchingLineAt(
                        longLine, longStart,
                        std::string_view(head_).substr(0, cut ? maxLineBytes_ : npos), cut);
                }
            }
            inLong = false;
            headDropped_ = false;
            headLost = false;
            head_.clear();
            lineNo = longLine;
            if (end == npos) {
                break;
            }
            pos = afterLineEnd(buf, end, len, eof, skipLF);
            countedPos = pos;
            searchFrom = pos;
        }

        std::size_t floor = pos; // a line starts here; nothing before it is left to do
        searchFrom = std::max(searchFrom, pos);
        std::size_t partial = npos; // a hit in the block's unfinished last line
        bool finished = false;
        // A pattern searched across the block: the block as it sees it (made at the first
        // search), and the end of the match found, which settles its line when it lies inside.
        const char* lfText = nullptr;
        std::size_t matchEnd = npos;
        auto nextCandidate = [&]() -> std::size_t {
            if (!searchBlocks_) {
                return candidate(buf, len, searchFrom);
            }
            if (searchFrom >= len) {
                return npos;
            }
            if (lfText == nullptr) {
                lfText = withLFs(buf, len);
            }
            std::size_t begin = 0;
            if (!query_->findInBlock(std::string_view(lfText, len), searchFrom, begin, matchEnd)) {
                return npos;
            }
            if (begin == len && (buf[len - 1] == '\n' || buf[len - 1] == '\r')) {
                return npos; // an empty match after the last line end is in no line
            }
            if (begin > floor && buf[begin] == '\n' && buf[begin - 1] == '\r') {
                --begin; // the LF of a CR LF: the pair ends the line before it
            }
            return begin;
        };
        for (;;) {
            const std::size_t hit = nextCandidate();
            if (hit == npos) {
                break;
            }
            const std::size_t end = findLineEnd(buf, hit + fewestBytes_, len);
            if (end == npos && !eof) {
                partial = hit;
                break;
            }
            const std::size_t start = lineStartBefore(buf, floor, hit);
            const std::size_t lineEnd = end == npos ? len : end;
            const std::size_t next = end == npos ? len : afterLineEnd(buf, end, len, eof, skipLF);
            const bool hits =
                !pattern_ ? !wholeWords_ || wordHit(buf, start, lineEnd, hit, true)
                : searchBlocks_ && !wholeWords_ && matchEnd <= lineEnd
                    ? true // the block's match lies inside the line
                    : query_->lineHits(std::string_view(buf + start, lineEnd - start));
            if (hits) {
                lineNo +=
                    static_cast<std::int64_t>(CountLineEnds(buf + countedPos, start - countedPos));
                const std::size_t bytes = lineEnd - start;
                const bool cut = maxLineBytes_ != 0 && bytes > maxLineBytes_;
                out.matchingLineAt(lineNo + 1, consumed + start,
                                   std::string_view(buf + start, cut ? maxLineBytes_ : bytes), cut);
                ++lineNo;
                countedPos = next;
            }
            if (end == npos) {
                finished = true;
                break;
            }
            floor = next;
            searchFrom = next;
        }
        if (finished || eof) {
            break;
        }

        // Count the block's complete lines and carry its unfinished last line.
        std::size_t lineStart;
        if (partial != npos) {
            lineStart = lineStartBefore(buf, floor, partial);
        } else {
            lineStart = lineStartBefore(buf, floor, len);
            if (lineStart == len && len > floor && buf[len - 1] == '\r') {
                skipLF = true;
            }
        }
        lineNo +=
            static_cast<std::int64_t>(CountLineEnds(buf + countedPos, lineStart - countedPos));
        countedPos = 0;
        const std::size_t carried = len - lineStart;
        if (carried > cap / 2) {
            inLong = true;
            longLine = lineNo + 1;
            longBytes = carried;
            longStart = consumed + lineStart;
            head_.clear();
            keepLongHead(buf + lineStart, carried);
            // A pattern searched across the block may match the long line only with more of
            // it: the line is held and judged whole, as every line is without a filter.
            longHit = searchBlocks_ ||
                      (partial != npos &&
                       (pattern_ || !wholeWords_ || wordHit(buf, lineStart, len, partial, false)));
            keepLongTail();
        } else {
            carry(buf + lineStart, carried);
            consumed += lineStart;
            len = carried;
            if (partial != npos) {
                // A pattern searched across the block looks at the carried line from its start:
                // with more of the line, a match may start before the one found.
                searchFrom = searchBlocks_ ? 0 : partial - lineStart;
            } else {
                searchFrom = n > 0 && carried >= n ? carried - n + 1 : 0;
            }
        }
    }
    if (head_.capacity() > kKeptHeadCapacity) {
        std::string().swap(head_);
    }
    return status;
}

} // namespace lineseek
