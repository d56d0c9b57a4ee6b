// The lines around each matching line (see ContextLines.h).

#include "search/scan/ContextLines.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "search/match/Matcher.h"

namespace lineseek {

namespace {

constexpr std::size_t kBlockBytes = 64 * 1024;

} // namespace

ContextLines::ContextLines(ByteSource& again, LineSink& out, ContextSpan span,
                           std::size_t maxLineBytes)
    : again_(again), out_(out), span_(span), maxLineBytes_(maxLineBytes) {}

bool ContextLines::fill() {
    if (block_.empty()) {
        block_.reset(kBlockBytes);
    }
    pos_ = 0;
    len_ = 0;
    const ssize_t got = again_.read(block_.data(), block_.size());
    if (got < 0) {
        giveUp(); // unreadable now: the hits still go out, without more context
        return false;
    }
    if (got == 0) {
        eof_ = true;
        return false;
    }
    len_ = static_cast<std::size_t>(got);
    if (skipLF_) {
        skipLF_ = false;
        if (block_.data()[0] == '\n') {
            pos_ = 1;
        }
    }
    return true;
}

bool ContextLines::nextLine(Take take, std::string_view expected, bool expectedCut, bool* same) {
    if (ended_) {
        return false;
    }
    const bool keep = take == Take::Keep;
    if (keep) {
        line_.clear();
        cut_ = false;
    }
    std::size_t compared = 0; // with Compare: the line's bytes up to maxLineBytes_ seen so far
    bool equal = true;
    bool cut = false;
    bool started = false; // a byte or the end of this line was seen
    for (;;) {
        if (pos_ == len_) {
            if (eof_ || !fill()) {
                if (ended_ || !started) {
                    ended_ = true;
                    return false;
                }
                break; // the file's last line, without a line end
            }
            continue;
        }
        const char* const data = block_.data();
        // Lines end at CR LF, a lone CR or a lone LF, as the scanner has them.
        const std::size_t found = FindLineBreak(data, len_, pos_);
        const std::size_t end = found == Matcher::npos ? len_ : found;
        started = true;
        if (keep) {
            const std::size_t bytes = end - pos_;
            try {
                if (maxLineBytes_ == 0) {
                    line_.append(data + pos_, bytes);
                } else {
                    const std::size_t room = maxLineBytes_ - std::min(maxLineBytes_, line_.size());
                    line_.append(data + pos_, std::min(room, bytes));
                    cut_ = cut_ || bytes > room;
                }
            } catch (const std::bad_alloc&) {
                giveUp(); // a line too long to hold ends the context, not the run
                return false;
            } catch (const std::length_error&) {
                giveUp();
                return false;
            }
        } else if (take == Take::Compare) {
            const std::size_t bytes = end - pos_;
            const std::size_t room =
                maxLineBytes_ == 0 ? bytes : maxLineBytes_ - std::min(maxLineBytes_, compared);
            const std::size_t part = std::min(room, bytes);
            equal = equal && compared + part <= expected.size() &&
                    expected.compare(compared, part, data + pos_, part) == 0;
            compared += part;
            cut = cut || bytes > room;
        }
        if (end == len_) {
            pos_ = len_;
            continue;
        }
        if (data[end] == '\r') {
            if (end + 1 < len_) {
                pos_ = data[end + 1] == '\n' ? end + 2 : end + 1;
            } else {
                pos_ = len_;
                skipLF_ = true;
            }
        } else {
            pos_ = end + 1;
        }
        break;
    }
    if (same != nullptr) {
        *same = equal && compared == expected.size() && cut == expectedCut;
    }
    ++next_;
    return true;
}

void ContextLines::giveUp() {
    ended_ = true;
    gaveUp_ = true;
}

void ContextLines::holdLine() {
    try {
        heldBytes_.append(line_);
        held_.push_back({next_ - 1, line_.size(), cut_});
    } catch (const std::bad_alloc&) {
        giveUp(); // more context than memory holds ends the context, not the run
    } catch (const std::length_error&) {
        giveUp();
    }
}

void ContextLines::release(bool give) {
    std::size_t at = 0;
    for (const Held& line : held_) {
        if (give) {
            out_.contextLine(line.number, std::string_view(heldBytes_).substr(at, line.bytes),
                             line.cut);
        }
        at += line.bytes;
    }
    heldBytes_.clear();
    held_.clear();
}

void ContextLines::giveLinesBefore(std::int64_t lineNumber, std::string_view line, bool cut) {
    // What the last hit is still owed after it.
    while (next_ < lineNumber && next_ <= afterTo_ && nextLine(Take::Keep)) {
        holdLine();
    }
    const auto before = static_cast<std::int64_t>(span_.before);
    while (next_ < lineNumber - before && nextLine(Take::Skip)) {
    }
    while (next_ < lineNumber && nextLine(Take::Keep)) {
        holdLine();
    }
    afterTo_ = lineNumber + static_cast<std::int64_t>(span_.after);
    if (changed_) {
        return;
    }
    // The hit itself goes out as the scanner found it; the second reading must have it too.
    bool same = false;
    if (!gaveUp_ && next_ == lineNumber && nextLine(Take::Compare, line, cut, &same) && same) {
        release(true);
        return;
    }
    if (gaveUp_) {
        release(true); // what was read before the second reading failed goes out, as read
        return;
    }
    release(false);
    changed_ = true;
    ended_ = true;
}

void ContextLines::matchingLine(std::int64_t lineNumber, std::string_view line, bool cut) {
    giveLinesBefore(lineNumber, line, cut);
    out_.matchingLine(lineNumber, line, cut);
}

void ContextLines::matchingLineAt(std::int64_t lineNumber, std::uint64_t offset,
                                  std::string_view line, bool cut) {
    giveLinesBefore(lineNumber, line, cut);
    out_.matchingLineAt(lineNumber, offset, line, cut);
}

void ContextLines::finish() {
    while (next_ <= afterTo_ && nextLine(Take::Keep)) {
        out_.contextLine(next_ - 1, line_, cut_);
    }
    block_.release();
    std::string().swap(heldBytes_);
}

ssize_t SecondReading::read(char* data, std::size_t size) {
    const ssize_t got = source_.readAt(offset_, data, size);
    if (got > 0) {
        offset_ += static_cast<std::uint64_t>(got);
    }
    return got;
}

} // namespace lineseek
