#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "search/match/Matcher.h"
#include "search/match/Query.h"
#include "search/read/ByteSource.h"
#include "search/read/FileStamp.h"
#include "search/read/ReadBuffer.h"

namespace lineseek {

// Receives the matching lines of one file, in line order.
class LineSink {
public:
    virtual ~LineSink() = default;
    // `line` is valid only during the call; `cut` tells that the line went on beyond it.
    virtual void matchingLine(std::int64_t lineNumber, std::string_view line, bool cut) = 0;
    // The same with the offset in the file of the line's first byte; the scanner calls this
    // one. A sink that keeps where lines are overrides it.
    virtual void matchingLineAt(std::int64_t lineNumber, std::uint64_t offset,
                                std::string_view line, bool cut) {
        (void)offset;
        matchingLine(lineNumber, line, cut);
    }
    // A line around a matching one, when the run asks for context (ContextLines).
    virtual void contextLine(std::int64_t lineNumber, std::string_view line, bool cut) {
        (void)lineNumber;
        (void)line;
        (void)cut;
    }
    // The file's stamp, after its lines (SearchSink::fileStamped).
    virtual void fileStamped(const FileStamp& stamp, bool steady) {
        (void)stamp;
        (void)steady;
    }
};

// How much of a file the binary test looks at: its first 256 KiB, whatever the scanner's block.
inline constexpr std::size_t kBinaryTestBytes = 256 * 1024;

// Whether a file whose first bytes are data[0, size) is binary: a NUL byte among the first
// kBinaryTestBytes of them.
bool IsBinaryBlock(const char* data, std::size_t size);

// Scans files for one query (a text or a pattern). Lines end at CR LF, a lone CR or a lone LF; the
// end of the file ends the last line; every other byte (NUL, Ctrl+Z) is part of a line. The file
// streams through one fixed block that is reused from file to file: the text is searched in the
// whole block, and lines are split and counted only around a hit, so a block without a hit costs
// one pass of the search. A partial last line is carried into the next block; a line longer than
// half a block is not carried but followed through the blocks, keeping only its first
// `maxLineBytes` bytes. With `maxLineBytes` 0 a matching line is reported whole, however long;
// a long line is kept only up to `heldLineBytes` while it has no hit, and, when the source can
// read again, read again whole only if it turns out to hold the text, so a huge file that is
// one line without the text costs no more memory than a small one.
//
// A pattern is run on whole lines, and only on the lines that hold the text every match needs
// (the query's filter, searched in the whole block). With no such text the pattern itself is
// searched across the block's complete lines (Query::findInBlock, on a copy of the block with
// every CR an LF when it holds a CR), and the line where a match starts is judged alone, as
// a line found by the filter is; a pattern that cannot be searched so (Query::searchesBlocks)
// is run on every line. A long line that may hit is held whole (or read again) to be matched.
// Not safe to share between threads; the query is.
class FileScanner {
public:
    static constexpr std::size_t kDefaultBlockBytes = 256 * 1024;
    static constexpr std::size_t kDefaultHeldLineBytes = 16u << 20;

    // `text` as the user gave it (folded here when !matchCase). The block is enlarged when the
    // text is too long for it.
    FileScanner(std::string_view text, bool matchCase, bool wholeWords, std::size_t maxLineBytes,
                std::size_t blockBytes = kDefaultBlockBytes,
                std::size_t heldLineBytes = kDefaultHeldLineBytes);
    // The query of a run (search/match/Query); the block is enlarged when its filter is too long.
    FileScanner(std::shared_ptr<const Query> query, std::size_t maxLineBytes,
                std::size_t blockBytes = kDefaultBlockBytes,
                std::size_t heldLineBytes = kDefaultHeldLineBytes);

    // ReadError: the file could not be read to its end (a read failed, or a matching line was
    // too long to hold in memory); the lines reported before it stand.
    enum class Status { Completed, Stopped, ReadError };

    // Reads `source` to its end and reports every matching line. `stop` is checked between
    // reads. Only `out` may throw (the scanner then stays usable for the next file).
    Status scan(ByteSource& source, LineSink& out, const std::atomic<bool>* stop = nullptr);

    // When on, a file whose first kBinaryTestBytes (or the whole file when smaller) are binary
    // (IsBinaryBlock) is read no further and reports no line. The block is enlarged to hold
    // them.
    void setSkipBinary(bool skip);

    // The errno value of the last ReadError (ENOMEM for a line too long to hold).
    int error() const { return error_; }
    // The last ReadError as the user is told it.
    const std::string& failure() const { return failure_; }

private:
    bool wordHit(const char* data, std::size_t lineStart, std::size_t lineEnd, std::size_t first,
                 bool endIsLineEdge) const;
    // Both false when the memory for the line could not be had.
    bool keepHead(const char* data, std::size_t size);
    bool readLineAgain(ByteSource& source, std::uint64_t offset, std::uint64_t size);

    // The lines that hold an occurrence of the filter at or after `from`: its offset in
    // data[0, size), or npos; with no filter, `from` itself while it is inside the data.
    // With branch filters, the earliest of theirs, all searched in one pass; with a class run,
    // the start of the first run.
    std::size_t candidate(const char* data, std::size_t size, std::size_t from) const;
    // The block data[0, size) with every CR an LF, for findInBlock: data itself when it holds
    // no CR, else a copy in lfBlock_.
    const char* withLFs(const char* data, std::size_t size);

    std::shared_ptr<const Query> query_;
    const Matcher& matcher_;         // the query's filter
    const MatcherSet& branches_;     // or its branch filters
    const ClassRunFinder* classRun_; // or its class run
    std::size_t textBytes_;          // the longest text of the filter (Query::longestFilter)
    std::size_t fewestBytes_;        // and the shortest: a candidate starts with at least these
    bool judgesLines_;               // lines are judged whole by the query (Query::judgesLines)
    bool searchBlocks_;              // the pattern, with no filter, is searched across the block
    bool wholeWords_;
    bool skipBinary_ = false;
    bool matchesNoLine_; // no line can hit (an empty text, or one that holds CR or LF)
    std::size_t maxLineBytes_;
    std::size_t blockBytes_;
    std::size_t heldLineBytes_;
    bool headDropped_ = false;  // the long line's start was let go: read it again on a hit
    ReadBuffer block_;          // the block, with room to place it for aligned reads
    std::vector<char> lfBlock_; // with searchBlocks_: the block with every CR an LF
    std::string head_;          // the kept start of a line longer than half a block
    int error_ = 0;
    std::string failure_;
};

} // namespace lineseek
