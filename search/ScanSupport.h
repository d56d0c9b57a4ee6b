#pragma once

#include <fcntl.h>
#include <string>

#include "search/FolderWalk.h"
#include "search/Search.h"

namespace lineseek {

// How a listed file is opened: read only, never as the controlling terminal, and without
// waiting (a FIFO swapped in for a file must not hang the walk).
constexpr int kFileOpenFlags = O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;

// The system's text for an errno value, as strerror gives it.
std::string SystemReason(int error);

// The walk with `threads` (2 or more) scanning files at once; the sink sees exactly what a
// one-thread run gives, in the same order.
RunOutcome ScanInParallel(SearchState& state, FolderWalk& walk, SearchSink& sink,
                          const ScanOptions& options, unsigned threads);

} // namespace lineseek
