#pragma once

// How the characters of file names compare in masks and exclude globs: a name is read as UTF-8,
// one character at a time (a byte that is not part of a valid UTF-8 character counts as one),
// and letters match in either case by Unicode's simple case mappings.

#include <cstddef>

namespace lineseek {

// One character of a name: its code point and its length in bytes; `valid` false for a byte that
// is not part of a valid UTF-8 character (overlong forms, surrogates and code points above
// U+10FFFF are not), which stands alone as one character of length 1.
struct NameChar {
    char32_t code = 0;
    std::size_t length = 1;
    bool valid = false;
};

// The character that starts at `p` (`p` < `end`).
NameChar NameCharAt(const char* p, const char* end);

// The form of `c` in which case does not count: its upper-case form, lower-cased, by Unicode's
// simple (one character to one character) case mappings as the C library's C.UTF-8 locale holds
// them. So `É` and `é`, `Σ`, `σ` and `ς`, the Kelvin sign and `k`, `ſ` and `s` each meet;
// `ß` and `SS` do not (two characters). Where that locale is missing only ASCII letters fold.
char32_t FoldNameChar(char32_t c);

} // namespace lineseek
