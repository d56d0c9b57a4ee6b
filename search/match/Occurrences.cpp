// The occurrence rule: which occurrences of the text in a line count, as byte ranges.

#include "search/match/Occurrences.h"

#include <algorithm>

#include "search/match/Pattern.h"

namespace lineseek {

std::vector<ByteRange> FindOccurrences(const Matcher& matcher, std::string_view line,
                                       bool wholeWords, const OccurrenceScope& scope) {
    std::vector<ByteRange> ranges;
    const std::size_t n = matcher.length();
    if (n == 0 || n > line.size() || scope.from >= line.size() || scope.to <= scope.from) {
        return ranges;
    }
    // An occurrence overlapping [from, to) starts after from - n and before to, so it lies in
    // line[first, last).
    const std::size_t first = scope.from >= n ? scope.from - n + 1 : 0;
    // An occurrence overlapping the scope starts after from - n and before to. For example, with
    // from = 10, to = 20 and n = 4, first is 7 and last is 23. A hit at 7 covers byte 10, a hit at
    // 19 ends at 23, and last never goes past the line.
    const std::size_t last =
        scope.to >= line.size() ? line.size() : std::min(line.size(), scope.to + n - 1);
    // Each search starts one byte past the last hit, so overlapping occurrences are found, in
    // ascending order.
    for (std::size_t p = matcher.find(line.data(), last, first); p != Matcher::npos;
         p = matcher.find(line.data(), last, p + 1)) {
        // On a cut line, a hit ending at the cut fails, since the byte after it is unknown.
        if (wholeWords && (!IsWholeWordAt(line.data(), line.size(), p, n) ||
                           (scope.cut && p + n == line.size()))) {
            continue;
        }
        // Touching hits join too: [2,5) and [5,8) become [2,8).
        if (!ranges.empty() && p <= ranges.back().second) {
            ranges.back().second = p + n;
        } else {
            ranges.emplace_back(p, p + n);
        }
    }
    return ranges;
}

std::vector<ByteRange> FindOccurrences(const Pattern& pattern, std::string_view line,
                                       bool wholeWords, const OccurrenceScope& scope) {
    std::vector<ByteRange> ranges;
    std::size_t begin = 0;
    std::size_t end = 0;
    // After an empty match the search moves one byte on, so it cannot repeat forever.
    for (std::size_t from = 0;
         from < scope.to && pattern.next(line, from, wholeWords, scope.cut, begin, end);
         from = end > begin ? end : begin + 1) {
        // Empty matches are skipped, as are matches wholly outside [from, to).
        if (end == begin || end <= scope.from || begin >= scope.to) {
            continue;
        }
        if (!ranges.empty() && begin <= ranges.back().second) {
            ranges.back().second = end;
        } else {
            ranges.emplace_back(begin, end);
        }
    }
    return ranges;
}

} // namespace lineseek
