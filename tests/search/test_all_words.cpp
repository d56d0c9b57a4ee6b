// All words: the grammar of the terms, and which lines hit, held against a model written here
// from the README's rule (every wanted term on the line, in any order, no excluded one), through
// whole runs at one thread and several, over CR, LF and CR LF line ends and block edges.
// ctest-labels: threads

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "search/match/AsciiCase.h"
#include "search/match/Query.h"
#include "search/match/Terms.h"
#include "search/match/WordRule.h"
#include "search/test_engine_support.h"
#include "support/TempTree.h"

namespace {

// Accepted texts must parse to exactly the listed wanted and excluded terms. Refused ones must
// throw BadTerms.
TEST(AllWords, Grammar) {
    struct Case {
        const char* text;
        std::vector<std::string> wanted;
        std::vector<std::string> excluded;
        const char* refusal; // nullptr: taken
    };
    // The cases show that repeats are dropped ("a a -b -b"), that only the first '-' marks an
    // exclusion ("--x y" excludes "-x"), and that a quote inside a word stays part of the word.
    const Case cases[] = {
        {"alpha beta", {"alpha", "beta"}, {}, nullptr},
        {"  alpha\t beta  ", {"alpha", "beta"}, {}, nullptr},
        {"\"a phrase\" word", {"a phrase", "word"}, {}, nullptr},
        {"word -not", {"word"}, {"not"}, nullptr},
        {"word -\"not this\"", {"word"}, {"not this"}, nullptr},
        {"a - b", {"a", "-", "b"}, {}, nullptr}, // a lone '-' is a character
        {"say\"hi\" x", {"say\"hi\"", "x"}, {}, nullptr},
        {"a a -b -b", {"a"}, {"b"}, nullptr},
        {"a--b", {"a--b"}, {}, nullptr},
        {"--x y", {"y"}, {"-x"}, nullptr},
        {"", {}, {}, "no word to find"},
        {"   ", {}, {}, "no word to find"},
        {"-a -b", {}, {}, "every word is excluded"},
        {"a \"open", {}, {}, "a quote is not closed"},
        {"a \"\"", {}, {}, "a quoted term is empty"},
    };
    for (const Case& c : cases) {
        if (c.refusal == nullptr) {
            const lineseek::Terms terms = lineseek::ParseTerms(c.text);
            EXPECT_EQ(terms.wanted, c.wanted) << c.text;
            EXPECT_EQ(terms.excluded, c.excluded) << c.text;
        } else {
            try {
                lineseek::ParseTerms(c.text);
                // Reached only when ParseTerms returned instead of throwing.
                ADD_FAILURE() << "taken: " << c.text;
            } catch (const lineseek::BadTerms& e) {
                // The refusal text need only appear somewhere in the message.
                EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << e.what();
            }
        }
    }
}

// The model: a literal term occurs in the line, folded when Match case is off, and with Whole
// words only between separators.
bool ModelHolds(std::string_view line, const std::string& term, bool matchCase, bool wholeWords) {
    // With case off, both line and term are folded. The whole-word check then uses the unfolded
    // line at the offset found in the folded copy.
    const std::string hay = matchCase ? std::string(line) : lineseek::FoldAscii(line);
    const std::string needle = matchCase ? term : lineseek::FoldAscii(term);
    // Each occurrence is tried, stepping one byte so that overlapping ones count. For "aa" in "aaa
    // aa", the occurrences at 0 and 1 touch another 'a', and only the one at 4 stands alone.
    for (std::size_t at = hay.find(needle); at != std::string::npos;
         at = hay.find(needle, at + 1)) {
        if (!wholeWords || lineseek::IsWholeWordAt(line.data(), line.size(), at, term.size())) {
            return true;
        }
    }
    return false;
}

// Texts put together by appending: GCC 12's optimised build warns of a false overlap in a
// literal + a temporary string.
std::string FileName(int n) {
    // Gives "f0.txt", "f1.txt" and "f2.txt" for the three line ends.
    std::string name = "f";
    name += std::to_string(n);
    name += ".txt";
    return name;
}

std::string FileEntry(const std::string& path) {
    std::string entry = "F ";
    entry += path;
    entry += '\n';
    return entry;
}

// A hit entry as the transcript writes it, e.g. "M 3|alpha only\n".
std::string MatchEntry(std::size_t n, const std::string& line) {
    std::string entry = "M ";
    entry += std::to_string(n);
    entry += '|';
    entry += line;
    entry += '\n';
    return entry;
}

// A line hits when every wanted term holds and no excluded one does. "alpha -alpha" can therefore
// hit no line at all, and its expected transcript is empty.
bool ModelHits(std::string_view line, const lineseek::Terms& terms, bool matchCase,
               bool wholeWords) {
    for (const std::string& term : terms.wanted) {
        if (!ModelHolds(line, term, matchCase, wholeWords)) {
            return false;
        }
    }
    for (const std::string& term : terms.excluded) {
        if (ModelHolds(line, term, matchCase, wholeWords)) {
            return false;
        }
    }
    return true;
}

TEST(AllWords, RunsAgainstTheModel) {
    const std::vector<std::string> lines = {
        "alpha beta",          "beta gamma alpha", "alpha only",         "gamma beta",
        "the alpha-beta pair", "BETA ALPHA delta", "alphabet betamax",   "",
        "beta\talpha gamma",   "a phrase here",    "here a  phrase not", "phrase a",
    };
    // One file per line end, and one whose lines straddle the scanner's block edges.
    TempTree tree;
    // File e holds every line with the e-th line end, so the same line numbers are expected in all
    // three files.
    const char* ends[] = {"\n", "\r", "\r\n"};
    for (int e = 0; e < 3; ++e) {
        std::string text;
        for (const std::string& line : lines) {
            text += line + ends[e];
        }
        tree.write(FileName(e), text);
    }
    std::string big;
    std::vector<std::string> bigLines;
    // Each line gets 0 to 96 'x' and a space in front. Line lengths therefore vary, and lines fall
    // across the block edges at different places; the space keeps a term at the line's start a
    // whole word.
    for (int k = 0; big.size() < 600 * 1024; ++k) {
        const std::string& line = lines[static_cast<std::size_t>(k) % lines.size()];
        bigLines.push_back(std::string(static_cast<std::size_t>(k % 97), 'x') + " " + line);
        big += bigLines.back() + "\n";
    }
    tree.write("big.txt", big);

    const char* queries[] = {"alpha beta", "beta alpha -gamma", "\"a phrase\"", "phrase a -not",
                             "ALPHA",      "alpha -alpha",      "bet alph"};
    for (const char* text : queries) {
        const lineseek::Terms terms = lineseek::ParseTerms(text);
        for (const bool matchCase : {false, true}) {
            for (const bool wholeWords : {false, true}) {
                std::string expected;
                for (int e = 0; e < 3; ++e) {
                    std::string entries;
                    // Line numbers are 1-based, counting the lines of the list.
                    for (std::size_t n = 0; n < lines.size(); ++n) {
                        if (ModelHits(lines[n], terms, matchCase, wholeWords)) {
                            entries += MatchEntry(n + 1, lines[n]);
                        }
                    }
                    // A file with no hit gets no "F" entry.
                    if (!entries.empty()) {
                        expected += FileEntry(tree.at(FileName(e))) + entries;
                    }
                }
                std::string bigEntries;
                for (std::size_t n = 0; n < bigLines.size(); ++n) {
                    if (ModelHits(bigLines[n], terms, matchCase, wholeWords)) {
                        bigEntries += MatchEntry(n + 1, bigLines[n]);
                    }
                }
                if (!bigEntries.empty()) {
                    // big.txt is listed before f0.txt to f2.txt because the walk orders names
                    // bytewise and 'b' < 'f'.
                    expected = FileEntry(tree.at("big.txt")) + bigEntries + expected;
                }
                // One expected transcript serves both thread counts, so the output order must not
                // depend on the number of threads.
                for (const unsigned threads : {1u, 4u}) {
                    lineseek::SearchRequest request =
                        RequestFor(tree.path(), text, false, matchCase, wholeWords);
                    request.allWords = true;
                    lineseek::ScanOptions options;
                    options.threads = threads;
                    const RunResult run = RunRequest(request, options);
                    EXPECT_EQ(run.transcript, expected)
                        << text << " case " << matchCase << " words " << wholeWords << " threads "
                        << threads;
                }
            }
        }
    }
}

// Each term may be a pattern; the highlight shows every wanted term's matches, joined.
TEST(AllWords, PatternsAndHighlight) {
    // The wanted terms are the patterns "al.ha" and "b[e]ta", the excluded term is "d\w+a", and
    // case is off.
    const lineseek::Query query("al.ha -d\\w+a b[e]ta", false, false, true,
                                lineseek::Query::Use::Scan, lineseek::Query::Form::AllWords);
    EXPECT_TRUE(query.lineHits("beta then alpha"));
    // "delta" matches the excluded "d\w+a".
    EXPECT_FALSE(query.lineHits("beta alpha delta"));
    // There is no "beta" in the line.
    EXPECT_FALSE(query.lineHits("alpha"));
    const std::vector<lineseek::ByteRange> ranges = query.find("betalpha x beta");
    // In "betalpha x beta", b[e]ta covers 0..4 and al.ha covers 3..8. The overlap is joined into
    // 0..8, and the second beta is 11..15.
    EXPECT_EQ(ranges, (std::vector<lineseek::ByteRange>{{0, 8}, {11, 15}}));
    std::size_t begin = 0;
    std::size_t end = 0;
    // Searching from byte 3 of "x alpha beta" skips "alpha", which starts at 2, and finds "beta"
    // at 8..12.
    ASSERT_TRUE(query.nextMatch("x alpha beta", 3, begin, end));
    EXPECT_EQ(begin, 8u);
    EXPECT_EQ(end, 12u);
}

} // namespace
