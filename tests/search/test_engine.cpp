// Whole runs of the engine over small trees built by each test: the entries, their order, the
// counters and the reports of a run, compared whole.
// ctest-labels: threads

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "search/scan/Search.h"
#include "search/scan/SearchState.h"
#include "search/select/FileMask.h"
#include "search/test_engine_support.h"
#include "support/Child.h"
#include "support/TempTree.h"

using lineseek::RunOutcome;

namespace {

// A run that must not hang: the test process is killed if it takes this long.
class NoHang {
public:
    // SIGALRM's default action ends the process, so a hung run ends the whole binary after 60
    // seconds instead of blocking. The destructor cancels the alarm.
    NoHang() { ::alarm(60); }
    ~NoHang() { ::alarm(0); }
};

// ---- Line ends, through real files ----------------------------------------------------------

struct FileCase {
    const char* name;
    // The file's bytes as written, line ends and NUL bytes included.
    std::string bytes;
    // The text searched for.
    std::string text;
    bool matchCase;
    std::string expected; // transcript lines after "F <file>\n"; empty: the file is not listed
};

const FileCase kFileCases[] = {
    {"lf", "one\nab two\nthree ab\n", "ab", true, "M 2|ab two\nM 3|three ab\n"},
    {"cr", "one\rab two\rthree\r", "ab", true, "M 2|ab two\n"},
    {"crlf", "one\r\nab\r\nx\r\n", "ab", true, "M 2|ab\n"},
    {"cr_cr_lf", "A\r\r\nab", "ab", true, "M 3|ab\n"},
    {"no_final_end", "x\nlast ab", "ab", true, "M 2|last ab\n"},
    {"final_end_adds_no_line", "ab\n", "ab", true, "M 1|ab\n"},
    {"empty_file", "", "ab", true, ""},
    {"nul_inside", std::string("a\0ab\0\nz", 7), "ab", true, std::string("M 1|a\0ab\0\n", 10)},
    {"ctrl_z_does_not_end_the_file", "x\x1ay\nafter ab\n", "ab", true, "M 2|after ab\n"},
    {"case_off_lists_the_line_as_read", "xAbCx\n", "abc", false, "M 1|xAbCx\n"},
    {"case_on_misses_other_case", "xAbCx\n", "abc", true, ""},
    {"three_lines_one_file_entry", "ab\nab\nab\n", "ab", true, "M 1|ab\nM 2|ab\nM 3|ab\n"},
};

class FileLines : public ::testing::TestWithParam<FileCase> {};

TEST_P(FileLines, EntriesOfOneFile) {
    const FileCase& c = GetParam();
    TempTree tree;
    tree.write("f.txt", c.bytes);
    const RunResult r = RunSearch(tree.path(), c.text, false, c.matchCase);
    EXPECT_EQ(r.outcome, RunOutcome::Completed);
    // An empty expected value means no entry at all, not even the "F" line.
    const std::string expected =
        c.expected.empty() ? "" : "F " + tree.at("f.txt") + "\n" + c.expected;
    EXPECT_EQ(r.transcript, expected);
    // The one file counts as scanned even when nothing hits, the empty file included.
    EXPECT_EQ(r.scanned, 1);
    EXPECT_EQ(r.found, c.expected.empty() ? 0 : 1);
}

// Lets failure messages print the case name instead of raw bytes.
void PrintTo(const FileCase& c, std::ostream* os) {
    *os << c.name;
}

// Each case's name becomes the test's suffix, so names must be unique and made only of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Engine, FileLines, ::testing::ValuesIn(kFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Whole words --------------------------------------------------------------------------

struct WordCase {
    const char* name;
    std::string line;
    bool hit;
};

// The cases show that letters, digits and any byte above 126 are word bytes, while '_', blanks,
// tabs and punctuation separate. A line hits if any one occurrence of "foo" stands alone, as in
// "barfoo foo".
const WordCase kWordCases[] = {
    {"followed_by_blank", "foo bar", true},
    {"underscore_separates", "foo_bar", true},
    {"word_goes_on", "foobar", false},
    {"digit_is_a_word_byte", "a foo1", false},
    {"byte_above_126_is_a_word_byte",
     "\xc3\xa9"
     "foo",
     false},
    {"alone", "foo", true},
    {"second_occurrence_stands_alone", "barfoo foo", true},
    {"overlapping_occurrence", "fofoo", false},
    {"at_line_end_after_tab", "x\tfoo", true},
    {"punctuation", "(foo);", true},
    {"byte_127",
     "\x7f"
     "foo",
     false},
};

class WholeWords : public ::testing::TestWithParam<WordCase> {};

TEST_P(WholeWords, HitWhenSomeOccurrenceStandsBetweenBoundaries) {
    const WordCase& c = GetParam();
    TempTree tree;
    tree.write("f.txt", "first\n" + c.line + "\nlast\n");
    const RunResult r = RunSearch(tree.path(), "foo", false, true, true);
    const std::string expected = c.hit ? "F " + tree.at("f.txt") + "\nM 2|" + c.line + "\n" : "";
    EXPECT_EQ(r.transcript, expected);
}

void PrintTo(const WordCase& c, std::ostream* os) {
    *os << c.name;
}

INSTANTIATE_TEST_SUITE_P(Engine, WholeWords, ::testing::ValuesIn(kWordCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WholeWordsOverlap, OverlappingOccurrencesAreEachTried) {
    TempTree tree;
    tree.write("f.txt", "aaa aa\nxaaa\n");
    const RunResult r = RunSearch(tree.path(), "aa", false, true, true);
    EXPECT_EQ(r.transcript, "F " + tree.at("f.txt") + "\nM 1|aaa aa\n");
}

// ---- Case folding -------------------------------------------------------------------------

TEST(Folding, OnlyAsciiLettersFold) {
    lineseek::SearchState state;
    // The text is split after "\x9f" because 'e' is a hex digit and would join the escape.
    lineseek::SearchRequest request{"x",
                                    "stra\xc3\x9f"
                                    "e",
                                    "*",
                                    false,
                                    false,
                                    false,
                                    false};
    // The text is kept as typed; the run's query folds it.
    lineseek::PrepareRun(state, request);
    EXPECT_EQ(state.SearchText, "stra\xc3\x9f"
                                "e");

    TempTree tree;
    tree.write("f.txt", "Stra\xc3\x9f"
                        "e\nSTRASSE\nstra\xc3\x9f"
                        "E\n\xc3\x84pfel\n");
    // With case off, "Straße" and "straßE" hit while "STRASSE" does not, since ß is never folded
    // to "SS".
    EXPECT_EQ(RunSearch(tree.path(),
                        "stra\xc3\x9f"
                        "e",
                        false, false)
                  .transcript,
              "F " + tree.at("f.txt") +
                  "\nM 1|Stra\xc3\x9f"
                  "e\nM 3|stra\xc3\x9f"
                  "E\n");
    // 0xC4 and 0xE4 (the second bytes of UTF-8 "Ä" and "ä") never fold into each other.
    EXPECT_EQ(RunSearch(tree.path(), "\xc3\xa4pfel", false, false).transcript, "");
}

// ---- Masks --------------------------------------------------------------------------------

struct MaskCase {
    const char* mask;
    const char* name;
    bool matches;
};

// Masks fold case both ways, and '*' matches any run, including none and a leading dot, so "*.*"
// takes a name with no dot. '[' and '\' are literal, a mask with '/' matches no name, and '?'
// needs one character, so it never matches an empty name.
const MaskCase kMaskCases[] = {
    {"*", "anything.txt", true},
    {"*", ".hidden", true},
    {"*.*", "noext", true},
    {"*.*", "a.b", true},
    {"*.c", "main.c", true},
    {"*.c", "main.cc", false},
    {"*.C", "main.c", true},
    {"*.c", "MAIN.C", true},
    {"?.c", "a.c", true},
    {"?.c", "ab.c", false},
    {"?", "", false},
    {"a*b*c", "aXbYbZc", true},
    {"a*b*c", "aXbYc", true},
    {"a*b*c", "aXcYb", false},
    {"[ab].c", "[ab].c", true},
    {"[ab].c", "a.c", false},
    {"a\\b", "a\\b", true},
    {"*/x", "a/x", false},
    {"x/", "x", false},
    {"\xc3\xa4*", // letters beyond ASCII fold too: "ä*" finds "Äa"
     "\xc3\x84"
     "a",
     true},
    {"**x", "x", true},
    {"*x*", "abc", false},
};

TEST(Masks, WildcardsAndCase) {
    for (const MaskCase& c : kMaskCases) {
        EXPECT_EQ(lineseek::MatchesMask(c.mask, c.name), c.matches)
            << "mask [" << c.mask << "] name [" << c.name << "]";
    }
}

TEST(Masks, OnlyMatchingFilesAreScannedButEveryFolderIsWalked) {
    TempTree tree;
    tree.write("a.c", "hit\n");
    tree.write("a.h", "hit\n");
    tree.write("sub.h/b.C", "hit\n"); // the mask picks files, never folders
    // The mask "*.c" takes "b.C", as masks ignore case, and the folder "sub.h" is entered though
    // it would not match.
    const RunResult r = RunSearch(tree.path(), "hit", true, true, false, "*.c");
    EXPECT_EQ(r.transcript,
              "F " + tree.at("a.c") + "\nM 1|hit\nF " + tree.at("sub.h/b.C") + "\nM 1|hit\n");
    // a.h is walked past but not counted: only files the mask picks are scanned.
    EXPECT_EQ(r.scanned, 2);
}

// ---- Order --------------------------------------------------------------------------------

TEST(Order, FilesBeforeSubfoldersDepthFirstBytewise) {
    TempTree tree;
    // Names with upper case, a leading dot, an underscore and nested folders check that order is
    // bytewise and that a folder's files come before its subfolders.
    for (const char* name : {"b.txt", "a.txt", "B.txt", "One/x", "One/Deep/y", "One/Deep/Z/z",
                             "Two/w", ".dot/v", "One/a", "_u/t"}) {
        tree.write(name, "hit\n");
    }
    const RunResult r = RunSearch(tree.path(), "hit", true, true, false, "*", 1, true);
    std::string expected;
    int n = 0;
    // Bytewise: '.' < 'B' < 'O' < 'T' < '_' < 'a' < 'b'.
    for (const char* name : {"B.txt", "a.txt", "b.txt", ".dot/v", "One/a", "One/x", "One/Deep/y",
                             "One/Deep/Z/z", "Two/w", "_u/t"}) {
        ++n;
        const std::string path = tree.at(name);
        // In this transcript, each file brings "S path" before its entries and "C scanned found"
        // after them. Every file hits, so both counters equal n.
        expected += "S " + path + "\nF " + path + "\nM 1|hit\nC " + std::to_string(n) + " " +
                    std::to_string(n) + "\n";
    }
    EXPECT_EQ(r.transcript, expected);
}

TEST(Order, WithoutSubfoldersOnlyTheFolderItself) {
    TempTree tree;
    tree.write("a", "hit\n");
    tree.write("sub/b", "hit\n");
    // Only "a", directly in the folder, is scanned; "sub" is not entered.
    const RunResult r = RunSearch(tree.path(), "hit", false);
    EXPECT_EQ(r.transcript, "F " + tree.at("a") + "\nM 1|hit\n");
    EXPECT_EQ(r.scanned, 1);
}

// ---- The folder as given ------------------------------------------------------------------

TEST(Folder, OneSeparatorIsAppendedWhenMissing) {
    TempTree tree;
    tree.write("a", "hit\n");
    // "/" is added only when the path lacks one. A doubled "//" is kept as given, so the entry
    // reads "//a".
    EXPECT_EQ(RunSearch(tree.path(), "hit", false).transcript,
              "F " + tree.path() + "/a\nM 1|hit\n");
    EXPECT_EQ(RunSearch(tree.path() + "/", "hit", false).transcript,
              "F " + tree.path() + "/a\nM 1|hit\n");
    EXPECT_EQ(RunSearch(tree.path() + "//", "hit", false).transcript,
              "F " + tree.path() + "//a\nM 1|hit\n");
}

TEST(Folder, MissingOrNotAFolderIsReportedAndTouchesNothing) {
    TempTree tree;
    tree.write("file", "hit\n");
    tree.mkfifo("fifo");
    NoHang guard;
    // A missing path, a regular file and a fifo are all refused. The guard is there because
    // opening a fifo can block when it has no writer.
    for (const std::string& folder : {tree.at("missing"), tree.at("file"), tree.at("fifo")}) {
        lineseek::SearchState state;
        // The counters are preset to 5 and 3 and must survive, showing that a refused run leaves
        // the state untouched.
        state.FilesScanned = 5;
        state.FilesFound = 3;
        TranscriptSink sink(true);
        const RunOutcome outcome = lineseek::ScanFolder(state, PlanOfState(state, folder + "/"),
                                                        sink, lineseek::ScanOptions{});
        EXPECT_EQ(outcome, RunOutcome::FolderNotFound) << folder;
        EXPECT_EQ(sink.text, "");
        EXPECT_EQ(state.FilesScanned, 5);
        EXPECT_EQ(state.FilesFound, 3);
    }
}

// ---- Keep found lines ---------------------------------------------------------------------

TEST(KeepFoundLines, CountersCarryOverOnlyWhenAsked) {
    TempTree tree;
    tree.write("a", "hit\n");
    tree.write("b", "miss\n");
    lineseek::SearchState state;
    lineseek::SearchRequest request{tree.path(), "hit", "*", false, true, false, false};
    TranscriptSink sink;
    // The first run gives 2 scanned and 1 found. With keepLines set, the second run adds to these,
    // giving 4 and 2, and its entries follow the first run's.
    lineseek::ScanFolder(state, lineseek::PlanRun(state, request), sink);
    request.keepLines = true;
    lineseek::ScanFolder(state, lineseek::PlanRun(state, request), sink);
    EXPECT_EQ(state.FilesScanned, 4);
    EXPECT_EQ(state.FilesFound, 2);
    const std::string once = "F " + tree.at("a") + "\nM 1|hit\n";
    EXPECT_EQ(sink.text, once + once);

    request.keepLines = false;
    // Without keepLines the counters start over, back to 2 and 1.
    lineseek::ScanFolder(state, lineseek::PlanRun(state, request), sink);
    EXPECT_EQ(state.FilesScanned, 2);
    EXPECT_EQ(state.FilesFound, 1);
}

// ---- Unreadable files and folders ---------------------------------------------------------

// Runs the search in a child that has become user nobody (root reads everything) and
// hands back its transcript.
std::string RunAsNobody(const std::string& folder, const std::string& text) {
    return testsupport::RunInChild(
        [&] {
            // Appending the outcome carries it back to the parent in the only value the child
            // returns, a string.
            const RunResult r = RunSearch(folder, text, true, true, false, "*", 1, true);
            return r.transcript + "outcome " + std::to_string(static_cast<int>(r.outcome)) + "\n";
        },
        120, true);
}

TEST(Unreadable, ReportedWithTheReasonAndTheWalkGoesOn) {
    TempTree tree;
    tree.write("a", "hit\n");
    tree.write("b", "hit\n");
    tree.write("c", "hit\n");
    tree.write("locked/inside", "hit\n");
    tree.write("m/d", "hit\n");
    // Mode 0 is set on the file b and the folder locked, so the run as nobody meets the permission
    // checks.
    ASSERT_EQ(::chmod(tree.at("b").c_str(), 0), 0);
    ASSERT_EQ(::chmod(tree.at("locked").c_str(), 0), 0);
    const std::string got = RunAsNobody(tree.path(), "hit");
    // The entries of a readable file that hits, where n files have been scanned and found files
    // found so far.
    auto file = [&](const char* name, int n, int found) {
        const std::string path = tree.at(name);
        return "S " + path + "\nF " + path + "\nM 1|hit\nC " + std::to_string(n) + " " +
               std::to_string(found) + "\n";
    };
    // b is counted as scanned but not found ("C 2 1"), and its "U" line gives the reason. The
    // locked folder gets a "U" line with its trailing '/' and no counters, and the walk still
    // reaches m/d as the fourth file.
    const std::string expected = file("a", 1, 1) + "S " + tree.at("b") + "\nU " + tree.at("b") +
                                 ": Permission denied\nC 2 1\n" + file("c", 3, 2) + "U " +
                                 tree.at("locked") + "/: Permission denied\n" + file("m/d", 4, 3) +
                                 "outcome 0\n";
    EXPECT_EQ(got, expected);
}

// ---- Things in the tree that are not files ------------------------------------------------

TEST(NotFiles, FifoSocketAndDeviceAreNeitherCountedNorOpened) {
    TempTree tree;
    tree.write("a", "hit\n");
    tree.mkfifo("fifo");
    tree.mkfifo("sub/fifo2");
    tree.write("sub/z", "hit\n");
    // Binding the socket to a path puts a socket file into the tree.
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string sockPath = tree.at("sock");
    // The path must fit with room left for the terminating NUL, which the zeroed address already
    // supplies.
    ASSERT_LT(sockPath.size(), sizeof addr.sun_path);
    std::copy(sockPath.begin(), sockPath.end(), addr.sun_path);
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // A zero device where the system lets us make one.
    (void)::mknod(tree.at("zero").c_str(), S_IFCHR | 0644, makedev(1, 5));
    // A link to the fifo must not be opened either.
    tree.symlink("fifo", "link-to-fifo");
    // Opening any fifo here for reading would block with no writer, hence the guard.
    NoHang guard;
    const RunResult r = RunSearch(tree.path(), "hit", true);
    ::close(sock);
    EXPECT_EQ(r.transcript,
              "F " + tree.at("a") + "\nM 1|hit\nF " + tree.at("sub/z") + "\nM 1|hit\n");
    // Only a and sub/z count as scanned.
    EXPECT_EQ(r.scanned, 2);
}

TEST(Links, LoopsEndLinksToFoldersAreNotEnteredLinksToFilesAreFiles) {
    TempTree tree;
    tree.write("a/x", "hit\n");
    tree.write("b/y", "hit\n");
    // toB and toA make a loop between a and b, up points at the tree's root, self points at itself
    // and broken at nothing. Only linkToY, a link to a file, is scanned, and it comes before a/x
    // because 'l' < 'x'.
    tree.symlink("../b", "a/toB");
    tree.symlink("../a", "b/toA");
    tree.symlink("..", "a/up");
    tree.symlink("self", "a/self");
    tree.symlink("nowhere", "a/broken");
    tree.symlink("../b/y", "a/linkToY");
    NoHang guard;
    const RunResult r = RunSearch(tree.path(), "hit", true);
    EXPECT_EQ(r.transcript, "F " + tree.at("a/linkToY") + "\nM 1|hit\nF " + tree.at("a/x") +
                                "\nM 1|hit\nF " + tree.at("b/y") + "\nM 1|hit\n");
    EXPECT_EQ(r.scanned, 3);
}

// ---- Stop ---------------------------------------------------------------------------------

class StoppingSink : public TranscriptSink {
public:
    explicit StoppingSink(std::atomic<bool>& stop) : stop_(stop) {}
    // Raises stop as soon as the first file's entry is written.
    void fileEntry(std::string_view path) override {
        TranscriptSink::fileEntry(path);
        stop_ = true;
    }

private:
    std::atomic<bool>& stop_;
};

// Each file has two hits. Both lines of the first file still come after stop is raised, and no
// other file follows, at one thread and at two.
TEST(Stop, EndsTheRunAfterTheCurrentFile) {
    TempTree tree;
    for (const char* name : {"a", "b", "c", "d/e"}) {
        tree.write(name, "hit\nhit\n");
    }
    for (unsigned threads : {1u, 2u}) {
        std::atomic<bool> stop{false};
        StoppingSink sink(stop);
        lineseek::SearchState state;
        lineseek::SearchRequest request{tree.path(), "hit", "*", true, true, false, false};
        lineseek::ScanOptions options;
        options.stop = &stop;
        options.threads = threads;
        const RunOutcome outcome =
            lineseek::ScanFolder(state, lineseek::PlanRun(state, request), sink, options);
        EXPECT_EQ(outcome, RunOutcome::Stopped) << threads;
        EXPECT_EQ(sink.text, "F " + tree.at("a") + "\nM 1|hit\nM 2|hit\n") << threads;
        EXPECT_EQ(state.FilesFound, 1) << threads;
    }
}

TEST(Stop, SetBeforeTheRunScansNothing) {
    TempTree tree;
    tree.write("a", "hit\n");
    // Stop is raised before the run starts, so no file is scanned.
    std::atomic<bool> stop{true};
    lineseek::SearchState state;
    TranscriptSink sink;
    lineseek::ScanOptions options;
    options.stop = &stop;
    EXPECT_EQ(lineseek::ScanFolder(state, PlanOfState(state, tree.path() + "/"), sink, options),
              RunOutcome::Stopped);
    EXPECT_EQ(state.FilesScanned, 0);
}

// ---- Bounded entries ----------------------------------------------------------------------

TEST(BoundedEntries, LongLinesAreCutAndMarked) {
    TempTree tree;
    const std::string longLine = std::string(10000, 'x') + " hit";
    tree.write("f", "short hit\n" + longLine + "\nhit\n");
    lineseek::SearchState state;
    lineseek::SearchRequest request{tree.path(), "hit", "*", false, true, false, false};
    TranscriptSink sink;
    lineseek::ScanOptions options;
    options.maxLineBytes = 4096;
    lineseek::ScanFolder(state, lineseek::PlanRun(state, request), sink, options);
    EXPECT_EQ(sink.text, "F " + tree.at("f") + "\nM 1|short hit\nM 2|" + std::string(4096, 'x') +
                             "|cut\nM 3|hit\n");
}

TEST(LineNumbers, SevenDigitNumbersComeWhole) {
    TempTree tree;
    tree.write("f", std::string(1234566, '\n') + "hit\n");
    EXPECT_EQ(RunSearch(tree.path(), "hit", false).transcript,
              "F " + tree.at("f") + "\nM 1234567|hit\n");
}

// ---- ScanFile -----------------------------------------------------------------------------

TEST(ScanFileCall, CountsTheFileFoundAndReportsAMissingFile) {
    TempTree tree;
    tree.write("f", "hit\n");
    lineseek::SearchState state;
    state.SearchText = "hit";
    state.SearchMatchCase = true;
    TranscriptSink sink(true);
    // Returns true for a readable file and false for a missing one, which is reported with the
    // system's reason. Only the readable file raises FilesFound.
    EXPECT_TRUE(lineseek::ScanFile(state, QueryOfState(state), tree.at("f"), sink));
    EXPECT_FALSE(lineseek::ScanFile(state, QueryOfState(state), tree.at("gone"), sink));
    EXPECT_EQ(state.FilesFound, 1);
    EXPECT_EQ(sink.text, "S " + tree.at("f") + "\nF " + tree.at("f") + "\nM 1|hit\nS " +
                             tree.at("gone") + "\nU " + tree.at("gone") +
                             ": No such file or directory\n");
}

// ---- Deep trees ---------------------------------------------------------------------------

// A tree deep enough that its paths are past PATH_MAX and far more folders deep than the walk
// keeps open; it is made and removed relative to folder descriptors.
class DeepTree {
public:
    // Each folder is made and opened relative to its parent's descriptor, which is then closed. No
    // path longer than "dd" is ever passed, and only one descriptor stays open at a time.
    DeepTree(const std::string& root, int depth) : root_(root), depth_(depth) {
        int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY);
        for (int i = 0; i < depth; ++i) {
            ::mkdirat(fd, "dd", 0755);
            const int next = ::openat(fd, "dd", O_RDONLY | O_DIRECTORY);
            ::close(fd);
            fd = next;
        }
        const int file = ::openat(fd, "bottom.txt", O_WRONLY | O_CREAT, 0644);
        EXPECT_EQ(::write(file, "deep hit\n", 9), 9);
        ::close(file);
        ::close(fd);
    }
    // Walks down again and removes the file, then climbs through ".." removing each "dd" from its
    // parent, deepest first, since a folder must be empty to be removed.
    ~DeepTree() {
        int fd = ::open(root_.c_str(), O_RDONLY | O_DIRECTORY);
        for (int i = 0; i < depth_; ++i) {
            const int next = ::openat(fd, "dd", O_RDONLY | O_DIRECTORY);
            ::close(fd);
            fd = next;
        }
        ::unlinkat(fd, "bottom.txt", 0);
        for (int i = 0; i < depth_; ++i) {
            const int parent = ::openat(fd, "..", O_RDONLY | O_DIRECTORY);
            ::close(fd);
            ::unlinkat(parent, "dd", AT_REMOVEDIR);
            fd = parent;
        }
        ::close(fd);
    }

private:
    std::string root_;
    int depth_;
};

TEST(DeepTree, EveryFileFoundPastPathMax) {
    TempTree tree;
    tree.write("first", "hit\n");
    tree.write("zz/last", "hit\n");
    // 1500 levels of "dd/" make 4500 bytes, which is past Linux's PATH_MAX of 4096.
    constexpr int kDepth = 1500;
    DeepTree deep(tree.path(), kDepth);
    std::string deepPath = tree.path() + "/";
    for (int i = 0; i < kDepth; ++i) {
        deepPath += "dd/";
    }
    deepPath += "bottom.txt";
    for (unsigned threads : {1u, 2u}) {
        const RunResult r = RunSearch(tree.path(), "hit", true, true, false, "*", threads);
        // "first" comes first as a file of the root, and the folder dd comes before zz bytewise.
        // The deep file therefore sits between the two, at one thread and at two.
        EXPECT_EQ(r.transcript, "F " + tree.at("first") + "\nM 1|hit\nF " + deepPath +
                                    "\nM 1|deep hit\nF " + tree.at("zz/last") + "\nM 1|hit\n");
    }
}

} // namespace
