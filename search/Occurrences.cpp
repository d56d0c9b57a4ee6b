// The occurrence rule: which occurrences of the text in a line count, as byte ranges.

#include "search/Occurrences.h"

namespace lineseek {

std::vector<ByteRange> FindOccurrences(const Matcher& matcher, std::string_view line,
                                       bool wholeWords) {
    std::vector<ByteRange> ranges;
    const std::size_t n = matcher.length();
    if (n == 0) {
        return ranges;
    }
    for (std::size_t p = matcher.find(line.data(), line.size()); p != Matcher::npos;
         p = matcher.find(line.data(), line.size(), p + 1)) {
        if (wholeWords && !IsWholeWordAt(line.data(), line.size(), p, n)) {
            continue;
        }
        if (!ranges.empty() && p <= ranges.back().second) {
            ranges.back().second = p + n;
        } else {
            ranges.emplace_back(p, p + n);
        }
    }
    return ranges;
}

} // namespace lineseek
