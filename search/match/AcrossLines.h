#pragma once

// A regular expression matched across lines (Across lines, lineseek-cli's -U): the whole text
// of a file is given at once, every line end in it made one LF, so that \n in the pattern
// matches any line end the file has (CR LF, CR or LF) and (?s) lets `.` match one. ^ and $
// hold at each line's edges, as they do line by line.

#include <cstddef>
#include <memory>
#include <string_view>

namespace re2 {
class RE2;
}

namespace lineseek {

class AcrossLinesPattern {
public:
    // Throws BadPattern (search/match/Pattern.h) when the pattern cannot be run.
    AcrossLinesPattern(std::string_view pattern, bool matchCase);
    ~AcrossLinesPattern();
    AcrossLinesPattern(const AcrossLinesPattern&) = delete;
    AcrossLinesPattern& operator=(const AcrossLinesPattern&) = delete;

    // In `text` (every line end one LF), the first match that starts at or after `from`,
    // leftmost and then as Perl prefers, as [begin, end); with wholeWords only a match with a
    // word edge on both sides (search/match/WordRule). False when there is none.
    bool next(std::string_view text, std::size_t from, bool wholeWords, std::size_t& begin,
              std::size_t& end) const;

private:
    std::unique_ptr<re2::RE2> re_;
};

} // namespace lineseek
