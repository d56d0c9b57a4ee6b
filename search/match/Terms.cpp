// The grammar of "All words" (see Terms.h).

#include "search/match/Terms.h"

#include <algorithm>

namespace lineseek {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// A linear search keeps first-seen order and drops repeats, so "a b a" gives {a, b}.
void AddOnce(std::vector<std::string>& terms, std::string term) {
    if (std::find(terms.begin(), terms.end(), term) == terms.end()) {
        terms.push_back(std::move(term));
    }
}

} // namespace

Terms ParseTerms(std::string_view text) {
    Terms terms;
    std::size_t i = 0;
    while (i < text.size()) {
        if (IsBlank(text[i])) {
            ++i;
            continue;
        }
        // A '-' excludes only when a non-blank follows. A trailing "-", or "- x", makes "-" itself
        // a term.
        const bool excluded = text[i] == '-' && i + 1 < text.size() && !IsBlank(text[i + 1]);
        if (excluded) {
            ++i;
        }
        std::string term;
        // The exclusion check ensured a byte follows the '-', so text[i] is in range here.
        if (text[i] == '"') {
            const std::size_t close = text.find('"', i + 1);
            if (close == std::string_view::npos) {
                throw BadTerms("a quote is not closed: " + std::string(text.substr(i)));
            }
            // Scanning resumes right after the closing quote, so "ab"cd gives the terms ab and cd.
            term.assign(text.substr(i + 1, close - i - 1));
            if (term.empty()) {
                throw BadTerms("a quoted term is empty");
            }
            i = close + 1;
        } else {
            const std::size_t start = i;
            while (i < text.size() && !IsBlank(text[i])) {
                ++i;
            }
            term.assign(text.substr(start, i - start));
        }
        AddOnce(excluded ? terms.excluded : terms.wanted, std::move(term));
    }
    // The message says whether every term was excluded or none was given.
    if (terms.wanted.empty()) {
        throw BadTerms(terms.excluded.empty() ? "no word to find"
                                              : "no word that must occur: every word is excluded "
                                                "with '-'");
    }
    return terms;
}

} // namespace lineseek
