// The viewer's find (see TextFinder.h).

#include "ui/TextFinder.h"

#include <QByteArray>

#include <algorithm>
#include <string_view>

#include "search/Occurrences.h"
#include "ui/DisplayText.h"
#include "ui/TextBuffer.h"

namespace {

// How far back a backward find looks at a time: the nearest occurrence is found without
// searching the whole text before it.
constexpr std::int64_t kBackwardStep = std::int64_t{1} << 20;

std::string_view View(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

} // namespace

TextFinder::TextFinder(const QString& text, bool matchCase, bool wholeWord)
    : wholeWord_(wholeWord) {
    if (text.isEmpty()) {
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    forms_.push_back(Form{lineseek::Matcher(View(utf8), matchCase), utf8.size(), false});
    // A text of Latin-1 characters that are not all ASCII has a second byte form.
    const bool latin1 =
        std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xFF; });
    if (latin1 &&
        std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x80; })) {
        const QByteArray bytes = text.toLatin1();
        forms_.push_back(Form{lineseek::Matcher(View(bytes), matchCase), bytes.size(), true});
    }
}

bool TextFinder::accepts(const TextBuffer& buffer, const Form& form, std::int64_t at) const {
    const char* data = buffer.data();
    const auto size = static_cast<std::size_t>(buffer.size());
    if (wholeWord_ && !lineseek::IsWholeWordAt(data, size, static_cast<std::size_t>(at),
                                               static_cast<std::size_t>(form.length))) {
        return false;
    }
    if (form.latin1) {
        // Each byte that is not ASCII must show as its own Latin-1 letter: a character of its
        // own (not inside a UTF-8 sequence, not the start of one) drawn as itself (not as the
        // replacement for a C1 control byte).
        const auto* base = reinterpret_cast<const unsigned char*>(data);
        for (std::int64_t i = at; i < at + form.length; ++i) {
            if (base[i] < 0x80) {
                continue;
            }
            if (buffer.snapToBoundary(i) != i) {
                return false;
            }
            const lineseek::ui::Glyph glyph = lineseek::ui::GlyphAt(base + i, base + size, 0);
            if (glyph.bytes != 1 || glyph.shown != base[i]) {
                return false;
            }
        }
    }
    return true;
}

std::int64_t TextFinder::first(const TextBuffer& buffer, const Form& form, std::int64_t from,
                               std::int64_t to) const {
    for (std::int64_t pos = from; pos + form.length <= to;) {
        const std::size_t at = form.matcher.find(buffer.data(), static_cast<std::size_t>(to),
                                                 static_cast<std::size_t>(pos));
        if (at == lineseek::Matcher::npos) {
            break;
        }
        const auto hit = static_cast<std::int64_t>(at);
        if (accepts(buffer, form, hit)) {
            return hit;
        }
        pos = hit + 1;
    }
    return -1;
}

std::int64_t TextFinder::last(const TextBuffer& buffer, const Form& form, std::int64_t from,
                              std::int64_t to) const {
    // Steps back from `to`: each step searches forward in a stretch that ends at `top` and keeps
    // the last occurrence; the next stretch ends where an occurrence starting before this one
    // can end.
    const std::int64_t step = std::max(kBackwardStep, 2 * form.length);
    std::int64_t top = to;
    while (top - from >= form.length) {
        const std::int64_t low = std::max(from, top - step);
        std::int64_t found = -1;
        for (std::int64_t pos = low; pos + form.length <= top;) {
            const std::size_t at = form.matcher.find(buffer.data(), static_cast<std::size_t>(top),
                                                     static_cast<std::size_t>(pos));
            if (at == lineseek::Matcher::npos) {
                break;
            }
            const auto hit = static_cast<std::int64_t>(at);
            if (accepts(buffer, form, hit)) {
                found = hit;
            }
            pos = hit + 1;
        }
        if (found >= 0) {
            return found;
        }
        if (low == from) {
            break;
        }
        top = low + form.length - 1;
    }
    return -1;
}

TextFinder::Hit TextFinder::find(const TextBuffer& buffer, std::int64_t from, std::int64_t to,
                                 Direction direction) const {
    from = std::max<std::int64_t>(from, 0);
    to = std::min(to, buffer.size());
    Hit best;
    for (const Form& form : forms_) {
        // Each further form needs only to beat the best occurrence so far.
        std::int64_t at = -1;
        if (direction == Direction::Forward) {
            const std::int64_t end = best.found() ? std::min(to, best.begin + form.length - 1) : to;
            at = first(buffer, form, from, end);
        } else {
            const std::int64_t start = best.found() ? std::max(from, best.begin + 1) : from;
            at = last(buffer, form, start, to);
        }
        if (at >= 0) {
            best = Hit{at, at + form.length};
        }
    }
    return best;
}
