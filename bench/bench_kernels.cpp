// Throughput of the byte kernels over a 256 MB buffer of source text: the substring search
// with no hit (case on and off, each instruction set) and stepping through many hits,
// line-end counting, and glibc's memmem and memchr over the same bytes for comparison.
//
// The buffer is the C files of the Linux source tree under LINESEEK_CORPUS (default
// /work/corpus/linux-source-6.1, used when /work/corpus/.unpacked exists), concatenated and
// repeated to 256 MB, or generated C-like text when there is no such tree.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "search/match/Matcher.h"

namespace {

using lineseek::Matcher;
using lineseek::Simd;

constexpr std::size_t kBufferBytes = std::size_t{256} << 20;

std::string ReadCorpus(const std::filesystem::path& root, std::size_t limit) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->path().extension() == ".c" && it->is_regular_file(ec)) {
            files.push_back(it->path());
        }
    }
    std::sort(files.begin(), files.end());
    std::string text;
    for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (text.size() >= limit) {
            break;
        }
    }
    return text;
}

std::string GeneratedText() {
    static const char* const words[] = {
        "static", "int", "return", "struct", "if",       "(",    ")",    "{",   "}", ";",
        "dev",    "->",  "lock",   "mutex",  "unsigned", "long", "0x1f", "err", "=", "NULL"};
    std::mt19937 rng(1);
    std::string text;
    while (text.size() < (std::size_t{16} << 20)) {
        const int n = 3 + static_cast<int>(rng() % 9);
        text += std::string(rng() % 3 * 4, ' ');
        for (int i = 0; i < n; ++i) {
            text += words[rng() % 20];
            text += ' ';
        }
        text += '\n';
    }
    return text;
}

// The benchmark's bytes: corpus or generated text, repeated to 256 MB, with every
// occurrence of "pm_resume" in any case broken so that the searches below run to the end.
const std::string& Buffer() {
    static const std::string buffer = [] {
        std::string seed;
        const char* env = std::getenv("LINESEEK_CORPUS");
        const std::filesystem::path root = env != nullptr ? env : "/work/corpus/linux-source-6.1";
        if (env != nullptr || std::filesystem::exists("/work/corpus/.unpacked")) {
            seed = ReadCorpus(root, kBufferBytes);
        }
        if (seed.empty()) {
            seed = GeneratedText();
        }
        std::string out;
        out.reserve(kBufferBytes);
        while (out.size() < kBufferBytes) {
            out.append(seed, 0, std::min(seed.size(), kBufferBytes - out.size()));
        }
        const Matcher any("pm_resume", false);
        for (std::size_t at = any.find(out.data(), out.size()); at != Matcher::npos;
             at = any.find(out.data(), out.size(), at + 1)) {
            out[at + 2] = '-';
        }
        return out;
    }();
    return buffer;
}

void Report(benchmark::State& state, std::size_t result) {
    if (result != Matcher::npos) {
        state.SkipWithError("unexpected hit");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(Buffer().size()));
}

void BM_Find(benchmark::State& state, const char* text, bool matchCase, Simd simd) {
    const std::string& buf = Buffer();
    const Matcher matcher(text, matchCase, simd);
    std::size_t result = 0;
    for (auto _ : state) {
        result = matcher.find(buf.data(), buf.size());
        benchmark::DoNotOptimize(result);
    }
    Report(state, result);
}

void BM_Memmem(benchmark::State& state, const char* text) {
    const std::string& buf = Buffer();
    const void* result = nullptr;
    for (auto _ : state) {
        result = memmem(buf.data(), buf.size(), text, std::strlen(text));
        benchmark::DoNotOptimize(result);
    }
    Report(state, result == nullptr ? Matcher::npos : 0);
}

// Every hit in turn, as the scanner steps through a file: the filter's speed with frequent
// confirmations. The buffer holds "mutex_lock" many times.
void BM_FindAll(benchmark::State& state, const char* text, bool matchCase) {
    const std::string& buf = Buffer();
    const Matcher matcher(text, matchCase);
    std::size_t hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (std::size_t at = matcher.find(buf.data(), buf.size()); at != Matcher::npos;
             at = matcher.find(buf.data(), buf.size(), at + 1)) {
            ++hits;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = static_cast<double>(hits);
    Report(state, Matcher::npos);
}

// A byte that is not in the buffer: how fast the machine streams the buffer at all.
void BM_Memchr(benchmark::State& state) {
    const std::string& buf = Buffer();
    const void* result = nullptr;
    for (auto _ : state) {
        result = std::memchr(buf.data(), '\x01', buf.size());
        benchmark::DoNotOptimize(result);
    }
    Report(state, result == nullptr ? Matcher::npos : 0);
}

void BM_CountLineEnds(benchmark::State& state, Simd simd) {
    const std::string& buf = Buffer();
    std::size_t count = 0;
    for (auto _ : state) {
        count = lineseek::CountLineEnds(buf.data(), buf.size(), simd);
        benchmark::DoNotOptimize(count);
    }
    state.counters["lines"] = static_cast<double>(count);
    Report(state, Matcher::npos);
}

BENCHMARK_CAPTURE(BM_Find, case_on_avx2, "PM_RESUME", true, Simd::Avx2);
BENCHMARK_CAPTURE(BM_Find, case_off_avx2, "pm_resume", false, Simd::Avx2);
BENCHMARK_CAPTURE(BM_Find, case_on_sse2, "PM_RESUME", true, Simd::Sse2);
BENCHMARK_CAPTURE(BM_Find, case_off_sse2, "pm_resume", false, Simd::Sse2);
BENCHMARK_CAPTURE(BM_Find, case_on_plain, "PM_RESUME", true, Simd::None);
BENCHMARK_CAPTURE(BM_FindAll, mutex_lock_case_on, "mutex_lock", true);
BENCHMARK_CAPTURE(BM_FindAll, mutex_lock_case_off, "mutex_lock", false);
BENCHMARK_CAPTURE(BM_Memmem, glibc, "PM_RESUME");
BENCHMARK(BM_Memchr);
BENCHMARK_CAPTURE(BM_CountLineEnds, avx2, Simd::Avx2);
BENCHMARK_CAPTURE(BM_CountLineEnds, sse2, Simd::Sse2);
BENCHMARK_CAPTURE(BM_CountLineEnds, plain, Simd::None);

} // namespace

BENCHMARK_MAIN();
