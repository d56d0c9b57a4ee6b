// libFuzzer target: Matcher::find, CountLineEnds, FindLineBreak and FindLastLineBreak on
// arbitrary bytes, text, case option, `from` and instruction set, checked against plain
// loops. See fuzz/README.md.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/MatcherOracle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string failure = lineseek::oracle::CheckMatcherCase(data, size);
    if (!failure.empty()) {
        std::fprintf(stderr, "mismatch: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
