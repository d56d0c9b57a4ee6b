#pragma once

// What the one-thread run and the parallel run share beyond one file's report: how files are
// opened, how many descriptors the run may spend on folders, and the parallel run itself.

#include <cstddef>
#include <fcntl.h>
#include <string>

#include "search/FdSource.h"
#include "search/FolderWalk.h"
#include "search/Search.h"

namespace lineseek {

// How a listed file is opened: read only, never as the controlling terminal, and without
// waiting (a FIFO swapped in for a file must not hang the walk).
constexpr int kFileOpenFlags = O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;

// What a run may spend of the process's open-file limit: folders the walk holds open on its
// way down, folders whose files are still being scanned (parallel run), and threads (each
// holds one file open). A low limit makes the walk find folders again more often and the
// threads fewer; it never makes a file unreadable.
struct DescriptorBudget {
    std::size_t heldDepth;
    int foldersInFlight;
    unsigned threads;
};

// The budget for a run of `threads` threads, from getrlimit(RLIMIT_NOFILE) less the
// descriptors the process holds now.
DescriptorBudget BudgetDescriptors(unsigned threads);

// The most memory a parallel run holds beside its threads' own: the entries waiting for their
// turn, spare buffers, and its window of numbered files.
constexpr std::size_t kParallelRunMemory = 32u << 20;

// The walk with `threads` (2 or more) scanning files at once; the sink sees exactly what a
// one-thread run gives, in the same order. Fewer threads are used when the system will not
// create them all. `readAhead` hears of each file opened.
RunOutcome ScanInParallel(SearchState& state, FolderWalk& walk, SearchSink& sink,
                          const ScanOptions& options, unsigned threads, int foldersInFlight,
                          ReadAhead& readAhead);

} // namespace lineseek
