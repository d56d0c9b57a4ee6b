// lineseek-cli run as a process on small trees: its whole output, its messages and its exit
// status.

#include <gtest/gtest.h>

#include <algorithm>
#include <grp.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "support/Child.h"
#include "support/TempTree.h"

namespace {

// The CLI binary's path, LINESEEK_CLI, goes in front of the arguments; `workDir` is passed to
// RunProcess as given.
ProcessResult Cli(std::vector<std::string> args, const std::string& workDir = {}) {
    args.insert(args.begin(), LINESEEK_CLI);
    return RunProcess(args, workDir);
}

// Runs the CLI as user nobody (root reads everything), from a child that drops its rights.
ProcessResult CliAsNobody(std::vector<std::string> args) {
    // The child's result is one string: the exit status, the byte count of stdout, then stdout and
    // stderr. The count lets the parent split the two streams even when stdout holds newlines.
    const std::string got = testsupport::RunInChild(
        [&] {
            const ProcessResult r = Cli(std::move(args));
            return std::to_string(r.exitCode) + "\n" + std::to_string(r.out.size()) + "\n" + r.out +
                   r.err;
        },
        120, true);
    ProcessResult r;
    std::istringstream in(got);
    std::size_t outSize = 0;
    in >> r.exitCode >> outSize;
    // This drops the newline after the byte count, so that the read starts at the first byte of
    // stdout.
    in.get();
    r.out.resize(outSize);
    in.read(r.out.data(), static_cast<std::streamsize>(outSize));
    // Whatever follows the counted stdout bytes is stderr.
    r.err.assign(std::istreambuf_iterator<char>(in), {});
    return r;
}

TEST(Cli, WholeOutputOfATree) {
    TempTree tree;
    tree.write("b.txt", "one\r\nTwo Hit\r\nthree hit\r\n");
    tree.write("a.c", "hit\nno\nhit_me\n");
    tree.write("sub/c.c", "nothing\n");
    tree.write("sub/deeper/d.c", "x\rhit\r");
    const std::string root = tree.path();

    const ProcessResult all = Cli({"-s", root, "hit"});
    EXPECT_EQ(all.exitCode, 0);
    EXPECT_EQ(all.out, root + "/a.c\n     1: hit\n     3: hit_me\n" + root +
                           "/b.txt\n     2: Two Hit\n     3: three hit\n" + root +
                           "/sub/deeper/d.c\n     2: hit\n");
    EXPECT_EQ(all.err, "Files scanned: 4\nFiles found: 3\n");

    // The mask "*.C" still picks the three .c files, so masks ignore case. "hit_me" still matches
    // with --whole-words, so '_' separates words. A root given with a trailing '/' still prints
    // one '/' before each name.
    const ProcessResult exact =
        Cli({"--subfolders", "--match-case", "--whole-words", root + "/", "hit", "*.C"});
    EXPECT_EQ(exact.exitCode, 0);
    EXPECT_EQ(exact.out, root + "/a.c\n     1: hit\n     3: hit_me\n" + root +
                             "/sub/deeper/d.c\n     2: hit\n");
    EXPECT_EQ(exact.err, "Files scanned: 3\nFiles found: 2\n");

    // "-scw" is the cluster -s, -c, -w. The mask "b.*" leaves only b.txt, and matching case drops
    // "Two Hit".
    const ProcessResult combined = Cli({"-scw", "-j", "2", root, "hit", "b.*"});
    EXPECT_EQ(combined.exitCode, 0);
    EXPECT_EQ(combined.out, root + "/b.txt\n     3: three hit\n");
    EXPECT_EQ(combined.err, "Files scanned: 1\nFiles found: 1\n");

    // Without -s only a.c and b.txt at the top are scanned. No hit gives status 1, and the counts
    // are still printed.
    const ProcessResult none = Cli({root, "absent"});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, "Files scanned: 2\nFiles found: 0\n");
}

TEST(Cli, RelativeFolderStartingWithADigit) {
    TempTree tree;
    tree.write("2024/notes", "hit\n");
    // A folder name made of digits, relative to the working folder, is taken as the FOLDER, and
    // the output keeps the path as it was typed.
    const ProcessResult r = Cli({"2024", "hit"}, tree.path());
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "2024/notes\n     1: hit\n");
}

TEST(Cli, MissingFolder) {
    TempTree tree;
    const ProcessResult r = Cli({tree.at("nope"), "x"});
    // A missing folder gives status 2 with a single message and no counts.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "lineseek-cli: Folder not found: " + tree.at("nope") + "\n");
}

TEST(Cli, UnreadableFileIsReportedAndTheRestListed) {
    TempTree tree;
    tree.write("a", "hit\n");
    tree.write("b", "hit\n");
    tree.write("c", "hit\n");
    // A mode of 0 makes b unreadable, which is why CliAsNobody is used. With one thread or two,
    // the output order is the same, b still counts as scanned, and the error makes the status 2
    // although a and c matched.
    ASSERT_EQ(::chmod(tree.at("b").c_str(), 0), 0);
    for (const char* threads : {"1", "2"}) {
        const ProcessResult r = CliAsNobody({"-j", threads, tree.path(), "hit"});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, tree.at("a") + "\n     1: hit\n" + tree.at("c") + "\n     1: hit\n");
        EXPECT_EQ(r.err, "lineseek-cli: " + tree.at("b") +
                             ": Permission denied\nFiles scanned: 3\nFiles found: 2\n");
    }
}

// -q answers with the exit status alone: a hit is 0 even after an unreadable file (reported
// on stderr), and without a hit the unreadable file makes it 2.
TEST(Cli, QuietAnswersAfterAnUnreadableFile) {
    TempTree tree;
    tree.write("a", "hit\n");
    tree.write("b", "hit\n");
    ASSERT_EQ(::chmod(tree.at("a").c_str(), 0), 0);
    const std::string reported = "lineseek-cli: " + tree.at("a") + ": Permission denied\n";
    for (const char* threads : {"1", "2"}) {
        const ProcessResult found = CliAsNobody({"-q", "-j", threads, tree.path(), "hit"});
        EXPECT_EQ(found.exitCode, 0) << threads;
        EXPECT_EQ(found.out, "") << threads;
        EXPECT_EQ(found.err, reported) << threads;
        const ProcessResult none = CliAsNobody({"-q", "-j", threads, tree.path(), "absent"});
        EXPECT_EQ(none.exitCode, 2) << threads;
        EXPECT_EQ(none.out, "") << threads;
        EXPECT_EQ(none.err, reported) << threads;
    }
}

// `name` labels a failing case; `message` must start stderr right after the "lineseek-cli: "
// prefix.
struct BadArgs {
    const char* name;
    std::vector<std::string> args;
    const char* message;
};

// The thread count must be plain positive decimal digits. In the "t", "-dash" and "--subfolders",
// "-dash" cases, "-dash" is read as a cluster and 'd' is the first unknown letter. "--thr" is
// named in the message as the user typed it.
TEST(Cli, BadArgumentsExitWithTwoAndSayWhy) {
    const BadArgs cases[] = {
        {"nothing", {}, "a FOLDER and a TEXT are needed"},
        {"folder_only", {"/tmp"}, "a FOLDER and a TEXT are needed"},
        {"empty_text", {"/tmp", ""}, "the TEXT to find is empty"},
        {"empty_pattern", {"-E", "/tmp", ""}, "the TEXT to find is empty"},
        {"empty_folder", {"", "x"}, "the FOLDER is empty"},
        {"empty_mask", {"/tmp", "x", ""}, "the MASK is empty"},
        {"blank_mask", {"/tmp", "x", " \t "}, "the MASK is empty"},
        {"too_many", {"/tmp", "x", "*", "extra"}, "too many arguments"},
        {"unknown_option", {"--nope", "/tmp", "x"}, "unknown option: --nope"},
        {"threads_zero", {"-j", "0", "/tmp", "x"}, "the number of threads must be"},
        {"threads_word", {"--threads", "two", "/tmp", "x"}, "the number of threads must be"},
        {"threads_trailing_letter", {"-j", "1x", "/tmp", "x"}, "the number of threads must be"},
        {"threads_leading_blank", {"-j", " 2", "/tmp", "x"}, "the number of threads must be"},
        {"threads_plus_sign", {"-j", "+2", "/tmp", "x"}, "the number of threads must be"},
        {"threads_minus_sign", {"-j", "-2", "/tmp", "x"}, "the number of threads must be"},
        {"threads_hexadecimal", {"-j", "0x2", "/tmp", "x"}, "the number of threads must be"},
        {"threads_missing", {"/tmp", "x", "-j"}, "option requires an argument: -j"},
        {"threads_missing_in_a_cluster", {"/tmp", "x", "-sj"}, "option requires an argument: -j"},
        {"long_missing_its_value", {"/tmp", "x", "--thr"}, "option requires an argument: --thr"},
        {"unknown_letter_in_a_cluster", {"t", "-dash"}, "unknown option: -d"},
        {"unknown_letter_after_known_ones", {"-sx", "/tmp", "x"}, "unknown option: -x"},
        {"unknown_after_a_long_option",
         {"--subfolders", "-dash", "/tmp", "x"},
         "unknown option: -d"},
        {"unknown_long_with_value", {"--nope=3", "/tmp", "x"}, "unknown option: --nope=3"},
        {"value_to_a_flag", {"--quiet=yes", "/tmp", "x"}, "option takes no argument: --quiet=yes"},
        {"colour_when_unknown",
         {"--color=sometimes", "/tmp", "x"},
         "--color takes auto, always or never, not 'sometimes'"},
        {"files_only_and_vimgrep",
         {"-l", "--vimgrep", "/tmp", "x"},
         "--files-with-matches and --vimgrep cannot go together"},
    };
    // Every case must exit 2 and print nothing on stdout; rfind(…, 0) == 0 tests that stderr
    // starts with the expected text.
    for (const BadArgs& c : cases) {
        const ProcessResult r = Cli(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_EQ(r.err.rfind(std::string("lineseek-cli: ") + c.message, 0), 0u)
            << c.name << ": " << r.err;
    }
}

TEST(Cli, HelpAndVersion) {
    const ProcessResult help = Cli({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("Usage: lineseek-cli [OPTION]... FOLDER TEXT [MASK]\n", 0), 0u);
    const ProcessResult version = Cli({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.rfind("lineseek-cli ", 0), 0u);
    // "lineseek-cli " is 13 bytes long, so a first digit at index 13 means the version number
    // follows the space directly.
    EXPECT_EQ(version.out.find_first_of("0123456789"), 13u) << version.out;
    // The copyright and the licence follow the version.
    EXPECT_NE(version.out.find("\nCopyright (c) 2026 the Lineseek developers\nMIT License"),
              std::string::npos)
        << version.out;
}

// Our entries as grep prints them: "path:number:line", sorted.
std::vector<std::string> AsGrepLines(const std::string& out) {
    // Each header line sets the current file; a match line "     N: text" becomes "file:N:text".
    // For example, "     3: hit_me" under "/t/a.c" gives a `digits` of 5 and the result
    // "/t/a.c:3:hit_me".
    std::vector<std::string> lines;
    std::string file;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        const std::size_t colon = line.find(": ");
        // A match line starts with a blank, is longer than 7 bytes and holds ": ", the separator
        // after the padded line number.
        const bool isMatch = line.size() > 7 && line[0] == ' ' && colon != std::string::npos;
        if (!isMatch) {
            file = line;
            continue;
        }
        std::size_t digits = line.find_first_not_of(' ');
        lines.push_back(file + ":" + line.substr(digits, colon - digits) + ":" +
                        line.substr(colon + 2));
    }
    // Both sides are sorted so that the order in which grep and the CLI visit files does not
    // count.
    std::sort(lines.begin(), lines.end());
    return lines;
}

std::vector<std::string> SortedLines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    // Each output line is kept whole; only the order changes.
    std::sort(lines.begin(), lines.end());
    return lines;
}

// On LF-only text files the CLI lists what grep lists, line for line.
TEST(Cli, SameLinesAsGrepOnLfText) {
    TempTree tree;
    tree.write("src/main.c", "int main() {\n    Lock(m);\n    return 0; /* lock */\n}\n");
    tree.write("src/util/lock.h", "#define LOCK 1\nvoid lock_all(void);\nno\n");
    // The README's last line has no newline, ".hidden" checks that hidden folders are searched by
    // both, and "empty" has no lines at all.
    tree.write("README", "Nothing here\nclock skew\n\n\nlast line LoCk");
    tree.write(".hidden/x", "lock\n");
    tree.write("empty", "");
    for (const bool matchCase : {true, false}) {
        const ProcessResult ours =
            Cli(matchCase ? std::vector<std::string>{"-s", "-c", tree.path(), "lock"}
                          : std::vector<std::string>{"-s", tree.path(), "lock"});
        // LC_ALL=C keeps grep byte-wise with ASCII-only case folding. The root is given with a
        // trailing '/' so that grep's paths read root + "/" + name, as the CLI prints them.
        const std::string grepOptions = matchCase ? "-rnF" : "-rniF";
        const ProcessResult grep = RunProcess(
            {"/usr/bin/env", "LC_ALL=C", "grep", grepOptions, "lock", tree.path() + "/"});
        ASSERT_EQ(grep.exitCode, 0) << grep.err;
        const std::vector<std::string> grepLines = SortedLines(grep.out);
        EXPECT_GE(grepLines.size(), matchCase ? 4u : 7u);
        EXPECT_EQ(AsGrepLines(ours.out), grepLines) << (matchCase ? "case on" : "case off");
    }
}

} // namespace

namespace {

// With -E, on LF-only ASCII text, the CLI lists what grep -E and grep -P list for patterns
// whose meaning is the same in all three: classes, \s \b \w, repetition and alternation (and,
// for -P only, lazy repetition and (?i)). Whole words are left out: grep counts '_' as a word
// byte, the program as a separator.
TEST(Cli, RegexSameLinesAsGrepOnLfText) {
    TempTree tree;
    tree.write("src/main.c", "int main() {\n    mutex_lock(&m);\n    return 0; /* lock */\n"
                             "\tPM_RESUME;\n}\n");
    tree.write("src/util/lock.h", "#define LOCK_RESUME 12\nvoid mutex_unlock(void);\nno\n"
                                  "aabc abc bc\n");
    tree.write("README", "Nothing here\nclock skew 2024\n\n\nlast line LoCk");
    struct Case {
        const char* pattern;
        bool perlOnly;
    };
    const Case cases[] = {
        {"lock", false},        {"[A-Z]+_RESUME", false}, {"mutex_(lock|unlock)\\(", false},
        {"^\\s*return", false}, {"l.ck$", false},         {"[0-9]{2,}", false},
        {"(a|b)+c", false},     {"\\bint\\b", false},     {"^$", false},
        {"\\w+\\(\\)", false},  {"a+?bc", true},          {"(?i)lock", true},
    };
    for (const Case& c : cases) {
        for (const bool matchCase : {true, false}) {
            std::vector<std::string> args{"-s", "-E", tree.path(), c.pattern};
            if (matchCase) {
                args.insert(args.begin(), "-c");
            }
            const ProcessResult ours = Cli(args);
            // A status of 2 would mean the CLI refused the pattern, which would make the grep
            // comparison meaningless.
            ASSERT_NE(ours.exitCode, 2) << c.pattern << ": " << ours.err;
            for (const char* dialect : {"-E", "-P"}) {
                // Lazy repetition and (?i) are compared with grep -P only.
                if (c.perlOnly && std::string_view(dialect) == "-E") {
                    continue;
                }
                std::vector<std::string> grep{"/usr/bin/env", "LC_ALL=C", "grep", "-rn", dialect};
                if (!matchCase) {
                    grep.push_back("-i");
                }
                // "-e" makes grep read the pattern as a pattern even if it starts with '-'.
                grep.insert(grep.end(), {"-e", c.pattern, tree.path() + "/"});
                const ProcessResult theirs = RunProcess(grep);
                ASSERT_NE(theirs.exitCode, 2) << theirs.err;
                EXPECT_EQ(AsGrepLines(ours.out), SortedLines(theirs.out))
                    << c.pattern << " grep " << dialect << (matchCase ? "" : " -i");
            }
        }
    }
}

// -E as the user meets it: the entries, the highlight and the column of the pattern's matches,
// and a pattern that cannot be run told and refused before any output.
TEST(Cli, RegexOutputAndRefusals) {
    TempTree tree;
    tree.write("f.c", "x = foo(1) + foo(22);\nbar()\nno match\r\nfoo(3)\n");
    const ProcessResult plain = Cli({"-E", tree.path(), "foo\\(\\d+\\)"});
    EXPECT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_EQ(plain.out, tree.at("f.c") + "\n     1: x = foo(1) + foo(22);\n     4: foo(3)\n");
    const ProcessResult color = Cli({"-E", "--color=always", tree.path(), "foo\\(\\d+\\)"});
    // With --color=always the path is wrapped in \33[35m and each match in \33[01;31m, every one
    // closed by \33[m.
    EXPECT_EQ(color.out, "\33[35m" + tree.at("f.c") +
                             "\33[m\n     1: x = \33[01;31mfoo(1)\33[m + "
                             "\33[01;31mfoo(22)\33[m;\n     4: \33[01;31mfoo(3)\33[m\n");
    const ProcessResult vimgrep = Cli({"-E", "--vimgrep", tree.path(), "\\w+\\(\\d\\d"});
    // Only "foo(22" has two digits after '('. It starts at the 14th byte, after the 13 bytes of "x
    // = foo(1) + ".
    EXPECT_EQ(vimgrep.out, tree.at("f.c") + ":1:14:x = foo(1) + foo(22);\n");
    // Without -E the same text is a literal.
    EXPECT_EQ(Cli({tree.path(), "foo\\(\\d+\\)"}).exitCode, 1);

    struct Refusal {
        const char* pattern;
        const char* message;
    };
    const Refusal refusals[] = {
        {"(foo", "lineseek-cli: bad regular expression: missing ): (foo, at character 1\n"},
        {"(a)\\1", "lineseek-cli: bad regular expression: back-references (\\1) are not "
                   "supported: they cannot run in linear time, at character 4\n"},
        {"foo(?=bar)", "lineseek-cli: bad regular expression: look-ahead ((?=) is not supported: "
                       "look-around cannot run in linear time, at character 4\n"},
    };
    // Each refusal exits 2, prints nothing on stdout and writes exactly that one message, with no
    // counts.
    for (const Refusal& r : refusals) {
        const ProcessResult bad = Cli({"-E", tree.path(), r.pattern});
        EXPECT_EQ(bad.exitCode, 2) << r.pattern;
        EXPECT_EQ(bad.out, "") << r.pattern;
        EXPECT_EQ(bad.err, r.message);
    }
    const ProcessResult help = Cli({"--help"});
    // The help text must list -E with its long form.
    EXPECT_NE(help.out.find("  -E, --regex "), std::string::npos);
}

// A pattern is compiled only in the forms its run needs, within one budget for them all: one
// of a great many states runs without -w, its program alone within the budget, and with -w,
// where the word test's forms share it, is refused (status 2, the reason, nothing searched).
TEST(Cli, APatternIsCompiledInTheFormsItsRunNeeds) {
    TempTree tree;
    tree.mkdir("empty");
    // In an empty folder nothing is searched, so status 1 with zero counts shows that the pattern
    // was accepted and compiled.
    const ProcessResult large = Cli({"-E", tree.at("empty"), "\\pL{1000}"});
    EXPECT_EQ(large.exitCode, 1);
    EXPECT_EQ(large.err, "Files scanned: 0\nFiles found: 0\n");
    const ProcessResult plain = Cli({"-E", tree.at("empty"), "\\pL{1000}x"});
    EXPECT_EQ(plain.exitCode, 1);
    EXPECT_EQ(plain.err, "Files scanned: 0\nFiles found: 0\n");
    // With -w the word test's forms take their share of the same budget, and the pattern no longer
    // fits.
    const ProcessResult words = Cli({"-E", "-w", tree.at("empty"), "\\pL{1000}x"});
    EXPECT_EQ(words.exitCode, 2);
    EXPECT_EQ(words.out, "");
    EXPECT_EQ(
        words.err,
        "lineseek-cli: bad regular expression: pattern too large: it needs more than 64 MB\n");
}

} // namespace
