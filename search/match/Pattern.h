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
#include <utility>
#include <vector>

#include "search/match/Matcher.h"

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
// one UTF-8 character, never a byte that is not part of one nor bytes that UTF-8 does not allow
// (overlong forms, encoded surrogates, code points past U+10FFFF); \B, which reads bytes, holds
// between the bytes of one character too. Back-references and look-around cannot run in linear
// time and are refused; so is a pattern whose program would need more than kMaxMemory. With
// matchCase false letters fold as Unicode folds them (ASCII letters as the literal search folds
// them; also é/É, and k/K/the Kelvin sign), but \w and \W stay ASCII, as \b is.
//
// Lines are given without their line end, so a match never spans one. Immutable after
// construction; one Pattern serves all the threads of a run (RE2 matches from many threads at
// once; its cache of automaton states is then shared, under a lock). Only the forms the run
// needs are compiled (PatternForms): the pattern itself, the word test's (with Whole words:
// the whole test for a line and for a cut line, and its right side alone for each, those two
// compiled when first needed) and the block form (when the scanner may search across blocks).
// Together they hold at most about kMaxMemory, each an equal part of it.

// The forms a Pattern compiles besides the pattern itself.
struct PatternForms {
    bool wholeWords = true; // the word test's, for matches() and next() with wholeWords
    bool blocks = true;     // the block form, for findInBlock()
};

class Pattern {
public:
    static constexpr std::int64_t kMaxMemory = 64 << 20;
    // The most instructions of the pattern's program for which the block form is compiled.
    static constexpr int kMaxBlockFormSize = 1 << 16;

    // Throws BadPattern.
    Pattern(std::string_view pattern, bool matchCase, PatternForms forms = {});
    ~Pattern();
    Pattern(const Pattern&) = delete;
    Pattern& operator=(const Pattern&) = delete;

    // How many Patterns this process has compiled (for the tests: one per run).
    static std::uint64_t compilations();

    // True when some match lies in `line`; with wholeWords (only when its forms were
    // compiled, PatternForms::wholeWords), some match with a word edge (a
    // separator or the line's edge) on both sides.
    bool matches(std::string_view line, bool wholeWords) const;

    // The first match that starts at or after `from` (leftmost, then as Perl prefers) as
    // [begin, end); false when there is none. With wholeWords only matches that pass the word
    // test; `cut` says the line goes on past its last byte, which is then no word edge.
    bool next(std::string_view line, std::size_t from, bool wholeWords, bool cut,
              std::size_t& begin, std::size_t& end) const;

    // The pattern's capturing groups, numbered from 1 in the order their '(' stand.
    int groups() const;
    // The number of the group named `name` ((?P<name>...)); -1 when there is none.
    int groupNamed(std::string_view name) const;
    // As next(), with the groups of the match: spans[0] the whole match, spans[k] what group k
    // took, [npos, npos) for a group that took no part. The line is taken as not cut.
    bool nextWithGroups(std::string_view line, std::size_t from, bool wholeWords,
                        std::vector<std::pair<std::size_t, std::size_t>>& spans) const;

    // Whether findInBlock may be asked: its form was asked for (PatternForms::blocks), the
    // pattern has no literal(), means the same in a block of lines as on each line alone (no \A,
    // \z or (?-m)), is not held to the line's start (a leading ^ with no alternation beside it:
    // matched line by line, each line is tried at its start only) and its program is not
    // larger than kMaxBlockFormSize.
    bool searchesBlocks() const { return block_ != nullptr; }

    // In `block`, whole lines whose every line end is an LF (a CR given as an LF), the first
    // match at or after `from` (a line's start) of the pattern with ^ and $ at each line's edges,
    // as [begin, end); false when there is none. A line that matches() holds such a start at or
    // before its first match. A match that lies inside one line (no LF in it) is a match of
    // that line; one that spans a line end is not: the line it starts in is to be judged by
    // matches() (so is any line for the word test).
    bool findInBlock(std::string_view block, std::size_t from, std::size_t& begin,
                     std::size_t& end) const;

    // A text that every match holds, as bytes, for a fast filter; empty when the pattern has
    // none. When literalFolds(), it is to be found with the ASCII letters folded.
    const std::string& literal() const { return literal_; }
    bool literalFolds() const { return literalFolds_; }
    // When the pattern has no literal() but is an alternation at its top whose every branch
    // has one ("TODO|FIXME"): those texts, each match holding one of them, found as literal()
    // is; empty otherwise.
    const std::vector<std::string>& branchLiterals() const { return branchLiterals_; }
    // When the pattern has neither: the longest run of bytes of one class that every match
    // holds (RequiredClassRun); its length is 0 when there is none.
    const ClassRun& classRun() const { return classRun_; }

private:
    struct RightEdge;
    // The word test's right side alone, compiled the first time it is needed; null when it
    // cannot be.
    const re2::RE2* rightEdge(bool cut) const;

    std::unique_ptr<re2::RE2> plain_;
    std::unique_ptr<re2::RE2> word_;       // (?:^|SEP)(P)(?:SEP|$)
    std::unique_ptr<re2::RE2> wordCut_;    // (?:^|SEP)(P)SEP: the line's end is no word edge
    std::unique_ptr<RightEdge> rightEdge_; // (P)(?:SEP|$) and (P)SEP, run anchored
    std::unique_ptr<re2::RE2> block_;      // (?m)P, when searchesBlocks()
    std::string literal_;
    bool literalFolds_ = false;
    std::vector<std::string> branchLiterals_;
    ClassRun classRun_;
};

// The longest text that every match of `pattern` holds, found from the pattern's top level
// (outside groups and classes, with no alternation there); empty when there is none to be sure
// of. `folds`: set when the text must be found with ASCII folding (a case-insensitive pattern);
// letters that fold outside ASCII (k, s, and every letter that is not ASCII) are then left out.
std::string RequiredLiteral(std::string_view pattern, bool matchCase, bool& folds);
// For a pattern that is an alternation at its top: the RequiredLiteral of each branch, when
// every branch has one and there are at most kMaxBranchLiterals different ones (each is one
// more pass of the filter over a block); empty otherwise. `folds` as for RequiredLiteral, for
// all of them.
inline constexpr std::size_t kMaxBranchLiterals = 8;
std::vector<std::string> BranchLiterals(std::string_view pattern, bool matchCase, bool& folds);

// The longest run that every match of `pattern` holds of bytes from one class: a class of
// ASCII characters and ranges ([A-Z], [0-9a-f], \w, \d; not negated, no line end) repeated at
// least twice ([A-Z]{12,}), found at the pattern's top level (with no alternation there). Its
// length is 0 when there is none to be sure of: also when the pattern folds case and the class
// holds k or s, which fold with letters outside ASCII.
ClassRun RequiredClassRun(std::string_view pattern, bool matchCase);

} // namespace lineseek
