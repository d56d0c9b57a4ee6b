// lineseek-cli at the system's limits: its own output file inside the searched tree, a matching
// line too long for the memory it may have, threads the system will not create, and an
// open-file limit far below what the walk would like. Each run ends with its whole output and
// a clear status, the same for any number of threads.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "search/test_reliability_support.h"
#include "support/TempTree.h"

namespace {

std::string Whole(const ProcessResult& r) {
    return "exit " + std::to_string(r.exitCode) + "\n[out]\n" + r.out + "[err]\n" + r.err;
}

std::string Expect(int exitCode, const std::string& out, const std::string& err) {
    return "exit " + std::to_string(exitCode) + "\n[out]\n" + out + "[err]\n" + err;
}

std::string Counters(int scanned, int found) {
    return "Files scanned: " + std::to_string(scanned) + "\nFiles found: " + std::to_string(found) +
           "\n";
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void Limit(int resource, rlim_t value) {
    const struct rlimit limit { value, value };
    ::setrlimit(resource, &limit);
}

// Output redirected into a file of the tree is never read back (it would grow until the disk
// is full): it is named on stderr, as grep does, the rest is searched, and the status is 2.
TEST(CliLimits, OutputFileInsideTheSearchedTree) {
    for (bool append : {false, true}) {
        for (const char* threads : {"-j1", "-j2", "-j4"}) {
            TempTree t;
            t.write("a.txt", "needle\n");
            t.write("sub/b.txt", "needle\n");
            t.write("z.txt", "old needle\n");
            const std::string z = t.at("z.txt");
            const ProcessResult r =
                RunProcess({LINESEEK_CLI, threads, "-s", ".", "needle"}, t.path(), [&] {
                    const int fd = ::open(z.c_str(), O_WRONLY | (append ? O_APPEND : O_TRUNC));
                    ::dup2(fd, 1);
                });
            EXPECT_EQ(Whole(r), Expect(2, "",
                                       "lineseek-cli: ./z.txt: input file is also the output\n" +
                                           Counters(3, 2)))
                << threads;
            EXPECT_EQ(ReadAll(z), std::string(append ? "old needle\n" : "") +
                                      "./a.txt\n     1: needle\n./sub/b.txt\n     1: needle\n")
                << threads;
        }
    }
}

// A file that grows as fast as it is read (a log being written, or the run's own output piped
// into a file of the tree, as `lineseek-cli DIR x | tee DIR/log`) is read up to its size when
// opened and a bounded margin, never to the end of the disk. Here the run's output waits on a
// full pipe while a writer beside it adds more than the margin: every line the file had when
// opened is listed, the run says where it stopped, and the status is 2.
TEST(CliLimits, FileGrowingWhileReadIsCutAfterAMargin) {
    constexpr std::size_t kMargin = 64u << 20; // FdSource::kUnknownSizeCap
    std::string text;
    for (int i = 1; i <= 100000; ++i) {
        text += NumberedName("needle ", i) + " was there when the file was opened\n";
    }
    std::string expected;
    for (int i = 1; i <= 100000; ++i) {
        char number[16];
        std::snprintf(number, sizeof number, "%6d: ", i);
        expected += number + NumberedName("needle ", i) + " was there when the file was opened\n";
    }
    for (const char* threads : {"-j1", "-j4"}) {
        TempTree t;
        TempTree messages; // outside the searched tree
        t.write("log", text);
        const std::string log = t.at("log");
        const std::string errors = messages.at("err");
        const std::string got = reliability::RunInChild(
            [&] {
                int out[2];
                if (::pipe2(out, O_CLOEXEC) != 0) {
                    return std::string("pipe failed");
                }
                const pid_t pid = ::fork();
                if (pid == 0) {
                    ::dup2(out[1], 1);
                    ::dup2(::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
                    ExecInChild({LINESEEK_CLI, threads, t.path(), "needle"});
                }
                ::close(out[1]);
                // The first entries tell that the file is open; the rest fill the pipe.
                pollfd ready{out[0], POLLIN, 0};
                ::poll(&ready, 1, -1);
                // The writer: lines without the text, a megabyte at a time, until the run ends
                // (or a bound, should it never end).
                std::atomic<bool> ended{false};
                std::atomic<std::size_t> written{0};
                std::thread writer([&] {
                    const std::string chunk(1u << 20, '\n');
                    const int fd = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
                    while (!ended.load() && written.load() < 2 * kMargin &&
                           ::write(fd, chunk.data(), chunk.size()) > 0) {
                        written += chunk.size();
                    }
                    ::close(fd);
                });
                while (written.load() <= kMargin) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
                std::string output;
                char buf[65536];
                for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) {
                    output.append(buf, static_cast<std::size_t>(n));
                }
                int status = 0;
                ::waitpid(pid, &status, 0);
                ended.store(true);
                writer.join();
                return "exit " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) +
                       "\n[out]\n" + output + "[err]\n" + ReadAll(errors);
            },
            120);
        EXPECT_EQ(got,
                  Expect(2, log + "\n" + expected,
                         "lineseek-cli: " + log + ": file grew while read; read stopped at " +
                             std::to_string(text.size() + kMargin) + " bytes\n" + Counters(1, 1)))
            << threads;
    }
}

// A matching line longer than the memory the process may have: that file is reported, the
// others are listed, and the status is 2; never an abort.
TEST(CliLimits, LineTooLongToHoldUnderAMemoryLimit) {
    TempTree t;
    t.write("a", "needle\n");
    constexpr std::int64_t kLine = std::int64_t{512} << 20;
    ASSERT_TRUE(reliability::MakeSparseFile(t.at("big"), kLine, {{kLine / 2, "needle"}}));
    t.write("c", "needle\n");
    for (const char* threads : {"-j1", "-j2"}) {
        const std::string got = reliability::RunInChild(
            [&] {
                return Whole(RunProcess({LINESEEK_PLAIN_CLI, threads, t.path(), "needle"}, {},
                                        [] { Limit(RLIMIT_AS, rlim_t{384} << 20); }));
            },
            120);
        EXPECT_EQ(got,
                  Expect(2, t.at("a") + "\n     1: needle\n" + t.at("c") + "\n     1: needle\n",
                         "lineseek-cli: " + t.at("big") + ": line too long to hold: " +
                             std::to_string(kLine) + " bytes\n" + Counters(3, 2)))
            << threads;
    }
}

// A tree of a few hundred files with hits in some.
void BuildTree(const TempTree& t) {
    for (int i = 0; i < 300; ++i) {
        std::string name = NumberedName("d", i % 7);
        name += NumberedName("/f", i);
        t.write(name, i % 3 == 0 ? NumberedName("x\nneedle ", i) + "\n" : "nothing\n");
    }
}

// Threads the system refuses (no address space for their stacks, or no processes left for the
// user) mean fewer threads, and the same output.
TEST(CliLimits, ThreadsTheSystemRefusesMeanFewerThreads) {
    TempTree t;
    BuildTree(t);
    const ProcessResult one = RunProcess({LINESEEK_PLAIN_CLI, "-j1", "-s", t.path(), "needle"});
    ASSERT_EQ(one.exitCode, 0);
    const std::string expected = Whole(one);
    const std::string underAs = reliability::RunInChild(
        [&] {
            return Whole(RunProcess({LINESEEK_PLAIN_CLI, "-j64", "-s", t.path(), "needle"}, {},
                                    [] { Limit(RLIMIT_AS, rlim_t{160} << 20); }));
        },
        60);
    EXPECT_EQ(underAs, expected);
    const std::string noProcesses = reliability::RunInChild(
        [&] {
            return Whole(RunProcess({LINESEEK_PLAIN_CLI, "-j8", "-s", t.path(), "needle"}, {},
                                    [] { Limit(RLIMIT_NPROC, 1); }));
        },
        60, true);
    EXPECT_EQ(noProcesses, expected);
}

// Many threads under an address-space limit at which one thread finishes: each thread would
// take its stack and a heap of its own, so the threads that do not fit are not started, and
// the output is the one-thread run's, whole.
TEST(CliLimits, ManyThreadsUnderAMemoryLimitGiveTheOneThreadOutput) {
    TempTree t;
    for (int d = 0; d < 10; ++d) {
        for (int f = 0; f < 100; ++f) {
            std::string text;
            for (int line = 0; line < 60 + (f * 37) % 400; ++line) {
                text += line % 3 == 0 ? NumberedName("#include <linux/x", line) +
                                            ".h> and some more words to make a line\n"
                                      : "int x = 0; /* nothing */\n";
            }
            std::string name = NumberedName("d", d);
            name += NumberedName("/f", f);
            t.write(name, text);
        }
    }
    const ProcessResult one = RunProcess({LINESEEK_PLAIN_CLI, "-j1", "-s", t.path(), "include"});
    ASSERT_EQ(one.exitCode, 0);
    const std::string expected = Whole(one);
    struct Case {
        const char* threads;
        rlim_t kilobytes;
    };
    for (const Case& c :
         {Case{"-j8", 200000}, Case{"-j16", 150000}, Case{"-j12", 250000}, Case{"-j16", 340000}}) {
        const std::string got = reliability::RunInChild(
            [&] {
                return Whole(RunProcess({LINESEEK_PLAIN_CLI, c.threads, "-s", t.path(), "include"},
                                        {}, [&] { Limit(RLIMIT_AS, c.kilobytes << 10); }));
            },
            120);
        // Compared whole, but reported briefly: the output is megabytes long.
        EXPECT_TRUE(got == expected)
            << c.threads << " under " << c.kilobytes << " KB: " << got.substr(0, 12) << " ... "
            << got.substr(got.size() - std::min<std::size_t>(got.size(), 200));
    }
}

// Under a low open-file limit (the hard one too, so it cannot be raised) the walk holds fewer
// folders open and the threads are fewer: every file is still read. At 5 and 6 (the standard
// streams and two or three more) the walk holds only the folder it is in. The sanitizers need
// descriptors of their own, so the fewest are tried with the program built without them; the
// child starts with its standard streams alone.
TEST(CliLimits, LowOpenFileLimitCostsSpeedNotFiles) {
    TempTree deep;
    std::string path;
    for (int level = 0; level < 300; ++level) {
        deep.write(path + "f", level % 2 ? "needle\n" : "x\n");
        path += "d/";
    }
    TempTree wide;
    for (int i = 0; i < 600; ++i) {
        wide.write(NumberedName("w", i) + "/f", "needle\n");
    }
    struct Case {
        const char* program;
        rlim_t files;
    };
    const Case cases[] = {{LINESEEK_CLI, 16},      {LINESEEK_CLI, 32},
                          {LINESEEK_CLI, 64},      {LINESEEK_PLAIN_CLI, 5},
                          {LINESEEK_PLAIN_CLI, 6}, {LINESEEK_PLAIN_CLI, 7}};
    for (const TempTree* tree : {&deep, &wide}) {
        for (const char* threads : {"-j1", "-j2", "-j8"}) {
            const ProcessResult free =
                RunProcess({LINESEEK_CLI, threads, "-s", tree->path(), "needle"});
            ASSERT_EQ(free.exitCode, 0);
            for (const Case& c : cases) {
                const std::string got = reliability::RunInChild(
                    [&] {
                        return Whole(
                            RunProcess({c.program, threads, "-s", tree->path(), "needle"}, {}, [&] {
                                ::close_range(3, ~0U, 0);
                                Limit(RLIMIT_NOFILE, c.files);
                            }));
                    },
                    60);
                EXPECT_EQ(got, Whole(free))
                    << c.program << " " << threads << ", " << c.files << " files";
            }
        }
    }
}

} // namespace
