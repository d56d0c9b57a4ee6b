#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Memory for the view's large buffers (the file's bytes, the line index). Blocks of 2 MB and
// more are aligned to 2 MB and asked for huge pages: faulting fresh memory in a small page at a
// time costs more than reading the file. Released with std::free.
void* AllocateLarge(std::size_t bytes);

template <typename T> struct LargeAllocator {
    using value_type = T;
    LargeAllocator() = default;
    template <typename U> LargeAllocator(const LargeAllocator<U>&) {}
    T* allocate(std::size_t count) {
        void* block = AllocateLarge(count * sizeof(T));
        if (!block) {
            throw std::bad_alloc();
        }
        return static_cast<T*>(block);
    }
    void deallocate(T* block, std::size_t) { std::free(block); }
    template <typename U> bool operator==(const LargeAllocator<U>&) const { return true; }
};

// A read-only view of one file's bytes, built for files of gigabytes: the bytes are held once
// (read, never mapped, so a file that shrinks under us cannot fault), an index of line starts
// is made in one pass, and only the lines on screen are decoded and painted.
//
// Lines follow the search engine's rule: CR LF, a lone CR and a lone LF each end one line; a
// line end as the file's last bytes adds no empty line after it. So line N here is line N of a
// match entry.
//
// Positions are byte offsets into the file, lines count from 0 in this interface. The caret
// and the selection's ends always sit on character boundaries: the start of a valid UTF-8
// sequence, or a single byte that is not part of one (shown as its Latin-1 character). Tabs
// stop every 8 columns; control bytes and NUL show as visible symbols and never cut a line.
class TextView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TextView(QWidget* parent = nullptr);
    ~TextView() override;

    // Told how far a load has come (0 to 1) between blocks of reading and indexing; returning
    // false stops the load.
    using Progress = std::function<bool(double fraction)>;

    // Reads the whole file and shows it from its top with the caret at 0. The path is the file's
    // name as bytes, passed to open() as it stands (a path past the system's length limit is
    // opened a folder at a time). When the file cannot be opened or is past
    // the size limit, the view keeps what it showed; a failure after that (a read error, no
    // memory, stopped by `progress`) leaves it empty. `error` (when given) receives the message
    // for the user, naming the path, or an empty text when `progress` stopped the load.
    bool load(const std::string& path, QString* error, const Progress& progress = {});
    // The largest file load() accepts: three quarters of the memory available now. Past it the
    // load fails with a message instead of pushing the machine into swapping or the OOM killer.
    static std::int64_t sizeLimit();
    // Drops the text: the view shows one empty line.
    void clear();

    const char* data() const { return bytes_.get(); }
    std::int64_t size() const { return size_; }

    std::int64_t lineCount() const { return static_cast<std::int64_t>(starts_.size()); }
    // Offset of the first byte of `line`, or -1 when there is no such line.
    std::int64_t lineStart(std::int64_t line) const;
    // Offset just past the line's last character (where its line end starts, if it has one).
    std::int64_t lineEnd(std::int64_t line) const;
    // The line holding `offset` (an offset inside a line end belongs to the line it ends).
    std::int64_t lineOfOffset(std::int64_t offset) const;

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

    // The selection as shown: UTF-8 decoded where valid, other bytes as Latin-1, control bytes
    // as their symbols, tabs as tabs, each line end as "\n".
    QString selectedText() const;
    // Puts the selection on the clipboard; with nothing selected the clipboard is left alone.
    // Returns false when nothing was copied: no selection, or one past kCopyLimit (which
    // beeps).
    bool copy() const;
    // The largest selection copy() puts on the clipboard, in bytes of the file.
    static constexpr std::int64_t kCopyLimit = std::int64_t{256} << 20;

    // Bytes as text for the user, the way the view decodes them (UTF-8 where valid, Latin-1
    // otherwise), without control symbols: for paths and file names.
    static QString decode(std::string_view bytes);

signals:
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
    void updateMetrics();
    void updateScrollBars();
    void setTop(std::int64_t line);
    void moveCaret(std::int64_t offset, bool extend, bool keepGoalColumn = false);
    void ensureCaretVisible();
    void dragTo();
    std::int64_t maxTop() const;
    std::int64_t columnOf(std::int64_t offset) const;
    std::int64_t offsetAtColumn(std::int64_t line, std::int64_t column, bool nearest) const;
    std::int64_t offsetAt(const QPoint& pos) const;
    std::int64_t nextPosition(std::int64_t offset) const;
    std::int64_t previousPosition(std::int64_t offset) const;
    std::int64_t snapToBoundary(std::int64_t offset) const;
    std::int64_t wordStart(std::int64_t offset) const;
    std::int64_t wordEnd(std::int64_t offset) const;

    // Where a column walk may start in a long line: the last mark at or before `key` (an offset
    // when byOffset, else a column). A short line's only mark is its start.
    struct ColumnMark {
        std::int64_t offset;
        std::int64_t column;
    };
    ColumnMark markBefore(std::int64_t line, bool byOffset, std::int64_t key) const;

    struct FreeBytes {
        void operator()(char* bytes) const;
    };
    using Bytes = std::unique_ptr<char[], FreeBytes>;
    Bytes bytes_;
    std::int64_t size_ = 0;
    // starts_[n] is the offset of line n; never empty (an empty file has one empty line).
    using LineStarts = std::vector<std::int64_t, LargeAllocator<std::int64_t>>;
    LineStarts starts_{0};
    // Widest line in columns as far as known: the longest line's byte count from the index pass
    // (an upper bound unless tabs widen it), raised when a painted line turns out wider.
    mutable std::int64_t widest_ = 0;
    mutable bool widestGrew_ = false;

    // Lines of kMarkSpacing bytes and more keep (offset, column) marks at character boundaries
    // about that far apart, made as far as a walk has gone, so that a column deep in a line of
    // megabytes is found without walking it from its start. Kept for a few hundred lines.
    static constexpr std::int64_t kMarkSpacing = 64 << 10;
    mutable std::unordered_map<std::int64_t, std::vector<ColumnMark>> marks_;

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
};
