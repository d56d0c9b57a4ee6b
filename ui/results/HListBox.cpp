// The results list's view (see HListBox.h).

#include "ui/results/HListBox.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QStyleOptionViewItem>
#include <QTextLayout>
#include <QTimer>
#include <QtMath>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <numeric>
#include <string_view>

#include <sys/stat.h>

#include "ui/results/DisplayText.h"
#include "ui/results/ResultsFeed.h"

namespace lineseek::ui {

namespace {

// The marks before a file entry's path: its lines shown, and folded away.
constexpr char16_t kUnfoldedMark = 0x25BE;
constexpr char16_t kFoldedMark = 0x25B8;
// How long a sorted list waits after new rows before it sorts them in.
constexpr int kResortDelayMs = 250;
// Characters shown before a hit that lies beyond the list's right edge.
constexpr int kBeforeFarHit = 12;

// The name part of a path: what follows its last '/'.
std::string_view NamePart(std::string_view path) {
    // The name is what follows the last '/': "/a/b.txt" gives "b.txt", a path with no '/' is its
    // own name, and a path ending in '/' gives an empty name.
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace

// The model is a child of the view, so Qt deletes it with the view. fontChanged is called directly
// so that the row height, the mark width and the ASCII advances are set before any row is measured
// or painted.
THListBox::THListBox(QWidget* parent) : QAbstractItemView(parent), model_(new ResultsModel(this)) {
    setModel(model_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideNone);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    fontChanged();
    // A reset drops everything derived from the old entries: a running filter pass, the fold,
    // filter and order state, and the widest row. The width goes back to 0 so that the next
    // entries set the horizontal extent afresh.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        filter_.cancel();
        layout_.clear();
        FMaxWidth = 0;
        model_->setItemSize(QSize(FMaxWidth, itemHeight_));
        emit rowsShownChanged();
    });
}

void THListBox::changeEvent(QEvent* event) {
    // The base handles the event first; only a font change needs the metrics derived from the font
    // recomputed.
    QAbstractItemView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        fontChanged();
    }
}

void THListBox::fontChanged() {
    const QFontMetrics metrics(font());
    const QFontMetricsF exact(font());
    averageCharWidth_ = metrics.averageCharWidth();
    // The two extra pixels give each row a little room around its line of text.
    itemHeight_ = metrics.height() + 2;
    asciiAdvance_ = exact.horizontalAdvance(QLatin1Char('x'));
    // The fast measuring path needs every printable ASCII character (0x20 to 0x7E) to have exactly
    // the advance of 'x'. The loop stops at the first one that differs, leaving asciiFixedPitch_
    // false.
    asciiFixedPitch_ = asciiAdvance_ > 0;
    QString all;
    for (char c = 0x20; c < 0x7F && asciiFixedPitch_; ++c) {
        all.append(QLatin1Char(c));
        asciiFixedPitch_ = exact.horizontalAdvance(QLatin1Char(c)) == asciiAdvance_;
    }
    // Kerning or ligatures would make a string differ from the sum of its characters.
    asciiFixedPitch_ =
        asciiFixedPitch_ && qFuzzyCompare(exact.horizontalAdvance(all), asciiAdvance_ * all.size());
    // The cut mark is measured apart because it is the one character besides printable ASCII that
    // the fast paths accept.
    ellipsisAdvance_ = exact.horizontalAdvance(QString(QChar(kEllipsis)));
    // pixelsPerByte_ is a per-byte upper bound on width, used by widestOf to skip rows that cannot
    // be wider than one already measured. A byte can be a tab worth kTabWidth blanks or x-widths,
    // or part of a glyph up to four times the font's widest character. For example, a 7 px space
    // and 7 px 'x' with a 9 px maxWidth give max(56, 56, 36) = 56.
    pixelsPerByte_ = std::max({kTabWidth * exact.horizontalAdvance(QLatin1Char(' ')),
                               kTabWidth * asciiAdvance_, 4 * exact.maxWidth()});
    // The fold mark column is as wide as the wider of the two marks, plus one average character of
    // gap before the path.
    markWidth_ = qCeil(std::max(exact.horizontalAdvance(QString(QChar(kUnfoldedMark))),
                                exact.horizontalAdvance(QString(QChar(kFoldedMark))))) +
                 averageCharWidth_;
    // The row size is pushed to the model and the layout redone because the height, and with it
    // the page of rows, depends on the font.
    model_->setItemSize(QSize(FMaxWidth, itemHeight_));
    scheduleDelayedItemsLayout();
}

// In the fast path, a text made only of printable ASCII and cut marks is priced by count. For
// example, "abc…" with a 7.2 px advance and a 9 px mark is ceil(21.6 + 9) = 31 px. Any other
// character makes ascii -1 and falls through to full font metrics. Both paths add one average
// character of slack.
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

int THListBox::entryWidth(const lineseek::EntryRow& row) const {
    if (asciiFixedPitch_) {
        // Columns are counted from the field's width, so that tabs in the line stop where they
        // would in the whole shown text, field included.
        const int columns = AsciiColumns(row.bytes(), static_cast<int>(row.field().size()));
        if (columns >= 0) {
            return asciiWidth(columns, row.cut());
        }
    }
    // Only when the entry has a byte that is not printable ASCII or a tab is its full display text
    // built and measured.
    return LineWidth(EntryDisplayText(row));
}

// This has the same arithmetic as LineWidth's fast path, but from a column count, with at most one
// cut mark.
int THListBox::asciiWidth(int columns, bool cut) const {
    return qCeil(static_cast<qreal>(columns) * asciiAdvance_ + (cut ? ellipsisAdvance_ : 0.0)) +
           averageCharWidth_;
}

// The width only grows; it goes back to 0 only on a model reset. So a row measured once never
// needs measuring again to keep the horizontal range right.
void THListBox::widenTo(int width) {
    if (width > FMaxWidth) {
        FMaxWidth = width;
        model_->setItemSize(QSize(FMaxWidth, itemHeight_));
        scheduleDelayedItemsLayout();
    }
}

// first and last are inclusive entry indexes. The cheap bound `most` lets a row be skipped
// unmeasured: for example, 10 bytes with pixelsPerByte_ 56 can be at most about 560 px plus mark
// and slack, so if `widest` is already 800 the row is skipped.
int THListBox::widestOf(int first, int last, int atLeast) const {
    const lineseek::ResultEntries& entries = model_->entries();
    int widest = atLeast;
    for (int row = first; row <= last; ++row) {
        const auto i = static_cast<std::size_t>(row);
        const std::size_t field =
            lineseek::EntryRow::FieldSize(entries.kind(i), entries.lineNumber(i));
        const qreal most = static_cast<qreal>(field + entries.bytes(i).size()) * pixelsPerByte_ +
                           ellipsisAdvance_ + averageCharWidth_ + 1;
        if (most <= widest) {
            continue;
        }
        widest = std::max(widest, entryWidth(entries.row(i)));
    }
    return widest;
}

void THListBox::Clear() {
    // The next entries set the extent afresh (see the model's reset).
    model_->clear();
    // A new search's short lines would otherwise sit off to the left of a view scrolled
    // along the last one's long lines.
    horizontalScrollBar()->setValue(0);
    // painted_ holds the hits of rows drawn on screen; those of the last search no longer match
    // any entry.
    painted_.clear();
}

// Only a mouse request is handled here; the keyboard's request (Menu key, Shift+F10) is handled in
// keyPressEvent.
void THListBox::contextMenuEvent(QContextMenuEvent* event) {
    // The keyboard's request arrives as a key press too (keyPressEvent), where it is handled
    // on every platform; taking both would show the menu twice.
    if (event->reason() != QContextMenuEvent::Mouse) {
        // The event is ignored so that it can propagate, rather than being consumed without a
        // menu.
        event->ignore();
        return;
    }
    const QModelIndex index = indexAt(event->pos());
    if (index.isValid()) {
        // Right-clicking an entry makes it current first, so the menu's actions apply to the entry
        // under the pointer.
        setCurrentIndex(index);
    }
    event->accept();
    // -1 asks for the menu of the empty area below the rows.
    emit entryMenuRequested(index.isValid() ? index.row() : -1, event->globalPos());
}

void THListBox::keyPressEvent(QKeyEvent* event) {
    // Shift and keypad modifiers are allowed so that a '/' typed with Shift on some keyboard
    // layouts, or on the keypad, still opens the filter. Any other modifier (Ctrl, Alt) leaves the
    // key to the base view.
    if (event->text() == QLatin1String("/") &&
        (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == 0) {
        event->accept();
        emit filterRequested();
        return;
    }
    const bool menuKey = event->key() == Qt::Key_Menu && event->modifiers() == Qt::NoModifier;
    const bool shiftF10 = event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier;
    if (!menuKey && !shiftF10) {
        QAbstractItemView::keyPressEvent(event);
        return;
    }
    // The current entry, with the menu below the start of its row.
    const QModelIndex index = currentIndex();
    // With no current entry the menu opens at the viewport's top left corner.
    QPoint at(0, 0);
    if (index.isValid()) {
        // The current entry is scrolled into view first, so that the menu's position below its row
        // lies on screen.
        scrollTo(index);
        at = QPoint(0, visualRect(index).bottom());
    }
    event->accept();
    emit entryMenuRequested(index.isValid() ? index.row() : -1, viewport()->mapToGlobal(at));
}

bool THListBox::onFoldMark(int x) const {
    // The fold mark's hit area is the focus margin on both sides plus the mark column. It is
    // measured in row coordinates, so horizontalOffset is added back. For example, a margin of 3
    // and a markWidth_ of 20 make any x + offset < 26 a click on the mark.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    return x + horizontalOffset() < 2 * margin + markWidth_;
}

void THListBox::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // Only a left click on the mark of a file entry toggles its fold. Every other press goes to
    // the base view for selection.
    if (event->button() == Qt::LeftButton && index.isValid() &&
        model_->entries().kind(static_cast<std::size_t>(index.row())) ==
            lineseek::EntryKind::File &&
        onFoldMark(event->position().toPoint().x())) {
        const auto entry = static_cast<std::size_t>(index.row());
        // The entry is made current before the fold changes, so shownChanged keeps it as the
        // current row.
        setCurrentIndex(index);
        setFolded(entry, !isFolded(entry));
        event->accept();
        return;
    }
    QAbstractItemView::mousePressEvent(event);
}

std::size_t THListBox::lineCountOf(std::size_t index) const {
    // With no file in the layout there is nothing to count, and fileOf is not asked.
    return layout_.files() == 0 ? 0 : layout_.lineCount(layout_.fileOf(index));
}

bool THListBox::isFolded(std::size_t index) const {
    return layout_.files() != 0 && layout_.folded(layout_.fileOf(index));
}

void THListBox::setFolded(std::size_t index, bool folded) {
    // Out-of-range indexes and a layout without files are ignored rather than passed on to the
    // layout.
    if (layout_.files() == 0 || index >= count()) {
        return;
    }
    layout_.setFolded(layout_.fileOf(index), folded);
    shownChanged();
}

void THListBox::foldAll(bool folded) {
    layout_.setAllFolded(folded);
    shownChanged();
}

void THListBox::sortFiles(FileOrder order) {
    order_ = order;
    applyOrder();
}

void THListBox::applyOrder() {
    // The flag is cleared first, so that a resort timer already pending does nothing when it fires
    // after this call.
    orderScheduled_ = false;
    const std::size_t files = layout_.files();
    if (order_ == FileOrder::Walk) {
        // Walk order is the layout without an order. It is only reset, and the view only
        // refreshed, when some order was set.
        if (layout_.ordered()) {
            layout_.setOrder({});
            shownChanged();
        }
        return;
    }
    const lineseek::ResultEntries& entries = model_->entries();
    const auto path = [&](std::uint32_t file) { return entries.bytes(layout_.fileEntry(file)); };
    // The order is a permutation of file numbers. Stable sorts keep files that compare equal in
    // the order the walk found them.
    std::vector<std::uint32_t> order(files);
    std::iota(order.begin(), order.end(), 0U);
    switch (order_) {
    case FileOrder::Walk:
        break;
    case FileOrder::Path:
        std::stable_sort(order.begin(), order.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return path(a) < path(b); });
        break;
    case FileOrder::Name:
        std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
            const std::string_view nameA = NamePart(path(a));
            const std::string_view nameB = NamePart(path(b));
            // Equal names fall back to the whole path, so "/x/a.c" comes before "/y/a.c".
            return nameA != nameB ? nameA < nameB : path(a) < path(b);
        });
        break;
    case FileOrder::Modified: {
        // Newest first; a file that is gone counts as the oldest.
        std::vector<std::int64_t> times(files, std::numeric_limits<std::int64_t>::min());
        for (std::size_t file = 0; file < files; ++file) {
            // The path is copied because stat needs a NUL-terminated string and the entry's bytes
            // are a view.
            const std::string name(path(static_cast<std::uint32_t>(file)));
            struct stat st {};
            if (::stat(name.c_str(), &st) == 0) {
                // The modification time in nanoseconds: 3 s and 500 ns give 3'000'000'500. A file
                // that stat fails on keeps the lowest value and sorts last.
                times[file] = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 +
                              st.st_mtim.tv_nsec;
            }
        }
        std::stable_sort(order.begin(), order.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return times[a] > times[b]; });
        break;
    }
    case FileOrder::Lines:
        // Most lines first.
        std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
            // Files with equal line counts keep their walk order.
            return layout_.lineCount(a) > layout_.lineCount(b);
        });
        break;
    }
    // shownChanged runs after the new order so the current row is kept and scrolled into view in
    // its new place.
    layout_.setOrder(std::move(order));
    shownChanged();
}

void THListBox::setFilterText(const QString& text) {
    // An unchanged text keeps the filter as it is and starts no new pass.
    if (text == filterText_) {
        return;
    }
    filterText_ = text;
    // Any running pass is for the old text; its results must not reach the layout.
    filter_.cancel();
    if (text.isEmpty()) {
        layout_.clearFilter();
        shownChanged();
        emit filterApplied();
        return;
    }
    const std::string needle = text.toStdString();
    // The pass starts from entry 0. When it ends, the layout gets the kept entries and how far
    // they were checked. lookFurther then continues over entries that arrived while the pass ran,
    // and filterApplied is emitted only for this first pass.
    filter_.start(model_->entries(), 0, needle, this,
                  [this](std::vector<std::uint32_t> kept, std::size_t upTo) {
                      layout_.setFilter(std::move(kept), upTo);
                      shownChanged();
                      lookFurther();
                      emit filterApplied();
                  });
}

void THListBox::lookFurther() {
    // This does nothing without a filter, while a pass is running (its end calls this again), or
    // once every entry has been checked.
    if (!layout_.filtered() || filter_.running() ||
        layout_.filteredUpTo() >= model_->entries().size()) {
        return;
    }
    // The pass resumes at filteredUpTo, and its kept entries are added to those already kept. Each
    // pass's end calls this again, so passes chain until the filter has caught up with the
    // entries.
    filter_.start(model_->entries(), layout_.filteredUpTo(), filterText_.toStdString(), this,
                  [this](const std::vector<std::uint32_t>& kept, std::size_t upTo) {
                      layout_.extendFilter(kept, upTo);
                      shownChanged();
                      lookFurther();
                  });
}

void THListBox::shownChanged() {
    const QModelIndex current = currentIndex();
    // When the current entry is no longer shown (its file was folded or filtered), the current
    // entry moves to its file's entry if that row is shown, and otherwise the selection is
    // cleared.
    if (current.isValid() && rowOfIndex(current) < 0) {
        const std::size_t file =
            layout_.fileEntry(layout_.fileOf(static_cast<std::size_t>(current.row())));
        const QModelIndex fileIndex = model_->index(static_cast<int>(file), 0);
        if (layout_.rowOf(file) >= 0) {
            setCurrentIndex(fileIndex);
        } else {
            selectionModel()->clear();
        }
    }
    // Rows may have moved or vanished, so the record of what each painted row holds no longer
    // matches the screen.
    painted_.clear();
    updateGeometries();
    viewport()->update();
    // The current entry is taken again here, as the block above may have changed it.
    if (currentIndex().isValid()) {
        scrollTo(currentIndex());
    }
    emit rowsShownChanged();
}

bool THListBox::selectNextMatch(bool forward) {
    const lineseek::ResultEntries& entries = model_->entries();
    // With no line found, or nothing shown, there is no match to go to.
    if (layout_.linesFound() == 0 || rows() == 0) {
        return false;
    }
    const QModelIndex current = currentIndex();
    qint64 row = current.isValid() ? rowOfIndex(current) : -1;
    if (row < 0) {
        // With no current row shown, the search starts just outside the rows, so that the first
        // step lands on the first row going forward or the last going back.
        row = forward ? -1 : rows();
    }
    bool wrappedAround = false;
    bool unfolded = false;
    for (;;) {
        row += forward ? 1 : -1;
        // Stepping past either end wraps once to the other end. A second time means every row was
        // looked at without finding a match.
        if (row < 0 || row >= rows()) {
            if (wrappedAround) {
                break; // no line shows
            }
            wrappedAround = true;
            row = forward ? 0 : rows() - 1;
        }
        const std::size_t entry = layout_.entryAt(static_cast<std::size_t>(row));
        if (entries.kind(entry) == lineseek::EntryKind::Match) {
            setCurrentIndex(model_->index(static_cast<int>(entry), 0));
            if (unfolded) {
                // The unfolds made along the way change the rows, so the view is brought up to
                // date before scrolling to the match.
                shownChanged();
            }
            scrollTo(currentIndex());
            if (wrappedAround) {
                // Listeners are told that the search went round, for example to show it.
                emit wrapped(forward);
            }
            return true;
        }
        const std::size_t file = layout_.fileOf(entry);
        // A folded file has its lines hidden, so it is unfolded to let the loop step into them.
        if (layout_.folded(file)) {
            // Its lines come into view below its row; going back, the last of them is next.
            layout_.setFolded(file, false);
            unfolded = true;
            if (!forward) {
                // Going back, the row moves past the file's newly shown rows, so that the backward
                // steps that follow go through its lines from the last.
                row += static_cast<qint64>(layout_.rowsOf(file));
            }
        }
    }
    if (unfolded) {
        // Nothing matched, but files may have been unfolded on the way, so the view still has to
        // show them.
        shownChanged();
    }
    return false;
}

const EntryHits* THListBox::paintedHits(std::size_t index) const {
    // This is a linear search, but painted_ only holds rows painted while on screen, so it stays
    // short.
    for (const auto& [row, hits] : painted_) {
        if (row == index) {
            return &hits;
        }
    }
    return nullptr;
}

std::ptrdiff_t THListBox::selectedIndex() const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    // Selection is single, so the first selected index is the only one; -1 means none.
    return selected.isEmpty() ? -1 : selected.first().row();
}

std::optional<lineseek::ResultEntries::Location> THListBox::resolve(std::ptrdiff_t index) const {
    return model_->entries().resolve(index);
}

// --- The view of uniform rows ---

int THListBox::topRow() const {
    // The vertical scroll bar counts rows, not pixels (its single step is 1), so its value is the
    // first row shown.
    return verticalScrollBar()->value();
}

int THListBox::pageRows() const {
    // At least one row, even for a viewport shorter than a row or a zero height.
    return std::max(1, viewport()->height() / std::max(1, itemHeight_));
}

qint64 THListBox::rowAtY(int y) const {
    const int h = std::max(1, itemHeight_);
    // Rounds down for heights above the first row shown too.
    const int rowsDown = y >= 0 ? y / h : -((-y + h - 1) / h);
    return static_cast<qint64>(topRow()) + rowsDown;
}

int THListBox::rowWidth() const {
    // Rows are as wide as the widest entry plus the fold mark column, but never narrower than the
    // viewport, so the selection fills the visible width.
    return std::max(FMaxWidth + markWidth_, viewport()->width());
}

qint64 THListBox::rowOfIndex(const QModelIndex& index) const {
    // An index of another model, or an entry hidden by a fold or filter, has no row.
    if (!index.isValid() || index.model() != model_) {
        return -1;
    }
    return layout_.rowOf(static_cast<std::size_t>(index.row()));
}

QRect THListBox::rowsRect(int first, int last) const {
    // Rows far above or below the view get a rectangle far outside it rather than one whose
    // coordinates overflow.
    constexpr qint64 kFar = qint64{1} << 28;
    // The arithmetic is done in 64 bits and clamped to ±2^28 pixels, so a row millions of rows
    // away still gives a valid QRect rather than one whose coordinates wrap.
    const qint64 h = itemHeight_;
    const qint64 top = std::clamp((static_cast<qint64>(first) - topRow()) * h, -kFar, kFar);
    const qint64 bottom =
        std::clamp((static_cast<qint64>(last) + 1 - topRow()) * h, -kFar, kFar + h);
    return QRect(-horizontalOffset(), static_cast<int>(top), rowWidth(),
                 static_cast<int>(std::max<qint64>(bottom - top, 0)));
}

QRect THListBox::visualRect(const QModelIndex& index) const {
    const qint64 row = rowOfIndex(index);
    // A hidden entry has an empty rectangle, which Qt treats as not visible.
    if (row < 0) {
        return {};
    }
    return rowsRect(static_cast<int>(row), static_cast<int>(row));
}

void THListBox::scrollTo(const QModelIndex& index, ScrollHint hint) {
    const qint64 shown = rowOfIndex(index);
    if (shown < 0) {
        return;
    }
    const int row = static_cast<int>(shown);
    const int top = topRow();
    const int page = pageRows();
    int wanted = top;
    switch (hint) {
    case EnsureVisible:
        // EnsureVisible scrolls only when the row lies off the page: with top 10 and page 20, row
        // 35 gives a top of 16 and row 5 a top of 5.
        if (row < top) {
            wanted = row;
        } else if (row >= top + page) {
            wanted = row - page + 1;
        }
        break;
    case PositionAtTop:
        wanted = row;
        break;
    case PositionAtBottom:
        wanted = row - page + 1;
        break;
    case PositionAtCenter:
        wanted = row - page / 2;
        break;
    }
    // setValue clamps to the scroll bar's range, so near the end of the list the top row never
    // goes past rows - page.
    verticalScrollBar()->setValue(wanted);
}

QModelIndex THListBox::indexAt(const QPoint& point) const {
    const qint64 row = rowAtY(point.y());
    // Points above the rows, below the last row or right of the row width hit no entry.
    if (point.y() < 0 || row >= rows() || point.x() + horizontalOffset() >= rowWidth()) {
        return {};
    }
    return indexOfRow(row);
}

QModelIndex THListBox::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    Q_UNUSED(modifiers);
    const int count = rows();
    const QModelIndex current = currentIndex();
    // An empty view has no index to move to.
    if (count == 0) {
        return {};
    }
    // rowOfIndex gives -1 for no current entry or a hidden one.
    const int row = static_cast<int>(rowOfIndex(current));
    int next = row;
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
        next = row - 1;
        break;
    case MoveDown:
    case MoveNext:
        next = row + 1;
        break;
    case MovePageUp:
        next = row - pageRows();
        break;
    case MovePageDown:
        next = row + pageRows();
        break;
    case MoveHome:
    case MoveEnd:
        // The start of a line, as in a text: the first or last entry at the left edge.
        horizontalScrollBar()->setValue(0);
        // Home and End also scroll back to the left edge before choosing the first or last row.
        next = cursorAction == MoveHome ? 0 : count - 1;
        break;
    case MoveLeft:
    case MoveRight:
        // On a file entry, Left folds its lines away and Right shows them again.
        if (current.isValid() && model_->entries().kind(static_cast<std::size_t>(current.row())) ==
                                     lineseek::EntryKind::File) {
            const auto entry = static_cast<std::size_t>(current.row());
            // Right on a folded file shows its lines, and Left on an unfolded one folds them.
            // Otherwise the key scrolls sideways as on any other row.
            if (isFolded(entry) == (cursorAction == MoveRight)) {
                setFolded(entry, cursorAction == MoveLeft);
                return current;
            }
        }
        // One column of a list: left and right scroll the lines sideways.
        horizontalScrollBar()->triggerAction(cursorAction == MoveLeft
                                                 ? QAbstractSlider::SliderSingleStepSub
                                                 : QAbstractSlider::SliderSingleStepAdd);
        // The current index is returned unchanged, so the base view does not move the selection.
        return current;
    }
    if (row < 0) {
        // From no current row, any move starts at the first row.
        next = 0;
    }
    // Moves past either end stop at the first or last row.
    return indexOfRow(std::clamp(next, 0, count - 1));
}

int THListBox::horizontalOffset() const {
    return horizontalScrollBar()->value();
}

int THListBox::verticalOffset() const {
    const qint64 offset = static_cast<qint64>(topRow()) * itemHeight_;
    // The pixel offset is capped at INT_MAX for lists too long to express in int pixels.
    return static_cast<int>(std::min<qint64>(offset, std::numeric_limits<int>::max()));
}

bool THListBox::isIndexHidden(const QModelIndex& index) const {
    // Entries hidden by folds or filters are hidden to the base view too, which then skips them.
    return index.isValid() && rowOfIndex(index) < 0;
}

void THListBox::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
    const QRect area = rect.normalized();
    // A rectangle reaching above or below the rows is clamped to the rows that exist.
    const qint64 first = std::max<qint64>(rowAtY(area.top()), 0);
    const qint64 last = std::min<qint64>(rowAtY(area.bottom()), rows() - 1);
    QItemSelection selection;
    if (first <= last && area.left() + horizontalOffset() < rowWidth()) {
        // One entry at a time is selected: the one of the first row.
        const QModelIndex entry = indexOfRow(first);
        selection.select(entry, entry);
    }
    selectionModel()->select(selection, command);
}

QRegion THListBox::visualRegionForSelection(const QItemSelection& selection) const {
    // Only rows on screen are turned into rectangles; a selection off screen gives an empty
    // region.
    const int firstShown = topRow();
    const int lastShown = firstShown + pageRows();
    QRegion region;
    for (const QItemSelectionRange& range : selection) {
        if (!range.isValid() || range.parent() != rootIndex()) {
            continue;
        }
        // When the layout is the identity (no fold, filter or order), an entry's index is its row,
        // so a range maps to one rectangle of rows.
        if (layout_.identity()) {
            const int first = std::max(range.top(), firstShown);
            const int last = std::min(range.bottom(), lastShown);
            if (first <= last) {
                region += rowsRect(first, last);
            }
            continue;
        }
        // One entry at a time is selected; a range's entries are looked at on screen only.
        for (int entry = range.top(); entry <= range.bottom() && entry - range.top() < 4096;
             ++entry) {
            const qint64 row = layout_.rowOf(static_cast<std::size_t>(entry));
            if (row >= firstShown && row <= lastShown) {
                region += rowsRect(static_cast<int>(row), static_cast<int>(row));
            }
        }
    }
    return region;
}

void THListBox::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // The base state is kept so that each row starts from it; selection and focus flags are added
    // per row.
    const QStyle::State state = option.state;
    const QModelIndex current = currentIndex();
    // The focus frame is drawn only when the view or its viewport has focus and an entry is
    // current.
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    const QRect area = event->rect();
    const qint64 first = std::max<qint64>(rowAtY(area.top()), 0);
    const qint64 last = std::min<qint64>(rowAtY(area.bottom()), rows() - 1);
    // Forget rows gone from the screen and those painted again now.
    const qint64 top = topRow();
    const qint64 bottom = top + pageRows();
    // A row hidden since it was painted has rowOf -1, which lies above the top, so its entry is
    // dropped too. Rows painted again below add their entries anew.
    std::erase_if(painted_, [&](const auto& painted) {
        const auto r = static_cast<qint64>(layout_.rowOf(painted.first));
        return r < top || r > bottom || (r >= first && r <= last);
    });
    for (qint64 row = first; row <= last; ++row) {
        const QModelIndex index = indexOfRow(row);
        option.rect = visualRect(index);
        option.state = state;
        if (selectionModel()->isSelected(index)) {
            option.state |= QStyle::State_Selected;
        }
        if (focus && index == current) {
            option.state |= QStyle::State_HasFocus;
        }
        // paintRow takes the entry index; the row only chose which entry to paint.
        paintRow(painter, option, static_cast<std::size_t>(index.row()));
    }
}

// As the style paints a row of one line of text, with the hits' background under their
// characters, laid out by the same text layout that draws them. A file entry has its fold mark
// before its path and its count of lines after it.
void THListBox::paintRow(QPainter& painter, const QStyleOptionViewItem& rowOption,
                         std::size_t row) {
    EntryHits hits;
    QStyleOptionViewItem option = rowOption;
    // The model fills `hits` with the hit ranges as indexes into the shown text.
    option.text = model_->displayText(row, hits);
    option.features |= QStyleOptionViewItem::HasDisplay;
    const bool file = model_->entries().kind(row) == lineseek::EntryKind::File;
    const bool selected = option.state & QStyle::State_Selected;
    // The color group follows the widget state, so a disabled or inactive view paints with those
    // palette colors.
    const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (option.state & QStyle::State_Active) ? QPalette::Normal
                                                                               : QPalette::Inactive;
    QStyle* style = this->style();
    painter.save();
    // The clip keeps text running past the row's rectangle from drawing into the rows around it.
    painter.setClipRect(option.rect);
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, &painter, this);

    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &option, this);
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::NoWrap);
    // A line width far beyond any row, with NoWrap, keeps the whole text on one line.
    constexpr int kWidest = std::numeric_limits<int>::max() / 4;
    QTextLayout layout;
    QTextLine line;
    const auto lay = [&](const QString& text) {
        layout.setText(text);
        layout.setFont(option.font);
        layout.setTextOption(textOption);
        layout.beginLayout();
        line = layout.createLine();
        line.setLineWidth(kWidest);
        layout.endLayout();
    };
    lay(option.text);
    // Where the hits are drawn: in the entry's text, or in the excerpt shown instead.
    std::vector<TextRange> drawn = hits.shown;
    const qreal x = textRect.left() + margin + (file ? markWidth_ : 0);
    // A first hit beyond the right edge of a list scrolled to its left edge: the row shows
    // the text from a little before it, after the field and a cut mark.
    if (!hits.shown.empty() && horizontalOffset() == 0 &&
        x + line.cursorToX(static_cast<int>(hits.shown.front().end)) >
            viewport()->width() - margin) {
        const auto field = static_cast<qsizetype>(model_->entries().row(row).field().size());
        qsizetype from = std::max(field, hits.shown.front().begin - kBeforeFarHit);
        // Stepping back from a low surrogate starts the excerpt on the whole character, not its
        // second half.
        if (from > field && option.text.at(from).isLowSurrogate()) {
            --from;
        }
        // The excerpt replaces characters field to from with one cut mark, so it is only worth
        // taking when that removes at least two. For example, a field of 6 and a hit at 200 give
        // from 188 and shift 181, and the hit moves to 200 - 181 = 19.
        if (from > field + 1) {
            const qsizetype shift = from - field - 1;
            drawn.clear();
            for (const TextRange& range : hits.shown) {
                if (range.end > from) {
                    drawn.push_back({std::max(range.begin, from) - shift, range.end - shift});
                }
            }
            // The excerpt's start is kept with the hits, so that users of paintedHits can map
            // positions in the excerpt back to the entry's text.
            hits.excerptFrom = from;
            lay(option.text.left(field) + QChar(kEllipsis) + option.text.mid(from));
        }
    }
    // Integer division centres the line in the text rectangle on a whole pixel.
    const int above = (textRect.height() - qCeil(line.height())) / 2; // whole pixels
    const qreal y = textRect.top() + above;
    // A replaced entry shows faded: its line is no longer what the file holds.
    const QColor textColor =
        option.palette.color(group, selected                  ? QPalette::HighlightedText
                                    : model_->isReplaced(row) ? QPalette::PlaceholderText
                                                              : QPalette::Text);
    // The hits' background first, then the text once over it (drawing the hits as formats of
    // the layout would draw the whole line again for each of them).
    const QPointF origin(x, y);
    if (!drawn.empty()) {
        const QColor background = HitBackground(option.palette, group, selected);
        for (const TextRange& range : drawn) {
            // The hit rectangles come from the same layout that draws the text, so they match its
            // glyphs even for wide or combining characters.
            const qreal left = line.cursorToX(static_cast<int>(range.begin));
            const qreal right = line.cursorToX(static_cast<int>(range.end));
            painter.fillRect(QRectF(origin.x() + left, origin.y(), right - left, line.height()),
                             background);
        }
    }
    painter.setPen(textColor);
    layout.draw(&painter, origin);
    if (file) {
        // The fold mark sits in the column before the path, which the text origin skips for file
        // entries.
        const QRectF lineBox(textRect.left() + margin, y, markWidth_, line.height());
        painter.drawText(lineBox, Qt::AlignLeft | Qt::AlignVCenter,
                         QString(QChar(isFolded(row) ? kFoldedMark : kUnfoldedMark)));
        // The count, apart and dimmed.
        QColor dim = textColor;
        // The count is drawn in the text color at 60% opacity.
        dim.setAlphaF(0.6F);
        painter.setPen(dim);
        const QString count = QStringLiteral("(%1)").arg(
            QLocale().toString(static_cast<qulonglong>(lineCountOf(row))));
        // The count is placed two average characters past the end of the laid-out path, on the
        // text's baseline.
        painter.drawText(QPointF(origin.x() + line.naturalTextWidth() + 2 * averageCharWidth_,
                                 y + line.ascent()),
                         count);
    }

    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect frame;
        frame.QStyleOption::operator=(option);
        frame.rect = style->subElementRect(QStyle::SE_ItemViewItemFocusRect, &option, this);
        // The keyboard-focus flag makes styles draw the frame even when they only draw it after
        // keyboard navigation.
        frame.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
        frame.backgroundColor =
            option.palette.color(group, selected ? QPalette::Highlight : QPalette::Window);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
    }
    painter.restore();
    // The hits as drawn, excerpt start included, are recorded for this entry; paintEvent dropped
    // any older record of this row before painting.
    painted_.emplace_back(row, std::move(hits));
}

void THListBox::scrollContentsBy(int dx, int dy) {
    // dy is in rows, since the vertical scroll bar counts rows; it is converted to pixels here.
    const qint64 pixels = static_cast<qint64>(dy) * itemHeight_;
    // A scroll of a whole viewport or more repaints everything; a smaller one moves the pixels
    // already drawn and repaints only the strip uncovered.
    if (std::abs(pixels) >= viewport()->height() || std::abs(dx) >= viewport()->width()) {
        viewport()->update();
    } else {
        viewport()->scroll(dx, static_cast<int>(pixels));
    }
}

void THListBox::updateGeometries() {
    const int page = pageRows();
    verticalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setPageStep(page);
    // The range ends at rows - page, so the last page is full rather than ending in blank space.
    verticalScrollBar()->setRange(0, std::max(0, rows() - page));
    const int width = viewport()->width();
    horizontalScrollBar()->setSingleStep(std::max(1, averageCharWidth_));
    horizontalScrollBar()->setPageStep(std::max(1, width));
    // The horizontal range covers the widest entry plus the fold mark column beyond the viewport's
    // width, and is 0 when everything fits.
    horizontalScrollBar()->setRange(0, std::max(0, FMaxWidth + markWidth_ - width));
    QAbstractItemView::updateGeometries();
}

void THListBox::rowsInserted(const QModelIndex& parent, int start, int end) {
    // When the model measured the new rows' columns as it found them, only the rows it could not
    // count are measured here.
    const EntryColumns* columns = model_->insertedColumns();
    if (columns != nullptr && asciiFixedPitch_) {
        // Measured as the rows were found: only those not all ASCII are measured here.
        int widest = FMaxWidth;
        for (const auto& [most, cut] :
             {std::pair{columns->widest, false}, std::pair{columns->widestCut, true}}) {
            if (most >= 0) {
                widest = std::max(widest, asciiWidth(most, cut));
            }
        }
        for (const std::size_t other : columns->others) {
            // The indexes in `others` count from the first inserted row.
            const int row = start + static_cast<int>(other);
            widest = widestOf(row, row, widest);
        }
        widenTo(widest);
    } else {
        widenTo(widestOf(start, end, FMaxWidth));
    }
    // The layout takes in the new entries before the base view and the scroll bars look at the
    // rows.
    layout_.follow(model_->entries());
    QAbstractItemView::rowsInserted(parent, start, end);
    updateGeometries();
    // Appended rows below the page need no repaint when rows are entries; with folds, a filter or
    // an order they can land anywhere, so the view repaints.
    if (!layout_.identity() || start <= topRow() + pageRows()) {
        viewport()->update();
    }
    if (layout_.filtered()) {
        // The new entries are not yet checked against the filter; lookFurther starts a pass over
        // them unless one is running.
        lookFurther();
    }
    if (order_ != FileOrder::Walk && !orderScheduled_) {
        // The files found meanwhile follow the sorted ones until they are sorted in.
        orderScheduled_ = true;
        QTimer::singleShot(kResortDelayMs, this, [this] {
            if (orderScheduled_) {
                applyOrder();
            }
        });
    }
    emit rowsShownChanged();
}

} // namespace lineseek::ui
