#include "ui/TextView.h"
#include "ui/Utf8.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimerEvent>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "search/Matcher.h"
#include "search/SearchState.h"
#include "ui/SystemMemory.h"

namespace {

using Byte = unsigned char;

constexpr int kTabWidth = 8;

// Length of the valid UTF-8 sequence of two to four bytes starting at p, with its code point
// in *cp; 0 when the bytes at p are not one.
int utf8Sequence(const Byte* p, const Byte* end, char32_t* cp) {
    int length = 0;
    char32_t c = 0;
    if (lineseek::ui::DecodeUtf8(p, static_cast<std::size_t>(end - p), length, c) !=
        lineseek::ui::Utf8::Valid) {
        return 0;
    }
    *cp = c;
    return length;
}

// Characters that a fixed-pitch font draws two cells wide (East Asian wide and full-width
// forms, the common emoji blocks).
bool isWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) ||
           (c >= 0x3041 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
           (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD);
}

// One character of a line as the view shows it: how many bytes it takes, what is drawn (0 for
// a tab, which draws nothing) and how many columns it covers.
struct Glyph {
    int bytes;
    char32_t shown;
    int columns;
};

Glyph glyphAt(const Byte* p, const Byte* end, std::int64_t column) {
    const Byte b = *p;
    if (b < 0x80) {
        if (b == '\t') {
            return {1, 0, static_cast<int>(kTabWidth - column % kTabWidth)};
        }
        if (b < 0x20) {
            return {1, static_cast<char32_t>(0x2400 + b), 1}; // the Control Pictures block
        }
        if (b == 0x7F) {
            return {1, 0x2421, 1};
        }
        return {1, b, 1};
    }
    char32_t c = 0;
    const int length = utf8Sequence(p, end, &c);
    if (length == 0) {
        // Not UTF-8: the byte as Latin-1; its C1 controls have no picture of their own.
        return {1, b < 0xA0 ? char32_t{0xFFFD} : char32_t{b}, 1};
    }
    if (c < 0xA0) {
        return {length, 0xFFFD, 1};
    }
    return {length, c, isWide(c) ? 2 : 1};
}

void appendCodePoint(QString& text, char32_t c) {
    if (c > 0xFFFF) {
        text.append(QChar(QChar::highSurrogate(c)));
        text.append(QChar(QChar::lowSurrogate(c)));
    } else {
        text.append(QChar(static_cast<char16_t>(c)));
    }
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

TextView::TextView(QWidget* parent) : QAbstractScrollArea(parent) {
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAutoFillBackground(false);
    updateMetrics();
    updateScrollBars();
}

TextView::~TextView() = default;

std::int64_t TextView::sizeLimit() {
    return availableMemory() / 4 * 3;
}

bool TextView::load(const std::string& path, QString* error, const Progress& progress) {
    const QString shownPath = decode(path);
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
    const QString cannotOpen = tr("Cannot open file %1.").arg(shownPath);

    // O_NONBLOCK so that a FIFO or a device put where the file was cannot hang the open; only a
    // regular file is read.
    const int fd = OpenPath(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return fail(cannotOpen);
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        return fail(cannotOpen);
    }
    const std::int64_t limit = sizeLimit();
    std::int64_t size = st.st_size;
    if (size > limit) {
        return fail(tr("The file %1 is too large to view: %2 MB, more than the %3 MB (three "
                       "quarters of the available memory) that the viewer may use.")
                        .arg(shownPath, megabytes(size), megabytes(limit)));
    }
    const QString noMemory = tr("Not enough memory to view the file %1.").arg(shownPath);
    // The file can be read: let go of the one shown before, so that two large files are never
    // held at once. (A read that fails from here on leaves the view empty.)
    clear();
    // One byte more than the size, so that the read that finds the end needs no larger buffer.
    std::int64_t capacity = std::max<std::int64_t>(size + 1, 64 << 10);
    Bytes bytes(static_cast<char*>(AllocateLarge(static_cast<std::size_t>(capacity))));
    if (!bytes) {
        return fail(noMemory);
    }
    LineStarts starts;
    std::int64_t longest = 0;
    try {
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
        // Read to the end of the file, not to its size when opened: a file that shrinks while
        // it is read ends where the reading ends, one that grows is read as far as it has grown
        // (up to the limit), and files whose size the system does not know (/proc) read whole.
        std::int64_t got = 0;
        for (;;) {
            if (got == capacity) {
                if (capacity >= limit) {
                    break;
                }
                const std::int64_t larger = std::min(limit, capacity + capacity / 2 + (64 << 10));
                Bytes moved(static_cast<char*>(AllocateLarge(static_cast<std::size_t>(larger))));
                if (!moved) {
                    return fail(noMemory);
                }
                std::memcpy(moved.get(), bytes.get(), static_cast<std::size_t>(got));
                bytes = std::move(moved);
                capacity = larger;
            }
            const std::size_t chunk =
                static_cast<std::size_t>(std::min<std::int64_t>(capacity - got, 16 << 20));
            const ssize_t n = ::read(fd, bytes.get() + got, chunk);
            if (n < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return fail(tr("Cannot read file %1: %2.")
                                .arg(shownPath, QString::fromLocal8Bit(std::strerror(errno))));
            }
            if (n == 0) {
                break;
            }
            got += n;
            if (!report(got, size, 0)) {
                return fail(QString());
            }
        }
        size = got;
        // The index may use what the bytes leave of the limit.
        const IndexResult indexed =
            indexLines(bytes.get(), size, std::max<std::int64_t>(limit - size, 64 << 20), starts,
                       longest, [&](std::int64_t done) { return report(done, size, 0.5); });
        if (indexed == IndexResult::Stopped) {
            return fail(QString());
        }
        if (indexed == IndexResult::TooManyLines) {
            return fail(tr("The file %1 has too many lines to view in the memory available.")
                            .arg(shownPath));
        }
    } catch (const std::bad_alloc&) {
        return fail(noMemory);
    }

    bytes_ = std::move(bytes);
    marks_.clear();
    size_ = size;
    starts_ = std::move(starts);
    widest_ = longest;
    updateScrollBars();
    return true;
}

void TextView::clear() {
    marks_.clear();
    bytes_.reset();
    size_ = 0;
    starts_.assign(1, 0);
    starts_.shrink_to_fit();
    widest_ = 0;
    anchor_ = caret_ = 0;
    goalColumn_ = -1;
    dragging_ = false;
    top_ = 0;
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
}

std::int64_t TextView::lineStart(std::int64_t line) const {
    if (line < 0 || line >= lineCount()) {
        return -1;
    }
    return starts_[static_cast<std::size_t>(line)];
}

std::int64_t TextView::lineEnd(std::int64_t line) const {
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

std::int64_t TextView::lineOfOffset(std::int64_t offset) const {
    const auto it = std::upper_bound(starts_.begin(), starts_.end(), offset);
    return std::max<std::int64_t>(0, (it - starts_.begin()) - 1);
}

int TextView::visibleLines() const {
    return std::max(1, viewport()->height() / lineHeight_);
}

std::int64_t TextView::maxTop() const {
    return std::max<std::int64_t>(0, lineCount() - visibleLines());
}

void TextView::scrollToTopLine(std::int64_t line) {
    setTop(line);
}

void TextView::setTop(std::int64_t line) {
    top_ = std::clamp<std::int64_t>(line, 0, maxTop());
    QScrollBar* bar = verticalScrollBar();
    const int value = static_cast<int>(top_ / topScale_);
    if (bar->value() != value) {
        bar->setValue(value);
    }
    viewport()->update();
}

void TextView::scrollContentsBy(int, int) {
    // A scroll bar moved (by the user, the wheel, or setTop): follow it unless it already shows
    // top_ (it has fewer steps than lines when the file has more lines than an int holds).
    const int value = verticalScrollBar()->value();
    if (value != static_cast<int>(top_ / topScale_)) {
        top_ = std::min<std::int64_t>(std::int64_t{value} * topScale_, maxTop());
    }
    viewport()->update();
}

void TextView::updateMetrics() {
    const QFontMetricsF metricsF(font());
    const QFontMetrics metrics(font());
    cellWidth_ = std::max<qreal>(1, metricsF.horizontalAdvance(QLatin1Char('M')));
    lineHeight_ = std::max(1, metrics.lineSpacing());
    ascent_ = metrics.ascent();
    // Whether the text layout finds a font that draws the control pictures (U+2400 and on):
    // rendered, NUL's picture differs from that of a code point no font has.
    const auto render = [this](char32_t c) {
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font());
        painter.setPen(Qt::black);
        QString text;
        appendCodePoint(text, c);
        painter.drawText(QPointF(8, 40), text);
        return image;
    };
    controlPictures_ = render(0x2400) != render(0x10FFFD);
}

void TextView::updateScrollBars() {
    const std::int64_t top = maxTop();
    top_ = std::min(top_, top);
    topScale_ = static_cast<int>(top / INT_MAX + 1);
    QScrollBar* vertical = verticalScrollBar();
    vertical->setRange(0, static_cast<int>(top / topScale_));
    vertical->setPageStep(std::max(1, visibleLines() / topScale_));
    vertical->setSingleStep(1);

    QScrollBar* horizontal = horizontalScrollBar();
    // One cell more than the widest line, for the caret after its last character.
    const double width = static_cast<double>(widest_ + 1) * cellWidth_;
    const double range = std::clamp(width - viewport()->width(), 0.0, double(INT_MAX / 2));
    horizontal->setRange(0, static_cast<int>(range));
    horizontal->setPageStep(std::max(1, viewport()->width()));
    horizontal->setSingleStep(std::max(1, static_cast<int>(cellWidth_)));
    widestGrew_ = false;
}

void TextView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    setTop(top_);
}

void TextView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        updateMetrics();
        updateScrollBars();
        viewport()->update();
    }
}

void TextView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    const QPalette& pal = palette();
    painter.fillRect(viewport()->rect(), pal.brush(QPalette::Base));
    painter.setFont(font());

    const auto* base = reinterpret_cast<const Byte*>(bytes_.get());
    const int xOffset = horizontalScrollBar()->value();
    const double leftColumn = xOffset / cellWidth_;
    const double rightColumn = (xOffset + viewport()->width()) / cellWidth_;
    const std::int64_t selStart = selectionStart();
    const std::int64_t selEnd = selectionEnd();
    const QColor textColor = pal.color(QPalette::Text);
    const QColor selectedColor = pal.color(QPalette::HighlightedText);
    const int lines = viewport()->height() / lineHeight_ + 1;

    QString run;
    double runX = 0;
    bool runSelected = false;
    const auto flush = [&](int y) {
        if (!run.isEmpty()) {
            painter.setPen(runSelected ? selectedColor : textColor);
            painter.drawText(QPointF(runX, y + ascent_), run);
            run.clear();
        }
    };

    for (int row = 0; row < lines && top_ + row < lineCount(); ++row) {
        const std::int64_t line = top_ + row;
        const int y = row * lineHeight_;
        const std::int64_t start = lineStart(line);
        const std::int64_t end = lineEnd(line);
        // Long lines start from the last mark left of the view, not from their first byte.
        const ColumnMark mark =
            markBefore(line, false, static_cast<std::int64_t>(std::max(0.0, leftColumn)));
        std::int64_t pos = mark.offset;
        std::int64_t column = mark.column;
        while (pos < end && column < rightColumn) {
            const Glyph g = glyphAt(base + pos, base + end, column);
            if (column + g.columns > leftColumn) {
                const double x = column * cellWidth_ - xOffset;
                const bool selected = pos >= selStart && pos < selEnd;
                if (selected) {
                    painter.fillRect(QRectF(x, y, g.columns * cellWidth_, lineHeight_),
                                     pal.brush(QPalette::Highlight));
                }
                const bool plain = g.shown >= 0x20 && g.shown < 0x7F;
                if (!plain || selected != runSelected || run.isEmpty()) {
                    flush(y);
                    runX = x;
                    runSelected = selected;
                }
                if (plain) {
                    run.append(QChar(static_cast<char16_t>(g.shown)));
                } else if (g.shown >= 0x2400 && g.shown <= 0x2421 && !controlPictures_) {
                    // No font draws the control pictures: the byte's caret-notation letter
                    // (NUL @, SOH A, ... ESC [, DEL ?) in reverse video.
                    const int byte = g.shown == 0x2421 ? 0x7F : static_cast<int>(g.shown - 0x2400);
                    const QRectF box(x, y + 1, g.columns * cellWidth_, lineHeight_ - 2);
                    painter.fillRect(box, selected ? selectedColor : textColor);
                    painter.setPen(selected ? pal.color(QPalette::Highlight)
                                            : pal.color(QPalette::Base));
                    painter.drawText(QPointF(x, y + ascent_), QString(QChar(byte ^ 0x40)));
                } else if (g.shown != 0) {
                    // Drawn on its own so that a glyph of another advance (a fallback font,
                    // a control picture) cannot shift the columns after it.
                    QString one;
                    appendCodePoint(one, g.shown);
                    painter.setPen(selected ? selectedColor : textColor);
                    painter.drawText(QPointF(x, y + ascent_), one);
                }
            }
            column += g.columns;
            pos += g.bytes;
        }
        flush(y);
        if (pos >= end) {
            if (column > widest_) {
                widest_ = column;
                widestGrew_ = true;
            }
            // A selected line end shows as one selected cell after the line.
            if (line + 1 < lineCount() && selStart <= end && selEnd > end) {
                painter.fillRect(QRectF(column * cellWidth_ - xOffset, y, cellWidth_, lineHeight_),
                                 pal.brush(QPalette::Highlight));
            }
        }
        if (hasFocus() && caret_ >= start && caret_ <= end) {
            const double x = columnOf(caret_) * cellWidth_ - xOffset;
            painter.fillRect(QRectF(x, y, 2, lineHeight_), textColor);
        }
    }
    if (hasFocus()) {
        painter.setPen(QPen(pal.color(QPalette::Highlight), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(viewport()->rect().adjusted(0, 0, -1, -1));
    }
    if (widestGrew_) {
        QMetaObject::invokeMethod(this, &TextView::updateScrollBars, Qt::QueuedConnection);
    }
}

std::int64_t TextView::columnOf(std::int64_t offset) const {
    const auto* base = reinterpret_cast<const Byte*>(bytes_.get());
    const std::int64_t line = lineOfOffset(offset);
    const std::int64_t end = std::min(lineEnd(line), offset);
    const ColumnMark mark = markBefore(line, true, offset);
    std::int64_t pos = mark.offset;
    std::int64_t column = mark.column;
    while (pos < end) {
        const Glyph g = glyphAt(base + pos, base + lineEnd(line), column);
        column += g.columns;
        pos += g.bytes;
    }
    return column;
}

TextView::ColumnMark TextView::markBefore(std::int64_t line, bool byOffset,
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
            const Glyph g = glyphAt(base + next.offset, base + end, next.column);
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

std::int64_t TextView::offsetAtColumn(std::int64_t line, std::int64_t column, bool nearest) const {
    // `column` is in half columns when `nearest`, so that a point in the right half of a
    // character gives the boundary after it.
    const auto* base = reinterpret_cast<const Byte*>(bytes_.get());
    const std::int64_t end = lineEnd(line);
    // No character left of a mark can be the answer: it ends at or before the mark's column.
    const ColumnMark mark = markBefore(line, false, nearest ? column / 2 : column);
    std::int64_t pos = mark.offset;
    std::int64_t at = mark.column;
    while (pos < end) {
        const Glyph g = glyphAt(base + pos, base + end, at);
        const bool before = nearest ? column < 2 * at + g.columns : column < at + g.columns;
        if (before) {
            return pos;
        }
        at += g.columns;
        pos += g.bytes;
    }
    return end;
}

std::int64_t TextView::offsetAt(const QPoint& point) const {
    const std::int64_t row = point.y() < 0 ? -1 : point.y() / lineHeight_;
    const std::int64_t line = std::clamp<std::int64_t>(top_ + row, 0, lineCount() - 1);
    const double x = std::max(0, point.x() + horizontalScrollBar()->value());
    return offsetAtColumn(line, static_cast<std::int64_t>(2 * x / cellWidth_), true);
}

std::int64_t TextView::nextPosition(std::int64_t offset) const {
    const std::int64_t line = lineOfOffset(offset);
    const std::int64_t end = lineEnd(line);
    if (offset < end) {
        const auto* base = reinterpret_cast<const Byte*>(bytes_.get());
        return offset + glyphAt(base + offset, base + end, 0).bytes;
    }
    return line + 1 < lineCount() ? lineStart(line + 1) : end;
}

std::int64_t TextView::previousPosition(std::int64_t offset) const {
    const std::int64_t line = lineOfOffset(offset);
    const std::int64_t start = lineStart(line);
    if (offset > start) {
        const auto* base = reinterpret_cast<const Byte*>(bytes_.get());
        // A lead byte cannot sit inside another sequence, so a valid sequence that ends right at
        // `offset` is the character before it.
        for (int back = 2; back <= 4 && offset - back >= start; ++back) {
            char32_t c = 0;
            if (utf8Sequence(base + offset - back, base + offset, &c) == back) {
                return offset - back;
            }
        }
        return offset - 1;
    }
    return line > 0 ? lineEnd(line - 1) : start;
}

std::int64_t TextView::snapToBoundary(std::int64_t offset) const {
    offset = std::clamp<std::int64_t>(offset, 0, size_);
    const std::int64_t line = lineOfOffset(offset);
    const std::int64_t start = lineStart(line);
    const std::int64_t end = lineEnd(line);
    if (offset >= end) {
        return end;
    }
    const auto* base = reinterpret_cast<const Byte*>(bytes_.get());
    for (int back = 1; back <= 3 && offset - back >= start; ++back) {
        char32_t c = 0;
        if (utf8Sequence(base + offset - back, base + end, &c) > back) {
            return offset - back;
        }
    }
    return offset;
}

std::int64_t TextView::wordStart(std::int64_t offset) const {
    const std::int64_t start = lineStart(lineOfOffset(offset));
    const auto* base = reinterpret_cast<const Byte*>(bytes_.get());
    while (offset > start && !lineseek::IsSeparator(base[offset - 1])) {
        --offset;
    }
    return offset;
}

std::int64_t TextView::wordEnd(std::int64_t offset) const {
    const std::int64_t end = lineEnd(lineOfOffset(offset));
    const auto* base = reinterpret_cast<const Byte*>(bytes_.get());
    while (offset < end && !lineseek::IsSeparator(base[offset])) {
        ++offset;
    }
    return offset;
}

void TextView::setCaret(std::int64_t offset) {
    const std::int64_t at = snapToBoundary(offset);
    select(at, at);
}

void TextView::select(std::int64_t anchor, std::int64_t caret) {
    anchor_ = snapToBoundary(anchor);
    caret_ = snapToBoundary(caret);
    goalColumn_ = -1;
    ensureCaretVisible();
    viewport()->update();
}

void TextView::selectAll() {
    anchor_ = 0;
    caret_ = lineEnd(lineCount() - 1);
    goalColumn_ = -1;
    ensureCaretVisible();
    viewport()->update();
}

void TextView::moveCaret(std::int64_t offset, bool extend, bool keepGoalColumn) {
    caret_ = offset;
    if (!extend) {
        anchor_ = offset;
    }
    if (!keepGoalColumn) {
        goalColumn_ = -1;
    }
    ensureCaretVisible();
    viewport()->update();
}

void TextView::ensureCaretVisible() {
    const std::int64_t line = caretLine();
    if (line < top_) {
        setTop(line);
    } else if (line >= top_ + visibleLines()) {
        setTop(line - visibleLines() + 1);
    }
    const std::int64_t column = columnOf(caret_);
    if (column > widest_) {
        widest_ = column;
        updateScrollBars();
    }
    QScrollBar* bar = horizontalScrollBar();
    const double x = column * cellWidth_;
    const int width = viewport()->width();
    if (x < bar->value()) {
        bar->setValue(static_cast<int>(std::max(0.0, x - width / 4.0)));
    } else if (x + cellWidth_ > bar->value() + width) {
        bar->setValue(static_cast<int>(
            std::min<double>(x + cellWidth_ - width + width / 4.0, bar->maximum())));
    }
}

QString TextView::selectedText() const {
    QString text;
    const std::int64_t from = selectionStart();
    const std::int64_t to = selectionEnd();
    if (from == to) {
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
            const Glyph g = glyphAt(base + pos, base + end, 0);
            if (g.shown == 0) {
                text.append(QLatin1Char('\t'));
            } else {
                appendCodePoint(text, g.shown);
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

bool TextView::copy() const {
    if (!hasSelection()) {
        return false;
    }
    if (selectionEnd() - selectionStart() > kCopyLimit) {
        QApplication::beep();
        return false;
    }
    QGuiApplication::clipboard()->setText(selectedText());
    return true;
}

QString TextView::decode(std::string_view bytes) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    const auto* p = reinterpret_cast<const Byte*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        char32_t c = *p;
        const int length = *p < 0x80 ? 0 : utf8Sequence(p, end, &c);
        appendCodePoint(text, c);
        p += length == 0 ? 1 : length;
    }
    return text;
}

void TextView::keyPressEvent(QKeyEvent* event) {
    if (event == QKeySequence::SelectAll) {
        selectAll();
        return;
    }
    if (event == QKeySequence::Copy) {
        copy();
        return;
    }
    struct Move {
        QKeySequence::StandardKey move;
        QKeySequence::StandardKey select;
        int kind;
    };
    enum {
        Left,
        Right,
        Up,
        Down,
        PageUp,
        PageDown,
        Home,
        End,
        DocStart,
        DocEnd,
        WordLeft,
        WordRight
    };
    static constexpr Move moves[] = {
        {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, Left},
        {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, Right},
        {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, Up},
        {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, Down},
        {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, PageUp},
        {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, PageDown},
        {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, Home},
        {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, End},
        {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, DocStart},
        {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, DocEnd},
        {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord, WordLeft},
        {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, WordRight},
    };
    int kind = -1;
    bool extend = false;
    for (const Move& m : moves) {
        if (event->matches(m.move) || event->matches(m.select)) {
            kind = m.kind;
            extend = event->matches(m.select);
            break;
        }
    }
    if (kind < 0) {
        // Not ours (Escape, Enter, shortcuts): let the window have it.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const std::int64_t line = caretLine();
    const auto verticalMove = [&](std::int64_t lines, bool scroll) {
        if (goalColumn_ < 0) {
            goalColumn_ = columnOf(caret_);
        }
        const std::int64_t target = std::clamp<std::int64_t>(line + lines, 0, lineCount() - 1);
        if (scroll) {
            setTop(top_ + lines);
        }
        moveCaret(offsetAtColumn(target, 2 * goalColumn_, true), extend, true);
    };
    const std::int64_t page = std::max(1, visibleLines() - 1);
    switch (kind) {
    case Left:
        moveCaret(hasSelection() && !extend ? selectionStart() : previousPosition(caret_), extend);
        break;
    case Right:
        moveCaret(hasSelection() && !extend ? selectionEnd() : nextPosition(caret_), extend);
        break;
    case Up:
        verticalMove(-1, false);
        break;
    case Down:
        verticalMove(1, false);
        break;
    case PageUp:
        verticalMove(-page, true);
        break;
    case PageDown:
        verticalMove(page, true);
        break;
    case Home:
        moveCaret(lineStart(line), extend);
        break;
    case End:
        moveCaret(lineEnd(line), extend);
        break;
    case DocStart:
        moveCaret(0, extend);
        break;
    case DocEnd:
        moveCaret(lineEnd(lineCount() - 1), extend);
        break;
    case WordLeft: {
        std::int64_t at = previousPosition(caret_);
        at = wordStart(at);
        moveCaret(at, extend);
        break;
    }
    case WordRight: {
        std::int64_t at = wordEnd(caret_);
        if (at == caret_) {
            at = nextPosition(caret_);
        }
        moveCaret(at, extend);
        break;
    }
    default:
        break;
    }
}

void TextView::keyReleaseEvent(QKeyEvent* event) {
    QAbstractScrollArea::keyReleaseEvent(event);
    emit keyReleased();
}

void TextView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const std::int64_t at = offsetAt(event->position().toPoint());
        moveCaret(at, event->modifiers() & Qt::ShiftModifier);
        dragging_ = true;
    }
    emit mousePressed();
}

void TextView::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_ || !(event->buttons() & Qt::LeftButton)) {
        return;
    }
    dragPoint_ = event->position().toPoint();
    dragTo();
    // Held outside the view, the selection goes on growing (and the view scrolling) by itself.
    if (viewport()->rect().contains(dragPoint_)) {
        autoScroll_.stop();
    } else if (!autoScroll_.isActive()) {
        autoScroll_.start(50, this);
    }
}

void TextView::dragTo() {
    // Past the top or bottom edge the view moves a line at a time; sideways the caret's own
    // scrolling follows it.
    if (dragPoint_.y() < 0) {
        setTop(top_ - 1);
    } else if (dragPoint_.y() >= viewport()->height()) {
        setTop(top_ + 1);
    }
    // The caret goes to the edge line the view just brought up.
    const QPoint inside(dragPoint_.x(),
                        std::clamp(dragPoint_.y(), 0, visibleLines() * lineHeight_ - 1));
    moveCaret(offsetAt(inside), true);
}

void TextView::timerEvent(QTimerEvent* event) {
    if (event->timerId() != autoScroll_.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    if (dragging_ && (QApplication::mouseButtons() & Qt::LeftButton)) {
        dragTo();
    } else {
        autoScroll_.stop();
    }
}

void TextView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        dragging_ = false;
        autoScroll_.stop();
    }
}

void TextView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // The character under the pointer, not the nearest boundary.
    const QPoint point = event->position().toPoint();
    const std::int64_t row = point.y() / lineHeight_;
    const std::int64_t line = std::clamp<std::int64_t>(top_ + row, 0, lineCount() - 1);
    const double x = std::max(0, point.x() + horizontalScrollBar()->value());
    const std::int64_t at = offsetAtColumn(line, static_cast<std::int64_t>(x / cellWidth_), false);
    if (at < lineEnd(line) && !lineseek::IsSeparator(static_cast<Byte>(bytes_[at]))) {
        anchor_ = wordStart(at);
        moveCaret(wordEnd(at), true);
    } else {
        anchor_ = at;
        moveCaret(nextPosition(at) > lineEnd(line) ? at : nextPosition(at), true);
    }
    dragging_ = false;
    emit mousePressed();
}

void TextView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void TextView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void TextView::FreeBytes::operator()(char* bytes) const {
    std::free(bytes);
}
