#pragma once

// Which folders a run walks: "Search in:" may name several, separated by ';', and
// lineseek-cli takes more after FOLDER (--folder). One rule for both.

#include <string>
#include <string_view>
#include <vector>

namespace lineseek {

// The folders of the box `box` and then of `more`, in the order given, each ending in '/'. A
// box that names one existing folder as a whole is that folder, ';' and all; otherwise it is
// split at each ';', blanks around a piece left out and empty pieces dropped. A folder named
// twice (by any path: the same folder on disk) is walked once, where it is first named; with
// `subDirs`, so is a folder inside another one named, which that one's walk covers. Folders
// that do not exist stay in the list (the run says they are not found).
std::vector<std::string> RunFolders(std::string_view box, const std::vector<std::string>& more,
                                    bool subDirs);

// The folder with one '/' appended unless it already ends in one.
std::string FolderWithSeparator(std::string_view folder);

// The first of `folders` that is not an existing folder; empty when every one is.
std::string FirstMissingFolder(const std::vector<std::string>& folders);

} // namespace lineseek
