// The results list's view (see HListBox.h).

#include "ui/results/HListBox.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QStyleOptionViewItem>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "ui/results/DisplayText.h"
#include "ui/results/ResultsFeed.h"

namespace lineseek::ui {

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
}

void THListBox::changeEvent(QEvent* event) {
    QAbstractItemView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        fontChanged();
    }
}

void THListBox::fontChanged() {
    const QFontMetrics metrics(font());
    const QFontMetricsF exact(font());
    averageCharWidth_ = metrics.averageCharWidth();
    itemHeight_ = metrics.height() + 2;
    asciiAdvance_ = exact.horizontalAdvance(QLatin1Char('x'));
    asciiFixedPitch_ = asciiAdvance_ > 0;
    QString all;
    for (char c = 0x20; c < 0x7F && asciiFixedPitch_; ++c) {
        all.append(QLatin1Char(c));
        asciiFixedPitch_ = exact.horizontalAdvance(QLatin1Char(c)) == asciiAdvance_;
    }
    // Kerning or ligatures would make a string differ from the sum of its characters.
    asciiFixedPitch_ =
        asciiFixedPitch_ && qFuzzyCompare(exact.horizontalAdvance(all), asciiAdvance_ * all.size());
    ellipsisAdvance_ = exact.horizontalAdvance(QString(QChar(kEllipsis)));
    pixelsPerByte_ = std::max({kTabWidth * exact.horizontalAdvance(QLatin1Char(' ')),
                               kTabWidth * asciiAdvance_, 4 * exact.maxWidth()});
    model_->setItemSize(QSize(FMaxWidth, itemHeight_));
    scheduleDelayedItemsLayout();
}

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
        const int columns = AsciiColumns(row.bytes(), static_cast<int>(row.field().size()));
        if (columns >= 0) {
            return asciiWidth(columns, row.cut());
        }
    }
    return LineWidth(EntryDisplayText(row));
}

int THListBox::asciiWidth(int columns, bool cut) const {
    return qCeil(static_cast<qreal>(columns) * asciiAdvance_ + (cut ? ellipsisAdvance_ : 0.0)) +
           averageCharWidth_;
}

void THListBox::widenTo(int width) {
    if (width > FMaxWidth) {
        FMaxWidth = width;
        model_->setItemSize(QSize(FMaxWidth, itemHeight_));
        scheduleDelayedItemsLayout();
    }
}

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
    model_->clear();
    // A new search's short lines would otherwise sit off to the left of a view scrolled
    // along the last one's long lines.
    horizontalScrollBar()->setValue(0);
    painted_.clear();
}

void THListBox::contextMenuEvent(QContextMenuEvent* event) {
    // The keyboard's request arrives as a key press too (keyPressEvent), where it is handled
    // on every platform; taking both would show the menu twice.
    if (event->reason() != QContextMenuEvent::Mouse) {
        event->ignore();
        return;
    }
    const QModelIndex index = indexAt(event->pos());
    if (index.isValid()) {
        setCurrentIndex(index);
    }
    event->accept();
    emit entryMenuRequested(index.isValid() ? index.row() : -1, event->globalPos());
}

void THListBox::keyPressEvent(QKeyEvent* event) {
    const bool menuKey = event->key() == Qt::Key_Menu && event->modifiers() == Qt::NoModifier;
    const bool shiftF10 = event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier;
    if (!menuKey && !shiftF10) {
        QAbstractItemView::keyPressEvent(event);
        return;
    }
    // The current entry, with the menu below the start of its row.
    const QModelIndex index = currentIndex();
    QPoint at(0, 0);
    if (index.isValid()) {
        scrollTo(index);
        at = QPoint(0, visualRect(index).bottom());
    }
    event->accept();
    emit entryMenuRequested(index.isValid() ? index.row() : -1, viewport()->mapToGlobal(at));
}

const EntryHits* THListBox::paintedHits(std::size_t index) const {
    for (const auto& [row, hits] : painted_) {
        if (row == index) {
            return &hits;
        }
    }
    return nullptr;
}

std::ptrdiff_t THListBox::selectedIndex() const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

std::optional<lineseek::ResultEntries::Location> THListBox::resolve(std::ptrdiff_t index) const {
    return model_->entries().resolve(index);
}

// --- The view of uniform rows ---

int THListBox::topRow() const {
    return verticalScrollBar()->value();
}

int THListBox::pageRows() const {
    return std::max(1, viewport()->height() / std::max(1, itemHeight_));
}

qint64 THListBox::rowAtY(int y) const {
    const int h = std::max(1, itemHeight_);
    // Rounds down for heights above the first row shown too.
    const int rowsDown = y >= 0 ? y / h : -((-y + h - 1) / h);
    return static_cast<qint64>(topRow()) + rowsDown;
}

int THListBox::rowWidth() const {
    return std::max(FMaxWidth, viewport()->width());
}

QRect THListBox::rowsRect(int first, int last) const {
    // Rows far above or below the view get a rectangle far outside it rather than one whose
    // coordinates overflow.
    constexpr qint64 kFar = qint64{1} << 28;
    const qint64 h = itemHeight_;
    const qint64 top = std::clamp((static_cast<qint64>(first) - topRow()) * h, -kFar, kFar);
    const qint64 bottom =
        std::clamp((static_cast<qint64>(last) + 1 - topRow()) * h, -kFar, kFar + h);
    return QRect(-horizontalOffset(), static_cast<int>(top), rowWidth(),
                 static_cast<int>(std::max<qint64>(bottom - top, 0)));
}

QRect THListBox::visualRect(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != model_ || index.row() >= rows()) {
        return {};
    }
    return rowsRect(index.row(), index.row());
}

void THListBox::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!index.isValid() || index.model() != model_ || index.row() >= rows()) {
        return;
    }
    const int row = index.row();
    const int top = topRow();
    const int page = pageRows();
    int wanted = top;
    switch (hint) {
    case EnsureVisible:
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
    verticalScrollBar()->setValue(wanted);
}

QModelIndex THListBox::indexAt(const QPoint& point) const {
    const qint64 row = rowAtY(point.y());
    if (point.y() < 0 || row >= rows() || point.x() + horizontalOffset() >= rowWidth()) {
        return {};
    }
    return model_->index(static_cast<int>(row), 0);
}

QModelIndex THListBox::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    Q_UNUSED(modifiers);
    const int count = rows();
    const QModelIndex current = currentIndex();
    if (count == 0) {
        return {};
    }
    const int row = current.isValid() ? current.row() : -1;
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
        next = cursorAction == MoveHome ? 0 : count - 1;
        break;
    case MoveLeft:
    case MoveRight:
        // One column of a list: left and right scroll the lines sideways.
        horizontalScrollBar()->triggerAction(cursorAction == MoveLeft
                                                 ? QAbstractSlider::SliderSingleStepSub
                                                 : QAbstractSlider::SliderSingleStepAdd);
        return current;
    }
    if (row < 0) {
        next = 0;
    }
    return model_->index(std::clamp(next, 0, count - 1), 0);
}

int THListBox::horizontalOffset() const {
    return horizontalScrollBar()->value();
}

int THListBox::verticalOffset() const {
    const qint64 offset = static_cast<qint64>(topRow()) * itemHeight_;
    return static_cast<int>(std::min<qint64>(offset, std::numeric_limits<int>::max()));
}

bool THListBox::isIndexHidden(const QModelIndex& index) const {
    Q_UNUSED(index);
    return false;
}

void THListBox::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
    const QRect area = rect.normalized();
    const qint64 first = std::max<qint64>(rowAtY(area.top()), 0);
    const qint64 last = std::min<qint64>(rowAtY(area.bottom()), rows() - 1);
    QItemSelection selection;
    if (first <= last && area.left() + horizontalOffset() < rowWidth()) {
        selection.select(model_->index(static_cast<int>(first), 0),
                         model_->index(static_cast<int>(last), 0));
    }
    selectionModel()->select(selection, command);
}

QRegion THListBox::visualRegionForSelection(const QItemSelection& selection) const {
    const int firstShown = topRow();
    const int lastShown = firstShown + pageRows();
    QRegion region;
    for (const QItemSelectionRange& range : selection) {
        if (!range.isValid() || range.parent() != rootIndex()) {
            continue;
        }
        const int first = std::max(range.top(), firstShown);
        const int last = std::min(range.bottom(), lastShown);
        if (first <= last) {
            region += rowsRect(first, last);
        }
    }
    return region;
}

void THListBox::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QStyle::State state = option.state;
    const QModelIndex current = currentIndex();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    const QRect area = event->rect();
    const qint64 first = std::max<qint64>(rowAtY(area.top()), 0);
    const qint64 last = std::min<qint64>(rowAtY(area.bottom()), rows() - 1);
    // Forget rows gone from the screen and those painted again now.
    const qint64 top = topRow();
    const qint64 bottom = top + pageRows();
    std::erase_if(painted_, [&](const auto& row) {
        const auto r = static_cast<qint64>(row.first);
        return r < top || r > bottom || (r >= first && r <= last);
    });
    for (qint64 row = first; row <= last; ++row) {
        const QModelIndex index = model_->index(static_cast<int>(row), 0);
        option.rect = visualRect(index);
        option.state = state;
        if (selectionModel()->isSelected(index)) {
            option.state |= QStyle::State_Selected;
        }
        if (focus && index == current) {
            option.state |= QStyle::State_HasFocus;
        }
        paintRow(painter, option, static_cast<std::size_t>(row));
    }
}

// As the style paints a row of one line of text, with the hits' background under their
// characters, laid out by the same text layout that draws them.
void THListBox::paintRow(QPainter& painter, const QStyleOptionViewItem& rowOption,
                         std::size_t row) {
    EntryHits hits;
    QStyleOptionViewItem option = rowOption;
    option.text = model_->displayText(row, hits);
    option.features |= QStyleOptionViewItem::HasDisplay;
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (option.state & QStyle::State_Active) ? QPalette::Normal
                                                                               : QPalette::Inactive;
    QStyle* style = this->style();
    painter.save();
    painter.setClipRect(option.rect);
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, &painter, this);

    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &option, this);
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    QTextLayout layout(option.text, option.font);
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(textOption);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    constexpr int kWidest = std::numeric_limits<int>::max() / 4;
    line.setLineWidth(kWidest);
    layout.endLayout();
    const int above = (textRect.height() - qCeil(line.height())) / 2; // whole pixels
    const qreal y = textRect.top() + above;
    // A replaced entry shows faded: its line is no longer what the file holds.
    const QColor textColor =
        option.palette.color(group, selected                  ? QPalette::HighlightedText
                                    : model_->isReplaced(row) ? QPalette::PlaceholderText
                                                              : QPalette::Text);
    // The hits' background first, then the text once over it (drawing the hits as formats of
    // the layout would draw the whole line again for each of them).
    const QPointF origin(textRect.left() + margin, y);
    if (!hits.shown.empty()) {
        const QColor background = HitBackground(option.palette, group, selected);
        for (const TextRange& range : hits.shown) {
            const qreal left = line.cursorToX(static_cast<int>(range.begin));
            const qreal right = line.cursorToX(static_cast<int>(range.end));
            painter.fillRect(QRectF(origin.x() + left, origin.y(), right - left, line.height()),
                             background);
        }
    }
    painter.setPen(textColor);
    layout.draw(&painter, origin);

    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect frame;
        frame.QStyleOption::operator=(option);
        frame.rect = style->subElementRect(QStyle::SE_ItemViewItemFocusRect, &option, this);
        frame.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
        frame.backgroundColor =
            option.palette.color(group, selected ? QPalette::Highlight : QPalette::Window);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
    }
    painter.restore();
    painted_.emplace_back(row, std::move(hits));
}

void THListBox::scrollContentsBy(int dx, int dy) {
    const qint64 pixels = static_cast<qint64>(dy) * itemHeight_;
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
    verticalScrollBar()->setRange(0, std::max(0, rows() - page));
    const int width = viewport()->width();
    horizontalScrollBar()->setSingleStep(std::max(1, averageCharWidth_));
    horizontalScrollBar()->setPageStep(std::max(1, width));
    horizontalScrollBar()->setRange(0, std::max(0, FMaxWidth - width));
    QAbstractItemView::updateGeometries();
}

void THListBox::rowsInserted(const QModelIndex& parent, int start, int end) {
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
            const int row = start + static_cast<int>(other);
            widest = widestOf(row, row, widest);
        }
        widenTo(widest);
    } else {
        widenTo(widestOf(start, end, FMaxWidth));
    }
    QAbstractItemView::rowsInserted(parent, start, end);
    updateGeometries();
    if (start <= topRow() + pageRows()) {
        viewport()->update();
    }
}

} // namespace lineseek::ui
