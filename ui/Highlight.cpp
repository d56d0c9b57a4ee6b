// The highlight of found text (see Highlight.h).

#include "ui/Highlight.h"

namespace lineseek::ui {

std::vector<TextRange> ShownRanges(const std::vector<ByteRange>& bytes,
                                   const std::vector<qsizetype>& starts) {
    std::vector<TextRange> shown;
    if (starts.empty()) {
        return shown;
    }
    const std::size_t count = starts.size() - 1; // bytes mapped
    for (const auto& [first, last] : bytes) {
        if (first >= last || last > count) {
            continue;
        }
        // The end of the character holding the range's last byte: the next byte that starts
        // another character, or the end of the mapped text.
        const qsizetype lastStart = starts[last - 1];
        std::size_t next = last;
        while (next < count && starts[next] == lastStart) {
            ++next;
        }
        const TextRange range{starts[first], starts[next]};
        if (range.end > range.begin) {
            shown.push_back(range);
        }
    }
    return shown;
}

QColor HitBackground(const QPalette& palette, QPalette::ColorGroup group, bool selected) {
    const QColor highlight = palette.color(group, QPalette::Highlight);
    if (selected) {
        const bool lightText = palette.color(group, QPalette::HighlightedText).lightness() >= 128;
        return lightText ? highlight.darker(170) : highlight.lighter(150);
    }
    const QColor base = palette.color(group, QPalette::Base);
    constexpr float kShare = 0.4f; // of the selection's colour
    return QColor::fromRgbF(highlight.redF() * kShare + base.redF() * (1 - kShare),
                            highlight.greenF() * kShare + base.greenF() * (1 - kShare),
                            highlight.blueF() * kShare + base.blueF() * (1 - kShare));
}

} // namespace lineseek::ui
