#pragma once

// The highlight of found text, for the results list and the viewer: where the hits of a run's
// query (search/match/Query, kept with the entries it found) show in a shown text, and the colours
// a hit is painted in.

#include <QColor>
#include <QPalette>
#include <QString>

#include <vector>

#include "search/match/Occurrences.h"
#include "search/match/Query.h"

namespace lineseek::ui {

// Characters [begin, end) of a shown text.
struct TextRange {
    qsizetype begin;
    qsizetype end;
    bool operator==(const TextRange&) const = default;
};

// Where byte ranges show in a text, given the byte map `starts` that AppendDisplayText made for
// those bytes: the whole characters holding them (a tab's blanks, a multi-byte character).
// Ranges that show as nothing (bytes the cut dropped) are left out.
std::vector<TextRange> ShownRanges(const std::vector<ByteRange>& bytes,
                                   const std::vector<qsizetype>& starts);

// The contrast a hit's background keeps outside the selection: against the base, and the
// text against it (as the accessibility guidelines for the web measure contrast).
inline constexpr double kHitBaseContrast = 2.0;
inline constexpr double kHitTextContrast = 4.5;

// The contrast ratio of two colours, 1 (the same luminance) to 21 (black and white).
double ContrastRatio(const QColor& a, const QColor& b);

// The background of a hit, from the palette so that it reads on light and dark themes alike:
// outside the selection, the selection's colour faded into the base, its lightness set so that
// it stands out from the base by kHitBaseContrast and the text stands out from it by
// kHitTextContrast (where the palette's text and base allow both); inside it, the selection's
// colour moved away from the selected text's colour. Both differ from the selection's own
// colour.
QColor HitBackground(const QPalette& palette, QPalette::ColorGroup group, bool selected);

} // namespace lineseek::ui
