#pragma once

// The grammar of "All words": a text split into the terms a line must hold, in any order, and
// those it must not.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lineseek {

struct Terms {
    std::vector<std::string> wanted;   // each must occur
    std::vector<std::string> excluded; // none may occur
};

// A text that All words cannot take; what() says why.
class BadTerms : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The terms of `text`: split at blanks (spaces and tabs); a term that starts with '"' runs to
// the next '"' and may hold blanks ("a quoted phrase"; its quotes are not part of it); a term
// that starts with '-' (and is more than the '-') must not occur, "-word" and "-\"a phrase\"".
// A '"' inside a term is a character of it, and so is a lone '-'. A term named twice counts
// once. Throws BadTerms when a quote is not closed, a quoted term is empty, or no term must
// occur (an empty text, or one of excluded terms only).
Terms ParseTerms(std::string_view text);

} // namespace lineseek
