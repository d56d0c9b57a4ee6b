#pragma once

// The word rule: which bytes separate words, and when an occurrence is a whole word. One home
// for the scanner, the occurrences of a line, a pattern's word test (its separator class), the
// viewer's find and its word moves.

#include <cstddef>

#include "search/match/AsciiCase.h"

namespace lineseek {

// True when the byte is not a word byte. Word bytes are A-Z, a-z, 0-9 and every byte of
// 127 and above; everything else (blank, tab, control bytes, punctuation, '_') separates.
constexpr bool IsSeparator(unsigned char ch) {
    return !((ch >= '0' && ch <= '9') || IsAsciiLetter(ch) || ch >= 127);
}

// Stands for the neighbour of an occurrence that touches the line's edge.
inline constexpr int kLineEdge = -1;

// True when a neighbouring byte (or kLineEdge) bounds a word.
constexpr bool IsWordEdge(int neighbour) {
    return neighbour == kLineEdge || IsSeparator(static_cast<unsigned char>(neighbour));
}

// The word test: the occurrence line[at, at + length) of a line line[0, size) is a whole word
// when the bytes on both sides are separators or the line's edge.
constexpr bool IsWholeWordAt(const char* line, std::size_t size, std::size_t at,
                             std::size_t length) {
    const int before = at == 0 ? kLineEdge : static_cast<unsigned char>(line[at - 1]);
    const int after =
        at + length >= size ? kLineEdge : static_cast<unsigned char>(line[at + length]);
    return IsWordEdge(before) && IsWordEdge(after);
}

} // namespace lineseek
