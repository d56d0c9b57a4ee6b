#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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

    // A line around a matching one, in line order among the file's match entries, each line
    // once; only when the run asks for context (ScanOptions::context). As matchEntry otherwise.
    virtual void contextEntry(std::int64_t lineNumber, std::string_view line, bool cut) {
        (void)lineNumber;
        (void)line;
        (void)cut;
    }

    // Progress: the file whose results come next (called in output order, like the rest).
    virtual void fileScanning(std::string_view path) { (void)path; }

    // Progress: a thread starts reading this file. Unlike every other call, it comes from the
    // thread that reads the file, as the reading starts: with several threads, from several
    // at once and ahead of the output order, so a sink that uses it must guard itself. This is
    // the file to name as being searched now.
    virtual void fileReading(std::string_view path) { (void)path; }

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
