#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "search/select/FileLimits.h"
#include "search/select/FolderList.h"

namespace lineseek {

// A search as the user stated it: the boxes and the options, as typed.
struct SearchRequest {
    std::string folder; // "Search in:": one folder, or several separated by ';'
    std::string text;   // "Text to find:"
    std::string mask;   // "Files:"
    bool subDirs = false;
    bool matchCase = false;
    bool keepLines = false;
    bool wholeWords = false;
    std::vector<std::string> excludes{}; // "Exclude:", one glob each (SplitMaskList splits the box)
    bool ignoreFiles = false;            // "Skip ignored files"
    bool skipBinary = false;             // "Skip binary files"
    bool regex = false;                  // "Text to find:" is a regular expression
    FileLimits limits{};                 // size and date filters (none by default)
    bool namesOnly = false;              // list the files chosen, unread; the text is not used
    bool allWords = false;               // "All words": the text's terms, in any order
    bool acrossLines = false;            // "Across lines": a pattern that may span line ends
    std::vector<std::string> moreFolders{}; // lineseek-cli's --folder, after FOLDER
};

// The settings of the current search, copied once at the start of a run (the walk never
// reads the controls), and the two counters, which live across runs until a run resets them.
struct SearchState {
    std::string SearchMask;
    std::vector<std::string> SearchExcludes;
    bool SearchIgnoreFiles = false;
    bool SearchSkipBinary = false;
    // As typed: the run's query (search/match/Query) folds it when SearchMatchCase is false.
    std::string SearchText;
    bool SearchSubDirs = false;
    bool SearchMatchCase = false;
    bool SearchWholeWords = false;
    bool SearchRegex = false;       // SearchText is a regular expression (search/match/Pattern)
    FileLimits SearchLimits;        // size and date filters (search/select/FileLimits)
    bool SearchNamesOnly = false;   // the files chosen are listed as found, not read
    bool SearchAllWords = false;    // SearchText is terms (search/match/Terms), all on a line
    bool SearchAcrossLines = false; // SearchText is a pattern matched across lines
    std::int64_t FilesScanned = 0;
    std::int64_t FilesFound = 0;
};

// Copies the request into the state: mask, excludes, text, the options, and resets both counters
// unless Keep found lines is ticked. Returns the folder to walk, ending in '/'. Clearing the
// results list is the caller's part of the same step; the run's query is compiled apart
// (search/scan/RunPlan).
std::string PrepareRun(SearchState& state, const SearchRequest& request);

} // namespace lineseek
