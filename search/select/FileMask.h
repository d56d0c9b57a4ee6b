#pragma once

// The file mask of a run: which file names the walk lists ("Files:", the CLI's MASK).

#include <string>
#include <string_view>
#include <vector>

namespace lineseek {

// Whether `name` matches `mask`: '*' any run of characters (none too), '?' one character, every
// other character itself, letters in either case. Names are read as UTF-8, a byte that is not
// part of a UTF-8 character counting as one, and letters fold by Unicode's simple case mappings
// (search/select/NameCase); the matching is search/select/PathGlob's. "*.*" matches every name,
// one without a dot too; a mask holding '/' matches nothing.
bool MatchesMask(std::string_view mask, std::string_view name);

// The parts of a ';'-separated list, blanks around each part taken off, empty parts left out.
std::vector<std::string> SplitMaskList(std::string_view list);

// Whether a box of masks holds nothing but blanks (spaces and tabs), or nothing: no run takes
// it.
bool IsBlankMask(std::string_view box);

// A box of masks: parts separated by ';'; a part starting with '!' leaves out the names it
// matches ('!' alone is no part at all). A name is taken when it matches the whole box as one
// mask, or when it matches a part that takes names ('*' when there is none) and no part that
// leaves them out. Read once; matching a name parses nothing again.
class MaskList {
public:
    // One mask, read once as MatchesMask reads it.
    struct Mask {
        enum class Kind : unsigned char { Glob, All, None };
        explicit Mask(std::string_view mask);
        bool matches(std::string_view name) const;
        std::string glob;
        Kind kind;
    };

    explicit MaskList(std::string_view box);
    bool matches(std::string_view name) const;
    // True when every name is taken ("*", "*.*"): the walk need not ask.
    bool takesAll() const { return takesAll_; }

private:
    Mask whole_;
    std::vector<Mask> take_;
    std::vector<Mask> leave_;
    bool takesAll_ = false;
};

} // namespace lineseek
