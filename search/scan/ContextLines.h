#pragma once

// The lines around each matching line (lineseek-cli's -A, -B, -C): a LineSink that stands
// between the scanner and the file's report. The scanner keeps its own road (lines are split
// only around a hit); this reads the file a second time from its start, a line at a time,
// trailing the scan: at each matching line it reads on to it, passing on the lines before it
// that are asked for as context lines and stepping over the rest, and after it gives the lines
// that follow. So a file without a hit is read once, as without context, and each line goes
// out once, in line order, whether it is context for several hits or a hit itself.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "search/read/ByteSource.h"
#include "search/read/ReadBuffer.h"
#include "search/scan/FileScanner.h"
#include "search/scan/ScanOptions.h"

namespace lineseek {

class ContextLines : public LineSink {
public:
    // `again` reads the file from its first byte, apart from the scan's reads. Context lines
    // are kept up to `maxLineBytes` (0: whole), as matching lines are.
    ContextLines(ByteSource& again, LineSink& out, ContextSpan span, std::size_t maxLineBytes);

    void matchingLine(std::int64_t lineNumber, std::string_view line, bool cut) override;
    // The same, passing on where the line starts in the file.
    void matchingLineAt(std::int64_t lineNumber, std::uint64_t offset, std::string_view line,
                        bool cut) override;
    // The lines after the last matching line; call once the scan has read the file whole.
    void finish();

private:
    // Reads the next line, keeping its bytes in line_ when `keep`; false at the end of the
    // file, or when it cannot be read (no context is given from there on).
    bool nextLine(bool keep);
    bool fill();
    void giveLine();
    // Gives the context lines owed before the hit on `lineNumber` and steps over the hit.
    void giveLinesBefore(std::int64_t lineNumber);

    ByteSource& again_;
    LineSink& out_;
    ContextSpan span_;
    std::size_t maxLineBytes_;
    ReadBuffer block_;
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    bool eof_ = false;
    bool ended_ = false;       // no more lines to read
    bool skipLF_ = false;      // the last line ended with a CR at the block's end
    std::int64_t next_ = 1;    // the number of the line nextLine reads
    std::int64_t afterTo_ = 0; // the last line owed as context after a hit
    std::string line_;
    bool cut_ = false;
};

// A ByteSource that reads another one again from its first byte with positioned reads,
// leaving that one's own reading where it is.
class SecondReading : public ByteSource {
public:
    explicit SecondReading(ByteSource& source) : source_(source) {}
    ssize_t read(char* data, std::size_t size) override;

private:
    ByteSource& source_;
    std::uint64_t offset_ = 0;
};

} // namespace lineseek
