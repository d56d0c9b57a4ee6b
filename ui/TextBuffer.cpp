// The viewer's text without a widget (see TextBuffer.h).

#include "ui/TextBuffer.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "search/FdSource.h"
#include "search/Matcher.h"
#include "search/SearchState.h"
#include "ui/DisplayText.h"
#include "ui/SystemMemory.h"

using lineseek::ui::Glyph;
using lineseek::ui::GlyphAt;
using lineseek::ui::Utf8SequenceAt;

namespace {

using Byte = unsigned char;

QString Tr(const char* text) {
    return QCoreApplication::translate("TextBuffer", text);
}

// Memory the system can give us now without swapping, in bytes; unlimited when the system
// does not tell.
std::int64_t availableMemory() {
    const MemoryStatus status = ReadSystemMemory();
    if (status.totalBytes == 0) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return static_cast<std::int64_t>(status.totalBytes / 100 *
                                     static_cast<quint64>(100 - status.loadPercent));
}

QString megabytes(std::int64_t bytes) {
    return QString::number((bytes + (1 << 20) - 1) >> 20);
}

// Opens `path` as open() does, and also when the whole path is longer than the system takes in
// one call (a file thousands of folders deep): then the folders on its way are opened one at a
// time, each relative to the one before, and the file relative to the last. Links on the way
// are followed, as open() follows them.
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

// How loading a file went.
enum class LoadResult { Done, Failed, NoMemory, TooManyLines, Stopped };

// Pushes onto `starts` the line starts that the line ends in data[from, to) make: the offset
// after each CR, LF or CR LF. Returns where it stopped: `to`, or the offset of a CR that is the
// last byte before `to` (whether a LF follows it is not known yet).
std::size_t IndexRange(const char* data, std::size_t from, std::size_t to,
                       std::vector<std::int64_t>& starts, lineseek::Simd simd) {
    std::size_t pos = from;
    while (pos < to) {
        const std::size_t found = lineseek::FindLineBreak(data, to, pos, simd);
        if (found == lineseek::Matcher::npos) {
            return to;
        }
        if (data[found] == '\r' && found + 1 == to) {
            return found;
        }
        const std::size_t next = lineseek::AfterLineBreak(data, found, to);
        starts.push_back(static_cast<std::int64_t>(next));
        pos = next;
    }
    return to;
}

// Reads a file and indexes its lines in one go, by the engine's reading rule (FdSource): only a
// read that returns 0 ends the file, not its size when opened, and a read error anywhere fails
// the load (errno says why; the source's reason() puts it in words). On a local disk, where the
// reported size can be trusted to read, the size is cut into pieces that a few threads take in
// turn, each reading its piece a block at a time (positioned reads) and indexing each block
// while it is still in the cache; a file that shrinks while it is read ends at the first piece
// that came up short, and one that grows is read on past its pieces as far as it has grown (up
// to `limit`). Any other file (procfs, FUSE, network) is read from its start with the source's
// plain reads, its cap and all, and indexed as it comes.
class ParallelLoad {
public:
    using Progress = std::function<bool(double)>;

    // `progressOf` is what the progress counts toward.
    ParallelLoad(lineseek::FdSource& source, int fd, std::int64_t expected, std::int64_t progressOf,
                 std::int64_t limit, std::int64_t budget)
        : source_(source), fd_(fd), expected_(expected), progressOf_(progressOf), limit_(limit),
          budget_(budget) {}

    LoadResult run(const Progress& progress, LargeBytes& bytes, std::int64_t& size,
                   std::vector<std::int64_t, LargeAllocator<std::int64_t>>& starts,
                   std::int64_t& longest);

private:
    struct Piece {
        std::int64_t begin = 0;
        std::int64_t length = 0;
        std::int64_t got = 0;
        // Line starts inside the piece, and where its indexing stopped (a CR as its last byte).
        std::vector<std::int64_t> starts;
        std::int64_t indexedTo = 0;
        bool done = false;
    };

    void work();
    bool readPiece(Piece& piece);
    void fail(LoadResult result, int error);
    bool stopped() const { return stop_.load(std::memory_order_relaxed); }

    static constexpr std::int64_t kPieceBytes = std::int64_t{16} << 20;
    static constexpr std::int64_t kBlockBytes = std::int64_t{2} << 20;

    lineseek::FdSource& source_;
    const int fd_;
    const std::int64_t expected_;
    const std::int64_t progressOf_;
    const std::int64_t limit_;
    const std::int64_t budget_;
    const lineseek::Simd simd_ = lineseek::BestSimd();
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
        if (static_cast<std::int64_t>(piece.starts.size() * sizeof(std::int64_t)) > budget_) {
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
    piece.done = true;
    return true;
}

void ParallelLoad::work() {
    for (;;) {
        const std::size_t index = nextPiece_++;
        if (index >= pieces_.size() || stopped()) {
            break;
        }
        if (!readPiece(pieces_[index])) {
            break;
        }
    }
    std::lock_guard lock(mutex_);
    --working_;
    finished_.notify_all();
}

LoadResult ParallelLoad::run(const Progress& progress, LargeBytes& bytes, std::int64_t& size,
                             std::vector<std::int64_t, LargeAllocator<std::int64_t>>& starts,
                             std::int64_t& longest) {
    std::int64_t capacity = std::max<std::int64_t>(expected_ + 1, 64 << 10);
    bytes.reset(static_cast<char*>(AllocateLarge(static_cast<std::size_t>(capacity))));
    if (!bytes) {
        return LoadResult::NoMemory;
    }
    data_ = bytes.get();
    // A source without a cap is on a local disk (see FdSource).
    const bool pieces = source_.cap() == UINT64_MAX && source_.canReadAgain();
    for (std::int64_t begin = 0; pieces && begin < expected_; begin += kPieceBytes) {
        Piece piece;
        piece.begin = begin;
        piece.length = std::min(kPieceBytes, expected_ - begin);
        pieces_.push_back(std::move(piece));
    }

    // The pieces: on threads of their own while this one reports the progress, or here for a
    // file of one piece.
    const int threads =
        std::min(static_cast<int>(pieces_.size()),
                 std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 4));
    if (pieces_.size() <= 1) {
        working_ = 1;
        work();
    } else {
        std::vector<std::thread> workers;
        working_ = threads;
        for (int i = 0; i < threads; ++i) {
            workers.emplace_back([this] { work(); });
        }
        std::unique_lock lock(mutex_);
        while (working_ > 0) {
            finished_.wait_for(lock, std::chrono::milliseconds(40));
            if (working_ > 0 && progress && !stopped()) {
                lock.unlock();
                const bool goOn =
                    progress(static_cast<double>(bytesDone_.load()) /
                             static_cast<double>(std::max<std::int64_t>(progressOf_, 1)));
                lock.lock();
                if (!goOn) {
                    lock.unlock();
                    fail(LoadResult::Stopped, 0);
                    lock.lock();
                }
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
    if (progress && !progress(static_cast<double>(bytesDone_.load()) /
                              static_cast<double>(std::max<std::int64_t>(progressOf_, 1)))) {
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
                if (capacity >= limit_) {
                    break;
                }
                const std::int64_t larger = std::min(limit_, capacity + capacity / 2 + (64 << 10));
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
                !progress(static_cast<double>(std::min(size, progressOf_)) /
                          static_cast<double>(std::max<std::int64_t>(progressOf_, 1)))) {
                return LoadResult::Stopped;
            }
        }
    }
    std::vector<std::int64_t> tail;
    IndexRange(data_, resume, static_cast<std::size_t>(size), tail, simd_);
    starts.insert(starts.end(), tail.begin(), tail.end());
    // A line end as the text's last bytes starts no further line.
    if (starts.size() > 1 && starts.back() >= size) {
        starts.pop_back();
    }
    if (static_cast<std::int64_t>(starts.size() * sizeof(std::int64_t)) > budget_) {
        return LoadResult::TooManyLines;
    }
    longest = 0;
    for (std::size_t i = 1; i < starts.size(); ++i) {
        longest = std::max(longest, starts[i] - starts[i - 1]);
    }
    longest = std::max(longest, size - starts.back());
    return LoadResult::Done;
}
} // namespace

void* AllocateLarge(std::size_t bytes) {
    constexpr std::size_t kHuge = std::size_t{2} << 20;
    if (bytes < kHuge) {
        return std::malloc(bytes);
    }
    const std::size_t rounded = (bytes + kHuge - 1) / kHuge * kHuge;
    void* block = std::aligned_alloc(kHuge, rounded);
#ifdef MADV_HUGEPAGE
    if (block) {
        ::madvise(block, rounded, MADV_HUGEPAGE);
    }
#endif
    return block;
}

TextBuffer::TextBuffer() = default;
TextBuffer::~TextBuffer() = default;

std::int64_t TextBuffer::sizeLimit() {
    return availableMemory() / 4 * 3;
}

bool TextBuffer::load(const std::string& path, QString* error, const Progress& progress) {
    const QString shownPath = lineseek::ui::PathText(path);
    const auto fail = [&](const QString& message) {
        if (error) {
            *error = message;
        }
        return false;
    };

    // 1. Open: O_NONBLOCK so that a FIFO or a device put where the file was cannot hang the
    // open; only a regular file is read.
    const int fd = OpenPath(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return fail(Tr("Cannot open file %1.").arg(shownPath));
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    lineseek::FdSource source(fd);
    if (source.statError() != 0 || !S_ISREG(source.status().st_mode)) {
        return fail(Tr("Cannot open file %1.").arg(shownPath));
    }

    // 2. The budget.
    const std::int64_t limit = sizeLimit();
    const auto expected = static_cast<std::int64_t>(source.reportedSize());
    // Progress of a file whose size is not known runs toward the most that is read of it.
    const std::int64_t progressOf = expected > 0
                                        ? expected
                                        : static_cast<std::int64_t>(std::min<std::uint64_t>(
                                              source.cap(), static_cast<std::uint64_t>(limit)));
    if (expected > limit) {
        return fail(Tr("The file %1 is too large to view: %2 MB, more than the %3 MB (three "
                       "quarters of the available memory) that the viewer may use.")
                        .arg(shownPath, megabytes(expected), megabytes(limit)));
    }

    // 3. The file can be read: let go of the text held before, so that two large files are
    // never held at once. A failure from here on leaves the buffer empty.
    clear();
    const QString noMemory = Tr("Not enough memory to view the file %1.").arg(shownPath);
    LargeBytes bytes;
    std::int64_t size = 0;
    LineStarts starts;
    std::int64_t longest = 0;
    try {
        // 4. Read and index the lines; the index may use what the bytes leave of the limit.
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
        ParallelLoad loader(source, fd, expected, progressOf, limit,
                            std::max<std::int64_t>(limit - expected, 64 << 20));
        switch (loader.run(progress, bytes, size, starts, longest)) {
        case LoadResult::Done:
            break;
        case LoadResult::Failed: {
            const std::string reason = source.reason(errno);
            return fail(
                Tr("Cannot read file %1: %2.").arg(shownPath, QString::fromStdString(reason)));
        }
        case LoadResult::NoMemory:
            return fail(noMemory);
        case LoadResult::TooManyLines:
            return fail(Tr("The file %1 has too many lines to view in the memory available.")
                            .arg(shownPath));
        case LoadResult::Stopped:
            return fail(QString());
        }
    } catch (const std::bad_alloc&) {
        return fail(noMemory);
    }

    // 6. Keep them.
    bytes_ = std::move(bytes);
    size_ = size;
    starts_ = std::move(starts);
    longest_ = longest;
    marks_.clear();
    ++revision_;
    return true;
}

void TextBuffer::clear() {
    marks_.clear();
    bytes_.reset();
    size_ = 0;
    starts_.assign(1, 0);
    starts_.shrink_to_fit();
    longest_ = 0;
    ++revision_;
}
std::int64_t TextBuffer::lineStart(std::int64_t line) const {
    if (line < 0 || line >= lineCount()) {
        return -1;
    }
    return starts_[static_cast<std::size_t>(line)];
}

std::int64_t TextBuffer::lineEnd(std::int64_t line) const {
    if (line < 0 || line >= lineCount()) {
        return -1;
    }
    const std::int64_t start = starts_[static_cast<std::size_t>(line)];
    const char* d = bytes_.get();
    std::int64_t end = 0;
    if (line + 1 < lineCount()) {
        // The next line starts right after this one's line end, which is CR, LF or CR LF.
        end = starts_[static_cast<std::size_t>(line) + 1] - 1;
        if (d[end] == '\n' && end > start && d[end - 1] == '\r') {
            --end;
        }
        return end;
    }
    end = size_;
    if (end > start && d[end - 1] == '\n') {
        --end;
        if (end > start && d[end - 1] == '\r') {
            --end;
        }
    } else if (end > start && d[end - 1] == '\r') {
        --end;
    }
    return end;
}

std::int64_t TextBuffer::lineOfOffset(std::int64_t offset) const {
    const auto it = std::upper_bound(starts_.begin(), starts_.end(), offset);
    return std::max<std::int64_t>(0, (it - starts_.begin()) - 1);
}

std::int64_t TextBuffer::columnOf(std::int64_t offset) const {
    const auto* base = reinterpret_cast<const Byte*>(bytes_.get());
    const std::int64_t line = lineOfOffset(offset);
    const std::int64_t end = std::min(lineEnd(line), offset);
    const ColumnMark mark = markBefore(line, true, offset);
    std::int64_t pos = mark.offset;
    std::int64_t column = mark.column;
    while (pos < end) {
        const Glyph g = GlyphAt(base + pos, base + lineEnd(line), column);
        column += g.columns;
        pos += g.bytes;
    }
    return column;
}

TextBuffer::ColumnMark TextBuffer::markBefore(std::int64_t line, bool byOffset,
                                              std::int64_t key) const {
    const std::int64_t start = lineStart(line);
    const std::int64_t end = lineEnd(line);
    if (end - start < kMarkSpacing) {
        return {start, 0};
    }
    if (marks_.size() > 256) {
        marks_.clear();
    }
    std::vector<ColumnMark>& marks = marks_[line];
    if (marks.empty()) {
        marks.push_back({start, 0});
    }
    const auto keyOf = [byOffset](const ColumnMark& mark) {
        return byOffset ? mark.offset : mark.column;
    };
    // Walk on from the last mark, leaving one every kMarkSpacing bytes, until past the key.
    const auto* base = reinterpret_cast<const Byte*>(bytes_.get());
    while (keyOf(marks.back()) <= key && marks.back().offset < end) {
        ColumnMark next = marks.back();
        const std::int64_t stop = std::min(end, next.offset + kMarkSpacing);
        while (next.offset < stop) {
            const Glyph g = GlyphAt(base + next.offset, base + end, next.column);
            next.column += g.columns;
            next.offset += g.bytes;
        }
        marks.push_back(next);
    }
    const auto after = std::upper_bound(
        marks.begin(), marks.end(), key,
        [&](std::int64_t value, const ColumnMark& mark) { return value < keyOf(mark); });
    return after == marks.begin() ? marks.front() : *(after - 1);
}

std::int64_t TextBuffer::offsetAtColumn(std::int64_t line, std::int64_t column,
                                        bool nearest) const {
    // `column` is in half columns when `nearest`, so that a point in the right half of a
    // character gives the boundary after it.
    const auto* base = reinterpret_cast<const Byte*>(bytes_.get());
    const std::int64_t end = lineEnd(line);
    // No character left of a mark can be the answer: it ends at or before the mark's column.
    const ColumnMark mark = markBefore(line, false, nearest ? column / 2 : column);
    std::int64_t pos = mark.offset;
    std::int64_t at = mark.column;
    while (pos < end) {
        const Glyph g = GlyphAt(base + pos, base + end, at);
        const bool before = nearest ? column < 2 * at + g.columns : column < at + g.columns;
        if (before) {
            return pos;
        }
        at += g.columns;
        pos += g.bytes;
    }
    return end;
}

std::int64_t TextBuffer::nextPosition(std::int64_t offset) const {
    const std::int64_t line = lineOfOffset(offset);
    const std::int64_t end = lineEnd(line);
    if (offset < end) {
        const auto* base = reinterpret_cast<const Byte*>(bytes_.get());
        return offset + GlyphAt(base + offset, base + end, 0).bytes;
    }
    return line + 1 < lineCount() ? lineStart(line + 1) : end;
}

std::int64_t TextBuffer::previousPosition(std::int64_t offset) const {
    const std::int64_t line = lineOfOffset(offset);
    const std::int64_t start = lineStart(line);
    if (offset > start) {
        const auto* base = reinterpret_cast<const Byte*>(bytes_.get());
        // A lead byte cannot sit inside another sequence, so a valid sequence that ends right at
        // `offset` is the character before it.
        for (int back = 2; back <= 4 && offset - back >= start; ++back) {
            if (Utf8SequenceAt(base + offset - back, base + offset) == back) {
                return offset - back;
            }
        }
        return offset - 1;
    }
    return line > 0 ? lineEnd(line - 1) : start;
}

std::int64_t TextBuffer::snapToBoundary(std::int64_t offset) const {
    offset = std::clamp<std::int64_t>(offset, 0, size_);
    const std::int64_t line = lineOfOffset(offset);
    const std::int64_t start = lineStart(line);
    const std::int64_t end = lineEnd(line);
    if (offset >= end) {
        return end;
    }
    const auto* base = reinterpret_cast<const Byte*>(bytes_.get());
    for (int back = 1; back <= 3 && offset - back >= start; ++back) {
        if (Utf8SequenceAt(base + offset - back, base + end) > back) {
            return offset - back;
        }
    }
    return offset;
}

std::int64_t TextBuffer::wordStart(std::int64_t offset) const {
    const std::int64_t start = lineStart(lineOfOffset(offset));
    const auto* base = reinterpret_cast<const Byte*>(bytes_.get());
    while (offset > start && !lineseek::IsSeparator(base[offset - 1])) {
        --offset;
    }
    return offset;
}

std::int64_t TextBuffer::wordEnd(std::int64_t offset) const {
    const std::int64_t end = lineEnd(lineOfOffset(offset));
    const auto* base = reinterpret_cast<const Byte*>(bytes_.get());
    while (offset < end && !lineseek::IsSeparator(base[offset])) {
        ++offset;
    }
    return offset;
}

QString TextBuffer::text(std::int64_t from, std::int64_t to) const {
    QString text;
    if (from >= to) {
        return text;
    }
    const auto* base = reinterpret_cast<const Byte*>(bytes_.get());
    text.reserve(static_cast<qsizetype>(to - from));
    std::int64_t line = lineOfOffset(from);
    std::int64_t pos = from;
    while (pos < to && line < lineCount()) {
        const std::int64_t end = lineEnd(line);
        const std::int64_t stop = std::min(end, to);
        while (pos < stop) {
            const Glyph g = GlyphAt(base + pos, base + end, 0);
            if (g.shown == 0) {
                text.append(QLatin1Char('\t'));
            } else {
                lineseek::ui::AppendCodePoint(text, g.shown);
            }
            pos += g.bytes;
        }
        if (to > end && line + 1 < lineCount()) {
            text.append(QLatin1Char('\n'));
        }
        ++line;
        pos = lineStart(line);
        if (pos < 0) {
            break;
        }
    }
    return text;
}
