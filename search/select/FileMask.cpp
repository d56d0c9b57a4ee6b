/*
 * Reads a ';'-separated box of file masks once and answers whether a file name passes it. Each
 * part becomes a Mask whose kind is fixed when it is built: a mask holding '/' matches nothing,
 * "*" and "*.*" match anything without calling the glob matcher, and any other mask goes to
 * GlobMatches with case folding and UTF-8. MaskList keeps the whole box as one more mask beside
 * its taking and leaving parts. It also works out takesAll_ in advance, so the walk can skip
 * asking about names.
 */
#include "search/select/FileMask.h"

#include <algorithm>

#include "search/select/PathGlob.h"

namespace lineseek {

namespace {

constexpr unsigned kMaskFlags = kGlobFoldCase | kGlobUtf8;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

MaskList::Mask::Mask(std::string_view mask)
    : glob(mask), kind(mask.find('/') != std::string_view::npos ? Kind::None
                       : mask == "*.*" || mask == "*"           ? Kind::All
                                                                : Kind::Glob) {}

bool MaskList::Mask::matches(std::string_view name) const {
    return kind == Kind::All || (kind == Kind::Glob && GlobMatches(glob, name, kMaskFlags));
}

bool MatchesMask(std::string_view mask, std::string_view name) {
    return MaskList::Mask(mask).matches(name);
}

// find gives npos when no ';' is left, and min turns that into list.size(): "a; ;b;" yields {"a",
// "b"}, with the blank and trailing parts dropped.
std::vector<std::string> SplitMaskList(std::string_view list) {
    std::vector<std::string> parts;
    while (true) {
        const std::size_t end = std::min(list.find(';'), list.size());
        std::string_view part = list.substr(0, end);
        while (!part.empty() && isBlank(part.front())) {
            part.remove_prefix(1);
        }
        while (!part.empty() && isBlank(part.back())) {
            part.remove_suffix(1);
        }
        if (!part.empty()) {
            parts.emplace_back(part);
        }
        if (end == list.size()) {
            return parts;
        }
        list.remove_prefix(end + 1);
    }
}

bool IsBlankMask(std::string_view box) {
    return std::all_of(box.begin(), box.end(), isBlank);
}

// part.front() cannot be read on empty text, because SplitMaskList drops empty parts; "!*.o" alone
// leaves take_ empty and gets "*", so every name but .o files is taken.
MaskList::MaskList(std::string_view box) : whole_(box) {
    for (std::string& part : SplitMaskList(box)) {
        if (part.front() == '!') {
            if (part.size() > 1) {
                leave_.emplace_back(std::string_view(part).substr(1));
            }
        } else {
            take_.emplace_back(part);
        }
    }
    if (take_.empty() && !leave_.empty()) {
        take_.emplace_back("*");
    }
    const auto all = [](const Mask& m) { return m.kind == Mask::Kind::All; };
    // A leaving part could refuse a name, so the taking parts mark the list as taking all only
    // when there are none.
    takesAll_ = all(whole_) || (leave_.empty() && std::any_of(take_.begin(), take_.end(), all));
}

bool MaskList::matches(std::string_view name) const {
    // The whole box is tried as a single mask, so a name that itself holds ';' can match it.
    if (takesAll_ || whole_.matches(name)) {
        return true;
    }
    const auto matching = [name](const Mask& mask) { return mask.matches(name); };
    return std::any_of(take_.begin(), take_.end(), matching) &&
           std::none_of(leave_.begin(), leave_.end(), matching);
}

} // namespace lineseek
