// The parallel run's memory follows its bound, not what is waiting to be printed: a tree of
// hard links to one file in which every line matches keeps every thread's file waiting for
// its turn, with far more entries than the bound.
// ctest-labels: threads

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

#include "search/match/Query.h"
#include "search/scan/Search.h"
#include "support/Child.h"
#include "support/ProcessFigures.h"
#include "support/TempTree.h"

// Freed memory that the address checker keeps in quarantine would count as resident and hide
// what the run holds.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=0";
}

namespace {

// Takes every result and keeps only their sizes: the run's own memory is what is measured.
class CountingSink : public lineseek::SearchSink {
public:
    void fileEntry(std::string_view) override { ++files; }
    void matchEntry(std::int64_t, std::string_view line, bool) override {
        ++lines;
        bytes += line.size();
    }
    void unreadable(std::string_view path, std::string_view reason) override {
        errors.append(path).append(": ").append(reason).push_back('\n');
    }
    long files = 0;
    long lines = 0;
    long bytes = 0;
    std::string errors;
};

TEST(ParallelMemory, HardLinksWhoseEveryLineMatchesStayWithinTheBound) {
    TempTree tree;
    std::string text;
    for (int i = 0; i < 3000; ++i) {
        text += "needle " + std::to_string(i) + " and some more text to make a line\n";
    }
    tree.write("base", text);
    constexpr int kLinks = 1200;
    for (int i = 0; i < kLinks; ++i) {
        ASSERT_EQ(::link(tree.at("base").c_str(), tree.at(NumberedName("l", i)).c_str()), 0);
    }
    for (unsigned threads : {1u, 2u, 4u}) {
        const std::string got = testsupport::RunInChild(
            [&] {
                lineseek::SearchState state;
                state.SearchMask = "*";
                state.SearchText = "needle";
                state.SearchMatchCase = true;
                CountingSink sink;
                lineseek::ScanOptions options;
                options.threads = threads;
                testsupport::ResetPeakMemory();
                const long before = testsupport::StatusKb("VmRSS");
                const lineseek::RunPlan plan{tree.path() + "/",
                                             std::make_shared<const lineseek::Query>(
                                                 state.SearchText, state.SearchMatchCase, false)};
                lineseek::ScanFolder(state, plan, sink, options);
                const long growthMb = (testsupport::StatusKb("VmHWM") - before) / 1024;
                std::string out = std::to_string(sink.files) + " files, " +
                                  std::to_string(sink.lines) + " lines\n" + sink.errors;
                // The bound is 16 MB of entries waiting, all files together, plus one file's
                // share per thread; blocks, stacks and the allocator's slack come on top.
                if (growthMb > 48) {
                    out += "peak memory grew by " + std::to_string(growthMb) + " MB\n";
                }
                return out;
            },
            240);
        EXPECT_EQ(got, std::to_string(kLinks + 1) + " files, " +
                           std::to_string((kLinks + 1) * 3000) + " lines\n")
            << "threads " << threads;
    }
}

} // namespace
