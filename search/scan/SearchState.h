#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lineseek {

// A search as the user stated it: the boxes and the options, as typed.
struct SearchRequest {
    std::string folder; // "Search in:"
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
    bool SearchRegex = false; // SearchText is a regular expression (search/match/Pattern)
    std::int64_t FilesScanned = 0;
    std::int64_t FilesFound = 0;
};

// The folder with one '/' appended unless it already ends in one.
std::string FolderWithSeparator(std::string_view folder);

// Copies the request into the state: mask, excludes, text, the options, and resets both counters
// unless Keep found lines is ticked. Returns the folder to walk, ending in '/'. Clearing the
// results list is the caller's part of the same step; the run's query is compiled apart
// (search/scan/RunPlan).
std::string PrepareRun(SearchState& state, const SearchRequest& request);

} // namespace lineseek
