/*
 * Turns a search request into the run's state: it copies the request's settings and upper-cases a
 * plain case-insensitive text. Unless lines are kept, it zeroes the counters. It returns the
 * folder with one trailing '/'.
 */
#include "search/SearchState.h"

namespace lineseek {

// Only the bytes a–z change, so bytes of a UTF-8 sequence are left as they are.
std::string FoldAscii(std::string_view text) {
    std::string folded(text);
    for (char& c : folded) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return folded;
}

// "" becomes "/", "src" becomes "src/", and "src/" is returned unchanged.
std::string FolderWithSeparator(std::string_view folder) {
    std::string result(folder);
    if (result.empty() || result.back() != '/') {
        result.push_back('/');
    }
    return result;
}

std::string PrepareRun(SearchState& state, const SearchRequest& request) {
    state.SearchMask = request.mask;
    state.SearchText = request.text;
    state.SearchMatchCase = request.matchCase;
    state.SearchWholeWords = request.wholeWords;
    state.SearchRegex = request.regex;
    // A pattern folds by its own rule (and \w is not \W).
    if (!state.SearchMatchCase && !state.SearchRegex) {
        state.SearchText = FoldAscii(state.SearchText);
    }
    std::string folder = FolderWithSeparator(request.folder);
    if (!request.keepLines) {
        state.FilesScanned = 0;
        state.FilesFound = 0;
    }
    state.SearchSubDirs = request.subDirs;
    return folder;
}

} // namespace lineseek
