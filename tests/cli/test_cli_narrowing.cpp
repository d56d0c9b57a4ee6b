// Narrowing lineseek-cli's run: --files, --folder, and the size and date filters, run as a
// process and held against find(1).

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "support/Child.h"
#include "support/TempTree.h"

namespace {

// Runs the program under test with the program's path put first, so each case lists only its
// options and operands.
ProcessResult Cli(std::vector<std::string> args) {
    args.insert(args.begin(), LINESEEK_CLI);
    return RunProcess(args);
}

// Splits on newlines and sorts, so two listings compare equal whatever order each walk took; the
// newline ending each line is dropped, and empty text gives an empty list.
std::vector<std::string> SortedLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

TEST(CliNarrowing, FilesListsWhatFindFinds) {
    TempTree tree;
    // find's -name also matches a leading dot, so .hidden.c must be listed too.
    for (const char* file : {"a.c", "b.txt", "sub/c.c", "sub/deeper/d.c", "sub/e.o", ".hidden.c"}) {
        tree.write(file, "x\n");
    }
    // 5000 bytes lies above 4k (4096), while every other file holds 2 bytes, so only big.c passes
    // the size test below.
    tree.write("big.c", std::string(5000, 'x'));
    // A FIFO named like a C file: find's -type f drops it, and the run must neither list it nor
    // count it as scanned.
    tree.mkfifo("pipe.c");
    const ProcessResult ours = Cli({"--files", "-s", tree.path(), "*.c"});
    EXPECT_EQ(ours.exitCode, 0) << ours.err;
    const ProcessResult find =
        RunProcess({"/usr/bin/find", tree.path(), "-type", "f", "-name", "*.c"});
    EXPECT_EQ(SortedLines(ours.out), SortedLines(find.out));
    // Five regular .c files (a.c, sub/c.c, sub/deeper/d.c, .hidden.c, big.c) are each scanned and
    // found; the FIFO and the other files are in neither count.
    EXPECT_EQ(ours.err, "Files scanned: 5\nFiles found: 5\n");
    // Our walk's order: a folder's files, then its subfolders.
    EXPECT_EQ(ours.out.substr(0, ours.out.find('\n')), tree.at(".hidden.c"));

    // No search text is given, so every file above the size is listed; +4096c is find's "more than
    // 4096 bytes", the same bound.
    const ProcessResult larger = Cli({"--files", "-s", "--larger-than", "4k", tree.path()});
    EXPECT_EQ(larger.out, tree.at("big.c") + "\n");
    const ProcessResult findLarger =
        RunProcess({"/usr/bin/find", tree.path(), "-type", "f", "-size", "+4096c"});
    EXPECT_EQ(larger.out, findLarger.out);
}

TEST(CliNarrowing, DatesAgainstFind) {
    TempTree tree;
    tree.write("old.txt", "hit\n");
    tree.write("new.txt", "hit\n");
    // Back-dates old.txt, while new.txt keeps the time it was written, so each date filter picks
    // out a single file.
    ASSERT_EQ(RunProcess({"/usr/bin/touch", "-d", "2020-03-01 12:00", tree.at("old.txt")}).exitCode,
              0);
    const ProcessResult newer = Cli({"--newer-than", "2021-01-01", tree.path(), "hit"});
    EXPECT_EQ(newer.out, tree.at("new.txt") + "\n     1: hit\n");
    const ProcessResult older = Cli({"--older-than", "30d", "-l", tree.path(), "hit"});
    const ProcessResult findOlder =
        RunProcess({"/usr/bin/find", tree.path(), "-type", "f", "-mtime", "+30"});
    EXPECT_EQ(older.out, findOlder.out);
    EXPECT_EQ(older.out, tree.at("old.txt") + "\n");
}

TEST(CliNarrowing, SeveralFolders) {
    TempTree tree;
    tree.write("a/1.txt", "hit\n");
    tree.write("b/2.txt", "hit\n");
    tree.write("b/in/3.txt", "hit\n");
    // b/in lies inside b, yet 3.txt is scanned and listed once (the counters say 3), and b's
    // entries come before a's.
    const ProcessResult run = Cli(
        {"-s", "-l", "--folder", tree.at("a"), "--folder", tree.at("b/in"), tree.at("b"), "hit"});
    EXPECT_EQ(run.out,
              tree.at("b/2.txt") + "\n" + tree.at("b/in/3.txt") + "\n" + tree.at("a/1.txt") + "\n");
    EXPECT_EQ(run.err, "Files scanned: 3\nFiles found: 3\n");
    // A missing folder ends the run with status 2 before anything reaches standard output.
    const ProcessResult missing = Cli({"--folder", tree.at("gone"), tree.at("a"), "hit"});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_EQ(missing.out, "");
    EXPECT_NE(missing.err.find("Folder not found: " + tree.at("gone")), std::string::npos)
        << missing.err;
}

// Two words against grep piped into grep, as a user would find lines holding both.
TEST(CliNarrowing, AllWordsAgainstGrepIntoGrep) {
    TempTree tree;
    tree.write("a.txt", "open file\nfile is open\nopen\nfile\nreopen the profile\n");
    const ProcessResult ours = Cli({"--all-words", "--vimgrep", tree.path(), "file open"});
    // Lines holding both words, as "number:text"; "open" alone and "file" alone drop out.
    const ProcessResult grep =
        RunProcess({"/bin/sh", "-c", "grep -n open '" + tree.at("a.txt") + "' | grep file"});
    std::string expected;
    std::istringstream lines(grep.out);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t colon = line.find(':');
        const std::string text = line.substr(colon + 1);
        // The column is that of whichever word comes first, counted from 1: in "reopen the
        // profile", "open" is at 2 and "file" at 14, so the column is 3.
        const std::size_t column = std::min(text.find("open"), text.find("file")) + 1;
        expected += tree.at("a.txt") + ":" + line.substr(0, colon) + ":" + std::to_string(column) +
                    ":" + text + "\n";
    }
    EXPECT_EQ(ours.out, expected);
    // After "--", "-open" is read as the search text, and the run refuses it because it leaves no
    // word that must occur.
    const ProcessResult refused = Cli({"--all-words", tree.path(), "--", "-open"});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("--all-words: no word that must occur"), std::string::npos)
        << refused.err;
}

TEST(CliNarrowing, BadValuesAreRefused) {
    TempTree tree;
    // Each line is a bad size, date or folder, two sizes no file can lie between, or --files with
    // an operand too many or with none at all.
    const std::vector<std::vector<std::string>> lines = {
        {"--larger-than", "5x", tree.path(), "hit"},
        {"--smaller-than", "", tree.path(), "hit"},
        {"--newer-than", "2026-02-30", tree.path(), "hit"},
        {"--older-than", "yesterday", tree.path(), "hit"},
        {"--larger-than", "10", "--smaller-than", "11", tree.path(), "hit"},
        {"--folder", "", tree.path(), "hit"},
        {"--files", tree.path(), "hit", "*", "extra"},
        {"--files"},
    };
    for (const std::vector<std::string>& line : lines) {
        const ProcessResult run = Cli(line);
        EXPECT_EQ(run.exitCode, 2) << line[0] << " " << line[1];
        EXPECT_EQ(run.out, "");
        // Only the program's prefix is checked, wherever it appears in standard error, not the
        // whole wording of each message.
        EXPECT_NE(run.err.find("lineseek-cli: "), std::string::npos) << run.err;
    }
}

} // namespace
