#pragma once

// How bytes show on screen: the one rule for the results list, the viewer, its caption, the
// folder chooser and the "Search in:" box, so that a line or a path never shows two ways.
//
// - Valid UTF-8 (as the standard defines it: no overlong forms, no surrogates, nothing above
//   U+10FFFF) is decoded; a byte that does not start a valid sequence is taken as Latin-1.
// - Control bytes (0-31 but tab, and 127) show as their symbols U+2400-U+2421, C1 controls
//   (128-159, decoded or not) as U+FFFD, so nothing is invisible.
// - A tab runs to the next stop of every kTabWidth columns; a wide character (East Asian wide
//   and full-width forms, the common emoji) covers two columns, every other character one.
// - A text cut short (a result entry keeps at most its first bytes) ends in kEllipsis, and a
//   character the cut went through shows none of its bytes.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "search/entries/ResultEntries.h"

namespace lineseek::ui {

inline constexpr int kTabWidth = 8;
// The cut mark.
inline constexpr char16_t kEllipsis = u'\u2026';

// The most text put on the clipboard at once, in bytes: a selection of the viewer, Copy all
// results.
inline constexpr std::int64_t kCopyLimit = std::int64_t{256} << 20;

// One character as shown: the bytes it takes, what is drawn (0 for a tab, which draws
// nothing) and the columns it covers.
struct Glyph {
    int bytes;
    char32_t shown;
    int columns;
};

// The character starting at p (p < end) at `column` of its line.
Glyph GlyphAt(const unsigned char* p, const unsigned char* end, std::int64_t column);

// Appends one character (a code point of the rule's output) to `out`.
void AppendCodePoint(QString& out, char32_t c);

// The control byte (0-31, 127) whose symbol `shown` is, or -1 for any other character.
int ControlByteShownAs(char32_t shown);

// Length of the valid UTF-8 sequence of two to four bytes starting at p, 0 when the bytes at
// p (before end) are not one.
int Utf8SequenceAt(const unsigned char* p, const unsigned char* end);

// Appends `bytes` to `out` as shown, tabs as blanks, counting columns from `column` (updated)
// so that tabs stop at the stops of the whole text. With `cut`, the cut mark ends the text.
//
// With `starts`, appends for every byte of `bytes` the index in `out` where the character
// holding it begins, then one more: the index just past the bytes' characters (where the cut
// mark goes). So bytes [a, b) show as out.mid(starts[a], starts[b] - starts[a]), whatever
// tabs, control bytes, bytes that are not UTF-8 and the cut come before them; bytes dropped by
// the cut map to the cut mark's index.
void AppendDisplayText(QString& out, std::string_view bytes, bool cut, int& column,
                       std::vector<qsizetype>* starts = nullptr);

// `bytes` as shown, from column 0.
QString DisplayText(std::string_view bytes, bool cut = false);

// Text that leaves the program (the clipboard): one rule for Copy, Copy path and Copy all
// results, so the three never disagree. It is UTF-8 text, as a clipboard's text must be:
//
// - A line: valid UTF-8 as it is, tabs and control bytes (a newline included) as they are, a
//   byte that is not UTF-8 as its Latin-1 character (as the list shows it); a line the list
//   keeps cut ends in the cut mark, and a character the cut went through is left out.
// - A path: its bytes as they are when they are valid UTF-8 without a control byte (0-31,
//   127); otherwise quoted so that a POSIX
//   shell with $'...' (bash, zsh, ksh) reads it back to the same bytes, as `ls
//   --quoting-style=shell-escape` writes it: '/t/caf'$'\351''.txt'. (The clipboard also
//   gets the path as a "file:" URL holding its exact bytes; see ResultActions.)
// - An entry: a file entry is its path; a match entry is the line-number field and its line.
//   Entries of Copy all results end in a newline each.

// Appends `bytes` as a line of plain text (the rule above).
void AppendPlainText(QByteArray& out, std::string_view bytes, bool cut = false);

// Appends `path` as plain text (the rule above).
void AppendPathPlainText(QByteArray& out, std::string_view path);

// Appends an entry's row (lineseek::EntryRow) as plain text (the rule above), without a
// newline: a path by the path's rule, a line after its field.
void AppendEntryPlainText(QByteArray& out, const lineseek::EntryRow& row);

// A path or a file name as shown: the same rule, for captions, boxes and the chooser.
inline QString PathText(std::string_view path) {
    return DisplayText(path);
}
inline QString PathText(const QByteArray& path) {
    return DisplayText(std::string_view(path.constData(), static_cast<std::size_t>(path.size())));
}

// The columns `bytes` take from `column` on when every byte is printable ASCII or a tab (each
// character then is one cell of a fixed-pitch font), or -1: lets the list measure most lines
// without making their text.
int AsciiColumns(std::string_view bytes, int column);
// At least the columns AsciiColumns counts (a tab taken as the most it can take), or -1 exactly
// when AsciiColumns gives -1: tells, without following the tab stops, that a line cannot be
// wider than one already measured.
int AsciiColumnsAtMost(std::string_view bytes, int column);

} // namespace lineseek::ui
