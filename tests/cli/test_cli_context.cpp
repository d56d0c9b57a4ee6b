// lineseek-cli's lines around each hit (-A, -B, -C), run as a process and held against grep's
// own output on a table of files: groups that touch, overlap or stand apart, hits at a file's
// start and end, CR LF and lone CR line ends, a context line longer than a read, several
// files, one thread and many. Then what the other formats and the colours do with context,
// and a bad number.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/TempTree.h"

namespace {

using namespace std::string_literals;

std::string Field(const std::string& number, char mark) {
    char field[32];
    std::snprintf(field, sizeof field, "%6s%c ", number.c_str(), mark);
    return field;
}

// grep -n's output for one file ("N:line", "N-line", "--") in lineseek-cli's form.
std::string AsEntries(const std::string& grep) {
    std::string out;
    std::size_t at = 0;
    while (at < grep.size()) {
        std::size_t end = grep.find('\n', at);
        if (end == std::string::npos) {
            end = grep.size();
        }
        const std::string line = grep.substr(at, end - at);
        at = end + 1;
        if (line == "--") {
            out += "--\n";
            continue;
        }
        const std::size_t mark = line.find_first_of(":-");
        out += Field(line.substr(0, mark), line[mark]) + line.substr(mark + 1) + "\n";
    }
    return out;
}

// The bytes with every CR LF and lone CR made an LF: the file as grep, which ends lines at LF
// only, must see it to number its lines as lineseek does.
std::string WithLineFeeds(const std::string& bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r') {
            out += '\n';
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') {
                ++i;
            }
        } else {
            out += bytes[i];
        }
    }
    return out;
}

struct ContextCase {
    const char* name;
    std::vector<std::string> files; // their contents, named f0, f1, ...
    std::vector<std::string> options;
};

std::string Lines(int from, int to) {
    std::string out;
    for (int i = from; i <= to; ++i) {
        out += "line " + std::to_string(i) + "\n";
    }
    return out;
}

} // namespace

TEST(CliContext, SameLinesAsGrep) {
    const std::string longLine(200000, 'x');
    const ContextCase cases[] = {
        {"groups apart",
         {Lines(1, 5) + "hit\n" + Lines(7, 20) + "hit\n" + Lines(22, 30)},
         {"-C", "2"}},
        {"groups that touch",
         {Lines(1, 3) + "hit\n" + Lines(5, 8) + "hit\n" + Lines(10, 12)},
         {"-C2"}},
        {"groups one line apart",
         {Lines(1, 3) + "hit\n" + Lines(5, 9) + "hit\n" + Lines(11, 12)},
         {"-C2"}},
        {"overlapping groups", {"hit\nhit\na\nhit\nb\nc\nd\nhit\n"}, {"-C3"}},
        {"after only",
         {Lines(1, 3) + "hit\n" + Lines(5, 10) + "hit\n" + Lines(12, 13)},
         {"-A", "2"}},
        {"before only",
         {Lines(1, 3) + "hit\n" + Lines(5, 10) + "hit\n" + Lines(12, 13)},
         {"--before-context=4"}},
        {"-A and -B beside -C", {Lines(1, 9) + "hit\n" + Lines(11, 20)}, {"-A", "1", "-C", "3"}},
        {"-C then -B", {Lines(1, 9) + "hit\n" + Lines(11, 20)}, {"-C", "3", "-B", "0"}},
        {"no lines around, groups still parted", {"hit\na\nhit\nhit\nb\n"}, {"-C0"}},
        {"hit on the first line", {"hit\n" + Lines(2, 9)}, {"-B", "5", "-A", "1"}},
        {"hit on the last line, no line end", {Lines(1, 9) + "hit"}, {"-C", "5"}},
        {"hit on the last line, empty lines after", {Lines(1, 3) + "hit\n\n\n"}, {"-A", "5"}},
        {"more context than the file", {"a\nhit\nb\n"}, {"-C", "1000"}},
        {"CR LF", {"a\r\nb\r\nhit\r\nc\r\n\r\nd\r\ne\r\nf\r\nhit\r\n"}, {"-C1"}},
        {"lone CR and mixed", {"a\rb\r\rhit\rc\r\nd\ne\rf\rg\rhit"}, {"-C", "2"}},
        {"CR LF split across reads", {std::string(65535, 'p') + "\r\nq\r\nhit\r\n"}, {"-B", "2"}},
        {"a context line longer than a read",
         {"a\n" + longLine + "\nhit\n" + longLine + "\nz\n"},
         {"-C", "1"}},
        {"several files",
         {Lines(1, 4) + "hit\n" + Lines(6, 8), "nothing\nhere\n", "hit\n" + Lines(2, 3) + "hit\n"},
         {"-C", "1"}},
        {"many hits",
         {[] {
             std::string s;
             for (int i = 1; i <= 3000; ++i) {
                 s += i % 7 == 0 || i % 11 == 0 ? "hit " + std::to_string(i) + "\n" : Lines(i, i);
             }
             return s;
         }()},
         {"-A", "2", "-B", "1"}},
    };
    for (const ContextCase& c : cases) {
        TempTree tree;
        TempTree plain; // the files with LF line ends, for grep
        std::string expected;
        for (std::size_t i = 0; i < c.files.size(); ++i) {
            const std::string name = NumberedName("f", static_cast<long>(i));
            tree.write(name, c.files[i]);
            plain.write(name, WithLineFeeds(c.files[i]));
            std::vector<std::string> grep{"/usr/bin/grep", "-n"};
            grep.insert(grep.end(), c.options.begin(), c.options.end());
            grep.insert(grep.end(), {"-e", "hit", plain.at(name)});
            const ProcessResult g = RunProcess(grep);
            ASSERT_LE(g.exitCode, 1) << c.name << ": " << g.err;
            if (!g.out.empty()) {
                expected += tree.at(name) + "\n" + AsEntries(g.out);
            }
        }
        for (const char* threads : {"1", "4"}) {
            std::vector<std::string> cli{LINESEEK_CLI, "-j", threads};
            cli.insert(cli.end(), c.options.begin(), c.options.end());
            cli.insert(cli.end(), {tree.path(), "hit"});
            const ProcessResult r = RunProcess(cli);
            EXPECT_EQ(r.exitCode, 0) << c.name << ": " << r.err;
            EXPECT_EQ(r.out, expected) << c.name << ", threads " << threads;
        }
    }
}

TEST(CliContext, OtherFormatsIgnoreIt) {
    TempTree tree;
    tree.write("a.txt", "one\nhit\ntwo\n\nthree\nhit\n");
    const std::string root = tree.path();
    const std::string a = tree.at("a.txt");
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    const Case cases[] = {
        {{"-C", "1", "-l"}, a + "\n"},
        {{"-A2", "-q"}, ""},
        {{"--context=1", "--vimgrep"}, a + ":2:1:hit\n" + a + ":6:1:hit\n"},
        {{"-C1", "-0"},
         a + "\0     1- one\0     2: hit\0     3- two\0--\0     5- three\0     6: hit\0"s},
    };
    for (const Case& c : cases) {
        std::vector<std::string> cli{LINESEEK_CLI};
        cli.insert(cli.end(), c.args.begin(), c.args.end());
        cli.insert(cli.end(), {root, "hit"});
        const ProcessResult r = RunProcess(cli);
        EXPECT_EQ(r.exitCode, 0) << c.args.front();
        EXPECT_EQ(r.out, c.out) << c.args.front();
    }
}

TEST(CliContext, ColoursMarkOnlyTheMatchingLines) {
    TempTree tree;
    // With whole words, "hits" holds the text but is no hit: shown around one, it is plain.
    tree.write("a.txt", "hits\nhit\nhits\n");
    const ProcessResult r =
        RunProcess({LINESEEK_CLI, "-w", "-C", "1", "--color=always", tree.path(), "hit"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "\33[35m" + tree.at("a.txt") +
                         "\33[m\n     1- hits\n     2: \33[01;31mhit\33[m\n     3- hits\n");
}

TEST(CliContext, BadNumbersAreRefused) {
    TempTree tree;
    tree.write("a.txt", "hit\n");
    for (const char* bad : {"x", "-1", "", "2x", " 3"}) {
        const ProcessResult r = RunProcess({LINESEEK_CLI, "-C", bad, tree.path(), "hit"});
        EXPECT_EQ(r.exitCode, 2) << bad;
        EXPECT_EQ(r.out, "") << bad;
        EXPECT_NE(
            r.err.find("the number of context lines must be a whole number, not '"s + bad + "'"),
            std::string::npos)
            << r.err;
    }
    const ProcessResult missing = RunProcess({LINESEEK_CLI, tree.path(), "hit", "-A"});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("option requires an argument: -A"), std::string::npos)
        << missing.err;
}
