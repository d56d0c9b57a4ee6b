#include "search/select/FileSelection.h"

#include <algorithm>

#include "search/select/IgnoreFiles.h"
#include "search/select/PathGlob.h"

namespace lineseek {

bool MatchesExclude(std::string_view glob, std::string_view name, std::string_view path,
                    bool isFolder) {
    if (!glob.empty() && glob.back() == '/') {
        if (!isFolder) {
            return false;
        }
        glob.remove_suffix(1);
    }
    if (glob.find('/') == std::string_view::npos) {
        return !glob.empty() && GlobMatches(glob, name, kGlobFoldCase | kGlobPathName);
    }
    while (!glob.empty() && glob.front() == '/') {
        glob.remove_prefix(1);
    }
    return GlobMatches(glob, path, kGlobFoldCase | kGlobPathName);
}

FileChooser::FileChooser(const FileSelection& selection, const std::string& root)
    : mask_(selection.mask) {
    for (const std::string& glob : selection.excludes) {
        if (!glob.empty()) {
            excludes_.push_back(glob);
            anyPathGlob_ = anyPathGlob_ || glob.find('/') < glob.size() - 1;
        }
    }
    if (selection.ignoreFiles) {
        ignore_ = std::make_unique<IgnoreStack>(root);
    }
}

FileChooser::~FileChooser() = default;

void FileChooser::enterFolder(std::size_t depth, int folderFd, std::string_view relFolder) {
    folder_.assign(relFolder);
    if (ignore_) {
        ignore_->enter(depth, folderFd, relFolder);
    }
}

bool FileChooser::excluded(std::string_view name, bool isFolder) {
    if (excludes_.empty()) {
        return false;
    }
    if (anyPathGlob_) {
        path_.assign(folder_).append(name);
    }
    return std::any_of(excludes_.begin(), excludes_.end(), [&](const std::string& glob) {
        return MatchesExclude(glob, name, path_, isFolder);
    });
}

bool FileChooser::wantFile(std::string_view name) {
    if (!mask_.matches(name) || excluded(name, false)) {
        return false;
    }
    return !ignore_ || (name != ".git" && !ignore_->ignored(name, false));
}

bool FileChooser::wantFolder(std::string_view name) {
    if (excluded(name, true)) {
        return false;
    }
    return !ignore_ || (name != ".git" && !ignore_->ignored(name, true));
}

} // namespace lineseek
