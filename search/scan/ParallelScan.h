#pragma once

// The run with several threads scanning files at once (search/scan/ParallelScan.cpp).

#include <cstddef>
#include <memory>

#include "search/entries/SearchSink.h"
#include "search/match/Query.h"
#include "search/scan/ReadAhead.h"
#include "search/scan/ScanOptions.h"
#include "search/scan/SearchState.h"
#include "search/select/FolderWalk.h"

namespace lineseek {

// The most memory a parallel run holds beside its threads' own: the entries waiting for their
// turn, spare buffers, and its window of numbered files.
constexpr std::size_t kParallelRunMemory = 32u << 20;

// The walk with `threads` (2 or more) scanning files at once; the sink sees exactly what a
// one-thread run gives, in the same order. Fewer threads are used when the system will not
// create them all. `readAhead` hears of each file opened. Every thread scans for `query` (one
// compiled pattern for the run).
RunOutcome ScanInParallel(SearchState& state, std::shared_ptr<const Query> query, FolderWalk& walk,
                          SearchSink& sink, const ScanOptions& options, unsigned threads,
                          int foldersInFlight, ReadAhead& readAhead);

} // namespace lineseek
