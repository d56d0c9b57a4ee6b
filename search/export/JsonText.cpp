// JSON strings, base64 and the text-or-bytes form of results that leave the program.

#include "search/export/JsonText.h"

#include "search/select/NameCase.h"

namespace lineseek {

// Formats result bytes for output as JSON. IsUtf8 steps over ASCII bytes one at a time and decodes
// longer sequences with NameCharAt, failing on the first invalid one. AppendJsonString quotes and
// escapes text, AppendBase64 encodes any bytes with standard padding, and AppendJsonData joins
// them: an object with a "text" member when the bytes are valid UTF-8, a "bytes" member holding
// base64 otherwise. Each appends to the caller's string and never clears it.
bool IsUtf8(std::string_view bytes) {
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    while (p < end) {
        if (static_cast<unsigned char>(*p) < 0x80) {
            ++p;
            continue;
        }
        const NameChar c = NameCharAt(p, end);
        if (!c.valid) {
            return false;
        }
        p += c.length;
    }
    return true;
}

void AppendJsonString(std::string& out, std::string_view utf8) {
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('"');
    std::size_t plain = 0; // start of the bytes not yet appended
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        // Bytes from 0x20 up, other than quote and backslash, stay in a run that is appended whole
        // later; bytes of 0x80 and above pass through unescaped, so UTF-8 text keeps its raw
        // bytes.
        if (byte >= 0x20 && byte != '"' && byte != '\\') {
            continue;
        }
        out.append(utf8.substr(plain, i - plain));
        plain = i + 1;
        switch (byte) {
        case '"':
            out.append("\\\"");
            break;
        case '\\':
            out.append("\\\\");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\r':
            out.append("\\r");
            break;
        case '\t':
            out.append("\\t");
            break;
        case '\b':
            out.append("\\b");
            break;
        case '\f':
            out.append("\\f");
            break;
        default:
            out.append("\\u00");
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 15]);
            break;
        }
    }
    out.append(utf8.substr(plain));
    out.push_back('"');
}

void AppendBase64(std::string& out, std::string_view bytes) {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // Four characters for every three bytes, rounded up: 4 bytes reserve (4+2)/3*4 = 8.
    out.reserve(out.size() + (bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const unsigned n = static_cast<unsigned char>(bytes[i]) << 16 |
                           static_cast<unsigned char>(bytes[i + 1]) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
        out.push_back(kAlphabet[n >> 18]);
        out.push_back(kAlphabet[(n >> 12) & 63]);
        out.push_back(kAlphabet[(n >> 6) & 63]);
        out.push_back(kAlphabet[n & 63]);
    }
    // One byte left gives two characters and "=="; two bytes left give three characters and "=".
    const std::size_t left = bytes.size() - i;
    if (left == 0) {
        return;
    }
    unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
    if (left == 2) {
        n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    }
    out.push_back(kAlphabet[n >> 18]);
    out.push_back(kAlphabet[(n >> 12) & 63]);
    out.push_back(left == 2 ? kAlphabet[(n >> 6) & 63] : '=');
    out.push_back('=');
}

void AppendJsonData(std::string& out, std::string_view bytes) {
    // Empty input counts as UTF-8, so it gives {"text":""}.
    if (IsUtf8(bytes)) {
        out.append("{\"text\":");
        AppendJsonString(out, bytes);
    } else {
        out.append("{\"bytes\":\"");
        AppendBase64(out, bytes);
        out.push_back('"');
    }
    out.push_back('}');
}

} // namespace lineseek
