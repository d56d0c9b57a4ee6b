// The viewer's find (see TextFinder.h).

#include "ui/viewer/TextFinder.h"

#include <QByteArray>

#include <algorithm>
#include <string_view>

#include "search/match/Occurrences.h"
#include "ui/results/DisplayText.h"
#include "ui/viewer/TextBuffer.h"

namespace lineseek::ui {

namespace {

// How far back a backward find looks at a time: the nearest occurrence is found without
// searching the whole text before it.
constexpr std::int64_t kBackwardStep = std::int64_t{1} << 20;

std::string_view View(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// The line that holds byte `at` of the data: its start and its end (its first CR or LF), by
// the line-end rule's helpers.
std::int64_t LineStartOf(const char* data, std::int64_t at) {
    return static_cast<std::int64_t>(lineseek::LineStartOf(data, static_cast<std::size_t>(at)));
}

std::int64_t LineEndOf(const char* data, std::int64_t size, std::int64_t at) {
    return static_cast<std::int64_t>(
        lineseek::LineEndOf(data, static_cast<std::size_t>(size), static_cast<std::size_t>(at)));
}

} // namespace

TextFinder::TextFinder(const QString& text, bool matchCase, bool wholeWord, bool regex)
    : wholeWord_(wholeWord) {
    if (text.isEmpty()) {
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    if (regex) {
        // Matched line by line: no block form.
        query_ = std::make_unique<const lineseek::Query>(utf8.toStdString(), matchCase, wholeWord,
                                                         true, lineseek::Query::Use::Lines);
        return;
    }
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
            const Glyph glyph = GlyphAt(base + i, base + size, 0);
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

TextFinder::Hit TextFinder::firstMatch(const TextBuffer& buffer, std::int64_t from,
                                       std::int64_t to) const {
    const char* data = buffer.data();
    const std::int64_t size = buffer.size();
    const lineseek::Matcher& filter = query_->filter();
    for (std::int64_t start = LineStartOf(data, from); start < to;) {
        if (query_->filterLength() > 0) {
            // The next line that holds the text every match needs.
            const std::size_t at = filter.find(data, static_cast<std::size_t>(to),
                                               static_cast<std::size_t>(std::max(start, from)));
            if (at == lineseek::Matcher::npos) {
                break;
            }
            start = std::max(start, LineStartOf(data, static_cast<std::int64_t>(at)));
        }
        const std::int64_t end = LineEndOf(data, size, start);
        const std::string_view line(data + start, static_cast<std::size_t>(end - start));
        std::size_t begin = 0;
        std::size_t stop = 0;
        for (std::size_t pos = static_cast<std::size_t>(std::max(from, start) - start);
             query_->nextMatch(line, pos, begin, stop); pos = begin + 1) {
            if (start + static_cast<std::int64_t>(stop) > to) {
                break;
            }
            if (stop > begin) {
                return Hit{start + static_cast<std::int64_t>(begin),
                           start + static_cast<std::int64_t>(stop)};
            }
        }
        if (end >= size) {
            break;
        }
        start = static_cast<std::int64_t>(lineseek::AfterLineBreak(
            data, static_cast<std::size_t>(end), static_cast<std::size_t>(size)));
    }
    return {};
}

TextFinder::Hit TextFinder::lastMatch(const TextBuffer& buffer, std::int64_t from,
                                      std::int64_t to) const {
    const char* data = buffer.data();
    const std::int64_t size = buffer.size();
    const lineseek::Matcher& filter = query_->filter();
    for (std::int64_t start = LineStartOf(data, to > 0 ? to - 1 : 0);;) {
        const std::int64_t end = LineEndOf(data, size, start);
        const std::string_view line(data + start, static_cast<std::size_t>(end - start));
        Hit best;
        if (query_->filterLength() == 0 ||
            filter.find(line.data(), line.size()) != lineseek::Matcher::npos) {
            std::size_t begin = 0;
            std::size_t stop = 0;
            for (std::size_t pos = static_cast<std::size_t>(std::max(from, start) - start);
                 query_->nextMatch(line, pos, begin, stop); pos = stop > begin ? stop : begin + 1) {
                if (start + static_cast<std::int64_t>(stop) > to) {
                    break;
                }
                if (stop > begin) {
                    best = Hit{start + static_cast<std::int64_t>(begin),
                               start + static_cast<std::int64_t>(stop)};
                }
            }
        }
        if (best.found() || start <= from || start == 0) {
            return best;
        }
        // The line before: its end is the CR, LF or CR LF just before this line.
        start = LineStartOf(data, static_cast<std::int64_t>(lineseek::LineBreakBefore(
                                      data, static_cast<std::size_t>(start))));
    }
}

TextFinder::Hit TextFinder::find(const TextBuffer& buffer, std::int64_t from, std::int64_t to,
                                 Direction direction) const {
    from = std::max<std::int64_t>(from, 0);
    to = std::min(to, buffer.size());
    if (query_) {
        if (from >= to) {
            return {};
        }
        return direction == Direction::Forward ? firstMatch(buffer, from, to)
                                               : lastMatch(buffer, from, to);
    }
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

} // namespace lineseek::ui
