// Across lines: a pattern that may match line ends, every line a match touches listed once, in
// order; whatever the line ends (CR LF, CR, LF), the reads' sizes, the block edges and the
// number of threads; a file past the limit reported, the run going on.
// ctest-labels: threads

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "search/match/Query.h"
#include "search/scan/AcrossLinesScan.h"
#include "search/scan/FileScanner.h"
#include "search/test_engine_support.h"
#include "support/TempTree.h"

namespace {

// The line numbers a scan lists, joined: "1 2 5".
class Numbers : public lineseek::LineSink {
public:
    void matchingLine(std::int64_t lineNumber, std::string_view line, bool cut) override {
        (void)cut;
        if (!text.empty()) {
            text += ' ';
        }
        text += std::to_string(lineNumber);
        lines.emplace_back(line);
    }
    std::string text;
    std::vector<std::string> lines;
};

Numbers Scan(const std::string& pattern, const std::string& bytes, std::vector<std::size_t> reads,
             bool matchCase = true, bool wholeWords = false) {
    auto query = std::make_shared<const lineseek::Query>(pattern, matchCase, wholeWords, true,
                                                         lineseek::Query::Use::Scan,
                                                         lineseek::Query::Form::AcrossLines);
    lineseek::FileScanner scanner(query, 0);
    SplitSource source(bytes, std::move(reads));
    Numbers numbers;
    EXPECT_EQ(scanner.scan(source, numbers), lineseek::FileScanner::Status::Completed);
    return numbers;
}

TEST(AcrossLines, TableOfPatternsAndLineEnds) {
    struct Case {
        const char* pattern;
        const char* text; // '\n' stands for the line end of the run
        const char* lines;
    };
    const Case cases[] = {
        {"f\\(\\n\\s*int", "int f(\n  int a)\n{\n", "1 2"},
        {"a\\nb", "a\nb\na\nc\na\nb", "1 2 5 6"},
        {"a\\n\\nb", "a\n\nb\n", "1 2 3"},                    // an empty line inside a match
        {"(?s)begin.*end", "x\nbegin\ny\nend\nz\n", "2 3 4"}, // . takes line ends with (?s)
        {"begin.*end", "x\nbegin\ny\nend\nz\n", ""},          // and not without
        {"^b", "ab\nba\nbb\n", "2 3"},                        // ^ at each line's start
        {"a$", "ba\nab\na\n", "1 3"},                         // $ at each line's end
        {"x\\n", "x\ny\nx", "1"},                             // a line end after the last x? none
        {"\\n", "a\nb\nc\n", "1 2 3"},                        // each line end, its line
        {"q", "", ""},
        {"y+", "y\nyy\nxy\n", "1 2 3"},
        {"c\\nd\\ne", "c\nd\ne\nc\nd\n", "1 2 3"},
    };
    for (const Case& c : cases) {
        for (const char* end : {"\n", "\r", "\r\n"}) {
            std::string text;
            for (const char* p = c.text; *p != '\0'; ++p) {
                text += *p == '\n' ? std::string(end) : std::string(1, *p);
            }
            for (const std::vector<std::size_t>& reads :
                 {std::vector<std::size_t>{1 << 20}, std::vector<std::size_t>{1},
                  std::vector<std::size_t>{3, 1, 7}}) {
                EXPECT_EQ(Scan(c.pattern, text, reads).text, c.lines)
                    << c.pattern << " with line end " << (end[0] == '\r' ? "CR" : "LF")
                    << (end[1] != '\0' ? " LF" : "") << " reads " << reads.front();
            }
        }
    }
}

TEST(AcrossLines, CaseAndWholeWords) {
    EXPECT_EQ(Scan("end\\nbegin", "END\nBegin\n", {1 << 20}, false).text, "1 2");
    EXPECT_EQ(Scan("end\\nbegin", "END\nBegin\n", {1 << 20}, true).text, "");
    EXPECT_EQ(Scan("o\\nb", "foo\nbar\no\nb\n", {1 << 20}, true, true).text, "3 4");
}

// A match across the scanner's 256 KiB blocks and the read-ahead's reads, in a tree searched at
// one thread and several: the same entries.
TEST(AcrossLines, BlockEdgesAndThreads) {
    TempTree tree;
    std::string big;
    std::vector<std::int64_t> expected;
    std::int64_t line = 0;
    for (int k = 0; big.size() < 900 * 1024; ++k) {
        big += std::string(static_cast<std::size_t>(k % 200), 'x') + "\r\n";
        ++line;
        if (k % 1000 == 999) {
            big += "open {\n  body\r}\n";
            expected.insert(expected.end(), {line + 1, line + 2, line + 3});
            line += 3;
        }
    }
    tree.write("big.txt", big);
    tree.write("small.txt", "open {\n}\n");
    std::string first;
    for (const unsigned threads : {1u, 2u, 4u}) {
        lineseek::SearchRequest request =
            RequestFor(tree.path(), "open \\{\\n[^}]*\\}", false, true, false);
        request.regex = true;
        request.acrossLines = true;
        lineseek::ScanOptions options;
        options.threads = threads;
        const RunResult run = RunRequest(request, options);
        std::vector<std::int64_t> numbers;
        std::istringstream in(run.transcript);
        std::string file;
        for (std::string entry; std::getline(in, entry);) {
            if (entry.rfind("F ", 0) == 0) {
                file = entry.substr(2);
            } else if (file == tree.at("big.txt")) {
                numbers.push_back(std::stoll(entry.substr(2)));
            }
        }
        EXPECT_EQ(numbers, expected) << threads;
        EXPECT_EQ(run.found, 2);
        if (first.empty()) {
            first = run.transcript;
        }
        EXPECT_EQ(run.transcript, first) << threads;
    }
}

TEST(AcrossLines, AFileOverTheLimitIsReportedAndTheRunGoesOn) {
    auto query = std::make_shared<const lineseek::Query>(
        "a\\nb", true, false, true, lineseek::Query::Use::Scan, lineseek::Query::Form::AcrossLines);
    const lineseek::AcrossLinesScan scan{*query->acrossLines(), false, false, 0, 4096};
    const std::string bytes = "a\nb\n" + std::string(5000, 'x');
    SplitSource source(bytes, {1000});
    Numbers numbers;
    int error = 0;
    std::string failure;
    EXPECT_EQ(scan.scan(source, numbers, nullptr, error, failure),
              lineseek::FileScanner::Status::ReadError);
    EXPECT_EQ(failure, "too large to search across lines: over 4096 bytes");
    EXPECT_EQ(numbers.text, "");
    const std::string small = "a\nb\n";
    SplitSource fits(small, {1000});
    EXPECT_EQ(scan.scan(fits, numbers, nullptr, error, failure),
              lineseek::FileScanner::Status::Completed);
    EXPECT_EQ(numbers.text, "1 2");
}

} // namespace
