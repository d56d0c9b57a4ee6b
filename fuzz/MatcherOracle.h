#pragma once

// The byte kernels' contracts written as the plainest loops, and one fuzz case that checks
// the kernels against them. Shared by the fuzz target and by the tests that replay saved
// fuzz inputs, so a saved input fails the same way in both.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include "search/match/Matcher.h"

namespace lineseek::oracle {

inline bool isLetter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Two bytes are equal, or both are letters of the same name.
inline bool sameByte(unsigned char a, unsigned char b, bool matchCase) {
    if (a == b) {
        return true;
    }
    return !matchCase && isLetter(a) && isLetter(b) && (a | 0x20) == (b | 0x20);
}

inline std::size_t find(std::string_view text, bool matchCase, const char* data, std::size_t size,
                        std::size_t from) {
    if (text.empty()) {
        return Matcher::npos;
    }
    for (std::size_t i = from; i < size && size - i >= text.size(); ++i) {
        std::size_t k = 0;
        while (k < text.size() && sameByte(static_cast<unsigned char>(data[i + k]),
                                           static_cast<unsigned char>(text[k]), matchCase)) {
            ++k;
        }
        if (k == text.size()) {
            return i;
        }
    }
    return Matcher::npos;
}

inline std::size_t countLineEnds(const char* data, std::size_t size) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const bool crlf = data[i] == '\r' && i + 1 < size && data[i + 1] == '\n';
        if ((data[i] == '\r' && !crlf) || data[i] == '\n') {
            ++count;
        }
    }
    return count;
}

inline bool isBreak(char c) {
    return c == '\r' || c == '\n';
}

inline std::size_t findLineBreak(const char* data, std::size_t size, std::size_t from) {
    for (std::size_t i = from; i < size; ++i) {
        if (isBreak(data[i])) {
            return i;
        }
    }
    return Matcher::npos;
}

inline std::size_t findLastLineBreak(const char* data, std::size_t before) {
    std::size_t found = Matcher::npos;
    for (std::size_t i = 0; i < before; ++i) {
        if (isBreak(data[i])) {
            found = i;
        }
    }
    return found;
}

constexpr Simd kAllSimd[] = {Simd::Auto, Simd::Avx2, Simd::Sse2, Simd::None};

// One fuzz case. Input layout: flags (bit 0 match case, bits 1-2 the instruction set),
// the text's length, a 16-bit `from` (little end first), the text, then the data. Returns
// an empty string when every kernel agrees with its loop above, else what went wrong.
inline std::string CheckMatcherCase(const std::uint8_t* input, std::size_t size) {
    if (size < 4) {
        return {};
    }
    const bool matchCase = (input[0] & 1) != 0;
    const Simd simd = kAllSimd[(input[0] >> 1) & 3];
    std::size_t textLength = input[1];
    std::size_t from = input[2] | (static_cast<std::size_t>(input[3]) << 8);
    input += 4;
    size -= 4;
    textLength = std::min(textLength, size);
    const std::string text(reinterpret_cast<const char*>(input), textLength);
    input += textLength;
    size -= textLength;
    // An exactly sized copy, so that a read past the end is caught by AddressSanitizer.
    char* data = new char[size == 0 ? 1 : size];
    if (size != 0) {
        std::memcpy(data, input, size);
    }
    std::ostringstream err;
    const Matcher matcher(text, matchCase, simd);
    // Every hit in turn, as a scanner steps through a buffer.
    std::size_t at = from;
    for (int round = 0; round < 64; ++round) {
        const std::size_t want = find(text, matchCase, data, size, at);
        const std::size_t got = matcher.find(data, size, at);
        if (want != got) {
            err << "find from " << at << ": want " << want << ", got " << got << "; ";
            break;
        }
        if (got == Matcher::npos) {
            break;
        }
        at = got + 1;
    }
    const std::size_t split = std::min(from, size);
    for (const auto& [p, n] : {std::pair{data, size}, std::pair{data + split, size - split}}) {
        if (countLineEnds(p, n) != CountLineEnds(p, n, simd)) {
            err << "CountLineEnds over " << n << " bytes: want " << countLineEnds(p, n) << ", got "
                << CountLineEnds(p, n, simd) << "; ";
        }
    }
    if (findLineBreak(data, size, from) != FindLineBreak(data, size, from, simd)) {
        err << "FindLineBreak from " << from << "; ";
    }
    if (findLastLineBreak(data, split) != FindLastLineBreak(data, split, simd)) {
        err << "FindLastLineBreak before " << split << "; ";
    }
    delete[] data;
    return err.str();
}

} // namespace lineseek::oracle
