#pragma once

// Which files a run searches: the one filter the walk asks about every name it lists. It
// joins the masks of "Files:" (search/select/FileMask), the exclude globs and, when asked, the
// ignore files (search/select/IgnoreFiles).

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/select/FileLimits.h"
#include "search/select/FileMask.h"

namespace lineseek {

class IgnoreStack;

// What the user chose.
struct FileSelection {
    std::string mask = "*";            // "Files:": masks separated by ';' (search/select/FileMask)
    std::vector<std::string> excludes; // exclude globs
    bool ignoreFiles = false;          // leave out what the ignore files name, and .git
    FileLimits limits;                 // size and date: a file is looked at only when one is set

    FileSelection() = default;
    FileSelection(std::string_view fileMask) : mask(fileMask) {} // NOLINT: a mask alone
    FileSelection(const char* fileMask) : mask(fileMask) {}      // NOLINT: a mask alone
    FileSelection(std::string fileMask, std::vector<std::string> excludeGlobs, bool ignore,
                  FileLimits fileLimits = {})
        : mask(std::move(fileMask)), excludes(std::move(excludeGlobs)), ignoreFiles(ignore),
          limits(fileLimits) {}
};

// One exclude glob, read once: a glob without '/' matches a file's or folder's name at any
// depth, one with '/' the path from the searched folder ('*' and '?' stay inside a folder's name,
// "**" spans folders, so "x/**" matches what is inside x and not x itself; a leading '/' only
// anchors, which a '/' anywhere does). A trailing '/' matches folders only. Names compare as in
// the masks (search/select/FileMask): UTF-8 characters, letters in either case.
class ExcludeGlob {
public:
    explicit ExcludeGlob(std::string_view glob);
    // Whether the entry `name` (its path from the searched folder `path`) is left out.
    bool matches(std::string_view name, std::string_view path, bool isFolder) const;
    // Whether it needs the path (a name alone will not do).
    bool wantsPath() const { return onPath_; }

private:
    std::string glob_;
    bool folderOnly_ = false;
    bool onPath_ = false;
};

// Whether `name` (a file's or folder's name; with a '/' inside, `path`, the path from the
// searched folder) matches the exclude glob `glob` (ExcludeGlob).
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
    bool choosesFiles() const { return !mask_.takesAll() || limits_.any() || choosesFolders(); }
    bool choosesFolders() const { return !excludes_.empty() || ignore_ != nullptr; }

private:
    bool excluded(std::string_view name, bool isFolder);
    bool withinLimits(std::string_view name);

    MaskList mask_;
    FileLimits limits_;
    int folderFd_ = -1; // the folder being listed
    std::vector<ExcludeGlob> excludes_;
    bool anyPathGlob_ = false;
    std::unique_ptr<IgnoreStack> ignore_;
    std::string folder_; // the folder being listed, relative to the root
    std::string path_;   // scratch
};

} // namespace lineseek
