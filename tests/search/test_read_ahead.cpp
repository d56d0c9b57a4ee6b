// The read-ahead: it fills the page cache with the files ahead of the scan, through io_uring
// and through plain calls alike, starts only when a file is missing from the cache, keeps
// within its lead, and never changes what a scan reports.
// ctest-labels: threads

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <memory>
#include <new>
#include <string>
#include <sys/mman.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "search/scan/ReadAhead.h"
#include "search/scan/Threads.h"
#include "search/test_engine_support.h"
#include "support/TempTree.h"

namespace {

using lineseek::ReadAhead;
using lineseek::ReadAheadMode;
using lineseek::ReadAheadSettings;
using namespace std::chrono_literals;

// A few folders deep, files of a few bytes to a few tens of KB.
std::vector<std::string> BuildTree(const TempTree& tree) {
    std::vector<std::string> files;
    for (int d = 0; d < 6; ++d) {
        const std::string folder = d % 2 ? NumberedName("a/b", d) : NumberedName("c", d);
        for (int f = 0; f < 25; ++f) {
            std::string text;
            for (int line = 0; line < (f * 37) % 4000; ++line) {
                text += line % 97 == 5 ? "a needle here\n" : "some other words on a line\n";
            }
            const std::string name = folder + "/f" + std::to_string(f);
            tree.write(name, text + "end\n");
            files.push_back(tree.at(name));
        }
    }
    return files;
}

// One folder of 800 one-line files, many/f1000 to many/f1799 (numbered so that their order by
// name is their order by number); their paths in that order.
std::vector<std::string> BuildWideFolder(const TempTree& tree) {
    std::vector<std::string> files;
    for (int f = 0; f < 800; ++f) {
        const std::string name = NumberedName("many/f", 1000 + f);
        tree.write(name, "a line\n");
        files.push_back(tree.at(name));
    }
    return files;
}

// Whether the first page of `path` is in the page cache. mincore looks without reading (a
// read that may not wait would start reading the page in).
bool InCache(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    void* map = ::mmap(nullptr, 1, PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED) {
        return false;
    }
    unsigned char resident = 0;
    const bool cached = ::mincore(map, 1, &resident) == 0 && (resident & 1) != 0;
    ::munmap(map, 1);
    return cached;
}

// Writes the files out and drops them from the page cache; false when the file system keeps
// them there anyway (a memory file system).
bool DropFromCache(const std::vector<std::string>& files) {
    bool dropped = true;
    for (const std::string& path : files) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
    for (const std::string& path : files) {
        dropped = dropped && !InCache(path);
    }
    return dropped;
}

template <typename Condition> bool WaitFor(Condition condition) {
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// Sets a thread starter for one test and brings back the system's at its end.
struct StarterForTest {
    explicit StarterForTest(lineseek::ThreadStarter starter) {
        lineseek::SetThreadStarter(std::move(starter));
    }
    ~StarterForTest() { lineseek::SetThreadStarter({}); }
};

class ReadAheadPaths : public ::testing::TestWithParam<ReadAheadMode> {};

TEST_P(ReadAheadPaths, BringsEveryFileOfTheTreeIntoTheCache) {
    TempTree tree;
    const std::vector<std::string> files = BuildTree(tree);
    if (!DropFromCache(files)) {
        GTEST_SKIP() << "the temporary folder's file system keeps files in memory";
    }
    ReadAheadSettings settings;
    settings.mode = GetParam();
    settings.startAtOnce = true;
    settings.lead = 100000;
    settings.inFlight = 8;
    ReadAhead readAhead(tree.path() + "/", "*", true, settings);
    ASSERT_TRUE(WaitFor([&] { return readAhead.finished(); }));
    EXPECT_EQ(readAhead.requested(), files.size());
    if (GetParam() == ReadAheadMode::Plain) {
        EXPECT_FALSE(readAhead.usedRing());
    } else if (!readAhead.usedRing()) {
        GTEST_SKIP() << "io_uring is not available here; the plain path stood in";
    }
    for (const std::string& path : files) {
        EXPECT_TRUE(WaitFor([&] { return InCache(path); })) << path;
    }
}

INSTANTIATE_TEST_SUITE_P(BothPaths, ReadAheadPaths,
                         ::testing::Values(ReadAheadMode::Ring, ReadAheadMode::Plain),
                         [](const auto& info) {
                             return info.param == ReadAheadMode::Ring ? "Ring" : "Plain";
                         });

// The scan's samples call for the helper when the last two were missing from the cache.
TEST(ReadAhead, MissedSamplesCallForTheHelperAfterTwoInARow) {
    struct Case {
        const char* samples; // m: missing, c: in the cache
        const char* calls;   // after each sample: y, the helper is called for
    };
    const Case cases[] = {
        {"m", "n"},
        {"mm", "ny"},
        {"mcm", "nnn"},
        {"cmmm", "nnyy"},
        {"mmcmm", "nynny"},
        {"cccccccm", "nnnnnnnn"},
        {"mcmcmcmc", "nnnnnnnn"},
    };
    for (const Case& c : cases) {
        ReadAhead::MissedSamples missed;
        std::string calls;
        for (const char* sample = c.samples; *sample != '\0'; ++sample) {
            calls += missed.sampled(*sample == 'm') ? 'y' : 'n';
        }
        EXPECT_EQ(calls, c.calls) << c.samples;
    }
    // Once the helper has started, the samples count from none.
    ReadAhead::MissedSamples missed;
    missed.sampled(true);
    missed.sampled(true);
    missed.clear();
    EXPECT_FALSE(missed.sampled(true));
    EXPECT_TRUE(missed.sampled(true));
}

TEST(ReadAhead, StartsOnlyWhenTheScanFindsTwoSampledFilesInARowMissingFromTheCache) {
    TempTree tree;
    const std::vector<std::string> files = BuildTree(tree);
    ReadAhead readAhead(tree.path() + "/", "*", true, ReadAheadSettings{});
    const int cached = ::open(files[0].c_str(), O_RDONLY | O_CLOEXEC);
    readAhead.opened(0, cached);
    ::close(cached);
    EXPECT_FALSE(readAhead.started());
    if (!DropFromCache({files[64], files[128]})) {
        GTEST_SKIP() << "the temporary folder's file system keeps files in memory";
    }
    const int missing = ::open(files[64].c_str(), O_RDONLY | O_CLOEXEC);
    readAhead.opened(63, missing); // not a sampled entry: not looked at
    EXPECT_FALSE(readAhead.started());
    readAhead.opened(64, missing);
    ::close(missing);
    EXPECT_FALSE(readAhead.started()); // one missing sample may be a file dropped alone
    // Dropped again just before it is sampled: the system may have read it back meanwhile.
    if (!DropFromCache({files[128]})) {
        GTEST_SKIP() << "the file went back into the cache at once";
    }
    const int next = ::open(files[128].c_str(), O_RDONLY | O_CLOEXEC);
    readAhead.opened(128, next);
    ::close(next);
    EXPECT_TRUE(readAhead.started());
    EXPECT_TRUE(WaitFor([&] { return readAhead.finished(); }));
    // Only what lies ahead of the scan is asked for.
    EXPECT_EQ(readAhead.requested(), files.size() - 129);
}

// A whole run: over a tree in the cache but for a few files dropped from it here and there (the
// system reclaiming memory), among them sampled ones, the read-ahead does not start; over a tree
// not in the cache it does, by the second sampled file.
TEST(ReadAhead, ARunStartsItOnlyWhereTheTreeIsMissingFromTheCache) {
    TempTree tree;
    const std::vector<std::string> files = BuildWideFolder(tree);
    std::atomic<int> starts{0};
    StarterForTest counting([&](std::thread& t, std::function<void()>& work) {
        ++starts;
        t = std::thread(std::move(work));
        return true;
    });
    auto run = [&] {
        starts = 0;
        lineseek::ScanOptions options;
        options.threads = 1;
        options.readAhead = ReadAheadSettings{};
        EXPECT_EQ(RunRequest(RequestFor(tree.path(), "line", true, false, false), options).found,
                  static_cast<std::int64_t>(files.size()));
        return starts.load();
    };
    run(); // every file in the cache
    if (!DropFromCache({files[63], files[64], files[65], files[192], files[300]})) {
        GTEST_SKIP() << "the temporary folder's file system keeps files in memory";
    }
    EXPECT_EQ(run(), 0) << "started on a warm tree with a few files dropped";
    DropFromCache(files);
    EXPECT_GE(run(), 1) << "not started on a cold tree";
}

// The scan opens `files[number]` as its entry `number`.
void Opened(ReadAhead& readAhead, const std::vector<std::string>& files, std::uint64_t number) {
    const int fd = ::open(files[number].c_str(), O_RDONLY | O_CLOEXEC);
    readAhead.opened(number, fd);
    ::close(fd);
}

TEST(ReadAhead, GoesQuietWhereTheFilesAheadAreInTheCache) {
    TempTree tree;
    const std::vector<std::string> files = BuildWideFolder(tree);
    if (!DropFromCache({files[0], files[64]})) {
        GTEST_SKIP() << "the temporary folder's file system keeps files in memory";
    }
    ReadAhead readAhead(tree.path() + "/", "*", true, ReadAheadSettings{});
    Opened(readAhead, files, 0);
    Opened(readAhead, files, 64);
    EXPECT_TRUE(readAhead.started());
    // Entries 128, 192, ... 576 are found in the cache: quiet after the eighth, having asked
    // for the files before it.
    ASSERT_TRUE(WaitFor([&] { return !readAhead.started(); }));
    EXPECT_EQ(readAhead.requested(), 511u);
    EXPECT_FALSE(readAhead.finished());
    // Missing files found by the scan later start it again, for the files after them.
    DropFromCache({files[640], files[704]});
    Opened(readAhead, files, 640);
    EXPECT_FALSE(readAhead.started());
    Opened(readAhead, files, 704);
    EXPECT_TRUE(readAhead.started());
    ASSERT_TRUE(WaitFor([&] { return readAhead.finished(); }));
    EXPECT_EQ(readAhead.requested(), 511u + 95u);
}

// Under a low open-file limit the descriptors are the scan's: the helper does not start.
TEST(ReadAhead, LeavesALowOpenFileLimitToTheScan) {
    TempTree tree;
    const std::vector<std::string> files = BuildTree(tree);
    if (!DropFromCache({files[0], files[64]})) {
        GTEST_SKIP() << "the temporary folder's file system keeps files in memory";
    }
    struct rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    struct rlimit low = saved;
    low.rlim_cur = 256;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    ReadAhead readAhead(tree.path() + "/", "*", true, ReadAheadSettings{});
    Opened(readAhead, files, 0);
    Opened(readAhead, files, 64);
    ::setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_FALSE(readAhead.started());
}

TEST(ReadAhead, KeepsWithinItsLeadOfTheScan) {
    TempTree tree;
    const std::vector<std::string> files = BuildTree(tree);
    ReadAheadSettings settings;
    settings.startAtOnce = true;
    settings.lead = 10;
    ReadAhead readAhead(tree.path() + "/", "*", true, settings);
    ASSERT_TRUE(WaitFor([&] { return readAhead.requested() == 10; }));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(readAhead.requested(), 10u);
    const int fd = ::open(files[0].c_str(), O_RDONLY | O_CLOEXEC);
    readAhead.opened(39, fd); // entries up to 49 may now be asked for; 10 to 39 are behind
    ::close(fd);
    ASSERT_TRUE(WaitFor([&] { return readAhead.requested() == 20; }));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(readAhead.requested(), 20u);
    EXPECT_FALSE(readAhead.finished());
}

// What a scan reports does not depend on how (or whether) files were read ahead, for any
// number of threads, with the files missing from the cache at the start of each run.
TEST(ReadAhead, ScanReportsTheSameWithEveryReadPath) {
    TempTree tree;
    const std::vector<std::string> files = BuildTree(tree);
    auto run = [&](ReadAheadMode mode, bool atOnce, unsigned threads) {
        DropFromCache(files);
        lineseek::ScanOptions options;
        options.threads = threads;
        // Started at once, with scouts listing two folders ahead; or on a missing file, without.
        options.readAhead = ReadAheadSettings{mode, atOnce, 4, 16, atOnce ? 3u : 0u, 2};
        return RunRequest(RequestFor(tree.path(), "needle", true, false, false), options, true)
            .transcript;
    };
    const std::string expected = run(ReadAheadMode::Off, false, 1);
    ASSERT_NE(expected.find("M 6|a needle here"), std::string::npos);
    for (unsigned threads : {1u, 2u, 3u}) {
        for (ReadAheadMode mode : {ReadAheadMode::Ring, ReadAheadMode::Plain}) {
            for (bool atOnce : {false, true}) {
                EXPECT_EQ(run(mode, atOnce, threads), expected)
                    << "threads " << threads << ", plain " << (mode == ReadAheadMode::Plain)
                    << ", at once " << atOnce;
            }
        }
    }
}

// A helper the system refuses leaves the scan alone, and a later missing file may start one.
TEST(ReadAhead, ARefusedHelperIsStartedByALaterMissingFile) {
    TempTree tree;
    const std::vector<std::string> files = BuildTree(tree);
    if (!DropFromCache({files[0], files[64], files[128]})) {
        GTEST_SKIP() << "the temporary folder's file system keeps files in memory";
    }
    ReadAhead readAhead(tree.path() + "/", "*", true, ReadAheadSettings{});
    {
        StarterForTest refuse([](std::thread&, std::function<void()>&) { return false; });
        Opened(readAhead, files, 0);
        Opened(readAhead, files, 64);
        EXPECT_FALSE(readAhead.started());
    }
    Opened(readAhead, files, 128); // the third in a row
    EXPECT_TRUE(readAhead.started());
    ASSERT_TRUE(WaitFor([&] { return readAhead.finished(); }));
    EXPECT_EQ(readAhead.requested(), files.size() - 129);
}

// With its scouts refused (or no memory for them) the helper walks the tree by itself.
TEST(ReadAhead, WithItsScoutsRefusedTheHelperWalksAlone) {
    for (bool throws : {false, true}) {
        TempTree tree;
        const std::vector<std::string> files = BuildTree(tree);
        std::atomic<int> starts{0};
        StarterForTest onlyTheHelper([&](std::thread& t, std::function<void()>& work) {
            if (starts++ > 0) {
                if (throws) {
                    throw std::bad_alloc();
                }
                return false;
            }
            t = std::thread(std::move(work));
            return true;
        });
        ReadAheadSettings settings;
        settings.startAtOnce = true;
        settings.lead = 100000;
        ReadAhead readAhead(tree.path() + "/", "*", true, settings);
        ASSERT_TRUE(WaitFor([&] { return readAhead.finished(); })) << "throws " << throws;
        EXPECT_EQ(readAhead.requested(), files.size());
        EXPECT_EQ(starts.load(), 2); // the helper, then a scout: refused, none more asked for
    }
}

// A helper that goes quiet before its start has returned (the system ran it at once) is not
// left marked as running: the scan's next missing file starts it again.
TEST(ReadAhead, AHelperQuietBeforeItsStartReturnedStartsAgain) {
    TempTree tree;
    const std::vector<std::string> files = BuildWideFolder(tree);
    if (!DropFromCache({files[0], files[64]})) {
        GTEST_SKIP() << "the temporary folder's file system keeps files in memory";
    }
    // Each start returns only once its thread has done its work (or after a deadline).
    StarterForTest atOnce([](std::thread& t, std::function<void()>& work) {
        auto done = std::make_shared<std::promise<void>>();
        std::future<void> ended = done->get_future();
        t = std::thread([job = std::move(work), done] {
            job();
            done->set_value();
        });
        ended.wait_for(20s);
        return true;
    });
    ReadAhead readAhead(tree.path() + "/", "*", true, ReadAheadSettings{});
    Opened(readAhead, files, 0);
    Opened(readAhead, files, 64);
    ASSERT_TRUE(WaitFor([&] { return !readAhead.started(); }))
        << "the helper went quiet but stays marked as running";
    EXPECT_EQ(readAhead.requested(), 511u);
    DropFromCache({files[640], files[704]});
    Opened(readAhead, files, 640);
    Opened(readAhead, files, 704);
    ASSERT_TRUE(WaitFor([&] { return readAhead.finished(); }));
    EXPECT_EQ(readAhead.requested(), 511u + 95u);
}

} // namespace
