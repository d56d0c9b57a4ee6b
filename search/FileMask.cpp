/*
 * Decides whether a file name fits a wildcard mask by walking the mask and the name together,
 * going back only to the most recent star when a byte does not match.
 */
#include "search/FileMask.h"

#include "search/AsciiCase.h"

namespace lineseek {

bool MatchesMask(std::string_view mask, std::string_view name) {
    if (mask.find('/') != std::string_view::npos) {
        return false;
    }
    if (mask == "*.*") {
        return true;
    }
    // Wildcards with one remembered star: on a mismatch the last star takes one byte more.
    std::size_t m = 0;
    std::size_t n = 0;
    std::size_t star = std::string_view::npos;
    std::size_t mark = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == '*') {
            star = m++;
            mark = n;
        } else if (m < mask.size() &&
                   (mask[m] == '?' || LowerAscii(mask[m]) == LowerAscii(name[n]))) {
            ++m;
            ++n;
        } else if (star != std::string_view::npos) {
            // Retry with the star taking one more name byte. For example, with mask "a*c" and name
            // "abbc", the mismatches at 'b' move mark from 1 to 2 and then to 3, where 'c' matches
            // and the mask ends.
            m = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*') {
        ++m;
    }
    return m == mask.size();
}

} // namespace lineseek
