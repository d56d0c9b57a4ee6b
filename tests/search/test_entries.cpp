// The result entries: their text, and resolving an entry back to its file and line.
// ctest-labels: threads

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "search/entries/ResultEntries.h"

using lineseek::EntryKind;
using lineseek::EntryRow;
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
        EXPECT_EQ(EntryRow(EntryKind::Match, c.line, c.bytes).text(), c.text) << c.line;
    }
    // A file entry's row is its path alone; a context line's field is marked apart.
    EXPECT_EQ(EntryRow(EntryKind::File, 12, "/a/b 1").text(), "/a/b 1");
    EXPECT_EQ(EntryRow(EntryKind::Match, 12, "x", false, lineseek::LineMark::Context).text(),
              "    12- x");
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
        EXPECT_EQ(list.row(i).text(), expected[i]) << i;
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
    EXPECT_EQ(copy.row(4).text(), "1234567: late line");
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
    EXPECT_EQ(list.row(kEntries - 1).text(), EntryRow(EntryKind::Match, kEntries - 1, line).text());
    // A line longer than the storage chunks keeps all of its bytes.
    const std::string longLine(3 << 20, 'y');
    list.addMatch(1, longLine, false);
    EXPECT_EQ(list.bytes(kEntries), longLine);
}

// What a writer on one thread and a list adopting its blocks on another make: the same list as
// entries added one by one, whether the writer was told where the list ends (the chunks taken
// as they are) or not (copied), however the takes fall, with lines of every length.
struct WriterCase {
    const char* name;
    std::size_t listed; // entries the list holds before the writer's
    std::size_t told;   // what the writer is told of them
};

void PrintTo(const WriterCase& c, std::ostream* out) {
    *out << c.name;
}

class EntryWriter : public ::testing::TestWithParam<WriterCase> {};

void AddLines(std::size_t file, std::size_t lines, const auto& addFile, const auto& addMatch) {
    addFile("/tree/f" + std::to_string(file));
    for (std::size_t l = 1; l <= lines; ++l) {
        // Empty lines, short ones, and now and then one longer than a byte chunk's share.
        std::string line(l % 7 == 0 ? 0 : l % 50, static_cast<char>('a' + file % 26));
        if (l % 2500 == 0) {
            line.assign(300 * 1024, 'L');
        }
        line += std::to_string(l);
        addMatch(static_cast<std::int64_t>(l), line, l % 11 == 0, static_cast<std::int64_t>(l * 3));
    }
}

TEST_P(EntryWriter, AdoptedBlocksMakeTheListThatAddingMakes) {
    const WriterCase& c = GetParam();
    constexpr std::size_t kFiles = 40;
    const auto lines = [](std::size_t file) { return (file * 977) % 3000; };
    ResultEntries expected;
    ResultEntries list;
    for (ResultEntries* l : {&expected, &list}) {
        l->addFile("/kept/first");
        for (std::size_t i = 1; i < c.listed; ++i) {
            l->addMatch(static_cast<std::int64_t>(i), "kept", false);
        }
    }
    for (std::size_t f = 0; f < kFiles; ++f) {
        AddLines(
            f, lines(f), [&](const std::string& path) { expected.addFile(path); },
            [&](std::int64_t n, const std::string& line, bool cut, std::int64_t at) {
                expected.addMatch(n, line, cut, at);
            });
    }

    ResultEntries::Writer writer(c.told);
    std::atomic<bool> done{false};
    std::thread producer([&] {
        for (std::size_t f = 0; f < kFiles; ++f) {
            AddLines(
                f, lines(f), [&](const std::string& path) { writer.addFile(path); },
                [&](std::int64_t n, const std::string& line, bool cut, std::int64_t at) {
                    writer.addMatch(n, line, cut, at);
                });
        }
        done.store(true);
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::size_t bytes = 0;
    for (;;) {
        const bool last = done.load();
        const ResultEntries::Block block = writer.take();
        bytes += block.byteCount();
        list.adopt(block);
        if (last && block.empty()) {
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            producer.detach();
            FAIL() << "the writer's entries were not all taken within 60 s";
        }
    }
    producer.join();
    EXPECT_EQ(writer.waiting(), 0u);
    EXPECT_EQ(writer.taken(), writer.written());
    EXPECT_EQ(bytes, writer.writtenBytes());
    ASSERT_EQ(list.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(list.row(i).text(), expected.row(i).text()) << i;
        ASSERT_EQ(list.filePath(i), expected.filePath(i)) << i;
        ASSERT_EQ(list.offset(i), expected.offset(i)) << i;
        ASSERT_EQ(list.cut(i), expected.cut(i)) << i;
    }
    // The store costs what adding one by one costs, give or take a chunk or two.
    EXPECT_LE(list.memoryBytes(), expected.memoryBytes() + (std::size_t{3} << 20));
    // The list goes on by itself after what it adopted.
    list.addMatch(77, "after", false);
    EXPECT_EQ(list.filePath(list.size() - 1), "/tree/f39");
}

INSTANTIATE_TEST_SUITE_P(Writers, EntryWriter,
                         ::testing::Values(WriterCase{"empty_list", 0, 0},
                                           WriterCase{"list_of_5000", 5000, 5000},
                                           WriterCase{"list_of_a_whole_chunk", 8192, 8192},
                                           WriterCase{"writer_told_wrongly", 5000, 0}),
                         [](const ::testing::TestParamInfo<WriterCase>& info) {
                             return std::string(info.param.name);
                         });

// A match before any file entry of the writer's is left out, as the list leaves it out.
TEST(EntryWriter, MatchBeforeAnyFileIsLeftOut) {
    ResultEntries::Writer writer;
    writer.addMatch(1, "orphan", false);
    writer.addFile("/f");
    writer.addMatch(2, "kept", false);
    ResultEntries list;
    list.adopt(writer.take());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.row(1).text(), "     2: kept");
    EXPECT_EQ(list.filePath(1), "/f");
}

} // namespace
