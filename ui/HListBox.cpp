/*
 * Shows search results as a list view in which every row is as wide as the widest entry seen so
 * far. Widths are computed from a per-character advance when every printable ASCII character of
 * the font has the same exact advance, and through font metrics otherwise. Entries come either
 * straight in batches or from a ResultsFeed. Follow queues Drain on each batchReady, and Drain
 * takes chunks within a time budget and reschedules itself until the feed has none. Staged chunks
 * reach the model at intervals that grow with the last measured layout time.
 */
#include "ui/HListBox.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QItemSelectionModel>
#include <QTimer>
#include <QtMath>

#include <algorithm>

namespace {

// A cut line shows this character, and its advance is measured on its own because it is not ASCII.
constexpr char16_t kEllipsis = u'\u2026';

bool IsPrintableAscii(unsigned char b) {
    return b >= 0x20 && b < 0x7F;
}

// Columns that `bytes` take when every byte is printable ASCII or a tab, starting at
// `column`; -1 when some byte is anything else.
int AsciiColumns(std::string_view bytes, int column) {
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (IsPrintableAscii(b)) {
            ++column;
        } else if (b == '\t') {
            // A tab moves to the next multiple of kTabWidth: with a width of 8, a tab at column 3
            // ends at column 8.
            column += kTabWidth - column % kTabWidth;
        } else {
            return -1;
        }
    }
    return column;
}

// Columns of a match row's line-number prefix, which is at least six places plus ": ". For
// example, 42 gives 8, -5 gives 8 (sign plus digit is still under six), and 1234567 gives 9.
int LineNumberColumns(std::int64_t lineNumber) {
    int digits = 1;
    for (std::int64_t n = lineNumber < 0 ? -lineNumber : lineNumber; n >= 10; n /= 10) {
        ++digits;
    }
    if (lineNumber < 0) {
        ++digits;
    }
    return std::max(digits, 6) + 2; // "%6d" and ": "
}

} // namespace

THListBox::THListBox(QWidget* parent) : QListView(parent), model_(new ResultsModel(this)) {
    setModel(model_);
    // Uniform item sizes let the view lay out rows from the single size the model reports rather
    // than asking each row.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideNone);
    setWordWrap(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    fontChanged();
}

void THListBox::changeEvent(QEvent* event) {
    QListView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        fontChanged();
    }
}

// Runs on construction and on every font change. The item size uses FMaxWidth, so a new font
// changes the row height but never narrows rows below the widest entry already measured.
void THListBox::fontChanged() {
    const QFontMetrics metrics(font());
    const QFontMetricsF exact(font());
    averageCharWidth_ = metrics.averageCharWidth();
    itemHeight_ = metrics.height() + 2;
    asciiAdvance_ = exact.horizontalAdvance(QLatin1Char('x'));
    asciiFixedPitch_ = asciiAdvance_ > 0;
    QString all;
    // The loop stops at the first character whose advance differs from 'x', which leaves the fast
    // path off.
    for (char c = 0x20; c < 0x7F && asciiFixedPitch_; ++c) {
        all.append(QLatin1Char(c));
        asciiFixedPitch_ = exact.horizontalAdvance(QLatin1Char(c)) == asciiAdvance_;
    }
    // Kerning or ligatures would make a string differ from the sum of its characters.
    asciiFixedPitch_ =
        asciiFixedPitch_ && qFuzzyCompare(exact.horizontalAdvance(all), asciiAdvance_ * all.size());
    ellipsisAdvance_ = exact.horizontalAdvance(QString(QChar(kEllipsis)));
    model_->setItemSize(QSize(FMaxWidth, itemHeight_));
    scheduleDelayedItemsLayout();
}

// Fast path: for example, 10 ASCII characters at 7.2 plus one ellipsis at 7.2 give ceil(79.2) =
// 80, plus one average character of margin. Any other character falls back to measuring the whole
// string.
int THListBox::LineWidth(const QString& text) const {
    if (asciiFixedPitch_) {
        qsizetype ascii = 0;
        qsizetype ellipses = 0;
        for (const QChar c : text) {
            if (c.unicode() >= 0x20 && c.unicode() < 0x7F) {
                ++ascii;
            } else if (c.unicode() == kEllipsis) {
                ++ellipses;
            } else {
                ascii = -1;
                break;
            }
        }
        if (ascii >= 0) {
            return qCeil(static_cast<qreal>(ascii) * asciiAdvance_ +
                         static_cast<qreal>(ellipses) * ellipsisAdvance_) +
                   averageCharWidth_;
        }
    }
    return QFontMetrics(font()).horizontalAdvance(text) + averageCharWidth_;
}

// Counts columns straight from the raw bytes, so no display string is built unless a byte is not
// printable ASCII or a tab, or the font is not fixed-pitch.
int THListBox::entryWidth(lineseek::EntryKind kind, std::int64_t lineNumber, std::string_view bytes,
                          bool cut) const {
    if (asciiFixedPitch_) {
        const int start = kind == lineseek::EntryKind::Match ? LineNumberColumns(lineNumber) : 0;
        const int columns = AsciiColumns(bytes, start);
        if (columns >= 0) {
            return qCeil(static_cast<qreal>(columns) * asciiAdvance_ +
                         (cut ? ellipsisAdvance_ : 0.0)) +
                   averageCharWidth_;
        }
    }
    return LineWidth(EntryDisplayText(kind, lineNumber, bytes, cut));
}

// The width only grows, and Clear leaves it as it is.
void THListBox::widenTo(int width) {
    if (width > FMaxWidth) {
        FMaxWidth = width;
        model_->setItemSize(QSize(FMaxWidth, itemHeight_));
        scheduleDelayedItemsLayout();
    }
}

void THListBox::AddLine(lineseek::EntryKind kind, std::int64_t lineNumber, std::string_view bytes,
                        bool cut) {
    EntryBatch batch;
    if (kind == lineseek::EntryKind::File) {
        batch.addFile(bytes);
    } else {
        batch.addMatch(lineNumber, bytes, cut);
    }
    AddLines(batch);
}

int THListBox::widestOf(const EntryBatch& batch) const {
    int widest = 0;
    for (const EntryBatch::Item& item : batch.items()) {
        widest =
            std::max(widest, entryWidth(item.kind, item.lineNumber, batch.bytes(item), item.cut));
    }
    return widest;
}

// Widening comes first, so the rows appended next are laid out at a width that already fits them.
void THListBox::AddLines(const EntryBatch& batch) {
    widenTo(widestOf(batch));
    model_->append(batch);
}

// Returns true once the feed has no chunk left, and false when the budget ran out first.
// Publishing happens when the feed is empty, on the first call, or once the interval has passed.
// That interval is at least three times the last layout time, so a 40 ms layout means at least 120
// ms between publishes.
bool THListBox::AddFrom(ResultsFeed& feed, int budgetMs) {
    QElapsedTimer clock;
    clock.start();
    EntryBatch chunk;
    bool empty = true;
    while (feed.takeChunk(chunk)) {
        widenTo(widestOf(chunk));
        model_->stage(chunk);
        if (clock.elapsed() >= budgetMs) {
            empty = false;
            break;
        }
    }
    const qint64 interval = std::max<qint64>(kPublishIntervalMs, 3 * layoutMs_);
    if (empty || !sincePublish_.isValid() || sincePublish_.elapsed() >= interval) {
        model_->publish();
        sincePublish_.start();
    }
    return empty;
}

// The timing recorded here sets AddFrom's publish interval.
void THListBox::doItemsLayout() {
    QElapsedTimer clock;
    clock.start();
    QListView::doItemsLayout();
    layoutMs_ = clock.elapsed();
}

// drainScheduled_ keeps at most one pending run. Signals that arrive meanwhile add nothing,
// because that run takes every chunk available. The feed is captured by reference and must outlive
// any pending run.
void THListBox::Drain(ResultsFeed& feed) {
    if (drainScheduled_ || AddFrom(feed)) {
        return;
    }
    // The rest on the next turn, after the view has laid out and painted this slice.
    drainScheduled_ = true;
    QTimer::singleShot(0, this, [this, &feed] {
        drainScheduled_ = false;
        Drain(feed);
    });
}

void THListBox::Follow(ResultsFeed& feed) {
    connect(
        &feed, &ResultsFeed::batchReady, this, [this, &feed] { Drain(feed); },
        Qt::QueuedConnection);
}

void THListBox::Clear() {
    model_->clear();
}

// The list allows only one selection, so the first selected index is the only one. The result is
// -1 when nothing is selected.
std::ptrdiff_t THListBox::selectedIndex() const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

std::optional<lineseek::ResultEntries::Location> THListBox::resolve(std::ptrdiff_t index) const {
    return model_->entries().resolve(index);
}
