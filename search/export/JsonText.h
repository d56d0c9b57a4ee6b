#pragma once

// JSON text for results that leave the program: strings escaped as JSON asks, bytes as base64,
// and the one form of bytes that may not be UTF-8: {"text": "..."} when they are valid UTF-8,
// {"bytes": "BASE64"} when they are not (the key is the flag), so that no byte is lost.

#include <string>
#include <string_view>

namespace lineseek {

// Whether `bytes` are valid UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool IsUtf8(std::string_view bytes);

// Appends `utf8` as a JSON string, quotes included: '"', '\\' and the control characters
// below U+0020 escaped, everything else as it is.
void AppendJsonString(std::string& out, std::string_view utf8);

// Appends `bytes` in base64 (RFC 4648, with padding).
void AppendBase64(std::string& out, std::string_view bytes);

// Appends {"text":"..."} for valid UTF-8, {"bytes":"BASE64"} otherwise.
void AppendJsonData(std::string& out, std::string_view bytes);

} // namespace lineseek
