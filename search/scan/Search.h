#pragma once

#include <string>

#include "search/entries/SearchSink.h"
#include "search/scan/ScanOptions.h"
#include "search/scan/SearchState.h"

namespace lineseek {

// Walks `folder` (ends in '/') with the settings and counters of `state`, pushing results into
// `sink`. The walk: the folder's files that the selection takes (SearchMask, SearchExcludes,
// SearchIgnoreFiles: search/select/FileSelection), in bytewise name order, then, with
// SearchSubDirs, each real subfolder it takes (links to folders are not entered) depth first in the
// same order. With SearchSkipBinary a file with a NUL byte in its first 256 KiB is counted as
// scanned but not searched. Files are regular files and links to regular files; FIFOs, sockets and
// devices are skipped. Unreadable files and folders are reported and the walk goes on; so is a
// matching line too long to hold in memory. Returns FolderNotFound, touching nothing, when the
// folder does not exist or is not a folder. Throws nothing but what the sink throws, and BadPattern
// (search/match/Pattern), before anything starts, when SearchText is a pattern that cannot be run.
RunOutcome ScanFolder(SearchState& state, const std::string& folder, SearchSink& sink,
                      const ScanOptions& options = {});

// Scans one file (counted by the caller) and returns true when it holds the text.
bool ScanFile(SearchState& state, const std::string& fileName, SearchSink& sink,
              const ScanOptions& options = {});

} // namespace lineseek
