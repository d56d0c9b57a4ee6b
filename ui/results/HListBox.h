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
#include "ui/results/ResultsFilter.h"
#include "ui/results/ResultsLayout.h"
#include "ui/results/ResultsModel.h"

class QPainter;

namespace lineseek::ui {

// The results list: the view of a ResultsModel (the entries of the searches since it was
// last cleared), in the system's fixed-pitch font, one line each. It only views: entries come
// into its model, and the list widens itself as rows are inserted.
//
// Its horizontal extent (the width the horizontal scroll bar covers) is the widest entry
// added since it was last cleared plus one average character width, and the room of a file
// entry's fold mark. Clearing the list lets it go, so the range follows the entries listed.
// A list whose entries all fit shows no horizontal scroll bar.
//
// A match entry shows the hits of the run that found it on a background of their own
// (HitBackground), found when the row is painted: only rows on screen cost
// anything, and the entry's text stays as it is. A row whose first hit lies to the right of
// what the list shows, when it is scrolled to its left edge, shows its line-number field, a
// cut mark and the text from a little before the hit, so the hit is in view.
//
// A file entry shows a fold mark before its path and its number of matching lines after it,
// apart and dimmed; neither is part of its text. The rows are a view (ResultsLayout) over the
// entries of the model: files fold (a click on the mark, Left and Right on the file entry,
// foldAll), a filter keeps the lines that hold a text (setFilterText, looked for on threads of
// its own, ResultsFilter), and the files may be sorted (sortFiles); the model's rows stay the
// entries, so the selection, the copies and every entry's number are the same in any view.
//
// Every row has the same height and width, so the view places a row by arithmetic: adding
// rows costs the same with ten rows in the list as with ten million, and the view keeps
// nothing per row. (A general list view lays out and stores a position for every row each
// time rows are added, which at millions of rows holds the window for a large part of a
// second per insertion.) The vertical scroll bar counts rows, the horizontal one pixels.
class THListBox : public QAbstractItemView {
    Q_OBJECT
public:
    // How the files follow each other: as the walk found them, or sorted (their lines stay
    // in line order under them).
    enum class FileOrder { Walk, Path, Name, Modified, Lines };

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

    // The rows shown (entries of folded files' lines and lines the filter leaves out do not
    // show), the entry each shows, and the row of an entry (-1 when it does not show).
    std::size_t shownRows() const { return layout_.rows(); }
    std::size_t entryAtRow(std::size_t row) const { return layout_.entryAt(row); }
    std::ptrdiff_t rowOfEntry(std::size_t entry) const { return layout_.rowOf(entry); }
    // The matching lines of the file of entry `index`, and of every file.
    std::size_t lineCountOf(std::size_t index) const;
    std::size_t linesFound() const { return layout_.linesFound(); }

    // Folds or unfolds the file of entry `index`; every file.
    void setFolded(std::size_t index, bool folded);
    bool isFolded(std::size_t index) const;
    void foldAll(bool folded);

    void sortFiles(FileOrder order);
    FileOrder fileOrder() const { return order_; }

    // Shows only the lines whose text or file's path holds `text` (ASCII letters in either
    // case), with their file entries; an empty text shows every entry. The answer comes when
    // the look has ended (filterApplied); the window goes on meanwhile.
    void setFilterText(const QString& text);
    QString filterText() const { return filterText_; }
    // A filter's look runs.
    bool filtering() const { return filter_.running(); }

    // Selects the next (or previous) matching line in the order shown, across files, unfolding
    // the file it is in; past the last (first) one it goes on from the first (last) and says
    // so (wrapped). False when there is none.
    bool selectNextMatch(bool forward);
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
    // A filter's answer is shown.
    void filterApplied();
    // `/` was typed in the list: the user asks for the filter box.
    void filterRequested();
    // selectNextMatch went past the end (forward) or the start and on from the other end.
    void wrapped(bool forward);
    // The rows shown changed (folded, filtered, sorted, cleared).
    void rowsShownChanged();

protected:
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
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
    int rows() const { return static_cast<int>(layout_.rows()); }
    // The model's index of the entry row `row` shows.
    QModelIndex indexOfRow(qint64 row) const {
        return model_->index(static_cast<int>(layout_.entryAt(static_cast<std::size_t>(row))), 0);
    }
    // The row that shows `index`; -1 when none does.
    qint64 rowOfIndex(const QModelIndex& index) const;
    // After the rows shown changed: the current entry stays, or its file entry when it went
    // out of view; the view is laid out and painted again.
    void shownChanged();
    // Looks for the filter's text in the entries it has not looked at.
    void lookFurther();
    // Sorts the files found so far by order_.
    void applyOrder();
    // Whether a click at viewport x `x` in a file entry's row falls on its fold mark.
    bool onFoldMark(int x) const;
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
    ResultsLayout layout_;
    ResultsFilter filter_;
    QString filterText_;
    FileOrder order_ = FileOrder::Walk;
    bool orderScheduled_ = false;
    // The room before a file entry's path that its fold mark takes.
    int markWidth_ = 0;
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
