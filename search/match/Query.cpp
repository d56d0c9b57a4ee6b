// What makes a line hit (see Query.h).

#include "search/match/Query.h"

#include <algorithm>
#include <utility>

namespace lineseek {

namespace {

// Gives null for a literal or an empty text, so pattern_ stays null and the literal filter alone
// serves find. A pattern is built in its block form only when Use is Scan.
std::unique_ptr<const Pattern> MakePattern(std::string_view text, bool matchCase, bool wholeWords,
                                           bool regex, Query::Use use) {
    if (!regex || text.empty()) {
        return nullptr;
    }
    return std::make_unique<const Pattern>(text, matchCase,
                                           PatternForms{wholeWords, use == Query::Use::Scan});
}

// All the branch literals go into one MatcherSet, so the most literals a pattern can give must fit
// in it.
static_assert(kMaxBranchLiterals <= MatcherSet::kMaxTexts);

// Without a pattern the set is empty. Each literal matches case exactly unless the pattern's
// literal folds.
MatcherSet BranchFilters(const Pattern* pattern) {
    std::vector<Matcher> filters;
    if (pattern != nullptr) {
        for (const std::string& literal : pattern->branchLiterals()) {
            filters.emplace_back(literal, !pattern->literalFolds());
        }
    }
    return MatcherSet(std::move(filters));
}

} // namespace

// The initializers read text_, not the moved-from text, so text_ must stay declared before
// pattern_ and filter_. filter_ takes the pattern's literal, or the whole text with matchCase. A
// literal holding CR or LF, or an empty text, marks the query as hitting no line.
Query::Query(std::string text, bool matchCase, bool wholeWords, bool regex, Use use)
    : text_(std::move(text)), matchCase_(matchCase), wholeWords_(wholeWords),
      pattern_(MakePattern(text_, matchCase, wholeWords, regex, use)),
      filter_(pattern_ ? std::string_view(pattern_->literal()) : std::string_view(text_),
              pattern_ ? !pattern_->literalFolds() : matchCase),
      branchFilters_(BranchFilters(pattern_.get())),
      classRunFilter_(pattern_ && pattern_->classRun().length > 0
                          ? std::optional<ClassRunFinder>(std::in_place, pattern_->classRun())
                          : std::nullopt),
      matchesNoLine_(text_.empty() ||
                     (!pattern_ && text_.find_first_of("\r\n") != std::string::npos)) {}

// A class run outranks the other filters. filter_ always counts here, even when branches exist.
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

// With branches, filter_ is ignored. For example, branches "ab" and "xyz" give 2 here while
// longestFilter gives 3.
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

// When no line can hit, gives no ranges without searching.
std::vector<ByteRange> Query::find(std::string_view line, const OccurrenceScope& scope) const {
    if (matchesNoLine_) {
        return {};
    }
    return pattern_ ? FindOccurrences(*pattern_, line, wholeWords_, scope)
                    : FindOccurrences(filter_, line, wholeWords_, scope);
}

} // namespace lineseek
