#pragma once

// Which files a run searches: the one filter the walk asks about every name it lists. It
// joins the masks of "Files:" (search/select/FileMask), the exclude globs and, when asked, the
// ignore files (search/select/IgnoreFiles).

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/select/FileMask.h"

namespace lineseek {

class IgnoreStack;

// What the user chose.
struct FileSelection {
    std::string mask = "*";            // "Files:": masks separated by ';' (search/select/FileMask)
    std::vector<std::string> excludes; // exclude globs
    bool ignoreFiles = false;          // leave out what the ignore files name, and .git

    FileSelection() = default;
    FileSelection(std::string_view fileMask) : mask(fileMask) {} // NOLINT: a mask alone
    FileSelection(const char* fileMask) : mask(fileMask) {}      // NOLINT: a mask alone
    FileSelection(std::string fileMask, std::vector<std::string> excludeGlobs, bool ignore)
        : mask(std::move(fileMask)), excludes(std::move(excludeGlobs)), ignoreFiles(ignore) {}
};

// Whether `name` (a file's or folder's name; with a '/' inside, `path`, the path from the
// searched folder) matches the exclude glob `glob`: a glob without '/' matches the name, one
// with '/' the path ('*' and '?' stay inside a folder's name, "**" spans folders; a leading
// '/' is dropped); a trailing '/' matches folders only. ASCII letters compare
// case-insensitively, as in the masks.
bool MatchesExclude(std::string_view glob, std::string_view name, std::string_view path,
                    bool isFolder);

// The filter of one walk, told of each folder as the walk lists it. Not safe to share between
// threads.
class FileChooser {
public:
    // `root`: the searched folder, ending in '/'.
    FileChooser(const FileSelection& selection, const std::string& root);
    ~FileChooser();
    FileChooser(const FileChooser&) = delete;
    FileChooser& operator=(const FileChooser&) = delete;

    // The walk lists the folder `relFolder` ("" for the root, else ending in '/'), open as
    // `folderFd`, `depth` below the root.
    void enterFolder(std::size_t depth, int folderFd, std::string_view relFolder);
    // Whether a file of that folder is searched.
    bool wantFile(std::string_view name);
    // Whether a subfolder of that folder is entered.
    bool wantFolder(std::string_view name);
    // False when every file is searched and every folder entered: the walk need not ask.
    bool choosesFiles() const { return !mask_.takesAll() || choosesFolders(); }
    bool choosesFolders() const { return !excludes_.empty() || ignore_ != nullptr; }

private:
    bool excluded(std::string_view name, bool isFolder);

    MaskList mask_;
    std::vector<std::string> excludes_;
    bool anyPathGlob_ = false;
    std::unique_ptr<IgnoreStack> ignore_;
    std::string folder_; // the folder being listed, relative to the root
    std::string path_;   // scratch
};

} // namespace lineseek
