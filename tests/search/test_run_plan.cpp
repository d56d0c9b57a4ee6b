// A run made ready once: its query compiled once, in the forms the run needs, within the run's
// budget, and given up when the run is stopped.
// ctest-labels: threads

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "search/match/Pattern.h"
#include "search/match/Query.h"
#include "search/scan/RunPlan.h"
#include "search/test_engine_support.h"
#include "support/TempTree.h"

namespace {

lineseek::SearchRequest PatternRequest(const std::string& folder, const std::string& pattern,
                                       bool wholeWords) {
    lineseek::SearchRequest request = RequestFor(folder, pattern, true, false, wholeWords);
    request.regex = true;
    return request;
}

// The compiles given up by a test end before the next test begins.
void AwaitCompiles() {
    while (lineseek::CompilesRunning() != 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// One run compiles its pattern once, whatever its threads: the scan on every thread shares it,
// and the plan hands the same query to the caller (the window's list, the CLI's printer).
TEST(RunPlan, OneCompilationPerRun) {
    TempTree tree;
    for (int i = 0; i < 20; ++i) {
        tree.write("d/f" + std::to_string(i), "x foo12\nfoo\nfoo3 y\n");
    }
    const std::string one = RunRequest(PatternRequest(tree.path(), "foo\\d", false)).transcript;
    EXPECT_NE(one.find("M 3|foo3 y"), std::string::npos);
    for (unsigned threads : {1u, 2u, 4u}) {
        const std::uint64_t before = lineseek::Pattern::compilations();
        lineseek::SearchState state;
        const lineseek::RunPlan plan =
            lineseek::PlanRun(state, PatternRequest(tree.path(), "foo\\d", false));
        TranscriptSink sink;
        lineseek::ScanOptions options;
        options.threads = threads;
        lineseek::ScanFolder(state, plan, sink, options);
        EXPECT_EQ(sink.text, one) << threads;
        EXPECT_EQ(plan.query->find("a foo1 foo2").size(), 2u);
        EXPECT_EQ(lineseek::Pattern::compilations(), before + 1) << threads;
    }
}

// The word test's forms are compiled only with Whole words: a pattern whose program alone takes
// most of the run's memory runs without them and is refused with them, which share it.
TEST(RunPlan, WordFormsOnlyWithWholeWords) {
    const std::string large = "\\pL{1000}x";
    const auto query = lineseek::CompileQuery(PatternRequest("/", large, false));
    ASSERT_NE(query, nullptr);
    EXPECT_TRUE(query->lineHits(std::string(1000, 'a') + "x"));
    EXPECT_FALSE(query->lineHits(std::string(999, 'a') + "x"));
    try {
        lineseek::CompileQuery(PatternRequest("/", large, true));
        ADD_FAILURE() << "refused with Whole words";
    } catch (const lineseek::BadPattern& e) {
        EXPECT_STREQ(e.what(), "pattern too large: it needs more than 64 MB");
    }
    // A small pattern runs with them, as a word.
    const auto words = lineseek::CompileQuery(PatternRequest("/", "fo+", true));
    EXPECT_TRUE(words->lineHits("a foo b"));
    EXPECT_FALSE(words->lineHits("afoo b"));
}

// A stop raised while a pattern compiles ends the wait: no query, the state untouched; the
// compile given up goes on by itself and ends.
TEST(RunPlan, StopEndsTheWaitForACompile) {
    std::atomic<bool> stop{true};
    EXPECT_EQ(lineseek::CompileQuery(PatternRequest("/", "\\pL{1000}", false), &stop), nullptr);
    AwaitCompiles();
    // A literal needs no compiling and no thread.
    lineseek::SearchRequest literal = RequestFor("/", "foo", false, false, false);
    EXPECT_NE(lineseek::CompileQuery(literal, &stop), nullptr);
}

} // namespace
