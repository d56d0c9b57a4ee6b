#pragma once

// The occurrence rule: which occurrences of the text or matches of the pattern in a line made
// the line match (the word test itself is search/match/WordRule's), and the byte ranges that
// the list, the viewer and the CLI highlight (asked through search/match/Query).

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "search/match/Matcher.h"
#include "search/match/WordRule.h"

namespace lineseek {

class Pattern;

// A byte range [begin, end) of a line.
using ByteRange = std::pair<std::size_t, std::size_t>;

// Where FindOccurrences looks in a line: `cut` when the line was cut short (it goes on past
// its last byte), and the part of the line wanted (the part of a long line on screen).
struct OccurrenceScope {
    bool cut = false;
    std::size_t from = 0;
    std::size_t to = static_cast<std::size_t>(-1);
};

// The byte ranges of a line that the text covers: every occurrence (overlapping ones too),
// with `wholeWords` only those that pass the word test, joined where they overlap or touch,
// in order. `line` is the line as held: when it was cut short, an occurrence that runs past
// the cut is not seen, and one that ends at the cut is no whole word (the byte after it is not
// known). With a part [from, to) in `scope`, only the occurrences that overlap it, tested
// against the whole line. The matcher decides the case rule.
std::vector<ByteRange> FindOccurrences(const Matcher& matcher, std::string_view line,
                                       bool wholeWords, const OccurrenceScope& scope = {});

// The same for a pattern: the matches of the pattern, each found from the end of the one before
// (leftmost first, an empty match skipped), with `wholeWords` only those that pass the word
// test, joined where they touch, in order. The pattern is matched against the whole line; with
// a part in `scope`, only the matches that overlap it are given.
std::vector<ByteRange> FindOccurrences(const Pattern& pattern, std::string_view line,
                                       bool wholeWords, const OccurrenceScope& scope = {});

} // namespace lineseek
