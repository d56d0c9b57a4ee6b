/*
 * Decodes file names one UTF-8 character at a time, turning any malformed, truncated, overlong or
 * out-of-range sequence into a single invalid byte, and folds a code point's case: ASCII through
 * LowerAscii, everything else through the C library's C.UTF-8 locale.
 */
#include "search/select/NameCase.h"

#include <clocale>
#include <cwctype>
#include <locale.h>

#include "search/match/AsciiCase.h"

namespace lineseek {

NameChar NameCharAt(const char* p, const char* end) {
    const auto byte = [](const char* at) { return static_cast<unsigned char>(*at); };
    const unsigned char lead = byte(p);
    NameChar c;
    c.code = lead;
    // Bytes below 0x80 are whole characters; `c` already holds the byte as its code and length 1.
    if (lead < 0x80) {
        c.valid = true;
        return c;
    }
    std::size_t length = 0;
    char32_t code = 0;
    char32_t least = 0; // the smallest code point of this length: below it the form is overlong
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        least = 0x10000;
    } else {
        return c;
    }
    if (static_cast<std::size_t>(end - p) < length) {
        return c;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(p + i);
        if ((next & 0xC0) != 0x80) {
            return c;
        }
        code = (code << 6) | (next & 0x3F);
    }
    // For example, ED A0 80 decodes to 0xD800, a surrogate, and E0 80 80 decodes to 0, which is
    // below 0x800, so each stays one invalid byte.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return c;
    }
    c.code = code;
    c.length = length;
    c.valid = true;
    return c;
}

char32_t FoldNameChar(char32_t c) {
    if (c < 0x80) {
        return static_cast<unsigned char>(LowerAscii(static_cast<char>(c)));
    }
    // Made once, never freed: the mappings do not depend on the program's own locale.
    static const locale_t unicode = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    if (unicode == locale_t{}) {
        return c;
    }
    // Upper-casing before lower-casing is what lets final sigma meet σ through capital sigma.
    const wint_t upper = ::towupper_l(static_cast<wint_t>(c), unicode);
    return static_cast<char32_t>(::towlower_l(upper, unicode));
}

} // namespace lineseek
