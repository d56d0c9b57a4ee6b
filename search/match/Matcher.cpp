/*
 * Finds a fixed byte string in a buffer, either exactly or with ASCII letters folded. Candidate
 * starts are first filtered on bytes of the string that kByteRank marks as rare, and only then is
 * the whole string compared. MatcherSet returns the earliest start of any of several strings, and
 * ClassRunFinder returns the first run of a set length of bytes from a byte class. Every entry
 * point passes its instruction set through resolve(), which picks the plain loops, SSE2 or AVX2 at
 * run time. The vector kernels are one shared body compiled once per namespace, each with that
 * namespace's Ops. The line-end helpers count CR, LF and CR LF ends, and find the next or the last
 * CR or LF.
 */
#include "search/match/Matcher.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "search/match/AsciiCase.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Set only for GCC or Clang on x86-64, where SSE2 is always present and AVX2 is checked at run
// time; on other targets only the plain kernels are built.
#define LINESEEK_X86_KERNELS 1
#include <immintrin.h>
#endif

namespace lineseek {

namespace {

// Equal to Matcher::npos, so kernel results are returned to callers unchanged.
constexpr std::size_t kNotFound = Matcher::npos;

// How common each byte is in source code and text, as a rank from 0 (rarest) to 255 (most
// common), measured over a large tree of C sources, headers, scripts and documentation. The
// filter looks for the two rarest bytes of the text, so that few positions pass it.
constexpr std::array<std::uint8_t, 256> kByteRank = {
    158, 77,  76,  78,  70,  69,  66,  71,  75,  250, 251, 49,  64,  55,  50,  65,  //
    63,  47,  23,  36,  53,  51,  39,  43,  56,  19,  15,  59,  61,  26,  48,  60,  //
    255, 168, 199, 204, 164, 169, 181, 165, 216, 217, 215, 172, 227, 212, 196, 203, //
    248, 219, 211, 200, 194, 188, 189, 182, 190, 179, 183, 218, 178, 207, 201, 159, //
    167, 236, 205, 239, 228, 240, 221, 208, 202, 232, 163, 191, 226, 223, 224, 220, //
    229, 177, 234, 237, 238, 206, 197, 185, 195, 184, 170, 176, 173, 175, 151, 254, //
    162, 244, 209, 242, 243, 253, 235, 213, 214, 249, 166, 198, 233, 225, 246, 241, //
    230, 180, 247, 245, 252, 231, 210, 193, 222, 192, 174, 187, 171, 186, 160, 30,  //
    154, 141, 147, 128, 145, 130, 121, 119, 138, 125, 111, 127, 146, 120, 99,  135, //
    117, 95,  83,  93,  136, 114, 116, 105, 123, 113, 144, 110, 143, 109, 96,  101, //
    129, 124, 91,  87,  115, 118, 104, 103, 142, 89,  98,  86,  90,  112, 132, 137, //
    131, 88,  84,  94,  100, 85,  106, 92,  152, 107, 139, 140, 149, 134, 102, 126, //
    67,  32,  80,  82,  58,  72,  35,  24,  31,  38,  5,   18,  33,  9,   46,  16,  //
    74,  68,  20,  11,  28,  3,   21,  10,  17,  4,   7,   0,   41,  6,   8,   42,  //
    62,  29,  97,  150, 156, 161, 157, 155, 153, 148, 79,  108, 122, 81,  27,  133, //
    54,  45,  12,  37,  44,  25,  1,   13,  52,  22,  34,  14,  40,  2,   57,  73,  //
};

// What the kernels need to know of a Matcher's text.
struct PairPlan {
    const char* text; // lower-cased letters when folding
    const char* fold; // 0x20 at folded letters, else 0
    std::size_t n;
    // Offsets in the text of the filter bytes chosen by the Matcher constructor; they are
    // different positions whenever n is at least 2.
    std::size_t rare1, rare2;
    unsigned char byte1, byte2; // text[rare1], text[rare2]
    unsigned char fold1, fold2; // fold[rare1], fold[rare2]
};

// What the run kernels need to know of a ClassRunFinder's class.
struct RunPlan {
    const unsigned char* first; // the class's ranges [first[r], first[r] + span[r]]
    const unsigned char* span;
    // How many ranges first and span hold; the vector kernels are used only when this is between 1
    // and kMostRanges.
    std::size_t ranges;
    // The full class, for the byte-by-byte test.
    const ByteClass* bytes;
    std::size_t length; // the run's length, at most ClassRunFinder::kLongest
};

// The first run of plan.length class bytes in data[s, size), `carry` class bytes already
// before s; byte by byte.
std::size_t findRunPlain(const char* data, std::size_t size, std::size_t s, std::size_t carry,
                         const RunPlan& plan) {
    for (; s < size; ++s) {
        // A byte outside the class ends the current run, so the count starts again from zero.
        if (!plan.bytes->test(static_cast<unsigned char>(data[s]))) {
            carry = 0;
        } else if (++carry >= plan.length) {
            // With length 3 and class bytes at 5, 6 and 7, carry reaches 3 at s = 7, and the run's
            // start 7 + 1 - 3 = 5 is returned.
            return s + 1 - carry;
        }
    }
    return kNotFound;
}

std::uint64_t load64(const char* p) {
    std::uint64_t v;
    // memcpy lets the eight bytes be read from any alignment without breaking aliasing rules.
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Whether the text starts at p (p has at least n readable bytes).
template <bool Fold> bool Confirm(const char* p, const PairPlan& plan) {
    // Exact texts compare bytes directly; folded ones OR each data byte with the fold mask first.
    if constexpr (!Fold) {
        return std::memcmp(p, plan.text, plan.n) == 0;
    } else {
        const std::size_t n = plan.n;
        // Short texts are compared byte by byte, because the word loop needs at least eight bytes.
        if (n < 8) {
            for (std::size_t k = 0; k < n; ++k) {
                // Only letters carry 0x20 in fold, and text holds them lower-cased, so a text byte
                // of 0x61 is met by data bytes 0x61 and 0x41 and by no other byte.
                if ((static_cast<unsigned char>(p[k]) | static_cast<unsigned char>(plan.fold[k])) !=
                    static_cast<unsigned char>(plan.text[k])) {
                    return false;
                }
            }
            return true;
        }
        // Eight bytes at a time; the last word may overlap the one before it.
        std::size_t k = 0;
        // For n = 11 the words cover bytes 0-7 and then 3-10. The loop stops once a word ends
        // exactly at n, so an n of exactly 8 needs a single word.
        for (;;) {
            if ((load64(p + k) | load64(plan.fold + k)) != load64(plan.text + k)) {
                return false;
            }
            if (k + 8 == n) {
                return true;
            }
            // min pulls the last word back so that it ends at n instead of past it.
            k = std::min(k + 8, n - 8);
        }
    }
}

std::size_t CountLineEndsPlain(const char* data, std::size_t size) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < size; ++i) {
        // A CR counts only when no LF follows it, so CR LF is one end: the bytes a CR LF b CR c LF
        // hold three ends.
        if (data[i] == '\n' || (data[i] == '\r' && (i + 1 == size || data[i + 1] != '\n'))) {
            ++count;
        }
    }
    return count;
}

// Kernels without vector instructions, for other processors and as a reference point.
namespace plain {

template <bool Fold>
std::size_t findPair(const char* data, std::size_t size, std::size_t from, const PairPlan& plan) {
    // Precondition: size >= plan.n. Both callers check this first, so the subtraction does not
    // wrap.
    const std::size_t starts = size - plan.n + 1;
    if (plan.fold1 == 0) {
        // The rarest byte matches only itself: let memchr skip to it.
        std::size_t s = from;
        while (s < starts) {
            // Searching starts - s bytes from s + rare1 covers exactly the rare-byte positions of
            // starts s to starts - 1, so a found byte never implies a start past the last valid
            // one.
            const void* q = std::memchr(data + s + plan.rare1, plan.byte1, starts - s);
            if (q == nullptr) {
                return kNotFound;
            }
            // Stepping back by rare1 turns the rare byte's position into the candidate start.
            const std::size_t c =
                static_cast<std::size_t>(static_cast<const char*>(q) - data) - plan.rare1;
            if (Confirm<Fold>(data + c, plan)) {
                return c;
            }
            // A failed candidate resumes one past its start, so overlapping occurrences are still
            // found.
            s = c + 1;
        }
        return kNotFound;
    }
    for (std::size_t s = from; s < starts; ++s) {
        // A folded rare byte matches either case, which memchr cannot do, so each start is tested
        // with the same OR that Confirm uses.
        if ((static_cast<unsigned char>(data[s + plan.rare1]) | plan.fold1) == plan.byte1 &&
            Confirm<Fold>(data + s, plan)) {
            return s;
        }
    }
    return kNotFound;
}

// The first start of any of the texts: the least of their first starts.
template <bool Fold>
std::size_t findAnyPair(const char* data, std::size_t size, std::size_t from, const PairPlan* plans,
                        std::size_t count) {
    // Starts as npos, so the first text is searched over the whole data.
    std::size_t first = kNotFound;
    for (std::size_t i = 0; i < count; ++i) {
        // Only a start before the best so far matters.
        const std::size_t n = plans[i].n;
        // A start s before first ends at most at first - 1 + n, so cutting the data there keeps
        // every start that can still win. With first 100 and n 5, the next text is searched only
        // in data[from, 104).
        const std::size_t end = first == kNotFound ? size : std::min(size, first - 1 + n);
        // Texts that cannot fit in the cut data are skipped, which also keeps findPair's size >= n
        // precondition.
        if (n > 0 && end >= n && from <= end - n) {
            // npos is the largest size_t, so min keeps the best start when this text is not found.
            first = std::min(first, findPair<Fold>(data, end, from, plans[i]));
        }
    }
    return first;
}

std::size_t findByte(const char* data, std::size_t size, std::size_t from, unsigned char target,
                     unsigned char fold) {
    // A zero fold means the byte matches only itself, so memchr can do the search.
    if (fold == 0) {
        const void* q = std::memchr(data + from, target, size - from);
        return q == nullptr ? kNotFound
                            : static_cast<std::size_t>(static_cast<const char*>(q) - data);
    }
    for (std::size_t s = from; s < size; ++s) {
        if ((static_cast<unsigned char>(data[s]) | fold) == target) {
            return s;
        }
    }
    return kNotFound;
}

// Returns the first CR or LF, so a CR LF end is found at its CR.
std::size_t findLineBreak(const char* data, std::size_t size, std::size_t from) {
    for (std::size_t s = from; s < size; ++s) {
        if (data[s] == '\n' || data[s] == '\r') {
            return s;
        }
    }
    return kNotFound;
}

std::size_t findLastLineBreak(const char* data, std::size_t before) {
    // Scans backwards over data[0, before) and returns the last CR or LF, or npos when before is
    // 0.
    for (std::size_t e = before; e > 0; --e) {
        if (data[e - 1] == '\n' || data[e - 1] == '\r') {
            return e - 1;
        }
    }
    return kNotFound;
}

} // namespace plain

#ifdef LINESEEK_X86_KERNELS

namespace sse2 {

// SSE2 operations as the shared kernel body uses them; SSE2 is part of every x86-64 processor, so
// this namespace needs no run-time check.
struct Ops {
    using V = __m128i;
    static constexpr std::size_t width = 16;
    // Unaligned loads, so the kernels may read from any byte.
    static V load(const char* p) { return _mm_loadu_si128(reinterpret_cast<const V*>(p)); }
    static V splat(unsigned char c) { return _mm_set1_epi8(static_cast<char>(c)); }
    static V zero() { return _mm_setzero_si128(); }
    static V eq(V a, V b) { return _mm_cmpeq_epi8(a, b); }
    static V bor(V a, V b) { return _mm_or_si128(a, b); }
    static V band(V a, V b) { return _mm_and_si128(a, b); }
    static V add8(V a, V b) { return _mm_add_epi8(a, b); }
    static V sub8(V a, V b) { return _mm_sub_epi8(a, b); }
    static V minU8(V a, V b) { return _mm_min_epu8(a, b); }
    // One bit per byte lane, taken from the top bit of each lane: 16 bits here and 32 in the AVX2
    // version.
    static std::uint32_t mask(V a) { return static_cast<std::uint32_t>(_mm_movemask_epi8(a)); }
    static std::size_t sumBytes(V a) {
        // Summing absolute differences against zero adds each eight-byte half into a 64-bit lane;
        // the two lanes are then added together.
        const V s = _mm_sad_epu8(a, _mm_setzero_si128());
        return static_cast<std::size_t>(_mm_cvtsi128_si64(s)) +
               static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(s, s)));
    }
};

#include "search/match/KernelsBody.inc"

} // namespace sse2

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,bmi,popcnt"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,bmi,popcnt")
#endif

namespace avx2 {

struct Ops {
    using V = __m256i;
    static constexpr std::size_t width = 32;
    static V load(const char* p) { return _mm256_loadu_si256(reinterpret_cast<const V*>(p)); }
    static V splat(unsigned char c) { return _mm256_set1_epi8(static_cast<char>(c)); }
    static V zero() { return _mm256_setzero_si256(); }
    static V eq(V a, V b) { return _mm256_cmpeq_epi8(a, b); }
    static V bor(V a, V b) { return _mm256_or_si256(a, b); }
    static V band(V a, V b) { return _mm256_and_si256(a, b); }
    static V add8(V a, V b) { return _mm256_add_epi8(a, b); }
    static V sub8(V a, V b) { return _mm256_sub_epi8(a, b); }
    static V minU8(V a, V b) { return _mm256_min_epu8(a, b); }
    static std::uint32_t mask(V a) { return static_cast<std::uint32_t>(_mm256_movemask_epi8(a)); }
    static std::size_t sumBytes(V a) {
        // Four 64-bit sums, one per eight bytes, are added together.
        const V s = _mm256_sad_epu8(a, _mm256_setzero_si256());
        return static_cast<std::size_t>(_mm256_extract_epi64(s, 0)) +
               static_cast<std::size_t>(_mm256_extract_epi64(s, 1)) +
               static_cast<std::size_t>(_mm256_extract_epi64(s, 2)) +
               static_cast<std::size_t>(_mm256_extract_epi64(s, 3));
    }
};

#include "search/match/KernelsBody.inc"

// Entry points with plain (non-vector) signatures, so callers outside this target need
// nothing of AVX.
std::size_t findPairFolded(const char* d, std::size_t n, std::size_t f, const PairPlan& p) {
    return findPair<true>(d, n, f, p);
}
std::size_t findPairExact(const char* d, std::size_t n, std::size_t f, const PairPlan& p) {
    return findPair<false>(d, n, f, p);
}
std::size_t findAnyPairFolded(const char* d, std::size_t n, std::size_t f, const PairPlan* p,
                              std::size_t count) {
    return findAnyPair<true>(d, n, f, p, count);
}
std::size_t findAnyPairExact(const char* d, std::size_t n, std::size_t f, const PairPlan* p,
                             std::size_t count) {
    return findAnyPair<false>(d, n, f, p, count);
}
std::size_t findRun(const char* d, std::size_t n, std::size_t f, const RunPlan& p) {
    return findClassRun(d, n, f, p);
}
std::size_t findOneByte(const char* d, std::size_t n, std::size_t f, unsigned char t,
                        unsigned char fold) {
    return findByte(d, n, f, t, fold);
}
std::size_t countBreaks(const char* d, std::size_t n) {
    return countLineEnds(d, n);
}
std::size_t nextBreak(const char* d, std::size_t n, std::size_t f) {
    return findLineBreak(d, n, f);
}
std::size_t lastBreak(const char* d, std::size_t before) {
    return findLastLineBreak(d, before);
}

} // namespace avx2

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

bool hasAvx2() {
    // The check runs once; the function-local static shares the first call's result with every
    // later call and every thread.
    static const bool has = [] {
        // __builtin_cpu_init fills in the processor feature data before __builtin_cpu_supports
        // reads it.
        __builtin_cpu_init();
        // BMI and POPCNT are checked along with AVX2, because the avx2 namespace is compiled for
        // all three.
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
               __builtin_cpu_supports("popcnt");
    }();
    return has;
}

#endif // LINESEEK_X86_KERNELS

Simd resolve(Simd wanted) {
#ifdef LINESEEK_X86_KERNELS
    // Auto and a request for AVX2 both get SSE2 when the processor lacks AVX2, so the resolved set
    // is one that this processor runs.
    switch (wanted) {
    case Simd::Auto:
    case Simd::Avx2:
        return hasAvx2() ? Simd::Avx2 : Simd::Sse2;
    case Simd::Sse2:
        return Simd::Sse2;
    case Simd::None:
        return Simd::None;
    }
#endif
    (void)wanted;
    // Without the x86 kernels, every request, Auto included, resolves to the plain code; the void
    // cast keeps the unused parameter quiet.
    return Simd::None;
}

} // namespace

// The instruction set that Auto resolves to on this processor.
Simd BestSimd() {
    return resolve(Simd::Auto);
}

// foldMask_ starts as one zero byte per text byte, so a case-sensitive text compares exactly even
// on a folding path.
Matcher::Matcher(std::string_view text, bool matchCase, Simd simd)
    : text_(text), foldMask_(text.size(), '\0'), simd_(resolve(simd)) {
    if (!matchCase) {
        for (std::size_t k = 0; k < text_.size(); ++k) {
            const auto c = static_cast<unsigned char>(text_[k]);
            if (IsAsciiLetter(c)) {
                text_[k] = LowerAscii(text_[k]);
                // Text letters are stored lower-case and the mask marks them, so (byte | mask) ==
                // text accepts both cases. folds_ records that at least one letter was folded,
                // which selects the folding kernels.
                foldMask_[k] = static_cast<char>(kAsciiCaseBit);
                folds_ = true;
            }
        }
    }
    // A folded letter is as common as its two cases together; the rarer-looking of the
    // two ranks stands for it.
    auto rank = [this](std::size_t k) {
        const auto c = static_cast<unsigned char>(text_[k]);
        // The greater of the two ranks, that is the commoner of the letter's two cases, is what
        // the choice below compares.
        if (foldMask_[k] != 0) {
            return std::max(
                kByteRank[c],
                kByteRank[static_cast<unsigned char>(UpperAscii(static_cast<char>(c)))]);
        }
        return kByteRank[c];
    };
    const std::size_t n = text_.size();
    // Ties keep the earlier position, since only a strictly lower rank replaces rare1_.
    for (std::size_t k = 1; k < n; ++k) {
        if (rank(k) < rank(rare1_)) {
            rare1_ = k;
        }
    }
    // The second byte differs from the first where the text allows, so that the filter
    // tests two independent bytes; a text of one repeated byte spreads them apart instead.
    rare2_ = rare1_ == 0 ? n - (n > 0 ? 1 : 0) : 0;
    bool distinct = false;
    for (std::size_t k = 0; k < n; ++k) {
        // The comparison uses the stored, lower-cased bytes, so when folding, 'A' and 'a' count as
        // one byte and are never both picked.
        if (k == rare1_ || text_[k] == text_[rare1_]) {
            continue;
        }
        // The first differing byte always replaces the default; after that, only a strictly rarer
        // one does.
        if (!distinct || rank(k) < rank(rare2_)) {
            rare2_ = k;
            distinct = true;
        }
    }
}

// What the kernels need of a Matcher.
struct MatcherAccess {
    // The plan reads text_[rare1_] and text_[rare2_], so it is built only for non-empty texts:
    // find returns early for an empty one, and MatcherSet refuses them.
    static PairPlan plan(const Matcher& m) {
        return PairPlan{m.text_.data(),
                        m.foldMask_.data(),
                        m.text_.size(),
                        m.rare1_,
                        m.rare2_,
                        static_cast<unsigned char>(m.text_[m.rare1_]),
                        static_cast<unsigned char>(m.text_[m.rare2_]),
                        static_cast<unsigned char>(m.foldMask_[m.rare1_]),
                        static_cast<unsigned char>(m.foldMask_[m.rare2_])};
    }
    static bool folds(const Matcher& m) { return m.folds_; }
    static Simd simd(const Matcher& m) { return m.simd_; }
};

std::size_t Matcher::find(const char* data, std::size_t size, std::size_t from) const {
    const std::size_t n = text_.size();
    // size < n is tested before size - n so the subtraction cannot wrap; size 3 with n 5 returns
    // npos at once. from may be at most size - n, the last start where the text fits.
    if (n == 0 || size < n || from > size - n) {
        return npos;
    }
    // A one-byte text gives a pair filter nothing to add, so a single-byte search is used, folded
    // when the byte is a letter.
    if (n == 1) {
        const auto target = static_cast<unsigned char>(text_[0]);
        const auto fold = static_cast<unsigned char>(foldMask_[0]);
#ifdef LINESEEK_X86_KERNELS
        if (simd_ == Simd::Avx2) {
            return avx2::findOneByte(data, size, from, target, fold);
        }
        if (simd_ == Simd::Sse2) {
            return sse2::findByte(data, size, from, target, fold);
        }
#endif
        return plain::findByte(data, size, from, target, fold);
    }
    // Fold is a template argument, so the exact kernels carry no per-byte OR; folds_ only chooses
    // between the two compiled forms.
    const PairPlan plan = MatcherAccess::plan(*this);
#ifdef LINESEEK_X86_KERNELS
    if (simd_ == Simd::Avx2) {
        return folds_ ? avx2::findPairFolded(data, size, from, plan)
                      : avx2::findPairExact(data, size, from, plan);
    }
    if (simd_ == Simd::Sse2) {
        return folds_ ? sse2::findPair<true>(data, size, from, plan)
                      : sse2::findPair<false>(data, size, from, plan);
    }
#endif
    return folds_ ? plain::findPair<true>(data, size, from, plan)
                  : plain::findPair<false>(data, size, from, plan);
}

MatcherSet::MatcherSet(std::vector<Matcher> matchers) : matchers_(std::move(matchers)) {
    // find keeps the plans in a fixed array of kMaxTexts, so a larger set is refused here.
    if (matchers_.size() > kMaxTexts) {
        throw std::length_error("MatcherSet: more than kMaxTexts texts");
    }
    for (const Matcher& m : matchers_) {
        // Every matcher must share one resolved instruction set, because find dispatches on the
        // first one's. Empty texts are refused because their plans would index past the text.
        if (m.length() == 0 || MatcherAccess::simd(m) != MatcherAccess::simd(matchers_.front())) {
            throw std::invalid_argument("MatcherSet: an empty text or another instruction set");
        }
        // The set folds if any matcher does. Exact matchers still compare exactly on the folding
        // path, because their masks are all zero.
        folds_ = folds_ || MatcherAccess::folds(m);
    }
}

std::size_t MatcherSet::find(const char* data, std::size_t size, std::size_t from) const {
    // An empty set finds nothing; returning here also keeps matchers_.front() below from being
    // read.
    if (matchers_.empty()) {
        return npos;
    }
    // A plan is rebuilt for each matcher on every call.
    std::array<PairPlan, kMaxTexts> plans;
    const std::size_t count = matchers_.size();
    for (std::size_t i = 0; i < count; ++i) {
        plans[i] = MatcherAccess::plan(matchers_[i]);
    }
#ifdef LINESEEK_X86_KERNELS
    // The first matcher's instruction set stands for all of them, which the constructor makes sure
    // they share.
    switch (MatcherAccess::simd(matchers_.front())) {
    case Simd::Avx2:
        return folds_ ? avx2::findAnyPairFolded(data, size, from, plans.data(), count)
                      : avx2::findAnyPairExact(data, size, from, plans.data(), count);
    case Simd::Sse2:
        return folds_ ? sse2::findAnyPair<true>(data, size, from, plans.data(), count)
                      : sse2::findAnyPair<false>(data, size, from, plans.data(), count);
    default:
        break;
    }
#endif
    return folds_ ? plain::findAnyPair<true>(data, size, from, plans.data(), count)
                  : plain::findAnyPair<false>(data, size, from, plans.data(), count);
}

// The run length is clamped to [1, kLongest]: 0 becomes 1, and anything longer becomes kLongest.
ClassRunFinder::ClassRunFinder(const ClassRun& run, Simd simd)
    : bytes_(run.bytes), length_(std::min(std::max<std::size_t>(run.length, 1), kLongest)),
      simd_(resolve(simd)) {
    // Splits the class into maximal ranges of consecutive bytes. Given room for two ranges, a
    // class of bytes 48-57 and 65-70 gives first_ {48, 65} and span_ {9, 5}.
    for (unsigned b = 0; b < 256;) {
        if (!bytes_.test(b)) {
            ++b;
            continue;
        }
        unsigned e = b;
        while (e + 1 < 256 && bytes_.test(e + 1)) {
            ++e;
        }
        // One more range than kMostRanges is the marker that find checks to keep such a fragmented
        // class off the vector kernels.
        if (ranges_ == kMostRanges) {
            ranges_ = kMostRanges + 1; // too many: byte by byte
            break;
        }
        first_[ranges_] = static_cast<unsigned char>(b);
        // span_ stores the range's width less one, so a single-byte range has span 0, and a range
        // that runs to 255 still fits in a byte.
        span_[ranges_] = static_cast<unsigned char>(e - b);
        ++ranges_;
        // Scanning resumes after the range's last byte, which is either outside the class or past
        // 255.
        b = e + 1;
    }
}

std::size_t ClassRunFinder::find(const char* data, std::size_t size, std::size_t from) const {
    // A from at or past size finds nothing, which keeps from inside the buffer for every kernel.
    if (from >= size) {
        return npos;
    }
    const RunPlan plan{first_.data(), span_.data(), ranges_, &bytes_, length_};
#ifdef LINESEEK_X86_KERNELS
    // An empty class (no ranges) and an over-fragmented one both take the plain loop; for an empty
    // class, that loop scans to the end and returns npos.
    if (ranges_ > 0 && ranges_ <= kMostRanges) {
        if (simd_ == Simd::Avx2) {
            return avx2::findRun(data, size, from, plan);
        }
        if (simd_ == Simd::Sse2) {
            return sse2::findClassRun(data, size, from, plan);
        }
    }
#endif
    // The search starts fresh at from: bytes before it never count toward a run.
    return findRunPlain(data, size, from, 0, plan);
}

// The instruction set is resolved on every call; the plain count treats CR LF as a single end.
std::size_t CountLineEnds(const char* data, std::size_t size, Simd simd) {
#ifdef LINESEEK_X86_KERNELS
    switch (resolve(simd)) {
    case Simd::Avx2:
        return avx2::countBreaks(data, size);
    case Simd::Sse2:
        return sse2::countLineEnds(data, size);
    default:
        break;
    }
#endif
    (void)simd;
    return CountLineEndsPlain(data, size);
}

std::size_t FindLineBreak(const char* data, std::size_t size, std::size_t from, Simd simd) {
    // A from at or past size finds nothing and keeps every kernel within the buffer.
    if (from >= size) {
        return Matcher::npos;
    }
#ifdef LINESEEK_X86_KERNELS
    switch (resolve(simd)) {
    case Simd::Avx2:
        return avx2::nextBreak(data, size, from);
    case Simd::Sse2:
        return sse2::findLineBreak(data, size, from);
    default:
        break;
    }
#endif
    (void)simd;
    return plain::findLineBreak(data, size, from);
}

// No guard is needed here: a before of 0 gives an empty range, and the plain scan returns npos for
// it.
std::size_t FindLastLineBreak(const char* data, std::size_t before, Simd simd) {
#ifdef LINESEEK_X86_KERNELS
    switch (resolve(simd)) {
    case Simd::Avx2:
        return avx2::lastBreak(data, before);
    case Simd::Sse2:
        return sse2::findLastLineBreak(data, before);
    default:
        break;
    }
#endif
    (void)simd;
    return plain::findLastLineBreak(data, before);
}

} // namespace lineseek
