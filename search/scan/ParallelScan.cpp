#include "search/scan/ParallelScan.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "search/scan/FileReport.h"
#include "search/scan/FileScanner.h"
#include "search/scan/Threads.h"

// How the threads share a run. Every file gets a number in walk order. A thread that sees the
// numbered files run low, while no one else lists, takes the lister's part and numbers the next
// folders' files, so that the others seldom wait for a listing; one that runs out waits for it. The
// threads take numbers from one counter a few at a time and scan those files, each keeping its
// file's entries. A file's results go out only when every file before it has gone out: the
// thread that finishes the oldest file sends it and every finished file after it. Files with
// nothing to report never hold anyone up. What waits for its turn is bounded (a window of
// numbered files, of folders they lie in, and the memory that kept entries take, counted across
// all files): a thread whose file grows past its share, or would take the run past the bound,
// waits until that file is the oldest, then sends its entries straight to the sink. A file's
// buffers go back to a small size when it has gone out.
//
// Any thread may be refused by the system: one that cannot be started (search/scan/Threads), or
// cannot get its scanner, leaves the work to the others; an exception in a thread stops the run and
// is thrown again, once every thread has ended, to the caller.

namespace lineseek {

namespace {

constexpr std::uint64_t kWindow = 4096; // numbered files not yet sent
constexpr std::uint64_t kBatch = 4;     // numbers taken at once
constexpr std::uint64_t kAhead = 64;    // files numbered beyond the one needed
// Memory that kept entries hold, all files waiting together; a thread may pass it by at most
// one file's share before it waits.
constexpr std::size_t kKeptCap = 16u << 20;
constexpr std::size_t kKeptResume = kKeptCap / 2; // a thread held by the cap goes on below this
constexpr std::size_t kStreamAfter = 1u << 20;    // bytes of entries one file may keep
// Buffers up to this size stay with a slot for its next file (and count in the memory bound):
// the entries of most files fit, so most files allocate nothing.
constexpr std::size_t kSlotReuse = 1u << 10;
// Larger buffers of files that went out wait, up to this much memory in all, for the next
// files with many entries: allocating and faulting in a megabyte for each such file would cost
// more than scanning it.
constexpr std::size_t kSpareCap = 8u << 20;
constexpr auto kPoll = std::chrono::milliseconds(20); // how often a waiting thread sees Stop

struct KeptMatch {
    std::int64_t line;
    std::uint64_t inFile; // the line's offset in its file
    std::size_t offset;   // and in the slot's bytes
    std::size_t length;
    bool cut;
    bool context;      // a line around a hit, not a hit
    std::int32_t note; // the sink's note for a hit, when it notes lines
};

struct Slot {
    std::shared_ptr<FolderListing> folder;
    std::uint32_t file = 0;
    bool folderError = false;  // the slot stands for a folder that could not be listed
    bool lastOfFolder = false; // sending it lets the folder go
    // Results, written by the thread that scans the file.
    std::string failure;  // why the file could not be read whole; empty when it was
    std::size_t kept = 0; // memory of bytes and matches (kept or reused), in the run's total
    bool found = false;
    bool unread = false;   // listed by its name alone (Names only)
    bool streamed = false; // the file's progress and entries already went to the sink
    bool stamped = false;  // the file was stamped (ScanOptions::stampFiles)
    bool steady = false;
    FileStamp stamp;
    bool done = false; // set under the output mutex; cleared by the sender
    std::string bytes;
    std::vector<KeptMatch> matches;
};

static_assert(kKeptCap + kSpareCap + kWindow * sizeof(Slot) <= kParallelRunMemory);

class ParallelRun {
public:
    ParallelRun(SearchState& state, std::shared_ptr<const Query> query, FolderWalk& walk,
                SearchSink& sink, const ScanOptions& options, ReadAhead& readAhead,
                int foldersInFlight)
        : state_(state), query_(std::move(query)), walk_(walk), sink_(sink), options_(options),
          readAhead_(readAhead), notesLines_(sink.notesLines()), foldersCap_(foldersInFlight),
          slots_(kWindow), report_(state, sink) {}

    RunOutcome run(unsigned threads) {
        // Threads the system refuses (or no memory to hold them) are left out: the run needs
        // none but this one.
        std::vector<std::thread> helpers;
        try {
            helpers.resize(threads - 1);
        } catch (const std::bad_alloc&) {
        }
        std::size_t started = 0;
        while (started < helpers.size() && StartThread(helpers[started], [this] { guarded(); })) {
            ++started;
        }
        helpers.resize(started);
        guarded();
        for (std::thread& t : helpers) {
            t.join();
        }
        if (failure_) {
            std::rethrow_exception(failure_);
        }
        if (workers_.load() == 0) {
            throw std::bad_alloc(); // not one thread could get memory to scan
        }
        return stopped_.load() ? RunOutcome::Stopped : RunOutcome::Completed;
    }

private:
    class Collector : public LineSink {
    public:
        Collector(ParallelRun& run, Slot& slot, std::uint64_t number)
            : run_(run), slot_(slot), number_(number) {}

        void matchingLine(std::int64_t lineNumber, std::string_view line, bool cut) override {
            matchingLineAt(lineNumber, UINT64_MAX, line, cut); // the scanner gives offsets
        }
        void matchingLineAt(std::int64_t lineNumber, std::uint64_t inFile, std::string_view line,
                            bool cut) override {
            keep(lineNumber, inFile, line, cut, false);
        }
        void contextLine(std::int64_t lineNumber, std::string_view line, bool cut) override {
            keep(lineNumber, UINT64_MAX, line, cut, true);
        }
        void fileStamped(const FileStamp& stamp, bool steady) override {
            if (slot_.streamed) {
                run_.report_.fileStamped(stamp, steady); // this thread sends the file
                return;
            }
            slot_.stamped = true;
            slot_.stamp = stamp;
            slot_.steady = steady;
        }

    private:
        void keep(std::int64_t lineNumber, std::uint64_t inFile, std::string_view line, bool cut,
                  bool context) {
            // A line past a file's share (a whole line of a huge one-line file) is not copied:
            // the file waits for its turn and the line goes straight to the sink.
            if (!slot_.streamed && line.size() > kStreamAfter) {
                slot_.found = true;
                if (!run_.streamWhenOldest(slot_, number_)) {
                    return;
                }
            }
            if (slot_.streamed) {
                if (context) {
                    run_.report_.contextLine(lineNumber, line, cut);
                } else {
                    run_.report_.matchingLineAt(lineNumber, inFile, line, cut);
                }
                return;
            }
            slot_.found = true;
            run_.growFromSpares(slot_, line.size());
            const std::int32_t note =
                run_.notesLines_ && !context ? run_.sink_.noteLine(lineNumber, line, cut) : 0;
            slot_.matches.push_back(
                KeptMatch{lineNumber, inFile, slot_.bytes.size(), line.size(), cut, context, note});
            slot_.bytes.append(line);
            run_.recount(slot_);
            // The file's share is what its entries take, not the buffers they were given: a
            // spare buffer left by a file with many entries must not make one with a few wait.
            if (slot_.bytes.size() + slot_.matches.size() * sizeof(KeptMatch) > kStreamAfter ||
                run_.kept_.load(std::memory_order_relaxed) > kKeptCap) {
                run_.streamWhenOldest(slot_, number_);
            }
        }

        ParallelRun& run_;
        Slot& slot_;
        std::uint64_t number_;
    };

    bool stopRequested() const {
        return stopped_.load(std::memory_order_relaxed) ||
               (options_.stop != nullptr && options_.stop->load(std::memory_order_relaxed));
    }

    // A thread's whole part: whatever it throws stops the run and waits for the caller.
    void guarded() {
        try {
            work();
        } catch (...) {
            {
                std::lock_guard lock(outMutex_);
                if (!failure_) {
                    failure_ = std::current_exception();
                }
            }
            stopped_.store(true);
            wakeAll();
        }
    }

    void work() {
        std::unique_ptr<FileScanner> scanner;
        try {
            scanner = std::make_unique<FileScanner>(query_, options_.maxLineBytes);
            scanner->setSkipBinary(state_.SearchSkipBinary);
        } catch (const std::bad_alloc&) {
            return; // the others scan without this thread
        }
        workers_.fetch_add(1);
        FileSystemKinds kinds;
        std::string reading;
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
                scan(k, *scanner, kinds, reading);
                listAhead();
            }
        }
    }

    // Numbers more files while the others still have some to take, when no thread is listing
    // already: a thread that runs out and waits for a folder's listing leaves its core idle.
    void listAhead() {
        if (walked_.load(std::memory_order_acquire)) {
            return;
        }
        const std::uint64_t claimed = claimed_.load(std::memory_order_relaxed);
        if (numbered_.load(std::memory_order_acquire) > claimed + kAhead / 2) {
            return;
        }
        std::unique_lock lister(listMutex_, std::try_to_lock);
        if (lister.owns_lock()) {
            numberMore(claimed);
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
                ++windowWaiting_;
                progress_.wait_for(lock, kPoll,
                                   [&] { return released_.load() != released || stopRequested(); });
                --windowWaiting_;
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
                if (foldersInFlight_.load(std::memory_order_acquire) >= foldersCap_) {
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
            slot.failure.clear();
            slot.found = false;
            slot.unread = false;
            slot.streamed = false;
            slot.stamped = false;
            slot.bytes.clear();
            slot.matches.clear();
            numbered_.store(n + 1, std::memory_order_release);
        }
    }

    // The memory a slot's entries hold, brought up to date in the run's total.
    void recount(Slot& slot) {
        const std::size_t now = slot.bytes.capacity() + slot.matches.capacity() * sizeof(KeptMatch);
        // Most lines fit in what the buffers hold: the shared total is not touched for them.
        if (now == slot.kept) {
            return;
        }
        if (now > slot.kept) {
            kept_.fetch_add(now - slot.kept, std::memory_order_relaxed);
        } else {
            kept_.fetch_sub(slot.kept - now, std::memory_order_relaxed);
        }
        slot.kept = now;
    }

    // Lets go of a slot's entries, keeping buffers of a usual size for the next file and
    // larger ones, while there is room, among the spares.
    void emptySlot(Slot& slot) {
        slot.bytes.clear();
        slot.matches.clear();
        const std::size_t bytes = slot.bytes.capacity();
        const std::size_t matches = slot.matches.capacity() * sizeof(KeptMatch);
        if (bytes > kSlotReuse || matches > kSlotReuse) {
            std::lock_guard lock(spareMutex_);
            if (bytes > kSlotReuse) {
                if (spareMemory_ + bytes <= kSpareCap) {
                    spareMemory_ += bytes;
                    spareBytes_.push_back(std::move(slot.bytes));
                }
                slot.bytes = std::string();
            }
            if (matches > kSlotReuse) {
                if (spareMemory_ + matches <= kSpareCap) {
                    spareMemory_ += matches;
                    spareMatches_.push_back(std::move(slot.matches));
                }
                slot.matches = std::vector<KeptMatch>();
            }
        }
        recount(slot);
    }

    // Before a slot's buffers outgrow the usual size, gives them a spare one, if any.
    void growFromSpares(Slot& slot, std::size_t moreBytes) {
        const bool bytesFull = slot.bytes.size() + moreBytes > slot.bytes.capacity() &&
                               slot.bytes.capacity() <= kSlotReuse;
        const bool matchesFull = slot.matches.size() == slot.matches.capacity() &&
                                 slot.matches.capacity() * sizeof(KeptMatch) <= kSlotReuse;
        if (!bytesFull && !matchesFull) {
            return;
        }
        std::lock_guard lock(spareMutex_);
        if (bytesFull && !spareBytes_.empty()) {
            std::string spare = std::move(spareBytes_.back());
            spareBytes_.pop_back();
            spareMemory_ -= spare.capacity();
            spare.assign(slot.bytes);
            slot.bytes.swap(spare);
        }
        if (matchesFull && !spareMatches_.empty()) {
            std::vector<KeptMatch> spare = std::move(spareMatches_.back());
            spareMatches_.pop_back();
            spareMemory_ -= spare.capacity() * sizeof(KeptMatch);
            spare.assign(slot.matches.begin(), slot.matches.end());
            slot.matches.swap(spare);
        }
    }

    void scan(std::uint64_t k, FileScanner& scanner, FileSystemKinds& kinds, std::string& reading) {
        Slot& slot = slots_[k % kWindow];
        if (!slot.folderError) {
            if (kept_.load(std::memory_order_relaxed) > kKeptCap) {
                // Waits until the sender has made room for many files, not one: every wake-up
                // costs the system more than a small file's scan.
                std::unique_lock lock(outMutex_);
                ++waiting_;
                ++keptWaiting_;
                while (!stopRequested() && released_.load() != k &&
                       kept_.load(std::memory_order_relaxed) > kKeptResume) {
                    progress_.wait_for(lock, kPoll);
                }
                --keptWaiting_;
                --waiting_;
            }
            if (state_.SearchNamesOnly) {
                slot.found = true;
                slot.unread = true;
                finish(k);
                return;
            }
            reading.assign(slot.folder->path).append(slot.folder->name(slot.file));
            sink_.fileReading(reading);
            Collector collector(*this, slot, k);
            const ListedFileOutcome outcome = ScanListedFile(
                scanner, kinds, slot.folder->folder->fd(), slot.folder->name(slot.file), collector,
                options_, slot.failure, &readAhead_, k, slot.folder->listed(slot.file));
            sink_.fileReadEnded(reading);
            if (outcome == ListedFileOutcome::Stopped) {
                stopped_.store(true);
            }
        }
        finish(k);
    }

    // Called by the thread of file `number` when its entries outgrow their share: waits until
    // every file before it has gone out, then sends what it kept and lets the rest of the
    // file's entries go straight to the sink. False when the run was stopped first.
    bool streamWhenOldest(Slot& slot, std::uint64_t number) {
        {
            std::unique_lock lock(outMutex_);
            ++waiting_;
            while (released_.load() != number) {
                if (stopRequested()) {
                    --waiting_;
                    return false;
                }
                progress_.wait_for(lock, kPoll);
            }
            --waiting_;
        }
        // Every file before this one is out and no one sends anything until it is done, so the
        // sink and the report are this thread's alone.
        startReport(slot);
        emptySlot(slot);
        slot.streamed = true;
        return true;
    }

    // Marks file `k` finished. The thread whose file is the oldest becomes the sender: it sends
    // every finished file in order, the lock let go while it sends, so that the others never
    // wait on the sink to mark their files; it looks again for files finished meanwhile before
    // it stops being the sender.
    void finish(std::uint64_t k) {
        std::unique_lock lock(outMutex_);
        slots_[k % kWindow].done = true;
        if (sending_ || released_.load(std::memory_order_relaxed) != k) {
            return;
        }
        sending_ = true;
        std::uint64_t r = k;
        for (;;) {
            const std::uint64_t numbered = numbered_.load(std::memory_order_acquire);
            std::uint64_t end = r;
            while (end < numbered && slots_[end % kWindow].done) {
                ++end;
            }
            if (end == r || stopped_.load()) {
                break;
            }
            lock.unlock();
            for (; r < end && !stopped_.load(); ++r) {
                send(slots_[r % kWindow]);
                released_.store(r + 1, std::memory_order_release);
            }
            lock.lock();
            // Those who wait for room or for their turn hear at the end: the sender stops just
            // before a file not yet finished, which is the one a thread waits to send itself.
            if (windowWaiting_ > 0 ||
                (keptWaiting_ > 0 && kept_.load(std::memory_order_relaxed) <= kKeptResume)) {
                progress_.notify_all();
            }
        }
        sending_ = false;
        if (waiting_ > 0) {
            progress_.notify_all();
        }
    }

    // Starts the report of a slot's file and gives it the entries kept so far.
    void startReport(Slot& slot) {
        path_.assign(slot.folder->path).append(slot.folder->name(slot.file));
        report_.start(path_);
        if (slot.unread) {
            report_.chosenUnread();
        }
        for (const KeptMatch& m : slot.matches) {
            const std::string_view line = std::string_view(slot.bytes).substr(m.offset, m.length);
            if (m.context) {
                report_.contextLine(m.line, line, m.cut);
            } else if (notesLines_) {
                report_.matchingLineNoted(m.line, m.inFile, line, m.cut, m.note);
            } else {
                report_.matchingLineAt(m.line, m.inFile, line, m.cut);
            }
        }
    }

    // Sends one finished file (or folder error) to the sink, exactly as a one-thread run
    // does, and empties its slot for reuse.
    void send(Slot& slot) {
        if (slot.folderError) {
            sink_.unreadable(slot.folder->path, SystemReason(slot.folder->error));
        } else {
            if (!slot.streamed) {
                startReport(slot);
            }
            if (slot.stamped) {
                report_.fileStamped(slot.stamp, slot.steady);
            }
            report_.finish(slot.failure);
        }
        slot.done = false;
        slot.folder.reset();
        if (slot.lastOfFolder) {
            foldersInFlight_.fetch_sub(1, std::memory_order_release);
        }
        emptySlot(slot);
    }

    void wakeAll() {
        std::lock_guard lock(outMutex_);
        progress_.notify_all();
    }

    SearchState& state_;
    const std::shared_ptr<const Query> query_; // one for all threads: RE2 matches from many
    FolderWalk& walk_;
    SearchSink& sink_;
    const ScanOptions& options_;
    ReadAhead& readAhead_;
    const bool notesLines_; // the scanning threads work out the sink's note for kept lines
    const int foldersCap_;  // folders with numbered files not yet sent; each holds a descriptor
    std::vector<Slot> slots_;

    std::atomic<std::uint64_t> claimed_{0};
    std::atomic<std::uint64_t> numbered_{0};
    std::atomic<std::uint64_t> released_{0};
    std::atomic<bool> walked_{false};
    std::atomic<bool> stopped_{false};
    std::atomic<std::size_t> kept_{0};
    std::atomic<int> foldersInFlight_{0};
    std::atomic<unsigned> workers_{0};

    // The lister's part: the folder being numbered.
    std::mutex listMutex_;
    std::shared_ptr<FolderListing> current_;
    std::size_t nextFile_ = 0;
    bool errorPending_ = false;

    // The output: finished files, the sink, the report, the counters, and waiting threads.
    std::mutex outMutex_;
    std::condition_variable progress_;
    int waiting_ = 0;       // threads waiting on `progress_`, for whatever
    int windowWaiting_ = 0; // of them, for files to go out so that more can be numbered
    int keptWaiting_ = 0;   // for room among the kept entries
    bool sending_ = false;  // a thread is sending finished files (the lock let go meanwhile)
    std::string path_;
    FileReport report_;
    std::exception_ptr failure_;

    // Spare entry buffers of files that went out, at most kSpareCap in all.
    std::mutex spareMutex_;
    std::vector<std::string> spareBytes_;
    std::vector<std::vector<KeptMatch>> spareMatches_;
    std::size_t spareMemory_ = 0;
};

} // namespace

RunOutcome ScanInParallel(SearchState& state, std::shared_ptr<const Query> query, FolderWalk& walk,
                          SearchSink& sink, const ScanOptions& options, unsigned threads,
                          int foldersInFlight, ReadAhead& readAhead) {
    ParallelRun run(state, std::move(query), walk, sink, options, readAhead, foldersInFlight);
    return run.run(threads);
}

} // namespace lineseek
