#include "search/scan/Threads.h"

#include <cstdio>
#include <limits.h>
#include <mutex>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

namespace lineseek {

namespace {

std::mutex starterMutex;
ThreadStarter starter; // guarded by starterMutex; empty: the system's

// What a thread maps beside its stack: the C library's heap for it (twice the largest mmap
// threshold on a 64-bit system, reserved at once), and its own blocks beyond that heap.
constexpr std::size_t kThreadHeap = 64u << 20;
constexpr std::size_t kThreadBlocks = 1u << 20;

// The process's mapped bytes now (/proc/self/statm); 0 when it cannot be told.
std::size_t mappedNow() {
    std::FILE* statm = std::fopen("/proc/self/statm", "re");
    if (statm == nullptr) {
        return 0;
    }
    unsigned long pages = 0;
    const bool read = std::fscanf(statm, "%lu", &pages) == 1;
    std::fclose(statm);
    return read ? pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) : 0;
}

// The stack a new thread gets (the process's default for threads, set from RLIMIT_STACK).
std::size_t threadStack() {
    pthread_attr_t attr;
    std::size_t size = 8u << 20;
    if (::pthread_getattr_default_np(&attr) == 0) {
        ::pthread_attr_getstacksize(&attr, &size);
        ::pthread_attr_destroy(&attr);
    }
    return size;
}

} // namespace

void SetThreadStarter(ThreadStarter replacement) {
    std::lock_guard lock(starterMutex);
    starter = std::move(replacement);
}

namespace detail {

bool StartThreadWith(std::thread& thread, std::function<void()>& work) {
    ThreadStarter chosen;
    {
        std::lock_guard lock(starterMutex);
        chosen = starter;
    }
    if (chosen) {
        return chosen(thread, work);
    }
    thread = std::thread(std::move(work));
    return true;
}

} // namespace detail

unsigned ThreadsWithinAddressSpace(unsigned wanted, std::size_t reserve) {
    struct rlimit limit;
    if (wanted == 0 || ::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return wanted;
    }
    const std::size_t used = mappedNow() + reserve;
    const auto cap = static_cast<std::size_t>(limit.rlim_cur);
    if (cap <= used) {
        return 0;
    }
    const std::size_t each = threadStack() + kThreadHeap + kThreadBlocks;
    const std::size_t fit = (cap - used) / each;
    return fit < wanted ? static_cast<unsigned>(fit) : wanted;
}

} // namespace lineseek
