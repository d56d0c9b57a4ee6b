#pragma once

// The scan of one file for a pattern that may match across lines (Across lines, -U): the file
// is read whole, every line end made one LF for the pattern, and every line a match touches is
// reported, in order, each once.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "search/read/ByteSource.h"
#include "search/scan/FileScanner.h"

namespace lineseek {

class AcrossLinesPattern;

// The most a file may hold to be searched across lines; a larger one is read no further and
// reported ("too large to search across lines"), and the run goes on.
inline constexpr std::uint64_t kAcrossLinesMaxBytes = std::uint64_t{64} << 20;

struct AcrossLinesScan {
    const AcrossLinesPattern& pattern;
    bool wholeWords = false;
    bool skipBinary = false;      // a binary file (IsBinaryBlock) reports no line
    std::size_t maxLineBytes = 0; // longest line an entry keeps; 0 whole lines
    std::uint64_t maxBytes = kAcrossLinesMaxBytes;

    // As FileScanner::scan; on ReadError, `error` and `failure` say why.
    FileScanner::Status scan(ByteSource& source, LineSink& out, const std::atomic<bool>* stop,
                             int& error, std::string& failure) const;
};

} // namespace lineseek
