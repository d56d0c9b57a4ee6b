// Regular expressions on RE2 (see Pattern.h).

#include "search/match/Pattern.h"

#include <re2/re2.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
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
std::size_t UnopenedGroupEnd(std::string_view p);

std::unique_ptr<re2::RE2> Compile(std::string_view pattern, const re2::RE2::Options& options);

// Where in the pattern RE2 found what it refused: RE2 tells the offending text, not its place,
// and the same text may stand earlier where it is fine ("(?P<n>a)(?P>n)", "x*|*"). RE2 reads
// the pattern from its start and stops at the first fault, so the fault is at the last place
// the text stands before which the pattern gives no such fault. npos when it cannot be told.
std::size_t ErrorPlace(std::string_view pattern, const re2::RE2& re,
                       const re2::RE2::Options& options) {
    switch (re.error_code()) {
    case re2::RE2::ErrorMissingParen: // told for the whole pattern
        return UnclosedGroup(pattern);
    case re2::RE2::ErrorUnexpectedParen:
        return UnopenedGroupEnd(pattern);
    case re2::RE2::ErrorTrailingBackslash:
        return pattern.empty() ? npos : pattern.size() - 1;
    default:
        break;
    }
    const std::string& arg = re.error_arg();
    if (arg.empty()) {
        return npos;
    }
    constexpr int kMostPlacesTried = 64;
    std::size_t at = pattern.find(arg);
    int tried = 0;
    for (std::size_t later = at == npos ? npos : pattern.find(arg, at + 1);
         later != npos && ++tried <= kMostPlacesTried; later = pattern.find(arg, later + 1)) {
        const auto before = Compile(pattern.substr(0, later), options);
        if (!before->ok() && before->error_code() == re.error_code() &&
            before->error_arg() == arg) {
            break; // the fault lies before this place
        }
        at = later;
    }
    return at;
}

// What is wrong with a pattern RE2 refused, and where.
std::string Describe(std::string_view pattern, const re2::RE2& re,
                     const re2::RE2::Options& options) {
    const std::string& arg = re.error_arg();
    const std::size_t at = ErrorPlace(pattern, re, options);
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

// The pattern inside a word test: `P` between a separator or the line's start (unless
// `leftEdge` is false: then P alone, to be run anchored just after a separator) and a separator
// or (unless the line was cut) the line's end. A \Q left open in `P` is closed first. Null when
// it does not compile.
std::unique_ptr<re2::RE2> CompileWordTest(std::string_view pattern, bool leftEdge,
                                          bool lineEndIsEdge, const re2::RE2::Options& options) {
    const std::string separator = SeparatorClass();
    const std::string after = lineEndIsEdge ? "(?:" + separator + "|$)" : separator;
    for (const std::string_view close : {"", "\\E"}) {
        std::string wrapped = leftEdge ? "(?:^|" + separator + ")(" : "(";
        wrapped.append(pattern).append(close).append(")").append(after);
        auto re = Compile(wrapped, options);
        if (re->ok()) {
            return re;
        }
    }
    return nullptr;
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

Repetition OneRepetitionAt(std::string_view p, std::size_t i) {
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

// The end of a group of flags alone, "(?i)" or "(?-s)", that starts at p[i]; i when none does.
std::size_t FlagsAloneEnd(std::string_view p, std::size_t i) {
    if (i + 1 >= p.size() || p[i] != '(' || p[i + 1] != '?') {
        return i;
    }
    std::size_t j = i + 2;
    while (j < p.size() &&
           (p[j] == 'i' || p[j] == 'm' || p[j] == 's' || p[j] == 'U' || p[j] == '-')) {
        ++j;
    }
    return j < p.size() && p[j] == ')' ? j + 1 : i;
}

// The repetition of the atom that ends at p[i], as RE2 reads it: a group of flags alone is no
// atom, so a repetition after one repeats the atom before it ("z(?i)*" is "z*"), and RE2 takes
// such a repetition after another one ("a+(?i)*"). The repetitions that follow one another are
// taken as one: it may leave the atom out when any of them may.
Repetition RepetitionAt(std::string_view p, std::size_t i) {
    Repetition whole;
    for (std::size_t at = i;;) {
        std::size_t next = at;
        for (std::size_t end = FlagsAloneEnd(p, next); end != next; end = FlagsAloneEnd(p, next)) {
            next = end;
        }
        const Repetition one = OneRepetitionAt(p, next);
        if (one.kind == Repetition::None) {
            return whole;
        }
        if (whole.kind == Repetition::None) {
            whole = one;
        } else if (whole.kind == Repetition::Optional || one.kind == Repetition::Optional) {
            whole.kind = Repetition::Optional;
            whole.least = 0;
        } else {
            whole.least = std::min<std::size_t>(whole.least * one.least, 100000);
        }
        at = next + one.length;
        whole.length = at - i;
    }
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
            // A name "[:alpha:]" when a ":]" follows, as RE2 reads it; a '[' alone otherwise.
            const std::size_t close = p.find(":]", i + 2);
            i = close == npos ? i + 1 : close + 2;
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

// The first ')' that closes no group, or npos.
std::size_t UnopenedGroupEnd(std::string_view p) {
    std::size_t open = 0;
    for (std::size_t i = 0; i < p.size();) {
        const char c = p[i];
        if (c == '\\' || c == '[') {
            i = SkipAtom(p, i);
            continue;
        }
        if (c == '(') {
            ++open;
        } else if (c == ')') {
            if (open == 0) {
                return i;
            }
            --open;
        }
        ++i;
    }
    return npos;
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

namespace {

// ---- The pattern as RE2 is given it
//
// RE2 keeps two rules of ours only when the pattern is written for them. It compiles a class
// that holds every character from U+0080 up (`.`, `[^a]`, `\S`) loosely, taking any lead byte
// with the right number of continuation bytes for one character: overlong forms, encoded
// surrogates and code points past U+10FFFF too. A class without the surrogates U+D800 to
// U+DFFF, which valid UTF-8 never holds, is compiled exactly. And with case folded RE2 folds
// \w as a class of letters, so that it takes the Kelvin sign and the long s (which fold with k
// and s), while \b, which reads bytes, does not; \w is ASCII for us, as \b is. So the pattern is
// written afresh: no class holds a surrogate, and under folding \w and \W stay ASCII (and a
// class of just k and K, or s and S, is written as two alternatives: FoldingPairAsAlternatives).
// On valid UTF-8 it means what it meant, but for \w and \W under folding.

constexpr std::string_view kSurrogates = "\\x{D800}-\\x{DFFF}";
constexpr char32_t kFirstSurrogate = 0xD800;
constexpr char32_t kLastSurrogate = 0xDFFF;

// The code point of the UTF-8 character at p[i] (the pattern is valid UTF-8), and its length.
char32_t DecodeAt(std::string_view p, std::size_t i, std::size_t& length) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(p[i + k]); };
    length = std::min(CharacterBytes(byte(0)), p.size() - i);
    char32_t c = length == 1   ? byte(0)
                 : length == 2 ? byte(0) & 0x1F
                 : length == 3 ? byte(0) & 0x0F
                               : byte(0) & 0x07;
    for (std::size_t k = 1; k < length; ++k) {
        c = (c << 6) | (byte(k) & 0x3F);
    }
    return c;
}

std::string CodePointEscape(char32_t c) {
    char text[16];
    std::snprintf(text, sizeof text, "\\x{%X}", static_cast<unsigned>(c));
    return text;
}

// One item of a class: characters (one, or a range), a class named by an escape or a POSIX
// name, \w or \W (or [:word:], [:^word:]), a negated class (\S, \P{L}, [:^alpha:], and \pC,
// whose surrogates are taken out this way, written here as its positive form) or \p{Any}.
struct ClassItem {
    enum Kind { Characters, Named, Word, NotWord, Negated, Everything } kind;
    std::string text; // Named: as written; Negated: the positive form
    char32_t first = 0;
    char32_t last = 0;
};

// The single character of a class at p[i] (a literal, or an escape for one) and where it
// ends; false for an escape of another kind.
bool ClassCharacterAt(std::string_view p, std::size_t i, char32_t& c, std::size_t& end) {
    if (p[i] != '\\') {
        std::size_t length = 0;
        c = DecodeAt(p, i, length);
        end = i + length;
        return true;
    }
    if (i + 1 >= p.size()) {
        return false;
    }
    const char e = p[i + 1];
    if (e == 'x') {
        end = SkipEscape(p, i);
        const bool braced = i + 2 < p.size() && p[i + 2] == '{';
        const std::string digits(p.substr(i + (braced ? 3 : 2), end - i - (braced ? 4 : 2)));
        if (digits.empty() || digits.find_first_not_of("0123456789abcdefABCDEF") != npos ||
            digits.size() > 8) {
            return false;
        }
        c = static_cast<char32_t>(std::stoul(digits, nullptr, 16));
        return true;
    }
    if (e >= '0' && e <= '7') {
        end = SkipEscape(p, i);
        c = static_cast<char32_t>(
            std::stoul(std::string(p.substr(i + 1, end - i - 1)), nullptr, 8));
        return true;
    }
    static constexpr std::string_view kControls = "a\af\ft\tn\nr\rv\v";
    const std::size_t control = kControls.find(e);
    if (control != npos && control % 2 == 0) {
        c = static_cast<unsigned char>(kControls[control + 1]);
        end = i + 2;
        return true;
    }
    if (IsAsciiAlnum(e) || static_cast<unsigned char>(e) >= 0x80) {
        return false; // a class escape, or one RE2 refuses
    }
    c = static_cast<unsigned char>(e);
    end = i + 2;
    return true;
}

// The items of the class p[i, end) (p[i] == '['), and whether it is negated; false when it
// cannot be read item by item (it is then left as it is).
bool ReadClass(std::string_view p, std::size_t i, std::size_t end, bool& negated,
               std::vector<ClassItem>& items) {
    std::size_t k = i + 1;
    negated = k < end && p[k] == '^';
    if (negated) {
        ++k;
    }
    const std::size_t close = end - 1;
    bool first = true;
    while (k < close) {
        if (p[k] == ']' && !first) {
            return false;
        }
        first = false;
        if (p[k] == '[' && k + 1 < close && p[k + 1] == ':') {
            const std::size_t nameEnd = p.find(":]", k + 2);
            if (nameEnd == npos || nameEnd >= close) {
                return false;
            }
            const std::string_view name = p.substr(k + 2, nameEnd - k - 2);
            if (name == "word") {
                items.push_back({ClassItem::Word, "\\w"});
            } else if (name == "^word") {
                items.push_back({ClassItem::NotWord, "\\w"});
            } else if (name.starts_with('^')) {
                items.push_back({ClassItem::Negated, "[:" + std::string(name.substr(1)) + ":]"});
            } else {
                items.push_back({ClassItem::Named, std::string(p.substr(k, nameEnd + 2 - k))});
            }
            k = nameEnd + 2;
            continue;
        }
        if (p[k] == '\\' && k + 1 < close) {
            const char e = p[k + 1];
            if (e == 'd' || e == 's' || e == 'w') {
                items.push_back(
                    {e == 'w' ? ClassItem::Word : ClassItem::Named, std::string(p.substr(k, 2))});
                k += 2;
                continue;
            }
            if (e == 'D' || e == 'S' || e == 'W') {
                const char positive[] = {'\\', static_cast<char>(LowerAscii(e)), '\0'};
                items.push_back({e == 'W' ? ClassItem::NotWord : ClassItem::Negated, positive});
                k += 2;
                continue;
            }
            if (e == 'p' || e == 'P') {
                const std::size_t escapeEnd = SkipEscape(p, k);
                if (escapeEnd > close) {
                    return false;
                }
                const bool braced = p[k + 2] == '{';
                std::string name(p.substr(k + (braced ? 3 : 2), escapeEnd - k - (braced ? 4 : 2)));
                bool negative = e == 'P';
                if (name.starts_with('^')) {
                    negative = !negative;
                    name.erase(0, 1);
                }
                if (name == "Any") {
                    items.push_back({negative ? ClassItem::Named : ClassItem::Everything,
                                     negative ? "\\P{Any}" : ""});
                } else if (negative) {
                    items.push_back({ClassItem::Negated, "\\p{" + name + "}"});
                } else if (name == "C" || name == "Cs") {
                    items.push_back({ClassItem::Negated, "\\P{" + name + "}"});
                } else {
                    items.push_back({ClassItem::Named, "\\p{" + name + "}"});
                }
                k = escapeEnd;
                continue;
            }
        }
        ClassItem item{ClassItem::Characters, {}};
        std::size_t next = 0;
        if (!ClassCharacterAt(p, k, item.first, next) || next > close) {
            return false;
        }
        item.last = item.first;
        if (next + 1 < close && p[next] == '-') {
            if (!ClassCharacterAt(p, next + 1, item.last, next) || next > close ||
                item.last < item.first) {
                return false;
            }
        }
        items.push_back(item);
        k = next;
    }
    return k == close;
}

// The characters and named classes of `items` as the inside of a class, the surrogates taken
// out of the characters.
std::string ClassInside(const std::vector<ClassItem>& items) {
    std::string inside;
    for (const ClassItem& item : items) {
        if (item.kind == ClassItem::Named) {
            inside += item.text;
        } else if (item.kind == ClassItem::Characters) {
            const auto range = [&](char32_t first, char32_t last) {
                if (first <= last) {
                    inside += CodePointEscape(first);
                    if (last > first) {
                        inside += "-" + CodePointEscape(last);
                    }
                }
            };
            range(item.first, std::min<char32_t>(item.last, kFirstSurrogate - 1));
            range(std::max<char32_t>(item.first, kLastSurrogate + 1), item.last);
        }
    }
    return inside;
}

// For characters that are exactly k and K, or s and S: the two as alternatives ("k|K"); empty
// otherwise. RE2 reads a class of one ASCII letter in both cases as that letter folded, and once
// merged with other alternatives folds it as Unicode does, so that [kK]|x would take the Kelvin
// sign (and [sS]|x the long s) with case kept; two alternatives are merged as they are.
std::string FoldingPairAsAlternatives(const std::vector<ClassItem>& items) {
    std::vector<char32_t> runes;
    for (const ClassItem& item : items) {
        if (item.kind != ClassItem::Characters || item.last - item.first > 1) {
            return {};
        }
        for (char32_t c = item.first; c <= item.last; ++c) {
            runes.push_back(c);
        }
    }
    std::sort(runes.begin(), runes.end());
    runes.erase(std::unique(runes.begin(), runes.end()), runes.end());
    if (runes.size() != 2 ||
        !(runes == std::vector<char32_t>{'K', 'k'} || runes == std::vector<char32_t>{'S', 's'})) {
        return {};
    }
    return std::string{static_cast<char>(runes[1]), '|', static_cast<char>(runes[0])};
}

// Whether a class of `inside`, compiled with `options` but case folded, takes the character
// `c` (given as UTF-8).
bool FoldedClassTakes(const std::string& inside, std::string_view c,
                      const re2::RE2::Options& options) {
    if (inside.empty()) {
        return false;
    }
    re2::RE2::Options folded = options;
    folded.set_case_sensitive(false);
    const re2::RE2 re("[" + inside + "]", folded);
    return re.ok() && re2::RE2::FullMatch(re2::StringPiece(c.data(), c.size()), re);
}

// The class p[i, end) written afresh, or empty when it is to stay as it is.
std::string StrictClass(std::string_view p, std::size_t i, std::size_t end, bool folds,
                        const re2::RE2::Options& options) {
    bool negated = false;
    std::vector<ClassItem> items;
    if (!ReadClass(p, i, end, negated, items)) {
        return {};
    }
    const auto count = [&](ClassItem::Kind kind) {
        return std::count_if(items.begin(), items.end(),
                             [&](const ClassItem& item) { return item.kind == kind; });
    };
    const std::string surrogates(kSurrogates);
    const std::string word = folds ? "(?-i:\\w)" : "\\w";
    const std::string notWord =
        folds ? "(?-i:[^\\w" + surrogates + "])" : "[^\\w" + surrogates + "]";
    if (negated) {
        // Only what the class leaves out grows: the surrogates, and for \w and \W under
        // folding the Kelvin sign and the long s, or the ASCII letters they fold with.
        std::string inside = ClassInside(items);
        for (const ClassItem& item : items) {
            if (item.kind == ClassItem::Negated) {
                inside += item.text.starts_with("\\p") || item.text.starts_with("\\P")
                              ? (item.text[1] == 'p' ? "\\P" : "\\p") + item.text.substr(2)
                          : item.text == "\\d" ? "\\D"
                          : item.text == "\\s" ? "\\S"
                                               : "[:^" + item.text.substr(2);
            } else if (item.kind == ClassItem::Everything) {
                inside += "\\p{Any}";
            }
        }
        const bool hasWord = count(ClassItem::Word) > 0;
        const bool hasNotWord = count(ClassItem::NotWord) > 0;
        if (!folds || hasWord == hasNotWord) {
            return "[^" + surrogates + inside + (hasWord ? "\\w" : "") + (hasNotWord ? "\\W" : "") +
                   "]";
        }
        // The characters the folded \w or \W wrongly leaves out, each an alternative of its own
        // and not folded: RE2 reads a class of one ASCII letter in both cases as that letter
        // folded, which it may then fold as Unicode does.
        std::string back;
        const auto comeBack = [&](std::string_view c) {
            back.append("|(?-i:").append(c).append(")");
        };
        std::string left;
        if (hasWord) {
            // [^X\w] must take K and ſ unless X takes them.
            if (!FoldedClassTakes(inside, "\xe2\x84\xaa", options)) {
                comeBack("\\x{212A}");
            }
            if (!FoldedClassTakes(inside, "\xc5\xbf", options)) {
                comeBack("\\x{17F}");
            }
            left = "[^" + surrogates + inside + "\\w]";
        } else {
            // [^X\W] is ASCII: every character from U+0080 up is left out, and the letters that
            // then fold out with the Kelvin sign and the long s come back unless X takes them.
            for (const char* letters : {"kK", "sS"}) {
                if (!FoldedClassTakes(inside, std::string_view(letters, 1), options)) {
                    comeBack(std::string_view(letters, 1));
                    comeBack(std::string_view(letters + 1, 1));
                }
            }
            left = "[^" + inside + "\\W\\x{80}-\\x{10FFFF}]";
        }
        return back.empty() ? left : "(?:" + left + back + ")";
    }
    if (const std::string pair = FoldingPairAsAlternatives(items); !pair.empty()) {
        return "(?:" + pair + ")";
    }
    const bool wide = std::any_of(items.begin(), items.end(), [&](const ClassItem& item) {
        return item.kind == ClassItem::Negated || item.kind == ClassItem::Everything ||
               item.kind == ClassItem::NotWord || (item.kind == ClassItem::Word && folds) ||
               (item.kind == ClassItem::Characters && item.last >= kFirstSurrogate &&
                item.first <= kLastSurrogate);
    });
    if (!wide) {
        return {};
    }
    // A union of its parts, each a class of its own.
    std::vector<std::string> parts;
    std::vector<ClassItem> narrow;
    for (const ClassItem& item : items) {
        switch (item.kind) {
        case ClassItem::Characters:
        case ClassItem::Named:
            narrow.push_back(item);
            break;
        case ClassItem::Word:
            if (folds) {
                parts.push_back(word);
            } else {
                narrow.push_back({ClassItem::Named, "\\w"});
            }
            break;
        case ClassItem::NotWord:
            parts.push_back(notWord);
            break;
        case ClassItem::Negated:
            parts.push_back("[^" + item.text + surrogates + "]");
            break;
        case ClassItem::Everything:
            parts.push_back("[^" + surrogates + "]");
            break;
        }
    }
    const std::string inside = ClassInside(narrow);
    if (const std::string pair = FoldingPairAsAlternatives(narrow); !pair.empty()) {
        parts.insert(parts.begin(), pair);
    } else if (!inside.empty()) {
        parts.insert(parts.begin(), "[" + inside + "]");
    }
    if (parts.empty()) {
        return "[^\\x{0}-\\x{10FFFF}]"; // nothing but surrogates: no character
    }
    std::string out = "(?:";
    for (std::size_t k = 0; k < parts.size(); ++k) {
        out += (k > 0 ? "|" : "") + parts[k];
    }
    return out + ")";
}

// The escape at p[i] ('\\' and a letter) written afresh, or empty when it stays as it is.
std::string StrictEscape(std::string_view p, std::size_t i, std::size_t end, bool folds) {
    const std::string surrogates(kSurrogates);
    switch (p[i + 1]) {
    case 'w':
        return folds ? "(?-i:\\w)" : "";
    case 'W':
        return folds ? "(?-i:[^\\w" + surrogates + "])" : "[^\\w" + surrogates + "]";
    case 'S':
    case 'D':
        return "[^\\" + std::string(1, static_cast<char>(LowerAscii(p[i + 1]))) + surrogates + "]";
    case 'p':
    case 'P': {
        const bool braced = i + 2 < p.size() && p[i + 2] == '{';
        std::string name(p.substr(i + (braced ? 3 : 2), end - i - (braced ? 4 : 2)));
        bool negative = p[i + 1] == 'P';
        if (name.starts_with('^')) {
            negative = !negative;
            name.erase(0, 1);
        }
        if (name == "Any") {
            return negative ? "" : "[^" + surrogates + "]";
        }
        if (negative) {
            return "[^\\p{" + name + "}" + surrogates + "]";
        }
        if (name == "C" || name == "Cs") {
            return "[^\\P{" + name + "}" + surrogates + "]";
        }
        return "";
    }
    default:
        return "";
    }
}

// `p` written afresh by the rules above.
std::string StrictPattern(std::string_view p, bool matchCase, const re2::RE2::Options& options) {
    const bool folds = !matchCase || FlagGroupNames(p, 'i', false);
    const std::string anyButLineEnd = "[^\\n" + std::string(kSurrogates) + "]";
    std::string out;
    for (std::size_t i = 0; i < p.size();) {
        const char c = p[i];
        std::size_t end = i + 1;
        std::string written;
        if (c == '\\' && i + 1 < p.size() && IsAsciiAlnum(p[i + 1])) {
            end = SkipEscape(p, i);
            written = StrictEscape(p, i, end, folds);
        } else if (c == '\\') {
            end = std::min(p.size(), i + 2);
        } else if (c == '[') {
            end = SkipClass(p, i);
            written = StrictClass(p, i, end, folds, options);
        } else if (c == '.') {
            // Lines hold no line end; in a block of lines the block's LFs end them, (?s) or not.
            written = anyButLineEnd;
        }
        if (written.empty()) {
            out.append(p.substr(i, end - i));
        } else {
            out += written;
        }
        i = end;
    }
    return out;
}

} // namespace

// The word test's right side alone: `(P)(?:SEP|$)`, and `(P)SEP` for a cut line. A search of the
// word test that starts one byte into the line cannot find a match at that byte: the line's
// start, which it reads as the left edge, gives the match at byte 0 first. That match is tried
// here instead, anchored after the separator; the forms are compiled when a search first needs
// one (RE2 matches from many threads at once, and so may they be compiled).
struct Pattern::RightEdge {
    std::string pattern;
    re2::RE2::Options options;
    std::once_flag compiled[2];
    std::unique_ptr<re2::RE2> form[2]; // [cut]
};

const re2::RE2* Pattern::rightEdge(bool cut) const {
    RightEdge& edge = *rightEdge_;
    std::call_once(edge.compiled[cut], [&] {
        edge.form[cut] = CompileWordTest(edge.pattern, false, !cut, edge.options);
    });
    return edge.form[cut].get();
}

namespace {

std::atomic<std::uint64_t> patternsCompiled{0};

// How many compiled forms share the run's memory: the pattern, and the word test's four (the
// two of the whole test and the two of its right side) with Whole words, and the block form
// when one is to be tried.
int FormCount(const PatternForms& forms, bool blockWanted) {
    return 1 + (forms.wholeWords ? 4 : 0) + (blockWanted ? 1 : 0);
}

} // namespace

std::uint64_t Pattern::compilations() {
    return patternsCompiled.load(std::memory_order_relaxed);
}

Pattern::Pattern(std::string_view pattern, bool matchCase, PatternForms forms) {
    patternsCompiled.fetch_add(1, std::memory_order_relaxed);
    literal_ = RequiredLiteral(pattern, matchCase, literalFolds_);
    if (literal_.empty()) {
        branchLiterals_ = BranchLiterals(pattern, matchCase, literalFolds_);
    }
    if (literal_.empty() && branchLiterals_.empty()) {
        classRun_ = RequiredClassRun(pattern, matchCase);
    }
    // With no filter, the scanner looks for matches across whole blocks.
    const bool blockWanted = forms.blocks && literal_.empty() && branchLiterals_.empty() &&
                             classRun_.length == 0 && MeansTheSameInABlock(pattern) &&
                             !AnchoredAtLineStart(pattern);
    re2::RE2::Options options;
    options.set_encoding(re2::RE2::Options::EncodingUTF8);
    options.set_case_sensitive(matchCase);
    options.set_log_errors(false);
    // The forms compiled share kMaxMemory, each its part: a form's RE2 program and the
    // automata it builds while it matches stay within it.
    options.set_max_mem(kMaxMemory / FormCount(forms, blockWanted));
    // The pattern as it stands is checked first, its faults told by its own characters; read
    // only (a program of no room): its size is judged on what is compiled.
    re2::RE2::Options check = options;
    check.set_max_mem(1);
    const auto checked = Compile(pattern, check);
    if (!checked->ok() && checked->error_code() != re2::RE2::ErrorPatternTooLarge) {
        throw BadPattern(Describe(pattern, *checked, options));
    }
    // What is compiled is the pattern written afresh (StrictPattern); should that not compile,
    // the pattern as it is.
    std::string compiled = StrictPattern(pattern, matchCase, options);
    if (compiled != pattern) {
        plain_ = Compile(compiled, options);
        if (!plain_->ok()) {
            compiled = pattern;
            plain_.reset();
        }
    }
    if (plain_ == nullptr) {
        plain_ = Compile(pattern, options);
        if (!plain_->ok()) {
            throw BadPattern(Describe(pattern, *plain_, options));
        }
    }
    if (forms.wholeWords) {
        word_ = CompileWordTest(compiled, true, true, options);
        wordCut_ = CompileWordTest(compiled, true, false, options);
        if (word_ == nullptr || wordCut_ == nullptr) {
            throw BadPattern("pattern too large for the whole-word test");
        }
        rightEdge_ = std::make_unique<RightEdge>();
        rightEdge_->pattern = compiled;
        rightEdge_->options = options;
    }
    // The block form is as large as the pattern's: for a pattern of a great many states
    // (\pL{1000}) it would double a long compile to spare little, and such a pattern is
    // matched line by line.
    if (blockWanted && plain_->ProgramSize() <= kMaxBlockFormSize) {
        auto block = Compile("(?m)" + compiled, options);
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
    // The word test reads the separator before a match: start on it when it is there. Past the
    // line's first byte the line's start cannot be read as the left edge, so every match found
    // starts at `from` or later.
    re2::StringPiece match[2];
    std::size_t start = from;
    if (from == 1 && IsSeparator(static_cast<unsigned char>(line[0]))) {
        // From the separator at byte 0 the line's start would be the left edge again: a match
        // at byte 1 is tried alone, the later ones from byte 1 on.
        const re2::RE2* edge = rightEdge(cut);
        if (edge != nullptr &&
            edge->Match(text, 1, line.size(), re2::RE2::ANCHOR_START, match, 2)) {
            begin = 1;
            end = 1 + match[1].size();
            return true;
        }
    } else if (from > 1 && IsSeparator(static_cast<unsigned char>(line[from - 1]))) {
        start = from - 1;
    }
    if (!(cut ? *wordCut_ : *word_)
             .Match(text, start, line.size(), re2::RE2::UNANCHORED, match, 2)) {
        return false;
    }
    begin = static_cast<std::size_t>(match[1].data() - line.data());
    end = begin + match[1].size();
    return true;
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
    std::vector<re2::StringPiece> match(static_cast<std::size_t>(count) + 1 +
                                        static_cast<std::size_t>(shift));
    const auto take = [&] {
        spans.assign(static_cast<std::size_t>(count) + 1, {npos, npos});
        for (int k = 0; k <= count; ++k) {
            const re2::StringPiece& piece =
                match[static_cast<std::size_t>(k) + static_cast<std::size_t>(shift)];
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
