// Regular expressions on RE2 (see Pattern.h).

#include "search/match/Pattern.h"

#include <re2/re2.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include "search/match/AsciiCase.h"
#include "search/match/WordRule.h"

namespace lineseek {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// The separators of the word test (IsSeparator) as a class of the pattern language. Every
// character from 127 up is a word character, as every byte from 127 up is a word byte.
std::string SeparatorClass() {
    std::string cls = "[";
    for (int byte = 0; byte < 127; ++byte) {
        if (IsSeparator(static_cast<unsigned char>(byte))) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            cls += escaped;
        }
    }
    return cls + "]";
}

// The 1-based number of the character at byte `at` of a UTF-8 text.
std::size_t CharacterNumber(std::string_view text, std::size_t at) {
    std::size_t number = 1;
    for (std::size_t i = 0; i < at && i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            ++number;
        }
    }
    return number;
}

std::size_t UnclosedGroup(std::string_view p);

// What is wrong with a pattern RE2 refused, and where.
std::string Describe(std::string_view pattern, const re2::RE2& re) {
    const std::string& arg = re.error_arg();
    std::size_t at = arg.empty() ? npos : pattern.find(arg);
    // "(?P" is refused for the named back-reference, not for the named group before it.
    if (arg == "(?P" && pattern.find("(?P=") != npos) {
        at = pattern.find("(?P=");
    }
    // A missing ')' is told at the group left open, not at the pattern's start.
    if (re.error_code() == re2::RE2::ErrorMissingParen) {
        at = UnclosedGroup(pattern);
    }
    const std::string_view rest = at == npos ? std::string_view() : pattern.substr(at);
    std::string reason;
    const bool digit = arg.size() >= 2 && arg[0] == '\\' && arg[1] >= '1' && arg[1] <= '9';
    if (re.error_code() == re2::RE2::ErrorBadEscape && (digit || arg == "\\k" || arg == "\\g")) {
        reason = "back-references (" + arg + ") are not supported: they cannot run in linear time";
    } else if (re.error_code() == re2::RE2::ErrorBadPerlOp && rest.starts_with("(?P=")) {
        reason = "back-references ((?P=name)) are not supported: they cannot run in linear time";
    } else if (re.error_code() == re2::RE2::ErrorBadPerlOp &&
               (rest.starts_with("(?=") || rest.starts_with("(?!"))) {
        reason = "look-ahead (" + std::string(rest.substr(0, 3)) +
                 ") is not supported: look-around cannot run in linear time";
    } else if (re.error_code() == re2::RE2::ErrorBadPerlOp &&
               (rest.starts_with("(?<=") || rest.starts_with("(?<!"))) {
        reason = "look-behind (" + std::string(rest.substr(0, 4)) +
                 ") is not supported: look-around cannot run in linear time";
    } else if (re.error_code() == re2::RE2::ErrorPatternTooLarge) {
        reason = "pattern too large: it needs more than " +
                 std::to_string(Pattern::kMaxMemory >> 20) + " MB";
    } else {
        reason = re.error();
    }
    if (at != npos) {
        reason += ", at character " + std::to_string(CharacterNumber(pattern, at));
    }
    return reason;
}

std::unique_ptr<re2::RE2> Compile(std::string_view pattern, const re2::RE2::Options& options) {
    return std::make_unique<re2::RE2>(re2::StringPiece(pattern.data(), pattern.size()), options);
}

// The pattern inside a word test: `P` between a separator or the line's start and a separator
// or (unless the line was cut) the line's end. A \Q left open in `P` is closed first.
std::unique_ptr<re2::RE2> CompileWordTest(std::string_view pattern, bool lineEndIsEdge,
                                          const re2::RE2::Options& options) {
    const std::string separator = SeparatorClass();
    const std::string after = lineEndIsEdge ? "(?:" + separator + "|$)" : separator;
    for (const std::string_view close : {"", "\\E"}) {
        std::string wrapped = "(?:^|" + separator + ")(";
        wrapped.append(pattern).append(close).append(")").append(after);
        auto re = Compile(wrapped, options);
        if (re->ok()) {
            return re;
        }
    }
    throw BadPattern("pattern too large for the whole-word test");
}

// The length of the UTF-8 character that starts with byte `lead` (1 for a byte that starts none).
std::size_t CharacterBytes(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    return 1;
}

// Whether a case-insensitive pattern may match the byte `c` with a character outside ASCII: k
// with the Kelvin sign, s with the long s, and every byte that is not ASCII. A filter of bytes
// must leave such bytes out.
bool FoldsOutsideAscii(unsigned char c) {
    return c >= 0x80 || c == 'k' || c == 'K' || c == 's' || c == 'S';
}

bool IsAsciiAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A repetition after an atom: none, one that may leave the atom out (?, *, {0,...}), or one that
// keeps it at least once (+, {n,...} with n >= 1). `length` covers a lazy '?' too.
struct Repetition {
    enum Kind { None, Optional, Required } kind = None;
    std::size_t length = 0;
    std::size_t least = 1; // times the atom is there at least
};

Repetition RepetitionAt(std::string_view p, std::size_t i) {
    Repetition r;
    if (i >= p.size()) {
        return r;
    }
    if (p[i] == '*' || p[i] == '?') {
        r = {Repetition::Optional, 1, 0};
    } else if (p[i] == '+') {
        r = {Repetition::Required, 1, 1};
    } else if (p[i] == '{') {
        std::size_t j = i + 1;
        std::size_t low = 0;
        bool digits = false;
        while (j < p.size() && p[j] >= '0' && p[j] <= '9') {
            low = std::min<std::size_t>(low * 10 + static_cast<std::size_t>(p[j] - '0'), 100000);
            digits = true;
            ++j;
        }
        if (digits && j < p.size() && p[j] == ',') {
            ++j;
            while (j < p.size() && p[j] >= '0' && p[j] <= '9') {
                ++j;
            }
        }
        if (!digits || j >= p.size() || p[j] != '}') {
            return r; // a plain '{'
        }
        r = {low == 0 ? Repetition::Optional : Repetition::Required, j + 1 - i, low};
    } else {
        return r;
    }
    if (i + r.length < p.size() && p[i + r.length] == '?') {
        ++r.length;
    }
    return r;
}

// The end of the class that starts at p[i] == '['.
std::size_t SkipClass(std::string_view p, std::size_t i) {
    ++i;
    if (i < p.size() && p[i] == '^') {
        ++i;
    }
    if (i < p.size() && p[i] == ']') {
        ++i;
    }
    while (i < p.size()) {
        if (p[i] == '\\') {
            i += 2;
        } else if (p[i] == '[' && i + 1 < p.size() && p[i + 1] == ':') {
            const std::size_t close = p.find(":]", i + 2);
            i = close == npos ? p.size() : close + 2;
        } else if (p[i] == ']') {
            return i + 1;
        } else {
            ++i;
        }
    }
    return p.size();
}

// The end of the escape that starts at p[i] == '\\' followed by a letter or digit.
std::size_t SkipEscape(std::string_view p, std::size_t i) {
    const char c = i + 1 < p.size() ? p[i + 1] : '\0';
    if ((c == 'p' || c == 'P' || c == 'x') && i + 2 < p.size() && p[i + 2] == '{') {
        const std::size_t close = p.find('}', i + 3);
        return close == npos ? p.size() : close + 1;
    }
    if (c == 'p' || c == 'P') {
        return std::min(p.size(), i + 3);
    }
    if (c == 'x') {
        return std::min(p.size(), i + 4);
    }
    if (c == 'Q') {
        const std::size_t close = p.find("\\E", i + 2);
        return close == npos ? p.size() : close + 2;
    }
    if (c >= '0' && c <= '7') {
        std::size_t j = i + 1;
        while (j < p.size() && j < i + 4 && p[j] >= '0' && p[j] <= '7') {
            ++j;
        }
        return j;
    }
    return std::min(p.size(), i + 2);
}

// The end of the escape, the class or the one character that starts at p[i].
std::size_t SkipAtom(std::string_view p, std::size_t i) {
    if (p[i] == '\\') {
        return IsAsciiAlnum(i + 1 < p.size() ? p[i + 1] : '\0') ? SkipEscape(p, i) : i + 2;
    }
    return p[i] == '[' ? SkipClass(p, i) : i + 1;
}

// The end of the group that starts at p[i] == '('.
std::size_t SkipGroup(std::string_view p, std::size_t i) {
    int depth = 0;
    while (i < p.size()) {
        const char c = p[i];
        if (c == '\\' || c == '[') {
            i = SkipAtom(p, i);
            continue;
        }
        ++i;
        if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            return i;
        }
    }
    return p.size();
}

// The '(' of the last group left open, or npos.
std::size_t UnclosedGroup(std::string_view p) {
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < p.size();) {
        const char c = p[i];
        if (c == '\\' || c == '[') {
            i = SkipAtom(p, i);
        } else {
            if (c == '(') {
                open.push_back(i);
            } else if (c == ')' && !open.empty()) {
                open.pop_back();
            }
            ++i;
        }
    }
    return open.empty() ? npos : open.back();
}

// True when a flag group "(?flags)" or "(?flags:" anywhere in the pattern names `flag`: set
// (before a '-'), or with `orCleared` set or cleared.
bool FlagGroupNames(std::string_view p, char flag, bool orCleared) {
    for (std::size_t at = p.find("(?"); at != npos; at = p.find("(?", at + 2)) {
        for (std::size_t j = at + 2; j < p.size() && p[j] != ')' && p[j] != ':'; ++j) {
            if (p[j] == '-' && !orCleared) {
                break;
            }
            if (p[j] == flag) {
                return true;
            }
        }
    }
    return false;
}

// Whether the pattern means the same at every line of a block, run there with ^ and $ at each
// line's edges, as on the line alone: not when it holds \A or \z (the text's edges, which a
// block has only once) or a flag group that names m (multi-line). Told from the text, so an
// escaped backslash before A or z counts too: such a pattern is only run line by line.
bool MeansTheSameInABlock(std::string_view p) {
    return p.find("\\A") == npos && p.find("\\z") == npos && !FlagGroupNames(p, 'm', true);
}

// The branches of the pattern's alternation at its top level (outside groups and classes);
// the whole pattern when it has none.
std::vector<std::string_view> TopLevelBranches(std::string_view p) {
    std::vector<std::string_view> branches;
    std::size_t branch = 0;
    for (std::size_t i = 0; i < p.size();) {
        if (p[i] == '|') {
            branches.push_back(p.substr(branch, i - branch));
            branch = ++i;
        } else {
            i = p[i] == '(' ? SkipGroup(p, i) : SkipAtom(p, i);
        }
    }
    branches.push_back(p.substr(std::min(branch, p.size())));
    return branches;
}

// Whether every match starts at a line's start: the pattern begins with ^ and has no
// alternation at its top level. RE2 then tries each line at its start only, which is cheaper
// line by line than a search across the block that reads every byte.
bool AnchoredAtLineStart(std::string_view p) {
    return p.starts_with('^') && TopLevelBranches(p).size() == 1;
}

} // namespace

std::string RequiredLiteral(std::string_view p, bool matchCase, bool& folds) {
    folds = !matchCase || FlagGroupNames(p, 'i', false);
    std::string best;
    std::string run;
    auto endRun = [&] {
        if (run.size() > best.size()) {
            best = run;
        }
        run.clear();
    };
    std::size_t i = 0;
    while (i < p.size()) {
        const char c = p[i];
        std::string_view atom;
        if (c == '|') {
            return {}; // alternation at the top: no text is common to every match
        } else if (c == '(' || c == '[' || c == '.' || c == '^' || c == '$' ||
                   (c == '\\' && i + 1 < p.size() && IsAsciiAlnum(p[i + 1]))) {
            endRun();
            i = c == '('    ? SkipGroup(p, i)
                : c == '['  ? SkipClass(p, i)
                : c == '\\' ? SkipEscape(p, i)
                            : i + 1;
            i += RepetitionAt(p, i).length;
            continue;
        } else if (c == '\\') {
            if (i + 1 >= p.size()) {
                return {};
            }
            atom = p.substr(i + 1, 1);
            i += 2;
        } else if (c == '*' || c == '+' || c == '?' || c == '{') {
            if (RepetitionAt(p, i).kind != Repetition::None) {
                return {}; // a repetition of nothing: not a pattern that compiles
            }
            atom = p.substr(i, 1);
            ++i;
        } else {
            const std::size_t bytes =
                std::min(CharacterBytes(static_cast<unsigned char>(c)), p.size() - i);
            atom = p.substr(i, bytes);
            i += bytes;
        }
        const Repetition repetition = RepetitionAt(p, i);
        i += repetition.length;
        const unsigned char first = static_cast<unsigned char>(atom[0]);
        if (first == '\r' || first == '\n' || (folds && FoldsOutsideAscii(first)) ||
            repetition.kind == Repetition::Optional) {
            endRun();
            continue;
        }
        run.append(atom);
        if (repetition.kind == Repetition::Required) {
            endRun();
        }
    }
    endRun();
    return best;
}

std::vector<std::string> BranchLiterals(std::string_view p, bool matchCase, bool& folds) {
    folds = !matchCase || FlagGroupNames(p, 'i', false);
    std::vector<std::string> literals;
    for (const std::string_view branch : TopLevelBranches(p)) {
        // A flag group of one branch may fold the others too: every branch is folded alike.
        bool branchFolds = false;
        std::string literal = RequiredLiteral(branch, !folds, branchFolds);
        if (literal.empty()) {
            return {};
        }
        if (std::find(literals.begin(), literals.end(), literal) == literals.end()) {
            literals.push_back(std::move(literal));
        }
    }
    if (literals.size() < 2 || literals.size() > kMaxBranchLiterals) {
        return {};
    }
    return literals;
}

namespace {

void AddRange(ByteClass& bytes, unsigned char from, unsigned char to) {
    for (unsigned c = from; c <= to; ++c) {
        bytes.set(c);
    }
}

// The bytes of \w or \d (RE2's are ASCII only); false for another escape.
bool AddPerlClass(ByteClass& bytes, char name) {
    if (name == 'd' || name == 'w') {
        AddRange(bytes, '0', '9');
    }
    if (name == 'w') {
        AddRange(bytes, 'a', 'z');
        AddRange(bytes, 'A', 'Z');
        bytes.set('_');
    }
    return name == 'd' || name == 'w';
}

// The bytes that the class p[i, end) (p[i] == '[') matches, when it is one of ASCII characters,
// ranges of them, \w and \d, not negated; nullopt otherwise.
std::optional<ByteClass> AsciiClass(std::string_view p, std::size_t i, std::size_t end) {
    ByteClass bytes;
    std::size_t k = i + 1;
    if (k < end && p[k] == '^') {
        return std::nullopt;
    }
    const std::size_t last = end - 1; // the closing ']'
    bool first = true;
    while (k < last) {
        unsigned char c = static_cast<unsigned char>(p[k]);
        if (c == '[' && k + 1 < last && p[k + 1] == ':') {
            return std::nullopt; // a named class
        }
        if (c == '\\') {
            if (k + 1 >= last) {
                return std::nullopt;
            }
            if (IsAsciiAlnum(p[k + 1])) {
                if (!AddPerlClass(bytes, p[k + 1])) {
                    return std::nullopt;
                }
                k += 2;
                first = false;
                continue;
            }
            c = static_cast<unsigned char>(p[k + 1]);
            k += 2;
        } else {
            ++k;
        }
        if (c >= 0x80 || (c == ']' && !first)) {
            return std::nullopt;
        }
        first = false;
        if (k + 1 < last && p[k] == '-') {
            unsigned char to = static_cast<unsigned char>(p[k + 1]);
            std::size_t next = k + 2;
            if (to == '\\') {
                if (k + 2 >= last || IsAsciiAlnum(p[k + 2])) {
                    return std::nullopt;
                }
                to = static_cast<unsigned char>(p[k + 2]);
                next = k + 3;
            }
            if (to >= 0x80 || to < c) {
                return std::nullopt;
            }
            AddRange(bytes, c, to);
            k = next;
        } else {
            bytes.set(c);
        }
    }
    return bytes;
}

} // namespace

ClassRun RequiredClassRun(std::string_view p, bool matchCase) {
    const bool folds = !matchCase || FlagGroupNames(p, 'i', false);
    ClassRun best;
    for (std::size_t i = 0; i < p.size();) {
        const char c = p[i];
        if (c == '|') {
            return {}; // alternation at the top: nothing is common to every match
        }
        std::optional<ByteClass> bytes;
        std::size_t end;
        if (c == '(') {
            end = SkipGroup(p, i);
        } else if (c == '[') {
            end = SkipClass(p, i);
            bytes = AsciiClass(p, i, end);
        } else if (c == '\\' && i + 1 < p.size() && IsAsciiAlnum(p[i + 1])) {
            end = SkipEscape(p, i);
            ByteClass perl;
            if (AddPerlClass(perl, p[i + 1]) && end == i + 2) {
                bytes = perl;
            }
        } else {
            end = SkipAtom(p, i);
        }
        const Repetition repetition = RepetitionAt(p, end);
        i = end + repetition.length;
        if (!bytes || repetition.kind != Repetition::Required || repetition.least < 2 ||
            repetition.least <= best.length) {
            continue;
        }
        if (bytes->test('\r') || bytes->test('\n')) {
            continue; // a match never spans a line end
        }
        if (folds) {
            bool outside = false;
            ByteClass folded = *bytes;
            for (unsigned b = 0; b < 0x80; ++b) {
                if (bytes->test(b)) {
                    outside = outside || FoldsOutsideAscii(static_cast<unsigned char>(b));
                    folded.set(static_cast<unsigned char>(LowerAscii(static_cast<char>(b))));
                    folded.set(static_cast<unsigned char>(UpperAscii(static_cast<char>(b))));
                }
            }
            if (outside) {
                continue; // a run of ASCII bytes would miss such a match
            }
            bytes = folded;
        }
        best = ClassRun{*bytes, repetition.least};
    }
    return best;
}

Pattern::Pattern(std::string_view pattern, bool matchCase) {
    re2::RE2::Options options;
    options.set_encoding(re2::RE2::Options::EncodingUTF8);
    options.set_case_sensitive(matchCase);
    options.set_log_errors(false);
    options.set_max_mem(kMaxMemory);
    plain_ = Compile(pattern, options);
    if (!plain_->ok()) {
        throw BadPattern(Describe(pattern, *plain_));
    }
    word_ = CompileWordTest(pattern, true, options);
    wordCut_ = CompileWordTest(pattern, false, options);
    literal_ = RequiredLiteral(pattern, matchCase, literalFolds_);
    if (literal_.empty()) {
        branchLiterals_ = BranchLiterals(pattern, matchCase, literalFolds_);
    }
    if (literal_.empty() && branchLiterals_.empty()) {
        classRun_ = RequiredClassRun(pattern, matchCase);
    }
    // With no filter, the scanner looks for matches across whole blocks.
    if (literal_.empty() && branchLiterals_.empty() && classRun_.length == 0 &&
        MeansTheSameInABlock(pattern) && !AnchoredAtLineStart(pattern)) {
        auto block = Compile("(?m)" + std::string(pattern), options);
        if (block->ok()) {
            block_ = std::move(block);
        }
    }
}

Pattern::~Pattern() = default;

bool Pattern::matches(std::string_view line, bool wholeWords) const {
    const re2::StringPiece text(line.data(), line.size());
    return (wholeWords ? *word_ : *plain_)
        .Match(text, 0, line.size(), re2::RE2::UNANCHORED, nullptr, 0);
}

bool Pattern::findInBlock(std::string_view block, std::size_t from, std::size_t& begin,
                          std::size_t& end) const {
    if (from > block.size()) {
        return false;
    }
    re2::StringPiece match;
    if (!block_->Match(re2::StringPiece(block.data(), block.size()), from, block.size(),
                       re2::RE2::UNANCHORED, &match, 1)) {
        return false;
    }
    begin = static_cast<std::size_t>(match.data() - block.data());
    end = begin + match.size();
    return true;
}

bool Pattern::next(std::string_view line, std::size_t from, bool wholeWords, bool cut,
                   std::size_t& begin, std::size_t& end) const {
    if (from > line.size()) {
        return false;
    }
    const re2::StringPiece text(line.data(), line.size());
    if (!wholeWords) {
        re2::StringPiece match;
        if (!plain_->Match(text, from, line.size(), re2::RE2::UNANCHORED, &match, 1)) {
            return false;
        }
        begin = static_cast<std::size_t>(match.data() - line.data());
        end = begin + match.size();
        return true;
    }
    // The word test reads the separator before a match: start on it when it is there.
    const re2::RE2& re = cut ? *wordCut_ : *word_;
    std::size_t start =
        from > 0 && IsSeparator(static_cast<unsigned char>(line[from - 1])) ? from - 1 : from;
    re2::StringPiece match[2];
    while (re.Match(text, start, line.size(), re2::RE2::UNANCHORED, match, 2)) {
        const auto at = static_cast<std::size_t>(match[1].data() - line.data());
        if (at >= from) {
            begin = at;
            end = at + match[1].size();
            return true;
        }
        start = from; // the line's start matched again before `from`
    }
    return false;
}

int Pattern::groups() const {
    return plain_->NumberOfCapturingGroups();
}

int Pattern::groupNamed(std::string_view name) const {
    const auto& named = plain_->NamedCapturingGroups();
    const auto found = named.find(std::string(name));
    return found == named.end() ? -1 : found->second;
}

bool Pattern::nextWithGroups(std::string_view line, std::size_t from, bool wholeWords,
                             std::vector<std::pair<std::size_t, std::size_t>>& spans) const {
    if (from > line.size()) {
        return false;
    }
    const re2::StringPiece text(line.data(), line.size());
    const int count = groups();
    // The word test wraps the pattern in a group of its own: the pattern's groups follow it.
    const int shift = wholeWords ? 1 : 0;
    std::vector<re2::StringPiece> match(static_cast<std::size_t>(count + 1 + shift));
    const auto take = [&] {
        spans.assign(static_cast<std::size_t>(count + 1), {npos, npos});
        for (int k = 0; k <= count; ++k) {
            const re2::StringPiece& piece = match[static_cast<std::size_t>(k + shift)];
            if (piece.data() != nullptr) {
                const auto at = static_cast<std::size_t>(piece.data() - line.data());
                spans[static_cast<std::size_t>(k)] = {at, at + piece.size()};
            }
        }
    };
    if (!wholeWords) {
        if (!plain_->Match(text, from, line.size(), re2::RE2::UNANCHORED, match.data(),
                           static_cast<int>(match.size()))) {
            return false;
        }
        take();
        return true;
    }
    std::size_t start =
        from > 0 && IsSeparator(static_cast<unsigned char>(line[from - 1])) ? from - 1 : from;
    while (word_->Match(text, start, line.size(), re2::RE2::UNANCHORED, match.data(),
                        static_cast<int>(match.size()))) {
        if (static_cast<std::size_t>(match[1].data() - line.data()) >= from) {
            take();
            return true;
        }
        start = from;
    }
    return false;
}

} // namespace lineseek
