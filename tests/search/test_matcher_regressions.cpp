// Replays the saved fuzz inputs (tests/search/fuzz_regressions/<target>/): the edge cases the
// fuzzers start from and every input that once made the matcher or the file scanner disagree
// with its plain loop or trip a sanitizer. Each is checked by the same code the fuzz target
// runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/MatcherOracle.h"
#include "fuzz/ScannerOracle.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> Inputs(const char* target) {
    const fs::path dir = fs::path(LINESEEK_TESTS_DIR) / "search" / "fuzz_regressions" / target;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using Check = std::string (*)(const std::uint8_t*, std::size_t);

struct Target {
    const char* folder;
    Check check;
};

class FuzzRegressions : public testing::TestWithParam<Target> {};

TEST_P(FuzzRegressions, SavedInputsAgreeWithReference) {
    const std::vector<fs::path> files = Inputs(GetParam().folder);
    ASSERT_FALSE(files.empty()) << "no saved inputs found for " << GetParam().folder;
    for (const fs::path& file : files) {
        const std::string bytes = Read(file);
        EXPECT_EQ(
            GetParam().check(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), "")
            << file.filename();
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzRegressions,
                         testing::Values(Target{"matcher", lineseek::oracle::CheckMatcherCase},
                                         Target{"scanner", lineseek::oracle::CheckScannerCase}),
                         [](const testing::TestParamInfo<Target>& info) {
                             return std::string(info.param.folder);
                         });

} // namespace
