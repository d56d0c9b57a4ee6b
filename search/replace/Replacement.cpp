// The replacement rule (see Replacement.h).

#include "search/replace/Replacement.h"

#include <utility>

#include "search/match/Pattern.h"
#include "search/match/Query.h"
#include "search/match/WordRule.h"

namespace lineseek {

namespace {

constexpr std::size_t npos = std::string_view::npos;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// ASCII letters, digits and '_': the characters allowed in a ${name}.
bool IsNameChar(char c) {
    return IsDigit(c) || c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The length of the UTF-8 character that starts at line[at] (1 for a byte that starts none), so
// that a step past an empty match never lands inside a character.
std::size_t CharacterAt(std::string_view line, std::size_t at) {
    // The lead byte gives the length: F0–F4 gives 4, E0–EF gives 3, C2–DF gives 2, and anything
    // else (ASCII, a continuation byte, C0, C1, F5 and above) gives 1.
    const auto lead = static_cast<unsigned char>(line[at]);
    std::size_t length = lead >= 0xF0 && lead <= 0xF4   ? 4
                         : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xC2 && lead <= 0xDF ? 2
                                                        : 1;
    for (std::size_t k = 1; k < length; ++k) {
        // A sequence that is cut off at the line end, or whose next byte is not a continuation
        // (10xxxxxx), counts as one byte. For example, C3 A9 gives 2, while C3 alone at the end
        // gives 1.
        if (at + k >= line.size() || (static_cast<unsigned char>(line[at + k]) & 0xC0) != 0x80) {
            return 1;
        }
    }
    return length;
}

} // namespace

// Only a regular expression gets pieces. A literal query puts text_ in as it is, '$' included.
// ParseTemplate's BadReplacement leaves the constructor.
Replacement::Replacement(std::shared_ptr<const Query> query, std::string text)
    : query_(std::move(query)), text_(std::move(text)) {
    if (query_->pattern() != nullptr) {
        pieces_ = ParseTemplate();
    }
}

Replacement::~Replacement() = default;

std::vector<Replacement::Piece> Replacement::ParseTemplate() const {
    const Pattern& pattern = *query_->pattern();
    std::vector<Piece> pieces;
    std::string literal;
    // A pending literal is closed before the group piece, so pieces keep the template's order.
    const auto group = [&](int number) {
        if (!literal.empty()) {
            pieces.push_back({std::move(literal), -1});
            literal.clear();
        }
        pieces.push_back({std::string(), number});
    };
    const auto numbered = [&](std::string_view digits) {
        // More digits than any pattern has groups are no group either.
        if (digits.size() > 6 || std::stoi(std::string(digits)) > pattern.groups()) {
            throw BadReplacement(std::string("the replacement names group ")
                                     .append(digits)
                                     .append(", and the pattern has ")
                                     .append(std::to_string(pattern.groups()))
                                     .append(pattern.groups() == 1 ? " group" : " groups"));
        }
        group(std::stoi(std::string(digits)));
    };
    const std::string_view t = text_;
    for (std::size_t i = 0; i < t.size();) {
        // A '$' that is the last character stays a literal '$'.
        if (t[i] != '$' || i + 1 >= t.size()) {
            literal.push_back(t[i++]);
            continue;
        }
        const char next = t[i + 1];
        if (next == '$') {
            literal.push_back('$');
            i += 2;
        } else if (IsDigit(next)) {
            std::size_t end = i + 1;
            // The digits run as far as they go, so "$12" is group 12, never group 1 followed by
            // "2".
            while (end < t.size() && IsDigit(t[end])) {
                ++end;
            }
            numbered(t.substr(i + 1, end - i - 1));
            i = end;
        } else if (next == '{') {
            const std::size_t close = t.find('}', i + 2);
            if (close == npos) {
                // The position given is the 1-based place of the '$'.
                throw BadReplacement(std::string("the replacement leaves \"${\" open at character ")
                                         .append(std::to_string(i + 1)));
            }
            const std::string_view name = t.substr(i + 2, close - i - 2);
            // The name is all digits, giving a number, or it starts with a non-digit and is all
            // name characters, giving a name, or it is neither. For example, "${a-b}" and "${}"
            // are neither and are refused.
            bool digits = !name.empty();
            bool word = !name.empty() && !IsDigit(name[0]);
            for (const char c : name) {
                digits = digits && IsDigit(c);
                word = word && IsNameChar(c);
            }
            if (digits) {
                numbered(name);
            } else if (word && pattern.groupNamed(name) >= 0) {
                group(pattern.groupNamed(name));
            } else if (word) {
                throw BadReplacement(std::string("the replacement names the group \"")
                                         .append(name)
                                         .append("\", which the pattern does not have"));
            } else {
                throw BadReplacement(std::string("\"${").append(name).append(
                    "}\" in the replacement names no group: write "
                    "${number} or ${name}, and $$ for a $"));
            }
            i = close + 1;
        } else {
            // For "$x", the '$' is kept and the 'x' is read on the next turn as a literal.
            literal.push_back('$');
            ++i;
        }
    }
    if (!literal.empty()) {
        pieces.push_back({std::move(literal), -1});
    }
    return pieces;
}

std::vector<Change> Replacement::changes(std::string_view line) const {
    std::vector<Change> found;
    if (query_->matchesNoLine()) {
        return found;
    }
    const Pattern* pattern = query_->pattern();
    if (pattern == nullptr) {
        const Matcher& matcher = query_->filter();
        const std::size_t n = matcher.length();
        // After a hit, the search goes on from its end, so hits never overlap: "aa" in "aaa" gives
        // one change, at 0. After a hit that fails the word rule, the search goes on from one byte
        // later, so an overlapping occurrence can still qualify.
        for (std::size_t p = matcher.find(line.data(), line.size()); p != Matcher::npos;) {
            if (query_->wholeWords() && !IsWholeWordAt(line.data(), line.size(), p, n)) {
                p = matcher.find(line.data(), line.size(), p + 1);
                continue;
            }
            found.push_back({p, p + n, text_});
            p = matcher.find(line.data(), line.size(), p + n);
        }
        return found;
    }
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    // lastEnd starts at npos so that an empty match at 0 is kept.
    std::size_t lastEnd = npos;
    // from may equal line.size(), so that an empty match at the line's end can be found.
    for (std::size_t from = 0;
         from <= line.size() && pattern->nextWithGroups(line, from, query_->wholeWords(), spans);) {
        const auto [begin, end] = spans[0];
        // Tracing "x*" on "axb": an empty match at 0 is kept, then "x" [1,2) is kept, then the
        // empty match at 2 equals lastEnd and is passed over, then the empty match at 3 is kept
        // and the loop ends.
        if (begin == end && begin == lastEnd) {
            if (begin >= line.size()) {
                break;
            }
            from = begin + CharacterAt(line, begin);
            continue;
        }
        Change change{begin, end, {}};
        for (const Piece& piece : pieces_) {
            if (piece.group < 0) {
                change.text += piece.text;
            } else {
                // spans[0] is the whole match, and spans[k] is group k. ParseTemplate refused any
                // group beyond pattern.groups().
                const auto [b, e] = spans[static_cast<std::size_t>(piece.group)];
                // A group that took no part in the match has begin npos and adds nothing.
                if (b != npos) {
                    change.text.append(line.substr(b, e - b));
                }
            }
        }
        found.push_back(std::move(change));
        lastEnd = end;
        if (end > begin) {
            from = end;
        } else if (begin >= line.size()) {
            break;
        } else {
            // An empty match steps ahead by one whole UTF-8 character, so the next search never
            // starts inside a character.
            from = begin + CharacterAt(line, begin);
        }
    }
    return found;
}

std::string Replacement::Apply(std::string_view line, const std::vector<Change>& changes) {
    std::string out;
    std::size_t at = 0;
    for (const Change& change : changes) {
        // Each gap before a change is copied, then the change's text. For example, "cat hat" with
        // [0,1)→"b" and [4,5)→"m" gives "bat mat".
        out.append(line.substr(at, change.begin - at));
        out.append(change.text);
        at = change.end;
    }
    out.append(line.substr(at));
    return out;
}

} // namespace lineseek
