#pragma once

// The one glob matcher of names and paths, for the file masks, the exclude globs and the
// patterns of ignore files: '*', '?', '**' across folders, and optionally '[...]' classes and
// '\' escapes.

#include <string_view>

namespace lineseek {

enum GlobFlags : unsigned {
    // Letters compare case-insensitively: ASCII letters; with kGlobUtf8 every letter, by
    // search/select/NameCase `FoldNameChar`.
    kGlobFoldCase = 1,
    // '*' and '?' never match '/'; "**" as a whole part of the path ("**/x", "x/**", "a/**/b")
    // matches any number of folders, anywhere else it is a plain '*'.
    kGlobPathName = 2,
    // '[abc]', '[a-z]', '[!x]', '[^x]', '[[:alpha:]]' are classes and '\' makes the next byte
    // plain (a '\' with nothing after it matches nothing); without it both are plain bytes.
    kGlobClasses = 4,
    // The text and the pattern are read as UTF-8 characters (search/select/NameCase): '?' is one
    // character and '*' stops only between characters. Without it every byte is one; a class
    // matches one byte either way.
    kGlobUtf8 = 8,
};

// Whether `text` matches all of `pattern`.
bool GlobMatches(std::string_view pattern, std::string_view text, unsigned flags);

// Whether `pattern` holds a byte the matcher treats specially under `flags`.
bool GlobHasWildcard(std::string_view pattern, unsigned flags);

} // namespace lineseek
