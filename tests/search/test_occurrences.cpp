// The occurrence rule: the byte ranges a line's highlight covers, and the word test at a
// line's edges.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/Matcher.h"
#include "search/Occurrences.h"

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

} // namespace
