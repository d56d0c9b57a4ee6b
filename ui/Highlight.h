#pragma once

// The highlight of found text, for the results list and the viewer: where the hits of a run's
// query (search/Query, kept with the entries it found) show in a shown text, and the colours a
// hit is painted in.

#include <QColor>
#include <QPalette>
#include <QString>

#include <vector>

#include "search/Occurrences.h"
#include "search/Query.h"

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

// The background of a hit, from the palette so that it reads on light and dark themes alike:
// outside the selection, the selection's colour faded into the base; inside it, the
// selection's colour moved away from the selected text's colour. Both differ from the
// selection's own colour.
QColor HitBackground(const QPalette& palette, QPalette::ColorGroup group, bool selected);

} // namespace lineseek::ui
