// A regular expression matched across lines (see AcrossLines.h).

#include "search/match/AcrossLines.h"

#include <re2/re2.h>
#include <string>

#include "search/match/Pattern.h"
#include "search/match/WordRule.h"

namespace lineseek {

AcrossLinesPattern::AcrossLinesPattern(std::string_view pattern, bool matchCase) {
    re2::RE2::Options options;
    options.set_encoding(re2::RE2::Options::EncodingUTF8);
    options.set_case_sensitive(matchCase);
    options.set_log_errors(false);
    // Caps the memory of the compiled expression at Pattern::kMaxMemory.
    options.set_max_mem(Pattern::kMaxMemory);
    // The (?m) prefix makes ^ and $ match at each LF, not only at the ends of the text.
    std::string text = "(?m)";
    text.append(pattern);
    re_ = std::make_unique<re2::RE2>(text, options);
    if (!re_->ok()) {
        std::string why = re_->error();
        throw BadPattern(why);
    }
}

AcrossLinesPattern::~AcrossLinesPattern() = default;

bool AcrossLinesPattern::next(std::string_view text, std::size_t from, bool wholeWords,
                              std::size_t& begin, std::size_t& end) const {
    re2::StringPiece match;
    // from may equal text.size(), so an empty match at the very end can still be found.
    while (from <= text.size() && re_->Match(re2::StringPiece(text.data(), text.size()), from,
                                             text.size(), re2::RE2::UNANCHORED, &match, 1)) {
        begin = static_cast<std::size_t>(match.data() - text.data());
        end = begin + match.size();
        if (!wholeWords || IsWholeWordAt(text.data(), text.size(), begin, end - begin)) {
            return true;
        }
        // A match without word edges is dropped and the search resumes one byte past its start;
        // since begin is at least from, even an empty match cannot loop forever.
        from = begin + 1;
    }
    return false;
}

} // namespace lineseek
