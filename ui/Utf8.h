#pragma once

#include <cstddef>

// UTF-8 as the standard defines it, shared by every place that shows a file's bytes, so the
// results list and the viewer agree on which bytes are text and which are shown as Latin-1.

namespace lineseek::ui {

enum class Utf8 { Invalid, Incomplete, Valid };

// Checks the UTF-8 sequence starting at p[0] (a byte of 128 or more) as the standard defines
// it (no overlong forms, no surrogates, nothing above U+10FFFF). On Valid, `length` and
// `codePoint` are set. Incomplete: the bytes are a correct start that the end of the input
// cut short.
inline Utf8 DecodeUtf8(const unsigned char* p, std::size_t available, int& length,
                       char32_t& codePoint) {
    const unsigned char lead = p[0];
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        if (lead == 0xE0) {
            low = 0xA0;
        } else if (lead == 0xED) {
            high = 0x9F;
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        if (lead == 0xF0) {
            low = 0x90;
        } else if (lead == 0xF4) {
            high = 0x8F;
        }
    } else {
        return Utf8::Invalid;
    }
    for (int i = 1; i < length; ++i) {
        if (static_cast<std::size_t>(i) >= available) {
            return Utf8::Incomplete;
        }
        const unsigned char c = p[i];
        if (c < low || c > high) {
            return Utf8::Invalid;
        }
        low = 0x80;
        high = 0xBF;
        codePoint = (codePoint << 6) | (c & 0x3F);
    }
    return Utf8::Valid;
}

} // namespace lineseek::ui
