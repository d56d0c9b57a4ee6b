#pragma once

// The viewer's text without a widget: one file's bytes (read by ui/viewer/TextLoad), the index of
// its line starts, the memory budget they keep to, and the lookups the view makes (lines, character
// boundaries, words, columns).

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/viewer/TextLoad.h"

namespace lineseek::ui {

// Built for files of gigabytes: the bytes are held once (read, never mapped, so a file that
// shrinks under us cannot fault) and the index of line starts is made in one pass.
//
// Lines follow the search engine's rule: CR LF, a lone CR and a lone LF each end one line; a
// line end as the file's last bytes adds no empty line after it. So line N here is line N of a
// match entry.
//
// Positions are byte offsets into the file; lines count from 0. Characters, tabs and columns
// are those of the display rule (DisplayText.h): a character boundary is the start of a valid
// UTF-8 sequence or a single byte that is not part of one.
class TextBuffer {
public:
    TextBuffer();
    ~TextBuffer();
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;

    // Told how far a load has come (0 to 1) between blocks of reading and indexing; returning
    // false stops the load.
    using Progress = std::function<bool(double fraction)>;

    // Reads the whole file. The path is the file's name as bytes, passed to open() as it stands
    // (a path past the system's length limit is opened a folder at a time). When the file
    // cannot be opened or is past the size limit, the buffer keeps what it held; a failure after
    // that (a read error, no memory, stopped by `progress`) leaves it empty. `error` (when
    // given) receives the message for the user, naming the path, or an empty text when
    // `progress` stopped the load.
    bool load(const std::string& path, QString* error, const Progress& progress = {});
    // The largest file load() accepts: three quarters of the memory available now. Past it the
    // load fails with a message instead of pushing the machine into swapping or the OOM killer.
    static std::int64_t sizeLimit();
    // Reads only the part of the file around the line that starts at `offset` (line
    // `lineNumber` of the file, from 1): up to `before` bytes before it and `after` from it, cut
    // to whole lines (TextLoad's LoadExcerpt). firstLineNumber() then tells the file's number
    // of the text's first line. On failure the text is dropped and `error` says why.
    bool loadExcerpt(const std::string& path, std::int64_t offset, std::int64_t lineNumber,
                     std::int64_t before, std::int64_t after, QString* error);
    // The file's number (from 1) of the text's line 0: 1 unless an excerpt is held.
    std::int64_t firstLineNumber() const { return firstLine_; }
    // Drops the text: one empty line.
    void clear();
    // Changes each time the text is replaced or dropped.
    std::uint64_t revision() const { return revision_; }

    const char* data() const { return bytes_.get(); }
    std::int64_t size() const { return size_; }
    // The longest line's byte count, line end included.
    std::int64_t longestLine() const { return longest_; }

    std::int64_t lineCount() const { return static_cast<std::int64_t>(starts_.size()); }
    // Offset of the first byte of `line`, or -1 when there is no such line.
    std::int64_t lineStart(std::int64_t line) const;
    // Offset just past the line's last character (where its line end starts, if it has one);
    // -1 when there is no such line.
    std::int64_t lineEnd(std::int64_t line) const;
    // The line holding `offset` (an offset inside a line end belongs to the line it ends).
    std::int64_t lineOfOffset(std::int64_t offset) const;
    // The end of the last line.
    std::int64_t textEnd() const { return lineEnd(lineCount() - 1); }

    // The character boundary after / before `offset`; a line end is one step.
    std::int64_t nextPosition(std::int64_t offset) const;
    std::int64_t previousPosition(std::int64_t offset) const;
    // `offset` (clamped to the text) moved back to the boundary of the character holding it.
    std::int64_t snapToBoundary(std::int64_t offset) const;
    // The start / end of the word around `offset`, words being runs of bytes that the search's
    // separator rule does not split.
    std::int64_t wordStart(std::int64_t offset) const;
    std::int64_t wordEnd(std::int64_t offset) const;

    // The column of `offset` in its line.
    std::int64_t columnOf(std::int64_t offset) const;
    // The boundary in `line` at `column`: the start of the character covering it, or with
    // `nearest` (then `column` is in half columns) the boundary nearest to it. The line's end
    // past its last column.
    std::int64_t offsetAtColumn(std::int64_t line, std::int64_t column, bool nearest) const;

    // Where a column walk may start in a long line: the last mark at or before `key` (an offset
    // when byOffset, else a column). A short line's only mark is its start.
    struct ColumnMark {
        std::int64_t offset;
        std::int64_t column;
    };
    ColumnMark markBefore(std::int64_t line, bool byOffset, std::int64_t key) const;

    // Bytes [from, to) as shown, control bytes as their symbols, tabs as tabs, each line end as
    // "\n".
    QString text(std::int64_t from, std::int64_t to) const;

private:
    using LineStarts = lineseek::ui::LineStarts;

    void keep(lineseek::ui::LoadedText& loaded, std::int64_t firstLine);

    lineseek::ui::LargeBytes bytes_;
    std::int64_t size_ = 0;
    // starts_[n] is the offset of line n; never empty (an empty text has one empty line).
    LineStarts starts_{0};
    std::int64_t longest_ = 0;
    std::int64_t firstLine_ = 1;
    std::uint64_t revision_ = 0;

    // Lines of kMarkSpacing bytes and more keep (offset, column) marks at character boundaries
    // about that far apart, made as far as a walk has gone, so that a column deep in a line of
    // megabytes is found without walking it from its start. Kept for a few hundred lines.
    static constexpr std::int64_t kMarkSpacing = 64 << 10;
    mutable std::unordered_map<std::int64_t, std::vector<ColumnMark>> marks_;
};

} // namespace lineseek::ui
