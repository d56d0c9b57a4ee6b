#include "search/Search.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <new>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

#include "search/FileReport.h"
#include "search/FileScanner.h"
#include "search/FolderWalk.h"
#include "search/Query.h"
#include "search/ScanSupport.h"

namespace lineseek {

namespace {

bool stopRequested(const ScanOptions& options) {
    return options.stop != nullptr && options.stop->load(std::memory_order_relaxed);
}

// Descriptors the process holds now; a guess when /proc cannot tell.
std::size_t openDescriptors() {
    DIR* dir = ::opendir("/proc/self/fd");
    if (dir == nullptr) {
        return 32;
    }
    std::size_t count = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] != '.') {
            ++count;
        }
    }
    ::closedir(dir);
    return count; // counts the listing's own descriptor: one to spare
}

RunOutcome scanWithOneThread(SearchState& state, FolderWalk& walk, SearchSink& sink,
                             const ScanOptions& options, ReadAhead& readAhead) {
    FileScanner scanner(QueryOf(state), options.maxLineBytes);
    FileSystemKinds kinds;
    FileReport report(state, sink);
    FolderListing listing;
    std::string path;
    std::string failure;
    std::uint64_t number = 0; // the walk's entries: files and unlistable folders
    while (walk.next(listing)) {
        if (listing.error != 0) {
            sink.unreadable(listing.path, SystemReason(listing.error));
            ++number;
        }
        for (std::size_t i = 0; i < listing.files.size(); ++i) {
            if (stopRequested(options)) {
                return RunOutcome::Stopped;
            }
            path.assign(listing.path).append(listing.name(i));
            sink.fileReading(path);
            report.start(path);
            failure.clear();
            const ListedFileOutcome outcome =
                ScanListedFile(scanner, kinds, listing.folder->fd(), listing.name(i), report,
                               options, failure, &readAhead, number++);
            report.finish(failure);
            if (outcome == ListedFileOutcome::Stopped) {
                return RunOutcome::Stopped;
            }
        }
    }
    return stopRequested(options) ? RunOutcome::Stopped : RunOutcome::Completed;
}

} // namespace

DescriptorBudget BudgetDescriptors(unsigned threads) {
    std::size_t limit = 1024;
    struct rlimit rl;
    if (::getrlimit(RLIMIT_NOFILE, &rl) == 0) {
        limit = rl.rlim_cur == RLIM_INFINITY ? std::size_t{1} << 20
                                             : static_cast<std::size_t>(rl.rlim_cur);
    }
    // A few to spare for the caller (a window's own files, a pipe, a log).
    const std::size_t used = openDescriptors() + 8;
    const std::size_t free = limit > used ? limit - used : 0;
    DescriptorBudget budget{};
    // Each thread holds one file, and finding a folder again takes one more than those held.
    budget.threads = static_cast<unsigned>(std::clamp<std::size_t>(free / 4, 1, threads));
    budget.heldDepth = std::clamp<std::size_t>(free / 4, 2, FolderWalk::kDefaultHeldDepth);
    const std::size_t rest = free > budget.heldDepth + budget.threads + 1
                                 ? free - budget.heldDepth - budget.threads - 1
                                 : 1;
    budget.foldersInFlight = static_cast<int>(std::clamp<std::size_t>(rest, 1, 128));
    return budget;
}

bool ScanFile(SearchState& state, const std::string& fileName, SearchSink& sink,
              const ScanOptions& options) {
    FileScanner scanner(QueryOf(state), options.maxLineBytes);
    FileSystemKinds kinds;
    FileReport report(state, sink);
    // As a listed file, but counted by the caller.
    std::string failure;
    sink.fileReading(fileName);
    report.start(fileName, false);
    ScanListedFile(scanner, kinds, AT_FDCWD, fileName.c_str(), report, options, failure);
    if (!failure.empty()) {
        sink.unreadable(fileName, failure);
    }
    return report.found();
}

RunOutcome ScanFolder(SearchState& state, const std::string& folder, SearchSink& sink,
                      const ScanOptions& options) {
    if (state.SearchRegex) {
        QueryOf(state); // a pattern that cannot be run throws here, before anything starts
    }
    const int rootFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
    if (rootFd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            return RunOutcome::FolderNotFound;
        }
        sink.unreadable(folder, SystemReason(errno));
        return RunOutcome::Completed;
    }
    unsigned threads = options.threads;
    if (threads == 0) {
        threads = std::max(1u, std::thread::hardware_concurrency());
    }
    const DescriptorBudget budget = BudgetDescriptors(threads);
    // The system's refusals of memory that the run cannot do without (a folder's listing, the
    // scanner's block) end the run here, reported; a line too long to hold is the file's
    // report and the run goes on.
    try {
        FolderWalk walk(folder, rootFd, state.SearchMask, state.SearchSubDirs, budget.heldDepth);
        ReadAhead readAhead(folder, state.SearchMask, state.SearchSubDirs,
                            options.readAhead.value_or(ReadAheadSettingsFromEnvironment()));
        if (budget.threads > 1) {
            return ScanInParallel(state, walk, sink, options, budget.threads,
                                  budget.foldersInFlight, readAhead);
        }
        return scanWithOneThread(state, walk, sink, options, readAhead);
    } catch (const std::bad_alloc&) {
        sink.unreadable(folder, "search ended: " + SystemReason(ENOMEM));
        return RunOutcome::Failed;
    }
}

} // namespace lineseek
