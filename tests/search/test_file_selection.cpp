// Which files a run searches (masks, exclude globs, ignore files, binary files) and the text a
// file holds (UTF-16 and UTF-8 byte order marks), through the engine.
// ctest-labels: threads

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "search/read/TextSource.h"
#include "search/scan/FileScanner.h"
#include "search/scan/Search.h"
#include "search/select/FileMask.h"
#include "search/select/FileSelection.h"
#include "search/select/PathGlob.h"
#include "search/test_engine_support.h"
#include "support/TempTree.h"

namespace {

// The files a run searched (its "S" lines), each relative to `root`, in walk order.
std::vector<std::string> Scanned(const TempTree& tree, lineseek::SearchRequest request,
                                 unsigned threads = 1) {
    // The request is taken by value, so setting its folder and sub-folder flag touches only this
    // copy; the caller can reuse one request for several runs with different masks or excludes.
    request.folder = tree.path();
    request.subDirs = true;
    lineseek::ScanOptions options;
    options.threads = threads;
    // The files are taken from the run's 'S' entries, in the order the walk listed them, not
    // sorted, so these tests also pin the walk order.
    const RunResult run = RunRequest(request, options, true);
    std::vector<std::string> files = PathsOf(run, 'S');
    // Each file the run counts as scanned must appear once among the 'S' entries: a count above
    // the list means a file was searched but not listed.
    EXPECT_EQ(run.scanned, static_cast<std::int64_t>(files.size()));
    return files;
}

// A newline follows every part, the last one too, so {"a.c", "a.h"} gives "a.c\na.h\n" and an
// empty list gives "". Comparing joined strings prints both whole lists when they differ.
std::string Joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& part : parts) {
        out += part + "\n";
    }
    return out;
}

// Each box is a whole mask field as typed: parts split at ';', blanks trimmed, a leading '!'
// leaving names out, and the field also tried whole as a single mask.
TEST(Masks, TableOfBoxesAndNames) {
    struct Case {
        const char* box;
        const char* name;
        bool taken;
    };
    const Case cases[] = {
        {"*.c;*.h", "a.c", true},
        {"*.c;*.h", "a.h", true},
        {"*.c;*.h", "a.cpp", false},
        {" *.c ; *.h ", "a.h", true}, // blanks around parts
        {"*.C", "a.c", true},         // ASCII case as before
        {"a;b.txt", "a;b.txt", true}, // the whole box as one mask
        {"a;b.txt", "a", true},       // and each part
        {"a;b.txt", "b.txt", true},
        {"*;!*.min.js", "app.min.js", false},
        {"*;!*.min.js", "app.js", true},
        {"!*.o", "x.o", false}, // only leaving out: everything else
        {"!*.o", "x.c", true},
        {"!*.o;!*.a", "lib.a", false},
        {"*.c;!test_*", "test_a.c", false},
        {"*.c;!test_*", "a.c", true},
        {"*.c;;", "a.c", true}, // empty parts are nothing
        {"*.*", "noext", true}, // as before
        {"*.c;*.*", "noext", true},
        {"!", "x", false},   // a lone '!' leaves out nothing and takes nothing
        {"!", "!", true},    // but the box as one mask finds a file named so
        {"*/x", "x", false}, // a mask with '/' still matches nothing
        {"*.*", ".", true},
        // '?' is one UTF-8 character; a byte that is not part of one counts as one.
        {"?.txt", "\u00e9.txt", true},
        {"??", "\u00df", false},
        {"?", "\u00df", true},
        {"?", "\u20ac", true},
        {"*??", "\u20ac", false}, // '*' stops only between characters
        {"*?", "a\u20ac", true},
        {"?.txt", "\xE9.txt", true},
        {"??", "\xC3", false},        // a lead byte alone
        {"?", "\xE0\x80\xAF", false}, // an overlong form is three bytes that are not UTF-8
        {"???", "\xE0\x80\xAF", true},
        // Letters fold by Unicode's simple case mappings.
        {"\u00e9*", "\u00c9.TXT", true},
        {"*.TXT", "caf\u00e9.txt", true},
        {"\u03c3*", "\u03a3\u039f\u03a6\u0399\u0391", true},
        {"*\u03c3", "\u03bb\u03bf\u03b3\u03bf\u03c2", true}, // final sigma
        {"k*", "\u212aelvin", true},                         // the Kelvin sign
        {"\u00df", "SS", false},                             // one to one only
        {"\u00df", "\u1e9e", true},
        {"\u00e9", "e", false},
        {"\xE9*", "\xE9t\xE9", true}, // a byte that is not UTF-8 matches itself
        {"\xE9*", "\xC9t", false},    // and folds to nothing
        {"\u00c9", "\xC9", false},
    };
    // A fresh MaskList is built from the box for every case, so no case depends on the one before
    // it.
    for (const Case& c : cases) {
        EXPECT_EQ(lineseek::MaskList(c.box).matches(c.name), c.taken)
            << "box \"" << c.box << "\", name \"" << c.name << "\"";
    }
}

// Only spaces and tabs make a box blank. A lone ';' or '!' is still a mask, and so is a non-ASCII
// two-byte sequence, even where it would show as a space.
TEST(Masks, BlankBoxes) {
    for (const char* box : {"", " ", "\t", " \t "}) {
        EXPECT_TRUE(lineseek::IsBlankMask(box)) << '"' << box << '"';
    }
    for (const char* box : {" * ", ";", "!", "\xC2\xA0"}) {
        EXPECT_FALSE(lineseek::IsBlankMask(box)) << '"' << box << '"';
    }
}

// Each case gives the glob, the entry's own name, its path from the searched root, and whether the
// entry is a folder. Both name and path are passed because a glob without '/' is tried on the name
// and one with '/' is tried on the path.
TEST(Excludes, TableOfGlobs) {
    struct Case {
        const char* glob;
        const char* name;
        const char* path;
        bool folder;
        bool excluded;
    };
    const Case cases[] = {
        {"build", "build", "build", true, true},
        {"build", "build", "src/build", true, true}, // a name at any depth
        {"build", "build", "build", false, true},    // files too
        {"build/", "build", "build", false, false},  // '/' at the end: folders only
        {"build/", "build", "a/build", true, true},
        {"*.o", "x.o", "a/b/x.o", false, true},
        {"*.O", "x.o", "x.o", false, true}, // ASCII case as in the masks
        {"*.o", "x.oo", "x.oo", false, false},
        {".git", ".git", ".git", true, true},
        {"drivers/gpu", "gpu", "drivers/gpu", true, true},
        {"drivers/gpu", "gpu", "x/drivers/gpu", true, false}, // with '/': from the root
        {"/drivers", "drivers", "drivers", true, true},
        {"docs/**/*.png", "a.png", "docs/a.png", false, true},
        {"docs/**/*.png", "a.png", "docs/x/y/a.png", false, true},
        {"docs/*.png", "a.png", "docs/x/a.png", false, false}, // '*' stays in a name
        {"**/tmp", "tmp", "a/b/tmp", true, true},
        {"a/**", "x", "a/x/y", false, true},
        {"?.c", "ab.c", "ab.c", false, false},
        {"[ab].c", "a.c", "a.c", false, false}, // no classes, as in the masks
        {"[ab].c", "[ab].c", "[ab].c", false, true},
        {"/build", "build", "build", true, true}, // a leading '/' anchors
        {"/build", "build", "src/build", true, false},
        {"/*.o", "x.o", "x.o", false, true},
        {"/*.o", "x.o", "a/x.o", false, false},
        {"x/**", "x", "x", true, false}, // what is inside x, not x itself
        {"x/**", "f", "x/f", false, true},
        {"x/**", "y", "x/y", true, true},
        {"x/**/", "f", "x/f", false, false}, // a trailing '/': folders only
        {"?.o", "\u00e9.o", "\u00e9.o", false, true},
        {"a/?/b", "b", "a/\u00e9/b", false, true},
        {"\u00c9T\u00c9", "\u00e9t\u00e9", "\u00e9t\u00e9", true, true},
        {"docs/\u00c9*", "\u00e9.png", "DOCS/\u00e9.png", false, true},
    };
    // Each case calls MatchesExclude once with one glob, so a mismatch names that glob and that
    // path.
    for (const Case& c : cases) {
        EXPECT_EQ(lineseek::MatchesExclude(c.glob, c.name, c.path, c.folder), c.excluded)
            << "glob \"" << c.glob << "\", path \"" << c.path << "\"";
    }
}

// GlobMatches is the lower-level matcher under the exclude globs; here it runs with path names and
// bracket classes on but without UTF-8, unlike the excludes.
TEST(Globs, TableOfPathPatterns) {
    using lineseek::GlobMatches;
    constexpr unsigned path = lineseek::kGlobPathName | lineseek::kGlobClasses;
    struct Case {
        const char* pattern;
        const char* text;
        bool matches;
    };
    const Case cases[] = {
        {"a/**/b", "a/b", true},
        {"a/**/b", "a/x/y/b", true},
        {"a/**b", "a/x/b", false},
        {"**/b", "b", true},
        {"a/*", "a/b/c", false},
        {"a/**", "a/b/c", true},
        {"[a-c]x", "bx", true},
        {"[!a-c]x", "bx", false},
        {"[^a]x", "bx", true},
        {"[[:digit:]]", "7", true},
        {"[[:digit:]]", "x", false},
        {"\\*", "*", true},
        {"\\*", "a", false},
        {"[]]", "]", true},
        {"a[", "a[", false},
        {"***", "a/b", true},
        {"*a*b*c*d*e*f*g*h*", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", false},
        {"foo\\", "foo\\", false}, // a '\' that escapes nothing matches nothing
        {"foo\\", "foo", false},
        {"*\\", "x\\", false},
        {"foo\\\\", "foo\\", true},
        {"?", "\u00e9", false}, // without kGlobUtf8 a byte is one
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GlobMatches(c.pattern, c.text, path), c.matches)
            << "pattern \"" << c.pattern << "\", text \"" << c.text << "\"";
    }
}

// Ten files of one line each, all holding the searched text, so only the excludes decide which of
// them are listed.
TEST(Excludes, LeaveOutFilesAndDoNotEnterFolders) {
    TempTree tree;
    for (const char* file : {"a.c", "a.o", "build/gen.c", "src/x.c", "src/x.o", "src/build/y.c",
                             "docs/a.png", "docs/img/b.png", "docs/c.txt", ".git/config"}) {
        tree.write(file, "hit\n");
    }
    lineseek::SearchRequest request;
    request.text = "hit";
    request.mask = "*";
    request.excludes = {".git", "*.o", "build", "docs/**/*.png"};
    // One thread and four must list the same files in the same order. "build" drops build/gen.c
    // and src/build/y.c at any depth, "*.o" drops both object files, the docs glob drops both
    // pictures, ".git" drops its config, leaving three.
    for (unsigned threads : {1u, 4u}) {
        EXPECT_EQ(Joined(Scanned(tree, request, threads)), "a.c\ndocs/c.txt\nsrc/x.c\n");
    }
    // Without excludes every file is searched, in the same order as before.
    request.excludes.clear();
    // With no excludes all ten files written above are searched, .git/config included.
    EXPECT_EQ(Scanned(tree, request).size(), 10u);
}

// The same masks as in the table, now through a real walk: each mask field picks its files from
// six names in one folder.
TEST(Masks, SeveralMasksThroughTheWalk) {
    TempTree tree;
    for (const char* file : {"a.c", "a.h", "a.cpp", "a;b.txt", "app.min.js", "app.js"}) {
        tree.write(file, "x\n");
    }
    lineseek::SearchRequest request;
    request.text = "x";
    request.mask = "*.c;*.h";
    EXPECT_EQ(Joined(Scanned(tree, request)), "a.c\na.h\n");
    request.mask = "a;b.txt";
    EXPECT_EQ(Joined(Scanned(tree, request)), "a;b.txt\n");
    request.mask = "*.js;!*.min.js";
    EXPECT_EQ(Joined(Scanned(tree, request)), "app.js\n");
}

// ---- Binary files

TEST(BinaryFiles, NulInTheFirstBlockOnly) {
    // Four files, each written with "hit" somewhere, differing only in where a NUL byte sits
    // relative to the scanner's first block.
    TempTree tree;
    // The first block's size is read from the scanner, so the files below keep their NUL inside or
    // past that block even if the size changes.
    const std::size_t block = lineseek::FileScanner::kDefaultBlockBytes;
    std::string late(block + 1000, 'x');
    late[0] = 'h';
    late.replace(10, 4, "\nhit");
    late[block + 100] = '\0';
    std::string middle = "hit\n" + std::string(block / 2, 'y');
    middle[block / 3] = '\0';
    // For 1-start: a NUL as its very first byte, given with an explicit length so the string keeps
    // it.
    tree.write("1-start", std::string("\0hit\n", 5));
    tree.write("2-middle", middle);
    tree.write("3-late", late);
    tree.write("4-text", "hit\n");
    // Each file holds a match, so with skipBinary off all four are listed; with it on only the two
    // without a NUL in the first block remain.
    for (bool skip : {false, true}) {
        lineseek::SearchRequest request;
        request.folder = tree.path();
        request.text = "hit";
        request.mask = "*";
        request.matchCase = true;
        request.skipBinary = skip;
        const RunResult run = RunRequest(request);
        // Skipping a binary file still counts it as scanned, so the count is four both times.
        EXPECT_EQ(run.scanned, 4) << "binary files still count as scanned";
        std::string listed;
        for (const std::string& file : PathsOf(run, 'F')) {
            listed += file + " ";
        }
        // 'F' entries are the files listed with matches, in walk order, which here follows the
        // digits at the start of each name.
        EXPECT_EQ(listed, skip ? "3-late 4-text " : "1-start 2-middle 3-late 4-text ");
    }
}

// ---- UTF-16 and byte order marks

std::string Utf16(std::u16string_view text, bool bigEndian, bool mark = true) {
    // The mark is FE FF for big-endian and FF FE for little-endian. Leaving it out builds the same
    // units with nothing to say they are UTF-16.
    std::string out;
    if (mark) {
        out += bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    }
    for (char16_t unit : text) {
        // Each 16-bit unit is split into its two bytes. For 'a' (0x0061) little-endian gives 0x61
        // then 0x00 and big-endian 0x00 then 0x61; a pair unit for one character above U+FFFF is
        // written as two units with no special case.
        const char hi = static_cast<char>(unit >> 8);
        const char lo = static_cast<char>(unit & 0xFF);
        out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    }
    return out;
}

// Reads until the source gives 0, gathering every byte. A negative result fails the expectation
// and also ends the loop, so a failing source cannot loop forever.
std::string ReadAll(lineseek::ByteSource& source, std::size_t ask) {
    std::string out;
    // ask sets how much each read may return, which decides how the decoded text is cut between
    // reads.
    std::vector<char> buffer(ask);
    for (;;) {
        const ssize_t got = source.read(buffer.data(), buffer.size());
        EXPECT_GE(got, 0);
        if (got <= 0) {
            return out;
        }
        out.append(buffer.data(), static_cast<std::size_t>(got));
    }
}

TEST(ByteOrder, DecodingTable) {
    // The UTF-8 form of U+FFFD, the replacement character, put wherever a unit cannot be decoded:
    // an odd last byte, a lone low surrogate, or a high surrogate with no low one after it.
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case {
        std::string bytes;
        std::string text;
    };
    // Only a mark at the very start switches decoding: two bytes alone, a cut-short three-byte
    // UTF-8 mark and marks later in the text all pass through as they are.
    const std::vector<Case> cases = {
        {Utf16(u"a\r\nb\u00e9", false), "a\r\nb\xC3\xA9"},
        {Utf16(u"a\r\nb\u00e9", true), "a\r\nb\xC3\xA9"},
        {Utf16(u"\U0001F600x", false), "\xF0\x9F\x98\x80x"}, // a pair
        {Utf16(u"a", false) + "\x62", "a" + fffd},           // odd last byte
        {Utf16(std::u16string(u"x") + char16_t(0xD800) + u"y\n", false), "x" + fffd + "y\n"},
        {Utf16(std::u16string(u"x") + char16_t(0xDC00) + u"\n", true), "x" + fffd + "\n"},
        {Utf16(std::u16string(u"x") + char16_t(0xD83D), false), "x" + fffd}, // high at the end
        {"\xEF\xBB\xBFline\n", "line\n"},                                    // UTF-8 mark dropped
        {"\xEF\xBB", "\xEF\xBB"},                                            // no whole mark
        {"\xFF", "\xFF"},
        {"plain\xFF\xFE", "plain\xFF\xFE"}, // only at the start
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string whole;
        // Decoding the whole buffer at once gives the reference text for each case.
        lineseek::DecodeText(c.bytes.data(), c.bytes.size(), whole);
        EXPECT_EQ(whole, c.text);
        // Read through the source in every way of cutting the reads.
        for (const std::vector<std::size_t>& sizes :
             std::vector<std::vector<std::size_t>>{{1}, {2}, {3}, {1, 4, 2}, {1 << 20}}) {
            for (std::size_t ask : {4u, 5u, 64u}) {
                SplitSource raw(c.bytes, sizes);
                lineseek::TextSource source(raw);
                EXPECT_EQ(ReadAll(source, ask), c.text);
            }
        }
    }
}

// The seed is fixed, so every run builds the same 300 inputs and a failing round can be replayed
// by its number.
TEST(ByteOrder, RandomBytesDecodeTheSameInAnyPieces) {
    std::mt19937 random(18);
    for (int round = 0; round < 300; ++round) {
        // Odd rounds start little-endian and even rounds big-endian, so both byte orders get
        // random bodies.
        std::string bytes = round % 2 ? "\xFF\xFE" : "\xFE\xFF";
        const int length = static_cast<int>(random() % 40);
        for (int i = 0; i < length; ++i) {
            // Mostly surrogate and line-end bytes.
            const char pool[] = {'\xD8', '\xDC', '\xDB', '\xDF', '\r', '\n', 'a', '\0'};
            // Drawing mostly surrogate lead bytes, CR, LF and NUL makes lone halves, broken pairs
            // and line ends likely, and the body length is 0 to 39, so odd byte counts come up
            // too.
            bytes += pool[random() % sizeof pool];
        }
        std::string whole;
        lineseek::DecodeText(bytes.data(), bytes.size(), whole);
        // Two raw read sizes of 1 to 5 and 1 to 3, and a buffer of 4 to 10 bytes, vary the cuts
        // each round.
        SplitSource raw(bytes, {1 + random() % 5, 1 + random() % 3});
        lineseek::TextSource source(raw);
        ASSERT_EQ(ReadAll(source, 4 + random() % 7), whole) << "round " << round;
    }
}

TEST(ByteOrder, Utf16FilesAreSearchedAsTheirText) {
    TempTree tree;
    std::u16string big = u"first\r\n";
    for (int i = 0; i < 70000; ++i) {
        big += u"filler line\r\n"; // past one block of the scanner
    }
    big += u"caf\u00e9 hit\r\n";
    tree.write("be.txt", Utf16(u"one\r\ntwo hit\r\n", true));
    tree.write("big.txt", Utf16(big, false));
    tree.write("odd.txt", Utf16(u"hit one\nx", false) + "\x41");
    tree.write(
        "surrogate.txt",
        Utf16(std::u16string(u"a") + char16_t(0xDC00) + u"\nhit\n" + char16_t(0xD800), false));
    tree.write("utf8.txt", "\xEF\xBB\xBFhit first\nhit\n");
    // No byte order mark: the bytes of "hit" are split by zero bytes, so this file is searched as
    // it stands and finds nothing, yet still counts among the six scanned.
    tree.write("unmarked.txt", Utf16(u"hit", false, false));
    for (unsigned threads : {1u, 3u}) {
        // The same transcript is expected from one thread and from three, so the threads must not
        // change the file order or the line numbers.
        const RunResult run = RunSearch(tree.path(), "hit", false, true, false, "*", threads);
        const std::string root = tree.path() + "/";
        // Matched lines come back as UTF-8 with the CR of each CRLF gone, and the UTF-8 mark is
        // dropped from utf8.txt's first line.
        EXPECT_EQ(run.transcript, "F " + root +
                                      "be.txt\nM 2|two hit\n"
                                      "F " +
                                      root +
                                      "big.txt\nM 70002|caf\xC3\xA9 hit\n"
                                      "F " +
                                      root +
                                      "odd.txt\nM 1|hit one\n"
                                      "F " +
                                      root +
                                      "surrogate.txt\nM 2|hit\n"
                                      "F " +
                                      root + "utf8.txt\nM 1|hit first\nM 2|hit\n");
        EXPECT_EQ(run.scanned, 6);
    }
}

// ---- Ignore files, against git

bool HaveGit() {
    // git is run by a fixed path; an exit code of 0 from "--version" is taken as git being usable.
    return RunProcess({"/usr/bin/git", "--version"}).exitCode == 0;
}

// A repository of its own under a home of its own, so that no setting of the machine counts.
class IgnoreTest : public ::testing::Test {
protected:
    // Missing git fails the test instead of skipping it, so a machine without git cannot pass
    // these tests unseen.
    void SetUp() override {
        if (!HaveGit()) {
            FAIL() << "git is what these tests compare with: scripts/deps.sh installs it";
        }
        // A fresh home folder, with the other config variables cleared and the system config
        // turned off, leaves only files these tests write. The engine runs in this process, so it
        // reads the same environment as the git it is compared with.
        home_ = std::make_unique<TempTree>();
        ::setenv("HOME", home_->path().c_str(), 1);
        ::unsetenv("XDG_CONFIG_HOME");
        ::unsetenv("GIT_CONFIG_GLOBAL");
        ::setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
        // Each test gets its own empty repository, so no ignore rule from an outer repository
        // counts.
        ASSERT_EQ(RunProcess({"/usr/bin/git", "init", "-q", repo_.path()}).exitCode, 0);
    }

    // The files under `folder` (relative to the repository) that git does not ignore.
    std::vector<std::string> GitKeeps(const std::vector<std::string>& files,
                                      const std::string& folder = "") {
        // With --no-index, check-ignore tests the given paths against the ignore rules whether or
        // not they are tracked, and prints each ignored path on its own line.
        std::vector<std::string> argv = {"/usr/bin/git", "check-ignore", "--no-index"};
        for (const std::string& f : files) {
            argv.push_back(f);
        }
        const ProcessResult result = RunProcess(argv, repo_.path());
        // check-ignore exits with 0 when some path is ignored and 1 when none is; any other code
        // is an error.
        EXPECT_TRUE(result.exitCode == 0 || result.exitCode == 1) << result.err;
        std::set<std::string> ignored;
        std::istringstream lines(result.out);
        for (std::string line; std::getline(lines, line);) {
            ignored.insert(line);
        }
        std::vector<std::string> kept;
        for (const std::string& f : files) {
            // A file is kept when git did not print it, it is not under .git/, and it lies under
            // folder, which is cut off the front. The default empty folder matches every path.
            if (!ignored.count(f) && f.rfind(".git/", 0) != 0 && f.rfind(folder, 0) == 0) {
                kept.push_back(f.substr(folder.size()));
            }
        }
        // Sorted, because git's output order and the walk order differ and only the set of files
        // is compared.
        std::sort(kept.begin(), kept.end());
        return kept;
    }

    // The folder is added after a '/', so the default searches the repository's top and "sub"
    // searches its sub folder with paths relative to it.
    std::vector<std::string> WeKeep(const std::string& folder = "", unsigned threads = 1) {
        lineseek::SearchRequest request;
        request.mask = "*";
        request.ignoreFiles = true;
        request.folder = repo_.path() + "/" + folder;
        request.subDirs = true;
        lineseek::ScanOptions options;
        options.threads = threads;
        std::vector<std::string> files = PathsOf(RunRequest(request, options, true), 'S');
        std::sort(files.begin(), files.end());
        return files;
    }

    // Empties the repository but for .git.
    void TearDownTree() {
        const ProcessResult result =
            RunProcess({"/usr/bin/find", repo_.path(), "-mindepth", "1", "-maxdepth", "1", "!",
                        "-name", ".git", "-exec", "rm", "-rf", "{}", "+"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
    }

    // Held by pointer so a test can swap in a fresh home folder, as the case table further down
    // does for each case.
    std::unique_ptr<TempTree> home_;
    TempTree repo_;
};

// Each case is one .gitignore and a few files; git's verdict, not a written list, is what the
// engine must match.
TEST_F(IgnoreTest, TableOfPatternsAgreesWithGit) {
    struct Case {
        const char* gitignore;
        std::vector<std::string> files;
    };
    const std::vector<Case> cases = {
        {"*.o\n", {"a.o", "b.c", "d/e.o", "d/f.c"}},
        {"/top\n", {"top", "d/top"}},
        {"d/\n", {"d", "x/d/y", "e/f"}},          // a file named d stays
        {"d/\n!d/keep\n", {"d/keep", "d/other"}}, // no way back out of d/
        {"*.log\n!keep.log\n", {"a.log", "keep.log", "s/keep.log"}},
        {"a/**/b\n", {"a/b", "a/x/y/b", "c/a/b"}},
        {"**/foo\n", {"foo", "x/y/foo", "foox"}},
        {"doc/*.txt\n", {"doc/a.txt", "doc/x/a.txt"}},
        {"x/**\n", {"x/a", "x/b/c", "xy"}},
        {"[ab].c\n?.h\n", {"a.c", "c.c", "z.h", "zz.h"}},
        {"\\#hash\n\\!bang\n#comment\n", {"#hash", "!bang", "#comment"}},
        {"trail   \nsp\\ \n", {"trail", "sp ", "sp"}},
        {"*.tmp\r\n\n", {"a.tmp", "b"}},
        {"\xEF\xBB\xBF"
         "bom\n",
         {"bom", "other"}},
        {"sub/\n", {"sub/a", "s/sub/b"}},
        {"/*\n!/keep\n", {"keep", "drop", "dir/x"}},
        {"*\n!*/\n!*.c\n", {"a.c", "a.h", "d/b.c", "d/b.h"}},
    };
    for (const Case& c : cases) {
        // Each case empties the tree first, so a file or .gitignore from an earlier case cannot
        // change this one's result.
        TearDownTree();
        repo_.write(".gitignore", c.gitignore);
        for (const std::string& f : c.files) {
            repo_.write(f, "x\n");
        }
        std::vector<std::string> all = c.files;
        // The .gitignore itself is a file the walk can list, so it goes into git's list too.
        all.push_back(".gitignore");
        EXPECT_EQ(Joined(WeKeep()), Joined(GitKeeps(all))) << "gitignore:\n" << c.gitignore;
    }
}

TEST_F(IgnoreTest, NestedParentInfoAndGlobalFiles) {
    // Ignore rules come from five places here: the top .gitignore, a nested one, a .ignore further
    // down, info/exclude, and the global file in the home folder.
    repo_.write(".gitignore", "*.a\n/sub/only-top\n");
    repo_.write("sub/.gitignore", "*.b\n!keep.a\n");
    repo_.write("sub/deeper/.ignore", "*.c\n");
    repo_.write(".git/info/exclude", "*.info\n");
    home_->write(".config/git/ignore", "*.global\n");
    std::vector<std::string> files = {
        "x.a",          "sub/x.a",        "sub/keep.a",         "sub/y.b",
        "sub/only-top", "sub/deeper/z.c", "sub/deeper/keep.d",  "i.info",
        "sub/i.info",   "g.global",       "sub/deeper/g.global"};
    for (const std::string& f : files) {
        repo_.write(f, "x\n");
    }
    files.push_back(".gitignore");
    files.push_back("sub/.gitignore");
    files.push_back("sub/deeper/.ignore");
    // git has no .ignore files: sub/deeper/z.c is ours alone to leave out.
    std::vector<std::string> expected = GitKeeps(files);
    // git keeps sub/deeper/z.c, so it has to be taken out by hand; the .ignore file is the
    // engine's alone.
    expected.erase(std::find(expected.begin(), expected.end(), "sub/deeper/z.c"));
    // Three threads here, so rules read from several folders must give the same list when the walk
    // is shared.
    EXPECT_EQ(Joined(WeKeep("", 3)), Joined(expected));
    // From a subfolder the parents' files still count.
    std::vector<std::string> fromSub;
    // Searching sub lists paths relative to it, so the "sub/" prefix (4 characters) is cut from
    // git's files.
    for (const std::string& f : expected) {
        if (f.rfind("sub/", 0) == 0) {
            fromSub.push_back(f.substr(4));
        }
    }
    EXPECT_EQ(Joined(WeKeep("sub")), Joined(fromSub));

    // core.excludesFile in the global config outranks the default file.
    home_->write(".gitconfig", "[user]\n\tname = x\n[core]\n\texcludesFile = \"~/my ignore\"\n");
    // The config points at "~/my ignore", a name with a blank, quoted and starting with '~', so
    // both the quoting and the home expansion are tested.
    home_->write("my ignore", "*.mine\n");
    repo_.write("m.mine", "x\n");
    files.push_back("m.mine");
    // m.mine is added to the files first, so git is asked again and the new global file's rule
    // shows in its answer.
    expected = GitKeeps(files);
    expected.erase(std::find(expected.begin(), expected.end(), "sub/deeper/z.c"));
    EXPECT_EQ(Joined(WeKeep()), Joined(expected));
    // Once core.excludesFile is set, the default global file no longer applies, so g.global, left
    // out before, is kept now.
    EXPECT_EQ(std::count(expected.begin(), expected.end(), "g.global"), 1);
}

// git init fills .git with files; none of them may be listed, only the one file written.
TEST_F(IgnoreTest, GitFolderIsLeftOut) {
    repo_.write("a.txt", "x\n");
    EXPECT_EQ(Joined(WeKeep()), "a.txt\n");
}

TEST_F(IgnoreTest, RandomTreesAgreeWithGit) {
    // A fixed seed makes the 60 rounds the same on every run, so a failing round number can be
    // replayed.
    std::mt19937 random(1818);
    const std::vector<std::string> names = {"a", "b", "c.o", "d.txt", "foo", "x.log", "Build"};
    const std::vector<std::string> patterns = {
        "*.o",   "foo",     "/foo",       "foo/", "a/b",  "**/c.o", "a/**",    "!c.o",
        "*.txt", "b/*.log", "[ab]",       "?",    "!foo", "/a/",    "**/b/**", "!*.txt",
        "Build", "*/x.log", "a/**/d.txt", "!/b",  "!b/",  "d.*",    "*.lo?",   "\\!x"};
    for (int round = 0; round < 60; ++round) {
        TearDownTree();
        std::vector<std::string> files;
        // Each round writes 5 to 24 paths, 0 to 3 folders deep.
        const int count = 5 + static_cast<int>(random() % 20);
        for (int i = 0; i < count; ++i) {
            std::string path;
            const int depth = static_cast<int>(random() % 4);
            for (int d = 0; d < depth; ++d) {
                // Only the first three names become folders, so folders a, b and c.o recur often
                // enough for folder patterns to bite.
                path += names[random() % 3] + "/"; // folders a, b, c.o
            }
            path += names[random() % names.size()];
            // A name cannot be a folder and a file at once.
            bool clash = false;
            for (const std::string& f : files) {
                // A path clashes when it equals a file already written, lies inside one, or would
                // hold one; such a path is skipped, since one name cannot be both.
                clash = clash || f.rfind(path + "/", 0) == 0 || path.rfind(f + "/", 0) == 0 ||
                        f == path;
            }
            if (!clash) {
                files.push_back(path);
                repo_.write(path, "x\n");
            }
        }
        // Each of these folders gets a .gitignore half of the time, and only when it exists. The
        // top always does, and the others need some file under them.
        for (const std::string folder : {"", "a/", "b/", "a/b/"}) {
            if (random() % 2 == 0) {
                continue;
            }
            bool exists = folder.empty();
            for (const std::string& f : files) {
                exists = exists || f.rfind(folder, 0) == 0;
            }
            if (!exists) {
                continue;
            }
            std::string text;
            const int lines = 1 + static_cast<int>(random() % 5);
            for (int l = 0; l < lines; ++l) {
                text += patterns[random() % patterns.size()] + "\n";
            }
            // One to five random lines from the pattern list, so negations, anchors, '**' and
            // trailing '/' meet one another at different depths.
            repo_.write(folder + ".gitignore", text);
            files.push_back(folder + ".gitignore");
        }
        // ASSERT stops the test at the first round that differs, leaving that round's tree in
        // place for the message.
        ASSERT_EQ(Joined(WeKeep()), Joined(GitKeeps(files))) << "round " << round;
    }
}

// ---- Ignore files in the cases where git reads its own files in its own way

// Runs git in `folder`; the test fails if git does.
void Git(const std::vector<std::string>& args, const std::string& folder) {
    // ASSERT inside this helper returns only from it; its caller must check for a fatal failure
    // itself, as the case loop below does.
    std::vector<std::string> argv = {"/usr/bin/git"};
    argv.insert(argv.end(), args.begin(), args.end());
    const ProcessResult result = RunProcess(argv, folder);
    ASSERT_EQ(result.exitCode, 0) << result.err;
}

// What `git ls-files --others --cached --exclude-standard` lists in `folder` (its names
// unquoted), sorted; a
// repository of its own inside it (listed as "name/") is listed by git run inside it.
std::vector<std::string> GitLists(const std::string& folder, const std::string& prefix = "") {
    // -z gives NUL-separated names with no quoting, so names with blanks or backslashes come back
    // as they are.
    const ProcessResult result = RunProcess(
        {"/usr/bin/git", "ls-files", "--others", "--cached", "--exclude-standard", "-z"}, folder);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::vector<std::string> files;
    std::istringstream lines(result.out);
    for (std::string line; std::getline(lines, line, '\0');) {
        // A name ending in '/' is listed as a repository of its own; its files are taken by
        // running git inside it and prefixed with its name.
        if (!line.empty() && line.back() == '/') {
            for (const std::string& inner : GitLists(folder + "/" + line, prefix + line)) {
                files.push_back(inner);
            }
        } else {
            files.push_back(prefix + line);
        }
    }
    // Sorted, because the engine's list is sorted the same way before the two are compared.
    std::sort(files.begin(), files.end());
    return files;
}

// What the engine searches in `folder` with the ignore files on, sorted.
std::vector<std::string> EngineLists(const std::string& folder) {
    // Runs with default scan options and lists the 'S' entries, so only which files are searched
    // is compared, not their text.
    lineseek::SearchRequest request;
    request.mask = "*";
    request.ignoreFiles = true;
    request.folder = folder;
    request.subDirs = true;
    std::vector<std::string> files = PathsOf(RunRequest(request, {}, true), 'S');
    std::sort(files.begin(), files.end());
    return files;
}

TEST_F(IgnoreTest, GitsOwnFilesReadAsGitReadsThem) {
    struct Case {
        const char* name;
        // Builds the case in `t`, with `home` as the home folder; gives the folder to search.
        std::function<std::string(const TempTree& t, const TempTree& home)> build;
    };
    // Writes each named file with one line, so every case can create its files in one call.
    const auto files = [](const TempTree& t, std::initializer_list<const char*> names) {
        for (const char* name : names) {
            t.write(name, "x\n");
        }
    };
    const std::vector<Case> cases = {
        {"a repository inside starts afresh, with its own info/exclude",
         [&](const TempTree& t, const TempTree&) {
             // Two repositories, one inside the other, each with its own info/exclude. The list
             // from r is compared with git's, which lists the inner repository by running git
             // inside it.
             Git({"init", "-q", "r"}, t.path());
             Git({"init", "-q", "r/nested"}, t.path());
             t.write("r/.gitignore", "*.o\n");
             t.write("r/.git/info/exclude", "*.x\n");
             t.write("r/nested/.git/info/exclude", "*.n\n");
             files(t, {"r/top.o", "r/top.x", "r/sub/f", "r/nested/a.txt", "r/nested/b.n",
                       "r/nested/c.o", "r/nested/d.x", "r/nested/deep/e.o"});
             return t.at("r");
         }},
        {"a worktree takes info/exclude and core.excludesFile from the shared git folder",
         [&](const TempTree& t, const TempTree& home) {
             Git({"init", "-q", "r"}, t.path());
             files(t, {"r/kept.txt"});
             Git({"add", "kept.txt"}, t.at("r"));
             Git({"-c", "user.name=t", "-c", "user.email=t@t", "commit", "-q", "-m", "x"},
                 t.at("r"));
             // The worktree is created beside r, and its git folder lives under r/.git. The
             // exclude file and excludesFile are set in r after that, so the worktree must find
             // them through r.
             Git({"worktree", "add", "-q", "../wt"}, t.at("r"));
             Git({"config", "core.excludesFile", home.at("wt-ignore")}, t.at("r"));
             // The global file is written after the config points at it; nothing reads it until
             // the search runs.
             home.write("wt-ignore", "*.wglobal\n");
             t.write("r/.git/info/exclude", "*.wex\n");
             files(t, {"wt/a.wex", "wt/b.wglobal", "wt/c.txt", "wt/d/e.wex"});
             return t.at("wt");
         }},
        {"a searched folder its repository ignores lists nothing",
         [&](const TempTree& t, const TempTree&) {
             Git({"init", "-q", "r"}, t.path());
             t.write("r/.gitignore", "build/\n");
             files(t, {"r/a.txt", "r/build/a.txt", "r/build/deep/b.txt"});
             // The search starts inside build, which the top .gitignore ignores, so nothing under
             // it may be listed.
             return t.at("r/build");
         }},
        {"so does one below an ignored folder",
         [&](const TempTree& t, const TempTree&) {
             Git({"init", "-q", "r"}, t.path());
             t.write("r/.git/info/exclude", "gen\n");
             files(t, {"r/gen/x/a.txt", "r/gen/x/y/b.txt"});
             // The search starts two levels below gen, which info/exclude ignores, so the folders
             // above the searched one must still be checked.
             return t.at("r/gen/x");
         }},
        {"a .gitignore that is a symbolic link is not read",
         [&](const TempTree& t, const TempTree&) {
             Git({"init", "-q", "r"}, t.path());
             t.write("patterns", "*.txt\n");
             // Both links lead to the same patterns file, one from the top and one from d, so
             // neither place may take "*.txt" from a link.
             t.symlink("../patterns", "r/.gitignore");
             t.symlink("../../patterns", "r/d/.gitignore");
             files(t, {"r/a.txt", "r/b", "r/d/c.txt"});
             return t.at("r");
         }},
        {"a pattern ending in a lone backslash matches nothing",
         [&](const TempTree& t, const TempTree&) {
             Git({"init", "-q", "r"}, t.path());
             // After C++ escapes the lines read foo with one trailing backslash, bar with two, and
             // *z with one, checked against files named with and without a backslash.
             t.write("r/.gitignore", "foo\\\nbar\\\\\n*z\\\n");
             files(t, {"r/foo\\", "r/foo", "r/bar\\", "r/bar", "r/z\\", "r/z"});
             return t.at("r");
         }},
        {"a NUL ends a pattern",
         [&](const TempTree& t, const TempTree&) {
             Git({"init", "-q", "r"}, t.path());
             // The explicit length keeps the bytes after the first NUL, so the text after each NUL
             // reaches the file.
             t.write("r/.gitignore", std::string("ab\0cd\n\0ef\n*.q\0\n", 16));
             files(t, {"r/ab", "r/abcd", "r/cd", "r/ef", "r/x.q"});
             return t.at("r");
         }},
        {"core.ignorecase",
         [&](const TempTree& t, const TempTree&) {
             Git({"init", "-q", "r"}, t.path());
             Git({"config", "core.ignorecase", "true"}, t.at("r"));
             // With ignorecase on, these patterns are tried against names that differ only in
             // case, such as B.Log, build and SRC/gen.c.
             t.write("r/.gitignore", "*.LOG\nBuild/\nREADME\nsrc/Gen*\n[A-C].tmp\n");
             files(t, {"r/a.log", "r/B.Log", "r/build/x", "r/readme", "r/Readme.md", "r/SRC/gen.c",
                       "r/src/gen.c", "r/b.tmp", "r/d.tmp", "r/other"});
             return t.at("r");
         }},
        {"include.path",
         [&](const TempTree& t, const TempTree& home) {
             Git({"init", "-q", "r"}, t.path());
             // The include path has no folder, so more.conf is taken beside the including file in
             // the home folder, and excludesFile comes from it.
             home.write(".gitconfig", "[include]\n\tpath = more.conf\n");
             home.write("more.conf", "[core]\n\texcludesFile = ~/inc-ignore\n");
             home.write("inc-ignore", "*.inc\n");
             files(t, {"r/a.inc", "r/b.txt"});
             return t.at("r");
         }},
        {"includeIf gitdir:",
         [&](const TempTree& t, const TempTree& home) {
             Git({"init", "-q", "r"}, t.path());
             // The first condition names this repository's git folder and applies; the second
             // names a folder that does not exist; the third uses the case-blind form, which must
             // match despite the upper-case R and .GIT.
             home.write(".gitconfig", "[includeIf \"gitdir:" + t.at("r") +
                                          "/\"]\n\tpath = yes.conf\n"
                                          "[includeIf \"gitdir:/nowhere/\"]\n\tpath = no.conf\n"
                                          "[includeIf \"gitdir/i:**/R/.GIT\"]\n\tpath = i.conf\n");
             home.write("yes.conf", "[core]\n\texcludesFile = ~/cond-ignore\n");
             home.write("no.conf", "[core]\n\texcludesFile = ~/wrong-ignore\n");
             home.write("i.conf", "[core]\n\tignorecase = yes\n");
             home.write("cond-ignore", "*.cond\n");
             home.write("wrong-ignore", "*.txt\n");
             files(t, {"r/a.cond", "r/B.COND", "r/b.txt"});
             return t.at("r");
         }},
        {"a relative core.excludesFile is taken from the repository's top",
         [&](const TempTree& t, const TempTree&) {
             Git({"init", "-q", "r"}, t.path());
             // The relative name must be taken from the repository's top, not from the searched
             // sub folder, so r/rel-ignore counts and r/sub/rel-ignore does not.
             Git({"config", "core.excludesFile", "rel-ignore"}, t.at("r"));
             t.write("r/rel-ignore", "*.rel\n");
             t.write("r/sub/rel-ignore", "*.sub\n");
             files(t, {"r/a.rel", "r/sub/a.rel", "r/sub/b.sub"});
             return t.at("r/sub");
         }},
        {"core.excludesFile set to nothing means no global file",
         [&](const TempTree& t, const TempTree& home) {
             Git({"init", "-q", "r"}, t.path());
             // An empty value turns off the global file, so the default file in .config/git must
             // not apply either.
             home.write(".gitconfig", "[core]\n\texcludesFile =\n");
             home.write(".config/git/ignore", "*.def\n");
             files(t, {"r/a.def", "r/b"});
             return t.at("r");
         }},
        {"a config line continued by a backslash is read whole",
         [&](const TempTree& t, const TempTree& home) {
             Git({"init", "-q", "r"}, t.path());
             // The backslash at the line's end joins "-name" onto "~/long", and " ; comment" is a
             // comment, so the value becomes ~/long-name.
             home.write(".gitconfig", "[core]\n\texcludesFile = ~/long\\\n-name ; comment\n");
             home.write("long-name", "*.cont\n");
             files(t, {"r/a.cont", "r/b"});
             return t.at("r");
         }},
        {"a .gitignore over 16 MB is read whole",
         [&](const TempTree& t, const TempTree&) {
             Git({"init", "-q", "r"}, t.path());
             std::string big;
             // Each added line holds 1 MiB of 'x' plus '#' and a newline. The loop stops after 17
             // lines, at 17 MiB and 34 bytes, so the one rule comes after more than 16 MiB of
             // comments.
             while (big.size() <= (std::size_t{17} << 20)) {
                 big += "#" + std::string(1 << 20, 'x') + "\n";
             }
             t.write("r/.gitignore", big + "*.big\n");
             files(t, {"r/a.big", "r/b"});
             return t.at("r");
         }},
    };
    for (const Case& c : cases) {
        // Each case gets a new tree and a new home folder, so no repository, config or global file
        // carries over from the one before.
        TempTree t;
        home_ = std::make_unique<TempTree>();
        ::setenv("HOME", home_->path().c_str(), 1);
        const std::string folder = c.build(t, *home_);
        // A failed Git call inside build returns only from that call; stopping here keeps a
        // half-built case from being compared.
        if (HasFatalFailure()) {
            return;
        }
        EXPECT_EQ(Joined(EngineLists(folder)), Joined(GitLists(folder))) << c.name;
    }
}

} // namespace
