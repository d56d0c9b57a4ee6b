// The viewer's text without a widget (see TextBuffer.h).

#include "ui/viewer/TextBuffer.h"

#include <QCoreApplication>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "search/match/Matcher.h"
#include "search/match/WordRule.h"
#include "search/read/FdSource.h"
#include "search/read/UniqueFd.h"
#include "ui/results/DisplayText.h"
#include "ui/viewer/SystemMemory.h"
#include "ui/viewer/TextLoad.h"

using lineseek::ui::Glyph;
using lineseek::ui::GlyphAt;
using lineseek::ui::LoadResult;
using lineseek::ui::Utf8SequenceAt;

namespace lineseek::ui {

namespace {

using Byte = unsigned char;

// Memory the system can give us now without swapping, in bytes; unlimited when the system
// does not tell.
std::int64_t availableMemory() {
    // The result is total memory times the share not in use: 16 GiB at 37 % load gives 63 % of 16
    // GiB. Dividing by 100 before multiplying keeps the product within 64 bits. A total of 0 means
    // /proc/meminfo could not be read, and no limit applies then.
    const MemoryStatus status = ReadSystemMemory();
    if (status.totalBytes == 0) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return static_cast<std::int64_t>(status.totalBytes / 100 *
                                     static_cast<quint64>(100 - status.loadPercent));
}

QString megabytes(std::int64_t bytes) {
    // Rounds up to whole MiB: 1 byte shows as 1, 1048576 as 1 and 1048577 as 2.
    return QString::number((bytes + (1 << 20) - 1) >> 20);
}

// Why something that is not a regular file is not opened, by its type.
QString NotRegularReason(const struct stat& status) {
    // A directory gets the system's own EISDIR text. The other types get translated phrases, and
    // any type not listed falls to the last one.
    if (S_ISDIR(status.st_mode)) {
        return QString::fromLocal8Bit(std::strerror(EISDIR));
    }
    if (S_ISFIFO(status.st_mode)) {
        return QCoreApplication::translate("TextBuffer",
                                           "it is a FIFO (named pipe), not a regular file");
    }
    if (S_ISSOCK(status.st_mode)) {
        return QCoreApplication::translate("TextBuffer", "it is a socket, not a regular file");
    }
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) {
        return QCoreApplication::translate("TextBuffer", "it is a device, not a regular file");
    }
    return QCoreApplication::translate("TextBuffer", "not a regular file");
}

} // namespace

TextBuffer::TextBuffer() = default;
TextBuffer::~TextBuffer() = default;

std::int64_t TextBuffer::sizeLimit() {
    // The division comes before the multiplication, so the unlimited value from availableMemory()
    // cannot overflow here.
    return availableMemory() / 4 * 3;
}

namespace {

// An open regular file, closed when it goes.
struct OpenFile {
    lineseek::UniqueFd fd;
    std::unique_ptr<lineseek::FdSource> source;
};

// Opens `path` to read: O_NONBLOCK so that a FIFO or a device put where the file was cannot
// hang the open; only a regular file is read. Else the message for the user, with the reason.
bool OpenToRead(const std::string& path, OpenFile& file, QString& message) {
    const QString shownPath = lineseek::ui::PathText(path);
    // O_CLOEXEC keeps the descriptor out of child processes. O_NOCTTY keeps a terminal opened by
    // mistake from becoming the controlling terminal.
    file.fd.reset(lineseek::ui::OpenPath(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!file.fd) {
        // errno is read right after the failed open, before any other call can change it.
        message = QCoreApplication::translate("TextBuffer", "Cannot open file %1: %2.")
                      .arg(shownPath, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    file.source = std::make_unique<lineseek::FdSource>(file.fd.get());
    const lineseek::FdSource& source = *file.source;
    // statError() is an errno value, so it is shown through strerror like the open failure.
    if (source.statError() != 0) {
        message = QCoreApplication::translate("TextBuffer", "Cannot open file %1: %2.")
                      .arg(shownPath, QString::fromLocal8Bit(std::strerror(source.statError())));
        return false;
    }
    if (!S_ISREG(source.status().st_mode)) {
        message = QCoreApplication::translate("TextBuffer", "Cannot open file %1: %2.")
                      .arg(shownPath, NotRegularReason(source.status()));
        return false;
    }
    return true;
}

} // namespace

// The old text is dropped only after the open and the size check pass, so a failure before that
// point keeps the text held before. `error` may be null. A Stopped result fails with an empty
// message.
bool TextBuffer::load(const std::string& path, QString* error, const Progress& progress) {
    const QString shownPath = lineseek::ui::PathText(path);
    const auto fail = [&](const QString& message) {
        if (error) {
            *error = message;
        }
        return false;
    };

    // 1. Open.
    OpenFile file;
    QString message;
    if (!OpenToRead(path, file, message)) {
        return fail(message);
    }
    const int fd = file.fd.get();
    lineseek::FdSource& source = *file.source;

    // 2. The budget.
    const std::int64_t limit = sizeLimit();
    const auto expected = static_cast<std::int64_t>(source.reportedSize());
    // A file whose reported size already exceeds the limit is refused before any byte is read.
    if (expected > limit) {
        return fail(QCoreApplication::translate(
                        "TextBuffer",
                        "The file %1 is too large to view: %2 MB, more than the %3 MB (three "
                        "quarters of the available memory) that the viewer may use.")
                        .arg(shownPath, megabytes(expected), megabytes(limit)));
    }
    lineseek::ui::LoadLimits limits;
    // The index gets what the bytes leave of the limit, but never less than 64 MiB. With a 900 MiB
    // limit and an 880 MiB file, the index gets 64 MiB, not 20.
    limits.bytes = limit;
    // The index may use what the bytes leave of the limit.
    limits.index = std::max<std::int64_t>(limit - expected, 64 << 20);
    // Progress of a file whose size is not known runs toward the most that is read of it.
    limits.progressOf = expected > 0 ? expected
                                     : static_cast<std::int64_t>(std::min<std::uint64_t>(
                                           source.cap(), static_cast<std::uint64_t>(limit)));

    // 3. The file can be read: let go of the text held before, so that two large files are
    // never held at once. A failure from here on leaves the buffer empty.
    clear();
    const QString noMemory =
        QCoreApplication::translate("TextBuffer", "Not enough memory to view the file %1.")
            .arg(shownPath);
    lineseek::ui::LoadedText loaded;
    // posix_fadvise below only hints that the file is read from start to end, and its result is
    // ignored. An allocation failure thrown during the read gets the same memory message as
    // NoMemory.
    try {
        // 4. Read and index the lines.
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
        switch (lineseek::ui::LoadWholeFile(source, fd, limits, progress, loaded)) {
        case LoadResult::Done:
            break;
        // The source turns errno, as the failed read left it, into the reason that is shown.
        case LoadResult::Failed: {
            const std::string reason = source.reason(errno);
            return fail(QCoreApplication::translate("TextBuffer", "Cannot read file %1: %2.")
                            .arg(shownPath, QString::fromStdString(reason)));
        }
        case LoadResult::NoMemory:
            return fail(noMemory);
        case LoadResult::TooManyLines:
            return fail(
                QCoreApplication::translate(
                    "TextBuffer", "The file %1 has too many lines to view in the memory available.")
                    .arg(shownPath));
        case LoadResult::Changed:
            return fail(QCoreApplication::translate(
                            "TextBuffer",
                            "The file %1 changed while it was being loaded: it is shorter than "
                            "when it was opened.")
                            .arg(shownPath));
        // The empty message lets the caller tell a stop from an error. The buffer stays empty.
        case LoadResult::Stopped:
            return fail(QString());
        }
    } catch (const std::bad_alloc&) {
        return fail(noMemory);
    }

    // 5. Keep them.
    keep(loaded, 1);
    return true;
}

// The bytes and line starts are moved out of `loaded`. The column marks are dropped because their
// offsets belong to the old text, and revision_ is bumped as clear() does. The text's first line
// is numbered `firstLine`.
void TextBuffer::keep(lineseek::ui::LoadedText& loaded, std::int64_t firstLine) {
    bytes_ = std::move(loaded.bytes);
    size_ = loaded.size;
    starts_ = std::move(loaded.starts);
    longest_ = loaded.longest;
    firstLine_ = firstLine;
    marks_.clear();
    ++revision_;
}

bool TextBuffer::loadExcerpt(const std::string& path, std::int64_t offset, std::int64_t lineNumber,
                             std::int64_t before, std::int64_t after, QString* error) {
    const QString shownPath = lineseek::ui::PathText(path);
    // Unlike load(), every failure here, including a failed open, clears the buffer.
    const auto fail = [&](const QString& message) {
        clear();
        if (error) {
            *error = message;
        }
        return false;
    };
    OpenFile file;
    QString message;
    if (!OpenToRead(path, file, message)) {
        return fail(message);
    }
    lineseek::ui::LoadedText loaded;
    std::int64_t begin = 0;
    try {
        switch (lineseek::ui::LoadExcerpt(*file.source, offset, before, after, loaded, begin)) {
        case LoadResult::Done:
            break;
        case LoadResult::Failed:
            return fail(QCoreApplication::translate("TextBuffer", "Cannot read file %1: %2.")
                            .arg(shownPath, QString::fromStdString(file.source->reason(errno))));
        case LoadResult::Changed:
            return fail(
                QCoreApplication::translate(
                    "TextBuffer", "The file %1 changed since the search: it ends before line %2.")
                    .arg(shownPath)
                    .arg(lineNumber));
        // Any other result is reported as a lack of memory.
        default:
            return fail(
                QCoreApplication::translate("TextBuffer", "Not enough memory to view the file %1.")
                    .arg(shownPath));
        }
    } catch (const std::bad_alloc&) {
        return fail(
            QCoreApplication::translate("TextBuffer", "Not enough memory to view the file %1.")
                .arg(shownPath));
    }
    // The lines before the offset in the part read.
    const auto hitLine =
        std::upper_bound(loaded.starts.begin(), loaded.starts.end(), offset - begin) -
        loaded.starts.begin() - 1;
    // For example, say the part read starts at byte 1000 and holds line starts {0, 40, 90}. An
    // offset of 1050 is 50 into it, and upper_bound gives index 2, so hitLine is 1. Numbering
    // starts at lineNumber - 1, so the entry's line carries its own number.
    keep(loaded, lineNumber - hitLine);
    return true;
}

void TextBuffer::clear() {
    // starts_ keeps one entry, 0, so the empty text still has one line start. shrink_to_fit gives
    // back the old index's memory.
    firstLine_ = 1;
    marks_.clear();
    bytes_.reset();
    size_ = 0;
    starts_.assign(1, 0);
    starts_.shrink_to_fit();
    longest_ = 0;
    ++revision_;
}
std::int64_t TextBuffer::lineStart(std::int64_t line) const {
    // Lines are counted from 0 inside the buffer. Outside the range the answer is -1, which the
    // preview and text() test for.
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
    // The line runs to the next line's start (or the text's end), less its line break.
    const std::int64_t next =
        line + 1 < lineCount() ? starts_[static_cast<std::size_t>(line) + 1] : size_;
    return static_cast<std::int64_t>(lineseek::TrimLineBreak(
        bytes_.get(), static_cast<std::size_t>(start), static_cast<std::size_t>(next)));
}

std::int64_t TextBuffer::lineOfOffset(std::int64_t offset) const {
    const auto it = std::upper_bound(starts_.begin(), starts_.end(), offset);
    return std::max<std::int64_t>(0, (it - starts_.begin()) - 1);
}

std::int64_t TextBuffer::columnOf(std::int64_t offset) const {
    // Columns are counted from the nearest mark at or before the offset rather than from the
    // line's start, so a long line is walked for only about kMarkSpacing bytes. An offset inside
    // the line break counts up to the line's end.
    const auto* base = reinterpret_cast<const Byte*>(bytes_.get());
    const std::int64_t line = lineOfOffset(offset);
    const std::int64_t end = std::min(lineEnd(line), offset);
    const ColumnMark mark = markBefore(line, true, offset);
    std::int64_t pos = mark.offset;
    std::int64_t column = mark.column;
    while (pos < end) {
        // GlyphAt is passed the column at which the glyph starts, as in markBefore(), so both
        // walks measure widths alike.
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
    // Lines shorter than kMarkSpacing get no marks, since walking them from the start is cheap.
    if (end - start < kMarkSpacing) {
        return {start, 0};
    }
    // The cache holds marks for a little over 256 lines at most. Past that it is emptied whole
    // rather than trimmed.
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
    // Marks are added until the last one's key passes `key` or the line's end is reached, so later
    // calls with smaller keys reuse them. Each step stops at a glyph boundary, so a mark may lie a
    // few bytes past kMarkSpacing.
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
    // The answer is the last mark whose key is at most `key`. Offsets and columns both grow along
    // the marks, so either key is sorted.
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
        // In half columns, a glyph at column `at` of width w spans 2*at up to 2*at+2*w. So `column
        // < 2*at + w` means the point lies in the glyph's left half. For at 4 and w 2, points 8
        // and 9 return the glyph's start, while 10 and 11 go on to its end.
        const bool before = nearest ? column < 2 * at + g.columns : column < at + g.columns;
        if (before) {
            return pos;
        }
        at += g.columns;
        pos += g.bytes;
    }
    // A column past the line's last character gives the line's end.
    return end;
}

std::int64_t TextBuffer::nextPosition(std::int64_t offset) const {
    const std::int64_t line = lineOfOffset(offset);
    const std::int64_t end = lineEnd(line);
    if (offset < end) {
        const auto* base = reinterpret_cast<const Byte*>(bytes_.get());
        // Inside a line the step is one whole glyph. At a line's end it jumps over the line break
        // to the next line's start, and at the text's end it stays.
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
        // When no sequence ends at `offset`, a single byte is stepped back.
        return offset - 1;
    }
    // At a line's start the step crosses the line break to the end of the previous line.
    return line > 0 ? lineEnd(line - 1) : start;
}

std::int64_t TextBuffer::snapToBoundary(std::int64_t offset) const {
    // An offset in the line break, or past the end, moves to the line's end. Otherwise, if a
    // sequence that starts 1 to 3 bytes back runs past the offset, the offset is inside it and
    // moves to its start. With a 3-byte character at 10, offset 12 returns 10.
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
    // Steps back a byte at a time until the byte before is a separator or the line's start is
    // reached. An offset right after a separator stays where it is.
    while (offset > start && !lineseek::IsSeparator(base[offset - 1])) {
        --offset;
    }
    return offset;
}

std::int64_t TextBuffer::wordEnd(std::int64_t offset) const {
    const std::int64_t end = lineEnd(lineOfOffset(offset));
    const auto* base = reinterpret_cast<const Byte*>(bytes_.get());
    // Steps forward until a separator or the line's end, which comes before its break.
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
    // The byte count of the range is reserved only as a size hint.
    text.reserve(static_cast<qsizetype>(to - from));
    std::int64_t line = lineOfOffset(from);
    std::int64_t pos = from;
    while (pos < to && line < lineCount()) {
        const std::int64_t end = lineEnd(line);
        const std::int64_t stop = std::min(end, to);
        while (pos < stop) {
            const Glyph g = GlyphAt(base + pos, base + end, 0);
            // A glyph whose shown code point is 0 is written as a tab. Every other glyph is
            // written as its shown code point, not its raw bytes.
            if (g.shown == 0) {
                text.append(QLatin1Char('\t'));
            } else {
                lineseek::ui::AppendCodePoint(text, g.shown);
            }
            pos += g.bytes;
        }
        // A single '\n' is written only when the range goes past this line's end and another line
        // follows, whatever break the file used. The break's own bytes are skipped by jumping to
        // the next line's start.
        if (to > end && line + 1 < lineCount()) {
            text.append(QLatin1Char('\n'));
        }
        ++line;
        pos = lineStart(line);
        // lineStart() gives -1 past the last line, which ends the copy.
        if (pos < 0) {
            break;
        }
    }
    return text;
}

} // namespace lineseek::ui
