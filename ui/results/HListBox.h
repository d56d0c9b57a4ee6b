#pragma once

// The results list's view: rows of one size over a ResultsModel, widening as rows come in.

#include <QAbstractItemView>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "search/entries/ResultEntries.h"
#include "ui/results/ResultsModel.h"

class QPainter;

namespace lineseek::ui {

// The results list: the view of a ResultsModel (the entries of the searches since it was
// last cleared), in the system's fixed-pitch font, one line each. It only views: entries come
// into its model, and the list widens itself as rows are inserted.
//
// Its horizontal extent (the width the horizontal scroll bar covers) is the widest entry
// added so far plus one average character width. It only grows: clearing the list keeps it,
// so the scroll range does not jump back and forth between searches. A list whose entries
// all fit shows no horizontal scroll bar.
//
// A match entry shows the hits of the run that found it on a background of their own
// (HitBackground), found when the row is painted: only rows on screen cost
// anything, and the entry's text stays as it is.
//
// Every row has the same height and width, so the view places a row by arithmetic: adding
// rows costs the same with ten rows in the list as with ten million, and the view keeps
// nothing per row. (A general list view lays out and stores a position for every row each
// time rows are added, which at millions of rows holds the window for a large part of a
// second per insertion.) The vertical scroll bar counts rows, the horizontal one pixels.
class THListBox : public QAbstractItemView {
    Q_OBJECT
public:
    explicit THListBox(QWidget* parent = nullptr);

    // The width in pixels that `text` needs in the list's font, plus one average character
    // width.
    int LineWidth(const QString& text) const;

    // Removes every entry and scrolls back to the left edge; the extent stays.
    void Clear();

    // The widest entry added so far, as LineWidth measures it; 0 before the first.
    int maxWidth() const { return FMaxWidth; }
    std::size_t count() const { return model_->rows(); }
    // The selected entry's index, -1 when none.
    std::ptrdiff_t selectedIndex() const;
    // The text of entry `index` as the list shows it.
    QString entryText(std::size_t index) const { return model_->displayText(index); }
    // The file and line that entry `index` opens; nothing when out of range (-1: none).
    std::optional<lineseek::ResultEntries::Location> resolve(std::ptrdiff_t index) const;

    const lineseek::ResultEntries& entries() const { return model_->entries(); }
    // The hits the last paint of entry `index` showed; null when it is not on screen or has
    // not been painted since it came there.
    const EntryHits* paintedHits(std::size_t index) const;
    ResultsModel* resultsModel() const { return model_; }

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;
    // Typing does not jump to an entry: entries start with blanks, digits or a path, and a
    // search by prefix would go through millions of rows on the GUI thread.
    void keyboardSearch(const QString& search) override { (void)search; }

signals:
    // The context menu is asked for (right button, the Menu key) over entry `row` (-1: no
    // entry there), to be shown at `globalPos`. A row clicked with the right button has
    // become the selected one.
    void entryMenuRequested(std::ptrdiff_t row, QPoint globalPos);

protected:
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;

private:
    int rows() const { return static_cast<int>(model_->rows()); }
    // The first row shown, and how many rows the viewport shows whole (at least one).
    int topRow() const;
    int pageRows() const;
    // The row at viewport height `y`, which may lie outside the rows.
    qint64 rowAtY(int y) const;
    // The rectangle of rows `first` to `last` in viewport coordinates, kept within a range
    // that cannot overflow for rows far from the view.
    QRect rowsRect(int first, int last) const;
    int rowWidth() const;
    // The widest of rows `first` to `last` of the model, as entryWidth measures them, or
    // `atLeast` when none is wider. A row whose bytes cannot reach `atLeast` (see
    // pixelsPerByte_) is not measured, so once a long entry has widened the list, the rows
    // that come after it cost a comparison each.
    int widestOf(int first, int last, int atLeast) const;
    // The width of an entry as LineWidth measures its shown text; entries of printable ASCII
    // in a fixed-pitch font are measured by counting, without building their text.
    int entryWidth(const lineseek::EntryRow& row) const;
    // The width of an entry of printable ASCII and tabs that takes `columns` columns (with the
    // line-number field), in a font where each takes asciiAdvance_.
    int asciiWidth(int columns, bool cut) const;
    // Paints one row: its panel, its text with the hits, and the focus frame.
    void paintRow(QPainter& painter, const QStyleOptionViewItem& option, std::size_t row);
    void fontChanged();
    void widenTo(int width);

    ResultsModel* model_;
    // What the last paints showed of the rows on screen.
    std::vector<std::pair<std::size_t, EntryHits>> painted_;
    int FMaxWidth = 0;
    int averageCharWidth_ = 0;
    int itemHeight_ = 0;
    // Set when every printable ASCII character of the font has the same advance, which is
    // then asciiAdvance_ (in pixels, fractional).
    bool asciiFixedPitch_ = false;
    qreal asciiAdvance_ = 0;
    qreal ellipsisAdvance_ = 0;
    // More than any one byte of an entry can take on screen: a tab runs to the next of every
    // kTabWidth columns, and a byte shows as at most one character (two columns when wide),
    // given room for a glyph from another font.
    qreal pixelsPerByte_ = 0;
};

} // namespace lineseek::ui
