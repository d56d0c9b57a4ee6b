#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lineseek {

struct MatcherAccess;

// Instruction sets the byte kernels below can run on. Auto picks the best one this
// processor has; asking for one the processor lacks falls back to the next one it has.
// Every choice gives the same results: the explicit ones exist so tests and benchmarks can
// run each of them on one machine.
enum class Simd { Auto, Avx2, Sse2, None };

// The set that Auto stands for on this machine.
Simd BestSimd();

// Finds a fixed text in a buffer of bytes: exact bytes when matchCase, otherwise with the
// ASCII letters folded (a-z == A-Z; no other byte folds, so 0xC4 never meets 0xE4 and '@'
// never meets '`'). Whole-word checks are not done here: callers test the bytes around a
// hit with IsSeparator.
//
// The search filters candidate positions by two rare bytes of the text, many positions at
// a time, and confirms each candidate with a full compare. It reads nothing outside
// data[0, size). A Matcher is immutable after construction, so one may serve many threads.
class Matcher {
public:
    Matcher(std::string_view text, bool matchCase, Simd simd = Simd::Auto);

    // Offset of the first occurrence starting at or after `from` in data[0, size), or npos.
    // An empty text never matches.
    std::size_t find(const char* data, std::size_t size, std::size_t from = 0) const;

    std::size_t length() const { return text_.size(); }

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

private:
    friend struct MatcherAccess;

    // The text with its letters lower-cased when folding; foldMask_ holds 0x20 at the
    // positions of those letters and 0 elsewhere, so a byte b at position k matches when
    // (b | foldMask_[k]) == text_[k].
    std::string text_;
    std::string foldMask_;
    bool folds_ = false;
    Simd simd_;
    // The positions in the text of the two bytes the filter tests, chosen as the rarest in
    // typical text; they differ once the text has two bytes.
    std::size_t rare1_ = 0;
    std::size_t rare2_ = 0;
};

// Finds where the first of a few fixed texts starts, each by the rule of Matcher, in one pass
// over the bytes: every text's two filter bytes are tested at each position together, so the
// bytes are read once whatever the number of texts. Immutable after construction.
class MatcherSet {
public:
    static constexpr std::size_t kMaxTexts = 8;

    MatcherSet() = default;
    // At most kMaxTexts matchers, of one instruction set, none of an empty text.
    explicit MatcherSet(std::vector<Matcher> matchers);

    // Offset of the first place at or after `from` in data[0, size) where any of the texts
    // starts, or npos; npos for an empty set.
    std::size_t find(const char* data, std::size_t size, std::size_t from = 0) const;

    const std::vector<Matcher>& matchers() const { return matchers_; }
    bool empty() const { return matchers_.empty(); }

    static constexpr std::size_t npos = Matcher::npos;

private:
    std::vector<Matcher> matchers_;
    bool folds_ = false;
};

// A set of bytes.
using ByteClass = std::bitset<256>;

// A run of at least `length` bytes, each of the class `bytes`.
struct ClassRun {
    ByteClass bytes;
    std::size_t length = 0;
};

// Finds runs of bytes of one class ([A-Z]{12,}: twelve capitals in a row), many positions at a
// time: each byte's class is told by the ranges of bytes the class is made of, and the run
// carried from block to block. Runs longer than kLongest are found as runs of kLongest (every
// one of them holds one). Immutable after construction.
class ClassRunFinder {
public:
    static constexpr std::size_t kLongest = 32;
    static constexpr std::size_t kMostRanges = 4; // more ranges are tested byte by byte

    // A run of a class with at least one byte and a length of at least 1.
    explicit ClassRunFinder(const ClassRun& run, Simd simd = Simd::Auto);

    // Offset of the start of the first run of at least length() bytes of the class at or after
    // `from` in data[0, size), or npos.
    std::size_t find(const char* data, std::size_t size, std::size_t from = 0) const;

    std::size_t length() const { return length_; }

    static constexpr std::size_t npos = Matcher::npos;

private:
    ByteClass bytes_;
    std::size_t length_;
    // The class as ranges [first, first + span] of bytes, when it has at most kMostRanges.
    std::array<unsigned char, kMostRanges> first_{};
    std::array<unsigned char, kMostRanges> span_{};
    std::size_t ranges_ = 0;
    Simd simd_;
};

// The line-end rule, for the scanner and the viewer's line index alike: line ends
// are CR LF, a lone CR and a lone LF. Counts the line ends that *end* inside
// data[0, size): every LF, and every CR not directly followed by LF. A CR that is the last
// byte of the range is counted (the caller, who knows the next byte, corrects for a CR LF
// split across two ranges).
std::size_t CountLineEnds(const char* data, std::size_t size, Simd simd = Simd::Auto);

// Offset of the first CR or LF in data[from, size), or Matcher::npos. Finds where the line
// holding a hit ends.
std::size_t FindLineBreak(const char* data, std::size_t size, std::size_t from = 0,
                          Simd simd = Simd::Auto);

// Offset of the last CR or LF in data[0, before), or Matcher::npos. Finds where the line
// holding a hit starts (one past the offset returned, or 0).
std::size_t FindLastLineBreak(const char* data, std::size_t before, Simd simd = Simd::Auto);

// Where the line after the line break at data[at] (a CR or an LF) starts: past the CR LF, the
// lone CR or the LF. A CR that is the last byte of data[0, size) gives `size`: only the bytes
// after it tell whether it is the first half of a CR LF, which the caller must then skip.
constexpr std::size_t AfterLineBreak(const char* data, std::size_t at, std::size_t size) {
    return data[at] == '\r' && at + 1 < size && data[at + 1] == '\n' ? at + 2 : at + 1;
}

// Where the line break that ends just before the line start `start` (> 0) begins: the CR of a
// CR LF, else the one byte before.
constexpr std::size_t LineBreakBefore(const char* data, std::size_t start) {
    return data[start - 1] == '\n' && start >= 2 && data[start - 2] == '\r' ? start - 2 : start - 1;
}

// The end of the text of the line data[start, end) without the one line break (CR LF, CR or
// LF) it may end with.
constexpr std::size_t TrimLineBreak(const char* data, std::size_t start, std::size_t end) {
    if (end > start && data[end - 1] == '\n') {
        --end;
    }
    if (end > start && data[end - 1] == '\r') {
        --end;
    }
    return end;
}

// The start of the line that holds data[at]: one past the last line break before it, or 0.
inline std::size_t LineStartOf(const char* data, std::size_t at) {
    const std::size_t br = FindLastLineBreak(data, at);
    return br == Matcher::npos ? 0 : br + 1;
}

// The end of the line that holds data[at] in data[0, size): its first CR or LF, or `size`.
inline std::size_t LineEndOf(const char* data, std::size_t size, std::size_t at) {
    const std::size_t br = FindLineBreak(data, size, at);
    return br == Matcher::npos ? size : br;
}

} // namespace lineseek
