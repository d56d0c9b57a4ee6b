#pragma once

// The viewer's text widget: painting, caret, selection and input over a TextBuffer.

#include <QAbstractScrollArea>
#include <QBasicTimer>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "search/match/Occurrences.h"
#include "ui/results/DisplayText.h"
#include "ui/viewer/TextBuffer.h"

class QKeyEvent;
class QPaintEvent;
class QPainter;
namespace lineseek {
class Query;
}

namespace lineseek::ui {

// The viewer's text widget: a read-only view of a TextBuffer (one file's bytes, built for
// files of gigabytes) that paints only the lines on screen, with a caret, a selection, the
// keys and the mouse of a read-only editor.
//
// Positions are byte offsets into the file, lines count from 0 in this interface. The caret
// and the selection's ends always sit on character boundaries. Characters show by the display
// rule (DisplayText.h): control bytes and NUL as visible symbols that never cut a line.
class TextView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TextView(QWidget* parent = nullptr);
    ~TextView() override;

    using Progress = TextBuffer::Progress;

    // Loads the file as TextBuffer::load does and shows it from its top with the caret at 0.
    // When the buffer keeps its text (the file could not be opened, or is too large), so does
    // the view; otherwise it shows whatever the buffer holds after the load.
    bool load(const std::string& path, QString* error, const Progress& progress = {});
    static std::int64_t sizeLimit() { return TextBuffer::sizeLimit(); }
    // Loads only the part of the file around the line at `offset` (TextBuffer::loadExcerpt)
    // and shows it with that line marked and as near the middle as the text allows.
    bool loadExcerpt(const std::string& path, std::int64_t offset, std::int64_t lineNumber,
                     std::int64_t before, std::int64_t after, QString* error);
    // Drops the text: the view shows one empty line.
    void clear();

    const TextBuffer& buffer() const { return text_; }
    // The buffer's lookups most callers need.
    const char* data() const { return text_.data(); }
    std::int64_t size() const { return text_.size(); }
    std::int64_t lineCount() const { return text_.lineCount(); }
    std::int64_t lineStart(std::int64_t line) const { return text_.lineStart(line); }
    std::int64_t lineEnd(std::int64_t line) const { return text_.lineEnd(line); }
    std::int64_t lineOfOffset(std::int64_t offset) const { return text_.lineOfOffset(offset); }

    std::int64_t topLine() const { return top_; }
    // Makes `line` the top visible line, or as near as the end of the text allows.
    void scrollToTopLine(std::int64_t line);
    // Lines that fit whole in the view (at least 1).
    int visibleLines() const;

    std::int64_t caret() const { return caret_; }
    std::int64_t anchor() const { return anchor_; }
    std::int64_t caretLine() const { return lineOfOffset(caret_); }
    std::int64_t selectionStart() const { return std::min(anchor_, caret_); }
    std::int64_t selectionEnd() const { return std::max(anchor_, caret_); }
    bool hasSelection() const { return anchor_ != caret_; }
    // Empty selection at `offset` (moved to the nearest character boundary), scrolled into view.
    void setCaret(std::int64_t offset);
    // Selects from `anchor` to `caret` (the caret is the moving end) and scrolls it into view.
    void select(std::int64_t anchor, std::int64_t caret);
    void selectAll();

    // The selection as shown (TextBuffer::text).
    QString selectedText() const { return text_.text(selectionStart(), selectionEnd()); }
    // Puts the selection on the clipboard; with nothing selected the clipboard is left alone.
    // Returns false when nothing was copied: no selection, or one past the copy limit, which
    // copyRefused() tells.
    bool copy();
    // The largest selection copy() puts on the clipboard, in bytes of the file.
    std::int64_t copyLimit() const { return copyLimit_; }
    // Sets the copy limit (kCopyLimit by default); for tests.
    void setCopyLimit(std::int64_t bytes) { copyLimit_ = bytes; }

    // Shows the hits of what `run` looked for in the lines on screen, by its matcher and word
    // rule, on the background of hits (outside the selection); null shows none. Kept until
    // the next call.
    void setRunQuery(std::shared_ptr<const lineseek::Query> run);
    // The first hit of the run's text on `line`: its offset and its text's length; nothing
    // when there is no run or no hit.
    std::optional<std::pair<std::int64_t, std::int64_t>> firstHitOn(std::int64_t line) const;
    // Scrolls sideways, when needed, so that the text from `begin` to `end` (offsets in the
    // text) is in view, some of what comes before it too; the caret stays where it is.
    void showSideways(std::int64_t begin, std::int64_t end);
    // What the last paint showed: each line on screen that has hits, with their byte ranges
    // (offsets in the file) as far as it painted the line.
    using LineHits = std::pair<std::int64_t, std::vector<lineseek::ByteRange>>;
    const std::vector<LineHits>& paintedHits() const { return paintedHits_; }

    // Shows the file's line numbers (TextBuffer::firstLineNumber() and on) in a margin at the
    // left; off by default.
    void setLineNumbersShown(bool shown);
    bool lineNumbersShown() const { return lineNumbers_ != nullptr; }
    // The line (from 0) painted as the marked one, its number in bold; -1 for none.
    void setMarkedLine(std::int64_t line);
    std::int64_t markedLine() const { return marked_; }

signals:
    // A selection of `bytes` bytes was not copied: it is past the copy limit.
    void copyRefused(std::int64_t bytes);
    // After a mouse button press has been handled (the caret has moved by then).
    void mousePressed();
    // After a key release in the view.
    void keyReleased();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // What a key asks of the caret.
    enum class Move {
        None,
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
    static Move moveFor(const QKeyEvent* event, bool& extend);
    // Where `move` takes the caret; Up, Down and the page keys keep the goal column (and the
    // page keys scroll).
    std::int64_t targetOf(Move move, bool extend);
    std::int64_t verticalTarget(std::int64_t lines, bool scroll);

    // Painting, a line at a time.
    struct PaintContext;
    void paintLine(QPainter& painter, const PaintContext& context, int row);
    void paintGlyph(QPainter& painter, const PaintContext& context, char32_t shown, int columns,
                    double x, int y, bool selected);

    // The ranges of the run's hits on `line` that overlap bytes [from, to) of the file.
    std::vector<lineseek::ByteRange> hitsOn(std::int64_t line, std::int64_t from,
                                            std::int64_t to) const;
    void resetPosition();
    void updateMetrics();
    void updateScrollBars();
    void setTop(std::int64_t line);
    void moveCaret(std::int64_t offset, bool extend, bool keepGoalColumn = false);
    void ensureCaretVisible();
    void dragTo();
    std::int64_t maxTop() const;
    std::int64_t offsetAt(const QPoint& pos) const;

    TextBuffer text_;
    // Widest line in columns as far as known: the longest line's byte count from the index pass
    // (an upper bound unless tabs widen it), raised when a painted line turns out wider.
    std::int64_t widest_ = 0;
    bool widestGrew_ = false;

    std::int64_t top_ = 0;
    int topScale_ = 1; // lines per vertical scroll bar step, for more lines than an int holds
    std::int64_t anchor_ = 0;
    std::int64_t caret_ = 0;
    std::int64_t goalColumn_ = -1; // column kept by Up/Down/Page moves
    bool dragging_ = false;
    QPoint dragPoint_;
    QBasicTimer autoScroll_;

    qreal cellWidth_ = 8;
    int lineHeight_ = 16;
    int ascent_ = 12;
    bool controlPictures_ = true;
    std::int64_t copyLimit_ = kCopyLimit;

    std::shared_ptr<const lineseek::Query> run_;
    std::vector<LineHits> paintedHits_;

    class LineNumbers;
    LineNumbers* lineNumbers_ = nullptr;
    std::int64_t marked_ = -1;
    void updateMargin();
    void paintLineNumbers(QPainter& painter, const QRect& rect);
};

} // namespace lineseek::ui
