// Several threads scanning must give, call for call, what one thread gives.
// ctest-labels: threads

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <new>
#include <random>
#include <string>
#include <sys/resource.h>
#include <system_error>
#include <thread>
#include <vector>

#include "search/scan/Threads.h"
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

// A sink that notes its lines has the scanning threads work the note out; each note comes back
// with its own line, and the entries are those of a one-thread run.
TEST(Threads, NotesComeBackWithTheirLines) {
    class NotingSink : public TranscriptSink {
    public:
        bool notesLines() const override { return true; }
        std::int32_t noteLine(std::int64_t number, std::string_view line, bool cut) const override {
            return Note(number, line, cut);
        }
        void matchEntryNoted(std::int64_t number, std::uint64_t offset, std::string_view line,
                             bool cut, std::int32_t note) override {
            ++noted;
            if (note != Note(number, line, cut)) {
                text.append("wrong note\n");
            }
            matchEntryAt(number, offset, line, cut);
        }
        int noted = 0;

    private:
        static std::int32_t Note(std::int64_t number, std::string_view line, bool cut) {
            return static_cast<std::int32_t>(number * 31 + static_cast<std::int64_t>(line.size()) +
                                             (cut ? 7 : 0) + (line.empty() ? 0 : line.back()));
        }
    };
    TempTree tree;
    BuildTree(tree);
    const RunResult one = RunSearch(tree.path(), "needle", true, false, false);
    for (unsigned threads : {2u, 3u}) {
        lineseek::SearchState state;
        const lineseek::RunPlan walked =
            lineseek::PlanRun(state, RequestFor(tree.path(), "needle", true, false, false));
        NotingSink sink;
        lineseek::ScanOptions options;
        options.threads = threads;
        lineseek::ScanFolder(state, walked, sink, options);
        EXPECT_GT(sink.noted, 1000) << threads << " threads";
        EXPECT_TRUE(sink.text.find("wrong note") == std::string::npos);
        EXPECT_TRUE(sink.text == one.transcript) << threads << " threads";
    }
}

// Threads the system refuses, in whichever way (no thread, no memory for one, none after the
// first), mean fewer threads: the run gives what one thread gives, never an exception.
TEST(Threads, RefusedThreadsMeanFewerThreads) {
    TempTree tree;
    for (int i = 0; i < 300; ++i) {
        tree.write(NumberedName("d", i % 7) + NumberedName("/f", i),
                   i % 3 == 0 ? NumberedName("x\nneedle ", i) + "\n" : "nothing\n");
    }
    const RunResult one = RunSearch(tree.path(), "needle", true, true, false, "*", 1, true);
    ASSERT_EQ(one.found, 100);
    std::atomic<int> starts{0};
    struct Refusal {
        const char* name;
        lineseek::ThreadStarter starter;
    };
    const Refusal refusals[] = {
        {"every thread refused", [](std::thread&, std::function<void()>&) { return false; }},
        {"no memory for a thread",
         [](std::thread&, std::function<void()>&) -> bool { throw std::bad_alloc(); }},
        {"no more threads",
         [](std::thread&, std::function<void()>&) -> bool {
             throw std::system_error(EAGAIN, std::generic_category());
         }},
        {"one thread, then none",
         [&starts](std::thread& t, std::function<void()>& work) {
             if (starts++ > 0) {
                 return false;
             }
             t = std::thread(std::move(work));
             return true;
         }},
    };
    for (const Refusal& refusal : refusals) {
        lineseek::SetThreadStarter(refusal.starter);
        const RunResult many = RunSearch(tree.path(), "needle", true, true, false, "*", 8, true);
        lineseek::SetThreadStarter({});
        EXPECT_EQ(many.outcome, one.outcome) << refusal.name;
        EXPECT_EQ(many.transcript, one.transcript) << refusal.name;
    }
    EXPECT_GE(starts.load(), 2); // the last case did start one thread and refuse the next
}

// Every numbered file keeps its folder open until it goes out; with one file in each of many
// folders the threads must still stay within a small open-file limit.
TEST(Threads, ManyOneFileFoldersStayWithinTheOpenFileLimit) {
    TempTree tree;
    // The first file takes one thread a while, so the other runs far ahead of what goes out.
    tree.write("big", std::string(64 << 20, 'x'));
    for (int i = 0; i < 1500; ++i) {
        tree.write(NumberedName("f", 10000 + i) + "/x/one", i % 3 == 0 ? "needle\n" : "no\n");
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

// The file named as being read is the one a thread reads now, not the last one that went out:
// while one thread is held inside its first file, the other names the files it reads. Every
// file is named once, with any number of threads. The other files wait to be named until the
// first one is, so that a thread cannot read them all before the first one starts.
class ReadingSink : public TranscriptSink {
public:
    ReadingSink(std::string first, std::chrono::milliseconds wait)
        : first_(std::move(first)), wait_(wait) {}
    void fileReading(std::string_view path) override {
        std::unique_lock lock(mutex_);
        if (path != first_) {
            changed_.wait_for(lock, wait_, [&] {
                return std::find(reading.begin(), reading.end(), first_) != reading.end();
            });
        }
        reading.emplace_back(path);
        changed_.notify_all();
        if (path == first_) {
            // Held until another file is being read, or for the wait at most.
            const std::size_t seen = reading.size();
            othersWhileFirst =
                changed_.wait_for(lock, wait_, [&] { return reading.size() > seen; });
        }
    }
    std::vector<std::string> reading;
    bool othersWhileFirst = false;

private:
    std::string first_;
    std::chrono::milliseconds wait_;
    std::mutex mutex_;
    std::condition_variable changed_;
};

TEST(Threads, TheFileBeingReadIsNamedByTheThreadReadingIt) {
    TempTree tree;
    std::vector<std::string> files;
    for (int i = 0; i < 12; ++i) {
        const std::string name = NumberedName("f", 10 + i);
        files.push_back(tree.at(name));
        tree.write(name, "needle\n");
    }
    for (unsigned threads : {1u, 2u, 3u}) {
        lineseek::SearchState state;
        state.SearchMask = "*";
        state.SearchText = "needle";
        state.SearchMatchCase = true;
        // One thread has no other to name a file meanwhile: no need to wait long for it.
        ReadingSink sink(files[0], std::chrono::milliseconds(threads > 1 ? 10000 : 100));
        lineseek::ScanOptions options;
        options.threads = threads;
        lineseek::ScanFolder(state, PlanOfState(state, tree.path() + "/"), sink, options);
        std::vector<std::string> named = sink.reading;
        std::sort(named.begin(), named.end());
        EXPECT_EQ(named, files) << "threads " << threads;
        EXPECT_EQ(sink.othersWhileFirst, threads > 1) << "threads " << threads;
    }
}

// A file with a few entries goes on to the next file while an earlier one is still being read,
// even when the buffers it keeps its entries in are large ones left by a file with many
// entries: what makes a file wait for its turn is the size of its own entries.
TEST(Threads, AFileWithFewEntriesDoesNotWaitForTheFilesBeforeIt) {
    TempTree tree;
    const std::string line = "needle " + std::string(40, 'x') + "\n";
    std::string many; // entries far over what one file may keep while it waits
    for (int i = 0; i < 40000; ++i) {
        many += line;
    }
    tree.write("a", many);
    tree.write("b", "needle\n");
    std::string few; // entries over what a file's own small buffers hold
    for (int i = 0; i < 40; ++i) {
        few += line;
    }
    constexpr int kFew = 60;
    for (int i = 0; i < kFew; ++i) {
        tree.write(NumberedName("c", 100 + i), few);
    }
    // Holds the reading of `b` until the last `c` file is being read, and the reading of each
    // `c` file until `a` has gone out (its buffers then wait for the next files).
    class HoldingSink : public TranscriptSink {
    public:
        explicit HoldingSink(const TempTree& tree)
            : b_(tree.at("b")), lastC_(tree.at(NumberedName("c", 100 + kFew - 1))),
              c_(tree.at("c")) {}
        void countersChanged(std::int64_t, std::int64_t) override {
            std::lock_guard lock(mutex_);
            aSent_ = true;
            changed_.notify_all();
        }
        void fileReading(std::string_view path) override {
            std::unique_lock lock(mutex_);
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            if (path == b_) {
                lastCWhileB = changed_.wait_until(lock, until, [&] { return lastC_reached_; });
            } else if (path.rfind(c_, 0) == 0) {
                changed_.wait_until(lock, until, [&] { return aSent_; });
                if (path == lastC_) {
                    lastC_reached_ = true;
                    changed_.notify_all();
                }
            }
        }
        bool lastCWhileB = false;

    private:
        const std::string b_, lastC_, c_;
        std::mutex mutex_;
        std::condition_variable changed_;
        bool aSent_ = false;
        bool lastC_reached_ = false;
    };
    lineseek::SearchState state;
    const lineseek::RunPlan walked =
        lineseek::PlanRun(state, RequestFor(tree.path(), "needle", false, true, false));
    HoldingSink sink(tree);
    lineseek::ScanOptions options;
    options.threads = 2;
    EXPECT_EQ(lineseek::ScanFolder(state, walked, sink, options), lineseek::RunOutcome::Completed);
    EXPECT_TRUE(sink.lastCWhileB) << "a file with a few entries waited for the file before it";
    EXPECT_EQ(state.FilesFound, kFew + 2);
}

} // namespace
