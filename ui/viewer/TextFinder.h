#pragma once

// The viewer's find: where a text occurs in the viewer's buffer, forward or backward, found as
// the viewer shows it.

#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "search/match/Matcher.h"
#include "search/match/Query.h"

namespace lineseek::ui {

class TextBuffer;

// Looks for a text in a TextBuffer as the find box asks: ASCII case folded unless Match case,
// with Whole word only occurrences that pass the search's word test.
//
// The text is looked for as its UTF-8 bytes and, when all its characters are Latin-1 and some
// are not ASCII, also as its Latin-1 bytes, there only where the display rule shows those bytes
// as those characters: in a file that is not UTF-8, "é" finds the byte E9 that shows as "é",
// never a byte of a UTF-8 sequence nor a byte shown as something else.
//
// With Regular expression the text is a pattern (search/match/Query, the search's own engine and
// word rule), matched line by line as the search matches it, as UTF-8.
class TextFinder {
public:
    enum class Direction { Forward, Backward };

    // An occurrence: bytes [begin, end) of the buffer; begin is -1 when there is none.
    struct Hit {
        std::int64_t begin = -1;
        std::int64_t end = -1;
        bool found() const { return begin >= 0; }
    };

    // Throws lineseek::BadPattern when `regex` and the text is a pattern that cannot be run.
    TextFinder(const QString& text, bool matchCase, bool wholeWord, bool regex = false);

    // The first (Forward) or the last (Backward) occurrence lying wholly in bytes [from, to) of
    // the buffer. An empty text is found nowhere.
    Hit find(const TextBuffer& buffer, std::int64_t from, std::int64_t to,
             Direction direction) const;

private:
    // One byte form of the text.
    struct Form {
        lineseek::Matcher matcher;
        std::int64_t length;
        bool latin1;
    };
    bool accepts(const TextBuffer& buffer, const Form& form, std::int64_t at) const;
    std::int64_t first(const TextBuffer& buffer, const Form& form, std::int64_t from,
                       std::int64_t to) const;
    std::int64_t last(const TextBuffer& buffer, const Form& form, std::int64_t from,
                      std::int64_t to) const;

    Hit firstMatch(const TextBuffer& buffer, std::int64_t from, std::int64_t to) const;
    Hit lastMatch(const TextBuffer& buffer, std::int64_t from, std::int64_t to) const;

    std::unique_ptr<const lineseek::Query> query_; // with Regular expression
    std::vector<Form> forms_;
    bool wholeWord_;
};

} // namespace lineseek::ui
