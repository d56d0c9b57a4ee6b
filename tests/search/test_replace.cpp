// Replace in files: the replacement rule, each file rewritten byte for byte outside its changed
// spans, the checks that leave a file as it was, and the undo journal (also after a crash).
// ctest-labels: threads

#include <gtest/gtest.h>

#include <re2/re2.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "search/match/Query.h"
#include "search/replace/FileRewrite.h"
#include "search/replace/ListedTargets.h"
#include "search/replace/ReplaceRun.h"
#include "search/replace/Replacement.h"
#include "search/replace/UndoJournal.h"
#include "search/scan/RunPlan.h"
#include "search/scan/Search.h"
#include "search/scan/SearchState.h"
#include "support/TempTree.h"

namespace {

using lineseek::Change;
using lineseek::FileOutcome;
using lineseek::Query;
using lineseek::Replacement;

// Reads the whole file as raw bytes, with no newline translation, so the tests can compare exact
// bytes. A file that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Replacement takes the query as a shared pointer to a const Query. The three flags keep the order
// used in every call below: match case, whole words, regex.
std::shared_ptr<const Query> MakeQuery(const std::string& text, bool matchCase, bool wholeWords,
                                       bool regex) {
    return std::make_shared<const Query>(text, matchCase, wholeWords, regex);
}

// Uses the same two steps as a real replace: first the list of changes the replacement makes in
// the line, then those changes applied to the line.
std::string Replaced(const Replacement& replacement, std::string_view line) {
    return Replacement::Apply(line, replacement.changes(line));
}

// --- The replacement rule ---

struct RuleCase {
    // The search text and the three flags make the query. The replacement is then applied to
    // `line`, and the result must equal `expected`.
    const char* text;
    bool matchCase;
    bool wholeWords;
    bool regex;
    const char* replacement;
    const char* line;
    const char* expected;
};

TEST(ReplacementRule, WhatEachSpanBecomes) {
    // A trace of one case: "aa" in "aaaaa" matches at bytes 0 and 2 and never overlaps, so the
    // fifth 'a' stays and the result is "bba". Another: "x*" in "abxd" matches empty before 'a'
    // and before 'b', then "x" itself. The empty match at 3, just after "x", is passed, and a last
    // empty match comes at the end, which gives "-a-b-d-".
    const RuleCase cases[] = {
        // A literal replaces what it found, in whatever case, leftmost first, none overlapping.
        {"foo", false, false, false, "bar", "Foo foo FOO", "bar bar bar"},
        {"foo", true, false, false, "bar", "Foo foo FOO", "Foo bar FOO"},
        {"aa", true, false, false, "b", "aaaaa", "bba"},
        {"foo", false, false, false, "$1 $$", "foo", "$1 $$"}, // no groups in a literal
        {"foo", false, true, false, "X", "foo foo_bar foobar afoo", "X X_bar foobar afoo"},
        {"foo", false, false, false, "", "foofoo!", "!"},
        // Groups by number, in braces, by name; the whole match; a $ that starts none.
        {"(\\w+)@(\\w+)", true, false, true, "$2 at $1", "me@home, you@work",
         "home at me, work at you"},
        {"(a)(b)", true, false, true, "${2}${1}0", "ab", "ba0"},
        {"(?P<key>\\w+)=(?P<value>\\w+)", true, false, true, "${value}=${key}", "a=1 b=2",
         "1=a 2=b"},
        {"o+", true, false, true, "[$0]", "foo boo", "f[oo] b[oo]"},
        {"x", true, false, true, "$$5 $ $a", "x", "$5 $ $a"},
        {"(a)|(b)", true, false, true, "<$1|$2>", "ab", "<a|><|b>"},
        // Case off folds as the search folds; whole words by the word rule.
        {"f(o+)", false, false, true, "F$1", "FOO fo", "FOO Fo"},
        {"f(o+)", false, true, true, "<$1>", "foo_x foox xfoo", "<oo>_x foox xfoo"},
        // Empty matches: as RE2's global replace, an empty match just after one is passed.
        {"x*", true, false, true, "-", "abxd", "-a-b-d-"},
        {"^", true, false, true, "> ", "line", "> line"},
        {"$", true, false, true, ";", "line", "line;"},
        {"", true, false, false, "X", "line", "line"}, // an empty text finds nothing
        // UTF-8: a step past an empty match is a whole character.
        {"x?", true, false, true, "|", "é", "|é|"},
    };
    // Each case gets a fresh Replacement. If a replacement text were refused here, the exception
    // would fail the whole test, not just one case.
    for (const RuleCase& c : cases) {
        // Puts the text, replacement and line into any failure message, since every case runs
        // inside the same test.
        SCOPED_TRACE(std::string(c.text) + " -> " + c.replacement + " in " + c.line);
        // Case "(a)|(b)" shows that a group that took no part in the match expands to nothing:
        // "<$1|$2>" on "a" gives "<a|>".
        const Replacement r(MakeQuery(c.text, c.matchCase, c.wholeWords, c.regex), c.replacement);
        EXPECT_EQ(Replaced(r, c.line), c.expected);
    }
}

// Our own expansion of $N against RE2's Rewrite (\N) through its global replace, on the
// replacements both can write.
TEST(ReplacementRule, AgreesWithRe2GlobalReplace) {
    // Each case holds the same rewrite written twice: once in this code's $N form and once in
    // RE2's \N form, where \0 is the whole match.
    const struct {
        const char* pattern;
        const char* ours;
        const char* re2;
    } cases[] = {
        {"(\\w+)\\s(\\w+)", "$2 $1", "\\2 \\1"},
        {"a|b", "[$0]", "[\\0]"},
        {"x*", "-", "-"},
        {"(o)(o)?", "$2$1$1", "\\2\\1\\1"},
        {"\\d+", "<$0>", "<\\0>"},
        {"(é|e)", "[$1]", "[\\1]"},
    };
    // The lines include an empty line, for empty matches only, and "café", for the step past an
    // empty match over a 2-byte UTF-8 character.
    const char* lines[] = {"hello world foo bar", "abba cab", "xxaxbx",  "boot on the moon",
                           "1 22 333 a4",         "",         "café ete"};
    for (const auto& c : cases) {
        // The query is a case-sensitive regex, like the default options of the RE2 object built
        // next to it.
        const Replacement ours(MakeQuery(c.pattern, true, false, true), c.ours);
        const re2::RE2 re(c.pattern);
        for (const char* line : lines) {
            std::string theirs = line;
            // GlobalReplace rewrites `theirs` in place, replacing every non-overlapping match from
            // left to right.
            re2::RE2::GlobalReplace(&theirs, re, c.re2);
            // Both results start from the same line, so any difference comes from how matches are
            // found, how empty matches are stepped over, or how groups expand.
            EXPECT_EQ(Replaced(ours, line), theirs) << c.pattern << " on '" << line << "'";
        }
    }
}

// Every replacement here must be refused when the Replacement is built, and the message must say
// why.
TEST(ReplacementRule, RefusesWhatNamesNoGroup) {
    const struct {
        const char* pattern;
        const char* replacement;
        // The expected message text is a piece of e.what(), not the whole message. For "${1" the
        // open "${" starts at the first character, so positions are counted from 1.
        const char* says;
    } cases[] = {
        {"(a)(b)", "$3", "names group 3, and the pattern has 2 groups"},
        {"(a)", "${2}", "names group 2, and the pattern has 1 group"},
        {"(?P<x>a)", "${y}", "names the group \"y\", which the pattern does not have"},
        {"a", "${1", "leaves \"${\" open at character 1"},
        {"a", "${}", "names no group"},
        {"a", "${1x}", "names no group"},
    };
    for (const auto& c : cases) {
        // If the constructor returns instead of throwing, ADD_FAILURE records the case and the
        // loop goes on to the next one.
        try {
            Replacement r(MakeQuery(c.pattern, true, false, true), c.replacement);
            ADD_FAILURE() << c.replacement << " was taken";
        } catch (const lineseek::BadReplacement& e) {
            // find returns npos when the phrase is missing, so this check fails and prints the
            // whole message for comparison.
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

// --- Files written byte for byte ---

// A file put together from lines of text and raw pieces, in one of the four forms.
enum class Form { Bytes, Utf8Marked, Utf16Le, Utf16Be };

// Writes each 16-bit unit as two bytes, high byte first for Utf16Be and low byte first in every
// other form. For example, 0x00E9 becomes "\xE9\x00" in little-endian and "\x00\xE9" in
// big-endian. Bits above 16 are dropped.
std::string Units(const std::vector<unsigned>& units, Form form) {
    std::string out;
    for (const unsigned u : units) {
        const char hi = static_cast<char>(u >> 8);
        const char lo = static_cast<char>(u & 0xFF);
        out.push_back(form == Form::Utf16Be ? hi : lo);
        out.push_back(form == Form::Utf16Be ? lo : hi);
    }
    return out;
}

// Text (ASCII and 2-byte UTF-8 only) in the file's form.
std::string InForm(std::string_view text, Form form) {
    // The two UTF-8 forms keep the text as it is; only the UTF-16 forms need conversion.
    if (form == Form::Bytes || form == Form::Utf8Marked) {
        return std::string(text);
    }
    std::vector<unsigned> units;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // A byte of 0xC0 or more is taken as the lead of a 2-byte sequence, and `++i` also uses up
        // the byte after it. For é (C3 A9): (0x03 << 6) | 0x29 = 0xE9. A 3- or 4-byte character
        // would be converted wrongly, hence the ASCII-and-2-byte rule.
        if (c >= 0xC0) {
            units.push_back(((c & 0x1F) << 6) | (static_cast<unsigned char>(text[++i]) & 0x3F));
        } else {
            units.push_back(c);
        }
    }
    return Units(units, form);
}

// A line is a row of pieces, so raw bytes that are not text can sit between pieces of text without
// going through InForm.
struct Piece {
    std::string text; // text, in the file's form
    std::string raw;  // or bytes as they stand (raw.empty(): text)
};

// Builds the file in order: the mark for its form, then each line's pieces, then a line end after
// every line except the last, which gets one only when `lastEnd` is set.
std::string MakeFile(const std::vector<std::vector<Piece>>& lines, Form form,
                     const std::vector<std::string>& ends, bool lastEnd) {
    // The byte order mark for each marked form. Plain Bytes files start with nothing.
    std::string file = form == Form::Utf8Marked ? "\xEF\xBB\xBF"
                       : form == Form::Utf16Le  ? "\xFF\xFE"
                       : form == Form::Utf16Be  ? "\xFE\xFF"
                                                : "";
    for (std::size_t k = 0; k < lines.size(); ++k) {
        for (const Piece& piece : lines[k]) {
            file += piece.raw.empty() ? InForm(piece.text, form) : piece.raw;
        }
        // A file can end without a final line end, which checks that the rewrite neither adds one
        // nor drops bytes at the end.
        if (k + 1 < lines.size() || lastEnd) {
            // Line ends take turns through `ends`. With {"\r\n", "\n", "\r"}, the lines get CRLF,
            // LF, CR, then CRLF again. They are converted to the form too, so in UTF-16 each end
            // is made of 2-byte units.
            file += InForm(ends[k % ends.size()], form);
        }
    }
    return file;
}

// The listed hits of a search of `folder`, as the window and the command line make them.
std::vector<lineseek::ReplaceTarget> Search(const std::string& folder, const std::string& text,
                                            bool matchCase, bool wholeWords, bool regex,
                                            std::size_t maxLineBytes = 0, unsigned threads = 1) {
    // Searches every file ("*") in the folder and all of its subfolders, with the same text and
    // flags the Replacement is given later.
    lineseek::SearchRequest request;
    request.folder = folder;
    request.text = text;
    request.mask = "*";
    request.subDirs = true;
    request.matchCase = matchCase;
    request.wholeWords = wholeWords;
    request.regex = regex;
    lineseek::SearchState state;
    // The plan comes from the state and the request. State, plan and options are then passed to
    // ScanFolder, which fills `targets`.
    const lineseek::RunPlan plan = lineseek::PlanRun(state, request);
    lineseek::ListedTargets targets;
    lineseek::ScanOptions options;
    // Stamping makes each target carry its file's stat stamp. The replace compares that stamp to
    // detect files that changed after the search, and TheSearchStampsEachFileFound checks it.
    options.stampFiles = true;
    // The preview test passes 4096 here so that long lines are cut the way the window keeps them.
    options.maxLineBytes = maxLineBytes;
    options.threads = threads;
    lineseek::ScanFolder(state, plan, targets, options);
    return targets.targets();
}

// Runs ReplaceInFiles in the constructor and keeps only its report. The description pair is the
// query text and the replacement text, which the journal lists as `what.text` and
// `what.replacement`.
struct Replace {
    lineseek::ReplaceReport report;
    explicit Replace(const std::vector<lineseek::ReplaceTarget>& targets,
                     const Replacement& replacement, lineseek::UndoJournal& journal,
                     const std::atomic<bool>* stop = nullptr) {
        // `stop` is an optional flag that ReplaceInFiles is given to check. Every test here passes
        // none.
        report = lineseek::ReplaceInFiles(targets, replacement, journal,
                                          {replacement.query().text(), replacement.text()}, stop);
    }
};

struct Mode {
    const char* name;
    const char* text;
    bool matchCase;
    bool wholeWords;
    bool regex;
    const char* replacement;
    // Lines 1, 3 and 4 after the replace (line 2 holds no hit).
    const char* line1;
    const char* line3;
    const char* line4;
};

// The same three lines are replaced in each mode. Case off changes FOO too, and match case leaves
// it. Whole words leaves "foobar" but changes "foo_x", as the rule table's "foo_bar" case shows.
// In regex mode, "${2}$1" puts o+ before f, so "FOO" becomes "OOF". "bär" holds a 2-byte
// character, so the UTF-16 forms are also checked on converted output.
const Mode kModes[] = {
    {"literal", "foo", false, false, false, "bär", "alpha bär beta", "bär bär_x bärbar",
     "tail bär"},
    {"match case", "foo", true, false, false, "bär", "alpha bär beta", "FOO bär_x bärbar",
     "tail bär"},
    {"whole words", "foo", false, true, false, "bär", "alpha bär beta", "bär bär_x foobar",
     "tail bär"},
    {"regex", "(f)(o+)", false, false, true, "${2}$1", "alpha oof beta", "OOF oof_x oofbar",
     "tail oof"},
};

// The loops run 4 forms × 4 line-end sets × 2 last-end choices × 4 modes = 128 files. Every file
// is checked byte for byte against one built the same way with the replaced lines.
TEST(FileRewrite, EveryByteOutsideTheSpansStays) {
    const Form forms[] = {Form::Bytes, Form::Utf8Marked, Form::Utf16Le, Form::Utf16Be};
    const std::vector<std::vector<std::string>> endings = {
        {"\n"}, {"\r\n"}, {"\r"}, {"\r\n", "\n", "\r"}};
    // One journal records all 128 replaces. Its folder lives in a separate tree, so it is never
    // inside a searched folder.
    const TempTree state;
    lineseek::UndoJournal journal(state.path() + "/undo");
    for (const Form form : forms) {
        // What is no text stays as it is: a NUL and bytes that are not UTF-8, or in UTF-16 a
        // lone surrogate and a NUL unit.
        const bool utf16 = form == Form::Utf16Le || form == Form::Utf16Be;
        const Piece odd = utf16 ? Piece{{}, Units({0xD800, 0x0000, 0x00E9}, form)}
                                : Piece{{}, std::string("\0\xFF\xFE\xE9", 4)};
        for (const auto& ends : endings) {
            for (const bool lastEnd : {true, false}) {
                for (const Mode& mode : kModes) {
                    SCOPED_TRACE(std::string(mode.name)
                                     .append(", form ")
                                     .append(std::to_string(static_cast<int>(form)))
                                     .append(", ends ")
                                     .append(std::to_string(ends.size()))
                                     .append(ends[0] == "\r" ? "CR" : "")
                                     .append(lastEnd ? ", last end" : ", no last end"));
                    // A fresh tree for each case, so each search finds exactly the one file.
                    TempTree tree;
                    // The same builder makes the file before and the expected file after.
                    // Everything but the replaced words, including the mark, the line ends and the
                    // odd bytes, must therefore come back the same.
                    const auto file = [&](const char* l1, const char* l3, const char* l4) {
                        return MakeFile({{{l1, {}}},
                                         {{"nothing ", {}}, odd, {" here", {}}},
                                         {{l3, {}}, odd},
                                         {{l4, {}}}},
                                        form, ends, lastEnd);
                    };
                    const std::string before =
                        file("alpha foo beta", "FOO foo_x foobar", "tail foo");
                    tree.write("f.txt", before);
                    const auto targets =
                        Search(tree.path(), mode.text, mode.matchCase, mode.wholeWords, mode.regex);
                    // One file with three listed lines (1, 3 and 4) shows that the search read
                    // every form and line end correctly before the replace is checked.
                    ASSERT_EQ(targets.size(), 1u);
                    ASSERT_EQ(targets[0].lines.size(), 3u);
                    const Replacement replacement(
                        MakeQuery(mode.text, mode.matchCase, mode.wholeWords, mode.regex),
                        mode.replacement);
                    const Replace done(targets, replacement, journal);
                    ASSERT_EQ(done.report.files.size(), 1u);
                    // An empty reason goes with a written file. The skip tests below show a reason
                    // being filled in.
                    EXPECT_EQ(done.report.files[0].reason, "");
                    EXPECT_EQ(done.report.files[0].outcome, FileOutcome::Written);
                    EXPECT_EQ(ReadFile(tree.at("f.txt")), file(mode.line1, mode.line3, mode.line4));
                }
            }
        }
    }
}

// The replacement "\xFF" is not UTF-8, so it cannot be turned into UTF-16 units. The file is
// skipped whole, and the reason names the first line with a hit.
TEST(FileRewrite, AReplacementUtf16CannotHoldSkipsTheFile) {
    TempTree tree;
    const std::string before = MakeFile({{{"a foo b", {}}}}, Form::Utf16Le, {"\r\n"}, true);
    tree.write("u.txt", before);
    const TempTree state;
    lineseek::UndoJournal journal(state.path() + "/undo");
    const Replacement replacement(MakeQuery("foo", false, false, false), "\xFF");
    const Replace done(Search(tree.path(), "foo", false, false, false), replacement, journal);
    ASSERT_EQ(done.report.files.size(), 1u);
    EXPECT_EQ(done.report.files[0].outcome, FileOutcome::Skipped);
    EXPECT_EQ(done.report.files[0].reason,
              "line 1: the replacement is not UTF-8 text, which a UTF-16 file cannot hold");
    EXPECT_EQ(ReadFile(tree.at("u.txt")), before);
}

// The file has no mark at its start. Replacing X with nothing would move the three mark bytes to
// the front, so the replace refuses, and the bytes must stay exactly as they were.
TEST(FileRewrite, AFileMustNotComeToStartWithAByteOrderMark) {
    TempTree tree;
    tree.write("m.txt", "X\xEF\xBB\xBF rest\n");
    const TempTree state;
    lineseek::UndoJournal journal(state.path() + "/undo");
    const Replacement replacement(MakeQuery("X", true, false, false), "");
    const Replace again(Search(tree.path(), "X", true, false, false), replacement, journal);
    ASSERT_EQ(again.report.files.size(), 1u);
    EXPECT_EQ(again.report.files[0].reason,
              "the replacement would make it start with a byte order mark");
    EXPECT_EQ(ReadFile(tree.at("m.txt")), "X\xEF\xBB\xBF rest\n");
}

// leftOut {0, 2} on the first listed line drops its first and third hits, so only the middle "foo"
// changes there. The second line still changes, which makes 2 changes in all.
TEST(FileRewrite, OnlyThePickedChangesAreMade) {
    TempTree tree;
    tree.write("p.txt", "foo foo foo\nfoo\n");
    const TempTree state;
    lineseek::UndoJournal journal(state.path() + "/undo");
    auto targets = Search(tree.path(), "foo", true, false, false);
    ASSERT_EQ(targets.size(), 1u);
    targets[0].lines[0].leftOut = {0, 2};
    const Replacement replacement(MakeQuery("foo", true, false, false), "X");
    const Replace done(targets, replacement, journal);
    EXPECT_EQ(done.report.files[0].changes, 2u);
    EXPECT_EQ(ReadFile(tree.at("p.txt")), "foo X foo\nX\n");
}

// The long line is 10000 'a' bytes, a space, then "foo", so "foo" spans bytes 10001 to 10004. A
// change is {start, end, new text} with the end excluded, as in {4, 7} for "one foo".
TEST(FileRewrite, PreviewTellsEachLineAndItsChangesWithoutWriting) {
    TempTree tree;
    const std::string longLine = std::string(10000, 'a') + " foo";
    tree.write("v.txt", "one foo\r\n" + longLine + "\n");
    // Lines cut as the window keeps them: the preview reads the whole line again.
    const auto targets = Search(tree.path(), "foo", true, false, false, 4096);
    ASSERT_EQ(targets.size(), 1u);
    const Replacement replacement(MakeQuery("foo", true, false, false), "bar");
    const lineseek::FilePreview preview = lineseek::PreviewFile(targets[0], replacement);
    EXPECT_EQ(preview.skipped, "");
    ASSERT_EQ(preview.lines.size(), 2u);
    EXPECT_EQ(preview.lines[0].number, 1);
    // The line text has no line end: the CRLF after "one foo" is not part of it.
    EXPECT_EQ(preview.lines[0].text, "one foo");
    EXPECT_EQ(preview.lines[0].changes, (std::vector<Change>{{4, 7, "bar"}}));
    EXPECT_EQ(preview.lines[1].text, longLine);
    EXPECT_EQ(preview.lines[1].changes, (std::vector<Change>{{10001, 10004, "bar"}}));
    // A preview only reads, so the file must hold exactly what was written.
    EXPECT_EQ(ReadFile(tree.at("v.txt")), "one foo\r\n" + longLine + "\n");
}

// Each file found is stamped as it was when it was read, whatever the number of threads.
TEST(FileRewrite, TheSearchStampsEachFileFound) {
    // Sixty matching files, every third one about 300 KB, beside sixty files with no hit. The run
    // therefore mixes slow and fast reads across threads.
    TempTree tree;
    for (int k = 0; k < 60; ++k) {
        tree.write(NumberedName("s/f", k),
                   k % 3 == 0 ? std::string(300000, 'x') + "foo\n" : "foo\n");
        tree.write(NumberedName("s/g", k), "nothing\n");
    }
    // The same tree is searched with one thread and with three, and the stamps must be correct
    // both times.
    for (const unsigned threads : {1u, 3u}) {
        const auto targets = Search(tree.path(), "foo", true, false, false, 0, threads);
        ASSERT_EQ(targets.size(), 60u);
        for (const auto& target : targets) {
            struct stat st {};
            ASSERT_EQ(::stat(target.path.c_str(), &st), 0);
            ASSERT_TRUE(target.stamp.has_value()) << target.path;
            // Nothing changes the files between the search and this stat, so the stamp made during
            // the read must equal one made now.
            EXPECT_EQ(*target.stamp, lineseek::StampOf(st)) << target.path;
            EXPECT_TRUE(target.steady);
        }
    }
}

// --- Files left as they are ---

TEST(FileRewrite, AFileChangedAfterTheSearchIsLeftWithItsReason) {
    // Each case changes the file between the search and the replace in one way. Only the size,
    // only the time, only the file's identity, or only its content differs.
    const struct {
        const char* name;
        std::function<void(const std::string&)> change;
        const char* reason;
    } cases[] = {
        {"appended", [](const std::string& p) { std::ofstream(p, std::ios::app) << "more\n"; },
         "it changed since the search (its size)"},
        {"touched",
         [](const std::string& p) {
             // UTIME_OMIT keeps the access time, and the modification time is set to 12345
             // seconds. The size stays the same, so only the time shows the change.
             const timespec times[2] = {{0, UTIME_OMIT}, {12345, 0}};
             ::utimensat(AT_FDCWD, p.c_str(), times, 0);
         },
         "it changed since the search (its modification time)"},
        {"replaced by another file",
         [](const std::string& p) {
             // The new file has the same 12 bytes of length as the old one and is renamed over it.
             // What differs is which file is at the path.
             std::ofstream(p + ".new") << "x foo\ny foo\n";
             std::rename((p + ".new").c_str(), p.c_str());
         },
         "another file took its place since the search"},
        {"a line changed, its size and time put back",
         [](const std::string& p) {
             // The stat is taken before the write, so its times can be put back afterwards.
             struct stat st {};
             ::stat(p.c_str(), &st);
             // Opening with in|out writes over the first byte without truncating, so 'a' becomes
             // 'X' and the size is unchanged.
             std::fstream(p, std::ios::in | std::ios::out | std::ios::binary) << "X";
             const timespec times[2] = {st.st_atim, st.st_mtim};
             ::utimensat(AT_FDCWD, p.c_str(), times, 0);
         },
         "line 1 changed since the search"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempTree tree;
        tree.write("c.txt", "a foo\nb foo\n");
        const TempTree state;
        lineseek::UndoJournal journal(state.path() + "/undo");
        const auto targets = Search(tree.path(), "foo", true, false, false);
        c.change(tree.at("c.txt"));
        // What the file holds after the change. The skipped replace must leave exactly that.
        const std::string changed = ReadFile(tree.at("c.txt"));
        const Replace done(targets, Replacement(MakeQuery("foo", true, false, false), "bar"),
                           journal);
        ASSERT_EQ(done.report.files.size(), 1u);
        EXPECT_EQ(done.report.files[0].outcome, FileOutcome::Skipped);
        EXPECT_EQ(done.report.files[0].reason, c.reason);
        EXPECT_EQ(ReadFile(tree.at("c.txt")), changed);
    }
}

// Three files share one replace. The report lists them in the order the targets were given, so
// files[0], [1] and [2] are the link, the hard-linked file and the read-only file.
TEST(FileRewrite, LinksAndReadOnlyFiles) {
    TempTree tree;
    tree.write("real/target.txt", "foo\n");
    tree.symlink("real/target.txt", "link.txt");
    tree.write("shared.txt", "foo\n");
    // A second name for shared.txt gives it a link count of 2.
    ASSERT_EQ(::link(tree.at("shared.txt").c_str(), tree.at("real/other-name.txt").c_str()), 0);
    tree.write("ro.txt", "foo\n");
    ::chmod(tree.at("ro.txt").c_str(), 0444);
    const TempTree state;
    lineseek::UndoJournal journal(state.path() + "/undo");
    std::vector<lineseek::ReplaceTarget> targets;
    for (const char* name : {"link.txt", "shared.txt", "ro.txt"}) {
        // Each file is first searched as if named directly as the place to search.
        auto found = Search(tree.at(name), "foo", true, false, false);
        // A file named as "Search in:" is no folder: search its folder and take its target.
        if (found.empty()) {
            // The folder search finds every "foo" file in the tree, other-name.txt included. Only
            // the one whose path is this name is kept.
            for (auto& t : Search(tree.path(), "foo", true, false, false)) {
                if (t.path == tree.at(name)) {
                    found.push_back(t);
                }
            }
        }
        ASSERT_EQ(found.size(), 1u) << name;
        targets.push_back(found[0]);
    }
    const Replace done(targets, Replacement(MakeQuery("foo", true, false, false), "bar"), journal);
    ASSERT_EQ(done.report.files.size(), 3u);
    EXPECT_EQ(done.report.files[0].outcome, FileOutcome::Written);
    // Replacing through the symlink changes the file it points to, and the next check shows the
    // link itself is still a link.
    EXPECT_EQ(ReadFile(tree.at("real/target.txt")), "bar\n");
    struct stat st {};
    ASSERT_EQ(::lstat(tree.at("link.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(done.report.files[1].reason,
              "it has 2 hard links, which a new file in its place would part");
    EXPECT_EQ(ReadFile(tree.at("shared.txt")), "foo\n");
    EXPECT_EQ(done.report.files[2].reason, "it is read-only");
    EXPECT_EQ(ReadFile(tree.at("ro.txt")), "foo\n");
}

TEST(FileRewrite, TheNewFileHasTheOldOnesModeAndAttributes) {
    TempTree tree;
    tree.write("m.sh", "echo foo\n");
    ::chmod(tree.at("m.sh").c_str(), 0750);
    // `xattrs` and `acls` record whether the file system took each attribute. Only what was taken
    // is checked afterwards.
    const char value[] = "kept";
    const bool xattrs = ::setxattr(tree.at("m.sh").c_str(), "user.note", value, 4, 0) == 0;
    // An ACL that lets user 65534 read and write: version 2, then (tag, permissions, id) for
    // the owner, that user, the group, the mask and the others.
    const auto entry = [](std::uint16_t tag, std::uint16_t perm, std::uint32_t id) {
        std::string bytes(8, '\0');
        std::memcpy(bytes.data(), &tag, 2);
        std::memcpy(bytes.data() + 2, &perm, 2);
        std::memcpy(bytes.data() + 4, &id, 4);
        return bytes;
    };
    std::string acl("\x02\0\0\0", 4);
    acl += entry(0x01, 7, 0xFFFFFFFF) + entry(0x02, 6, 65534) + entry(0x04, 5, 0xFFFFFFFF) +
           entry(0x10, 7, 0xFFFFFFFF) + entry(0x20, 0, 0xFFFFFFFF);
    const bool acls = ::setxattr(tree.at("m.sh").c_str(), "system.posix_acl_access", acl.data(),
                                 acl.size(), 0) == 0;
    const TempTree state;
    lineseek::UndoJournal journal(state.path() + "/undo");
    const Replace done(Search(tree.path(), "foo", true, false, false),
                       Replacement(MakeQuery("foo", true, false, false), "bar"), journal);
    EXPECT_EQ(ReadFile(tree.at("m.sh")), "echo bar\n");
    struct stat st {};
    ASSERT_EQ(::stat(tree.at("m.sh").c_str(), &st), 0);
    // With the ACL, the mode's group bits show the mask's 7, so 0750 reads as 0770. Without it the
    // mode stays as set by chmod.
    EXPECT_EQ(st.st_mode & 07777, acls ? 0770u : 0750u); // the ACL's mask shows as the group's
    if (xattrs) {
        char got[16] = {};
        EXPECT_EQ(::getxattr(tree.at("m.sh").c_str(), "user.note", got, sizeof got), 4);
        EXPECT_STREQ(got, "kept");
    }
    if (acls) {
        std::string got(256, '\0');
        const ssize_t size =
            ::getxattr(tree.at("m.sh").c_str(), "system.posix_acl_access", got.data(), got.size());
        ASSERT_GT(size, 0);
        got.resize(static_cast<std::size_t>(size));
        EXPECT_EQ(got, acl);
    }
    // This check fails, with its message, when either attribute could not be set. A file system
    // without them is reported, not silently passed.
    EXPECT_TRUE(xattrs && acls) << "this file system keeps no attributes or ACLs: not tested";
    // Nothing else is left in the folder.
    std::size_t names = 0;
    // One name means the new file took the old one's name and no temporary file remains.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(tree.path())) {
        ++names;
    }
    EXPECT_EQ(names, 1u);
}

// A small file system filled up while a file is written: the file is left as it was and the
// new one is gone.
TEST(FileRewrite, AFullFileSystemMidFileLeavesTheOriginal) {
    // Mounting a tmpfs needs the right to mount. Without it the test is skipped, not failed.
    TempTree tree;
    const std::string mount = tree.at("small");
    tree.mkdir("small");
    if (::mount("tmpfs", mount.c_str(), "tmpfs", 0, "size=1m") != 0) {
        GTEST_SKIP() << "no tmpfs can be mounted here: " << std::strerror(errno);
    }
    // The body grows past 700 KB. Together with a new copy it cannot fit in a 1 MB file system, so
    // the write fails partway.
    std::string body = "foo first line\n";
    while (body.size() < 700 * 1024) {
        body += "some more text that fills the file up to most of the file system\n";
    }
    tree.write("small/big.txt", body);
    const TempTree state;
    lineseek::UndoJournal journal(state.path() + "/undo");
    const Replace done(Search(mount, "foo", true, false, false),
                       Replacement(MakeQuery("foo", true, false, false), "bar"), journal);
    ASSERT_EQ(done.report.files.size(), 1u);
    EXPECT_EQ(done.report.files[0].outcome, FileOutcome::Skipped);
    // The reason carries the system's error text for ENOSPC, so the check looks for that phrase.
    EXPECT_NE(done.report.files[0].reason.find("No space left on device"), std::string::npos)
        << done.report.files[0].reason;
    EXPECT_EQ(ReadFile(mount + "/big.txt"), body);
    std::size_t names = 0;
    // Only big.txt may remain: the partly written new file must be removed.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(mount)) {
        ++names;
    }
    EXPECT_EQ(names, 1u);
    ::umount(mount.c_str());
}

// --- The undo journal ---

TEST(UndoJournal, UndoPutsBackWhatWasAndLeavesWhatChangedSince) {
    // When the journal is on the same file system as the files, they are kept as hard links. In
    // /dev/shm, another file system, they are kept as copies. Both ways must undo alike.
    for (const bool sameFileSystem : {true, false}) {
        SCOPED_TRACE(sameFileSystem ? "kept as hard links" : "kept as copies");
        TempTree tree;
        TempTree elsewhere; // /tmp, like the tree
        const std::string journalFolder = sameFileSystem
                                              ? elsewhere.path() + "/undo"
                                              : NumberedName("/dev/shm/lineseek-undo-", ::getpid());
        tree.write("a.txt", "keep foo\n");
        tree.write("b.txt", "foo too\n");
        ::chmod(tree.at("a.txt").c_str(), 0640);
        lineseek::UndoJournal journal(journalFolder);
        const Replace done(Search(tree.path(), "foo", true, false, false),
                           Replacement(MakeQuery("foo", true, false, false), "bar"), journal);
        ASSERT_EQ(done.report.count(FileOutcome::Written), 2u);
        std::string failure;
        // `list` reports a problem through its `failure` argument and returns the replaces, newest
        // first.
        const auto entries = journal.list(failure);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].what.text, "foo");
        EXPECT_EQ(entries[0].what.replacement, "bar");
        EXPECT_EQ(entries[0].files, 2u);
        EXPECT_TRUE(entries[0].complete);
        // b.txt is edited after the replace, so undo must leave it and say why, while a.txt is put
        // back.
        std::ofstream(tree.at("b.txt"), std::ios::app) << "edited\n";

        // With no id given, undo takes the newest replace not yet undone.
        const lineseek::UndoReport undone = journal.undo(std::nullopt);
        EXPECT_EQ(undone.failure, "");
        EXPECT_EQ(undone.id, done.report.journalId);
        ASSERT_EQ(undone.files.size(), 2u);
        EXPECT_TRUE(undone.files[0].restored);
        EXPECT_FALSE(undone.files[1].restored);
        EXPECT_EQ(undone.files[1].path, tree.at("b.txt"));
        EXPECT_EQ(undone.files[1].reason, "it changed since the replace");
        EXPECT_EQ(ReadFile(tree.at("a.txt")), "keep foo\n");
        EXPECT_EQ(ReadFile(tree.at("b.txt")), "bar too\nedited\n");
        struct stat st {};
        ::stat(tree.at("a.txt").c_str(), &st);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        EXPECT_TRUE(journal.list(failure)[0].undone);
        // After the one replace is undone, nothing is left to undo.
        EXPECT_EQ(journal.undo(std::nullopt).failure, "no replace is left to undo");
        // The /dev/shm folder belongs to no TempTree, so it is removed here.
        std::filesystem::remove_all(journalFolder);
    }
}

// The file goes x0 → x1 → ... → x22 over 22 replaces, with ids 1 to 22. Only the newest 20 are
// kept, ids 22 down to 3. Undoing all 20 leaves what replace 3 found, "x2".
TEST(UndoJournal, KeepsTheLastTwentyReplaces) {
    TempTree tree;
    const TempTree state;
    lineseek::UndoJournal journal(state.path() + "/undo");
    tree.write("files/f.txt", "x0\n");
    for (int k = 0; k < 22; ++k) {
        const std::string from = NumberedName("x", k);
        const Replace done(
            Search(tree.at("files"), from, true, false, false),
            Replacement(MakeQuery(from, true, false, false), NumberedName("x", k + 1)), journal);
        ASSERT_EQ(done.report.count(FileOutcome::Written), 1u) << k;
    }
    std::string failure;
    const auto entries = journal.list(failure);
    ASSERT_EQ(entries.size(), lineseek::UndoJournal::kKeptReplaces);
    EXPECT_EQ(entries.front().id, 22);
    EXPECT_EQ(entries.back().id, 3);
    // Each can be undone in turn, newest first.
    for (int k = 22; k >= 3; --k) {
        const auto undone = journal.undo(std::nullopt);
        ASSERT_EQ(undone.id, k);
        ASSERT_EQ(undone.files.size(), 1u);
        EXPECT_TRUE(undone.files[0].restored) << undone.files[0].reason;
    }
    EXPECT_EQ(ReadFile(tree.at("files/f.txt")), "x2\n");
}

// A search of the folder that holds the journal lists the journal's kept files: a replace leaves
// them, so that undo still has them.
TEST(UndoJournal, TheJournalsOwnFilesAreNeverReplaced) {
    // The journal folder lies inside the searched home, so the second search also finds the
    // journal's own files that contain "foo".
    TempTree home;
    home.write("notes.txt", "foo\n");
    lineseek::UndoJournal journal(home.path() + "/.local/state/lineseek/undo");
    const Replacement replacement(MakeQuery("foo", true, false, false), "bar");
    ASSERT_EQ(Replace(Search(home.path(), "foo", true, false, false), replacement, journal)
                  .report.count(FileOutcome::Written),
              1u);
    // Puts "foo" back, so the second replace has notes.txt to change again.
    home.write("notes.txt", "foo\n");
    const Replace again(Search(home.path(), "foo", true, false, false), replacement, journal);
    // The kept file and the replace's description ("text foo") are found, and left.
    ASSERT_EQ(again.report.files.size(), 3u);
    for (const lineseek::FileResult& file : again.report.files) {
        const bool journals = file.path.find("/undo/") != std::string::npos;
        EXPECT_EQ(file.reason, journals ? "it is a file of the undo journal" : "") << file.path;
    }
    EXPECT_EQ(again.report.count(FileOutcome::Written), 1u);
    // The first replace's kept file still holds what notes.txt held before it.
    EXPECT_EQ(ReadFile(home.path() + "/.local/state/lineseek/undo/1/1"), "foo\n");
}

TEST(UndoJournal, AJournalThatCannotBeWrittenWritesNothing) {
    TempTree tree;
    tree.write("f.txt", "foo\n");
    // A regular file where the journal's parent folder should be, so the journal folder can never
    // be made.
    tree.write("not-a-folder", "");
    lineseek::UndoJournal journal(tree.path() + "/not-a-folder/undo");
    const Replace done(Search(tree.path(), "foo", true, false, false),
                       Replacement(MakeQuery("foo", true, false, false), "bar"), journal);
    // The whole replace stops before any file: no file results are reported and f.txt is
    // untouched.
    EXPECT_NE(done.report.failure.find("the undo journal cannot be written"), std::string::npos);
    EXPECT_TRUE(done.report.files.empty());
    EXPECT_EQ(ReadFile(tree.at("f.txt")), "foo\n");
}

// File k of the 500: in one of ten folders.
std::string FileOf(int k) {
    // File k goes in folder k % 10: file 23, for example, lands in the folder numbered 3.
    std::string name = NumberedName("d", k % 10);
    name += NumberedName("/f", k);
    return name;
}

// A replace of 500 files killed at random points: every file is whole, old or new, and undo
// puts back every old one.
TEST(UndoJournal, AReplaceKilledAtAnyPointCanBeUndone) {
    // A fixed seed, so every run kills the child at the same sequence of delays.
    std::mt19937 random(20260101);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(NumberedName("round ", round));
        TempTree tree;
        TempTree state;
        std::vector<std::string> before(500);
        std::vector<std::string> after(500);
        for (int k = 0; k < 500; ++k) {
            std::string body;
            // Files get 40 to 89 lines, every seventh line with "foo" and an LF, the rest CRLF.
            // This gives the files different sizes and line ends.
            for (int line = 0; line < 40 + k % 50; ++line) {
                body += NumberedName("line ", line);
                body += line % 7 == 0 ? " foo\n" : " bar\r\n";
            }
            before[static_cast<std::size_t>(k)] = body;
            // The expected result of the whole replace, made separately with std::regex_replace,
            // which replaces every "foo".
            after[static_cast<std::size_t>(k)] =
                std::regex_replace(body, std::regex("foo"), "a much longer replacement");
            tree.write(FileOf(k), body);
        }
        const auto targets = Search(tree.path(), "foo", true, false, false);
        ASSERT_EQ(targets.size(), 500u);
        const std::string journalFolder = state.path() + "/undo";
        // Flushes stdio before fork, so buffered output is not written twice, once by each
        // process.
        std::fflush(nullptr);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child does the replace with its own journal object on the shared folder. _exit skips
        // the test framework's exit handlers and destructors, which belong to the parent.
        if (child == 0) {
            lineseek::UndoJournal journal(journalFolder);
            lineseek::ReplaceInFiles(
                targets,
                Replacement(MakeQuery("foo", true, false, false), "a much longer replacement"),
                journal, {"foo", "a much longer replacement"});
            ::_exit(0);
        }
        // Anywhere from the start to past the end (a whole replace takes a few seconds here).
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000000));
        ::kill(child, SIGKILL);
        // Waits for the killed child, so its writes have stopped before any file is read.
        int status = 0;
        ::waitpid(child, &status, 0);
        std::size_t renamed = 0;
        for (int k = 0; k < 500; ++k) {
            // Each file must be whole, either its old or its new text and never a mix. Files with
            // the new text are counted as renamed.
            const std::string now = ReadFile(tree.at(FileOf(k)));
            const bool old = now == before[static_cast<std::size_t>(k)];
            ASSERT_TRUE(old || now == after[static_cast<std::size_t>(k)]) << "file " << k;
            renamed += old ? 0 : 1;
        }
        // No stray file is left in the tree.
        std::size_t names = 0;
        // Only regular files are counted, so 500 means no temporary file was left behind by the
        // kill.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(tree.path())) {
            names += entry.is_regular_file() ? 1 : 0;
        }
        EXPECT_EQ(names, 500u);
        // A new journal object on the same folder, as a program started after a crash would open
        // it.
        lineseek::UndoJournal journal(journalFolder);
        // If no file had changed, there would be nothing to put back.
        if (renamed > 0) {
            const lineseek::UndoReport undone = journal.undo(std::nullopt);
            ASSERT_EQ(undone.failure, "");
            for (const lineseek::UndoneFile& file : undone.files) {
                EXPECT_TRUE(file.restored) << file.path << ": " << file.reason;
            }
        }
        // After undo, every file must hold its text from before the replace.
        for (int k = 0; k < 500; ++k) {
            ASSERT_EQ(ReadFile(tree.at(FileOf(k))), before[static_cast<std::size_t>(k)])
                << "file " << k << " (" << renamed << " renamed before the kill)";
        }
    }
}

} // namespace
