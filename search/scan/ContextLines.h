#pragma once

// The lines around each matching line (lineseek-cli's -A, -B, -C): a LineSink that stands
// between the scanner and the file's report. The scanner keeps its own road (lines are split
// only around a hit); this reads the file a second time from its start, a line at a time,
// trailing the scan: at each matching line it reads on to it, keeping the lines before it
// that are asked for as context lines and stepping over the rest, and after it keeps the lines
// that follow. So a file without a hit is read once, as without context, and each line goes
// out once, in line order, whether it is context for several hits or a hit itself.
//
// The second reading is held against the first at every matching line: the line it reads
// there must be the hit's bytes. The lines kept since the hit before go out only once it is;
// when it is not (the file changed between the two readings: rewritten, lines put before the
// hit, cut short), they are dropped, the file gives no more context, and changed() tells it.
// The lines after the last hit go out as read; so do the lines read before the second reading
// failed or met a line too long to hold, after which the hits go on without context.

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

    // True when the second reading did not find a matching line's bytes where the scan found
    // them: the file changed while it was read.
    bool changed() const { return changed_; }

private:
    // What nextLine does with the line's bytes.
    enum class Take { Skip, Keep, Compare };
    // Reads the next line: with Keep its bytes go to line_, with Compare they are held against
    // `expected` (kept up to maxLineBytes, `expectedCut` when the line went on past them) and
    // `same` tells whether they were it. False at the end of the file, or when it cannot be
    // read (no context is given from there on).
    bool nextLine(Take take, std::string_view expected = {}, bool expectedCut = false,
                  bool* same = nullptr);
    bool fill();
    // The second reading cannot go on (a read failed, or a line is too long to hold).
    void giveUp();
    // Keeps the line just read (line_) until the next hit is found the same.
    void holdLine();
    // Gives the lines kept, or drops them.
    void release(bool give);
    // Keeps the context lines owed before the hit on `lineNumber`, steps over the hit holding
    // it against its bytes `line`, and gives the kept lines when it was the same.
    void giveLinesBefore(std::int64_t lineNumber, std::string_view line, bool cut);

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
    bool gaveUp_ = false;
    bool changed_ = false;
    // The context lines read since the last hit, waiting for the next one to be found the same:
    // their bytes one after another, and each one's number, length and cut.
    struct Held {
        std::int64_t number;
        std::size_t bytes;
        bool cut;
    };
    std::string heldBytes_;
    std::vector<Held> held_;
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
