#include "search/scan/SearchState.h"

namespace lineseek {

std::string FolderWithSeparator(std::string_view folder) {
    std::string result(folder);
    if (result.empty() || result.back() != '/') {
        result.push_back('/');
    }
    return result;
}

std::string PrepareRun(SearchState& state, const SearchRequest& request) {
    state.SearchMask = request.mask;
    state.SearchExcludes = request.excludes;
    state.SearchIgnoreFiles = request.ignoreFiles;
    state.SearchSkipBinary = request.skipBinary;
    state.SearchText = request.text;
    state.SearchMatchCase = request.matchCase;
    state.SearchWholeWords = request.wholeWords;
    state.SearchRegex = request.regex;
    std::string folder = FolderWithSeparator(request.folder);
    if (!request.keepLines) {
        state.FilesScanned = 0;
        state.FilesFound = 0;
    }
    state.SearchSubDirs = request.subDirs;
    return folder;
}

} // namespace lineseek
