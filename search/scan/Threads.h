#pragma once

// Starting the engine's threads, one rule for all of them: a thread the system refuses (no
// thread left, no memory for its stack or its state) is simply not started and its caller goes
// on with fewer; and how many threads the address-space limit leaves room for.

#include <cstddef>
#include <functional>
#include <thread>
#include <utility>

namespace lineseek {

// What starts a thread: puts `work` on a new thread held by `thread` and returns true, or
// returns false (or throws) when the system refuses. Tests put in one that refuses some
// threads, or that holds the caller back while a thread runs.
using ThreadStarter = std::function<bool(std::thread& thread, std::function<void()>& work)>;

// Replaces the starter for the whole process; an empty one brings back the system's.
void SetThreadStarter(ThreadStarter starter);

namespace detail {
bool StartThreadWith(std::thread& thread, std::function<void()>& work);
}

// Starts `work` on a new thread held by `thread`. False, with nothing started and nothing
// thrown, when the system refuses. `work` must let nothing it throws leave it.
template <typename Work> bool StartThread(std::thread& thread, Work&& work) noexcept {
    try {
        std::function<void()> job(std::forward<Work>(work));
        return detail::StartThreadWith(thread, job);
    } catch (...) {
        return false;
    }
}

// How many of `wanted` more threads fit in the address-space limit (RLIMIT_AS) beside what the
// process maps now, leaving `reserve` bytes free for the work of the threads already running.
// A thread maps its stack and, once it allocates, a heap of its own that the C library
// reserves whole (64 MiB), so a few threads can take a limit that one thread works well in.
// `wanted` when there is no limit.
unsigned ThreadsWithinAddressSpace(unsigned wanted, std::size_t reserve);

} // namespace lineseek
