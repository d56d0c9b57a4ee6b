// Reading a file into memory for the viewer (see TextLoad.h).

#include "ui/viewer/TextLoad.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <mutex>
#include <system_error>
#include <unistd.h>
#include <utility>

#include "search/match/Matcher.h"
#include "search/read/FdSource.h"
#include "search/read/ReadBuffer.h"
#include "search/read/TextSource.h"
#include "search/scan/Threads.h"

namespace lineseek::ui {

namespace {

// Pushes onto `starts` the line starts that the line ends in data[from, to) make: the offset
// after each CR, LF or CR LF. Returns where it stopped: `to`, or the offset of a CR that is the
// last byte before `to` (whether a LF follows it is not known yet).
std::size_t IndexRange(const char* data, std::size_t from, std::size_t to,
                       std::vector<std::int64_t>& starts, Simd simd) {
    std::size_t pos = from;
    while (pos < to) {
        const std::size_t found = FindLineBreak(data, to, pos, simd);
        if (found == Matcher::npos) {
            return to;
        }
        if (data[found] == '\r' && found + 1 == to) {
            return found;
        }
        const std::size_t next = AfterLineBreak(data, found, to);
        starts.push_back(static_cast<std::int64_t>(next));
        pos = next;
    }
    return to;
}

// One whole-file read (LoadWholeFile).
class ParallelLoad {
public:
    using Progress = std::function<bool(double)>;

    ParallelLoad(FdSource& source, int fd, const LoadLimits& limits)
        : source_(source), fd_(fd), expected_(static_cast<std::int64_t>(source.reportedSize())),
          limits_(limits) {}

    LoadResult run(const Progress& progress, LoadedText& text);

private:
    struct Piece {
        std::int64_t begin = 0;
        std::int64_t length = 0;
        std::int64_t got = 0;
        // Line starts inside the piece, and where its indexing stopped (a CR as its last byte).
        std::vector<std::int64_t> starts;
        std::int64_t indexedTo = 0;
    };

    // Takes pieces until none is left; on the calling thread, `progress` hears of each.
    void work(const Progress* progress);
    void guardedWork();
    bool readPiece(Piece& piece);
    void fail(LoadResult result, int error);
    // A text with a byte order mark becomes the text the search reads (search/read/TextSource),
    // to be indexed from its start. False when the memory for it could not be had.
    bool decodeMarkedText(LargeBytes& bytes, std::int64_t& size, LineStarts& starts,
                          std::size_t& resume);
    bool stopped() const { return stop_.load(std::memory_order_relaxed); }
    double fraction() const {
        return static_cast<double>(bytesDone_.load()) /
               static_cast<double>(std::max<std::int64_t>(limits_.progressOf, 1));
    }

    static constexpr std::int64_t kPieceBytes = std::int64_t{16} << 20;
    static constexpr std::int64_t kBlockBytes = std::int64_t{2} << 20;

    FdSource& source_;
    const int fd_;
    const std::int64_t expected_;
    const LoadLimits limits_;
    const Simd simd_ = BestSimd();
    char* data_ = nullptr;
    std::vector<Piece> pieces_;
    std::atomic<std::size_t> nextPiece_{0};
    std::atomic<std::int64_t> bytesDone_{0};
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable finished_;
    int working_ = 0;
    LoadResult result_ = LoadResult::Done;
    int error_ = 0;
};

void ParallelLoad::fail(LoadResult result, int error) {
    std::lock_guard lock(mutex_);
    if (result_ == LoadResult::Done) {
        result_ = result;
        error_ = error;
    }
    stop_ = true;
}

bool ParallelLoad::decodeMarkedText(LargeBytes& bytes, std::int64_t& size, LineStarts& starts,
                                    std::size_t& resume) {
    if (EncodingOf(data_, static_cast<std::size_t>(size)) == TextEncoding::Bytes) {
        return true;
    }
    std::string text;
    DecodeText(data_, static_cast<std::size_t>(size), text);
    if (static_cast<std::int64_t>(text.size()) > limits_.bytes) {
        return false;
    }
    LargeBytes decoded(static_cast<char*>(AllocateLarge(text.size() + 1)));
    if (!decoded) {
        return false;
    }
    std::memcpy(decoded.get(), text.data(), text.size());
    bytes = std::move(decoded);
    data_ = bytes.get();
    size = static_cast<std::int64_t>(text.size());
    starts.assign(1, 0);
    resume = 0;
    return true;
}

bool ParallelLoad::readPiece(Piece& piece) {
    const std::int64_t end = piece.begin + piece.length;
    std::int64_t at = piece.begin;
    std::size_t indexed = static_cast<std::size_t>(piece.begin);
    piece.starts.reserve(static_cast<std::size_t>(piece.length / 48 + 64));
    while (at < end && !stopped()) {
        const std::int64_t blockEnd = std::min(end, at + kBlockBytes);
        const std::int64_t blockBegin = at;
        while (at < blockEnd) {
            const ssize_t n = source_.readAt(static_cast<std::uint64_t>(at), data_ + at,
                                             static_cast<std::size_t>(blockEnd - at));
            if (n < 0) {
                fail(errno == ENOMEM ? LoadResult::NoMemory : LoadResult::Failed, errno);
                return false;
            }
            if (n == 0) {
                break;
            }
            at += n;
        }
        indexed = IndexRange(data_, indexed, static_cast<std::size_t>(at), piece.starts, simd_);
        if (static_cast<std::int64_t>(piece.starts.size() * sizeof(std::int64_t)) > limits_.index) {
            fail(LoadResult::TooManyLines, 0);
            return false;
        }
        bytesDone_ += at - blockBegin;
        if (at < blockEnd) {
            break; // the file ends here
        }
    }
    piece.got = at - piece.begin;
    piece.indexedTo = static_cast<std::int64_t>(indexed);
    return true;
}

void ParallelLoad::work(const Progress* progress) {
    for (;;) {
        const std::size_t index = nextPiece_++;
        if (index >= pieces_.size() || stopped()) {
            break;
        }
        if (!readPiece(pieces_[index])) {
            break;
        }
        if (progress != nullptr && *progress && !(*progress)(fraction())) {
            fail(LoadResult::Stopped, 0);
        }
    }
}

void ParallelLoad::guardedWork() {
    try {
        work(nullptr);
    } catch (const std::bad_alloc&) {
        fail(LoadResult::NoMemory, ENOMEM);
    } catch (...) {
        fail(LoadResult::Failed, EIO);
    }
    std::lock_guard lock(mutex_);
    --working_;
    finished_.notify_all();
}

LoadResult ParallelLoad::run(const Progress& progress, LoadedText& text) {
    LargeBytes& bytes = text.bytes;
    std::int64_t& size = text.size;
    LineStarts& starts = text.starts;
    std::int64_t capacity = std::max<std::int64_t>(expected_ + 1, 64 << 10);
    bytes.reset(static_cast<char*>(AllocateLarge(static_cast<std::size_t>(capacity))));
    if (!bytes) {
        return LoadResult::NoMemory;
    }
    data_ = bytes.get();
    // Only on a local disk is the reported size what the reads give.
    const bool localDisk = source_.kind() == FileSystemKind::LocalDisk;
    const bool pieces = localDisk && source_.canReadAgain();
    for (std::int64_t begin = 0; pieces && begin < expected_; begin += kPieceBytes) {
        Piece piece;
        piece.begin = begin;
        piece.length = std::min(kPieceBytes, expected_ - begin);
        pieces_.push_back(std::move(piece));
    }

    // The pieces: on threads of their own while this one reports the progress; here when there
    // is one piece or the system gives no thread.
    const int wanted =
        std::min(static_cast<int>(pieces_.size()),
                 std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 4));
    std::vector<std::thread> workers;
    if (pieces_.size() > 1) {
        workers.reserve(static_cast<std::size_t>(wanted));
        for (int i = 0; i < wanted; ++i) {
            {
                std::lock_guard lock(mutex_);
                ++working_;
            }
            std::thread worker;
            if (!lineseek::StartThread(worker, [this] { guardedWork(); })) {
                std::lock_guard lock(mutex_);
                --working_;
                break; // fewer threads
            }
            workers.push_back(std::move(worker));
        }
    }
    if (workers.empty()) {
        work(&progress);
    } else {
        std::unique_lock lock(mutex_);
        while (working_ > 0) {
            finished_.wait_for(lock, std::chrono::milliseconds(40));
            if (working_ > 0 && progress && !stopped()) {
                lock.unlock();
                const bool goOn = progress(fraction());
                if (!goOn) {
                    fail(LoadResult::Stopped, 0);
                }
                lock.lock();
            }
        }
        lock.unlock();
        for (std::thread& worker : workers) {
            worker.join();
        }
    }
    if (result_ != LoadResult::Done) {
        errno = error_;
        return result_;
    }
    if (progress && !progress(fraction())) {
        return LoadResult::Stopped;
    }

    // The pieces in order, up to the first that came up short: there the file ended.
    std::size_t count = 1;
    std::size_t kept = 0;
    size = 0;
    for (const Piece& piece : pieces_) {
        ++kept;
        count += piece.starts.size() + 1;
        size = piece.begin + piece.got;
        if (piece.got < piece.length) {
            break;
        }
    }
    starts.clear();
    starts.reserve(count);
    starts.push_back(0);
    std::size_t resume = 0; // where indexing goes on
    for (std::size_t i = 0; i < kept; ++i) {
        const Piece& piece = pieces_[i];
        starts.insert(starts.end(), piece.starts.begin(), piece.starts.end());
        const std::int64_t end = piece.begin + piece.got;
        resume = static_cast<std::size_t>(piece.indexedTo);
        if (piece.indexedTo < end && end < size) {
            // A CR as the piece's last byte: a line end of its own unless the next piece
            // starts with the LF of a CR LF (whose line start that piece has).
            if (data_[end] != '\n') {
                starts.push_back(end);
            }
            resume = static_cast<std::size_t>(end);
        }
        std::vector<std::int64_t>().swap(pieces_[i].starts);
    }

    // Past the pieces: the file grew, or it is not read in pieces. Read on to its end.
    const bool readOn = pieces_.empty() || size == expected_;
    if (!pieces_.empty() && readOn &&
        ::lseek(fd_, static_cast<off_t>(size), SEEK_SET) != static_cast<off_t>(size)) {
        return LoadResult::Failed;
    }
    if (readOn) {
        for (;;) {
            if (size == capacity) {
                if (capacity >= limits_.bytes) {
                    break;
                }
                const std::int64_t larger =
                    std::min(limits_.bytes, capacity + capacity / 2 + (64 << 10));
                LargeBytes moved(
                    static_cast<char*>(AllocateLarge(static_cast<std::size_t>(larger))));
                if (!moved) {
                    return LoadResult::NoMemory;
                }
                std::memcpy(moved.get(), bytes.get(), static_cast<std::size_t>(size));
                bytes = std::move(moved);
                data_ = bytes.get();
                capacity = larger;
            }
            const auto chunk =
                static_cast<std::size_t>(std::min<std::int64_t>(capacity - size, 16 << 20));
            const ssize_t n = source_.read(data_ + size, chunk);
            if (n < 0) {
                return errno == ENOMEM ? LoadResult::NoMemory : LoadResult::Failed;
            }
            if (n == 0) {
                break;
            }
            size += n;
            if (progress &&
                !progress(static_cast<double>(std::min(size, limits_.progressOf)) /
                          static_cast<double>(std::max<std::int64_t>(limits_.progressOf, 1)))) {
                return LoadResult::Stopped;
            }
        }
    }
    // A file on a local disk that ends before its size was cut while it was read: what is left
    // is not the file that was listed.
    if (localDisk && size < expected_) {
        return LoadResult::Changed;
    }
    if (!decodeMarkedText(bytes, size, starts, resume)) {
        return LoadResult::NoMemory;
    }
    std::vector<std::int64_t> tail;
    IndexRange(data_, resume, static_cast<std::size_t>(size), tail, simd_);
    starts.insert(starts.end(), tail.begin(), tail.end());
    // A line end as the text's last bytes starts no further line.
    if (starts.size() > 1 && starts.back() >= size) {
        starts.pop_back();
    }
    if (static_cast<std::int64_t>(starts.size() * sizeof(std::int64_t)) > limits_.index) {
        return LoadResult::TooManyLines;
    }
    std::int64_t longest = 0;
    for (std::size_t i = 1; i < starts.size(); ++i) {
        longest = std::max(longest, starts[i] - starts[i - 1]);
    }
    text.longest = std::max(longest, size - starts.back());
    return LoadResult::Done;
}

} // namespace

void* AllocateLarge(std::size_t bytes) {
    return AllocateForReads(bytes);
}

int OpenPath(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags);
    if (fd >= 0 || errno != ENAMETOOLONG) {
        return fd;
    }
    constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
    int folder = ::open(path.starts_with('/') ? "/" : ".", kFolderFlags);
    std::string name;
    std::size_t at = 0;
    while (folder >= 0) {
        while (at < path.size() && path[at] == '/') {
            ++at;
        }
        const std::size_t end = path.find('/', at);
        name.assign(path, at, end == std::string::npos ? std::string::npos : end - at);
        const int next =
            ::openat(folder, name.c_str(), end == std::string::npos ? flags : kFolderFlags);
        const int error = errno;
        ::close(folder);
        if (end == std::string::npos || next < 0) {
            errno = error;
            return next;
        }
        folder = next;
        at = end;
    }
    return -1;
}

LoadResult LoadWholeFile(FdSource& source, int fd, const LoadLimits& limits,
                         const std::function<bool(double)>& progress, LoadedText& text) {
    ParallelLoad loader(source, fd, limits);
    return loader.run(progress, text);
}

LoadResult LoadExcerpt(FdSource& source, std::int64_t offset, std::int64_t before,
                       std::int64_t after, LoadedText& text, std::int64_t& begin) {
    const std::int64_t from = std::max<std::int64_t>(0, offset - before);
    const std::int64_t want = offset - from + after;
    text.bytes.reset(static_cast<char*>(AllocateLarge(static_cast<std::size_t>(want) + 1)));
    if (!text.bytes) {
        return LoadResult::NoMemory;
    }
    char* data = text.bytes.get();
    std::int64_t got = 0;
    while (got < want) {
        const ssize_t n = source.readAt(static_cast<std::uint64_t>(from + got), data + got,
                                        static_cast<std::size_t>(want - got));
        if (n < 0) {
            return errno == ENOMEM ? LoadResult::NoMemory : LoadResult::Failed;
        }
        if (n == 0) {
            break;
        }
        got += n;
    }
    if (from + got < offset || (got == 0 && offset > 0)) {
        return LoadResult::Changed;
    }
    // Drop the part of a line before the first whole one: the line around `from` is not all
    // there (unless the part starts the file).
    std::int64_t skip = 0;
    if (from > 0) {
        const auto upTo = static_cast<std::size_t>(offset - from);
        const std::size_t br = FindLineBreak(data, upTo);
        if (br != Matcher::npos) {
            skip = static_cast<std::int64_t>(AfterLineBreak(data, br, upTo));
        } else {
            skip = offset - from; // one long line before: start at the offset
        }
    }
    std::memmove(data, data + skip, static_cast<std::size_t>(got - skip));
    text.size = got - skip;
    begin = from + skip;
    std::vector<std::int64_t> starts;
    IndexRange(data, 0, static_cast<std::size_t>(text.size), starts, BestSimd());
    text.starts.assign(1, 0);
    text.starts.insert(text.starts.end(), starts.begin(), starts.end());
    if (text.starts.size() > 1 && text.starts.back() >= text.size) {
        text.starts.pop_back();
    }
    std::int64_t longest = 0;
    for (std::size_t i = 1; i < text.starts.size(); ++i) {
        longest = std::max(longest, text.starts[i] - text.starts[i - 1]);
    }
    text.longest = std::max(longest, text.size - text.starts.back());
    return LoadResult::Done;
}

} // namespace lineseek::ui
