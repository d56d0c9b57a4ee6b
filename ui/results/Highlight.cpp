// The highlight of found text (see Highlight.h).

#include "ui/results/Highlight.h"

#include <algorithm>
#include <cmath>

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

namespace {

// The relative luminance of a colour, and the contrast ratio of two luminances (1 to 21), as
// the accessibility guidelines for the web define them.
double Luminance(const QColor& colour) {
    auto channel = [](float c) {
        return c <= 0.04045f ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

double Contrast(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// `colour` with its lightness moved so that its luminance is `target`, hue and saturation kept.
QColor WithLuminance(const QColor& colour, double target) {
    float hue = 0;
    float saturation = 0;
    float lightness = 0;
    float alpha = 0;
    colour.getHslF(&hue, &saturation, &lightness, &alpha);
    float low = 0;
    float high = 1;
    for (int i = 0; i < 24; ++i) {
        const float middle = (low + high) / 2;
        if (Luminance(QColor::fromHslF(hue, saturation, middle)) < target) {
            low = middle;
        } else {
            high = middle;
        }
    }
    return QColor::fromHslF(hue, saturation, (low + high) / 2).toRgb();
}

} // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    return Contrast(Luminance(a), Luminance(b));
}

QColor HitBackground(const QPalette& palette, QPalette::ColorGroup group, bool selected) {
    const QColor highlight = palette.color(group, QPalette::Highlight);
    if (selected) {
        const bool lightText = palette.color(group, QPalette::HighlightedText).lightness() >= 128;
        return lightText ? highlight.darker(170) : highlight.lighter(150);
    }
    const QColor base = palette.color(group, QPalette::Base);
    constexpr float kShare = 0.4f; // of the selection's colour
    const QColor tint = QColor::fromRgbF(highlight.redF() * kShare + base.redF() * (1 - kShare),
                                         highlight.greenF() * kShare + base.greenF() * (1 - kShare),
                                         highlight.blueF() * kShare + base.blueF() * (1 - kShare));
    // The tint's lightness is then set so that the hit stands out from the base and its text
    // still reads on it: the luminances that give both contrasts (with a little to spare for
    // the rounding to 8-bit channels), the tint's own when it lies among them, else the
    // nearest. A palette whose text hardly stands out from its base allows none: the hit then
    // lies halfway between the two, by contrast.
    constexpr double kFromBase = kHitBaseContrast * 1.03;
    constexpr double kForText = kHitTextContrast * 1.03;
    const double lBase = Luminance(base);
    const double lText = Luminance(palette.color(group, QPalette::Text));
    const double lTint = Luminance(tint);
    double low = 0;
    double high = 0;
    if (lBase >= lText) {
        low = (lText + 0.05) * kForText - 0.05;
        high = (lBase + 0.05) / kFromBase - 0.05;
    } else {
        low = (lBase + 0.05) * kFromBase - 0.05;
        high = (lText + 0.05) / kForText - 0.05;
    }
    double target = lTint;
    if (low > high) {
        target = std::sqrt((lBase + 0.05) * (lText + 0.05)) - 0.05;
    } else if (lTint < low || lTint > high) {
        target = std::clamp(lTint, low, high);
    } else {
        return tint;
    }
    return WithLuminance(tint, std::clamp(target, 0.0, 1.0));
}

} // namespace lineseek::ui
