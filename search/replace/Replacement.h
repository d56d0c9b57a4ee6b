#pragma once

// The replacement rule: where the replaced spans of a line are and what each becomes. One home
// for the window's preview and replace, lineseek-cli's -r and --write, and the rewrite of a file.

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lineseek {

class Query;

// A replacement text that cannot be used with its query; what() says why.
class BadReplacement : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One replaced span of a line: line[begin, end) becomes `text` (begin == end: `text` is put
// there).
struct Change {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::string text;

    bool operator==(const Change&) const = default;
};

// The replacement of a query's hits by a text.
//
// A literal query: each occurrence of its text, leftmost first and none overlapping the one
// before (with Whole words only those that pass the word rule), becomes the replacement text as
// given; with Match case off an occurrence is found whatever its case and replaced all the same.
//
// A regular expression: each match, found from the end of the one before (a match that is empty
// right where the one before ended is passed over, one character on), as RE2's global replace
// finds them; with Whole words only those that pass the word test. The replacement text may
// name what the match took: `$1` or `${1}` group 1 (`$0` the whole match; the digits after `$`
// run as far as they go, so `${1}0` is group 1 then a 0), `${name}` the group (?P<name>...), and
// `$$` one `$`. A `$` followed by anything else stands for itself. A group the pattern does not
// have, a `${` left open or holding neither a number nor a name is refused (BadReplacement).
// A group that took no part in the match stands for nothing.
//
// Immutable after construction; one Replacement may serve many threads.
class Replacement {
public:
    // Throws BadReplacement.
    Replacement(std::shared_ptr<const Query> query, std::string text);
    ~Replacement();

    const Query& query() const { return *query_; }
    const std::shared_ptr<const Query>& sharedQuery() const { return query_; }
    // The replacement text as given.
    const std::string& text() const { return text_; }

    // The changes the query makes to `line` (a whole line, without its line end), in order.
    std::vector<Change> changes(std::string_view line) const;

    // `line` with `changes` (in order, none overlapping) made.
    static std::string Apply(std::string_view line, const std::vector<Change>& changes);

private:
    // A piece of a regular expression's replacement: a text, or a group's (group >= 0).
    struct Piece {
        std::string text;
        int group = -1;
    };
    std::vector<Piece> ParseTemplate() const;

    std::shared_ptr<const Query> query_;
    std::string text_;
    std::vector<Piece> pieces_;
};

} // namespace lineseek
