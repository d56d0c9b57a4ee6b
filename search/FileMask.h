#pragma once

// The file mask of a run: which file names the walk lists.

#include <string_view>

namespace lineseek {

// Whether `name` matches `mask`: '*' any run of bytes (empty too), '?' one byte, every
// other byte itself with ASCII letters compared case-insensitively; "*.*" matches every
// name; a mask holding '/' matches nothing.
bool MatchesMask(std::string_view mask, std::string_view name);

} // namespace lineseek
