#pragma once

#include <atomic>
#include <cstddef>
#include <string>

#include "search/SearchSink.h"
#include "search/SearchState.h"

namespace lineseek {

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
};

enum class RunOutcome { Completed, Stopped, FolderNotFound };

// Walks `folder` (ends in '/') with the settings and counters of `state`, pushing results into
// `sink`. The walk: the folder's files that match SearchMask, in bytewise name order, then,
// with SearchSubDirs, each real subfolder (links to folders are not entered) depth first in
// the same order. Files are regular files and links to regular files; FIFOs, sockets and
// devices are skipped. Unreadable files and folders are reported and the walk goes on.
// Returns FolderNotFound, touching nothing, when the folder does not exist or is not a
// folder.
RunOutcome ScanFolder(SearchState& state, const std::string& folder, SearchSink& sink,
                      const ScanOptions& options = {});

// Scans one file (counted by the caller) and returns true when it holds the text.
bool ScanFile(SearchState& state, const std::string& fileName, SearchSink& sink,
              const ScanOptions& options = {});

// Whether `text` matches `mask`: '*' any run of bytes (empty too), '?' one byte, every
// other byte itself with ASCII letters compared case-insensitively; "*.*" matches every
// name; a mask holding '/' matches nothing.
bool MatchesMask(std::string_view mask, std::string_view name);

} // namespace lineseek
