#pragma once

// The run's file descriptors: how a listed file is opened, how many descriptors the process
// holds and may hold, and what a run may spend of them.

#include <cstddef>
#include <fcntl.h>
#include <optional>

namespace lineseek {

// How a listed file is opened: read only, never as the controlling terminal, and without
// waiting (a FIFO swapped in for a file must not hang the walk).
constexpr int kFileOpenFlags = O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;

// The process's open-file limit (getrlimit(RLIMIT_NOFILE)); an unlimited one as 1 << 20;
// unset when the system does not tell.
std::optional<std::size_t> OpenFileLimit();

// Descriptors the process holds now (from /proc/self/fd, counting the listing's own: one to
// spare); unset when /proc cannot tell.
std::optional<std::size_t> OpenDescriptors();

// What a run may spend of the process's open-file limit: folders the walk holds open on its
// way down, folders whose files are still being scanned (parallel run), and threads (each
// holds one file open). A low limit makes the walk find folders again more often and the
// threads fewer; it never makes a file unreadable.
struct DescriptorBudget {
    std::size_t heldDepth;
    int foldersInFlight;
    unsigned threads;
};

// The budget for a run of `threads` threads, from the open-file limit less the descriptors
// the process holds now.
DescriptorBudget BudgetDescriptors(unsigned threads);

// Whether `kept` descriptors stay free beyond those the process holds now (false when the
// system does not tell).
bool DescriptorsToSpare(std::size_t kept);

} // namespace lineseek
