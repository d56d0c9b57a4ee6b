// The substring search and the line-end kernels, for every instruction set, against the
// plain loops of fuzz/MatcherOracle.h and against offsets worked out by hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/MatcherOracle.h"
#include "search/match/Matcher.h"

namespace {

using lineseek::CountLineEnds;
using lineseek::FindLastLineBreak;
using lineseek::FindLineBreak;
using lineseek::Matcher;
using lineseek::Simd;
namespace oracle = lineseek::oracle;

constexpr std::size_t npos = Matcher::npos;

// A heap copy of exactly the given bytes: a kernel that reads one byte past the end (or
// before the start) trips AddressSanitizer.
class Exact {
public:
    explicit Exact(std::string_view bytes) : data_(new char[bytes.size()]), size_(bytes.size()) {
        std::copy(bytes.begin(), bytes.end(), data_.get());
    }
    const char* data() const { return data_.get(); }
    std::size_t size() const { return size_; }

private:
    std::unique_ptr<char[]> data_;
    std::size_t size_;
};

std::size_t Find(std::string_view text, bool matchCase, Simd simd, std::string_view hay,
                 std::size_t from = 0) {
    const Exact buf(hay);
    return Matcher(text, matchCase, simd).find(buf.data(), buf.size(), from);
}

std::size_t Count(std::string_view bytes, Simd simd) {
    const Exact buf(bytes);
    return CountLineEnds(buf.data(), buf.size(), simd);
}

std::string SimdName(const testing::TestParamInfo<Simd>& info) {
    switch (info.param) {
    case Simd::Avx2:
        return "Avx2";
    case Simd::Sse2:
        return "Sse2";
    case Simd::None:
        return "None";
    case Simd::Auto:
        break;
    }
    return "Auto";
}

class MatcherTest : public testing::TestWithParam<Simd> {};

INSTANTIATE_TEST_SUITE_P(Kernels, MatcherTest, testing::Values(Simd::Avx2, Simd::Sse2, Simd::None),
                         SimdName);

std::string Filler(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; s.size() < n; ++i) {
        s += "int x = foo(bar);\n"[i % 18];
    }
    return s;
}

struct FindCase {
    const char* name;
    std::string text;
    bool matchCase;
    std::string hay;
    std::size_t from;
    std::size_t want;
};

TEST_P(MatcherTest, FindsByTable) {
    const std::string lf = Filler(100);
    const FindCase cases[] = {
        {"at start", "PM_RESUME", true, "PM_RESUME" + lf, 0, 0},
        {"at end", "PM_RESUME", true, lf + "PM_RESUME", 0, 100},
        {"whole buffer", "ab", true, "ab", 0, 0},
        {"absent", "PM_RESUME", true, lf + "PM_RESUM", 0, npos},
        {"first of two", "ab", true, "xxabxxab", 0, 2},
        {"overlapping repeat", "aab", true, "aaaab", 0, 2},
        {"text longer than data", "abcdef", true, "abc", 0, npos},
        {"empty text", "", true, "abc", 0, npos},
        {"empty data", "a", true, "", 0, npos},
        {"from at the hit", "ab", true, "xxabxxab", 2, 2},
        {"from past the first hit", "ab", true, "xxabxxab", 3, 6},
        {"from at the last start", "ab", true, "xxabxxab", 6, 6},
        {"from past the last start", "ab", true, "xxabxxab", 7, npos},
        {"from past the end", "a", true, "aaa", 9, npos},
        {"case differs", "pm_resume", true, "PM_RESUME", 0, npos},
        {"case off", "pm_resume", false, lf + "x PM_Resume", 0, 102},
        {"case off, mixed text", "AbC", false, "xaBcx", 0, 1},
        {"NUL inside", std::string("a\0b", 3), true, std::string("xa\0b", 4), 0, 1},
        {"line ends inside", "a\r\nb", true, "x\na\r\nb", 0, 2},
        {"one byte", "Q", true, lf + "Q", 0, 100},
        {"one byte, case off", "q", false, lf + "Q", 0, 100},
        {"one byte, from past it", "q", false, "qQ", 2, npos},
    };
    for (const FindCase& c : cases) {
        EXPECT_EQ(Find(c.text, c.matchCase, GetParam(), c.hay, c.from), c.want) << c.name;
    }
}

// Only the 26 letters fold; bytes that differ by 0x20 elsewhere stay apart.
TEST_P(MatcherTest, FoldsAsciiLettersOnly) {
    struct Case {
        std::string text;
        std::string hay;
        std::size_t want;
    };
    const Case cases[] = {
        {"\xC4", "\xE4", npos},
        {"\xE4", "\xC4", npos},
        {"x\xC4y", "X\xE4Y x\xC4Y", 4},
        {"stra\xC3\x9F"
         "e",
         "STRA\xC3\x9F"
         "E",
         0},
        {"@", "`", npos},
        {"`a", "@A", npos},
        {"[", "{", npos},
        {"a]", "A}", npos},
        {"^", "~", npos},
        {"_", "\x7F", npos},
        {"z", "Z", 0},
        {"Z", "z", 0},
        {"a@", "xA@", 1},
        {"0", "\x10", npos},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Find(c.text, false, GetParam(), c.hay), c.want) << c.text << " in " << c.hay;
        // Put in a long buffer, so that the vector filter (not only the tail) meets it.
        const std::string hay = Filler(200) + c.hay + Filler(70);
        const std::size_t want = c.want == npos ? npos : 200 + c.want;
        EXPECT_EQ(Find(c.text, false, GetParam(), hay), want) << c.text << " in long " << c.hay;
    }
}

std::string Upper(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return s;
}

// A text of each length placed at every offset around the 16-, 32- and 64-byte edges, with
// data ending right after it or a little later, over filler that holds the text's bytes.
TEST_P(MatcherTest, FindsAtEveryOffset) {
    std::string longText;
    for (int i = 0; longText.size() < 300; ++i) {
        longText += "mutex_lock(&dev->lock);"[i % 23];
    }
    longText.back() = 'Q';
    for (std::size_t n : {1, 2, 3, 31, 32, 33, 64, 257, 300}) {
        const std::string text = longText.substr(longText.size() - n);
        for (std::size_t pos = 0; pos < 140; ++pos) {
            for (std::size_t tail : {0, 1, 15, 31, 32, 33, 70}) {
                std::string hay = Filler(pos) + text + Filler(tail);
                ASSERT_EQ(Find(text, true, GetParam(), hay), pos)
                    << "n " << n << " pos " << pos << " tail " << tail;
                ASSERT_EQ(Find(text, false, GetParam(), Upper(hay)), pos)
                    << "case off, n " << n << " pos " << pos << " tail " << tail;
                ASSERT_EQ(Find(text, true, GetParam(), hay, pos + 1), npos)
                    << "from past, n " << n << " pos " << pos << " tail " << tail;
            }
        }
    }
}

// Near misses everywhere: the last byte of every copy is wrong, so the filter passes
// candidates that the full compare must reject, and the one true copy is then found.
TEST_P(MatcherTest, RejectsNearMisses) {
    for (std::size_t n : {2, 3, 8, 9, 32, 33, 300}) {
        std::string text(n, 'a');
        for (std::size_t k = 0; k < n; ++k) {
            text[k] = static_cast<char>('a' + k % 26);
        }
        std::string miss = text;
        miss.back() = '#';
        std::string hay;
        while (hay.size() < 700) {
            hay += miss;
        }
        EXPECT_EQ(Find(text, true, GetParam(), hay), npos) << n;
        EXPECT_EQ(Find(text, false, GetParam(), hay), npos) << n;
        const std::string with = hay + text;
        EXPECT_EQ(Find(text, true, GetParam(), with), hay.size()) << n;
        EXPECT_EQ(Find(Upper(text), false, GetParam(), with), hay.size()) << n;
    }
}

TEST_P(MatcherTest, CountsLineEndsByTable) {
    struct Case {
        std::string bytes;
        std::size_t want;
    };
    const Case cases[] = {
        {"", 0},
        {"a", 0},
        {"\n", 1},
        {"\r", 1},
        {"\r\n", 1},
        {"\n\r", 2},
        {"a\rb", 1},
        {"a\r\r\nb", 2},
        {"a\r\n\r\nb\r", 3},
        {"\n\n\n", 3},
        {std::string("a\0\r\0\n", 5), 2},
        {"\x1A\r\x1A", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Count(c.bytes, GetParam()), c.want) << testing::PrintToString(c.bytes);
    }
}

// One line end of each kind at every offset of buffers of many sizes: the CR LF pair
// straddling a block edge counts once, a CR as the last byte counts.
TEST_P(MatcherTest, CountsLineEndsAtEveryOffset) {
    for (std::size_t size = 1; size < 140; ++size) {
        for (std::size_t pos = 0; pos < size; ++pos) {
            for (std::string_view end : {"\n", "\r", "\r\n"}) {
                if (pos + end.size() > size) {
                    continue;
                }
                std::string bytes(size, 'x');
                bytes.replace(pos, end.size(), end);
                ASSERT_EQ(Count(bytes, GetParam()), 1u)
                    << "size " << size << " pos " << pos << " end " << end.size();
            }
        }
    }
}

// Long runs of line ends overflow any small per-lane counter that is not flushed in time.
TEST_P(MatcherTest, CountsLongRunsOfLineEnds) {
    for (std::size_t size : {255 * 32 - 1, 255 * 32 + 1, 255 * 64 + 7, 100000}) {
        EXPECT_EQ(Count(std::string(size, '\n'), GetParam()), size);
        EXPECT_EQ(Count(std::string(size, '\r'), GetParam()), size);
        std::string crlf;
        while (crlf.size() < size) {
            crlf += "\r\n";
        }
        EXPECT_EQ(Count(crlf, GetParam()), crlf.size() / 2);
        // A leading LF, then CR LF pairs: one line end fewer pairs, plus the LF.
        EXPECT_EQ(Count(crlf.substr(1), GetParam()), crlf.size() / 2);
    }
}

TEST_P(MatcherTest, FindsLineBreaksByTable) {
    struct Case {
        std::string bytes;
        std::size_t from;
        std::size_t next;   // FindLineBreak(bytes, from)
        std::size_t before; // FindLastLineBreak(bytes[0, from))
    };
    const std::string x40(40, 'x');
    const Case cases[] = {
        {"", 0, npos, npos},
        {"abc", 0, npos, npos},
        {"abc", 3, npos, npos},
        {"a\nb\rc", 0, 1, npos},
        {"a\nb\rc", 2, 3, 1},
        {"a\nb\rc", 5, npos, 3},
        {"\r\n", 1, 1, 0},
        {x40 + "\n" + x40, 41, npos, 40},
        {x40 + "\r" + x40, 10, 40, npos},
        {x40 + "\r", 40, 40, npos},
        {"\n" + x40 + x40, 81, npos, 0},
    };
    for (const Case& c : cases) {
        const Exact buf(c.bytes);
        EXPECT_EQ(FindLineBreak(buf.data(), buf.size(), c.from, GetParam()), c.next)
            << testing::PrintToString(c.bytes) << " from " << c.from;
        EXPECT_EQ(FindLastLineBreak(buf.data(), c.from, GetParam()), c.before)
            << testing::PrintToString(c.bytes) << " before " << c.from;
    }
}

// A small alphabet for random data, so that hits, near misses, line ends and the bytes that
// must not fold are common: `n` bytes of its first `letters`.
const std::string kAlphabet = "aAbB\r\n@`\xC4\xE4[{";

std::string Pick(std::mt19937& rng, std::size_t n, std::size_t letters) {
    std::string s(n, ' ');
    for (char& c : s) {
        c = kAlphabet[rng() % letters];
    }
    return s;
}

// Random data over a small alphabet (so that hits, near misses, line ends and the bytes
// that must not fold are common), compared with the plain loops.
TEST_P(MatcherTest, AgreesWithReferenceOnRandomData) {
    std::mt19937 rng(20240501);
    const auto pick = [&](std::size_t n, std::size_t letters) { return Pick(rng, n, letters); };
    for (int iter = 0; iter < 6000; ++iter) {
        const std::size_t letters = 2 + rng() % (kAlphabet.size() - 1);
        const std::size_t size = rng() % 300;
        const std::string hay = pick(size, letters);
        std::string text;
        if (size > 0 && rng() % 2 == 0) {
            const std::size_t at = rng() % size;
            text = hay.substr(at, 1 + rng() % 40);
        } else {
            text = pick(1 + rng() % 6, letters);
        }
        const bool matchCase = rng() % 2 == 0;
        const Exact buf(hay);
        const Matcher matcher(text, matchCase, GetParam());
        // Every hit in order, as a scanner steps through the data.
        std::size_t from = rng() % (size + 2);
        for (;;) {
            const std::size_t want = oracle::find(text, matchCase, buf.data(), size, from);
            ASSERT_EQ(matcher.find(buf.data(), size, from), want)
                << "iteration " << iter << " text " << testing::PrintToString(text) << " hay "
                << testing::PrintToString(hay) << " from " << from;
            if (want == npos) {
                break;
            }
            from = want + 1;
        }
        const std::size_t cut = rng() % (size + 1);
        ASSERT_EQ(CountLineEnds(buf.data(), size, GetParam()),
                  oracle::countLineEnds(buf.data(), size))
            << iter;
        ASSERT_EQ(CountLineEnds(buf.data() + cut, size - cut, GetParam()),
                  oracle::countLineEnds(buf.data() + cut, size - cut))
            << iter;
        ASSERT_EQ(FindLineBreak(buf.data(), size, cut, GetParam()),
                  oracle::findLineBreak(buf.data(), size, cut))
            << iter;
        ASSERT_EQ(FindLastLineBreak(buf.data(), cut, GetParam()),
                  oracle::findLastLineBreak(buf.data(), cut))
            << iter;
    }
}

// A set of 1 to 8 texts of 1 to 40 bytes, some cut from the data, over the same small
// alphabet: each hit in order is the first place where any of them starts, as the plain loop
// finds for each text. The data runs from 0 to 300 bytes, so both the blocks that test all
// texts at once and the starts near the end, where the longer texts no longer fit, are met.
TEST_P(MatcherTest, SetFindsTheFirstOfItsTexts) {
    std::mt19937 rng(20261216);
    const auto pick = [&](std::size_t n, std::size_t letters) { return Pick(rng, n, letters); };
    for (int iter = 0; iter < 4000; ++iter) {
        const std::size_t letters = 2 + rng() % (kAlphabet.size() - 1);
        const std::size_t size = rng() % 300;
        const std::string hay = pick(size, letters);
        const bool matchCase = rng() % 2 == 0;
        std::vector<std::string> texts(1 + rng() % lineseek::MatcherSet::kMaxTexts);
        std::vector<Matcher> matchers;
        for (std::string& text : texts) {
            if (size > 0 && rng() % 2 == 0) {
                const std::size_t at = rng() % size;
                text = hay.substr(at, 1 + rng() % 40);
            } else {
                text = pick(1 + rng() % (rng() % 4 == 0 ? 40 : 6), letters);
            }
            matchers.emplace_back(text, matchCase, GetParam());
        }
        const lineseek::MatcherSet set(std::move(matchers));
        const Exact buf(hay);
        std::size_t from = rng() % (size + 2);
        for (;;) {
            std::size_t want = npos;
            for (const std::string& text : texts) {
                want = std::min(want, oracle::find(text, matchCase, buf.data(), size, from));
            }
            ASSERT_EQ(set.find(buf.data(), size, from), want)
                << "iteration " << iter << " texts " << testing::PrintToString(texts) << " hay "
                << testing::PrintToString(hay) << " from " << from;
            if (want == npos) {
                break;
            }
            from = want + 1;
        }
    }
}

// Runs of a class over random bytes where the class is common: for each class (a range, a few
// ranges, more ranges than the vector test takes) and run length (1 to past the longest found
// whole), every run in order against a byte-by-byte walk.
TEST_P(MatcherTest, ClassRunFinderFindsEveryRun) {
    std::mt19937 rng(20261217);
    const std::string alphabet = "AZaz09_-\n\r\x80\xff";
    auto classOf = [](std::string_view members) {
        lineseek::ByteClass bytes;
        for (const char c : members) {
            bytes.set(static_cast<unsigned char>(c));
        }
        return bytes;
    };
    const lineseek::ByteClass classes[] = {
        classOf("AZ"),   classOf("AZaz09"),           classOf("AZaz09_-\x80"),
        classOf("\xff"), classOf("AZaz09_-\x80\xff"),
    };
    for (int iter = 0; iter < 3000; ++iter) {
        const lineseek::ByteClass& bytes = classes[iter % std::size(classes)];
        const std::size_t length = 1 + rng() % 40;
        std::string hay(rng() % 300, ' ');
        const std::size_t common = 1 + rng() % 4; // 1: every byte of the class
        for (char& c : hay) {
            c = rng() % common == 0 ? 'A' : alphabet[rng() % alphabet.size()];
        }
        const lineseek::ClassRunFinder finder({bytes, length}, GetParam());
        const std::size_t found = std::min(length, lineseek::ClassRunFinder::kLongest);
        ASSERT_EQ(finder.length(), found);
        const Exact buf(hay);
        std::size_t from = rng() % (hay.size() + 2);
        for (;;) {
            std::size_t want = npos;
            std::size_t run = 0;
            for (std::size_t i = from; i < hay.size(); ++i) {
                run = bytes.test(static_cast<unsigned char>(hay[i])) ? run + 1 : 0;
                if (run == found) {
                    want = i + 1 - run;
                    break;
                }
            }
            ASSERT_EQ(finder.find(buf.data(), buf.size(), from), want)
                << "iteration " << iter << " length " << length << " hay "
                << testing::PrintToString(hay) << " from " << from;
            if (want == npos) {
                break;
            }
            from = want + found; // past the run's first `found` bytes
        }
    }
}

// Large random buffers with sparse line ends, so that the vector loops (not the tails) do
// most of the counting and each of their 8-bit counters is flushed several times.
TEST_P(MatcherTest, CountsLikeReferenceOnLargeRandomData) {
    std::mt19937 rng(7);
    for (int iter = 0; iter < 40; ++iter) {
        std::string bytes(20000 + rng() % 50000, 'x');
        const std::size_t density = 1 + rng() % 40;
        for (char& c : bytes) {
            const unsigned r = rng() % (density * 3);
            c = r == 0 ? '\r' : r == 1 ? '\n' : static_cast<char>('a' + r % 26);
        }
        const Exact buf(bytes);
        ASSERT_EQ(CountLineEnds(buf.data(), buf.size(), GetParam()),
                  oracle::countLineEnds(buf.data(), buf.size()))
            << iter;
    }
}

TEST(MatcherSimd, AutoIsTheBestAvailable) {
    EXPECT_NE(lineseek::BestSimd(), Simd::Auto);
    const std::string hay = Filler(500) + "Needle";
    EXPECT_EQ(Find("needle", false, Simd::Auto, hay), 500u);
}

} // namespace
