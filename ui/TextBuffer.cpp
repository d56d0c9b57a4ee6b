// The viewer's text without a widget (see TextBuffer.h).

#include "ui/TextBuffer.h"

#include <QCoreApplication>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/mman.h>
#include <sys/stat.h>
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

// The line starts of data[0, size): CR LF, a lone CR and a lone LF each end a line, and a line
// end that is the last thing in the data starts no further line. One vector scan per line
// keeps this near memory speed. Stops with TooManyLines when the index would pass `budget`
// bytes, and with Stopped when `progress` (told the offset reached, every 16 MB) says so.
// `longest` receives the longest line's byte count, line end included.
enum class IndexResult { Done, TooManyLines, Stopped };
IndexResult indexLines(const char* data, std::int64_t size, std::int64_t budget,
                       std::vector<std::int64_t, LargeAllocator<std::int64_t>>& starts,
                       std::int64_t& longest, const std::function<bool(std::int64_t)>& progress) {
    constexpr std::size_t kReportEvery = std::size_t{16} << 20;
    starts.clear();
    starts.push_back(0);
    longest = 0;
    const lineseek::Simd simd = lineseek::BestSimd();
    const auto total = static_cast<std::size_t>(size);
    std::size_t pos = 0;
    std::size_t lineBegin = 0;
    std::size_t nextReport = kReportEvery;
    while (pos < total) {
        if (pos >= nextReport) {
            nextReport = pos + kReportEvery;
            if (progress && !progress(static_cast<std::int64_t>(pos))) {
                return IndexResult::Stopped;
            }
        }
        const std::size_t found = lineseek::FindLineBreak(data, total, pos, simd);
        if (found == lineseek::Matcher::npos) {
            break;
        }
        std::size_t next = found + 1;
        if (data[found] == '\r' && next < total && data[next] == '\n') {
            ++next;
        }
        longest = std::max(longest, static_cast<std::int64_t>(next - lineBegin));
        lineBegin = next;
        if (next < total) {
            starts.push_back(static_cast<std::int64_t>(next));
            if ((starts.size() & 0xFFFF) == 0 &&
                static_cast<std::int64_t>(starts.capacity() * sizeof(std::int64_t)) > budget) {
                return IndexResult::TooManyLines;
            }
        }
        pos = next;
    }
    longest = std::max(longest, static_cast<std::int64_t>(total - lineBegin));
    return static_cast<std::int64_t>(starts.capacity() * sizeof(std::int64_t)) <= budget
               ? IndexResult::Done
               : IndexResult::TooManyLines;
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

// How reading a file to its end went.
enum class ReadResult { Done, Failed, NoMemory, Stopped };

// Reads `source` to its end into `bytes` (made here), `got` receiving the count, by the
// engine's reading rule: only a read that returns 0 ends the file, not its size when opened
// (a file that shrinks while it is read ends where the reading ends, one that grows is read as
// far as it has grown, up to `limit`), and a file that does not end fails at the source's cap.
// Room for `expected` bytes is made first, one byte more so that the read that finds the end
// needs no larger block. `progress` is told the count after each read; false stops. On Failed,
// errno says why (source.reason(errno) in words).
ReadResult ReadToEnd(lineseek::FdSource& source, int fd, std::int64_t expected, std::int64_t limit,
                     LargeBytes& bytes, std::int64_t& got,
                     const std::function<bool(std::int64_t)>& progress) {
    std::int64_t capacity = std::max<std::int64_t>(expected + 1, 64 << 10);
    bytes.reset(static_cast<char*>(AllocateLarge(static_cast<std::size_t>(capacity))));
    if (!bytes) {
        return ReadResult::NoMemory;
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    got = 0;
    for (;;) {
        if (got == capacity) {
            if (capacity >= limit) {
                return ReadResult::Done;
            }
            const std::int64_t larger = std::min(limit, capacity + capacity / 2 + (64 << 10));
            LargeBytes moved(static_cast<char*>(AllocateLarge(static_cast<std::size_t>(larger))));
            if (!moved) {
                return ReadResult::NoMemory;
            }
            std::memcpy(moved.get(), bytes.get(), static_cast<std::size_t>(got));
            bytes = std::move(moved);
            capacity = larger;
        }
        const auto chunk =
            static_cast<std::size_t>(std::min<std::int64_t>(capacity - got, 16 << 20));
        const ssize_t n = source.read(bytes.get() + got, chunk);
        if (n < 0) {
            return ReadResult::Failed;
        }
        if (n == 0) {
            return ReadResult::Done;
        }
        got += n;
        if (progress && !progress(got)) {
            return ReadResult::Stopped;
        }
    }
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
    // Reading and indexing each count for half of the work reported to `progress`.
    const auto report = [&](std::int64_t done, std::int64_t of, double base) {
        return !progress || progress(base + 0.5 * static_cast<double>(std::min(done, of)) /
                                                static_cast<double>(std::max<std::int64_t>(of, 1)));
    };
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
        // 4. Read.
        switch (ReadToEnd(source, fd, expected, limit, bytes, size,
                          [&](std::int64_t got) { return report(got, progressOf, 0); })) {
        case ReadResult::Done:
            break;
        case ReadResult::Failed: {
            const std::string reason = source.reason(errno);
            return fail(
                Tr("Cannot read file %1: %2.").arg(shownPath, QString::fromStdString(reason)));
        }
        case ReadResult::NoMemory:
            return fail(noMemory);
        case ReadResult::Stopped:
            return fail(QString());
        }
        // 5. Index the lines; the index may use what the bytes leave of the limit.
        const IndexResult indexed =
            indexLines(bytes.get(), size, std::max<std::int64_t>(limit - size, 64 << 20), starts,
                       longest, [&](std::int64_t done) { return report(done, size, 0.5); });
        if (indexed == IndexResult::Stopped) {
            return fail(QString());
        }
        if (indexed == IndexResult::TooManyLines) {
            return fail(Tr("The file %1 has too many lines to view in the memory available.")
                            .arg(shownPath));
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
