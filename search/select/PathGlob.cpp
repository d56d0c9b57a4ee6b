#include "search/select/PathGlob.h"

#include <cstring>

#include "search/match/AsciiCase.h"
#include "search/select/NameCase.h"

namespace lineseek {

namespace {

// How one try of GlobRun::match ended (the abort protocol is told there).
enum class Result { NoMatch, Match, AbortAll, AbortToStarStar };

// Whether `c` is in the named class ("alpha", ...); `known` false for a name that is none.
bool inNamedClass(std::string_view name, unsigned char c, bool& known) {
    known = true;
    if (name == "alnum") {
        return (c >= '0' && c <= '9') || IsAsciiLetter(c);
    }
    if (name == "alpha") {
        return IsAsciiLetter(c);
    }
    if (name == "blank") {
        return c == ' ' || c == '\t';
    }
    if (name == "cntrl") {
        return c < 32 || c == 127;
    }
    if (name == "digit") {
        return c >= '0' && c <= '9';
    }
    if (name == "graph") {
        return c > 32 && c < 127;
    }
    if (name == "lower") {
        return c >= 'a' && c <= 'z';
    }
    if (name == "print") {
        return c >= 32 && c < 127;
    }
    if (name == "punct") {
        return c > 32 && c < 127 && !((c >= '0' && c <= '9') || IsAsciiLetter(c));
    }
    if (name == "space") {
        return c == ' ' || (c >= '\t' && c <= '\r');
    }
    if (name == "upper") {
        return c >= 'A' && c <= 'Z';
    }
    if (name == "xdigit") {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    }
    known = false;
    return false;
}

// One match of a pattern against a text, after wildmatch (git's): a recursive walk that gives
// up early instead of trying every way a star could split the text.
//
// The abort protocol: `match` returns NoMatch when this start of the text fails but a star
// before it may still take more of the text and try again; AbortAll when no later start can
// succeed either (the text ran out before the pattern, or a star found no place), so every
// star that called it stops at once; AbortToStarStar when only a star that spans folders
// ("**") may go on: a single '*' that met a '/' (which it may not cross) passes it up past
// itself, so the stars between give up and the nearest "**" takes one more folder. Without
// these a pattern of many stars would try every split of the text, exponentially many.
class GlobRun {
public:
    GlobRun(std::string_view pattern, unsigned flags)
        : begin_(pattern.data()), end_(pattern.data() + pattern.size()), flags_(flags) {}

    Result match(const char* p, const char* t, const char* te) const {
        const bool pathName = (flags_ & kGlobPathName) != 0;
        const bool classes = (flags_ & kGlobClasses) != 0;
        while (p < end_) {
            if (t == te && *p != '*') {
                return Result::AbortAll;
            }
            switch (*p) {
            case '?':
                if (pathName && *t == '/') {
                    return Result::NoMatch;
                }
                ++p;
                t += charLength(t, te);
                continue;
            case '*': {
                const char* stars = p;
                while (p + 1 < end_ && p[1] == '*') {
                    ++p;
                }
                bool matchSlash = !pathName;
                if (pathName && p > stars) {
                    // "**" as a whole part of the path spans folders; "/**/" also none.
                    const bool startsPart = stars == begin_ || stars[-1] == '/';
                    const bool endsPart = p + 1 == end_ || p[1] == '/' ||
                                          (classes && p[1] == '\\' && p + 2 < end_ && p[2] == '/');
                    if (startsPart && endsPart) {
                        if (p + 1 < end_ && p[1] == '/' && match(p + 2, t, te) == Result::Match) {
                            return Result::Match;
                        }
                        matchSlash = true;
                    }
                }
                ++p;
                if (p == end_) {
                    if (!matchSlash && std::memchr(t, '/', static_cast<std::size_t>(te - t))) {
                        return Result::AbortToStarStar;
                    }
                    return Result::Match;
                }
                if (!matchSlash && *p == '/') {
                    const void* slash = std::memchr(t, '/', static_cast<std::size_t>(te - t));
                    if (slash == nullptr) {
                        return Result::AbortAll;
                    }
                    // Both now at a '/'.
                    t = static_cast<const char*>(slash) + 1;
                    ++p;
                    continue;
                }
                for (; t < te; t += charLength(t, te)) {
                    const Result r = match(p, t, te);
                    if (r != Result::NoMatch) {
                        if (!matchSlash || r != Result::AbortToStarStar) {
                            return r;
                        }
                    } else if (!matchSlash && *t == '/') {
                        return Result::AbortToStarStar;
                    }
                }
                return Result::AbortAll;
            }
            case '[': {
                if (!classes) {
                    if (!literal(p, t, te)) {
                        return Result::NoMatch;
                    }
                    continue;
                }
                const Result r = matchClass(p, *t);
                if (r != Result::Match) {
                    return r;
                }
                ++p; // past the class's ']'
                ++t;
                continue;
            }
            case '\\':
                if (classes) {
                    if (p + 1 == end_) {
                        return Result::AbortAll; // escapes nothing: no text matches
                    }
                    ++p;
                }
                [[fallthrough]];
            default:
                if (!literal(p, t, te)) {
                    return Result::NoMatch;
                }
                continue;
            }
        }
        return t == te ? Result::Match : Result::NoMatch;
    }

private:
    // The length of the text's character at `t`: one byte, or with kGlobUtf8 a UTF-8 character.
    std::size_t charLength(const char* t, const char* te) const {
        if ((flags_ & kGlobUtf8) == 0 || static_cast<unsigned char>(*t) < 0x80) {
            return 1;
        }
        return NameCharAt(t, te).length;
    }

    // Whether the pattern's plain character at `p` matches the text's at `t`; if so, steps both
    // past them.
    bool literal(const char*& p, const char*& t, const char* te) const {
        const bool fold = (flags_ & kGlobFoldCase) != 0;
        const auto pc = static_cast<unsigned char>(*p);
        const auto tc = static_cast<unsigned char>(*t);
        if ((flags_ & kGlobUtf8) == 0 || (pc | tc) < 0x80) {
            if (pc != tc && !(fold && LowerAscii(*p) == LowerAscii(*t))) {
                return false;
            }
            ++p;
            ++t;
            return true;
        }
        const NameChar a = NameCharAt(p, end_);
        const NameChar b = NameCharAt(t, te);
        const bool same =
            a.valid && b.valid
                ? a.code == b.code || (fold && FoldNameChar(a.code) == FoldNameChar(b.code))
                : !a.valid && !b.valid && pc == tc;
        if (!same) {
            return false;
        }
        p += a.length;
        t += b.length;
        return true;
    }

    // `p` at '['; on Match, left at the closing ']'.
    Result matchClass(const char*& p, char tc) const {
        if ((flags_ & kGlobPathName) != 0 && tc == '/') {
            return Result::NoMatch;
        }
        const unsigned char t = static_cast<unsigned char>(tc);
        const unsigned char tl = static_cast<unsigned char>(LowerAscii(tc));
        const bool fold = (flags_ & kGlobFoldCase) != 0;
        ++p;
        bool negated = false;
        if (p < end_ && (*p == '!' || *p == '^')) {
            negated = true;
            ++p;
        }
        bool matched = false;
        int prev = -1; // the last plain byte, the start of a range
        for (bool first = true;; first = false, ++p) {
            if (p >= end_) {
                return Result::AbortAll;
            }
            if (!first && *p == ']') {
                break;
            }
            unsigned char c = static_cast<unsigned char>(*p);
            if (c == '\\') {
                ++p;
                if (p >= end_) {
                    return Result::AbortAll;
                }
                c = static_cast<unsigned char>(*p);
                matched =
                    matched || c == t ||
                    (fold && static_cast<unsigned char>(LowerAscii(static_cast<char>(c))) == tl);
                prev = c;
            } else if (c == '-' && prev >= 0 && p + 1 < end_ && p[1] != ']') {
                ++p;
                unsigned char hi = static_cast<unsigned char>(*p);
                if (hi == '\\') {
                    ++p;
                    if (p >= end_) {
                        return Result::AbortAll;
                    }
                    hi = static_cast<unsigned char>(*p);
                }
                if ((t >= prev && t <= hi) || (fold && tl >= LowerAscii(static_cast<char>(prev)) &&
                                               tl <= LowerAscii(static_cast<char>(hi)))) {
                    matched = true;
                }
                prev = -1;
            } else if (c == '[' && p + 1 < end_ && p[1] == ':') {
                const char* nameStart = p + 2;
                const char* close = nameStart;
                while (close < end_ && *close != ']') {
                    ++close;
                }
                if (close == end_) {
                    return Result::AbortAll;
                }
                if (close[-1] != ':' || close - 1 < nameStart) {
                    // Not "[:name:]": a plain '['.
                    matched = matched || t == '[';
                    prev = '[';
                    continue;
                }
                bool known = false;
                const std::string_view name(nameStart,
                                            static_cast<std::size_t>(close - 1 - nameStart));
                bool in = inNamedClass(name, t, known);
                if (!known) {
                    return Result::AbortAll;
                }
                if (fold && !in && (name == "upper" || name == "lower")) {
                    in = IsAsciiLetter(t);
                }
                matched = matched || in;
                p = close;
                prev = -1;
            } else {
                matched =
                    matched || c == t ||
                    (fold && static_cast<unsigned char>(LowerAscii(static_cast<char>(c))) == tl);
                prev = c;
            }
        }
        return matched != negated ? Result::Match : Result::NoMatch;
    }

    const char* begin_;
    const char* end_;
    unsigned flags_;
};

} // namespace

bool GlobMatches(std::string_view pattern, std::string_view text, unsigned flags) {
    const GlobRun run(pattern, flags);
    return run.match(pattern.data(), text.data(), text.data() + text.size()) == Result::Match;
}

bool GlobHasWildcard(std::string_view pattern, unsigned flags) {
    for (char c : pattern) {
        if (c == '*' || c == '?' || ((flags & kGlobClasses) != 0 && (c == '[' || c == '\\'))) {
            return true;
        }
    }
    return false;
}

} // namespace lineseek
