// Several threads scanning must give, call for call, what one thread gives.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <sys/resource.h>

#include "search/test_engine_support.h"
#include "support/TempTree.h"

namespace {

// A tree with many small files (more in one folder than the threads keep numbered at once),
// nested folders, files without hits between files with hits, a file whose entries outgrow
// what a thread may keep while waiting its turn, and a file larger than a read block.
void BuildTree(const TempTree& tree) {
    std::mt19937 rng(7);
    const char* words[] = {"alpha", "needle", "beta", "Needle", "gamma_needle", "x"};
    auto randomText = [&](int lines) {
        std::string text;
        for (int i = 0; i < lines; ++i) {
            for (int w = 0, n = 1 + static_cast<int>(rng() % 6); w < n; ++w) {
                text += words[rng() % 6];
                text += ' ';
            }
            text += (rng() % 4 == 0) ? "\r\n" : "\n";
        }
        return text;
    };
    for (int i = 0; i < 4300; ++i) {
        tree.write("wide/f" + std::to_string(i), randomText(static_cast<int>(rng() % 4)));
    }
    for (int d = 0; d < 30; ++d) {
        std::string folder = "deep";
        for (int level = 0; level <= d % 5; ++level) {
            folder += "/d" + std::to_string((d + level) % 7);
        }
        for (int f = 0; f < 20; ++f) {
            tree.write(folder + "/g" + std::to_string(f) + ".txt",
                       randomText(static_cast<int>(rng() % 30)));
        }
    }
    std::string many;
    for (int i = 0; i < 120000; ++i) {
        many += "needle line " + std::to_string(i) + "\n";
    }
    tree.write("many/lots.txt", many);
    tree.write("many/after.txt", "needle after\n");
    tree.write("big/large.txt", randomText(60000));
}

TEST(Threads, EveryThreadCountGivesTheOneThreadRun) {
    TempTree tree;
    BuildTree(tree);
    struct Query {
        const char* text;
        bool matchCase;
        bool wholeWords;
    };
    for (const Query& q : {Query{"needle", true, false}, Query{"NEEDLE", false, true}}) {
        const RunResult one =
            RunSearch(tree.path(), q.text, true, q.matchCase, q.wholeWords, "*", 1, true);
        ASSERT_GT(one.found, 100);
        for (unsigned threads : {2u, 3u, 8u}) {
            const RunResult many =
                RunSearch(tree.path(), q.text, true, q.matchCase, q.wholeWords, "*", threads, true);
            EXPECT_EQ(many.outcome, one.outcome);
            EXPECT_EQ(many.scanned, one.scanned);
            EXPECT_EQ(many.found, one.found);
            // Compared whole, but reported briefly: the transcript is megabytes long.
            EXPECT_TRUE(many.transcript == one.transcript)
                << q.text << " with " << threads << " threads differs at byte "
                << std::mismatch(many.transcript.begin(), many.transcript.end(),
                                 one.transcript.begin(), one.transcript.end())
                           .first -
                       many.transcript.begin();
        }
    }
}

// Every numbered file keeps its folder open until it goes out; with one file in each of many
// folders the threads must still stay within a small open-file limit.
TEST(Threads, ManyOneFileFoldersStayWithinTheOpenFileLimit) {
    TempTree tree;
    // The first file takes one thread a while, so the other runs far ahead of what goes out.
    tree.write("big", std::string(64 << 20, 'x'));
    for (int i = 0; i < 1500; ++i) {
        tree.write("f" + std::to_string(10000 + i) + "/x/one", i % 3 == 0 ? "needle\n" : "no\n");
    }
    rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit low = saved;
    low.rlim_cur = 256;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    const RunResult one = RunSearch(tree.path(), "needle", true, true, false, "*", 1, true);
    const RunResult two = RunSearch(tree.path(), "needle", true, true, false, "*", 2, true);
    ::setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(one.found, 500);
    EXPECT_EQ(two.transcript.find("\nU "), std::string::npos) << "a file could not be opened";
    EXPECT_TRUE(two.transcript == one.transcript);
}

} // namespace
