#pragma once

// What a caller may ask of a run beyond the search settings (ScanOptions), and how the run
// ended (RunOutcome).

#include <atomic>
#include <cstddef>
#include <optional>
#include <sys/types.h>

#include "search/scan/ReadAhead.h"

namespace lineseek {

// A file as the system knows it, whatever its name.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
};

// How many lines around each matching line a run reports (lineseek-cli's -A, -B, -C).
struct ContextSpan {
    std::size_t before = 0;
    std::size_t after = 0;
    bool any() const { return before > 0 || after > 0; }
};

struct ScanOptions {
    // Longest line a match entry keeps, in bytes; 0 keeps whole lines. A line longer than
    // this is still searched whole, but never held whole in memory.
    std::size_t maxLineBytes = 0;
    // Threads scanning files; 0 means one per core. The output order is the same for any
    // number.
    unsigned threads = 1;
    // Set by another thread to end the run early; checked between files and between blocks
    // of a file.
    const std::atomic<bool>* stop = nullptr;
    // The run's own output, when it is a regular file: it is never read (it would grow with
    // what is found in it), and is reported as "input file is also the output".
    std::optional<FileIdentity> output;
    // Lines to report around each matching line; none by default. A file with a hit is then
    // read a second time (search/scan/ContextLines).
    ContextSpan context;
    // Each file with a hit is stamped (SearchSink::fileStamped), for a replace that must know
    // whether it changed since: one fstat per file found.
    bool stampFiles = false;
    // How files are read ahead when they are not in the page cache; unset: from the
    // environment (ReadAheadSettingsFromEnvironment).
    std::optional<ReadAheadSettings> readAhead;
};

// Failed: the run could not go on (the system refused the memory or threads that even one
// thread needs); the reason went to the sink's runFailed().
enum class RunOutcome { Completed, Stopped, FolderNotFound, Failed };

} // namespace lineseek
