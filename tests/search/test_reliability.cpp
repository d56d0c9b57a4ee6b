// What real trees hold, through whole runs of the engine: files and folders that cannot be read
// or that vanish during the walk, links, things that are not files, trees past PATH_MAX, odd
// names, huge and sparse files, NUL bytes and UTF-16 at the block's edge, files that change
// while they are read, and Stop inside a huge file. Every run happens in a child process under
// a deadline, so a hang or a crash fails its case instead of stopping the test program.
// ctest-labels: threads

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <thread>
#include <vector>

#include "search/scan/Descriptors.h"
#include "search/scan/Search.h"
#include "search/scan/SearchState.h"
#include "search/test_engine_support.h"
#include "search/test_reliability_support.h"
#include "support/TempTree.h"

using reliability::RunInChild;

namespace {

constexpr std::int64_t kBlock = 256 * 1024; // the scanner's block

// A transcript sink that can act on the tree at chosen moments of the run (a one-thread run
// calls fileScanning just before it opens the file).
class HookSink : public TranscriptSink {
public:
    std::function<void(std::string_view)> onScanning;
    std::function<void(std::int64_t)> onMatch;

    void fileScanning(std::string_view path) override {
        TranscriptSink::fileScanning(path);
        if (onScanning) {
            onScanning(path);
        }
    }
    void matchEntry(std::int64_t lineNumber, std::string_view line, bool cut) override {
        TranscriptSink::matchEntry(lineNumber, line, cut);
        if (onMatch) {
            onMatch(lineNumber);
        }
    }
};

struct RunSettings {
    unsigned threads = 1;
    std::size_t maxLineBytes = 0;
    const std::atomic<bool>* stop = nullptr;
    lineseek::ContextSpan context;
};

// A case-sensitive search with subfolders; the transcript followed by the outcome and the
// counters.
std::string RunWalk(const std::string& folder, const std::string& text, HookSink& sink,
                    const RunSettings& settings = {}) {
    lineseek::SearchRequest request{folder, text, "*", true, true, false, false};
    lineseek::SearchState state;
    lineseek::ScanOptions options;
    options.threads = settings.threads;
    options.maxLineBytes = settings.maxLineBytes;
    options.stop = settings.stop;
    options.context = settings.context;
    const lineseek::RunOutcome outcome =
        lineseek::ScanFolder(state, lineseek::PlanRun(state, request), sink, options);
    return sink.text + "outcome " + std::to_string(static_cast<int>(outcome)) + " scanned " +
           std::to_string(state.FilesScanned) + " found " + std::to_string(state.FilesFound) + "\n";
}

std::string Hit(const TempTree& tree, const std::string& name, const std::string& line = "hit",
                int number = 1) {
    return "F " + tree.at(name) + "\nM " + std::to_string(number) + "|" + line + "\n";
}

std::string Tail(int outcome, int scanned, int found) {
    return "outcome " + std::to_string(outcome) + " scanned " + std::to_string(scanned) +
           " found " + std::to_string(found) + "\n";
}

// For calls whose failure the case's expected result already shows.
void Check(int) {}

std::vector<unsigned> ThreadCounts(bool parallelToo) {
    return parallelToo ? std::vector<unsigned>{1u, 2u} : std::vector<unsigned>{1u};
}

// ---- Files and folders that cannot be read or that vanish during the walk -----------------

struct FaultCase {
    const char* name;
    bool asNobody;    // the case needs a file that only root could read
    bool parallelToo; // the case's timing is the same with two threads
    std::function<void(const TempTree&)> build;
    std::function<void(const TempTree&, HookSink&)> hook;
    std::function<std::string(const TempTree&)> expected;
};

// Does `act` just before a one-thread run opens the file `name` of the tree.
void BeforeOpening(const TempTree& t, HookSink& sink, const std::string& name,
                   std::function<void()> act) {
    sink.onScanning = [path = t.at(name), act = std::move(act)](std::string_view scanning) {
        if (scanning == path) {
            act();
        }
    };
}

void RemoveAll(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

const FaultCase kFaultCases[] = {
    {"unreadable_file", true, true,
     [](const TempTree& t) {
         t.write("a", "hit\n");
         t.write("b", "hit\n");
         t.write("c", "hit\n");
         ::chmod(t.at("b").c_str(), 0);
     },
     nullptr,
     [](const TempTree& t) {
         return Hit(t, "a") + "U " + t.at("b") + ": Permission denied\n" + Hit(t, "c") +
                Tail(0, 3, 2);
     }},
    {"unreadable_folder", true, true,
     [](const TempTree& t) {
         t.write("a", "hit\n");
         t.write("locked/inside", "hit\n");
         t.write("locked/deeper/x", "hit\n");
         t.write("z/d", "hit\n");
         ::chmod(t.at("locked").c_str(), 0);
     },
     nullptr,
     [](const TempTree& t) {
         return Hit(t, "a") + "U " + t.at("locked") + "/: Permission denied\n" + Hit(t, "z/d") +
                Tail(0, 2, 2);
     }},
    // Listed (read permission) but not entered (no search permission): every file and
    // subfolder in it is reported once, by its own path.
    {"folder_listed_but_not_entered", true, true,
     [](const TempTree& t) {
         t.write("n/x", "hit\n");
         t.write("n/y", "hit\n");
         t.write("n/sub/z", "hit\n");
         t.write("o", "hit\n");
         ::chmod(t.at("n").c_str(), 0644);
     },
     nullptr,
     [](const TempTree& t) {
         return Hit(t, "o") + "U " + t.at("n/x") + ": Permission denied\nU " + t.at("n/y") +
                ": Permission denied\nU " + t.at("n/sub") + "/: Permission denied\n" +
                Tail(0, 3, 1);
     }},
    {"file_deleted_between_listing_and_opening", false, false,
     [](const TempTree& t) {
         t.write("a", "hit\n");
         t.write("b", "hit\n");
         t.write("c", "hit\n");
     },
     [](const TempTree& t, HookSink& sink) {
         BeforeOpening(t, sink, "b", [&t] { ::unlink(t.at("b").c_str()); });
     },
     [](const TempTree& t) {
         return Hit(t, "a") + "U " + t.at("b") + ": No such file or directory\n" + Hit(t, "c") +
                Tail(0, 3, 2);
     }},
    {"folder_removed_before_it_is_entered", false, false,
     [](const TempTree& t) {
         t.write("a", "hit\n");
         t.write("b/x", "hit\n");
         t.write("b/deeper/y", "hit\n");
         t.write("c/z", "hit\n");
     },
     [](const TempTree& t, HookSink& sink) {
         BeforeOpening(t, sink, "a", [&t] { RemoveAll(t.at("b")); });
     },
     [](const TempTree& t) {
         return Hit(t, "a") + "U " + t.at("b") + "/: No such file or directory\n" + Hit(t, "c/z") +
                Tail(0, 2, 2);
     }},
    {"folder_removed_while_it_is_walked", false, false,
     [](const TempTree& t) {
         t.write("b/1", "hit\n");
         t.write("b/2", "hit\n");
         t.write("b/sub/3", "hit\n");
         t.write("c/z", "hit\n");
     },
     [](const TempTree& t, HookSink& sink) {
         BeforeOpening(t, sink, "b/2", [&t] { RemoveAll(t.at("b")); });
     },
     [](const TempTree& t) {
         return Hit(t, "b/1") + "U " + t.at("b/2") + ": No such file or directory\nU " +
                t.at("b/sub") + "/: No such file or directory\n" + Hit(t, "c/z") + Tail(0, 3, 2);
     }},
};

// Deep in a tree the walk holds only some of the folders above it open and finds the others
// again on its way back up; a folder moved or removed there must neither end the walk nor
// lose the folders that come after it.
std::string DeepName(int depth) {
    std::string name;
    for (int i = 0; i < depth; ++i) {
        name += "d/";
    }
    return name;
}

const FaultCase kDeepFaultCases[] = {
    {"deep_folder_moved_away_while_walked", false, false,
     [](const TempTree& t) {
         t.write(DeepName(70) + "m/1", "hit\n");
         t.write(DeepName(70) + "z/2", "hit\n");
         t.write(DeepName(40) + "y/3", "hit\n");
         t.write("zz/4", "hit\n");
     },
     [](const TempTree& t, HookSink& sink) {
         BeforeOpening(t, sink, DeepName(70) + "m/1",
                       [&t] { ::rename(t.at(DeepName(70) + "m").c_str(), t.at("moved").c_str()); });
     },
     [](const TempTree& t) {
         return Hit(t, DeepName(70) + "m/1") + Hit(t, DeepName(70) + "z/2") +
                Hit(t, DeepName(40) + "y/3") + Hit(t, "zz/4") + Tail(0, 4, 4);
     }},
    {"deep_folder_removed_while_walked", false, false,
     [](const TempTree& t) {
         t.write(DeepName(70) + "m/1", "hit\n");
         t.write(DeepName(70) + "m/2", "hit\n");
         t.write(DeepName(70) + "z/3", "hit\n");
         t.write("zz/4", "hit\n");
     },
     [](const TempTree& t, HookSink& sink) {
         BeforeOpening(t, sink, DeepName(70) + "m/2",
                       [&t] { RemoveAll(t.at(DeepName(70) + "m")); });
     },
     [](const TempTree& t) {
         return Hit(t, DeepName(70) + "m/1") + "U " + t.at(DeepName(70) + "m/2") +
                ": No such file or directory\n" + Hit(t, DeepName(70) + "z/3") + Hit(t, "zz/4") +
                Tail(0, 4, 3);
     }},
    {"deep_folders_above_removed_while_walked", false, false,
     [](const TempTree& t) {
         t.write(DeepName(70) + "m/1", "hit\n");
         t.write(DeepName(70) + "m/2", "hit\n");
         t.write(DeepName(70) + "z/3", "hit\n");
         t.write("zz/4", "hit\n");
     },
     [](const TempTree& t, HookSink& sink) {
         BeforeOpening(t, sink, DeepName(70) + "m/2", [&t] { RemoveAll(t.at(DeepName(68))); });
     },
     [](const TempTree& t) {
         return Hit(t, DeepName(70) + "m/1") + "U " + t.at(DeepName(70) + "m/2") +
                ": No such file or directory\nU " + t.at(DeepName(70) + "z") +
                "/: No such file or directory\n" + Hit(t, "zz/4") + Tail(0, 3, 2);
     }},
};

// With `fewDescriptors` the run may open next to nothing beyond what the process holds (a soft
// open-file limit just above it), so the walk holds only the folder it is in.
void RunFaultCase(const FaultCase& c, bool fewDescriptors = false) {
    for (unsigned threads : ThreadCounts(c.parallelToo)) {
        TempTree tree;
        c.build(tree);
        const std::string got = RunInChild(
            [&] {
                HookSink sink;
                if (c.hook) {
                    c.hook(tree, sink);
                }
                if (fewDescriptors) {
                    struct rlimit limit;
                    ::getrlimit(RLIMIT_NOFILE, &limit);
                    limit.rlim_cur = lineseek::OpenDescriptors().value_or(0) + 9;
                    ::setrlimit(RLIMIT_NOFILE, &limit);
                }
                RunSettings settings;
                settings.threads = threads;
                return RunWalk(tree.path(), "hit", sink, settings);
            },
            60, c.asNobody);
        EXPECT_EQ(got, c.expected(tree))
            << c.name << ", threads " << threads << (fewDescriptors ? ", few descriptors" : "");
    }
}

TEST(ReliabilityFaults, EachReportedOnceAndEveryOtherResultComplete) {
    for (const FaultCase& c : kFaultCases) {
        RunFaultCase(c);
    }
}

TEST(ReliabilityFaults, FoldersLostDeepInTheTreeDoNotEndTheWalk) {
    for (const FaultCase& c : kDeepFaultCases) {
        RunFaultCase(c);
        RunFaultCase(c, true);
    }
}

// ---- Things that are not files ------------------------------------------------------------

// Makes `path` a FIFO that a writer process keeps fed with zeros until its last reader goes
// away. Returns a reader kept open so that the writer is already writing when the search opens
// the FIFO; closing it (or the end of the process) lets the writer end.
int FeedFifoForever(const std::string& path) {
    if (::mkfifo(path.c_str(), 0644) != 0) {
        return -1;
    }
    const int keeper = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (::fork() == 0) {
        // Holds nothing of the test's open: the child's report pipe must close when it ends.
        ::close_range(3, ~0U, 0);
        ::signal(SIGPIPE, SIG_DFL);
        ::alarm(30);
        const int fd = ::open(path.c_str(), O_WRONLY);
        static const char zeros[4096] = {};
        while (fd >= 0 && ::write(fd, zeros, sizeof zeros) > 0) {
        }
        ::_exit(0);
    }
    pollfd p{keeper, POLLIN, 0};
    Check(::poll(&p, 1, 5000));
    return keeper;
}

struct SpecialCase {
    const char* name;
    bool parallelToo;
    std::function<void(const TempTree&)> build;
    std::function<void(const TempTree&, HookSink&)> hook;
    std::string folder; // relative folder to search; empty for the tree itself
    std::function<std::string(const TempTree&)> expected;
};

void BindSocket(const std::string& path) {
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
    ::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::close(sock); // the socket file stays in the tree
}

// Replaces the listed file `name` with something else just before it is opened.
void SwapInBeforeOpening(const TempTree& t, HookSink& sink, const std::string& name,
                         std::function<void(const std::string&)> swap) {
    BeforeOpening(t, sink, name, [&t, name, swap] {
        ::unlink(t.at(name).c_str());
        swap(t.at(name));
    });
}

const SpecialCase kSpecialCases[] = {
    {"fifo_socket_and_devices_in_the_tree", true,
     [](const TempTree& t) {
         t.write("a", "hit\n");
         t.mkfifo("fifo");
         t.mkfifo("sub/fifo");
         BindSocket(t.at("sock"));
         // A zero device where the system lets us make one.
         Check(::mknod(t.at("zero").c_str(), S_IFCHR | 0644, makedev(1, 5)));
         t.symlink("/dev/zero", "zero-link");
         t.symlink("/dev/urandom", "urandom-link");
         t.symlink("fifo", "fifo-link");
         t.write("sub/z", "hit\n");
     },
     nullptr, "", [](const TempTree& t) { return Hit(t, "a") + Hit(t, "sub/z") + Tail(0, 2, 2); }},
    {"fifo_given_as_the_folder", false, [](const TempTree& t) { t.mkfifo("fifo"); }, nullptr,
     "fifo", [](const TempTree&) { return Tail(2, 0, 0); }},
    {"device_given_as_the_folder", false, [](const TempTree& t) { t.symlink("/dev/zero", "zero"); },
     nullptr, "zero", [](const TempTree&) { return Tail(2, 0, 0); }},
    {"fifo_swapped_in_for_a_listed_file", false,
     [](const TempTree& t) {
         t.write("a", "hit\n");
         t.write("b", "hit\n");
         t.write("c", "hit\n");
     },
     [](const TempTree& t, HookSink& sink) {
         SwapInBeforeOpening(t, sink, "b", [](const std::string& p) { ::mkfifo(p.c_str(), 0644); });
     },
     "", [](const TempTree& t) { return Hit(t, "a") + Hit(t, "c") + Tail(0, 3, 2); }},
    {"fifo_with_an_endless_writer_swapped_in", false,
     [](const TempTree& t) {
         t.write("a", "hit\n");
         t.write("b", "hit\n");
         t.write("c", "hit\n");
     },
     [](const TempTree& t, HookSink& sink) {
         SwapInBeforeOpening(t, sink, "b", [](const std::string& p) { FeedFifoForever(p); });
     },
     "", [](const TempTree& t) { return Hit(t, "a") + Hit(t, "c") + Tail(0, 3, 2); }},
    {"endless_device_swapped_in", false,
     [](const TempTree& t) {
         t.write("a", "hit\n");
         t.write("b", "hit\n");
         t.write("c", "hit\n");
     },
     [](const TempTree& t, HookSink& sink) {
         SwapInBeforeOpening(
             t, sink, "b", [](const std::string& p) { Check(::symlink("/dev/zero", p.c_str())); });
     },
     "", [](const TempTree& t) { return Hit(t, "a") + Hit(t, "c") + Tail(0, 3, 2); }},
};

TEST(ReliabilityNotFiles, SkippedOrReadWithoutHanging) {
    for (const SpecialCase& c : kSpecialCases) {
        for (unsigned threads : ThreadCounts(c.parallelToo)) {
            TempTree tree;
            c.build(tree);
            const std::string folder = c.folder.empty() ? tree.path() : tree.at(c.folder);
            // The whole run is to end in well under 10 s: a deadline, not a measurement.
            const std::string got = RunInChild(
                [&] {
                    // A writer left behind must not keep the child's pipe open.
                    ::signal(SIGPIPE, SIG_IGN);
                    HookSink sink;
                    if (c.hook) {
                        c.hook(tree, sink);
                    }
                    RunSettings settings;
                    settings.threads = threads;
                    return RunWalk(folder, "hit", sink, settings);
                },
                10);
            EXPECT_EQ(got, c.expected(tree)) << c.name << ", threads " << threads;
        }
    }
}

TEST(ReliabilityNotFiles, FifoOrDeviceGivenToScanFileEndsAtOnce) {
    TempTree tree;
    tree.mkfifo("quiet");
    for (const char* path : {"quiet", "fed", "/dev/zero"}) {
        const std::string got = RunInChild(
            [&] {
                const std::string file = path[0] == '/' ? path : tree.at(path);
                if (std::string_view(path) == "fed") {
                    FeedFifoForever(file);
                }
                lineseek::SearchState state;
                state.SearchText = "hit";
                state.SearchMatchCase = true;
                HookSink sink;
                const bool found = lineseek::ScanFile(state, QueryOfState(state), file, sink);
                return sink.text + (found ? "found\n" : "not found\n");
            },
            10);
        EXPECT_EQ(got, "not found\n") << path;
    }
}

// ---- Trees past PATH_MAX ------------------------------------------------------------------

// 10,000 folders deep, a file in every folder and the text in every 1000th, after a big file
// that keeps one thread busy while the other races ahead through the folders: every file is
// found, with the open-file limit at its usual 1024.
TEST(ReliabilityDeepTree, TenThousandFoldersDeepEveryFileFound) {
    TempTree tree;
    constexpr int kDepth = 10000;
    ASSERT_TRUE(reliability::MakeSparseFile(tree.at("0big"), std::int64_t{1} << 30));
    reliability::DeepChain chain(tree.path(), "dd", kDepth, [](int level, std::string& bytes) {
        bytes = level % 1000 == 0 ? "deep hit " + std::to_string(level) + "\n" : "nothing\n";
        return true;
    });
    ASSERT_TRUE(chain.ok());
    std::string expected;
    for (int level = 1000; level <= kDepth; level += 1000) {
        expected += "F " + chain.folder(level) + "f\nM 1|deep hit " + std::to_string(level) + "\n";
    }
    expected += Tail(0, kDepth + 1, kDepth / 1000);
    for (unsigned threads : {1u, 2u}) {
        const std::string got = RunInChild(
            [&] {
                rlimit limit{1024, 1024};
                ::setrlimit(RLIMIT_NOFILE, &limit);
                HookSink sink;
                RunSettings settings;
                settings.threads = threads;
                return RunWalk(tree.path(), "hit", sink, settings);
            },
            240);
        EXPECT_EQ(got, expected) << "threads " << threads;
    }
}

// ---- Names --------------------------------------------------------------------------------

TEST(ReliabilityNames, ListedWithTheirOwnBytes) {
    TempTree tree;
    const std::vector<std::string> names = {
        " blank first",      "-dash",    "0digit",       "2024/x",
        "bad\xff\xfe name",  "lat\xe9n", "trail blank ", "\xff/inside",
        "\xc3\xa9t\xc3\xa9",
    };
    for (const std::string& name : names) {
        tree.write(name, "hit\n");
    }
    // Bytewise order, files before subfolders.
    std::string expected;
    for (const char* name : {" blank first", "-dash", "0digit", "bad\xff\xfe name", "lat\xe9n",
                             "trail blank ", "\xc3\xa9t\xc3\xa9", "2024/x", "\xff/inside"}) {
        expected += Hit(tree, name);
    }
    expected += Tail(0, 9, 9);
    for (unsigned threads : {1u, 2u}) {
        const std::string got = RunInChild(
            [&] {
                HookSink sink;
                RunSettings settings;
                settings.threads = threads;
                return RunWalk(tree.path(), "hit", sink, settings);
            },
            60);
        EXPECT_EQ(got, expected) << "threads " << threads;
    }
}

// ---- Huge files ---------------------------------------------------------------------------

struct HugeCase {
    const char* name;
    std::int64_t size;
    std::int64_t textAt;  // where "needle" is written
    const char* written;  // the bytes written there
    std::string expected; // the match entry, after "F path\n"
    long peakLimitKb;     // growth of the peak resident size allowed during the run
};

// Runs the search over `path`'s folder in a child and adds the memory figure to the
// transcript when it passes the limit.
std::string HugeRun(const std::string& folder, const HugeCase& c, unsigned threads) {
    return RunInChild(
        [&] {
            HookSink sink;
            RunSettings settings;
            settings.threads = threads;
            settings.maxLineBytes = 4096;
            reliability::ResetPeakMemory();
            const long before = reliability::StatusKb("VmRSS");
            std::string out = RunWalk(folder, "needle", sink, settings);
            const long growth = reliability::StatusKb("VmHWM") - before;
            if (growth > c.peakLimitKb) {
                out += "peak memory grew by " + std::to_string(growth) + " kB\n";
            }
            return out;
        },
        240);
}

TEST(ReliabilityHugeFiles, OneLineOfTwoGigabytesAndFourGigabytesOfZeros) {
    const HugeCase cases[] = {
        // One line of 2 GB holding the text in its middle: the entry is cut to its bounded
        // length and memory stays bounded.
        {"two_gigabyte_line", std::int64_t{2} << 30, std::int64_t{1} << 30, "needle",
         "M 1|" + std::string(4096, '\0') + "|cut\n", 256 << 10},
        // 4 GB of zeros, the text on its own line at the very end: searched to the end, line
        // numbers right, no memory growth.
        {"four_gigabytes_sparse", std::int64_t{4} << 30, (std::int64_t{4} << 30) - 8, "\nneedle\n",
         "M 2|needle\n", 16 << 10},
    };
    for (const HugeCase& c : cases) {
        TempTree tree;
        ASSERT_TRUE(reliability::MakeSparseFile(tree.at("big"), c.size, {{c.textAt, c.written}}));
        for (unsigned threads : {1u, 2u}) {
            EXPECT_EQ(HugeRun(tree.path(), c, threads),
                      "F " + tree.at("big") + "\n" + c.expected + Tail(0, 1, 1))
                << c.name << ", threads " << threads;
        }
    }
}

// With whole lines kept (as the CLI prints them), a file that is one huge line holding the text
// has that line in memory once, whatever the number of threads.
class LengthSink : public TranscriptSink {
public:
    void matchEntry(std::int64_t lineNumber, std::string_view line, bool cut) override {
        TranscriptSink::matchEntry(lineNumber, "<" + std::to_string(line.size()) + " bytes>", cut);
    }
};

TEST(ReliabilityHugeFiles, AHugeWholeLineIsHeldOnce) {
    TempTree tree;
    constexpr std::int64_t kSize = std::int64_t{512} << 20;
    ASSERT_TRUE(reliability::MakeSparseFile(tree.at("big"), kSize, {{kSize / 2, "needle"}}));
    for (unsigned threads : {1u, 2u}) {
        const std::string got = RunInChild(
            [&] {
                LengthSink sink;
                lineseek::SearchRequest request{tree.path(), "needle", "*",  false,
                                                true,        false,    false};
                lineseek::SearchState state;
                lineseek::ScanOptions options;
                options.threads = threads;
                reliability::ResetPeakMemory();
                const long before = reliability::StatusKb("VmRSS");
                lineseek::ScanFolder(state, lineseek::PlanRun(state, request), sink, options);
                const long growthKb = reliability::StatusKb("VmHWM") - before;
                if (growthKb > kSize / 1024 * 3 / 2) {
                    sink.text += "peak memory grew by " + std::to_string(growthKb) + " kB\n";
                }
                return sink.text;
            },
            240);
        EXPECT_EQ(got, "F " + tree.at("big") + "\nM 1|<" + std::to_string(kSize) + " bytes>\n")
            << "threads " << threads;
    }
}

// Stop while a 2 GB file is being read ends the run inside that file (told by how much of it
// was read, not by a clock) and keeps what was found before it.
TEST(ReliabilityHugeFiles, StopDuringATwoGigabyteFileEndsItAndKeepsWhatWasFound) {
    TempTree tree;
    tree.write("a", "needle\n");
    constexpr std::int64_t kSize = std::int64_t{2} << 30;
    ASSERT_TRUE(reliability::MakeSparseFile(tree.at("big"), kSize));
    for (unsigned threads : {1u, 2u}) {
        const std::string got = RunInChild(
            [&] {
                std::atomic<bool> stop{false};
                std::atomic<bool> done{false};
                const std::int64_t start = reliability::BytesRead();
                // Presses Stop once 64 MB of the big file have been read.
                std::thread presser([&] {
                    while (!done && reliability::BytesRead() - start < (64 << 20)) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    }
                    stop = true;
                });
                HookSink sink;
                RunSettings settings;
                settings.threads = threads;
                settings.stop = &stop;
                std::string out = RunWalk(tree.path(), "needle", sink, settings);
                done = true;
                presser.join();
                const std::int64_t read = reliability::BytesRead() - start;
                if (read > kSize / 2) {
                    out += "read " + std::to_string(read) + " bytes\n";
                }
                return out;
            },
            240);
        // The counters are left out: a file cut short by Stop counts as scanned with one
        // thread and not with several.
        EXPECT_EQ(got.substr(0, got.find(" scanned")) +
                      got.substr(got.find('\n', got.find(" scanned"))),
                  Hit(tree, "a", "needle") + "outcome 1\n")
            << got << "threads " << threads;
    }
}

// ---- NUL bytes, UTF-16 and line ends at the block's edge ----------------------------------

struct BytesCase {
    const char* name;
    std::string content;
    const char* text;
    std::string expected; // match entries, "M n|line\n" each
};

std::string U16(std::string_view ascii) {
    std::string out;
    for (char c : ascii) {
        out.push_back(c);
        out.push_back('\0');
    }
    return out;
}

TEST(ReliabilityBytes, LineNumbersRightAndNothingCutAtANul) {
    using namespace std::string_literals;
    const std::string edgeLines(kBlock - 4, '\n'); // empty lines up to 4 bytes before the edge
    const BytesCase cases[] = {
        {"nul_at_the_block_edge", edgeLines + "ab\0\0hi\0t hit\0c\nhit\n"s, "hit",
         "M " + std::to_string(kBlock - 3) + "|ab\0\0hi\0t hit\0c\nM "s +
             std::to_string(kBlock - 2) + "|hit\n"s},
        {"text_across_the_block_edge", edgeLines + "\0\0hit\0\n"s, "hit",
         "M " + std::to_string(kBlock - 3) + "|\0\0hit\0\n"s},
        {"long_line_of_nuls_across_the_edge",
         "x\n"s + std::string(kBlock, '\0') + "hit" + std::string(kBlock, '\0') + "\nhit\n", "hit",
         "M 2|" + std::string(2 * kBlock + 3, '\0').replace(kBlock, 3, "hit") + "\nM 3|hit\n"},
        {"cr_lf_split_by_the_block_edge", std::string(kBlock - 1, '\n') + "\r\nQ\n", "Q",
         "M " + std::to_string(kBlock + 1) + "|Q\n"},
        {"cr_only", "a\rb\rQ one\rc\rQ two"s, "Q", "M 3|Q one\nM 5|Q two\n"},
        {"mixed_line_ends", "a\r\nb\nc\rQ\n\rQ2\r\n\nQ3"s, "Q", "M 4|Q\nM 6|Q2\nM 8|Q3\n"},
        // UTF-16 (little-endian, with its byte-order mark) is searched as the text it holds,
        // decoded; the numbers are the ones the viewer shows.
        {"utf16_lf", "\xff\xfe"s + U16("one\ntwo Q\nthree\n"), "Q", "M 2|two Q\n"},
        {"utf16_cr_lf", "\xff\xfe"s + U16("a\r\nQ\r\n"), "Q", "M 2|Q\n"s},
    };
    TempTree tree;
    for (const BytesCase& c : cases) {
        tree.write(c.name, c.content);
    }
    const std::string got = RunInChild(
        [&] {
            std::string out;
            for (const BytesCase& c : cases) {
                HookSink sink;
                lineseek::SearchState state;
                state.SearchText = c.text;
                state.SearchMatchCase = true;
                lineseek::ScanFile(state, QueryOfState(state), tree.at(c.name), sink);
                out += c.name + std::string(":\n") + sink.text;
            }
            return out;
        },
        60);
    std::string expected;
    for (const BytesCase& c : cases) {
        expected += c.name + std::string(":\n");
        if (!c.expected.empty()) {
            expected += "F " + tree.at(c.name) + "\n" + c.expected;
        }
    }
    EXPECT_EQ(got, expected);
}

// ---- Files that change while they are read ------------------------------------------------

// Lines of "hit N" filling `bytes` bytes, and the match entries of its first `upTo` bytes read
// as a whole file (a line cut by upTo ends there).
std::string NumberedLines(std::size_t bytes) {
    std::string out;
    for (int n = 1; out.size() < bytes; ++n) {
        out += "hit " + std::to_string(n) + "\n";
    }
    out.resize(bytes);
    return out;
}

std::string EntriesOf(std::string_view content) {
    std::string out;
    int number = 0;
    while (!content.empty()) {
        const std::size_t end = content.find('\n');
        const std::string_view line = content.substr(0, end);
        ++number;
        if (line.find("hit") != std::string_view::npos) {
            out += "M " + std::to_string(number) + "|" + std::string(line) + "\n";
        }
        content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
    }
    return out;
}

TEST(ReliabilityChangingFiles, TruncatedOrGrownWhileReadGivesWhatWasRead) {
    TempTree tree;
    const std::string content = NumberedLines(4 * kBlock + 100);
    const std::string extra = "hit grown 1\nhit grown 2\n";
    struct Case {
        const char* name;
        std::function<void(const std::string&)> change; // done at the first match
        std::string expected;
    };
    const Case cases[] = {
        // The first block was read before the first match is told; the rest is gone.
        {"truncated", [](const std::string& p) { Check(::truncate(p.c_str(), 10)); },
         EntriesOf(std::string_view(content).substr(0, kBlock))},
        {"grown",
         [&extra](const std::string& p) {
             std::ofstream(p, std::ios::app | std::ios::binary) << extra;
         },
         EntriesOf(content + extra)},
    };
    for (const Case& c : cases) {
        tree.write("f", content);
        const std::string got = RunInChild(
            [&] {
                HookSink sink;
                sink.onMatch = [&](std::int64_t line) {
                    if (line == 1) {
                        c.change(tree.at("f"));
                    }
                };
                return RunWalk(tree.path(), "hit", sink);
            },
            60);
        EXPECT_EQ(got, "F " + tree.at("f") + "\n" + c.expected + Tail(0, 1, 1)) << c.name;
    }
}

// The lines around the hits come from a second reading of the file, which must find each hit
// where the scan found it. Here the file is rewritten once the first hit has gone out, past
// what the second reading has read by then: the second hit is not there, so the lines read
// since the first one and every line after it are left out, the hits all go out as found, and
// the file is reported.
TEST(ReliabilityChangingFiles, ContextFromAChangedFileIsLeftOutAndTheFileReported) {
    TempTree tree;
    std::string content = "a\nhit 1\nb\n";
    for (int i = 0; i < 1000; ++i) {
        content += std::string(99, '.') + "\n"; // lines 4 to 1003, past a read of the context
    }
    content += "d\nhit 2\ne\n";
    std::string rewritten = content;
    std::replace(rewritten.begin(), rewritten.end(), 'h', 'H');
    for (const bool changed : {false, true}) {
        tree.write("f", content);
        const std::string got = RunInChild(
            [&] {
                HookSink sink;
                sink.onMatch = [&](std::int64_t line) {
                    if (changed && line == 2) {
                        std::ofstream(tree.at("f"), std::ios::binary | std::ios::trunc)
                            << rewritten;
                    }
                };
                RunSettings settings;
                settings.context = {1, 1};
                return RunWalk(tree.path(), "hit", sink, settings);
            },
            60);
        const std::string whole = "X 1|a\nM 2|hit 1\nX 3|b\nX 1004|d\nM 1005|hit 2\nX 1006|e\n";
        EXPECT_EQ(got, "F " + tree.at("f") + "\n" +
                           (changed ? "X 1|a\nM 2|hit 1\nM 1005|hit 2\nU " + tree.at("f") +
                                          ": changed while read\n"
                                    : whole) +
                           Tail(0, 1, 1))
            << (changed ? "changed" : "unchanged");
    }
}

// A writer truncating and refilling files while runs with two threads read them: no crash, and
// every entry is a line that some version of the file held.
TEST(ReliabilityChangingFiles, RewrittenDuringParallelRunsNoCrashAndConsistentEntries) {
    TempTree tree;
    const std::string content = NumberedLines(3 * kBlock);
    for (int i = 0; i < 4; ++i) {
        tree.write(NumberedName("f", i), content);
    }
    const std::string got = RunInChild(
        [&] {
            std::atomic<bool> done{false};
            std::thread writer([&] {
                for (unsigned round = 0; !done; ++round) {
                    const std::string path = tree.at(NumberedName("f", round % 4));
                    Check(::truncate(path.c_str(), round % 3 == 0 ? 0 : kBlock / 3));
                    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
                }
            });
            std::string bad;
            for (int run = 0; run < 8 && bad.empty(); ++run) {
                HookSink sink;
                RunSettings settings;
                settings.threads = 2;
                const std::string out = RunWalk(tree.path(), "hit", sink, settings);
                std::size_t at = 0;
                long long previous = 0;
                while (at < out.size()) {
                    const std::size_t end = out.find('\n', at);
                    const std::string line = out.substr(at, end - at);
                    at = end + 1;
                    if (line.rfind("M ", 0) != 0) {
                        previous = 0;
                        continue;
                    }
                    // A read that races a truncation may see zeros where lines were (the
                    // kernel does not order the two), so the numbers need not be the file's
                    // own; what was read must still give a consistent result: every entry
                    // holds the text, and a file's line numbers only grow.
                    const std::size_t bar = line.find('|');
                    const long long number = std::stoll(line.substr(2, bar - 2));
                    const std::string text = line.substr(bar + 1);
                    if (text.find("hit") == std::string::npos || number <= previous) {
                        bad = line;
                    }
                    previous = number;
                }
            }
            done = true;
            writer.join();
            return bad.empty() ? std::string("ok\n") : "bad entry: " + bad + "\n";
        },
        120);
    EXPECT_EQ(got, "ok\n");
}

} // namespace
