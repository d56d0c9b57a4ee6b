// The scan of one file across lines (see AcrossLinesScan.h).

#include "search/scan/AcrossLinesScan.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

#include "search/match/AcrossLines.h"
#include "search/read/ReadBuffer.h"

namespace lineseek {

namespace {

// A line of the file: where it starts in the file, its length without its line end, and where
// it starts in the text the pattern is given (every line end one LF).
struct Line {
    std::uint64_t start;
    std::size_t length;
    std::size_t textStart;
};

constexpr std::size_t kFirstRead = 1 << 20;

std::string TooLarge(std::uint64_t maxBytes) {
    std::string why = "too large to search across lines: over ";
    if (maxBytes % (std::uint64_t{1} << 20) == 0) {
        why.append(std::to_string(maxBytes >> 20)).append(" MB");
    } else {
        why.append(std::to_string(maxBytes)).append(" bytes");
    }
    return why;
}

} // namespace

FileScanner::Status AcrossLinesScan::scan(ByteSource& source, LineSink& out,
                                          const std::atomic<bool>* stop, int& error,
                                          std::string& failure) const {
    const auto stopped = [stop] {
        return stop != nullptr && stop->load(std::memory_order_relaxed);
    };
    // The whole file, in a buffer that grows twofold up to the limit.
    ReadBuffer bytes;
    std::size_t len = 0;
    try {
        bytes.reset(kFirstRead);
        for (;;) {
            if (stopped()) {
                return FileScanner::Status::Stopped;
            }
            if (len == bytes.size()) {
                if (len > maxBytes) {
                    error = EFBIG;
                    failure = TooLarge(maxBytes);
                    return FileScanner::Status::ReadError;
                }
                ReadBuffer larger(std::min<std::size_t>(bytes.size() * 2, maxBytes + kFirstRead));
                std::memcpy(larger.data(), bytes.data(), len);
                bytes = std::move(larger);
            }
            const ssize_t got = ReadAligned(source, bytes.data(), len, bytes.size());
            if (got < 0) {
                error = errno;
                failure = source.reason(error);
                return FileScanner::Status::ReadError;
            }
            if (got == 0) {
                break;
            }
            len += static_cast<std::size_t>(got);
            if (len > maxBytes) {
                error = EFBIG;
                failure = TooLarge(maxBytes);
                return FileScanner::Status::ReadError;
            }
        }
    } catch (const std::bad_alloc&) {
        error = ENOMEM;
        failure = SystemReason(ENOMEM);
        return FileScanner::Status::ReadError;
    }
    const char* data = bytes.data();
    if (skipBinary && IsBinaryBlock(data, std::min(len, kBinaryTestBytes))) {
        return FileScanner::Status::Completed;
    }

    // The lines, and the text with every line end one LF.
    std::string text;
    std::vector<Line> lines;
    try {
        text.reserve(len);
        for (std::size_t at = 0; at < len;) {
            // The line ends at the first CR or LF; the CR is looked for only before the LF, so
            // that each byte is read once.
            const char* end = static_cast<const char*>(std::memchr(data + at, '\n', len - at));
            std::size_t lineEnd = end == nullptr ? len : static_cast<std::size_t>(end - data);
            const char* cr = static_cast<const char*>(std::memchr(data + at, '\r', lineEnd - at));
            if (cr != nullptr) {
                lineEnd = static_cast<std::size_t>(cr - data);
            }
            lines.push_back({at, lineEnd - at, text.size()});
            text.append(data + at, lineEnd - at);
            if (lineEnd == len) {
                break;
            }
            text.push_back('\n');
            at = lineEnd +
                 (data[lineEnd] == '\r' && lineEnd + 1 < len && data[lineEnd + 1] == '\n' ? 2 : 1);
        }
    } catch (const std::bad_alloc&) {
        error = ENOMEM;
        failure = SystemReason(ENOMEM);
        return FileScanner::Status::ReadError;
    }
    if (lines.empty()) {
        lines.push_back({0, 0, 0}); // an empty file is one empty line, as line by line
    }

    // The line that holds text[offset] (its line end counted with it).
    const auto lineAt = [&lines](std::size_t offset) {
        const auto after = std::upper_bound(
            lines.begin(), lines.end(), offset,
            [](std::size_t value, const Line& line) { return value < line.textStart; });
        return static_cast<std::size_t>(after - lines.begin()) - 1;
    };
    const bool endsWithLineEnd = !text.empty() && text.back() == '\n';
    std::size_t listed = 0; // lines before it are reported
    std::size_t from = 0;
    std::size_t begin = 0;
    std::size_t end = 0;
    for (std::size_t found = 0; pattern.next(text, from, wholeWords, begin, end); ++found) {
        if ((found & 1023) == 1023 && stopped()) {
            return FileScanner::Status::Stopped;
        }
        if (begin == text.size() && endsWithLineEnd) {
            break; // an empty match after the last line end is in no line
        }
        const std::size_t first = std::max(lineAt(begin), listed);
        const std::size_t last = end > begin ? lineAt(end - 1) : lineAt(begin);
        for (std::size_t n = first; n <= last && n < lines.size(); ++n) {
            const Line& line = lines[n];
            const bool cut = maxLineBytes != 0 && line.length > maxLineBytes;
            out.matchingLineAt(
                static_cast<std::int64_t>(n) + 1, line.start,
                std::string_view(data + line.start, cut ? maxLineBytes : line.length), cut);
            listed = n + 1;
        }
        from = end > begin ? end : begin + 1;
    }
    return FileScanner::Status::Completed;
}

} // namespace lineseek
