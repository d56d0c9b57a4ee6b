// libFuzzer target: the filters a pattern hands the scanner are sound. For an arbitrary
// pattern, case option and line, whenever the pattern matches the line, the line holds what
// the filters promise: the required literal (folded when it folds), one of the branch
// literals, a run of the required class at least as long as stated. A filter that a match can
// lack would make the search miss lines. See fuzz/README.md.
//
// Input: byte 0 holds the options (bit 0: Match case), then the pattern up to the first NUL,
// then the line (line ends in it are taken out: a line never holds one).

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "search/match/AsciiCase.h"
#include "search/match/Pattern.h"

namespace {

[[noreturn]] void Fail(const char* what, std::string_view pattern, std::string_view line) {
    std::fprintf(stderr, "unsound %s filter: pattern \"%.*s\", line \"%.*s\"\n", what,
                 static_cast<int>(pattern.size()), pattern.data(), static_cast<int>(line.size()),
                 line.data());
    std::abort();
}

bool Holds(std::string_view line, const std::string& text, bool folds) {
    if (!folds) {
        return line.find(text) != std::string_view::npos;
    }
    return lineseek::FoldAscii(line).find(lineseek::FoldAscii(text)) != std::string::npos;
}

bool HoldsRun(std::string_view line, const lineseek::ClassRun& run) {
    std::size_t length = 0;
    for (const char c : line) {
        length = run.bytes.test(static_cast<unsigned char>(c)) ? length + 1 : 0;
        if (length >= run.length) {
            return true;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const bool matchCase = (data[0] & 1) != 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t nul = rest.find('\0');
    if (nul == std::string_view::npos) {
        return 0;
    }
    const std::string_view pattern = rest.substr(0, nul);
    std::string line(rest.substr(nul + 1));
    line.erase(
        std::remove_if(line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }),
        line.end());
    try {
        const lineseek::Pattern compiled(pattern, matchCase);
        if (!compiled.matches(line, false)) {
            return 0;
        }
        if (!compiled.literal().empty() &&
            !Holds(line, compiled.literal(), compiled.literalFolds())) {
            Fail("literal", pattern, line);
        }
        const auto& branches = compiled.branchLiterals();
        if (!branches.empty() &&
            std::none_of(branches.begin(), branches.end(), [&](const std::string& branch) {
                return Holds(line, branch, compiled.literalFolds());
            })) {
            Fail("branch", pattern, line);
        }
        if (compiled.classRun().length > 0 && !HoldsRun(line, compiled.classRun())) {
            Fail("class-run", pattern, line);
        }
    } catch (const lineseek::BadPattern&) {
        // Refused patterns have no filters to check.
    }
    return 0;
}
