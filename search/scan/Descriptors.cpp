#include "search/scan/Descriptors.h"

#include <algorithm>
#include <dirent.h>
#include <sys/resource.h>

#include "search/select/FolderWalk.h"

namespace lineseek {

namespace {

constexpr std::size_t kUnlimited = std::size_t{1} << 20;

} // namespace

std::optional<std::size_t> OpenFileLimit() {
    struct rlimit limit;
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return std::nullopt;
    }
    return limit.rlim_cur == RLIM_INFINITY ? kUnlimited : static_cast<std::size_t>(limit.rlim_cur);
}

std::optional<std::size_t> OpenDescriptors() {
    DIR* dir = ::opendir("/proc/self/fd");
    if (dir == nullptr) {
        return std::nullopt;
    }
    std::size_t count = 0;
    while (const dirent* entry = ::readdir(dir)) {
        count += entry->d_name[0] != '.';
    }
    ::closedir(dir);
    return count;
}

DescriptorBudget BudgetDescriptors(unsigned threads) {
    const std::size_t limit = OpenFileLimit().value_or(1024);
    // A few to spare for the caller (a window's own files, a pipe, a log); a guess for what
    // the process holds when /proc cannot tell.
    const std::size_t used = OpenDescriptors().value_or(32) + 8;
    const std::size_t free = limit > used ? limit - used : 0;
    DescriptorBudget budget{};
    // Each thread holds one file, and finding a folder again takes one more than those held.
    budget.threads = static_cast<unsigned>(std::clamp<std::size_t>(free / 4, 1, threads));
    // With next to none, the walk holds only the folder it is in (FolderWalk, `heldDepth` 0).
    budget.heldDepth = std::min<std::size_t>(free / 4, FolderWalk::kDefaultHeldDepth);
    const std::size_t rest = free > budget.heldDepth + budget.threads + 1
                                 ? free - budget.heldDepth - budget.threads - 1
                                 : 1;
    budget.foldersInFlight = static_cast<int>(std::clamp<std::size_t>(rest, 1, 128));
    return budget;
}

bool DescriptorsToSpare(std::size_t kept) {
    const std::optional<std::size_t> limit = OpenFileLimit();
    if (!limit) {
        return false;
    }
    if (*limit >= kUnlimited) {
        return true;
    }
    const std::optional<std::size_t> held = OpenDescriptors();
    return held && *limit > *held + kept;
}

} // namespace lineseek
