// lineseek-cli's replace as a process: -r printing the lines as they would be, --write writing
// them with one line per file, --undo and --undo-list, and what each refuses.

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "support/TempTree.h"

namespace {

// Reads in binary mode, so CRLF endings, a missing final newline and BOM bytes reach the
// comparisons unchanged.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The CLI with its undo journal under `state`.
ProcessResult Cli(const std::string& state, std::vector<std::string> args) {
    // Runs through /usr/bin/env to set XDG_STATE_HOME to the test's own tree, so each test's undo
    // journal starts empty and is kept apart from every other run's.
    args.insert(args.begin(), {"/usr/bin/env", "XDG_STATE_HOME=" + state, LINESEEK_CLI});
    return RunProcess(args);
}

TEST(CliReplace, PrintsTheLinesAsTheyWouldBeAndWritesNothing) {
    TempTree tree;
    TempTree state;
    tree.write("a.txt", "one foo\r\ntwo Foo fOO\n");
    tree.write("b.txt", "x-y z-w\n");
    const std::string root = tree.path();
    const ProcessResult literal = Cli(state.path(), {"-s", root, "foo", "-r", "bar"});
    EXPECT_EQ(literal.exitCode, 0);
    EXPECT_EQ(literal.out, root + "/a.txt\n     1: one bar\n     2: two bar bar\n");
    EXPECT_EQ(literal.err, "Files scanned: 2\nFiles found: 1\n");

    // With -E, "$2+${1}" swaps the two captured letters: "x-y" gives "y+x" and "z-w" gives "w+z",
    // each coloured as a match.
    const ProcessResult groups =
        Cli(state.path(), {"-E", "--color=always", root, "(\\w)-(\\w)", "--replace", "$2+${1}"});
    EXPECT_EQ(groups.exitCode, 0);
    EXPECT_EQ(groups.out,
              "\33[35m" + root + "/b.txt\33[m\n     1: \33[01;31my+x\33[m \33[01;31mw+z\33[m\n");

    // Without --write, neither file changes on disk.
    EXPECT_EQ(ReadFile(tree.at("a.txt")), "one foo\r\ntwo Foo fOO\n");
    EXPECT_EQ(ReadFile(tree.at("b.txt")), "x-y z-w\n");
}

TEST(CliReplace, WritesUndoesAndLists) {
    TempTree tree;
    TempTree state;
    // No final newline and a CRLF line: the write must keep both as they are.
    tree.write("a.txt", "one foo\r\ntwo foo foo");
    tree.write("sub/b.txt", "\xEF\xBB\xBF"
                            "foo\n");
    // Mode 0444 makes this file one that the replace skips rather than writes.
    tree.write("sub/ro.txt", "foo\n");
    ::chmod(tree.at("sub/ro.txt").c_str(), 0444);
    const std::string root = tree.path();

    // -w limits matches to whole words. The replacement holds a non-ASCII letter, which is written
    // as its bytes.
    const ProcessResult written =
        Cli(state.path(), {"-s", "-w", root, "foo", "-r", "bär", "--write"});
    // One skipped file is enough to make the status 2, although the others were written.
    EXPECT_EQ(written.exitCode, 2); // a file was skipped
    EXPECT_EQ(written.out, root + "/a.txt: written, 3 changes\n" + root +
                               "/sub/b.txt: written, 1 change\n" + root +
                               "/sub/ro.txt: skipped: it is read-only\n");
    // 4 changes are the 3 in a.txt plus the 1 in sub/b.txt. The read-only file counts as found but
    // not as written.
    EXPECT_EQ(written.err, "Files scanned: 3\nFiles found: 3\nReplace 1: 4 changes in 2 files "
                           "written, 1 not; undo with: lineseek-cli --undo 1\n");
    EXPECT_EQ(ReadFile(tree.at("a.txt")), "one bär\r\ntwo bär bär");
    EXPECT_EQ(ReadFile(tree.at("sub/b.txt")), "\xEF\xBB\xBF"
                                              "bär\n");
    EXPECT_EQ(ReadFile(tree.at("sub/ro.txt")), "foo\n");

    const ProcessResult list = Cli(state.path(), {"--undo-list"});
    EXPECT_EQ(list.exitCode, 0);
    // The entry counts only the 2 files written, not the skipped one.
    EXPECT_NE(list.out.find("\"foo\" -> \"bär\" (whole words)  2 files\n"), std::string::npos)
        << list.out;
    // rfind with position 0 checks that the listing starts with the replace's number.
    EXPECT_EQ(list.out.rfind("1  ", 0), 0u) << list.out;

    // With no ID, --undo takes the last replace written, here number 1.
    const ProcessResult undone = Cli(state.path(), {"--undo"});
    EXPECT_EQ(undone.exitCode, 0);
    EXPECT_EQ(undone.out, root + "/a.txt: restored\n" + root + "/sub/b.txt: restored\n");
    EXPECT_EQ(undone.err, "Replace 1 undone: 2 files restored, 0 left\n");
    EXPECT_EQ(ReadFile(tree.at("a.txt")), "one foo\r\ntwo foo foo");
    EXPECT_EQ(ReadFile(tree.at("sub/b.txt")), "\xEF\xBB\xBF"
                                              "foo\n");
    // After the undo, the replace stays in the list, marked as undone.
    EXPECT_NE(Cli(state.path(), {"--undo-list"}).out.find("2 files, undone\n"), std::string::npos);

    // A second undo has nothing left, so it refuses with status 2.
    const ProcessResult none = Cli(state.path(), {"--undo"});
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_EQ(none.err, "lineseek-cli: no replace is left to undo\n");
}

TEST(CliReplace, UndoNamesTheFilesItLeaves) {
    TempTree tree;
    TempTree state;
    tree.write("a.txt", "foo\n");
    tree.write("b.txt", "foo\n");
    // Two replaces in a row: foo→bar, then bar→baz. Afterwards b.txt is overwritten by hand.
    ASSERT_EQ(Cli(state.path(), {tree.path(), "foo", "-r", "bar", "--write"}).exitCode, 0);
    ASSERT_EQ(Cli(state.path(), {tree.path(), "bar", "-r", "baz", "--write"}).exitCode, 0);
    tree.write("b.txt", "edited\n");
    // The first replace, by its number: a.txt holds what the second wrote, b.txt was edited.
    const ProcessResult undone = Cli(state.path(), {"--undo", "1"});
    EXPECT_EQ(undone.exitCode, 2);
    EXPECT_EQ(undone.out, tree.at("a.txt") + ": left: it changed since the replace\n" +
                              tree.at("b.txt") + ": left: it changed since the replace\n");
    EXPECT_EQ(undone.err, "Replace 1 undone: 0 files restored, 2 left\n");
    // The "--undo=2" form gives the same ID. a.txt still holds what replace 2 wrote, so it goes
    // back to "bar".
    const ProcessResult second = Cli(state.path(), {"--undo=2"});
    EXPECT_EQ(second.exitCode, 2);
    EXPECT_EQ(second.out, tree.at("a.txt") + ": restored\n" + tree.at("b.txt") +
                              ": left: it changed since the replace\n");
    EXPECT_EQ(ReadFile(tree.at("a.txt")), "bar\n");
}

// --help tells the replace's options from the one option table, each with its value.
TEST(CliReplace, TheHelpTellsTheReplaceOptions) {
    const TempTree state;
    const ProcessResult help = Cli(state.path(), {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // Each text starts with "\n", so it must begin a line of the help, not just appear inside one.
    for (const char* usage :
         {"\n  -r, --replace TEXT        print each matching line as it would",
          "\n      --write               with -r: write the replace",
          "\n      --undo[=ID]           undo the last replace written",
          "\n      --undo-list           list the replaces that can be undone\n",
          "\nUsage with --undo: lineseek-cli --undo [ID] | --undo-list\n"}) {
        EXPECT_NE(help.out.find(usage), std::string::npos) << usage << "\n" << help.out;
    }
}

TEST(CliReplace, RefusesWhatCannotBeDone) {
    TempTree tree;
    TempTree state;
    tree.write("a.txt", "foo\n");
    const struct {
        std::vector<std::string> args;
        const char* err;
    } cases[] = {
        {{tree.path(), "foo", "--write"}, "lineseek-cli: --write needs the replacement: -r TEXT\n"},
        {{"-l", tree.path(), "foo", "-r", "x", "--write"},
         "lineseek-cli: --write prints what it wrote: it cannot go with --files-with-matches, "
         "--vimgrep or context lines\n"},
        {{"--undo", "0"}, "lineseek-cli: the ID of --undo must be a replace's number, not '0'\n"},
        {{"--undo", tree.path(), "foo"}, "lineseek-cli: --undo takes no FOLDER, TEXT or MASK\n"},
        {{"--undo-list", "--undo"}, "lineseek-cli: --undo and --undo-list cannot go together\n"},
        {{"-E", tree.path(), "f(o)", "-r", "$2", "--write"},
         "lineseek-cli: bad replacement: the replacement names group 2, and the pattern has 1 "
         "group\n"},
        {{"--undo", "7"}, "lineseek-cli: no replace has been made\n"},
    };
    // Every refusal ends with status 2. Only the text before "Try '" is compared. When there is no
    // such hint, find gives npos and the whole message is compared.
    for (const auto& c : cases) {
        const ProcessResult r = Cli(state.path(), c.args);
        EXPECT_EQ(r.exitCode, 2) << c.err;
        EXPECT_EQ(r.err.substr(0, r.err.find("Try '")), c.err);
    }
    // None of the refused runs touched the file.
    EXPECT_EQ(ReadFile(tree.at("a.txt")), "foo\n");
}

// An interrupt while a replace writes ends it after the file at hand: each file is old or new,
// and what was written can be undone.
TEST(CliReplace, AnInterruptLeavesEveryFileWhole) {
    TempTree tree;
    TempTree state;
    // 400 files of about 20 KB, each with two matches, so the write is still running when the
    // interrupt comes.
    const std::string body = "a foo line\n" + std::string(20000, 'x') + "\nfoo again\n";
    for (int k = 0; k < 400; ++k) {
        tree.write(NumberedName("f", k), body);
    }
    // Flushing before fork keeps buffered output from being written by both processes.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child's stdout and stderr go to /dev/null, so its messages stay out of the test's
        // log.
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ExecInChild({"/usr/bin/env", "XDG_STATE_HOME=" + state.path(), LINESEEK_CLI, tree.path(),
                     "foo", "-r", "bar", "--write"});
    }
    // The 300 ms delay does not fix how far the write has got. The checks below accept any number
    // of files written, all 400 included.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::kill(child, SIGINT);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The CLI must handle SIGINT and exit with a status, not be ended by the signal.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal";
    const std::string after = "a bar line\n" + std::string(20000, 'x') + "\nbar again\n";
    int written = 0;
    for (int k = 0; k < 400; ++k) {
        const std::string now = ReadFile(tree.at(NumberedName("f", k)));
        // Each file must be wholly old or wholly new; any mix of the two fails here.
        ASSERT_TRUE(now == body || now == after) << k;
        written += now == after ? 1 : 0;
    }
    // Status 0 only when the interrupt came too late to stop any file; otherwise 2.
    EXPECT_EQ(WEXITSTATUS(status), written == 400 ? 0 : 2);
    // The files written before the interrupt were journaled, so one undo must bring every file
    // back to its old body.
    if (written > 0) {
        EXPECT_EQ(Cli(state.path(), {"--undo"}).exitCode, 0);
    }
    for (int k = 0; k < 400; ++k) {
        ASSERT_EQ(ReadFile(tree.at(NumberedName("f", k))), body) << k;
    }
}

} // namespace
