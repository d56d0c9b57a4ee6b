#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "search/read/FileStamp.h"

namespace lineseek {

// Where a run's results go. The engine calls a sink from one thread at a time and in output
// order (files in walk order, a file's entries in line order), whatever the number of
// threads scanning; the views passed in are valid only during the call.
class SearchSink {
public:
    virtual ~SearchSink() = default;

    // The file entry: the full path of a file, just before its first match entry. Never
    // called for a file without a match.
    virtual void fileEntry(std::string_view path) = 0;

    // A matching line: its 1-based number and its bytes as read, without the line end.
    // When the run bounds entries (ScanOptions::maxLineBytes), `line` holds at most that many
    // bytes and `cut` tells that the line went on.
    virtual void matchEntry(std::int64_t lineNumber, std::string_view line, bool cut) = 0;
    // The same with the offset in the file of the line's first byte; the engine calls this
    // one. A sink that keeps where lines are (to read them again) overrides it.
    virtual void matchEntryAt(std::int64_t lineNumber, std::uint64_t offset, std::string_view line,
                              bool cut) {
        (void)offset;
        matchEntry(lineNumber, line, cut);
    }

    // A sink that works something out from each matching line before it keeps it (how wide the
    // line shows, say) may have the scanning threads do that work beside each other: when
    // notesLines() is true, a run with several threads calls noteLine() for each matching line
    // it keeps for later, on the thread that found it and from several threads at once (so it
    // may only read the line and what does not change during the run), and hands the note
    // back with the line, in output order, to matchEntryNoted(). Lines without a note (a
    // one-thread run, a file whose entries go straight out) come to matchEntryAt() as before.
    virtual bool notesLines() const { return false; }
    virtual std::int32_t noteLine(std::int64_t lineNumber, std::string_view line, bool cut) const {
        (void)lineNumber;
        (void)line;
        (void)cut;
        return 0;
    }
    virtual void matchEntryNoted(std::int64_t lineNumber, std::uint64_t offset,
                                 std::string_view line, bool cut, std::int32_t note) {
        (void)note;
        matchEntryAt(lineNumber, offset, line, cut);
    }
    // A line around a matching one, in line order among the file's match entries, each line
    // once; only when the run asks for context (ScanOptions::context). As matchEntry otherwise.
    virtual void contextEntry(std::int64_t lineNumber, std::string_view line, bool cut) {
        (void)lineNumber;
        (void)line;
        (void)cut;
    }

    // What the file whose entries were just delivered was when it was read (FileStamp), after
    // its last entry and before its counters; only when the run asks (ScanOptions::stampFiles)
    // and only for a file with an entry. `steady` is false when the file was seen to change
    // while it was read, so its entries may not be what it holds.
    virtual void fileStamped(const FileStamp& stamp, bool steady) {
        (void)stamp;
        (void)steady;
    }

    // Progress: the file whose results come next (called in output order, like the rest).
    virtual void fileScanning(std::string_view path) { (void)path; }

    // Progress: a thread starts reading this file. Unlike every other call, it comes from the
    // thread that reads the file, as the reading starts: with several threads, from several
    // at once and ahead of the output order, so a sink that uses it must guard itself. This is
    // the file to name as being searched now.
    virtual void fileReading(std::string_view path) { (void)path; }

    // Progress: the thread that told fileReading(path) has finished reading that file (read
    // whole, failed or stopped). From that thread, like fileReading(); its results may still
    // wait for their turn.
    virtual void fileReadEnded(std::string_view path) { (void)path; }

    // Progress: the counters after a file has been scanned.
    virtual void countersChanged(std::int64_t filesScanned, std::int64_t filesFound) {
        (void)filesScanned;
        (void)filesFound;
    }

    // A file or folder that could not be listed or read, with the system's reason
    // (strerror text). The walk goes on; every other result is still delivered.
    virtual void unreadable(std::string_view path, std::string_view reason) = 0;

    // The run could not go on (the system refused what even one thread needs) and ends early
    // after what it delivered so far; `reason` is the system's (strerror text). By default it
    // is told as the folder's unreadable report "search ended: REASON".
    virtual void runFailed(std::string_view folder, std::string_view reason) {
        unreadable(folder, "search ended: " + std::string(reason));
    }
};

} // namespace lineseek
