// The file scanner against a plain line-by-line reference: every split of the bytes into
// blocks and reads must give the same lines, numbers and entries.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <string>
#include <vector>

#include "fuzz/ScannerOracle.h"
#include "search/scan/FileScanner.h"
#include "search/scan/SearchState.h"
#include "search/test_engine_support.h"

using lineseek::FileScanner;

namespace lineseek::oracle {
// How gtest shows a line when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Line& l) {
    return os << l.number << ":[" << l.bytes << "]" << (l.cut ? "cut" : "");
}
} // namespace lineseek::oracle

namespace {

using lineseek::oracle::Line;

// The scanner's contract as a plain line-by-line loop: lines split at CR LF, CR and LF, each
// tested on its own, every occurrence of the text tried for whole words.
std::vector<Line> reference(const std::string& data, const std::string& text, bool matchCase,
                            bool wholeWords, std::size_t maxLine) {
    return lineseek::oracle::scan(data, text, matchCase, wholeWords, maxLine);
}

class Recorder : public lineseek::LineSink {
public:
    void matchingLine(std::int64_t number, std::string_view line, bool cut) override {
        lines.push_back({number, std::string(line), cut});
        offsets.push_back(UINT64_MAX);
    }
    void matchingLineAt(std::int64_t number, std::uint64_t offset, std::string_view line,
                        bool cut) override {
        lines.push_back({number, std::string(line), cut});
        offsets.push_back(offset);
    }
    std::vector<Line> lines;
    std::vector<std::uint64_t> offsets;
};

// Each reported line's offset is where a line of `data` starts and its bytes are there.
void ExpectLinesAtTheirOffsets(const std::string& data, const Recorder& out) {
    for (std::size_t i = 0; i < out.lines.size(); ++i) {
        const std::uint64_t at = out.offsets[i];
        ASSERT_LE(at, data.size()) << "line " << out.lines[i].number;
        EXPECT_TRUE(at == 0 || data[at - 1] == '\n' || data[at - 1] == '\r')
            << "line " << out.lines[i].number << " at " << at;
        EXPECT_EQ(data.compare(at, out.lines[i].bytes.size(), out.lines[i].bytes), 0)
            << "line " << out.lines[i].number << " at " << at;
    }
}

std::vector<Line> scan(const std::string& data, const std::string& text, bool matchCase,
                       bool wholeWords, std::size_t maxLine, std::size_t block,
                       std::vector<std::size_t> reads, std::size_t heldLine = 1 << 20,
                       bool readAgain = false) {
    FileScanner scanner(text, matchCase, wholeWords, maxLine, block, heldLine);
    SplitSource source(data, std::move(reads), readAgain);
    Recorder out;
    EXPECT_EQ(scanner.scan(source, out), FileScanner::Status::Completed);
    ExpectLinesAtTheirOffsets(data, out);
    return out.lines;
}

struct LineEndCase {
    const char* name;
    std::string data;
    std::vector<Line> expected; // for the text "ab", case on
};

const LineEndCase kLineEnds[] = {
    {"lf", "ab\nx\nab\n", {{1, "ab", false}, {3, "ab", false}}},
    {"cr", "ab\rx\rab\r", {{1, "ab", false}, {3, "ab", false}}},
    {"crlf", "ab\r\nx\r\nab\r\n", {{1, "ab", false}, {3, "ab", false}}},
    {"cr_cr_lf", "x\r\r\nab", {{3, "ab", false}}},
    {"lf_cr", "x\n\rab", {{3, "ab", false}}},
    {"mixed", "a\nb\r\nc\rab\n", {{4, "ab", false}}},
    {"no_final_end", "x\nzab", {{2, "zab", false}}},
    {"empty_file", "", {}},
    {"only_ends", "\r\n\n\r", {}},
    {"nul_inside", std::string("a\0ab\0z\n", 7), {{1, std::string("a\0ab\0z", 6), false}}},
    {"ctrl_z_inside",
     "x\x1a"
     "ab\nq\x1a\nab",
     {{1,
       "x\x1a"
       "ab",
       false},
      {3, "ab", false}}},
    {"text_across_line_end", "a\nb\n", {}},
};

void PrintTo(const LineEndCase& c, std::ostream* os) {
    *os << c.name;
}

class LineEnds : public ::testing::TestWithParam<LineEndCase> {};

// Every block size, read size and position of the block's edge: the line numbers never
// depend on where a block ends (a CR LF split across two blocks is one line end).
TEST_P(LineEnds, SameLinesWhereverTheBlocksEnd) {
    const LineEndCase& c = GetParam();
    ASSERT_EQ(reference(c.data, "ab", true, false, 0), c.expected);
    for (std::size_t shift = 0; shift < 24; ++shift) {
        // One extra line in front moves every edge of the (16-byte) block by one byte.
        const std::string data = std::string(shift, 'z') + "\n" + c.data;
        std::vector<Line> expected = c.expected;
        for (Line& l : expected) {
            ++l.number;
        }
        for (std::size_t block : {1, 17, 64}) {
            for (std::size_t read : {1, 3, 1000}) {
                EXPECT_EQ(scan(data, "ab", true, false, 0, block, {read}), expected)
                    << "shift " << shift << " block " << block << " read " << read;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scanner, LineEnds, ::testing::ValuesIn(kLineEnds),
                         [](const auto& info) { return std::string(info.param.name); });

// Random bytes from a small alphabet (so hits, separators and line ends are frequent), random
// texts and options, random block and read sizes.
TEST(ScannerRandomized, AgreesWithTheLineByLineReference) {
    std::mt19937 rng(20240611);
    const std::string alphabet("aAbB_ 9\r\n\xe9\x1a", 11);
    const std::string textAlphabet = "aAbB_ ";
    for (int round = 0; round < 4000; ++round) {
        std::string data(rng() % 300, '\0');
        for (char& c : data) {
            c = alphabet[rng() % alphabet.size()];
        }
        if (round % 10 == 0) {
            // A line far longer than the block: followed through the blocks, not carried.
            data.insert(rng() % (data.size() + 1), std::string(500 + rng() % 500, 'a'));
        }
        std::string text(1 + rng() % 4, 'a');
        for (char& c : text) {
            c = textAlphabet[rng() % textAlphabet.size()];
        }
        const bool matchCase = rng() % 2;
        const bool wholeWords = rng() % 2;
        const std::size_t maxLine = (rng() % 3 == 0) ? 1 + rng() % 40 : 0;
        const std::size_t block = 1 + rng() % 80;
        std::vector<std::size_t> reads;
        for (int i = 0; i < 4; ++i) {
            reads.push_back(1 + rng() % 70);
        }
        // A long line may be let go and read again when it hits.
        const bool readAgain = rng() % 2;
        const std::size_t heldLine = 1 + rng() % 100;
        const auto expected = reference(data, text, matchCase, wholeWords, maxLine);
        const auto got =
            scan(data, text, matchCase, wholeWords, maxLine, block, reads, heldLine, readAgain);
        ASSERT_EQ(got, expected) << "round " << round << " text [" << text << "] case " << matchCase
                                 << " words " << wholeWords << " max " << maxLine << " block "
                                 << block;
    }
}

// A line of several megabytes holding the text once, near its end: reported whole when
// entries are unbounded, cut to the bound otherwise, and the numbers after it stay right.
TEST(ScannerLongLine, ReportedWholeOrCutAndLaterLinesKeepTheirNumbers) {
    std::string longLine(3 << 20, 'x');
    longLine.replace(longLine.size() - 10, 6, " ab_c ");
    const std::string data = "first\r\n" + longLine + "\nx\nab\n";
    const auto whole =
        scan(data, "ab_c", true, true, 0, FileScanner::kDefaultBlockBytes, {1 << 20});
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0].number, 2);
    EXPECT_EQ(whole[0].bytes, longLine);

    const auto bounded =
        scan(data, "ab", true, false, 4096, FileScanner::kDefaultBlockBytes, {1 << 20});
    const std::vector<Line> expected = {{2, longLine.substr(0, 4096), true}, {4, "ab", false}};
    EXPECT_EQ(bounded, expected);
}

// A line far longer than what is held, without the text, is not held (it is never read
// again); one with the text is read again and reported whole.
TEST(ScannerLongLine, LetGoWhileWithoutAHitAndReadAgainOnOne) {
    const std::string longLine(200000, 'x');
    const std::string data = "a\n" + longLine + "\n" + longLine + "ab\nab\n";
    FileScanner scanner("ab", true, false, 0, 4096, 10000);
    SplitSource source(data, {4096}, true);
    Recorder out;
    ASSERT_EQ(scanner.scan(source, out), FileScanner::Status::Completed);
    const std::vector<Line> expected = {{3, longLine + "ab", false}, {4, "ab", false}};
    EXPECT_EQ(out.lines, expected);
    EXPECT_GT(source.readsAgain, 0);

    FileScanner quiet("zz", true, false, 0, 4096, 10000);
    SplitSource again(data, {4096}, true);
    Recorder none;
    ASSERT_EQ(quiet.scan(again, none), FileScanner::Status::Completed);
    EXPECT_TRUE(none.lines.empty());
    EXPECT_EQ(again.readsAgain, 0);
}

class FailingSource : public lineseek::ByteSource {
public:
    ssize_t read(char* out, std::size_t size) override {
        if (calls_++ == 0) {
            const std::string first = "ab\nab";
            const std::size_t n = std::min(size, first.size());
            std::copy_n(first.data(), n, out);
            return static_cast<ssize_t>(n);
        }
        errno = EIO;
        return -1;
    }

private:
    int calls_ = 0;
};

TEST(ScannerErrors, ReadErrorIsReportedWithItsReason) {
    FileScanner scanner("ab", true, false, 0);
    FailingSource source;
    Recorder out;
    EXPECT_EQ(scanner.scan(source, out), FileScanner::Status::ReadError);
    EXPECT_EQ(scanner.error(), EIO);
}

// Short reads anywhere, then an error: a short read is not the end, so every complete line
// before the failure is judged (whatever the reads and blocks), the line cut by the failure is
// not reported, and the reason is the source's.
class ShortThenFailingSource : public lineseek::ByteSource {
public:
    ShortThenFailingSource(const std::string& data, std::size_t step) : data_(data), step_(step) {}
    ssize_t read(char* out, std::size_t size) override {
        if (at_ == data_.size()) {
            errno = EIO;
            return -1;
        }
        const std::size_t n = std::min({size, step_, data_.size() - at_});
        std::copy_n(data_.data() + at_, n, out);
        at_ += n;
        return static_cast<ssize_t>(n);
    }

private:
    const std::string& data_;
    std::size_t step_;
    std::size_t at_ = 0;
};

TEST(ScannerErrors, ShortReadsThenAnErrorKeepEveryCompleteLineBefore) {
    std::string data;
    for (int i = 1; i <= 400; ++i) {
        data += (i % 3 == 0 ? "x needle " : "plain ") + std::to_string(i) + (i % 7 ? "\n" : "\r\n");
    }
    data += "needle cut by the failure";
    const std::string complete = data.substr(0, data.rfind('\n') + 1);
    const std::vector<Line> expected = reference(complete, "needle", true, false, 0);
    ASSERT_EQ(expected.size(), 133u);
    for (std::size_t step : {1u, 7u, 100u, 4095u, 1u << 20}) {
        for (std::size_t block : {64u, 4096u, 256u * 1024}) {
            FileScanner scanner("needle", true, false, 0, block);
            ShortThenFailingSource source(data, step);
            Recorder out;
            EXPECT_EQ(scanner.scan(source, out), FileScanner::Status::ReadError);
            EXPECT_EQ(scanner.failure(), "Input/output error");
            EXPECT_EQ(out.lines, expected) << "reads of " << step << ", block " << block;
        }
    }
}

TEST(ScannerStop, StopEndsTheScanBetweenBlocks) {
    const std::string data(1 << 20, 'a');
    FileScanner scanner("b", true, false, 0, 4096);
    SplitSource source(data, {4096});
    Recorder out;
    std::atomic<bool> stop{true};
    EXPECT_EQ(scanner.scan(source, out, &stop), FileScanner::Status::Stopped);
}

} // namespace
