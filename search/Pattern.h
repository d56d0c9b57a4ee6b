#pragma once

// A regular expression as the search runs it: compiled once (RE2, linear time, bounded memory),
// matched against one line at a time, with the literal that every match holds for the scanner's
// filter.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace re2 {
class RE2;
}

namespace lineseek {

// A pattern that cannot be run; what() says what is wrong and where in the pattern.
class BadPattern : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A regular expression in the Perl-like syntax (\d \w \s, classes, groups, alternation, greedy
// and lazy repetition, (?i), ^ and $ at the line's edges), run on UTF-8: `.` and a class match
// one UTF-8 character, never a byte that is not part of one. Back-references and look-around
// cannot run in linear time and are refused; so is a pattern whose program would need more
// than kMaxMemory. With matchCase false letters fold as Unicode folds them (ASCII letters as the
// literal search folds them; also é/É, and k/K/the Kelvin sign).
//
// Lines are given without their line end, so a match never spans one. Immutable after
// construction; one Pattern may serve many threads.
class Pattern {
public:
    static constexpr std::int64_t kMaxMemory = 64 << 20;

    // Throws BadPattern.
    Pattern(std::string_view pattern, bool matchCase);
    ~Pattern();
    Pattern(const Pattern&) = delete;
    Pattern& operator=(const Pattern&) = delete;

    // True when some match lies in `line`; with wholeWords, some match with a word edge (a
    // separator or the line's edge) on both sides.
    bool matches(std::string_view line, bool wholeWords) const;

    // The first match that starts at or after `from` (leftmost, then as Perl prefers) as
    // [begin, end); false when there is none. With wholeWords only matches that pass the word
    // test; `cut` says the line goes on past its last byte, which is then no word edge.
    bool next(std::string_view line, std::size_t from, bool wholeWords, bool cut,
              std::size_t& begin, std::size_t& end) const;

    // A text that every match holds, as bytes, for a fast filter; empty when the pattern has
    // none. When literalFolds(), it is to be found with the ASCII letters folded.
    const std::string& literal() const { return literal_; }
    bool literalFolds() const { return literalFolds_; }

private:
    std::unique_ptr<re2::RE2> plain_;
    std::unique_ptr<re2::RE2> word_;    // (?:^|SEP)(P)(?:SEP|$)
    std::unique_ptr<re2::RE2> wordCut_; // (?:^|SEP)(P)SEP: the line's end is no word edge
    std::string literal_;
    bool literalFolds_ = false;
};

// The longest text that every match of `pattern` holds, found from the pattern's top level
// (outside groups and classes, with no alternation there); empty when there is none to be sure
// of. `folds`: set when the text must be found with ASCII folding (a case-insensitive pattern);
// letters that fold outside ASCII (k, s, and every letter that is not ASCII) are then left out.
std::string RequiredLiteral(std::string_view pattern, bool matchCase, bool& folds);

} // namespace lineseek
