#pragma once

// What a replace is asked to change: the listed hits of a search, a file at a time, as the
// search found them (the file's stamp, each line's number, place and bytes), never a new walk.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/read/FileStamp.h"

namespace lineseek {

// A matching line as the search listed it. Its bytes are kept as their size and hash: what the
// line held then, to be found again.
struct ListedLine {
    std::int64_t number = 0;  // 1-based
    std::int64_t offset = -1; // where the line starts in the file's text; -1 when not known
    std::uint64_t size = 0;   // the bytes listed
    std::uint64_t hash = 0;   // HashLine of them
    bool cut = false;         // the line went on past them
    // The changes of the line (Replacement::changes, by their place in order) not to make.
    std::vector<std::uint32_t> leftOut;
};

// The listed line `line` (its first bytes when `cut`).
ListedLine ListLine(std::int64_t number, std::int64_t offset, std::string_view line, bool cut);

// One file to replace in.
struct ReplaceTarget {
    std::string path; // as listed
    // What the file was when the search read it; none when the search took no stamp.
    std::optional<FileStamp> stamp;
    // False when the search saw the file change while it read it.
    bool steady = true;
    std::vector<ListedLine> lines; // in line order
};

} // namespace lineseek
