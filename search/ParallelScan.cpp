#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

#include "search/FileScanner.h"
#include "search/ScanSupport.h"

// How the threads share a run. Every file gets a number in walk order. Whichever thread runs
// out of numbered files takes the lister's part and numbers the next folder's files; the
// threads take numbers from one counter a few at a time and scan those files, each keeping its
// file's entries. A file's results go out only when every file before it has gone out: the
// thread that finishes the oldest file sends it and every finished file after it. Files with
// nothing to report never hold anyone up. What waits for its turn is bounded (a window of
// numbered files, of folders they lie in, and a cap on kept bytes): a thread whose file grows past
// its share waits until that file is the oldest, then sends its entries straight to the sink.

namespace lineseek {

namespace {

constexpr std::uint64_t kWindow = 4096; // numbered files not yet sent
// Folders with numbered files not yet sent; each holds a descriptor open, so this bounds them
// well below the usual limit of 1,024 (a window of one-file folders would exceed it).
constexpr int kFoldersInFlight = 128;
constexpr std::uint64_t kBatch = 4;                   // numbers taken at once
constexpr std::uint64_t kAhead = 64;                  // files numbered beyond the one needed
constexpr std::size_t kKeptCap = 32u << 20;           // bytes of entries waiting, all files
constexpr std::size_t kStreamAfter = 1u << 20;        // bytes of entries one file may keep
constexpr auto kPoll = std::chrono::milliseconds(20); // how often a waiting thread sees Stop

struct KeptMatch {
    std::int64_t line;
    std::size_t offset;
    std::size_t length;
    bool cut;
};

struct Slot {
    std::shared_ptr<FolderListing> folder;
    std::uint32_t file = 0;
    bool folderError = false;  // the slot stands for a folder that could not be listed
    bool lastOfFolder = false; // sending it lets the folder go
    // Results, written by the thread that scans the file.
    int error = 0;
    bool found = false;
    bool streamed = false; // the file's progress and entries already went to the sink
    bool done = false;     // guarded by the output mutex
    std::string bytes;
    std::vector<KeptMatch> matches;
};

class ParallelRun {
public:
    ParallelRun(SearchState& state, FolderWalk& walk, SearchSink& sink, const ScanOptions& options)
        : state_(state), walk_(walk), sink_(sink), options_(options), slots_(kWindow) {}

    RunOutcome run(unsigned threads) {
        std::vector<std::thread> helpers;
        for (unsigned i = 1; i < threads; ++i) {
            helpers.emplace_back([this] { work(); });
        }
        work();
        for (std::thread& t : helpers) {
            t.join();
        }
        return stopped_.load() ? RunOutcome::Stopped : RunOutcome::Completed;
    }

private:
    class Collector : public LineSink {
    public:
        Collector(ParallelRun& run, Slot& slot, std::uint64_t number)
            : run_(run), slot_(slot), number_(number) {}

        void matchingLine(std::int64_t lineNumber, std::string_view line, bool cut) override {
            // A line past a file's share (a whole line of a huge one-line file) is not copied:
            // the file waits for its turn and the line goes straight to the sink.
            if (!slot_.streamed && line.size() > kStreamAfter) {
                slot_.found = true;
                run_.streamWhenOldest(slot_, number_);
                if (slot_.streamed) {
                    run_.kept_.fetch_sub(kept_, std::memory_order_relaxed);
                    kept_ = 0;
                }
            }
            if (slot_.streamed) {
                run_.sink_.matchEntry(lineNumber, line, cut);
                return;
            }
            slot_.found = true;
            slot_.matches.push_back(KeptMatch{lineNumber, slot_.bytes.size(), line.size(), cut});
            slot_.bytes.append(line);
            const std::size_t added = line.size() + sizeof(KeptMatch);
            kept_ += added;
            run_.kept_.fetch_add(added, std::memory_order_relaxed);
            if (kept_ > kStreamAfter) {
                run_.streamWhenOldest(slot_, number_);
                if (slot_.streamed) {
                    run_.kept_.fetch_sub(kept_, std::memory_order_relaxed);
                    kept_ = 0;
                }
            }
        }

        std::size_t kept() const { return kept_; }

    private:
        ParallelRun& run_;
        Slot& slot_;
        std::uint64_t number_;
        std::size_t kept_ = 0;
    };

    bool stopRequested() const {
        return stopped_.load(std::memory_order_relaxed) ||
               (options_.stop != nullptr && options_.stop->load(std::memory_order_relaxed));
    }

    void work() {
        FileScanner scanner(state_.SearchText, state_.SearchMatchCase, state_.SearchWholeWords,
                            options_.maxLineBytes);
        for (;;) {
            const std::uint64_t first = claimed_.fetch_add(kBatch, std::memory_order_relaxed);
            for (std::uint64_t k = first; k < first + kBatch; ++k) {
                if (stopRequested()) {
                    stopped_.store(true);
                    wakeAll();
                    return;
                }
                if (!awaitNumbered(k)) {
                    return;
                }
                scan(k, scanner);
            }
        }
    }

    // Waits until file `k` has been numbered, numbering files itself when no one else is;
    // false when the walk ended before reaching `k`.
    bool awaitNumbered(std::uint64_t k) {
        while (numbered_.load(std::memory_order_acquire) <= k) {
            if (walked_.load(std::memory_order_acquire)) {
                return numbered_.load(std::memory_order_acquire) > k;
            }
            if (stopRequested()) {
                return false;
            }
            std::unique_lock lister(listMutex_);
            if (numbered_.load(std::memory_order_acquire) > k) {
                break;
            }
            const std::uint64_t released = released_.load();
            if (!numberMore(k)) {
                lister.unlock();
                // Too much is waiting to go out: wait until the oldest files have.
                std::unique_lock lock(outMutex_);
                ++waiting_;
                progress_.wait_for(lock, kPoll,
                                   [&] { return released_.load() != released || stopRequested(); });
                --waiting_;
            }
        }
        return true;
    }

    // Numbers files (with the lister's lock held) until a few beyond `k` are numbered, the
    // window or the folders in flight are full, or the walk is over. False when it stopped
    // short of `k`.
    bool numberMore(std::uint64_t k) {
        for (;;) {
            const std::uint64_t n = numbered_.load(std::memory_order_relaxed);
            if (n > k + kAhead) {
                return true;
            }
            if (n >= released_.load(std::memory_order_acquire) + kWindow) {
                return n > k;
            }
            if (!current_ || (!errorPending_ && nextFile_ >= current_->files.size())) {
                if (foldersInFlight_.load(std::memory_order_acquire) >= kFoldersInFlight) {
                    return n > k;
                }
                auto listing = std::make_shared<FolderListing>();
                if (!walk_.next(*listing)) {
                    walked_.store(true, std::memory_order_release);
                    return true;
                }
                current_ = std::move(listing);
                nextFile_ = 0;
                errorPending_ = current_->error != 0;
                if (errorPending_ || !current_->files.empty()) {
                    foldersInFlight_.fetch_add(1, std::memory_order_relaxed);
                }
                continue;
            }
            Slot& slot = slots_[n % kWindow];
            slot.folder = current_;
            slot.folderError = errorPending_;
            if (errorPending_) {
                errorPending_ = false;
            } else {
                slot.file = static_cast<std::uint32_t>(nextFile_++);
            }
            slot.lastOfFolder = !errorPending_ && nextFile_ >= current_->files.size();
            slot.error = 0;
            slot.found = false;
            slot.streamed = false;
            slot.bytes.clear();
            slot.matches.clear();
            numbered_.store(n + 1, std::memory_order_release);
        }
    }

    void scan(std::uint64_t k, FileScanner& scanner) {
        Slot& slot = slots_[k % kWindow];
        std::size_t kept = 0;
        if (!slot.folderError) {
            if (kept_.load(std::memory_order_relaxed) > kKeptCap) {
                std::unique_lock lock(outMutex_);
                ++waiting_;
                while (!stopRequested() && released_.load() != k &&
                       kept_.load(std::memory_order_relaxed) > kKeptCap) {
                    progress_.wait_for(lock, kPoll);
                }
                --waiting_;
            }
            const int fd =
                ::openat(slot.folder->folder->fd(), slot.folder->name(slot.file), kFileOpenFlags);
            if (fd < 0) {
                slot.error = errno;
            } else {
                FdSource source(fd);
                Collector collector(*this, slot, k);
                const FileScanner::Status status = scanner.scan(source, collector, options_.stop);
                ::close(fd);
                if (status == FileScanner::Status::ReadError) {
                    slot.error = scanner.error();
                } else if (status == FileScanner::Status::Stopped) {
                    stopped_.store(true);
                }
                kept = collector.kept();
            }
        }
        finish(k, kept);
    }

    // Called by the thread of file `number` when its entries outgrow its share: waits until
    // every file before it has gone out, then sends what it kept and lets the rest of the
    // file's entries go straight to the sink.
    void streamWhenOldest(Slot& slot, std::uint64_t number) {
        {
            std::unique_lock lock(outMutex_);
            ++waiting_;
            while (released_.load() != number) {
                if (stopRequested()) {
                    --waiting_;
                    return;
                }
                progress_.wait_for(lock, kPoll);
            }
            --waiting_;
        }
        // Every file before this one is out and no one sends anything until it is done, so the
        // sink is this thread's alone.
        const std::string path = slot.folder->path + slot.folder->name(slot.file);
        ++state_.FilesScanned;
        sink_.fileScanning(path);
        ++state_.FilesFound;
        sink_.fileEntry(path);
        for (const KeptMatch& m : slot.matches) {
            sink_.matchEntry(m.line, std::string_view(slot.bytes).substr(m.offset, m.length),
                             m.cut);
        }
        slot.matches.clear();
        slot.bytes.clear();
        slot.streamed = true;
    }

    void finish(std::uint64_t k, std::size_t kept) {
        std::unique_lock lock(outMutex_);
        Slot& slot = slots_[k % kWindow];
        slot.done = true;
        slotKept_[k % kWindow] = kept;
        if (released_.load(std::memory_order_relaxed) != k) {
            return;
        }
        std::uint64_t r = k;
        const std::uint64_t numbered = numbered_.load(std::memory_order_acquire);
        while (r < numbered && slots_[r % kWindow].done && !stopped_.load()) {
            send(slots_[r % kWindow]);
            kept_.fetch_sub(slotKept_[r % kWindow], std::memory_order_relaxed);
            ++r;
            released_.store(r, std::memory_order_release);
        }
        if (waiting_ > 0) {
            progress_.notify_all();
        }
    }

    // Sends one finished file (or folder error) to the sink, exactly as a one-thread run
    // does, and empties its slot for reuse.
    void send(Slot& slot) {
        if (slot.folderError) {
            sink_.unreadable(slot.folder->path, SystemReason(slot.folder->error));
        } else {
            path_.assign(slot.folder->path).append(slot.folder->name(slot.file));
            if (!slot.streamed) {
                ++state_.FilesScanned;
                sink_.fileScanning(path_);
                if (slot.found) {
                    ++state_.FilesFound;
                    sink_.fileEntry(path_);
                    for (const KeptMatch& m : slot.matches) {
                        sink_.matchEntry(
                            m.line, std::string_view(slot.bytes).substr(m.offset, m.length), m.cut);
                    }
                }
            }
            if (slot.error != 0) {
                sink_.unreadable(path_, SystemReason(slot.error));
            }
            sink_.countersChanged(state_.FilesScanned, state_.FilesFound);
        }
        slot.done = false;
        slot.folder.reset();
        if (slot.lastOfFolder) {
            foldersInFlight_.fetch_sub(1, std::memory_order_release);
        }
        if (slot.bytes.capacity() > kStreamAfter) {
            std::string().swap(slot.bytes);
            std::vector<KeptMatch>().swap(slot.matches);
        }
    }

    void wakeAll() {
        std::lock_guard lock(outMutex_);
        progress_.notify_all();
    }

    SearchState& state_;
    FolderWalk& walk_;
    SearchSink& sink_;
    const ScanOptions& options_;
    std::vector<Slot> slots_;
    std::vector<std::size_t> slotKept_ = std::vector<std::size_t>(kWindow);

    std::atomic<std::uint64_t> claimed_{0};
    std::atomic<std::uint64_t> numbered_{0};
    std::atomic<std::uint64_t> released_{0};
    std::atomic<bool> walked_{false};
    std::atomic<bool> stopped_{false};
    std::atomic<std::size_t> kept_{0};
    std::atomic<int> foldersInFlight_{0};

    // The lister's part: the folder being numbered.
    std::mutex listMutex_;
    std::shared_ptr<FolderListing> current_;
    std::size_t nextFile_ = 0;
    bool errorPending_ = false;

    // The output: finished files, the sink, the counters, and waiting threads.
    std::mutex outMutex_;
    std::condition_variable progress_;
    int waiting_ = 0;
    std::string path_;
};

} // namespace

RunOutcome ScanInParallel(SearchState& state, FolderWalk& walk, SearchSink& sink,
                          const ScanOptions& options, unsigned threads) {
    ParallelRun run(state, walk, sink, options);
    return run.run(threads);
}

} // namespace lineseek
