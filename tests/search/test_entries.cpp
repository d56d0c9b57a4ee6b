// The result entries: their text, and resolving an entry back to its file and line.

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "search/ResultEntries.h"

using lineseek::EntryKind;
using lineseek::FormatMatchEntry;
using lineseek::ResultEntries;

namespace {

struct FormatCase {
    std::int64_t line;
    std::string bytes;
    std::string text;
};

TEST(MatchEntryFormat, SixWideFieldThatWidensAndNeverTruncates) {
    const FormatCase cases[] = {
        {3, "x", "     3: x"},
        {42, "int a;", "    42: int a;"},
        {123456, "y", "123456: y"},
        {1234567, "z", "1234567: z"},
        {9876543210LL, "", "9876543210: "},
        {7, std::string("a\0b\tc", 5), std::string("     7: a\0b\tc", 13)},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(FormatMatchEntry(c.line, c.bytes), c.text) << c.line;
    }
}

// The field is made by hand for speed; it must read as printf's "%6d: " for every number,
// the extremes and negative ones included.
TEST(MatchEntryFormat, FieldReadsAsPrintf) {
    const std::int64_t numbers[] = {0,  1,      9,       10,        99999,     999999, 1000000,
                                    -1, -12345, -123456, INT64_MAX, INT64_MIN, 4096,   123456789};
    for (const std::int64_t n : numbers) {
        char expected[40];
        std::snprintf(expected, sizeof expected, "%6" PRId64 ": ", n);
        EXPECT_EQ(lineseek::LineNumberField(n).text(), std::string_view(expected)) << n;
        EXPECT_EQ(lineseek::LineNumberField::size(n), std::strlen(expected)) << n;
    }
}

// The list after two runs with Keep found lines, the second listing one file again, and a
// file under a relative folder whose path starts with a digit.
ResultEntries SampleList() {
    ResultEntries list;
    list.addFile("/src/a.c");                   // 0
    list.addMatch(3, "int a;", false);          // 1
    list.addMatch(42, "a = 1;", false);         // 2
    list.addFile("2024/notes.txt");             // 3
    list.addMatch(1234567, "late line", false); // 4
    list.addFile(" spaced/x");                  // 5
    list.addMatch(1, "first", true);            // 6
    list.addFile("/src/a.c");                   // 7: kept from the second run
    list.addMatch(9, "a = 2;", false);          // 8
    return list;
}

struct ResolveCase {
    std::ptrdiff_t index;
    std::string path;
    std::int64_t line;
};

TEST(Resolve, EachEntryOpensItsOwnFileAndLine) {
    const ResultEntries list = SampleList();
    const ResolveCase cases[] = {
        {0, "/src/a.c", 1},             // a file entry: its file at line 1
        {1, "/src/a.c", 3},             // the first match entry
        {2, "/src/a.c", 42},            // the second one: its own line, not the first's
        {3, "2024/notes.txt", 1},       // a path starting with a digit is still a file
        {4, "2024/notes.txt", 1234567}, // seven digits come back whole
        {5, " spaced/x", 1},            // so is one starting with a blank
        {6, " spaced/x", 1},
        {7, "/src/a.c", 1},
        {8, "/src/a.c", 9}, // Keep found: the nearest file entry above
    };
    for (const ResolveCase& c : cases) {
        const auto where = list.resolve(c.index);
        ASSERT_TRUE(where.has_value()) << c.index;
        EXPECT_EQ(where->path, c.path) << c.index;
        EXPECT_EQ(where->line, c.line) << c.index;
    }
    EXPECT_FALSE(list.resolve(-1).has_value());
    EXPECT_FALSE(list.resolve(9).has_value());
}

TEST(Entries, TextKindAndCutAsAdded) {
    const ResultEntries list = SampleList();
    const std::string expected[] = {
        "/src/a.c",  "     3: int a;", "    42: a = 1;", "2024/notes.txt", "1234567: late line",
        " spaced/x", "     1: first",  "/src/a.c",       "     9: a = 2;",
    };
    ASSERT_EQ(list.size(), std::size(expected));
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list.text(i), expected[i]) << i;
    }
    EXPECT_EQ(list.kind(3), EntryKind::File);
    EXPECT_EQ(list.kind(4), EntryKind::Match);
    EXPECT_TRUE(list.cut(6));
    EXPECT_FALSE(list.cut(1));
    EXPECT_EQ(list.filePath(8), "/src/a.c");
    EXPECT_EQ(list.bytes(4), "late line");
}

TEST(Entries, CopiesAreIndependentAndClearEmpties) {
    ResultEntries list = SampleList();
    const ResultEntries copy = list;
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(list.resolve(0).has_value());
    ASSERT_EQ(copy.size(), 9u);
    EXPECT_EQ(copy.text(4), "1234567: late line");
    list.addMatch(5, "no file yet", false); // ignored: a match entry needs a file entry
    EXPECT_TRUE(list.empty());
}

// Millions of entries must fit: each costs its bytes once plus a small fixed part.
TEST(Entries, MemoryPerEntryStaysNearTheLinesBytes) {
    ResultEntries list;
    const std::string line(60, 'x');
    constexpr std::size_t kEntries = 200000;
    list.addFile("/some/file");
    for (std::size_t i = 1; i < kEntries; ++i) {
        list.addMatch(static_cast<std::int64_t>(i), line, false);
    }
    EXPECT_LT(list.memoryBytes(), kEntries * (2 * line.size() + 32));
    EXPECT_EQ(list.text(kEntries - 1), FormatMatchEntry(kEntries - 1, line));
    // A line longer than the storage chunks keeps all of its bytes.
    const std::string longLine(3 << 20, 'y');
    list.addMatch(1, longLine, false);
    EXPECT_EQ(list.bytes(kEntries), longLine);
}

} // namespace
