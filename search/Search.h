#pragma once

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <sys/types.h>

#include "search/ReadAhead.h"
#include "search/SearchSink.h"
#include "search/SearchState.h"

namespace lineseek {

// A file as the system knows it, whatever its name.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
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
    // How files are read ahead when they are not in the page cache; unset: from the
    // environment (ReadAheadSettingsFromEnvironment).
    std::optional<ReadAheadSettings> readAhead;
};

// Failed: the run could not go on (the system refused the memory or threads that even one
// thread needs); the reason went to the sink as the folder's unreadable report.
enum class RunOutcome { Completed, Stopped, FolderNotFound, Failed };

// Walks `folder` (ends in '/') with the settings and counters of `state`, pushing results into
// `sink`. The walk: the folder's files that match SearchMask, in bytewise name order, then,
// with SearchSubDirs, each real subfolder (links to folders are not entered) depth first in
// the same order. Files are regular files and links to regular files; FIFOs, sockets and
// devices are skipped. Unreadable files and folders are reported and the walk goes on; so is
// a matching line too long to hold in memory. Returns FolderNotFound, touching nothing, when
// the folder does not exist or is not a folder. Throws nothing but what the sink throws, and
// BadPattern (search/Pattern), before anything starts, when SearchText is a pattern that cannot
// be run.
RunOutcome ScanFolder(SearchState& state, const std::string& folder, SearchSink& sink,
                      const ScanOptions& options = {});

// Scans one file (counted by the caller) and returns true when it holds the text.
bool ScanFile(SearchState& state, const std::string& fileName, SearchSink& sink,
              const ScanOptions& options = {});

} // namespace lineseek
