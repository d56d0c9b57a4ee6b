// The rule for showing bytes on screen (see DisplayText.h).

#include "ui/results/DisplayText.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace lineseek::ui {

namespace {

using Byte = unsigned char;

constexpr char32_t kReplacement = 0xFFFD;

enum class Utf8 { Invalid, Incomplete, Valid };

// Checks the UTF-8 sequence starting at p[0] (a byte of 128 or more). On Valid, `length` and
// `codePoint` are set. Incomplete: the bytes are a correct start that `end` cut short.
Utf8 DecodeUtf8(const Byte* p, const Byte* end, int& length, char32_t& codePoint) {
    const Byte lead = p[0];
    Byte low = 0x80;
    Byte high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        if (lead == 0xE0) {
            low = 0xA0;
        } else if (lead == 0xED) {
            high = 0x9F;
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        if (lead == 0xF0) {
            low = 0x90;
        } else if (lead == 0xF4) {
            high = 0x8F;
        }
    } else {
        return Utf8::Invalid;
    }
    for (int i = 1; i < length; ++i) {
        if (p + i >= end) {
            return Utf8::Incomplete;
        }
        const Byte c = p[i];
        if (c < low || c > high) {
            return Utf8::Invalid;
        }
        low = 0x80;
        high = 0xBF;
        codePoint = (codePoint << 6) | (c & 0x3F);
    }
    return Utf8::Valid;
}

bool IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) ||
           (c >= 0x3041 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
           (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD);
}

bool IsPrintableAscii(Byte b) {
    return b >= 0x20 && b < 0x7F;
}

template <bool kMap>
void Append(QString& out, std::string_view bytes, bool cut, int& column,
            std::vector<qsizetype>* starts) {
    const auto* p = reinterpret_cast<const Byte*>(bytes.data());
    const Byte* const end = p + bytes.size();
    while (p < end) {
        const Byte b = *p;
        if constexpr (kMap) {
            starts->push_back(out.size());
        }
        // Most bytes of most lines: one byte, one character, one column.
        if (IsPrintableAscii(b)) {
            out.append(QLatin1Char(static_cast<char>(b)));
            ++column;
            ++p;
            continue;
        }
        if (cut && b >= 0x80) {
            int length = 0;
            char32_t codePoint = 0;
            if (DecodeUtf8(p, end, length, codePoint) == Utf8::Incomplete) {
                // The cut went through a character: show none of it.
                if constexpr (kMap) {
                    starts->resize(starts->size() + static_cast<std::size_t>(end - p) - 1,
                                   out.size());
                }
                break;
            }
        }
        const Glyph glyph = GlyphAt(p, end, column);
        if (glyph.shown == 0) {
            out.append(QString(glyph.columns, QLatin1Char(' ')));
        } else {
            AppendCodePoint(out, glyph.shown);
        }
        if constexpr (kMap) {
            starts->resize(starts->size() + static_cast<std::size_t>(glyph.bytes) - 1,
                           starts->back());
        }
        column += glyph.columns;
        p += glyph.bytes;
    }
    if constexpr (kMap) {
        starts->push_back(out.size());
    }
    if (cut) {
        out.append(QChar(kEllipsis));
        ++column;
    }
}

} // namespace

void AppendPlainText(QByteArray& out, std::string_view bytes, bool cut) {
    const auto* const begin = reinterpret_cast<const Byte*>(bytes.data());
    const Byte* const end = begin + bytes.size();
    const Byte* done = begin; // bytes before this are in `out`
    const Byte* p = begin;
    while (p < end) {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        int length = 0;
        char32_t codePoint = 0;
        const Utf8 kind = DecodeUtf8(p, end, length, codePoint);
        if (kind == Utf8::Valid) {
            p += length;
            continue;
        }
        out.append(reinterpret_cast<const char*>(done), p - done);
        done = p;
        if (kind == Utf8::Incomplete && cut) {
            break; // the cut went through a character: none of it
        }
        out.append(static_cast<char>(0xC0 | (*p >> 6)));
        out.append(static_cast<char>(0x80 | (*p & 0x3F)));
        done = ++p;
    }
    if (p >= end) {
        out.append(reinterpret_cast<const char*>(done), end - done);
    }
    if (cut) {
        out.append(QString(QChar(kEllipsis)).toUtf8());
    }
}

void AppendPathPlainText(QByteArray& out, std::string_view path) {
    const auto* p = reinterpret_cast<const Byte*>(path.data());
    const Byte* const end = p + path.size();
    // As it is only when it reads back as it stands: UTF-8 without a control byte (a newline
    // in a name would make two lines of one path).
    bool plain = true;
    for (const Byte* q = p; q < end && plain;) {
        const int length = *q < 0x20 || *q == 0x7F ? 0 : *q < 0x80 ? 1 : Utf8SequenceAt(q, end);
        plain = length > 0;
        q += length;
    }
    if (plain) {
        out.append(path.data(), static_cast<qsizetype>(path.size()));
        return;
    }
    // Inside '...' every byte is itself but the quote, which goes as \'; the others go in
    // $'...' segments, as octal escapes or the usual names (\t, \n and the like).
    static constexpr char kNamed[] = "abtnvfr"; // \a (7) to \r (13)
    enum class In { Bare, Quotes, Escapes } in = In::Quotes;
    out.append('\'');
    while (p < end) {
        const Byte b = *p;
        const int length = b >= 0x20 && b < 0x7F ? 1 : b >= 0x80 ? Utf8SequenceAt(p, end) : 0;
        if (b == '\'') {
            if (in != In::Bare) {
                out.append('\'');
            }
            out.append("\\'");
            in = In::Bare;
        } else if (length > 0) {
            if (in != In::Quotes) {
                out.append(in == In::Escapes ? "''" : "'");
                in = In::Quotes;
            }
            out.append(reinterpret_cast<const char*>(p), length);
            p += length;
            continue;
        } else {
            if (in != In::Escapes) {
                out.append(in == In::Quotes ? "'$'" : "$'");
                in = In::Escapes;
            }
            if (b >= 7 && b <= 13) {
                out.append('\\').append(kNamed[b - 7]);
            } else {
                out.append('\\')
                    .append(static_cast<char>('0' + (b >> 6)))
                    .append(static_cast<char>('0' + ((b >> 3) & 7)))
                    .append(static_cast<char>('0' + (b & 7)));
            }
        }
        ++p;
    }
    if (in != In::Bare) {
        out.append('\'');
    }
}

void AppendEntryPlainText(QByteArray& out, const lineseek::EntryRow& row) {
    if (row.isPath()) {
        AppendPathPlainText(out, row.bytes());
        return;
    }
    out.append(row.field().data(), static_cast<qsizetype>(row.field().size()));
    AppendPlainText(out, row.bytes(), row.cut());
}

int Utf8SequenceAt(const unsigned char* p, const unsigned char* end) {
    int length = 0;
    char32_t codePoint = 0;
    return DecodeUtf8(p, end, length, codePoint) == Utf8::Valid ? length : 0;
}

Glyph GlyphAt(const unsigned char* p, const unsigned char* end, std::int64_t column) {
    const Byte b = *p;
    if (b < 0x80) {
        if (b == '\t') {
            return {1, 0, static_cast<int>(kTabWidth - column % kTabWidth)};
        }
        if (b < 0x20) {
            return {1, static_cast<char32_t>(0x2400 + b), 1}; // the Control Pictures block
        }
        if (b == 0x7F) {
            return {1, 0x2421, 1};
        }
        return {1, b, 1};
    }
    int length = 0;
    char32_t c = 0;
    if (DecodeUtf8(p, end, length, c) != Utf8::Valid) {
        // Not UTF-8: the byte as Latin-1; its C1 controls have no picture of their own.
        return {1, b < 0xA0 ? kReplacement : char32_t{b}, 1};
    }
    if (c < 0xA0) {
        return {length, kReplacement, 1};
    }
    return {length, c, IsWide(c) ? 2 : 1};
}

void AppendCodePoint(QString& out, char32_t c) {
    if (c > 0xFFFF) {
        out.append(QChar(QChar::highSurrogate(c)));
        out.append(QChar(QChar::lowSurrogate(c)));
    } else {
        out.append(QChar(static_cast<char16_t>(c)));
    }
}

int ControlByteShownAs(char32_t shown) {
    if (shown == 0x2421) {
        return 0x7F;
    }
    return shown >= 0x2400 && shown < 0x2420 ? static_cast<int>(shown - 0x2400) : -1;
}

void AppendDisplayText(QString& out, std::string_view bytes, bool cut, int& column,
                       std::vector<qsizetype>* starts) {
    if (starts != nullptr) {
        Append<true>(out, bytes, cut, column, starts);
    } else {
        Append<false>(out, bytes, cut, column, nullptr);
    }
}

QString DisplayText(std::string_view bytes, bool cut) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()) + 1);
    int column = 0;
    AppendDisplayText(text, bytes, cut, column);
    return text;
}

namespace {

// Whether all eight bytes of `word` are printable ASCII (0x20 to 0x7E): no byte below 0x20 and
// none above 0x7E, tested on the whole word at once. A byte that fails may make a byte above it
// seem to fail too, never one that fails seem to pass.
bool AllPrintableAscii(std::uint64_t word) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHighs = 0x8080808080808080;
    const std::uint64_t below = (word - kOnes * 0x20) & ~word & kHighs;
    const std::uint64_t above = ((word + kOnes * (0x7F - 0x7E)) | word) & kHighs;
    return (below | above) == 0;
}

} // namespace

int AsciiColumnsAtMost(std::string_view bytes, int column) {
    // Sixteen bytes at a time in a vector register: a lane is all ones in `odd` for a byte that
    // is neither printable ASCII nor a tab, and each lane of `tabs` counts the tabs seen in it
    // (an unsigned byte, added up before it can wrap). Lines are mostly short, so the last
    // bytes are one more load, not a loop: the line's last sixteen bytes with the lanes
    // already seen left out, or, for a line under sixteen bytes, a copy filled out with
    // printable bytes.
    using Lanes = unsigned char __attribute__((vector_size(16)));
    using SignedLanes = signed char __attribute__((vector_size(16)));
    Lanes odd{};
    Lanes tabs{};
    std::size_t tabCount = 0;
    const auto addUp = [&] {
        std::uint64_t halves[2];
        std::memcpy(halves, &tabs, sizeof halves);
        for (std::uint64_t half : halves) {
            // Bytes to 16-bit sums, then the four sums into the top 16 bits.
            half = (half & 0x00FF00FF00FF00FF) + ((half >> 8) & 0x00FF00FF00FF00FF);
            tabCount += static_cast<std::size_t>((half * 0x0001000100010001) >> 48);
        }
        tabs = Lanes{};
    };
    const auto look = [&](Lanes v, Lanes counted) {
        const auto tab = reinterpret_cast<Lanes>(v == '\t') & counted;
        // As signed bytes, those from 0x80 on are below 0x20 too.
        const auto control = reinterpret_cast<Lanes>(reinterpret_cast<SignedLanes>(v) < 0x20);
        odd |= ((control & ~tab) | reinterpret_cast<Lanes>(v == 0x7F)) & counted;
        tabs -= tab;
    };
    const Lanes all = ~Lanes{};
    const std::size_t size = bytes.size();
    std::size_t at = 0;
    for (int round = 0; size - at >= 16; at += 16) {
        Lanes v;
        std::memcpy(&v, bytes.data() + at, 16);
        look(v, all);
        if (++round == 255) {
            addUp();
            round = 0;
        }
    }
    if (at < size) {
        Lanes v;
        if (size >= 16) {
            std::memcpy(&v, bytes.data() + size - 16, 16);
            const Lanes lane = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
            const auto seen = static_cast<unsigned char>(16 - (size - at));
            look(v, reinterpret_cast<Lanes>(lane >= seen));
        } else {
            unsigned char filled[16];
            std::memset(filled, 'a', sizeof filled);
            std::memcpy(filled, bytes.data(), size);
            std::memcpy(&v, filled, sizeof v);
            look(v, all);
        }
    }
    std::uint64_t oddHalves[2];
    std::memcpy(oddHalves, &odd, sizeof oddHalves);
    if ((oddHalves[0] | oddHalves[1]) != 0) {
        return -1;
    }
    addUp();
    return column + static_cast<int>(size + tabCount * (kTabWidth - 1));
}

int AsciiColumns(std::string_view bytes, int column) {
    const char* next = bytes.data();
    const char* const end = next + bytes.size();
    while (next != end) {
        // Runs of printable ASCII, one column a byte, eight bytes at a time.
        std::uint64_t word;
        while (end - next >= 8 && (std::memcpy(&word, next, 8), AllPrintableAscii(word))) {
            next += 8;
            column += 8;
        }
        if (next == end) {
            break;
        }
        const auto b = static_cast<Byte>(*next++);
        if (IsPrintableAscii(b)) {
            ++column;
        } else if (b == '\t') {
            column += kTabWidth - column % kTabWidth;
        } else {
            return -1;
        }
    }
    return column;
}

} // namespace lineseek::ui
