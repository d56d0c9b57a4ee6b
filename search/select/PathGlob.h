#pragma once

// The one glob matcher of paths and names, for the exclude globs and the patterns of ignore
// files: '*', '?', '**' across folders, and optionally '[...]' classes and '\' escapes.

#include <string_view>

namespace lineseek {

enum GlobFlags : unsigned {
    // ASCII letters compare case-insensitively.
    kGlobFoldCase = 1,
    // '*' and '?' never match '/'; "**" as a whole part of the path ("**/x", "x/**", "a/**/b")
    // matches any number of folders, anywhere else it is a plain '*'.
    kGlobPathName = 2,
    // '[abc]', '[a-z]', '[!x]', '[^x]', '[[:alpha:]]' are classes and '\' makes the next byte
    // plain; without it both are plain bytes.
    kGlobClasses = 4,
};

// Whether `text` matches all of `pattern`.
bool GlobMatches(std::string_view pattern, std::string_view text, unsigned flags);

// Whether `pattern` holds a byte the matcher treats specially under `flags`.
bool GlobHasWildcard(std::string_view pattern, unsigned flags);

} // namespace lineseek
