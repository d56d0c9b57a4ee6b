/*
 * Copies a request's filters, text and options into the run's state and returns the folder to
 * walk, resetting the file counters unless the request keeps earlier lines.
 */
#include "search/scan/SearchState.h"

namespace lineseek {

std::string PrepareRun(SearchState& state, const SearchRequest& request) {
    state.SearchMask = request.mask;
    state.SearchExcludes = request.excludes;
    state.SearchIgnoreFiles = request.ignoreFiles;
    state.SearchSkipBinary = request.skipBinary;
    state.SearchText = request.text;
    state.SearchMatchCase = request.matchCase;
    state.SearchWholeWords = request.wholeWords;
    state.SearchRegex = request.regex;
    state.SearchLimits = request.limits;
    state.SearchNamesOnly = request.namesOnly;
    state.SearchAllWords = request.allWords;
    state.SearchAcrossLines = request.acrossLines;
    std::string folder = FolderWithSeparator(request.folder);
    // With keepLines set, FilesScanned and FilesFound carry over from the previous run, so their
    // totals add up across runs instead of counting this run alone.
    if (!request.keepLines) {
        state.FilesScanned = 0;
        state.FilesFound = 0;
    }
    state.SearchSubDirs = request.subDirs;
    return folder;
}

} // namespace lineseek
