#pragma once

// ASCII case folding, the folding of the searched text: the letters a-z and A-Z fold, and no
// other byte does (accented letters and UTF-8 sequences stay as they are; '@' never meets '`').
// The run's text and the matcher fold through these; file names in masks and exclude globs fold
// beyond ASCII (search/select/NameCase), the patterns of ignore files as git does (ASCII).

#include <string>
#include <string_view>

namespace lineseek {

// The one bit in which an ASCII letter's two cases differ: 'a' == ('A' | kAsciiCaseBit).
constexpr unsigned char kAsciiCaseBit = 0x20;

constexpr bool IsAsciiLetter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr char LowerAscii(char c) {
    const auto b = static_cast<unsigned char>(c);
    return IsAsciiLetter(b) ? static_cast<char>(b | kAsciiCaseBit) : c;
}

constexpr char UpperAscii(char c) {
    const auto b = static_cast<unsigned char>(c);
    return IsAsciiLetter(b) ? static_cast<char>(b & ~kAsciiCaseBit) : c;
}

// Upper-cases the ASCII letters a-z and leaves every other byte alone.
inline std::string FoldAscii(std::string_view text) {
    std::string folded(text);
    for (char& c : folded) {
        c = UpperAscii(c);
    }
    return folded;
}

} // namespace lineseek
