// Which files lineseek-cli searches (several masks, --exclude, --gitignore, --skip-binary) and
// files with byte order marks, run as a process.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "support/Child.h"
#include "support/TempTree.h"

namespace {

ProcessResult Cli(std::vector<std::string> args) {
    args.insert(args.begin(), LINESEEK_CLI);
    return RunProcess(args);
}

TEST(CliFiles, SeveralMasksAndExcludes) {
    TempTree tree;
    for (const char* file : {"a.c", "a.h", "a.o", "app.min.js", "build/b.c", "src/build/c.c",
                             "src/d.c", "docs/img/x.png", "docs/y.png", ".git/HEAD"}) {
        tree.write(file, "hit\n");
    }
    const std::string root = tree.path() + "/";
    const ProcessResult masks = Cli({"-s", "-l", tree.path(), "hit", "*.c;*.h"});
    // A folder's files, then its subfolders.
    EXPECT_EQ(masks.out, root + "a.c\n" + root + "a.h\n" + root + "build/b.c\n" + root +
                             "src/d.c\n" + root + "src/build/c.c\n");
    const ProcessResult excluded =
        Cli({"-s", "-l", "--exclude", "build", "--exclude", "*.o", "--exclude", ".git", "--exclude",
             "docs/**/*.png", tree.path(), "hit", "*;!*.min.js"});
    EXPECT_EQ(excluded.exitCode, 0);
    // "**/" spans no folder too: docs/y.png is left out with docs/img/x.png.
    EXPECT_EQ(excluded.out, root + "a.c\n" + root + "a.h\n" + root + "src/d.c\n");
    EXPECT_EQ(excluded.err, "Files scanned: 3\nFiles found: 3\n");
    const ProcessResult empty = Cli({"--exclude=", tree.path(), "hit"});
    EXPECT_EQ(empty.exitCode, 2);
    EXPECT_NE(empty.err.find("--exclude"), std::string::npos) << empty.err;
}

// Root reads every folder: the unreadable folder is seen only by a run as user nobody.
TEST(CliFiles, AnExcludedFolderIsNotEntered) {
    TempTree tree;
    tree.write("keep/a.txt", "hit\n");
    tree.write("locked/b.txt", "hit\n");
    ASSERT_EQ(::chmod(tree.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(tree.at("keep").c_str(), 0755), 0);
    ASSERT_EQ(::chmod(tree.at("keep/a.txt").c_str(), 0644), 0);
    ASSERT_EQ(::chmod(tree.at("locked").c_str(), 0), 0);
    const std::string got = testsupport::RunInChild(
        [&] {
            const ProcessResult plain = Cli({"-s", tree.path(), "hit"});
            const ProcessResult excluded = Cli({"-s", "--exclude", "locked", tree.path(), "hit"});
            return plain.err + "|" + excluded.err;
        },
        120, true);
    ::chmod(tree.at("locked").c_str(), 0755);
    if (got.find("Permission denied") == std::string::npos) {
        GTEST_SKIP() << "this run cannot take the rights away: " << got;
    }
    const std::string excludedErr = got.substr(got.find('|') + 1);
    EXPECT_EQ(excludedErr, "Files scanned: 1\nFiles found: 1\n");
}

TEST(CliFiles, GitignoreAndBinaryFiles) {
    TempTree tree;
    tree.write(".gitignore", "*.log\nout/\n");
    tree.write("a.txt", "hit\n");
    tree.write("b.log", "hit\n");
    tree.write("out/c.txt", "hit\n");
    tree.write("bin.dat", std::string("hit\0\1\2", 6));
    tree.write(".git/config", "hit\n");
    const std::string root = tree.path() + "/";
    const ProcessResult plain = Cli({"-s", "-l", tree.path(), "hit"});
    EXPECT_EQ(plain.out, root + "a.txt\n" + root + "b.log\n" + root + "bin.dat\n" + root +
                             ".git/config\n" + root + "out/c.txt\n");
    const ProcessResult both =
        Cli({"-s", "-l", "--gitignore", "--skip-binary", tree.path(), "hit"});
    EXPECT_EQ(both.out, root + "a.txt\n");
    // The binary file counts as scanned, the ignored ones are not looked at.
    EXPECT_EQ(both.err, "Files scanned: 3\nFiles found: 1\n");
}

// The binary test looks at a file's first 256 KiB, however long the text searched for (the
// scanner's block grows with the text): a NUL further on leaves the file searched, one near
// the start leaves it out.
TEST(CliFiles, BinaryTestIsTheFirst256KiBWhateverTheText) {
    for (const std::size_t length : {6u, 70000u}) {
        const std::string text = "ne" + std::string(length - 4, 'e') + "dl";
        std::string late = text + "\n" + std::string(300000 - text.size() - 1, 'x');
        late[270000] = '\0';
        std::string early = std::string(100, 'x') + '\0' + "\n" + text + "\n";
        TempTree tree;
        tree.write("early", early);
        tree.write("late", late);
        for (const char* threads : {"-j1", "-j2"}) {
            const ProcessResult r = Cli({threads, "-l", "--skip-binary", tree.path(), text});
            EXPECT_EQ(r.exitCode, 0) << length << " " << threads;
            EXPECT_EQ(r.out, tree.at("late") + "\n") << length << " " << threads;
            EXPECT_EQ(r.err, "Files scanned: 2\nFiles found: 1\n") << length << " " << threads;
        }
    }
}

TEST(CliFiles, ByteOrderMarks) {
    TempTree tree;
    // UTF-16 LE with CR LF: "one\r\ntwo hit\r\n".
    std::string le = "\xFF\xFE";
    for (char c : std::string("one\r\ntwo hit\r\n")) {
        le += c;
        le += '\0';
    }
    tree.write("le.txt", le);
    tree.write("utf8.txt", "\xEF\xBB\xBFhit at the start\n");
    const std::string root = tree.path() + "/";
    const ProcessResult vim = Cli({"--vimgrep", "--skip-binary", tree.path(), "hit"});
    EXPECT_EQ(vim.out, root + "le.txt:2:5:two hit\n" + root + "utf8.txt:1:1:hit at the start\n");
}

} // namespace
