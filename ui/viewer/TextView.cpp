// The viewer's text widget (see TextView.h).

#include "ui/viewer/TextView.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimerEvent>

#include <algorithm>
#include <climits>

#include "search/match/WordRule.h"
#include "ui/results/DisplayText.h"
#include "ui/results/Highlight.h"

namespace lineseek::ui {

namespace {

// Whether text in `font` lies on fixed cells: the font says it is fixed-pitch, and narrow, wide
// and blank characters measure alike.
bool IsFixedPitch(const QFont& font) {
    if (!QFontInfo(font).fixedPitch()) {
        return false;
    }
    const QFontMetricsF metrics(font);
    const qreal cell = metrics.horizontalAdvance(QLatin1Char('M'));
    for (const char c : {'i', 'l', 'W', ' ', '.'}) {
        if (metrics.horizontalAdvance(QLatin1Char(c)) != cell) {
            return false;
        }
    }
    return true;
}

// `font` when it is fixed-pitch; else a fixed-pitch font of its size: the system's `monospace`
// family, then monospace fonts that most systems have. `font` when none is.
QFont FixedPitchFont(const QFont& font) {
    if (IsFixedPitch(font)) {
        return font;
    }
    for (const char* family : {"monospace", "DejaVu Sans Mono", "Liberation Mono", "Noto Mono",
                               "Noto Sans Mono", "Courier New"}) {
        QFont candidate = font;
        candidate.setFamilies({QLatin1String(family)});
        // The style hint and fixed-pitch flag let font matching pick a monospace face when the
        // named family is missing; the candidate is still measured, so only a face that really
        // lies on cells is taken.
        candidate.setStyleHint(QFont::Monospace);
        candidate.setFixedPitch(true);
        if (IsFixedPitch(candidate)) {
            return candidate;
        }
    }
    // When no candidate measures fixed, the given font is kept and the text is still laid out on
    // cells of its 'M' width.
    return font;
}

} // namespace

TextView::TextView(QWidget* parent) : QAbstractScrollArea(parent) {
    // The theme's fixed font, when it really is fixed-pitch: the text is laid out on cells.
    setFont(FixedPitchFont(QFontDatabase::systemFont(QFontDatabase::FixedFont)));
    setFocusPolicy(Qt::StrongFocus);
    // Keys are read here only as caret moves and shortcuts, so no input method composes text into
    // the view.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setCursor(Qt::IBeamCursor);
    // paintEvent fills the whole viewport with the Base brush itself before drawing.
    viewport()->setAutoFillBackground(false);
    updateMetrics();
    updateScrollBars();
}

TextView::~TextView() = default;

bool TextView::load(const std::string& path, QString* error, const Progress& progress) {
    // The revision tells whether the load replaced the text; a load that fails and keeps the old
    // text keeps the old position too.
    const std::uint64_t before = text_.revision();
    const bool loaded = text_.load(path, error, progress);
    if (text_.revision() != before) {
        // A new text starts at its top with the caret at 0.
        resetPosition();
    }
    return loaded;
}

void TextView::clear() {
    text_.clear();
    // -1 is no marked line: no row number can equal it, so no margin number turns bold and no row
    // gets the marked background.
    marked_ = -1;
    resetPosition();
}

bool TextView::loadExcerpt(const std::string& path, std::int64_t offset, std::int64_t lineNumber,
                           std::int64_t before, std::int64_t after, QString* error) {
    const bool loaded = text_.loadExcerpt(path, offset, lineNumber, before, after, error);
    marked_ = loaded ? lineNumber - text_.firstLineNumber() : -1;
    resetPosition();
    if (loaded) {
        // The marked line is centred: with 30 visible lines and row 40 marked, the top is 25.
        setTop(std::max<std::int64_t>(0, marked_ - visibleLines() / 2));
        // Placing the caret runs ensureCaretVisible, which may move the top, so the top is centred
        // again after it.
        setCaret(lineStart(marked_));
        setTop(std::max<std::int64_t>(0, marked_ - visibleLines() / 2));
    }
    return loaded;
}

// The margin of line numbers, painted by the view.
class TextView::LineNumbers : public QWidget {
public:
    explicit LineNumbers(TextView* view) : QWidget(view), view_(view) {
        setObjectName(QStringLiteral("lineNumbers"));
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        view_->paintLineNumbers(painter, event->rect());
    }

private:
    TextView* view_;
};

void TextView::setLineNumbersShown(bool shown) {
    // Nothing to do when the margin is already in the requested state, so a repeated call neither
    // adds a second margin nor deletes a null one.
    if (shown == (lineNumbers_ != nullptr)) {
        return;
    }
    if (shown) {
        lineNumbers_ = new LineNumbers(this);
        lineNumbers_->show();
    } else {
        // The margin widget is a child of the view; deleting it removes it from the view at once.
        delete lineNumbers_;
        lineNumbers_ = nullptr;
    }
    // The viewport margin follows, either the number width or none.
    updateMargin();
}

void TextView::setMarkedLine(std::int64_t line) {
    marked_ = line;
    viewport()->update();
    if (lineNumbers_ != nullptr) {
        lineNumbers_->update();
    }
}

// The margin is as wide as the largest line number shown, plus a cell each side.
void TextView::updateMargin() {
    if (lineNumbers_ == nullptr) {
        setViewportMargins(0, 0, 0, 0);
        return;
    }
    // The last line number sets the width: with firstLineNumber 1 and 12345 lines it has 5 digits,
    // so 7 cells, 56 pixels at a cell width of 8.
    const std::int64_t last = text_.firstLineNumber() + lineCount() - 1;
    const int width = static_cast<int>((QString::number(last).size() + 2) * cellWidth_);
    setViewportMargins(width, 0, 0, 0);
    const QRect area = viewport()->geometry();
    // The margin widget sits in the space the viewport margin leaves, left of the viewport and as
    // tall as it.
    lineNumbers_->setGeometry(area.left() - width, area.top(), width, area.height());
    lineNumbers_->update();
}

void TextView::paintLineNumbers(QPainter& painter, const QRect& rect) {
    const QPalette& pal = palette();
    painter.fillRect(rect, pal.brush(QPalette::Window));
    painter.setFont(font());
    const int width = lineNumbers_->width();
    // One row more than whole rows fit, for the partly shown row at the bottom.
    const int rows = lineNumbers_->height() / lineHeight_ + 1;
    for (int row = 0; row < rows && top_ + row < lineCount(); ++row) {
        const std::int64_t line = top_ + row;
        QFont numberFont = font();
        // Only the marked line's number is bold and in the window text colour; the rest take the
        // placeholder colour.
        numberFont.setBold(line == marked_);
        painter.setFont(numberFont);
        painter.setPen(
            pal.color(line == marked_ ? QPalette::WindowText : QPalette::PlaceholderText));
        // The box stops one cell short of the margin's right edge, the gap between the numbers and
        // the text.
        const QRect box(0, row * lineHeight_, width - static_cast<int>(cellWidth_), lineHeight_);
        painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(text_.firstLineNumber() + line));
    }
}

// The top of the text, the caret at 0, for a text just loaded or dropped.
void TextView::resetPosition() {
    updateMargin();
    // The widest line starts at the buffer's longest line and only grows from there, in painting
    // and caret moves.
    widest_ = text_.longestLine();
    anchor_ = caret_ = 0;
    goalColumn_ = -1;
    dragging_ = false;
    top_ = 0;
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
}

int TextView::visibleLines() const {
    // At least one line, so that paging and centring still move on a viewport shorter than a line.
    return std::max(1, viewport()->height() / lineHeight_);
}

std::int64_t TextView::maxTop() const {
    // The top line stops where the last line reaches the bottom; a text shorter than the view
    // stays at 0.
    return std::max<std::int64_t>(0, lineCount() - visibleLines());
}

void TextView::scrollToTopLine(std::int64_t line) {
    setTop(line);
}

void TextView::setTop(std::int64_t line) {
    // Clamped so that any line asked for, even past the end or negative, gives a valid top.
    top_ = std::clamp<std::int64_t>(line, 0, maxTop());
    QScrollBar* bar = verticalScrollBar();
    // The scroll bar shows the top in steps of topScale_ lines.
    const int value = static_cast<int>(top_ / topScale_);
    // Setting the bar only when its value differs, since a change calls scrollContentsBy, which
    // then finds top_ already shown and keeps it.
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
    if (lineNumbers_ != nullptr) {
        lineNumbers_->update();
    }
}

void TextView::updateMetrics() {
    const QFontMetricsF metricsF(font());
    const QFontMetrics metrics(font());
    // Columns are measured in the width of 'M', at least 1 so that pixel-to-column divisions never
    // divide by zero.
    cellWidth_ = std::max<qreal>(1, metricsF.horizontalAdvance(QLatin1Char('M')));
    // The line height divides pixels into rows throughout, so it is held to at least 1.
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
        AppendCodePoint(text, c);
        painter.drawText(QPointF(8, 40), text);
        return image;
    };
    // A font for the pictures draws U+2400 differently from the unassigned U+10FFFD; when both
    // render alike, paintGlyph falls back to caret notation.
    controlPictures_ = render(0x2400) != render(0x10FFFD);
}

void TextView::updateScrollBars() {
    const std::int64_t top = maxTop();
    // A shrunken text or taller viewport can lower maxTop, so the top is pulled back within it.
    top_ = std::min(top_, top);
    // The scale keeps the bar's range within an int: a maxTop of 5,000,000,000 gives 5,000,000,000
    // / 2,147,483,647 + 1 = 3, and a range of 0 to 1,666,666,666; any maxTop below INT_MAX gives
    // 1.
    topScale_ = static_cast<int>(top / INT_MAX + 1);
    QScrollBar* vertical = verticalScrollBar();
    vertical->setRange(0, static_cast<int>(top / topScale_));
    // The page step is in bar steps too, so it is divided by the same scale.
    vertical->setPageStep(std::max(1, visibleLines() / topScale_));
    vertical->setSingleStep(1);

    QScrollBar* horizontal = horizontalScrollBar();
    // One cell more than the widest line, for the caret after its last character.
    const double width = static_cast<double>(widest_ + 1) * cellWidth_;
    // The horizontal range is the pixels the text is wider than the viewport, none when it fits,
    // capped at INT_MAX / 2 pixels.
    const double range = std::clamp(width - viewport()->width(), 0.0, double(INT_MAX / 2));
    horizontal->setRange(0, static_cast<int>(range));
    horizontal->setPageStep(std::max(1, viewport()->width()));
    horizontal->setSingleStep(std::max(1, static_cast<int>(cellWidth_)));
    // The range now covers widest_, so no queued update is needed until a paint finds a wider
    // line.
    widestGrew_ = false;
}

void TextView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateMargin();
    updateScrollBars();
    // The new size changes maxTop, so the top is clamped again and the bar moved to match.
    setTop(top_);
}

void TextView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // A font given later must lie on cells too.
        const QFont fixed = FixedPitchFont(font());
        if (fixed != font()) {
            // setFont raises another FontChange, and that call updates the metrics with the fixed
            // font.
            setFont(fixed); // comes back here
            return;
        }
        updateMetrics();
        updateScrollBars();
        viewport()->update();
    }
}

// What every line of one paint shares.
struct TextView::PaintContext {
    const unsigned char* base;
    int xOffset;
    double leftColumn;
    double rightColumn;
    std::int64_t selStart;
    std::int64_t selEnd;
    QColor textColor;
    QColor selectedColor;
    QColor hitColor;
};

void TextView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    const QPalette& pal = palette();
    painter.fillRect(viewport()->rect(), pal.brush(QPalette::Base));
    painter.setFont(font());

    const int xOffset = horizontalScrollBar()->value();
    // The visible columns are fractional: a scroll of 100 pixels with 8-pixel cells makes the view
    // start at column 12.5, in the middle of a cell.
    const PaintContext context{reinterpret_cast<const unsigned char*>(text_.data()),
                               xOffset,
                               xOffset / cellWidth_,
                               (xOffset + viewport()->width()) / cellWidth_,
                               selectionStart(),
                               selectionEnd(),
                               pal.color(QPalette::Text),
                               pal.color(QPalette::HighlightedText),
                               HitBackground(pal, pal.currentColorGroup(), false)};
    // Hit ranges are gathered afresh on each paint, only for the lines painted.
    paintedHits_.clear();
    const int rows = viewport()->height() / lineHeight_ + 1;
    // The marked line's background is filled first so that selection and hit backgrounds paint
    // over it.
    if (marked_ >= top_ && marked_ < top_ + rows) {
        painter.fillRect(QRect(0, static_cast<int>(marked_ - top_) * lineHeight_,
                               viewport()->width(), lineHeight_),
                         pal.brush(QPalette::AlternateBase));
    }
    for (int row = 0; row < rows && top_ + row < lineCount(); ++row) {
        paintLine(painter, context, row);
    }
    // A one-pixel frame in the highlight colour shows the view has the keyboard focus.
    if (hasFocus()) {
        painter.setPen(QPen(pal.color(QPalette::Highlight), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(viewport()->rect().adjusted(0, 0, -1, -1));
    }
    // A line wider than known widens the horizontal range, after this paint.
    if (widestGrew_) {
        // Queued, so the scroll bars are changed after the paint ends rather than during it.
        QMetaObject::invokeMethod(this, &TextView::updateScrollBars, Qt::QueuedConnection);
    }
}

void TextView::paintLine(QPainter& painter, const PaintContext& context, int row) {
    const QPalette& pal = palette();
    const std::int64_t line = top_ + row;
    const int y = row * lineHeight_;
    // lineStart and lineEnd are byte offsets into the whole text; end is where the line's end
    // bytes begin.
    const std::int64_t start = lineStart(line);
    const std::int64_t end = lineEnd(line);

    // Runs of plain ASCII of one selection state are drawn as one text; every other character
    // on its own.
    QString run;
    double runX = 0;
    bool runSelected = false;
    const auto flush = [&] {
        if (!run.isEmpty()) {
            painter.setPen(runSelected ? context.selectedColor : context.textColor);
            painter.drawText(QPointF(runX, y + ascent_), run);
            run.clear();
        }
    };

    // Long lines start from the last mark left of the view, not from their first byte.
    const TextBuffer::ColumnMark mark =
        text_.markBefore(line, false, static_cast<std::int64_t>(std::max(0.0, context.leftColumn)));
    std::int64_t pos = mark.offset;
    std::int64_t column = mark.column;
    // The hits in the bytes this walk can reach: a character takes at most 4 bytes and at least
    // one column, a tab at most kTabWidth columns.
    const std::vector<lineseek::ByteRange> hits =
        hitsOn(line, pos,
               pos + 4 * (static_cast<std::int64_t>(context.rightColumn) - column + 1 + kTabWidth));
    std::size_t hit = 0;
    // The walk ends at the line end or once it passes the right edge, so a long line costs only
    // the bytes from its mark to the view's right side.
    while (pos < end && column < context.rightColumn) {
        // The column is passed so that a tab can take its width from where it stands.
        const Glyph g = GlyphAt(context.base + pos, context.base + end, column);
        // A glyph that ends past the left column is drawn, even one cut off by the left edge.
        if (column + g.columns > context.leftColumn) {
            const double x = column * cellWidth_ - context.xOffset;
            const bool selected = pos >= context.selStart && pos < context.selEnd;
            // Hits ending at or before this byte are passed; pos only grows, so the index never
            // goes back.
            while (hit < hits.size() && static_cast<std::int64_t>(hits[hit].second) <= pos) {
                ++hit;
            }
            // A selected glyph takes the selection background; a hit's background is drawn only on
            // unselected glyphs.
            if (selected) {
                painter.fillRect(QRectF(x, y, g.columns * cellWidth_, lineHeight_),
                                 pal.brush(QPalette::Highlight));
            } else if (hit < hits.size() && static_cast<std::int64_t>(hits[hit].first) <= pos) {
                painter.fillRect(QRectF(x, y, g.columns * cellWidth_, lineHeight_),
                                 context.hitColor);
            }
            const bool plain = g.shown >= 0x20 && g.shown < 0x7F;
            // A new run starts at any glyph that is not plain, at a change of selection state, or
            // when the run is empty, so that runX is the x of the run's first character.
            if (!plain || selected != runSelected || run.isEmpty()) {
                flush();
                runX = x;
                runSelected = selected;
            }
            if (plain) {
                run.append(QChar(static_cast<char16_t>(g.shown)));
            } else {
                // Everything outside printable ASCII (tabs, control bytes, multi-byte characters)
                // is drawn on its own at its own cell.
                paintGlyph(painter, context, g.shown, g.columns, x, y, selected);
            }
        }
        column += g.columns;
        pos += g.bytes;
    }
    flush();
    if (!hits.empty()) {
        // The line's hits are kept with the line for the hits drawn in this paint.
        paintedHits_.emplace_back(line, hits);
    }

    // Only a walk that reached the line's end knows its whole width; a walk stopped at the right
    // edge says nothing of it.
    if (pos >= end) {
        if (column > widest_) {
            widest_ = column;
            widestGrew_ = true;
        }
        // A selected line end shows as one selected cell after the line.
        if (line + 1 < lineCount() && context.selStart <= end && context.selEnd > end) {
            painter.fillRect(
                QRectF(column * cellWidth_ - context.xOffset, y, cellWidth_, lineHeight_),
                pal.brush(QPalette::Highlight));
        }
    }
    // The caret is drawn on a line whose range holds it, from its start to its end included, as a
    // two-pixel bar in the text colour.
    if (hasFocus() && caret_ >= start && caret_ <= end) {
        const double x = text_.columnOf(caret_) * cellWidth_ - context.xOffset;
        painter.fillRect(QRectF(x, y, 2, lineHeight_), context.textColor);
    }
}

void TextView::paintGlyph(QPainter& painter, const PaintContext& context, char32_t shown,
                          int columns, double x, int y, bool selected) {
    const QPalette& pal = palette();
    const int byte = ControlByteShownAs(shown);
    // ControlByteShownAs gives -1 for a character that is not a control byte's shown form.
    if (byte >= 0 && !controlPictures_) {
        // No font draws the control pictures: the byte's caret-notation letter (NUL @,
        // SOH A, ... ESC [, DEL ?) in reverse video.
        const QRectF box(x, y + 1, columns * cellWidth_, lineHeight_ - 2);
        painter.fillRect(box, selected ? context.selectedColor : context.textColor);
        painter.setPen(selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base));
        // XOR with 0x40 turns a control byte into its caret-notation letter.
        painter.drawText(QPointF(x, y + ascent_), QString(QChar(byte ^ 0x40)));
    } else if (shown != 0) {
        // Drawn on its own so that a glyph of another advance (a fallback font, a control
        // picture) cannot shift the columns after it.
        QString one;
        AppendCodePoint(one, shown);
        painter.setPen(selected ? context.selectedColor : context.textColor);
        painter.drawText(QPointF(x, y + ascent_), one);
    }
}

void TextView::setRunQuery(std::shared_ptr<const lineseek::Query> run) {
    run_ = std::move(run);
    viewport()->update();
}

std::vector<lineseek::ByteRange> TextView::hitsOn(std::int64_t line, std::int64_t from,
                                                  std::int64_t to) const {
    const std::int64_t start = lineStart(line);
    const std::int64_t end = lineEnd(line);
    // No query, no line, or an empty or reversed window gives no hits.
    if (!run_ || start < 0 || from >= end || to <= from) {
        return {};
    }
    // The query sees only this line's bytes, so every offset it returns is relative to the line
    // start and is moved to the whole text after.
    const std::string_view bytes(text_.data() + start, static_cast<std::size_t>(end - start));
    std::vector<lineseek::ByteRange> hits =
        run_->find(bytes, {false, static_cast<std::size_t>(std::max(from - start, std::int64_t{0})),
                           static_cast<std::size_t>(std::min(to, end) - start)});
    for (lineseek::ByteRange& range : hits) {
        range.first += static_cast<std::size_t>(start);
        range.second += static_cast<std::size_t>(start);
    }
    return hits;
}

std::optional<std::pair<std::int64_t, std::int64_t>> TextView::firstHitOn(std::int64_t line) const {
    const std::int64_t end = lineEnd(line);
    // A part at a time, so that a hit near the start of a line of megabytes is found at once;
    // a pattern is matched against the whole line anyway, so it takes the line in one part.
    const std::int64_t part = run_ && run_->judgesLines() ? end + 1 : std::int64_t{1} << 20;
    // A negative line start ends the loop at once, giving no hit.
    for (std::int64_t from = lineStart(line); from >= 0 && from < end; from += part) {
        const std::vector<lineseek::ByteRange> hits = hitsOn(line, from, from + part);
        if (!hits.empty()) {
            // A literal's first occurrence, or the first match of a pattern.
            const std::size_t length = run_->judgesLines()
                                           ? hits.front().second - hits.front().first
                                           : run_->text().size();
            return std::pair{static_cast<std::int64_t>(hits.front().first),
                             static_cast<std::int64_t>(length)};
        }
    }
    return std::nullopt;
}

std::int64_t TextView::offsetAt(const QPoint& point) const {
    const std::int64_t row = point.y() < 0 ? -1 : point.y() / lineHeight_;
    const std::int64_t line = std::clamp<std::int64_t>(top_ + row, 0, lineCount() - 1);
    const double x = std::max(0, point.x() + horizontalScrollBar()->value());
    // The column is passed in half cells, so that the offset lands on the boundary nearer the
    // point: 20 pixels with 8-pixel cells is 5 half cells, column 2.5.
    return text_.offsetAtColumn(line, static_cast<std::int64_t>(2 * x / cellWidth_), true);
}

void TextView::setCaret(std::int64_t offset) {
    // Snapped so the caret never sits inside a multi-byte character.
    const std::int64_t at = text_.snapToBoundary(offset);
    select(at, at);
}

void TextView::select(std::int64_t anchor, std::int64_t caret) {
    anchor_ = text_.snapToBoundary(anchor);
    caret_ = text_.snapToBoundary(caret);
    goalColumn_ = -1;
    // Setting the caret or a selection scrolls the caret into view.
    ensureCaretVisible();
    viewport()->update();
}

void TextView::selectAll() {
    anchor_ = 0;
    // All of the text, the caret at its end, which ensureCaretVisible then scrolls to.
    caret_ = text_.textEnd();
    goalColumn_ = -1;
    ensureCaretVisible();
    viewport()->update();
}

void TextView::moveCaret(std::int64_t offset, bool extend, bool keepGoalColumn) {
    caret_ = offset;
    if (!extend) {
        anchor_ = offset;
    }
    // Vertical moves keep the goal column, so a caret passing short lines returns to its column on
    // longer ones.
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
        // The caret line becomes the bottom row, moving the view as little as it can.
        setTop(line - visibleLines() + 1);
    }
    const std::int64_t column = text_.columnOf(caret_);
    // A caret past the known widest column widens the horizontal range before the scroll bar is
    // set to it.
    if (column > widest_) {
        widest_ = column;
        updateScrollBars();
    }
    QScrollBar* bar = horizontalScrollBar();
    const double x = column * cellWidth_;
    const int width = viewport()->width();
    if (x < bar->value()) {
        // Scrolling leaves a quarter of the view around the caret: with an 800-pixel view and a
        // caret at x 1000 with 8-pixel cells, the bar goes to 1000 + 8 - 800 + 200 = 408, within
        // the bar's maximum.
        bar->setValue(static_cast<int>(std::max(0.0, x - width / 4.0)));
    } else if (x + cellWidth_ > bar->value() + width) {
        bar->setValue(static_cast<int>(
            std::min<double>(x + cellWidth_ - width + width / 4.0, bar->maximum())));
    }
}

void TextView::showSideways(std::int64_t begin, std::int64_t end) {
    const std::int64_t last = text_.columnOf(end);
    if (last > widest_) {
        widest_ = last;
        updateScrollBars();
    }
    QScrollBar* bar = horizontalScrollBar();
    const double left = static_cast<double>(text_.columnOf(begin)) * cellWidth_;
    const double right = static_cast<double>(last) * cellWidth_;
    const int width = viewport()->width();
    // A range already fully in view leaves the scroll bar where it is.
    if (left >= bar->value() && right <= bar->value() + width) {
        return;
    }
    // The smaller of the two positions wins, so the range's start stays in view even when the
    // range is wider than the view.
    bar->setValue(static_cast<int>(std::clamp<double>(
        std::min(left - width / 4.0, right - width + width / 4.0), 0, bar->maximum())));
}

bool TextView::copy() {
    if (!hasSelection()) {
        return false;
    }
    // A selection larger than copyLimit_ is not copied; the signal carries its size in bytes.
    if (selectionEnd() - selectionStart() > copyLimit_) {
        emit copyRefused(selectionEnd() - selectionStart());
        return false;
    }
    QGuiApplication::clipboard()->setText(selectedText());
    return true;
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
    bool extend = false;
    const Move move = moveFor(event, extend);
    if (move == Move::None) {
        // Not ours (Escape, Enter, shortcuts): let the window have it.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const bool vertical =
        move == Move::Up || move == Move::Down || move == Move::PageUp || move == Move::PageDown;
    // Up, down and page moves keep the goal column; every other move resets it.
    moveCaret(targetOf(move, extend), extend, vertical);
}

TextView::Move TextView::moveFor(const QKeyEvent* event, bool& extend) {
    struct Key {
        QKeySequence::StandardKey move;
        QKeySequence::StandardKey select;
        Move kind;
    };
    static constexpr Key keys[] = {
        {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, Move::Left},
        {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, Move::Right},
        {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, Move::Up},
        {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, Move::Down},
        {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, Move::PageUp},
        {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, Move::PageDown},
        {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, Move::Home},
        {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, Move::End},
        {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, Move::DocStart},
        {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, Move::DocEnd},
        {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord, Move::WordLeft},
        {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, Move::WordRight},
    };
    for (const Key& key : keys) {
        // A key bound to both the move and the select sequence extends, since extend comes from
        // the select match alone.
        if (event->matches(key.move) || event->matches(key.select)) {
            extend = event->matches(key.select);
            return key.kind;
        }
    }
    return Move::None;
}

std::int64_t TextView::targetOf(Move move, bool extend) {
    const std::int64_t line = caretLine();
    // A page is one line less than the visible lines, so the last line seen stays on the screen.
    const std::int64_t page = std::max(1, visibleLines() - 1);
    switch (move) {
    case Move::Left:
        // With a selection and no Shift, Left collapses it to its start rather than moving one
        // character; Right does the same at its end.
        return hasSelection() && !extend ? selectionStart() : text_.previousPosition(caret_);
    case Move::Right:
        return hasSelection() && !extend ? selectionEnd() : text_.nextPosition(caret_);
    case Move::Up:
        return verticalTarget(-1, false);
    case Move::Down:
        return verticalTarget(1, false);
    case Move::PageUp:
        return verticalTarget(-page, true);
    case Move::PageDown:
        return verticalTarget(page, true);
    case Move::Home:
        return lineStart(line);
    case Move::End:
        return lineEnd(line);
    case Move::DocStart:
        return 0;
    case Move::DocEnd:
        return text_.textEnd();
    case Move::WordLeft:
        return text_.wordStart(text_.previousPosition(caret_));
    case Move::WordRight: {
        const std::int64_t at = text_.wordEnd(caret_);
        // At a word's end, or between words, wordEnd gives the caret back, so the move steps one
        // character to make progress.
        return at == caret_ ? text_.nextPosition(caret_) : at;
    }
    case Move::None:
        break;
    }
    return caret_;
}

std::int64_t TextView::verticalTarget(std::int64_t lines, bool scroll) {
    if (goalColumn_ < 0) {
        // The first of a run of vertical moves fixes the column the following ones aim at.
        goalColumn_ = text_.columnOf(caret_);
    }
    // The target line is clamped to the text, so a move past either end lands on the first or last
    // line.
    const std::int64_t target = std::clamp<std::int64_t>(caretLine() + lines, 0, lineCount() - 1);
    if (scroll) {
        // A page move scrolls the view by the same count, so the caret keeps its row.
        setTop(top_ + lines);
    }
    // The goal column is doubled into half cells, the unit offsetAtColumn is given in offsetAt
    // too.
    return text_.offsetAtColumn(target, 2 * goalColumn_, true);
}

void TextView::keyReleaseEvent(QKeyEvent* event) {
    QAbstractScrollArea::keyReleaseEvent(event);
    emit keyReleased();
}

void TextView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const std::int64_t at = offsetAt(event->position().toPoint());
        // Shift with a click extends the selection from the anchor instead of moving it.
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
        // The timer fires every 50 ms while the pointer stays outside, each tick calling dragTo.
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
    // The button state is read from the application, since the release may not reach this view;
    // without the left button the timer stops.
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
    // A double-click is inside the viewport, so the row is taken as it stands.
    const std::int64_t row = point.y() / lineHeight_;
    const std::int64_t line = std::clamp<std::int64_t>(top_ + row, 0, lineCount() - 1);
    const double x = std::max(0, point.x() + horizontalScrollBar()->value());
    const std::int64_t at =
        text_.offsetAtColumn(line, static_cast<std::int64_t>(x / cellWidth_), false);
    // On a word character the whole word is selected; on a separator or line end only that
    // character, or nothing.
    if (at < lineEnd(line) &&
        !lineseek::IsSeparator(static_cast<unsigned char>(text_.data()[at]))) {
        anchor_ = text_.wordStart(at);
        moveCaret(text_.wordEnd(at), true);
    } else {
        anchor_ = at;
        // At the line end the next position would pass into the next line, so the selection stays
        // empty there.
        moveCaret(text_.nextPosition(at) > lineEnd(line) ? at : text_.nextPosition(at), true);
    }
    // Dragging ends so that moving the pointer after a double-click does not replace the word
    // selection.
    dragging_ = false;
    emit mousePressed();
}

void TextView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // The focus frame and caret are drawn only with focus, so gaining or losing it repaints the
    // view.
    viewport()->update();
}

void TextView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

} // namespace lineseek::ui
