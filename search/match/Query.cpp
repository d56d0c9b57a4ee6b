// What makes a line hit (see Query.h).

#include "search/match/Query.h"

#include <algorithm>
#include <utility>

#include "search/match/Terms.h"

namespace lineseek {

namespace {

std::unique_ptr<const Pattern> MakePattern(std::string_view text, bool matchCase, bool wholeWords,
                                           bool regex, Query::Use use) {
    if (!regex || text.empty()) {
        return nullptr;
    }
    return std::make_unique<const Pattern>(text, matchCase,
                                           PatternForms{wholeWords, use == Query::Use::Scan});
}

static_assert(kMaxBranchLiterals <= MatcherSet::kMaxTexts);

MatcherSet BranchFilters(const Pattern* pattern) {
    std::vector<Matcher> filters;
    if (pattern != nullptr) {
        for (const std::string& literal : pattern->branchLiterals()) {
            filters.emplace_back(literal, !pattern->literalFolds());
        }
    }
    return MatcherSet(std::move(filters));
}

// The queries of All words' terms, each with the run's options.
std::vector<std::unique_ptr<const Query>> TermQueries(const std::vector<std::string>& terms,
                                                      bool matchCase, bool wholeWords, bool regex,
                                                      Query::Use use) {
    std::vector<std::unique_ptr<const Query>> queries;
    queries.reserve(terms.size());
    for (const std::string& term : terms) {
        queries.push_back(std::make_unique<const Query>(term, matchCase, wholeWords, regex, use));
    }
    return queries;
}

// The filter of All words: the wanted term's with the longest text, the likeliest to be rare,
// so that the fewest lines are judged; an empty one when no term has a filter text.
Matcher LongestFilter(const std::vector<std::unique_ptr<const Query>>& wanted, bool matchCase) {
    const Query* longest = nullptr;
    for (const std::unique_ptr<const Query>& term : wanted) {
        if (longest == nullptr || term->filterLength() > longest->filterLength()) {
            longest = term.get();
        }
    }
    return longest != nullptr ? longest->filter() : Matcher(std::string_view(), matchCase);
}

} // namespace

Query::Query(std::string text, bool matchCase, bool wholeWords, bool regex, Use use, Form form)
    : Query(std::move(text), matchCase, wholeWords, regex || form == Form::AcrossLines, use,
            form == Form::AllWords) {
    if (form == Form::AcrossLines && !text_.empty()) {
        across_ = std::make_unique<const AcrossLinesPattern>(text_, matchCase);
    }
}

Query::Query(std::string text, bool matchCase, bool wholeWords, bool regex, Use use, bool allWords)
    : text_(std::move(text)), matchCase_(matchCase), wholeWords_(wholeWords), regex_(regex),
      wanted_(allWords ? TermQueries(ParseTerms(text_).wanted, matchCase, wholeWords, regex, use)
                       : std::vector<std::unique_ptr<const Query>>()),
      excluded_(allWords
                    ? TermQueries(ParseTerms(text_).excluded, matchCase, wholeWords, regex, use)
                    : std::vector<std::unique_ptr<const Query>>()),
      pattern_(allWords ? nullptr : MakePattern(text_, matchCase, wholeWords, regex, use)),
      filter_(allWords   ? LongestFilter(wanted_, matchCase)
              : pattern_ ? Matcher(pattern_->literal(), !pattern_->literalFolds())
                         : Matcher(text_, matchCase)),
      branchFilters_(BranchFilters(pattern_.get())),
      classRunFilter_(pattern_ && pattern_->classRun().length > 0
                          ? std::optional<ClassRunFinder>(std::in_place, pattern_->classRun())
                          : std::nullopt),
      matchesNoLine_(allWords ? std::any_of(wanted_.begin(), wanted_.end(),
                                            [](const auto& term) { return term->matchesNoLine(); })
                              : text_.empty() || (!pattern_ && text_.find_first_of("\r\n") !=
                                                                   std::string::npos)) {}

Query::~Query() = default;

std::size_t Query::longestFilter() const {
    if (classRunFilter_) {
        return classRunFilter_->length();
    }
    std::size_t longest = filter_.length();
    for (const Matcher& branch : branchFilters_.matchers()) {
        longest = std::max(longest, branch.length());
    }
    return longest;
}

std::size_t Query::shortestFilter() const {
    if (classRunFilter_) {
        return classRunFilter_->length();
    }
    if (branchFilters_.empty()) {
        return filter_.length();
    }
    std::size_t shortest = branchFilters_.matchers().front().length();
    for (const Matcher& branch : branchFilters_.matchers()) {
        shortest = std::min(shortest, branch.length());
    }
    return shortest;
}

std::vector<ByteRange> Query::find(std::string_view line, const OccurrenceScope& scope) const {
    if (matchesNoLine_) {
        return {};
    }
    if (allWords()) {
        // Every wanted term's ranges, joined where they overlap or touch.
        std::vector<ByteRange> all;
        for (const std::unique_ptr<const Query>& term : wanted_) {
            const std::vector<ByteRange> ranges = term->find(line, scope);
            all.insert(all.end(), ranges.begin(), ranges.end());
        }
        std::sort(all.begin(), all.end());
        std::vector<ByteRange> joined;
        for (const ByteRange& range : all) {
            if (!joined.empty() && range.first <= joined.back().second) {
                joined.back().second = std::max(joined.back().second, range.second);
            } else {
                joined.push_back(range);
            }
        }
        return joined;
    }
    return pattern_ ? FindOccurrences(*pattern_, line, wholeWords_, scope)
                    : FindOccurrences(filter_, line, wholeWords_, scope);
}

bool Query::holds(std::string_view line) const {
    if (pattern_ != nullptr) {
        return pattern_->matches(line, wholeWords_);
    }
    return !matchesNoLine_ && !FindOccurrences(filter_, line, wholeWords_).empty();
}

bool Query::lineHits(std::string_view line) const {
    if (!allWords()) {
        return holds(line);
    }
    const auto holdsLine = [line](const std::unique_ptr<const Query>& term) {
        return term->holds(line);
    };
    return std::all_of(wanted_.begin(), wanted_.end(), holdsLine) &&
           std::none_of(excluded_.begin(), excluded_.end(), holdsLine);
}

bool Query::nextMatch(std::string_view line, std::size_t from, std::size_t& begin,
                      std::size_t& end) const {
    if (!allWords()) {
        return pattern_->next(line, from, wholeWords_, false, begin, end);
    }
    bool found = false;
    for (const std::unique_ptr<const Query>& term : wanted_) {
        for (const ByteRange& range : term->find(line)) {
            if (range.first >= from && (!found || range.first < begin)) {
                begin = range.first;
                end = range.second;
                found = true;
            }
        }
    }
    return found;
}

} // namespace lineseek
