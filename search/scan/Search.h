#pragma once

#include <string>

#include "search/entries/SearchSink.h"
#include "search/scan/RunPlan.h"
#include "search/scan/ScanOptions.h"
#include "search/scan/SearchState.h"

namespace lineseek {

// Walks the plan's folder with the settings and counters of `state` (both made by PlanRun), for the
// plan's query, pushing results into `sink`. The walk: the folder's files that the selection takes
// (SearchMask, SearchExcludes, SearchIgnoreFiles: search/select/FileSelection), in bytewise name
// order, then, with SearchSubDirs, each real subfolder it takes (links to folders are not entered)
// depth first in the same order. With SearchSkipBinary a file with a NUL byte in its first 256 KiB
// is counted as scanned but not searched. Files are regular files and links to regular files;
// FIFOs, sockets and devices are skipped. Unreadable files and folders are reported and the walk
// goes on; so is a matching line too long to hold in memory. Returns FolderNotFound, touching
// nothing, when the folder does not exist or is not a folder. Throws nothing but what the sink
// throws.
RunOutcome ScanFolder(SearchState& state, const RunPlan& plan, SearchSink& sink,
                      const ScanOptions& options = {});

// Scans one file (counted by the caller) for `query` and returns true when it holds a hit.
bool ScanFile(SearchState& state, std::shared_ptr<const Query> query, const std::string& fileName,
              SearchSink& sink, const ScanOptions& options = {});

} // namespace lineseek
