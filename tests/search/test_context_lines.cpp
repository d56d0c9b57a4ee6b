// The lines around each hit (ContextLines) when the file's second reading is not what the scan
// read: a file rewritten, given lines before its hits, or cut short between the two readings
// gives its hits without context from the changed bytes, and says it changed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/scan/ContextLines.h"
#include "search/scan/FileScanner.h"
#include "search/test_engine_support.h"

namespace {

// The lines a file gives: "M number|line" for a hit, "X number|line" for a line around one,
// "|cut" after a line that went on.
class Lines : public lineseek::LineSink {
public:
    void matchingLine(std::int64_t number, std::string_view line, bool cut) override {
        add('M', number, line, cut);
    }
    void contextLine(std::int64_t number, std::string_view line, bool cut) override {
        add('X', number, line, cut);
    }
    std::string text;

private:
    void add(char kind, std::int64_t number, std::string_view line, bool cut) {
        text += std::string(1, kind) + " " + std::to_string(number) + "|" + std::string(line) +
                (cut ? "|cut\n" : "\n");
    }
};

struct Case {
    const char* name;
    std::string first;  // what the scan reads
    std::string second; // what the second reading reads
    std::size_t maxLineBytes;
    std::string expected;
    bool changed;
};

TEST(ContextLines, SecondReadingHeldAgainstTheHits) {
    const std::string file = "a\nhit 1\nb\nc\nd\nhit 2\ne\n";
    const Case cases[] = {
        {"the same file", file, file, 0, "X 1|a\nM 2|hit 1\nX 3|b\nX 5|d\nM 6|hit 2\nX 7|e\n",
         false},
        {"rewritten", file, "x\nx\nx\nx\nx\nx\nx\n", 0, "M 2|hit 1\nM 6|hit 2\n", true},
        {"two lines put before", file, "new 1\nnew 2\n" + file, 0, "M 2|hit 1\nM 6|hit 2\n", true},
        // The first hit was found the same; the lines after it wait for the second one.
        {"cut short after the first hit", file, "a\nhit 1\nb\n", 0, "X 1|a\nM 2|hit 1\nM 6|hit 2\n",
         true},
        {"a hit line grown", file, "a\nhit 1 and more\nb\nc\nd\nhit 2\ne\n", 0,
         "M 2|hit 1\nM 6|hit 2\n", true},
        {"the second hit rewritten", file, "a\nhit 1\nb\nc\nd\nhit 9\ne\n", 0,
         "X 1|a\nM 2|hit 1\nM 6|hit 2\n", true},
        // Lines kept up to a length are held against the hit as it was kept.
        {"the same file, lines cut", file, file, 4,
         "X 1|a\nM 2|hit |cut\nX 3|b\nX 5|d\nM 6|hit |cut\nX 7|e\n", false},
    };
    for (const Case& c : cases) {
        for (const std::size_t read : {std::size_t{1}, std::size_t{3}, std::size_t{1000}}) {
            lineseek::FileScanner scanner("hit", true, false, c.maxLineBytes);
            SplitSource scanned(c.first, {read});
            SplitSource again(c.second, {read});
            Lines out;
            lineseek::ContextLines context(again, out, {1, 1}, c.maxLineBytes);
            ASSERT_EQ(scanner.scan(scanned, context), lineseek::FileScanner::Status::Completed);
            context.finish();
            EXPECT_EQ(out.text, c.expected) << c.name << ", reads of " << read;
            EXPECT_EQ(context.changed(), c.changed) << c.name << ", reads of " << read;
        }
    }
}

} // namespace
