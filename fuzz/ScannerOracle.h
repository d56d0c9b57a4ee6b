#pragma once

// The file scanner's contract as a plain line-by-line loop, and one fuzz case that feeds
// arbitrary bytes to FileScanner in blocks split at arbitrary points and compares the
// matching lines it reports with the loop's. Shared by the fuzz target and by the tests that
// replay saved fuzz inputs.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/MatcherOracle.h"
#include "search/scan/FileScanner.h"

namespace lineseek::oracle {

struct Line {
    std::int64_t number;
    std::string bytes;
    bool cut;
    bool operator==(const Line&) const = default;
};

// Word bytes are letters, digits and every byte from 127 up; the rest separate words.
inline bool separates(unsigned char c) {
    return !((c >= '0' && c <= '9') || isLetter(c) || c >= 127);
}

inline bool lineHits(std::string_view line, std::string_view text, bool matchCase,
                     bool wholeWords) {
    const std::size_t n = text.size();
    for (std::size_t p = find(text, matchCase, line.data(), line.size(), 0); p != Matcher::npos;
         p = find(text, matchCase, line.data(), line.size(), p + 1)) {
        if (!wholeWords) {
            return true;
        }
        const bool left = p == 0 || separates(static_cast<unsigned char>(line[p - 1]));
        const bool right =
            p + n == line.size() || separates(static_cast<unsigned char>(line[p + n]));
        if (left && right) {
            return true;
        }
    }
    return false;
}

// Lines end at CR LF, a lone CR or a lone LF; the end of the data ends the last line. A
// text that is empty or holds a line end can never lie inside a line.
inline std::vector<Line> scan(std::string_view data, std::string_view text, bool matchCase,
                              bool wholeWords, std::size_t maxLineBytes) {
    std::vector<Line> lines;
    const bool never = text.empty() || text.find_first_of("\r\n") != std::string_view::npos;
    std::int64_t number = 0;
    std::size_t i = 0;
    while (i < data.size()) {
        std::size_t end = i;
        while (end < data.size() && data[end] != '\r' && data[end] != '\n') {
            ++end;
        }
        const std::string_view line = data.substr(i, end - i);
        ++number;
        if (!never && lineHits(line, text, matchCase, wholeWords)) {
            const bool cut = maxLineBytes != 0 && line.size() > maxLineBytes;
            lines.push_back({number, std::string(cut ? line.substr(0, maxLineBytes) : line), cut});
        }
        i = end;
        if (i < data.size()) {
            i += data[i] == '\r' && i + 1 < data.size() && data[i + 1] == '\n' ? 2 : 1;
        }
    }
    return lines;
}

// Gives the bytes in reads of varying, input-chosen sizes.
class ChoppedSource : public ByteSource {
public:
    ChoppedSource(std::string_view data, std::uint32_t seed) : data_(data), state_(seed | 1) {}
    ssize_t read(char* out, std::size_t size) override {
        state_ = state_ * 1103515245u + 12345u;
        const std::size_t pick = (state_ >> 16) % 8 == 0 ? size : 1 + (state_ >> 8) % 61;
        const std::size_t n = std::min({size, pick, data_.size() - at_});
        std::memcpy(out, data_.data() + at_, n);
        at_ += n;
        return static_cast<ssize_t>(n);
    }

private:
    std::string_view data_;
    std::size_t at_ = 0;
    std::uint32_t state_;
};

class CollectLines : public LineSink {
public:
    void matchingLine(std::int64_t number, std::string_view line, bool cut) override {
        lines.push_back({number, std::string(line), cut});
    }
    std::vector<Line> lines;
};

inline std::string describe(const std::vector<Line>& lines) {
    std::ostringstream s;
    for (const Line& l : lines) {
        s << l.number << (l.cut ? "+" : "") << ":" << l.bytes.size() << " ";
    }
    return s.str();
}

// One fuzz case. Input layout: flags (bit 0 match case, bit 1 whole words), the longest line
// kept (0: whole lines), the block size less 16, the seed of the read sizes, the text's
// length, the text, then the file's bytes. Returns an empty string when the scanner reports
// exactly the lines of the loop above, else what differs.
inline std::string CheckScannerCase(const std::uint8_t* input, std::size_t size) {
    if (size < 5) {
        return {};
    }
    const bool matchCase = (input[0] & 1) != 0;
    const bool wholeWords = (input[0] & 2) != 0;
    const std::size_t maxLineBytes = input[1];
    const std::size_t blockBytes = 16 + input[2];
    const std::uint32_t seed = input[3];
    const std::size_t textLength = std::min<std::size_t>(input[4], size - 5);
    const std::string text(reinterpret_cast<const char*>(input + 5), textLength);
    const std::string_view data(reinterpret_cast<const char*>(input + 5 + textLength),
                                size - 5 - textLength);

    FileScanner scanner(text, matchCase, wholeWords, maxLineBytes, blockBytes);
    ChoppedSource source(data, seed);
    CollectLines got;
    if (scanner.scan(source, got) != FileScanner::Status::Completed) {
        return "scan did not complete";
    }
    const std::vector<Line> want = scan(data, text, matchCase, wholeWords, maxLineBytes);
    if (got.lines == want) {
        return {};
    }
    return "want " + describe(want) + "| got " + describe(got.lines);
}

} // namespace lineseek::oracle
