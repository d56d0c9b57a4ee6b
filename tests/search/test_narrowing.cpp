// Narrowing a run: size and date filters (how their values are written, and their edges),
// several folders (the list a run walks), and names only (files listed unread), through the
// engine at one thread and several.
// ctest-labels: threads

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <vector>

#include "search/scan/Search.h"
#include "search/select/FileLimits.h"
#include "search/select/FolderList.h"
#include "search/test_engine_support.h"
#include "support/TempTree.h"

namespace {

// Times in this file are whole nanoseconds since the epoch; this is one second's worth.
constexpr std::int64_t kNs = 1'000'000'000;

// Sets both the access and the modification time to the same instant, split into seconds and the
// remainder: 1'500'000'000 ns becomes {1, 500000000}. A failed ASSERT here returns only from this
// helper, not from the calling test.
void SetModified(const std::string& path, std::int64_t ns) {
    const timespec times[2] = {{static_cast<time_t>(ns / kNs), static_cast<long>(ns % kNs)},
                               {static_cast<time_t>(ns / kNs), static_cast<long>(ns % kNs)}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// Midnight of a calendar day in local time, in nanoseconds. tm_isdst = -1 lets mktime decide
// whether daylight saving applies on that day, so a summer date is not shifted by an hour.
std::int64_t LocalMidnight(int year, int month, int day) {
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&parts)) * kNs;
}

// Each suffix, in either case, multiplies by a power of 1024: "5M" is 5 << 20 = 5242880. A sign, a
// blank, a fraction, a two-letter suffix and a value past 64 bits are all refused.
TEST(FileLimits, SizesAsWritten) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> bytes;
    };
    const Case cases[] = {
        {"0", 0},
        {"4096", 4096},
        {"10k", 10240},
        {"10K", 10240},
        {"5M", 5ll << 20},
        {"1G", 1ll << 30},
        {"2t", 2ll << 40},
        {"", std::nullopt},
        {"k", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {" 1", std::nullopt},
        {"1.5M", std::nullopt},
        {"10kb", std::nullopt},
        {"10x", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"9999999999T", std::nullopt}, // past what a size holds
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(lineseek::ParseFileSize(c.text, error), c.bytes) << c.text;
        // The error text is filled exactly when no value comes back, so this holds for every case.
        EXPECT_EQ(error.empty(), c.bytes.has_value()) << c.text;
    }
}

TEST(FileLimits, TimesAsWritten) {
    // "Now" is passed in, fixed at local noon on one day, so relative ages do not depend on the
    // clock: "3d" is now minus 259200 s.
    const std::int64_t now = LocalMidnight(2026, 12, 18) + 12 * 3600 * kNs;
    struct Case {
        const char* text;
        std::optional<std::int64_t> when;
    };
    // Dates are local midnight plus any time given; 2024-02-29 exists but 2026-02-29 does not,
    // since 2026 is no leap year.
    const Case cases[] = {
        {"90s", now - 90 * kNs},
        {"30m", now - 30 * 60 * kNs},
        {"12h", now - 12 * 3600 * kNs},
        {"3d", now - 3 * 86400 * kNs},
        {"2w", now - 14 * 86400 * kNs},
        {"0d", now},
        {"2026-12-01", LocalMidnight(2026, 12, 1)},
        {"2026-12-01T10:00", LocalMidnight(2026, 12, 1) + 10 * 3600 * kNs},
        {"2026-12-01 10:00:30", LocalMidnight(2026, 12, 1) + (10 * 3600 + 30) * kNs},
        {"2024-02-29", LocalMidnight(2024, 2, 29)},
        {"2026-02-29", std::nullopt}, // no such day
        {"2026-13-01", std::nullopt},
        {"2026-12-01T24:00", std::nullopt},
        {"2026-12-01T10:60", std::nullopt},
        {"2026-12-01T10", std::nullopt},
        {"2026-12-1", std::nullopt},
        {"3y", std::nullopt},
        {"d", std::nullopt},
        {"-3d", std::nullopt},
        {"", std::nullopt},
        {"99999999999999w", std::nullopt}, // past what a time holds
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(lineseek::ParseFileTime(c.text, now, error), c.when) << c.text;
        EXPECT_EQ(error.empty(), c.when.has_value()) << c.text;
    }
}

// The edges are out: a file of exactly the size, or modified at exactly the time, is neither
// larger nor smaller, newer nor older. Through a run, which looks only at what passes.
TEST(FileLimits, EdgesThroughARun) {
    TempTree tree;
    // The four files pair sizes 99, 100, 101 and 100 with times t, t-1, t+1 and t, so each limit
    // can be tested just below, at and just above its edge.
    const std::int64_t t = LocalMidnight(2026, 6, 1);
    for (const auto& [name, size, modified] :
         std::vector<std::tuple<std::string, std::size_t, std::int64_t>>{
             {"a", 99, t}, {"b", 100, t - 1}, {"c", 101, t + 1}, {"d", 100, t}}) {
        // Four bytes of "hit\n" after size - 4 fillers make each file exactly the size given; this
        // needs sizes of at least 4.
        tree.write(name, std::string(size - 4, 'x') + "hit\n");
        SetModified(tree.at(name), modified);
    }
    struct Case {
        lineseek::FileLimits limits;
        const char* files;
    };
    // Read from the expected lists, the four limits are a size the file must exceed, one it must
    // stay under, a time it must be newer than, and one it must be older than. The last case
    // combines them: over 99 bytes leaves b, c and d, older than t + 1 leaves a, b and d, and both
    // together leave b and d.
    const Case cases[] = {
        {{}, "a\nb\nc\nd\n"},
        {{100, std::nullopt, std::nullopt, std::nullopt}, "c\n"},
        {{std::nullopt, 100, std::nullopt, std::nullopt}, "a\n"},
        {{99, 101, std::nullopt, std::nullopt}, "b\nd\n"},
        {{std::nullopt, std::nullopt, t, std::nullopt}, "c\n"},
        {{std::nullopt, std::nullopt, std::nullopt, t}, "b\n"},
        {{std::nullopt, std::nullopt, t - 1, t + 1}, "a\nd\n"},
        {{99, std::nullopt, std::nullopt, t + 1}, "b\nd\n"},
    };
    for (const Case& c : cases) {
        // The one-thread and four-thread runs must list the same files in the same order.
        for (const unsigned threads : {1u, 4u}) {
            lineseek::SearchRequest request = RequestFor(tree.path(), "hit", false, false, false);
            request.limits = c.limits;
            lineseek::ScanOptions options;
            options.threads = threads;
            const RunResult run = RunRequest(request, options);
            std::string listed;
            for (const std::string& path : PathsOf(run, 'F')) {
                listed += path + "\n";
            }
            EXPECT_EQ(listed, c.files) << threads;
            // What a filter leaves out is not read, nor counted.
            EXPECT_EQ(run.scanned, run.found);
        }
    }
}

TEST(RunFolders, TheListARunWalks) {
    TempTree tree;
    tree.write("a/x", "");
    tree.write("a/in/y", "");
    tree.write("b/z", "");
    tree.write("semi;colon/w", "");
    // "link" is a second path to folder a, used by the case that expects it to be dropped.
    ASSERT_EQ(::symlink(tree.at("a").c_str(), tree.at("link").c_str()), 0);
    const std::string a = tree.at("a") + "/";
    const std::string b = tree.at("b") + "/";
    const std::string in = tree.at("a/in") + "/";
    struct Case {
        std::string box;
        std::vector<std::string> more;
        bool subDirs;
        std::vector<std::string> folders;
    };
    // The box is split at ';' with blanks and empty pieces dropped, unless the whole box names an
    // existing folder, as "semi;colon" does. Each folder comes back with a trailing '/', and a
    // folder that does not exist is still listed.
    const Case cases[] = {
        {tree.at("a"), {}, true, {a}},
        {a + ";" + b, {}, false, {a, b}},
        {" " + b + " ; " + a + " ;; ", {}, false, {b, a}}, // blanks and empty pieces
        {a, {b}, false, {a, b}},
        {a + ";" + tree.at("link"), {}, true, {a}}, // the same folder by another path
        {a + ";" + a + ".", {}, false, {a}},        // and by "."
        {a + ";" + in, {}, true, {a}},              // inside a folder named, with subfolders
        {a + ";" + in, {}, false, {a, in}},         // without them, its own
        {in + ";" + b + ";" + a, {}, true, {b, a}}, // the outer one takes the inner's place
        {tree.at("semi;colon"),
         {},
         false,
         {tree.at("semi;colon") + "/"}}, // one folder, ';' and all
        {a + ";" + tree.at("nope"), {}, false, {a, tree.at("nope") + "/"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lineseek::RunFolders(c.box, c.more, c.subDirs), c.folders) << c.box;
    }
    // The answer is the first listed entry that is not an existing folder; the empty string means
    // every entry exists.
    EXPECT_EQ(lineseek::FirstMissingFolder({a, tree.at("nope") + "/", tree.at("a/x")}),
              tree.at("nope") + "/");
    EXPECT_EQ(lineseek::FirstMissingFolder({a, b}), "");
}

TEST(RunFolders, SeveralFoldersAreSearchedInTurnOrNotAtAll) {
    TempTree tree;
    tree.write("a/1.txt", "hit\n");
    tree.write("b/2.txt", "hit\n");
    tree.write("b/sub/3.txt", "hit\n");
    for (const unsigned threads : {1u, 4u}) {
        lineseek::ScanOptions options;
        options.threads = threads;
        lineseek::SearchRequest request =
            RequestFor(tree.at("b") + ";" + tree.at("a"), "hit", true, false, false);
        const RunResult run = RunRequest(request, options);
        EXPECT_EQ(run.outcome, lineseek::RunOutcome::Completed);
        EXPECT_EQ(run.transcript, "F " + tree.at("b/2.txt") + "\nM 1|hit\nF " +
                                      tree.at("b/sub/3.txt") + "\nM 1|hit\nF " +
                                      tree.at("a/1.txt") + "\nM 1|hit\n");
        EXPECT_EQ(run.scanned, 3);
        // One folder not there: nothing is searched.
        request.moreFolders = {tree.at("gone")};
        const RunResult missing = RunRequest(request, options);
        EXPECT_EQ(missing.outcome, lineseek::RunOutcome::FolderNotFound);
        EXPECT_EQ(missing.transcript, "");
        EXPECT_EQ(missing.scanned, 0);
    }
}

// Names only lists what the selection takes, binary or not, and the text is not asked about.
TEST(NamesOnly, ListsTheChosenFilesUnread) {
    TempTree tree;
    tree.write("a.c", "anything\n");
    tree.write("b.h", "");
    // This file starts with a NUL byte, yet it is still listed, since names-only mode never looks
    // at the contents.
    tree.write("sub/c.c", std::string_view("\0binary", 7));
    tree.write("sub/d.txt", "x\n");
    for (const unsigned threads : {1u, 4u}) {
        lineseek::SearchRequest request =
            RequestFor(tree.path(), "", true, false, false, "*.c;*.h");
        request.namesOnly = true;
        // With regex on and an empty pattern, a names-only run must neither compile the pattern
        // nor refuse it.
        request.regex = true; // with no pattern to compile
        lineseek::ScanOptions options;
        options.threads = threads;
        const RunResult run = RunRequest(request, options);
        EXPECT_EQ(run.transcript, "F " + tree.at("a.c") + "\nF " + tree.at("b.h") + "\nF " +
                                      tree.at("sub/c.c") + "\n");
        // Every file the mask selects counts as both scanned and found: 3 and 3.
        EXPECT_EQ(run.scanned, 3);
        EXPECT_EQ(run.found, 3);
    }
}

} // namespace
