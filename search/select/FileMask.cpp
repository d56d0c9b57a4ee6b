#include "search/select/FileMask.h"

#include <algorithm>

#include "search/match/AsciiCase.h"

namespace lineseek {

bool MatchesMask(std::string_view mask, std::string_view name) {
    if (mask.find('/') != std::string_view::npos) {
        return false;
    }
    if (mask == "*.*") {
        return true;
    }
    // Wildcards with one remembered star: on a mismatch the last star takes one byte more.
    std::size_t m = 0;
    std::size_t n = 0;
    std::size_t star = std::string_view::npos;
    std::size_t mark = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == '*') {
            star = m++;
            mark = n;
        } else if (m < mask.size() &&
                   (mask[m] == '?' || LowerAscii(mask[m]) == LowerAscii(name[n]))) {
            ++m;
            ++n;
        } else if (star != std::string_view::npos) {
            m = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*') {
        ++m;
    }
    return m == mask.size();
}

std::vector<std::string> SplitMaskList(std::string_view list) {
    std::vector<std::string> parts;
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (true) {
        const std::size_t end = std::min(list.find(';'), list.size());
        std::string_view part = list.substr(0, end);
        while (!part.empty() && blank(part.front())) {
            part.remove_prefix(1);
        }
        while (!part.empty() && blank(part.back())) {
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

MaskList::MaskList(std::string_view box) : whole_(box) {
    for (std::string& part : SplitMaskList(box)) {
        if (part.front() == '!') {
            if (part.size() > 1) {
                leave_.push_back(part.substr(1));
            }
        } else {
            take_.push_back(std::move(part));
        }
    }
    if (take_.empty() && !leave_.empty()) {
        take_.emplace_back("*");
    }
    takesAll_ = whole_ == "*" || whole_ == "*.*" ||
                (leave_.empty() && std::any_of(take_.begin(), take_.end(), [](const auto& m) {
                     return m == "*" || m == "*.*";
                 }));
}

bool MaskList::matches(std::string_view name) const {
    if (takesAll_ || MatchesMask(whole_, name)) {
        return true;
    }
    const auto matching = [name](const std::string& mask) { return MatchesMask(mask, name); };
    return std::any_of(take_.begin(), take_.end(), matching) &&
           std::none_of(leave_.begin(), leave_.end(), matching);
}

} // namespace lineseek
