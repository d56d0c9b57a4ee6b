// Regular expressions: the engine's entries beside an independent reference (PCRE2 run line by
// line on lines this test splits itself), hostile patterns, refused constructs, the literal
// filter and the occurrence rule for patterns.
// ctest-labels: threads

#include <gtest/gtest.h>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "search/match/Occurrences.h"
#include "search/match/Pattern.h"
#include "search/match/Query.h"
#include "search/scan/FileScanner.h"
#include "search/scan/Search.h"
#include "search/test_engine_support.h"
#include "support/TempTree.h"

namespace {

using lineseek::BadPattern;
using lineseek::ByteRange;
using lineseek::Query;

RunResult RunPattern(const std::string& folder, const std::string& pattern, bool matchCase,
                     bool wholeWords, bool subDirs, unsigned threads,
                     std::size_t maxLineBytes = 0) {
    lineseek::SearchRequest request = RequestFor(folder, pattern, subDirs, matchCase, wholeWords);
    request.regex = true;
    lineseek::ScanOptions options;
    options.threads = threads;
    options.maxLineBytes = maxLineBytes;
    return RunRequest(request, options);
}

// The reference: PCRE2 (a different engine) on UTF-8 with bytes that are not UTF-8 matching
// nothing, as RE2 treats them; the word test written with look-around rather than as the
// engine writes it.
class Reference {
public:
    Reference(const std::string& pattern, bool matchCase, bool wholeWords) {
        const std::string sep = R"([\x00-\x2f\x3a-\x40\x5b-\x60\x7b-\x7e])";
        const std::string full =
            wholeWords ? "(?:^|(?<=" + sep + "))(?:" + pattern + ")(?=" + sep + "|$)" : pattern;
        int error = 0;
        PCRE2_SIZE offset = 0;
        const uint32_t flags =
            PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | (matchCase ? 0u : PCRE2_CASELESS);
        code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(full.data()), full.size(), flags, &error,
                              &offset, nullptr);
        data_ = code_ ? pcre2_match_data_create_from_pattern(code_, nullptr) : nullptr;
    }
    ~Reference() {
        pcre2_match_data_free(data_);
        pcre2_code_free(code_);
    }
    bool ok() const { return code_ != nullptr; }
    bool hits(std::string_view line) const {
        return pcre2_match(code_, reinterpret_cast<PCRE2_SPTR>(line.data()), line.size(), 0, 0,
                           data_, nullptr) >= 0;
    }

private:
    pcre2_code* code_ = nullptr;
    pcre2_match_data* data_ = nullptr;
};

// The tree of the table: every line end, long lines, a line over the block size, bytes that
// are not UTF-8, a subfolder. Files in the order the walk lists them.
struct TreeFile {
    std::string name;
    std::string bytes;
    bool inSubfolder;
};

std::vector<TreeFile> TableTree() {
    // Fillers of short words, so that the reference (which backtracks) stays quick on them.
    auto words = [](const char* word, std::size_t bytes) {
        std::string text;
        while (text.size() < bytes) {
            text += word;
        }
        return text;
    };
    std::string longLine = words("x ", 40000);
    longLine += " Foo_bar(); mutex_lock(&m) ";
    std::string overBlock = words("y. ", 300 * 1024);
    overBlock += " static int my_probe(void) ";
    overBlock += words("z ", 200 * 1024);
    std::string hugeNoHit = words("q ", 600 * 1024);
    return {
        {"cr.txt", "alpha beta\rmutex_unlock(x)\rfoo() bar()\rstatic  int  a_probe(\r", false},
        {"crlf.txt",
         "static int foo_probe(struct dev *d)\r\nmutex_lock(&m);\r\n\r\nFOO BAR\r\n"
         "mutex_unlock(&m);\r\nfoo()\r\nPM_SUSPEND_RESUME\r\n",
         false},
        {"latin1.txt",
         std::string("caf\xe9 au lait\nna\xefve foo()\n\xff\xfe\nabc\xe9"
                     "def\n"),
         false},
        {"lf.txt",
         "The Quick brown fox\nfoo123 bar_456\n  PM_RESUME and pm_suspend\n"
         "x = a+b;\nend of file without newline foo()",
         false},
        {"long.txt", "first foo\n" + longLine + "\n" + overBlock + "\n" + hugeNoHit + "\nlast\n",
         false},
        // Bytes laid out like UTF-8 that are not (overlong, surrogate, past U+10FFFF), and the
        // two characters outside ASCII that fold with ASCII letters.
        {"unicode.txt",
         std::string("A\xe0\x80\xaf"
                     "B foo()\nA\xed\xa0\x80"
                     "B\nA\xf4\x90\x80\x80"
                     "B x\nx\xe2\x84\xaay_1\n\xc5\xbf Z9 \xe2\x84\xaa\n"),
         false},
        {"utf8.txt",
         "caf\xc3\xa9 CAF\xc3\x89\n\xce\xb1\xce\xb2\xce\xb3 greek\nK kelvin \xe2\x84\xaa\n", false},
        {"sub/deep.txt", "static int deep_probe(void)\nnothing here\nfoo() and bar()\n", true},
    };
}

// The hit lines of one file's bytes as the reference finds them, "M number|line" each. Lines
// end at CR LF, CR or LF; the file's end ends the last line.
std::string ReferenceLines(const std::string& b, const Reference& ref) {
    std::string entries;
    std::size_t start = 0;
    long number = 0;
    while (start < b.size()) {
        std::size_t end = b.find_first_of("\r\n", start);
        const std::size_t lineEnd = end == std::string::npos ? b.size() : end;
        ++number;
        const std::string_view line(b.data() + start, lineEnd - start);
        if (ref.hits(line)) {
            entries += "M " + std::to_string(number) + "|" + std::string(line) + "\n";
        }
        if (end == std::string::npos) {
            break;
        }
        start = b[end] == '\r' && end + 1 < b.size() && b[end + 1] == '\n' ? end + 2 : end + 1;
    }
    return entries;
}

// The entries the reference expects: each file with hits, then its hit lines.
std::string Expected(const std::vector<TreeFile>& files, const TempTree& tree, const Reference& ref,
                     bool subDirs) {
    std::string out;
    for (const TreeFile& file : files) {
        if (file.inSubfolder && !subDirs) {
            continue;
        }
        const std::string entries = ReferenceLines(file.bytes, ref);
        if (!entries.empty()) {
            out += "F " + tree.at(file.name) + "\n" + entries;
        }
    }
    return out;
}

// Patterns with and without a literal every match needs, anchors, classes, repetition, lazy
// repetition, alternation at the top and in groups, flags, and classes on bytes not UTF-8.
const char* const kTablePatterns[] = {
    "foo",
    "[A-Z]+_RESUME",
    "mutex_(lock|unlock)\\(",
    "\\bstatic\\s+int\\s+\\w+_probe\\(",
    "(?i)pm_(suspend|resume)",
    "\\w+\\(\\)",
    "^foo",
    "foo$",
    "^$",
    "b.r",
    "caf.",
    "na.ve",
    "[^a-z ]{3}",
    "a|K",
    "x{3,5}?y",
    "\\d+",
    "fo+\\(",
    "o\\+?b",
    "\xce\xb2|\xc3\xa9",
    "(?i)caf\xc3\xa9",
    "(?i)k",
    "kel.in",
    "foo|bar",
    "(?i)static|MUTEX_",
    "mutex_lock|a_probe\\(|caf\xc3\xa9",
    "^A.B",
    "A[^a-z]B",
    "\\W\\S",
    "^x\\w+",
    "[^\\w ]+",
    "[^\\W\\d]{2}",
};

TEST(Pattern, TableMatchesTheReferenceAtEveryThreadCount) {
    TempTree tree;
    const std::vector<TreeFile> files = TableTree();
    for (const TreeFile& file : files) {
        tree.write(file.name, file.bytes);
    }
    for (const char* pattern : kTablePatterns) {
        for (const bool matchCase : {false, true}) {
            for (const bool wholeWords : {false, true}) {
                for (const bool subDirs : {false, true}) {
                    const Reference ref(pattern, matchCase, wholeWords);
                    ASSERT_TRUE(ref.ok()) << pattern;
                    const std::string expected = Expected(files, tree, ref, subDirs);
                    for (const unsigned threads : {1u, 2u, 4u}) {
                        const RunResult r = RunPattern(tree.path(), pattern, matchCase, wholeWords,
                                                       subDirs, threads);
                        EXPECT_EQ(r.transcript, expected)
                            << "pattern " << pattern << " matchCase " << matchCase << " wholeWords "
                            << wholeWords << " subDirs " << subDirs << " threads " << threads;
                    }
                }
            }
        }
    }
}

class LineRecorder : public lineseek::LineSink {
public:
    void matchingLine(std::int64_t number, std::string_view line, bool cut) override {
        text += "M " + std::to_string(number) + "|" + std::string(line) + (cut ? "|cut\n" : "\n");
    }
    std::string text;
};

// Patterns with no literal for the filter are searched across whole blocks and their lines
// judged alone, or, when every branch of an alternation has one, filtered by those literals: random
// texts with every line end, lines longer than the block, blocks and reads of every size, the last
// line with or without its line end; patterns with ^ and $ in the middle of a block, matches that
// would span a line end (\s, (?s). and negated classes take CR and LF), empty matches. The patterns
// that the block cannot hold the same (\A, \z,
// (?-m)) run line by line and must agree too.
TEST(Pattern, BlockSearchAgreesWithTheReferenceWhereverTheBlocksEnd) {
    struct Case {
        const char* pattern;
        bool blocks;              // searched across blocks
        const char* reference{};  // the pattern the reference runs, when not the same
        std::size_t branches = 0; // literals of branches that filter the lines
        std::size_t run = 0;      // the length of the class run that filters the lines
    };
    // Letters in classes, so that no literal leaves the pattern to the filter. A leading ^
    // with no alternation beside it is matched line by line (each line at its start).
    const Case cases[] = {
        {"^[a]", false},
        {"[b]$", true},
        {"^$", false},
        {"[a]\\s+[b]", true},
        {"\\s", true},
        {"[^x][b]", true},
        {"a|b", false, nullptr, 2},
        {"(?i)k", true},
        {"\\d+", true},
        {"^\\d|a$", true},
        {"\\b[b]\\w*", true},
        {"[ab]{3,}", false, nullptr, 0, 3},
        {"[ab9]{2}\\s|x", true},
        {"[9_x]{3,}$", false, nullptr, 0, 3},
        {"(?i)[a-j]{2,3}[9x]", false, nullptr, 0, 2},
        {"[^x]{3,}", true},
        {"x*", true},
        {"\\W$", true},
        {"\\n", true},
        {"(?s).[b]", true},
        {"(a|9)\\W", true},
        {"\\A[a]", false, "^[a]"},
        {"[a]\\z", false, "[a]$"},
        {"(?-m)^[a]", false},
        {"(?m)^[b]", false},
        {"(^|x)[b]", true},
        {"ab|9x", false, nullptr, 2},
        {"a b|_x|K9", false, nullptr, 3},
        {"aa|a", false, nullptr, 2},
        {"\\bab|x9\\b", false, nullptr, 2},
        {"a\\s+b|9_|x", false, nullptr, 3},
    };
    std::mt19937 rng(20261215);
    const std::string alphabet("ab9 _x\r\n\xe9K", 10);
    for (int round = 0; round < 3000; ++round) {
        const Case& c = cases[round % std::size(cases)];
        std::string data(rng() % 200, '\0');
        for (char& ch : data) {
            ch = alphabet[rng() % alphabet.size()];
        }
        if (round % 7 == 0) {
            data.insert(rng() % (data.size() + 1), std::string(100 + rng() % 200, 'a'));
        }
        const bool matchCase = rng() % 2;
        const bool wholeWords = rng() % 3 == 0;
        const auto query = std::make_shared<const Query>(c.pattern, matchCase, wholeWords, true);
        ASSERT_EQ(query->searchesBlocks(), c.blocks) << c.pattern;
        ASSERT_EQ(query->branchFilters().matchers().size(), c.branches) << c.pattern;
        ASSERT_EQ(query->classRunFilter() ? query->classRunFilter()->length() : 0, c.run)
            << c.pattern;
        // PCRE2 takes \A and \z at the edges of a byte that is not UTF-8 too: ^ and $ there.
        const Reference ref(c.reference ? c.reference : c.pattern, matchCase, wholeWords);
        ASSERT_TRUE(ref.ok()) << c.pattern;
        const std::string expected = ReferenceLines(data, ref);
        const std::size_t block = 8 + rng() % 72;
        std::vector<std::size_t> reads;
        for (int i = 0; i < 3; ++i) {
            reads.push_back(1 + rng() % 90);
        }
        lineseek::FileScanner scanner(query, 0, block);
        SplitSource source(data, reads);
        LineRecorder out;
        ASSERT_EQ(scanner.scan(source, out), lineseek::FileScanner::Status::Completed);
        ASSERT_EQ(out.text, expected)
            << "round " << round << " pattern " << c.pattern << " case " << matchCase << " words "
            << wholeWords << " block " << block << " data [" << data << "]";
    }
}

// A long line is judged whole and cut for the entry only; a line with no hit past the cut.
TEST(Pattern, LongLinesAreMatchedWholeAndCutForTheEntry) {
    TempTree tree;
    const std::string line = std::string(300 * 1024, 'a') + " tail_end";
    tree.write("f.txt", "short\n" + line + "\n");
    for (const unsigned threads : {1u, 2u}) {
        const RunResult r =
            RunPattern(tree.path(), "a tail_end$", true, false, false, threads, 4096);
        EXPECT_EQ(r.transcript,
                  "F " + tree.at("f.txt") + "\nM 2|" + line.substr(0, 4096) + "|cut\n");
        const RunResult none = RunPattern(tree.path(), "^tail", true, false, false, threads, 4096);
        EXPECT_EQ(none.transcript, "");
    }
}

// Hostile patterns finish in time linear in the input. A backtracking engine takes minutes here
// (each line nearly matches, and 2^40 ways of splitting it are tried); the deadline is many
// times what a linear engine needs on a loaded machine.
TEST(Pattern, HostilePatternsFinishOnLargeInputs) {
    TempTree tree;
    std::string text;
    for (int i = 0; i < 20000; ++i) {
        text += std::string(40, 'a') + "!\n" + std::string(40, 'x') + "\n";
    }
    tree.write("f.txt", text);
    for (const char* pattern : {"(a+)+$", "(a|aa)*b", "(x+x+)+y", "(a*)*c", "(?:a|a)*!y"}) {
        auto run = std::async(std::launch::async, [&] {
            return RunPattern(tree.path(), pattern, true, false, false, 1).transcript;
        });
        if (run.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
            ADD_FAILURE() << "the pattern " << pattern
                          << " did not finish within 60 s: the engine backtracks";
            std::fflush(nullptr);
            std::_Exit(1); // the run cannot be stopped inside a line
        }
        EXPECT_EQ(run.get(), "") << pattern;
    }
}

TEST(Pattern, RefusedPatternsSayWhy) {
    struct Case {
        const char* pattern;
        const char* reason; // what the message must hold
    };
    const Case cases[] = {
        {"(a)\\1", "back-references (\\1) are not supported"},
        {"(?P<n>a)(?P=n)", "back-references ((?P=name)) are not supported"},
        {"foo(?=bar)", "look-ahead ((?=) is not supported"},
        {"foo(?!bar)", "look-ahead ((?!) is not supported"},
        {"(?<=foo)bar", "look-behind ((?<=) is not supported"},
        {"(?<!foo)bar", "look-behind ((?<!) is not supported"},
        {"a{1000}{1000}", "bad repetition operator"},
        {"(abc", "missing ): (abc, at character 1"},
        {"a(b(c)d", "missing ): a(b(c)d, at character 2"},
        {"ab[c", "missing ]"},
        {"x\xe9y", "invalid UTF-8"},
        {"((((((((((a{1000}){1000}){1000})))))))))", "invalid repetition size"},
        // Where: at the fault, also when the text RE2 names stands earlier where it is fine.
        {"abc)def", "unexpected ): abc)def, at character 4"},
        {"\xc3\xa9t\xc3\xa9)", "at character 4"},
        {"(a)b)", "at character 5"},
        {"(?P<n>a)(?P>n)", "invalid perl operator: (?P, at character 9"},
        {"*x*", "no argument for repetition operator: *, at character 1"},
        {"x*|*", "no argument for repetition operator: *, at character 4"},
        {"z-a[z-a]", "invalid character class range: z-a, at character 5"},
        {"a\\db\\", "trailing \\, at character 5"},
    };
    for (const Case& c : cases) {
        try {
            Query query(c.pattern, true, false, true);
            ADD_FAILURE() << c.pattern << " was accepted";
        } catch (const BadPattern& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos)
                << c.pattern << ": " << e.what();
        }
    }
    // The run refuses it before it starts: nothing is reported or counted.
    TempTree tree;
    tree.write("f.txt", "a\n");
    EXPECT_THROW(RunPattern(tree.path(), "(a)\\1", true, false, false, 2), BadPattern);
}

// The rules of characters: `.`, a negated class, \S, \W, \D, \P{..}, \pC and \p{Any} take one
// UTF-8 character and never bytes that only look like one (an overlong form, an encoded
// surrogate, a code point past U+10FFFF); with case folded, \w and \W stay ASCII, as \b is,
// while letters still fold (k finds the Kelvin sign). \B reads bytes: it holds between the
// bytes of one character.
TEST(Pattern, OneCharacterNeverBytesThatAreNotUtf8AndAsciiWordsUnderFolding) {
    const std::string overlong = "\xe0\x80\xaf";    // '/' in three bytes
    const std::string surrogate = "\xed\xa0\x80";   // U+D800
    const std::string beyond = "\xf4\x90\x80\x80";  // U+110000
    const std::string longest = "\xf4\x8f\xbf\xbf"; // U+10FFFF
    const std::string kelvin = "\xe2\x84\xaa";
    const std::string longS = "\xc5\xbf";
    struct Case {
        std::string pattern;
        bool matchCase;
        std::string line;
        bool hits;
    };
    const Case cases[] = {
        {"^A.B$", true, "A" + overlong + "B", false},
        {"^A.B$", true, "A" + surrogate + "B", false},
        {"^A.B$", true, "A" + beyond + "B", false},
        {"^A.B$", true,
         "A\xf0\x80\x80\xaf"
         "B",
         false},
        {"^A.B$", true,
         "A\xc3\xa9"
         "B",
         true},
        {"^A.B$", true, "A" + longest + "B", true},
        {"(?s)^A.B$", false, "A" + overlong + "B", false},
        {"^A[^a]B$", true, "A" + overlong + "B", false},
        {"^A[^a]B$", false, "A" + surrogate + "B", false},
        {"^A[^]a]B$", true, "A" + beyond + "B", false},
        {"^A[^a]B$", true, "A" + longest + "B", true},
        {"^A\\SB$", true, "A" + overlong + "B", false},
        {"^A\\WB$", true, "A" + surrogate + "B", false},
        {"^A\\DB$", true, "A" + beyond + "B", false},
        {"^A\\PLB$", true, "A" + overlong + "B", false},
        {"^A\\p{^L}B$", true, "A" + overlong + "B", false},
        {"^A\\pCB$", true, "A" + surrogate + "B", false},
        {"^A\\p{Any}B$", true, "A" + overlong + "B", false},
        {"^A[\\s\\S]B$", true, "A" + overlong + "B", false},
        {"^A[[:^alpha:]]B$", true, "A" + surrogate + "B", false},
        {"^A[\\x{80}-\\x{10FFFF}]B$", true, "A" + beyond + "B", false},
        {"^A[\\x{80}-\\x{10FFFF}]B$", true, "A" + longest + "B", true},
        {"^A[\\w\\W]B$", false, "A" + overlong + "B", false},
        {"^A[\\w\\W]B$", false,
         "A\xc3\xa9"
         "B",
         true},
        {"^A[^\\x{D800}]B$", true, "A" + surrogate + "B", false},
        {"^A.+B$", true, "A\xc3\xa9" + overlong + "B", false},
        // A byte that is not UTF-8 ends nothing else in the line.
        {"^A.$", true, "A\xc3\xa9" + overlong, false},
        {"caf.", true, "caf\xc3\xa9" + overlong, true},
        // \w and \W under folding: ASCII, in a class or not.
        {"^x\\wy$", false, "x" + kelvin + "y", false},
        {"^\\w$", false, longS, false},
        {"(?i)^\\w$", true, kelvin, false},
        {"^\\W$", false, kelvin, true},
        {"^\\W$", false, "k", false},
        {"^[\\w]$", false, kelvin, false},
        {"^[\\w.]$", false, longS, false},
        {"^[[:word:]]$", false, kelvin, false},
        {"^[\\W]$", false, longS, true},
        {"^[^\\w]$", false, kelvin, true},
        {"^[^\\w]$", false, "K", false},
        {"^[^\\wk]$", false, kelvin, false}, // k folds with the Kelvin sign
        {"^[^\\w.]$", false, longS, true},
        {"^[^\\W]$", false, kelvin, false},
        {"^[^\\W]$", false, "k", true},
        {"^[^\\W]$", false, "S", true},
        {"^[^\\Wk]$", false, "K", false},
        {"^[^\\Wk]$", false, "s", true},
        {"^[^\\Wk]$", false, longS, false},
        {"^[^\\Ws]$", false, kelvin, false},
        {"^[^[:^word:]]$", false, longS, false},
        {"^x\\w+$", false, "xK_9", true},
        // Letters still fold as Unicode folds them, and only when case is folded: a class of
        // k and K beside other alternatives too.
        {"^k$", false, kelvin, true},
        {"^(?:[kK]|x)$", false, kelvin, true},
        {"^(?:[kK]|x)$", true, kelvin, false},
        {"^(?:[Ss]|x)$", true, longS, false},
        {"^[kK\\P{L}]$", true, kelvin, false},
        {"^[a-z]$", false, longS, true},
        {"^[^a-z]$", false, kelvin, false},
        {"^\\w$", true, kelvin, false},
        // \B between the two bytes of \xc3\xa9, the only place in the line where it holds.
        {"\\B", true,
         "a\xc3\xa9"
         "a",
         true},
    };
    for (const Case& c : cases) {
        const Query query(c.pattern, c.matchCase, false, true);
        EXPECT_EQ(query.lineHits(c.line), c.hits)
            << c.pattern << (c.matchCase ? "" : " (case folded)") << " on " << c.line;
    }
}

// The literal a pattern's matches all hold: the filter must never leave out a line that hits.
TEST(Pattern, RequiredLiteral) {
    struct Case {
        const char* pattern;
        bool matchCase;
        const char* literal;
        bool folds;
    };
    const Case cases[] = {
        {"[A-Z]+_RESUME", true, "_RESUME", false},
        {"mutex_(lock|unlock)\\(", true, "mutex_", false},
        {"\\bstatic\\s+int\\s+\\w+_probe\\(", true, "_probe(", false},
        {"(?i)pm_(suspend|resume)", true, "pm_", true},
        {"\\w+\\(\\)", true, "()", false},
        {"a|b", true, "", false},
        {"abc?d", true, "ab", false},
        {"abc*d", true, "ab", false},
        {"ab{0,2}cd", true, "cd", false},
        {"ab{2}cd", true, "ab", false},
        {"ab+cd", true, "ab", false},
        {"x+?yz", true, "yz", false},
        {"desk", false, "de", true}, // k folds with the Kelvin sign
        {"caf\xc3\xa9s", true, "caf\xc3\xa9s", false},
        {"caf\xc3\xa9", false, "caf", true}, // é folds outside ASCII
        {"a\\.b\\Qc.d\\E", true, "a.b", false},
        {"[ab]cd(ef)gh", true, "cd", false},
        {"x{2,}", true, "x", false},
        {"a\\nb", true, "a", false},
        // A group of flags alone is no atom: what follows it repeats the atom before it.
        {"xz(?ii)*", true, "x", true},
        {"ab(?s)?c", true, "a", false},
        {"ab(?i)+c", true, "ab", true},
        {"xyz+(?m)*", true, "xy", false},
    };
    for (const Case& c : cases) {
        bool folds = false;
        EXPECT_EQ(lineseek::RequiredLiteral(c.pattern, c.matchCase, folds), c.literal) << c.pattern;
        EXPECT_EQ(folds, c.folds) << c.pattern;
    }
}

// The literals of an alternation's branches, one of which every match holds: none at all when
// one branch has none, or when there are too many to search for.
TEST(Pattern, BranchLiterals) {
    struct Case {
        const char* pattern;
        bool matchCase;
        std::vector<std::string> literals;
        bool folds;
    };
    const Case cases[] = {
        {"TODO|FIXME|XXX", true, {"TODO", "FIXME", "XXX"}, false},
        {"(?i)todo|fixme", true, {"todo", "fixme"}, true}, // the flag folds the later branch too
        {"a|b", false, {"a", "b"}, true},
        {"[A-Z]+_RESUME|pm_\\w+", true, {"_RESUME", "pm_"}, false},
        {"[|]x|y", true, {"x", "y"}, false},
        {"a\\|b|c", true, {"a|b", "c"}, false},
        {"ab|ab|cd", true, {"ab", "cd"}, false},
        {"ab|ab", true, {}, false}, // one text: not an alternation of literals
        {"a|", true, {}, false},    // the empty branch matches every line
        {"a|b*", true, {}, false},
        {"(a|b)", true, {}, false},
        {"k|x", false, {}, true}, // k folds with the Kelvin sign
        {"a|b|c|d|e|f|g|h|i", true, {}, false},
    };
    for (const Case& c : cases) {
        bool folds = false;
        EXPECT_EQ(lineseek::BranchLiterals(c.pattern, c.matchCase, folds), c.literals) << c.pattern;
        EXPECT_EQ(folds, c.folds) << c.pattern;
    }
}

// The run of one class that every match holds: the filter must never leave out a line that
// hits.
TEST(Pattern, RequiredClassRun) {
    struct Case {
        const char* pattern;
        bool matchCase;
        const char* bytes; // the class, every byte of it
        std::size_t length;
    };
    const Case cases[] = {
        {"[A-Z]{12,}", true, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 12},
        {"x\\d{3}y[a-c_]{5,9}", true, "_abc", 5},
        {"\\w{20}", true, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz", 20},
        {"[0-9a-f]{32}", false, "0123456789ABCDEFabcdef", 32}, // letters fold
        {"[\\]\\-]{4}", true, "-]", 4},
        {"[]a]{2,}", true, "]a", 2},
        {"[a-z]{12,}", false, "", 0}, // k and s fold outside ASCII
        {"[A-Z]+", true, "", 0},      // a run of one byte is no filter
        {"[A-Z]{0,5}", true, "", 0},
        {"[^a]{5}", true, "", 0},
        {"[\\s]{5}", true, "", 0},
        {"\\s{5}", true, "", 0},
        {"[[:upper:]]{5}", true, "", 0},
        {"[a\xc3\xa9]{5}", true, "", 0},
        {"[A-Z]{5}|x", true, "", 0},
        {"([A-Z]{5})", true, "", 0},
        {"[A-Z]{5}(?s)*", true, "", 0},
        {"[A-Z]{3}(?s){2}", true, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 6},
    };
    for (const Case& c : cases) {
        const lineseek::ClassRun run = lineseek::RequiredClassRun(c.pattern, c.matchCase);
        std::string bytes;
        for (unsigned b = 0; b < 256; ++b) {
            if (run.bytes.test(b)) {
                bytes += static_cast<char>(b);
            }
        }
        EXPECT_EQ(bytes, c.bytes) << c.pattern;
        EXPECT_EQ(run.length, c.length) << c.pattern;
    }
}

// The occurrence rule for patterns: the matches that make a line hit, joined where they touch,
// with the word test, a cut line's end, and a part of the line.
TEST(Pattern, Occurrences) {
    struct Case {
        const char* pattern;
        bool matchCase;
        bool wholeWords;
        bool cut;
        const char* line;
        std::vector<ByteRange> ranges;
    };
    const Case cases[] = {
        {"fo+", true, false, false, "foo fo f foooo", {{0, 3}, {4, 6}, {9, 14}}},
        {"\\w", true, false, false, "ab c", {{0, 2}, {3, 4}}},
        {"a*", true, false, false, "baab", {{1, 3}}},
        {"ab|abc", true, true, false, "abc ab", {{0, 3}, {4, 6}}},
        {"foo", true, true, false, "foobar foo_x", {{7, 10}}},
        {"foo", true, true, true, "foo bar foo", {{0, 3}}},
        {"\\.x", true, true, false, ".x.x .x", {{0, 2}, {5, 7}}},
        {"x\\.", true, true, false, "x.x. x.", {{2, 4}, {5, 7}}},
        {"caf\xc3\xa9", false, false, false, "CAF\xc3\x89 caf\xc3\xa9", {{0, 5}, {6, 11}}},
        {"b.d",
         true,
         false,
         false,
         "b\xe9"
         "d bxd",
         {{4, 7}}},
        {"^a|a$", true, false, false, "aba", {{0, 1}, {2, 3}}},
        // \w is ASCII; \pL is any letter.
        {"\\w+", true, false, false, "caf\xc3\xa9 x", {{0, 3}, {6, 7}}},
        {"\\pL+", true, false, false, "caf\xc3\xa9 x", {{0, 5}, {6, 7}}},
        // A whole word at byte 1 after a separator at byte 0, whether byte 0 was a match (and
        // the next search starts at byte 1) or not: the line's start is no left edge there.
        {"\\(", true, true, false, "((", {{0, 2}}},
        {"\\(", true, true, true, "(( ", {{0, 2}}},
        {"\\(*", true, true, false, " (", {{1, 2}}},
        {"\\(*", true, true, true, " ( ", {{1, 2}}},
        {"\\.x", true, true, false, "..x", {{1, 3}}},
        {"^\\(", true, true, false, "((", {{0, 1}}},
    };
    for (const Case& c : cases) {
        const Query query(c.pattern, c.matchCase, c.wholeWords, true);
        EXPECT_EQ(query.find(c.line, {c.cut}), c.ranges) << c.pattern << " on " << c.line;
    }
    // One match at a time from byte 1, as the viewer's find asks.
    std::size_t begin = 0;
    std::size_t end = 0;
    ASSERT_TRUE(Query("\\(", true, true, true).nextMatch("((", 1, begin, end));
    EXPECT_EQ(ByteRange(begin, end), ByteRange(1, 2));
    const Query query("o+", true, false, true);
    EXPECT_EQ(query.find("foo boo zoo", {false, 5, 7}), (std::vector<ByteRange>{{5, 7}}));
    EXPECT_EQ(query.find("foo boo zoo", {false, 2, 10}),
              (std::vector<ByteRange>{{1, 3}, {5, 7}, {9, 11}}));
}

} // namespace
