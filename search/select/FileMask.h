#pragma once

// The file mask of a run: which file names the walk lists ("Files:", the CLI's MASK).

#include <string>
#include <string_view>
#include <vector>

namespace lineseek {

// Whether `name` matches `mask`: '*' any run of bytes (empty too), '?' one byte, every
// other byte itself with ASCII letters compared case-insensitively; "*.*" matches every
// name; a mask holding '/' matches nothing.
bool MatchesMask(std::string_view mask, std::string_view name);

// The parts of a ';'-separated list, blanks around each part taken off, empty parts left out.
std::vector<std::string> SplitMaskList(std::string_view list);

// A box of masks: parts separated by ';'; a part starting with '!' leaves out the names it
// matches. A name is taken when it matches the whole box as one mask, or when it matches a
// part that takes names ('*' when there is none) and no part that leaves them out.
class MaskList {
public:
    explicit MaskList(std::string_view box);
    bool matches(std::string_view name) const;
    // True when every name is taken ("*", "*.*"): the walk need not ask.
    bool takesAll() const { return takesAll_; }

private:
    std::string whole_;
    std::vector<std::string> take_;
    std::vector<std::string> leave_;
    bool takesAll_ = false;
};

} // namespace lineseek
