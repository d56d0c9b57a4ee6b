// libFuzzer target: the glob matcher (search/select/PathGlob) against a plain recursive one
// written from its stated rules, on patterns of 'a', 'b', 'A', '.', '/', '*' and '?' (no
// classes or escapes) and texts of 'a', 'b', 'A', '.' and '/', with and without kGlobPathName
// and kGlobFoldCase. The reference tries every split, so inputs are kept short. Then the
// ignore-file parser on arbitrary bytes, which must not fail, and must judge paths alike
// whether a file is parsed whole or line by line. See fuzz/README.md.
//
// Input: byte 0 holds the flags (bit 0: path names, bit 1: fold case), then the pattern up to
// the first NUL, then the text; for the ignore parser, the whole input after byte 0.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "search/match/AsciiCase.h"
#include "search/select/IgnoreFiles.h"
#include "search/select/PathGlob.h"

namespace {

struct Reference {
    bool pathName;
    bool fold;

    bool same(char p, char t) const {
        return p == t || (fold && lineseek::LowerAscii(p) == lineseek::LowerAscii(t));
    }

    // Whether text matches pattern; `partStart` tells that the pattern is at the start of a
    // part of the path (the pattern's start, or just after a '/').
    bool match(std::string_view p, std::string_view t, bool partStart) const {
        if (p.empty()) {
            return t.empty();
        }
        // Two or more '*' as a whole part (as git reads "**"): any number of folders.
        const std::size_t stars = std::min(p.find_first_not_of('*'), p.size());
        if (pathName && partStart && stars >= 2 && (stars == p.size() || p[stars] == '/')) {
            if (stars == p.size()) {
                return true; // everything below
            }
            for (std::size_t i = 0; i <= t.size(); ++i) {
                if ((i == 0 || t[i - 1] == '/') && match(p.substr(stars + 1), t.substr(i), true)) {
                    return true;
                }
            }
            return false;
        }
        if (p[0] == '*') {
            for (std::size_t k = 0; k <= t.size(); ++k) {
                if (match(p.substr(1), t.substr(k), false)) {
                    return true;
                }
                if (k < t.size() && pathName && t[k] == '/') {
                    break;
                }
            }
            return false;
        }
        if (t.empty()) {
            return false;
        }
        if (p[0] == '?') {
            return !(pathName && t[0] == '/') && match(p.substr(1), t.substr(1), false);
        }
        return same(p[0], t[0]) && match(p.substr(1), t.substr(1), p[0] == '/');
    }
};

std::string Keep(std::string_view bytes, std::string_view alphabet, std::size_t most) {
    std::string out;
    for (const char c : bytes) {
        if (out.size() == most) {
            break;
        }
        out += alphabet[static_cast<unsigned char>(c) % alphabet.size()];
    }
    return out;
}

void CheckGlob(unsigned options, std::string_view rest) {
    const std::size_t nul = rest.find('\0');
    if (nul == std::string_view::npos) {
        return;
    }
    const std::string pattern = Keep(rest.substr(0, nul), "abA./*?", 12);
    const std::string text = Keep(rest.substr(nul + 1), "abA./", 14);
    const Reference reference{(options & 1) != 0, (options & 2) != 0};
    const unsigned flags = (reference.pathName ? lineseek::kGlobPathName : 0u) |
                           (reference.fold ? lineseek::kGlobFoldCase : 0u);
    const bool expected = reference.match(pattern, text, true);
    if (lineseek::GlobMatches(pattern, text, flags) != expected) {
        std::fprintf(stderr, "glob \"%s\" on \"%s\" (flags %u): the reference says %d\n",
                     pattern.c_str(), text.c_str(), flags, expected);
        std::abort();
    }
}

void CheckIgnoreParser(std::string_view bytes) {
    lineseek::IgnoreList whole;
    whole.parse(bytes);
    lineseek::IgnoreList lines;
    std::string_view rest = bytes;
    if (rest.starts_with("\xEF\xBB\xBF")) {
        rest.remove_prefix(3);
    }
    for (;;) {
        const std::size_t lf = rest.find('\n');
        lines.addLine(rest.substr(0, lf));
        if (lf == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(lf + 1);
    }
    for (const std::string_view path : {"a", "a/b", "b.o", "x/a.o", ".git", "a b", "#a", "!a"}) {
        const std::size_t slash = path.rfind('/');
        const std::string_view name =
            slash == std::string_view::npos ? path : path.substr(slash + 1);
        for (const bool folder : {false, true}) {
            for (const bool fold : {false, true}) {
                if (whole.decide(path, name, folder, fold) !=
                    lines.decide(path, name, folder, fold)) {
                    std::fprintf(stderr, "ignore file judged otherwise line by line: %.*s\n",
                                 static_cast<int>(path.size()), path.data());
                    std::abort();
                }
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    CheckGlob(data[0], rest);
    CheckIgnoreParser(rest);
    return 0;
}
