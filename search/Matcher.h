#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lineseek {

// Finds a fixed text in a buffer of bytes: exact bytes when matchCase, otherwise with the
// ASCII letters folded (a-z == A-Z; no other byte folds). Whole-word checks are not done
// here: callers test the bytes around a hit with IsSeparator.
class Matcher {
public:
    Matcher(std::string_view text, bool matchCase);

    // Offset of the first occurrence starting at or after `from` in data[0, size), or npos.
    // An empty text never matches.
    std::size_t find(const char* data, std::size_t size, std::size_t from = 0) const;

    std::size_t length() const { return text_.size(); }

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

private:
    std::string text_;
    bool matchCase_;
};

// Line ends are CR LF, a lone CR and a lone LF. Counts the line ends that *end* inside
// data[0, size): every LF, and every CR not directly followed by LF. A CR that is the last
// byte of the range is counted (the caller, who knows the next byte, corrects for a CR LF
// split across two ranges).
std::size_t CountLineEnds(const char* data, std::size_t size);

} // namespace lineseek
