/*
 * Builds, once per walk, the filter that says for each listed name whether a file is searched or a
 * folder entered. ExcludeGlob reads a glob's trailing and leading '/' when it is built.
 * FileChooser holds the mask list, the exclude globs, the size and date limits and, when asked
 * for, an IgnoreStack. The walk must call enterFolder before asking about that folder's entries,
 * because the stored folder path and descriptor are what path globs, ignore files and fstatat use.
 * Checks run from cheapest to dearest: mask, excludes, ignore files, then one stat, made only when
 * limits are set.
 */
#include "search/select/FileSelection.h"

#include <algorithm>
#include <sys/stat.h>

#include "search/select/IgnoreFiles.h"
#include "search/select/PathGlob.h"

namespace lineseek {

namespace {

constexpr unsigned kExcludeFlags = kGlobFoldCase | kGlobPathName | kGlobUtf8;

} // namespace

// "build/" becomes folder-only "build", matched by name at any depth; "/src/x" becomes "src/x",
// matched against the path; "/" alone leaves an empty name glob.
ExcludeGlob::ExcludeGlob(std::string_view glob) {
    if (!glob.empty() && glob.back() == '/') {
        folderOnly_ = true;
        glob.remove_suffix(1);
    }
    onPath_ = glob.find('/') != std::string_view::npos;
    while (onPath_ && !glob.empty() && glob.front() == '/') {
        glob.remove_prefix(1);
    }
    glob_.assign(glob);
}

bool ExcludeGlob::matches(std::string_view name, std::string_view path, bool isFolder) const {
    if (folderOnly_ && !isFolder) {
        return false;
    }
    if (!onPath_) {
        // An empty name glob, as from "/", matches nothing.
        return !glob_.empty() && GlobMatches(glob_, name, kExcludeFlags);
    }
    return GlobMatches(glob_, path, kExcludeFlags);
}

bool MatchesExclude(std::string_view glob, std::string_view name, std::string_view path,
                    bool isFolder) {
    return ExcludeGlob(glob).matches(name, path, isFolder);
}

FileChooser::FileChooser(const FileSelection& selection, const std::string& root)
    : mask_(selection.mask), limits_(selection.limits) {
    // Empty globs are skipped; anyPathGlob_ turns true once any kept glob holds '/'.
    for (const std::string& glob : selection.excludes) {
        if (!glob.empty()) {
            excludes_.emplace_back(glob);
            anyPathGlob_ = anyPathGlob_ || excludes_.back().wantsPath();
        }
    }
    if (selection.ignoreFiles) {
        ignore_ = std::make_unique<IgnoreStack>(root);
    }
}

FileChooser::~FileChooser() = default;

void FileChooser::enterFolder(std::size_t depth, int folderFd, std::string_view relFolder) {
    folder_.assign(relFolder);
    folderFd_ = folderFd;
    if (ignore_) {
        ignore_->enter(depth, folderFd, relFolder);
    }
}

bool FileChooser::excluded(std::string_view name, bool isFolder) {
    if (excludes_.empty()) {
        return false;
    }
    // path_ is rebuilt only when some glob reads it; only path globs read the path argument.
    if (anyPathGlob_) {
        path_.assign(folder_).append(name);
    }
    return std::any_of(excludes_.begin(), excludes_.end(), [&](const ExcludeGlob& glob) {
        return glob.matches(name, path_, isFolder);
    });
}

bool FileChooser::wantFile(std::string_view name) {
    if (!mask_.matches(name) || excluded(name, false)) {
        return false;
    }
    // ".git" is left out only when ignore files are on.
    if (ignore_ && (name == ".git" || ignore_->ignored(name, false))) {
        return false;
    }
    return !limits_.any() || withinLimits(name);
}

bool FileChooser::withinLimits(std::string_view name) {
    // The one look at the file that the size and date filters need, through a link to what it
    // leads to; a file that cannot be looked at is taken, and its reading says why it failed.
    path_.assign(name);
    struct stat status;
    // Relative to folderFd_, so the bare name is enough; flags 0 follow a link to its target.
    return ::fstatat(folderFd_, path_.c_str(), &status, 0) != 0 || limits_.takes(status);
}

bool FileChooser::wantFolder(std::string_view name) {
    if (excluded(name, true)) {
        return false;
    }
    return !ignore_ || (name != ".git" && !ignore_->ignored(name, true));
}

} // namespace lineseek
