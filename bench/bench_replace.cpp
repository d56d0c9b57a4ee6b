// The replacement rule's own expansion of $1 against RE2's Rewrite (\1), each through a whole
// line's global replace, over lines of C-like text with a few matches each: what one line of a
// replace costs beyond the pattern's matching.
//
// The replace uses its own expansion: RE2's Rewrite knows \0 to \9 only, no names (${name}),
// no group past 9 and no $$, and a literal backslash in the replacement would need escaping.

#include <benchmark/benchmark.h>

#include <re2/re2.h>

#include <memory>
#include <string>
#include <vector>

#include "search/match/Query.h"
#include "search/replace/Replacement.h"

namespace {

std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    for (int k = 0; k < 4096; ++k) {
        lines.push_back("    result_" + std::to_string(k) + " = compute(value_" +
                        std::to_string(k % 97) + ", other_" + std::to_string(k % 13) +
                        "); /* keep going */");
    }
    return lines;
}

const char kPattern[] = "(\\w+)_(\\d+)";

void BM_OwnExpansion(benchmark::State& state) {
    const std::vector<std::string> lines = Lines();
    const lineseek::Replacement replacement(
        std::make_shared<const lineseek::Query>(kPattern, true, false, true), "$2_$1");
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (const std::string& line : lines) {
            const std::string out = lineseek::Replacement::Apply(line, replacement.changes(line));
            bytes += line.size();
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_OwnExpansion);

void BM_Re2Rewrite(benchmark::State& state) {
    const std::vector<std::string> lines = Lines();
    const re2::RE2 re(kPattern);
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (const std::string& line : lines) {
            std::string out = line;
            re2::RE2::GlobalReplace(&out, re, "\\2_\\1");
            bytes += line.size();
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_Re2Rewrite);

} // namespace

BENCHMARK_MAIN();
