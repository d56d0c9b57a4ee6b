/*
 * Implements the fixed-text search and the line-end count. When case is ignored, the constructor
 * folds the text to upper case once, so find folds only the data bytes. find tries each start
 * offset in turn, with memcmp for exact matches and a folded byte-by-byte compare otherwise.
 */
#include "search/Matcher.h"

#include <cstring>

namespace lineseek {

namespace {

unsigned char upper(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

} // namespace

Matcher::Matcher(std::string_view text, bool matchCase) : text_(text), matchCase_(matchCase) {
    if (!matchCase_) {
        for (char& c : text_) {
            c = static_cast<char>(upper(static_cast<unsigned char>(c)));
        }
    }
}

std::size_t Matcher::find(const char* data, std::size_t size, std::size_t from) const {
    const std::size_t n = text_.size();
    // Testing from > size - n only after size < n is ruled out keeps the subtraction from
    // wrapping. For example, with size 5 and n 3, from may be at most 2.
    if (n == 0 || size < n || from > size - n) {
        return npos;
    }
    for (std::size_t i = from; i + n <= size; ++i) {
        std::size_t k = 0;
        if (matchCase_) {
            if (std::memcmp(data + i, text_.data(), n) == 0) {
                return i;
            }
            continue;
        }
        while (k < n && upper(static_cast<unsigned char>(data[i + k])) ==
                            static_cast<unsigned char>(text_[k])) {
            ++k;
        }
        if (k == n) {
            return i;
        }
    }
    return npos;
}

std::size_t CountLineEnds(const char* data, std::size_t size) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            ++count;
        } else if (data[i] == '\r' && (i + 1 == size || data[i + 1] != '\n')) {
            ++count;
        }
    }
    return count;
}

} // namespace lineseek
