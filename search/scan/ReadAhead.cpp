#include "search/scan/ReadAhead.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <new>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

#include "search/read/UniqueFd.h"
#include "search/scan/Descriptors.h"
#include "search/scan/Threads.h"
#include "search/select/FolderWalk.h"

#ifdef LINESEEK_HAVE_URING
#include <liburing.h>
#endif

namespace lineseek {

namespace {

constexpr auto kIdlePoll = std::chrono::milliseconds(20); // how often an idle helper looks up
// How long the end of a scan waits for the helper to end before leaving it to end by itself.
constexpr auto kQuitWait = std::chrono::milliseconds(100);

unsigned positiveFromEnvironment(const char* name, unsigned fallback) {
    const char* value = std::getenv(name);
    if (value == nullptr) {
        return fallback;
    }
    char* end = nullptr;
    const unsigned long n = std::strtoul(value, &end, 10);
    return (end != value && *end == '\0' && n >= 1 && n <= 65536) ? static_cast<unsigned>(n)
                                                                  : fallback;
}

// Whether the first byte of the open file `fd` must come from the disk. A read that may not
// wait says so without waiting (and starts the system's own read of it).
bool notInCache(int fd) {
    char byte;
    iovec part{&byte, 1};
    return ::preadv2(fd, &part, 1, 0, RWF_NOWAIT) < 0 && errno == EAGAIN;
}

// Whether the first byte of the file `name` of the folder `folderFd` is in the cache (a
// file that cannot be opened counts as in it: there is nothing to read ahead).
bool inCache(int folderFd, const char* name) {
    const UniqueFd fd(::openat(folderFd, name, kFileOpenFlags));
    return !fd || !notInCache(fd.get());
}

// Descriptors that must stay free for the helper to start: what the scan may hold at most
// (folders on its way down and in flight, a file per thread) and what the helper holds (its
// walk's folders, the scouts' folders), with room to spare.
constexpr std::size_t kDescriptorsKept = 512;

// Address space that must stay free beside the helper and its scouts (under a limit): what the
// scan may still take, with room to spare.
constexpr std::size_t kMemoryKept = 64u << 20;

} // namespace

ReadAheadSettings ReadAheadSettingsFromEnvironment() {
    ReadAheadSettings settings;
    if (const char* mode = std::getenv("LINESEEK_READ_AHEAD")) {
        const std::string_view m(mode);
        if (m == "ring") {
            settings.mode = ReadAheadMode::Ring;
        } else if (m == "plain") {
            settings.mode = ReadAheadMode::Plain;
        } else if (m == "off") {
            settings.mode = ReadAheadMode::Off;
        } else if (m == "always") {
            settings.startAtOnce = true;
        }
    }
    settings.inFlight = positiveFromEnvironment("LINESEEK_READ_AHEAD_FILES", settings.inFlight);
    settings.lead = positiveFromEnvironment("LINESEEK_READ_AHEAD_LEAD", settings.lead);
    if (const char* scouts = std::getenv("LINESEEK_READ_AHEAD_SCOUTS");
        scouts != nullptr && std::string_view(scouts) == "0") {
        settings.scouts = 0;
    } else {
        settings.scouts = positiveFromEnvironment("LINESEEK_READ_AHEAD_SCOUTS", settings.scouts);
    }
    settings.foldersAhead =
        positiveFromEnvironment("LINESEEK_READ_AHEAD_FOLDERS", settings.foldersAhead);
    return settings;
}

// Asks the system for files; requests may finish later.
class ReadAhead::Requests {
public:
    virtual ~Requests() = default;
    // Asks for the file `name` of `folder`. `name` need stay valid only until the next
    // submit().
    virtual void request(const std::shared_ptr<FolderHandle>& folder, const char* name) = 0;
    // Hands what was asked for to the system.
    virtual void submit() {}
    // Waits up to `timeout` for a request to finish; false when none is in flight.
    virtual bool awaitOne(std::chrono::milliseconds timeout) {
        (void)timeout;
        return false;
    }
    // Waits for every request in flight.
    virtual void drain() {}
};

// One file at a time from the helper's thread: its opens wait for the disk one by one, but
// the reads it asks for go on while it opens the next files.
class ReadAhead::PlainRequests : public Requests {
public:
    void request(const std::shared_ptr<FolderHandle>& folder, const char* name) override {
        const UniqueFd fd(::openat(folder->fd(), name, kFileOpenFlags));
        if (fd) {
            ::posix_fadvise(fd.get(), 0, kFileBytes, POSIX_FADV_WILLNEED);
        }
    }
};

#ifdef LINESEEK_HAVE_URING
// Many files at once through io_uring: each file is a chain of three requests (open into a
// slot of the ring's own file table, ask for its bytes, close the slot), and the kernel's
// workers wait for the disk in parallel.
class ReadAhead::RingRequests : public Requests {
public:
    static std::unique_ptr<RingRequests> create(unsigned files) {
        auto requests = std::unique_ptr<RingRequests>(new RingRequests(files));
        return requests->ready_ ? std::move(requests) : nullptr;
    }

    ~RingRequests() override {
        if (ready_) {
            drain();
            io_uring_queue_exit(&ring_);
        }
    }

    void request(const std::shared_ptr<FolderHandle>& folder, const char* name) override {
        while (free_.empty()) {
            submit();
            awaitOne(std::chrono::milliseconds(0));
        }
        const unsigned slot = free_.back();
        free_.pop_back();
        if (io_uring_sq_space_left(&ring_) < 3) {
            submit();
        }
        io_uring_sqe* open = io_uring_get_sqe(&ring_);
        // A slot of the ring's table is no descriptor of the process: O_CLOEXEC is refused.
        io_uring_prep_openat_direct(open, folder->fd(), name, kFileOpenFlags & ~O_CLOEXEC, 0, slot);
        open->flags |= IOSQE_IO_LINK;
        io_uring_sqe* advise = io_uring_get_sqe(&ring_);
        io_uring_prep_fadvise(advise, static_cast<int>(slot), 0, kFileBytes, POSIX_FADV_WILLNEED);
        // The close must follow even when the advice fails (a FIFO swapped in, say).
        advise->flags |= IOSQE_FIXED_FILE | IOSQE_IO_HARDLINK;
        io_uring_sqe* close = io_uring_get_sqe(&ring_);
        io_uring_prep_close_direct(close, slot);
        for (io_uring_sqe* sqe : {open, advise, close}) {
            io_uring_sqe_set_data64(sqe, slot);
        }
        left_[slot] = 3;
        folders_[slot] = folder;
        ++inFlight_;
    }

    void submit() override { io_uring_submit(&ring_); }

    bool awaitOne(std::chrono::milliseconds timeout) override {
        if (inFlight_ == 0) {
            return false;
        }
        submit();
        __kernel_timespec wait{};
        wait.tv_nsec = std::chrono::nanoseconds(timeout).count();
        io_uring_cqe* cqe = nullptr;
        const int got = timeout.count() == 0 ? io_uring_wait_cqe(&ring_, &cqe)
                                             : io_uring_wait_cqe_timeout(&ring_, &cqe, &wait);
        if (got == 0) {
            reap();
        }
        return true;
    }

    void drain() override {
        while (inFlight_ > 0) {
            awaitOne(std::chrono::milliseconds(0));
        }
    }

private:
    explicit RingRequests(unsigned files) : left_(files), folders_(files) {
        if (io_uring_queue_init(std::max(8u, files * 3), &ring_, 0) != 0) {
            return;
        }
        if (io_uring_register_files_sparse(&ring_, files) != 0) {
            io_uring_queue_exit(&ring_);
            return;
        }
        // As many of the kernel's workers as files in flight, so that each open that waits for
        // the disk has its own.
        unsigned workers[2] = {files, files};
        io_uring_register_iowq_max_workers(&ring_, workers);
        for (unsigned slot = files; slot-- > 0;) {
            free_.push_back(slot);
        }
        ready_ = true;
    }

    // Takes every finished request; a chain's slot is free again after its third.
    void reap() {
        unsigned head;
        unsigned seen = 0;
        io_uring_cqe* cqe;
        io_uring_for_each_cqe(&ring_, head, cqe) {
            ++seen;
            const auto slot = static_cast<unsigned>(io_uring_cqe_get_data64(cqe));
            if (--left_[slot] == 0) {
                folders_[slot].reset();
                free_.push_back(slot);
                --inFlight_;
            }
        }
        io_uring_cq_advance(&ring_, seen);
    }

    io_uring ring_{};
    bool ready_ = false;
    std::vector<int> left_;
    // Each chain keeps its folder open until its open has run.
    std::vector<std::shared_ptr<FolderHandle>> folders_;
    std::vector<unsigned> free_;
    unsigned inFlight_ = 0;
};
#endif

// Threads that list the folders of the tree ahead of the helper's walk, so that its listings
// come from the cache: folders taken from a shared stack (a folder's subfolders pushed so
// that the first in name order comes next, as the walk takes them), several listed at once,
// at most `ahead` folders beyond the walk. A listing is read and forgotten; only the names of
// subfolders are kept, as paths from the root. A folder that cannot be listed is skipped:
// the walk will report it.
class ReadAhead::FolderScouts {
public:
    FolderScouts(const std::string& root, const std::atomic<bool>& quit, unsigned threads,
                 unsigned ahead)
        : quit_(quit), ahead_(ahead) {
        rootFd_ = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
        if (rootFd_ < 0) {
            return;
        }
        // Fewer scouts where the system refuses threads or the address space has no room.
        try {
            threads_.resize(ThreadsWithinAddressSpace(threads, kMemoryKept));
            stack_.emplace_back(".");
        } catch (const std::bad_alloc&) {
            threads_.clear();
        }
        std::size_t started = 0;
        while (started < threads_.size() && StartThread(threads_[started], [this] { scout(); })) {
            ++started;
        }
        threads_.resize(started);
    }

    ~FolderScouts() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
            wake_.notify_all();
        }
        for (std::thread& t : threads_) {
            t.join();
        }
        if (rootFd_ >= 0) {
            ::close(rootFd_);
        }
    }

    // The helper's walk has listed one more folder.
    void walked() {
        std::lock_guard lock(mutex_);
        ++walked_;
        if (waiting_ > 0) {
            wake_.notify_all();
        }
    }

private:
    bool roomAhead() const { return listed_ < walked_ + ahead_; }

    // A scout that cannot get memory stops listing; the others, or the helper's own walk, go
    // on without it.
    void scout() {
        std::vector<char> entries;
        std::vector<std::string> subs;
        try {
            entries.resize(32 * 1024);
        } catch (const std::bad_alloc&) {
            return;
        }
        std::unique_lock lock(mutex_);
        for (;;) {
            if (done_ || quit_.load(std::memory_order_relaxed)) {
                return;
            }
            if (stack_.empty() && busy_ == 0) {
                return; // the whole tree is listed
            }
            if (stack_.empty() || !roomAhead()) {
                ++waiting_;
                wake_.wait_for(lock, kIdlePoll);
                --waiting_;
                continue;
            }
            const std::string path = std::move(stack_.back());
            stack_.pop_back();
            ++listed_;
            ++busy_;
            lock.unlock();
            subs.clear();
            bool listed = true;
            try {
                list(path, entries, subs);
            } catch (const std::bad_alloc&) {
                listed = false;
            }
            lock.lock();
            --busy_;
            // Pushed last-first, so that the first subfolder in name order is taken next. What
            // finds no room is not listed ahead: the walk lists it when it gets there.
            std::sort(subs.begin(), subs.end(), std::greater<>());
            for (std::string& sub : subs) {
                try {
                    stack_.push_back(std::move(sub));
                } catch (const std::bad_alloc&) {
                    listed = false;
                    break;
                }
            }
            wake_.notify_all();
            if (!listed) {
                return;
            }
        }
    }

    void list(const std::string& path, std::vector<char>& entries,
              std::vector<std::string>& subs) const {
        const int fd = ::openat(rootFd_, path.c_str(),
                                O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            return;
        }
        const UniqueFd closer(fd);
        for (;;) {
            const ssize_t got = ::getdents64(fd, entries.data(), entries.size());
            if (got <= 0) {
                break;
            }
            for (ssize_t at = 0; at < got;) {
                const auto* entry = reinterpret_cast<const struct dirent64*>(entries.data() + at);
                at += entry->d_reclen;
                const char* name = entry->d_name;
                if (entry->d_type != DT_DIR ||
                    (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))) {
                    continue;
                }
                subs.push_back(path + "/" + name);
            }
        }
    }

    const std::atomic<bool>& quit_;
    const std::uint64_t ahead_;
    int rootFd_ = -1;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<std::string> stack_; // folders to list, as paths from the root
    std::uint64_t listed_ = 0;       // folders taken by a scout
    std::uint64_t walked_ = 0;       // folders listed by the helper's walk
    unsigned busy_ = 0;              // scouts listing a folder now
    unsigned waiting_ = 0;
    bool done_ = false;
};

struct ReadAhead::Shared {
    std::string root;
    FileSelection selection;
    bool subDirs = false;
    ReadAheadSettings settings;

    std::atomic<std::uint64_t> scanned{0}; // one past the highest entry the scan opened
    std::atomic<bool> started{false};
    std::atomic<bool> usedRing{false};
    std::atomic<bool> quit{false};
    std::atomic<bool> finished{false};
    std::atomic<bool> waiting{false};
    std::atomic<std::uint64_t> requested{0};
    std::mutex mutex;
    std::condition_variable wake;
    bool exited = false; // guarded by mutex
};

ReadAhead::ReadAhead(std::string root, const FileSelection& selection, bool subDirs,
                     const ReadAheadSettings& settings)
    : shared_(std::make_shared<Shared>()) {
    shared_->root = std::move(root);
    shared_->selection = selection;
    shared_->subDirs = subDirs;
    shared_->settings = settings;
    if (settings.mode != ReadAheadMode::Off && settings.startAtOnce) {
        start();
    }
}

ReadAhead::~ReadAhead() {
    if (!helper_.joinable()) {
        return;
    }
    std::unique_lock lock(shared_->mutex);
    shared_->quit.store(true);
    shared_->wake.notify_all();
    if (shared_->wake.wait_for(lock, kQuitWait, [this] { return shared_->exited; })) {
        lock.unlock();
        helper_.join();
    } else {
        helper_.detach();
    }
}

std::uint64_t ReadAhead::requested() const {
    return shared_->requested.load(std::memory_order_relaxed);
}

bool ReadAhead::started() const {
    return shared_->started.load();
}

bool ReadAhead::usedRing() const {
    return shared_->usedRing.load();
}

bool ReadAhead::finished() const {
    return shared_->finished.load();
}

void ReadAhead::opened(std::uint64_t number, int fd) {
    Shared& shared = *shared_;
    std::uint64_t seen = shared.scanned.load(std::memory_order_relaxed);
    while (seen <= number &&
           !shared.scanned.compare_exchange_weak(seen, number + 1, std::memory_order_relaxed)) {
    }
    if (shared.waiting.load(std::memory_order_relaxed)) {
        std::lock_guard lock(shared.mutex);
        shared.wake.notify_all();
    }
    if (number % kSampleEvery == 0 && shared.settings.mode != ReadAheadMode::Off &&
        !shared.started.load(std::memory_order_relaxed) && missed_.sampled(notInCache(fd))) {
        start();
    }
}

bool ReadAhead::MissedSamples::sampled(bool missing) {
    if (!missing) {
        inARow_.store(0, std::memory_order_relaxed);
        return false;
    }
    unsigned seen = inARow_.load(std::memory_order_relaxed);
    while (seen < kInARow &&
           !inARow_.compare_exchange_weak(seen, seen + 1, std::memory_order_relaxed)) {
    }
    return seen + 1 >= kInARow;
}

void ReadAhead::start() {
    std::lock_guard starting(startMutex_);
    if (shared_->started.load()) {
        return;
    }
    if (helper_.joinable()) {
        helper_.join(); // a helper that went quiet, ended or ending
    } else if (!DescriptorsToSpare(kDescriptorsKept) ||
               ThreadsWithinAddressSpace(1, kMemoryKept) == 0) {
        return;
    }
    {
        std::lock_guard lock(shared_->mutex);
        if (shared_->quit.load()) {
            return;
        }
        shared_->exited = false;
    }
    // Marked started before the thread runs: a helper that goes quiet at once marks it
    // stopped again after this, so that the scan can start it again.
    shared_->started.store(true);
    const bool running = StartThread(helper_, [shared = shared_] {
        // A helper that cannot get memory stops helping; the scan never needed it.
        bool quiet = false;
        try {
            quiet = run(*shared);
        } catch (...) {
        }
        std::lock_guard done(shared->mutex);
        shared->exited = true;
        if (quiet) {
            shared->started.store(false); // the scan may start another
        }
        shared->wake.notify_all();
    });
    if (running) {
        missed_.clear();
    } else {
        // No thread to spare: the scan goes on without reading ahead (a later missing sample
        // may start it).
        shared_->started.store(false);
    }
}

bool ReadAhead::awaitRoom(Shared& shared, std::uint64_t number, Requests& requests) {
    const auto roomFor = [&] {
        return number < shared.scanned.load(std::memory_order_relaxed) + shared.settings.lead;
    };
    while (!roomFor()) {
        if (shared.quit.load()) {
            return false;
        }
        if (requests.awaitOne(std::chrono::milliseconds(2))) {
            continue;
        }
        std::unique_lock lock(shared.mutex);
        shared.waiting.store(true);
        shared.wake.wait_for(lock, kIdlePoll, [&] { return shared.quit.load() || roomFor(); });
        shared.waiting.store(false);
    }
    return !shared.quit.load();
}

bool ReadAhead::run(Shared& shared) {
    std::unique_ptr<Requests> requests;
#ifdef LINESEEK_HAVE_URING
    if (shared.settings.mode == ReadAheadMode::Auto ||
        shared.settings.mode == ReadAheadMode::Ring) {
        requests = RingRequests::create(std::max(1u, shared.settings.inFlight));
        shared.usedRing.store(requests != nullptr);
    }
#endif
    if (!requests) {
        requests = std::make_unique<PlainRequests>();
    }
    const int rootFd = ::open(shared.root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
    if (rootFd < 0) {
        return false;
    }
    FolderWalk walk(shared.root, rootFd, shared.selection, shared.subDirs);
    std::unique_ptr<FolderScouts> scouts;
    if (shared.subDirs && shared.settings.scouts > 0) {
        scouts = std::make_unique<FolderScouts>(shared.root, shared.quit, shared.settings.scouts,
                                                shared.settings.foldersAhead);
    }
    FolderListing listing;
    std::uint64_t number = 0;
    unsigned cachedInARow = 0;
    bool quiet = false;
    while (!quiet && !shared.quit.load() && walk.next(listing)) {
        if (scouts) {
            scouts->walked();
        }
        number += listing.error != 0 ? 1 : 0;
        for (std::size_t i = 0; i < listing.files.size(); ++i, ++number) {
            if (!awaitRoom(shared, number, *requests)) {
                break;
            }
            // Files the scan has already opened are not worth asking for.
            if (number >= shared.scanned.load(std::memory_order_relaxed)) {
                // Where the files ahead turn out to be in the cache already, the helper goes
                // quiet: asking for them would only cost time.
                if (number % kSampleEvery == 0 && !shared.settings.startAtOnce) {
                    cachedInARow =
                        inCache(listing.folder->fd(), listing.name(i)) ? cachedInARow + 1 : 0;
                    if (cachedInARow == kQuietAfter) {
                        quiet = true;
                        break;
                    }
                }
                requests->request(listing.folder, listing.name(i));
                shared.requested.fetch_add(1, std::memory_order_relaxed);
            }
        }
        requests->submit(); // the listing's names are reused by the next folder
    }
    requests->drain();
    shared.finished.store(!quiet && !shared.quit.load());
    return quiet;
}

} // namespace lineseek
