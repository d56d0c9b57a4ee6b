// The occurrence rule: the byte ranges a line's highlight covers, and the word test at a
// line's edges.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "search/match/Matcher.h"
#include "search/match/Occurrences.h"

namespace {

using lineseek::ByteRange;
using lineseek::FindOccurrences;
using lineseek::Matcher;

struct Case {
    const char* text;
    bool matchCase;
    bool wholeWords;
    std::string line;
    std::vector<ByteRange> ranges;
};

TEST(Occurrences, RangesFollowTheCaseAndWordRules) {
    const Case cases[] = {
        {"foo", true, false, "foo bar foo", {{0, 3}, {8, 11}}},
        {"foo", true, false, "FOO foo", {{4, 7}}},
        {"FOO", false, false, "FOO foo fOo", {{0, 3}, {4, 7}, {8, 11}}},
        // Whole words: only the occurrences with a separator or the line's edge each side.
        {"foo", true, true, "barfoo foo foobar foo", {{7, 10}, {18, 21}}},
        {"foo", true, true, "foo_x foo\tfoo", {{0, 3}, {6, 9}, {10, 13}}},
        // Bytes of 127 and above are word bytes: "caf\xE9" is no whole "caf".
        {"caf", true, true, "caf\xE9 caf", {{5, 8}}},
        // Overlapping and touching occurrences join into one range.
        {"aa", true, false, "aaaa", {{0, 4}}},
        {"ab", true, false, "abab", {{0, 4}}},
        {"x", true, false, "", {}},
        // Control bytes and NUL are ordinary bytes of the line.
        {"b", true, false, std::string("a\0b\x01", 4), {{2, 3}}},
    };
    for (const Case& c : cases) {
        const Matcher matcher(c.text, c.matchCase);
        EXPECT_EQ(FindOccurrences(matcher, c.line, c.wholeWords), c.ranges)
            << c.text << " in " << c.line;
    }
}

TEST(Occurrences, WordTestAtTheLineEdges) {
    const std::string line = "ab cd";
    EXPECT_TRUE(lineseek::IsWholeWordAt(line.data(), line.size(), 0, 2));
    EXPECT_TRUE(lineseek::IsWholeWordAt(line.data(), line.size(), 3, 2));
    EXPECT_FALSE(lineseek::IsWholeWordAt(line.data(), line.size(), 0, 1));
    EXPECT_FALSE(lineseek::IsWholeWordAt(line.data(), line.size(), 4, 1));
}

// A line cut short: what runs past the cut is not seen, and with whole words an occurrence
// that ends at the cut is not a word (the next byte is not known); one before it is.
TEST(Occurrences, CutLine) {
    const lineseek::OccurrenceScope cut{true};
    const Matcher matcher("foo", true);
    EXPECT_EQ(FindOccurrences(matcher, "a foo fo", true, cut), (std::vector<ByteRange>{{2, 5}}));
    EXPECT_EQ(FindOccurrences(matcher, "a foo foo", true, cut), (std::vector<ByteRange>{{2, 5}}));
    EXPECT_EQ(FindOccurrences(matcher, "a foo foo", false, cut),
              (std::vector<ByteRange>{{2, 5}, {6, 9}}));
    // Not cut: the line's end is its edge.
    EXPECT_EQ(FindOccurrences(matcher, "a foo foo", true),
              (std::vector<ByteRange>{{2, 5}, {6, 9}}));
}

// A part of a long line: within the part, the same bytes are covered as in the whole line's
// ranges (the word test sees the whole line).
TEST(Occurrences, PartOfALine) {
    std::string line;
    for (int i = 0; i < 2000; ++i) {
        line += i % 3 == 0 ? "foo " : i % 3 == 1 ? "xfoo " : "foofoo ";
    }
    const auto clip = [](const std::vector<ByteRange>& ranges, std::size_t from, std::size_t to) {
        std::vector<ByteRange> clipped;
        for (const auto& [begin, end] : ranges) {
            if (end > from && begin < to) {
                clipped.emplace_back(std::max(begin, from), std::min(end, to));
            }
        }
        return clipped;
    };
    const Matcher matcher("foo", true);
    for (const bool wholeWords : {false, true}) {
        const std::vector<ByteRange> all = FindOccurrences(matcher, line, wholeWords);
        ASSERT_FALSE(all.empty());
        for (const auto& [from, to] : std::vector<ByteRange>{{0, 1},
                                                             {1, 2},
                                                             {3, 4},
                                                             {5, 9},
                                                             {13, 16},
                                                             {16, 17},
                                                             {100, 7000},
                                                             {7001, 7002},
                                                             {0, line.size()}}) {
            EXPECT_EQ(clip(FindOccurrences(matcher, line, wholeWords, {false, from, to}), from, to),
                      clip(all, from, to))
                << from << "-" << to << (wholeWords ? " whole words" : "");
        }
    }
    EXPECT_TRUE(FindOccurrences(matcher, "foo", false, {false, 3, 9}).empty());
    EXPECT_TRUE(FindOccurrences(matcher, "fo", false).empty());
}

} // namespace
