#include "search/scan/Search.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>
#include <thread>
#include <unistd.h>
#include <utility>

#include "search/match/Query.h"
#include "search/scan/Descriptors.h"
#include "search/scan/FileReport.h"
#include "search/scan/FileScanner.h"
#include "search/scan/ParallelScan.h"
#include "search/scan/Threads.h"
#include "search/select/FolderWalk.h"

namespace lineseek {

namespace {

bool stopRequested(const ScanOptions& options) {
    return options.stop != nullptr && options.stop->load(std::memory_order_relaxed);
}

RunOutcome scanWithOneThread(SearchState& state, std::shared_ptr<const Query> query,
                             FolderWalk& walk, SearchSink& sink, const ScanOptions& options,
                             ReadAhead& readAhead) {
    FileScanner scanner(std::move(query), options.maxLineBytes);
    scanner.setSkipBinary(state.SearchSkipBinary);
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
                               options, failure, &readAhead, number++, listing.listed(i));
            sink.fileReadEnded(path);
            report.finish(failure);
            if (outcome == ListedFileOutcome::Stopped) {
                return RunOutcome::Stopped;
            }
        }
    }
    return stopRequested(options) ? RunOutcome::Stopped : RunOutcome::Completed;
}

} // namespace

bool ScanFile(SearchState& state, std::shared_ptr<const Query> query, const std::string& fileName,
              SearchSink& sink, const ScanOptions& options) {
    FileScanner scanner(std::move(query), options.maxLineBytes);
    scanner.setSkipBinary(state.SearchSkipBinary);
    FileSystemKinds kinds;
    FileReport report(state, sink);
    // As a listed file, but counted by the caller.
    std::string failure;
    sink.fileReading(fileName);
    report.start(fileName, false);
    ScanListedFile(scanner, kinds, AT_FDCWD, fileName.c_str(), report, options, failure);
    sink.fileReadEnded(fileName);
    if (!failure.empty()) {
        sink.unreadable(fileName, failure);
    }
    return report.found();
}

RunOutcome ScanFolder(SearchState& state, const RunPlan& plan, SearchSink& sink,
                      const ScanOptions& options) {
    // The run's one query, shared by its scanning threads (a pattern was compiled once, by
    // PlanRun: its memory bound is the run's).
    const std::string& folder = plan.folder;
    std::shared_ptr<const Query> query = plan.query;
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
    // Under an address-space limit, threads beyond the caller's own may take the memory the
    // run needs: fewer of them, as many as fit beside what a parallel run holds.
    threads = 1 + ThreadsWithinAddressSpace(threads - 1, kParallelRunMemory);
    const DescriptorBudget budget = BudgetDescriptors(threads);
    // The system's refusals of memory that the run cannot do without (a folder's listing, the
    // scanner's block) end the run here, reported; a line too long to hold is the file's
    // report and the run goes on.
    try {
        const FileSelection selection(state.SearchMask, state.SearchExcludes,
                                      state.SearchIgnoreFiles);
        FolderWalk walk(folder, rootFd, selection, state.SearchSubDirs, budget.heldDepth);
        ReadAhead readAhead(folder, selection, state.SearchSubDirs,
                            options.readAhead.value_or(ReadAheadSettingsFromEnvironment()));
        if (budget.threads > 1) {
            return ScanInParallel(state, std::move(query), walk, sink, options, budget.threads,
                                  budget.foldersInFlight, readAhead);
        }
        return scanWithOneThread(state, std::move(query), walk, sink, options, readAhead);
    } catch (const std::bad_alloc&) {
        sink.runFailed(folder, SystemReason(ENOMEM));
        return RunOutcome::Failed;
    }
}

} // namespace lineseek
