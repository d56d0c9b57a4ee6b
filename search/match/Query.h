#pragma once

// What makes a line hit: the one object that the scanner, the highlight, the viewer's find and
// the CLI's printer ask.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/match/AcrossLines.h"
#include "search/match/Matcher.h"
#include "search/match/Occurrences.h"
#include "search/match/Pattern.h"

namespace lineseek {

// A query: a literal text or a regular expression (Pattern), with Match case and Whole words;
// or, with All words, the terms of the text (search/match/Terms), each such a query, a line
// hitting when it holds every wanted term and no excluded one. Immutable after construction;
// one Query may serve many threads.
class Query {
public:
    // Who asks: the scanner, which may search a pattern across blocks (findInBlock), or only
    // line by line (find, nextMatch, lineHits: the viewer's find), which needs no block form.
    enum class Use { Scan, Lines };
    // What the text is: one text or pattern; the terms of All words; a pattern matched across
    // lines (search/match/AcrossLines), which the scanner hands the whole file.
    enum class Form { Plain, AllWords, AcrossLines };

    // `text` as the user gave it. A pattern is compiled here, only in the forms that Whole
    // words and `use` need (PatternForms). Throws BadPattern when `regex` and the pattern cannot
    // be run.
    // With Form::AllWords, throws BadTerms when the text has no term that must occur; with
    // Form::AcrossLines the text is a pattern (`regex` is taken as set).
    Query(std::string text, bool matchCase, bool wholeWords, bool regex = false,
          Use use = Use::Scan, Form form = Form::Plain);
    ~Query();

    const std::string& text() const { return text_; }
    bool matchCase() const { return matchCase_; }
    bool wholeWords() const { return wholeWords_; }
    bool regex() const { return pattern_ != nullptr || (regex_ && allWords()); }
    bool allWords() const { return !wanted_.empty(); }
    // Across lines: the pattern to match over a file's whole text; null otherwise.
    const AcrossLinesPattern* acrossLines() const { return across_.get(); }
    // Whether the scanner's candidate lines are judged whole by lineHits (a pattern, or All
    // words), rather than settled by the filter's occurrence.
    bool judgesLines() const { return pattern_ != nullptr || allWords(); }

    // The byte ranges of `line` that are hits (lineseek::FindOccurrences, the occurrence rule).
    std::vector<ByteRange> find(std::string_view line, const OccurrenceScope& scope = {}) const;

    // For a pattern: the first match in `line` that starts at or after `from`, one match at a
    // time (not joined), passing the word test with Whole words; false when there is none.
    // With All words: the next occurrence of any wanted term, on any line.
    bool nextMatch(std::string_view line, std::size_t from, std::size_t& begin,
                   std::size_t& end) const;

    // The scanner's filter: a text that every hit holds (the literal itself, or the literal a
    // pattern needs), searched in whole blocks. Its length is 0 when a pattern needs none: then
    // every line is a candidate.
    const Matcher& filter() const { return filter_; }
    std::size_t filterLength() const { return filter_.length(); }
    // For a pattern with no filter text that is an alternation of branches that each hold one
    // (Pattern::branchLiterals): those texts, a line a candidate when it holds any of them.
    const MatcherSet& branchFilters() const { return branchFilters_; }
    // For a pattern with neither: a run of bytes of one class that every match holds
    // (Pattern::classRun), a line a candidate when it holds one; null otherwise.
    const ClassRunFinder* classRunFilter() const {
        return classRunFilter_ ? &*classRunFilter_ : nullptr;
    }
    // The longest and the shortest text of the filter or the branch filters, or the class run's
    // length; 0 with none.
    std::size_t longestFilter() const;
    std::size_t shortestFilter() const;

    // For a pattern that needs no filter text: whether the scanner may look for candidate lines
    // across a whole block (findInBlock) rather than match every line.
    bool searchesBlocks() const { return pattern_ != nullptr && pattern_->searchesBlocks(); }
    // Pattern::findInBlock: the next match in a block of lines whose line ends are all LF,
    // which tells the next line that may hit (judged by lineHits unless the match lies inside
    // it and there is no word test).
    bool findInBlock(std::string_view block, std::size_t from, std::size_t& begin,
                     std::size_t& end) const {
        return pattern_->findInBlock(block, from, begin, end);
    }

    // For a pattern or All words (judgesLines): whether the whole line `line` (without its
    // line end) hits.
    bool lineHits(std::string_view line) const;

    // The pattern, for a regular expression; null for a literal.
    const Pattern* pattern() const { return pattern_.get(); }

    // True when no line can hit: an empty text, or a literal that holds a line end.
    bool matchesNoLine() const { return matchesNoLine_; }

private:
    Query(std::string text, bool matchCase, bool wholeWords, bool regex, Use use, bool allWords);
    // Whether `line` holds the text (a term of All words, or the whole query otherwise).
    bool holds(std::string_view line) const;

    std::string text_;
    bool matchCase_;
    bool wholeWords_;
    bool regex_;
    std::vector<std::unique_ptr<const Query>> wanted_;   // All words: each must occur
    std::vector<std::unique_ptr<const Query>> excluded_; // All words: none may occur
    std::unique_ptr<const Pattern> pattern_;
    std::unique_ptr<const AcrossLinesPattern> across_;
    Matcher filter_;
    MatcherSet branchFilters_;
    std::optional<ClassRunFinder> classRunFilter_;
    bool matchesNoLine_;
};

} // namespace lineseek
