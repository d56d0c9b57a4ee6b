// The folders a run walks (see FolderList.h).

#include "search/select/FolderList.h"

#include <climits>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>

namespace lineseek {

namespace {

// stat follows links, so a link to a folder counts as a folder.
bool IsFolderPath(const std::string& path) {
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string_view Trimmed(std::string_view piece) {
    while (!piece.empty() && (piece.front() == ' ' || piece.front() == '\t')) {
        piece.remove_prefix(1);
    }
    while (!piece.empty() && (piece.back() == ' ' || piece.back() == '\t')) {
        piece.remove_suffix(1);
    }
    return piece;
}

// The folder's path with every link and "." or ".." resolved, ending in '/'; empty when it
// cannot be resolved.
std::string Resolved(const std::string& folder) {
    // realpath with a null buffer allocates the result, which the unique_ptr frees with free.
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(folder.c_str(), nullptr),
                                                           &std::free);
    return real ? FolderWithSeparator(real.get()) : std::string();
}

} // namespace

std::string FolderWithSeparator(std::string_view folder) {
    std::string result(folder);
    if (result.empty() || result.back() != '/') {
        result.push_back('/');
    }
    return result;
}

std::vector<std::string> RunFolders(std::string_view box, const std::vector<std::string>& more,
                                    bool subDirs) {
    std::vector<std::string> named;
    // The box stays whole when it has no ';' or is itself an existing folder, such as one named
    // "a;b".
    if (box.find(';') == std::string_view::npos || IsFolderPath(std::string(box))) {
        named.emplace_back(box);
    } else {
        std::size_t start = 0;
        // When no ';' is left, end is npos and substr runs to the end of the box, which ends the
        // loop: "a; b;" gives "a" and "b".
        for (std::size_t end = 0; end != std::string_view::npos; start = end + 1) {
            end = box.find(';', start);
            const std::string_view piece = Trimmed(box.substr(start, end - start));
            if (!piece.empty()) {
                named.emplace_back(piece);
            }
        }
        if (named.empty()) {
            named.emplace_back(box); // only separators and blanks: not found, as typed
        }
    }
    named.insert(named.end(), more.begin(), more.end());

    std::vector<std::string> folders;
    std::vector<std::string> resolved; // of each folder kept; empty for one not resolved
    for (const std::string& folder : named) {
        // Resolved paths end in '/', so "/x/" is not taken as a prefix of "/xy/"; a folder that
        // cannot be resolved has an empty path, is never covered and covers nothing.
        const std::string real = Resolved(folder);
        bool covered = false;
        for (std::size_t k = 0; k < folders.size() && !covered && !real.empty(); ++k) {
            covered = resolved[k] == real ||
                      (subDirs && !resolved[k].empty() && real.starts_with(resolved[k]));
        }
        if (covered) {
            continue;
        }
        // A folder named after one inside it takes that one's place: the outer walk covers it.
        for (std::size_t k = 0; subDirs && !real.empty() && k < folders.size();) {
            if (!resolved[k].empty() && resolved[k].starts_with(real)) {
                folders.erase(folders.begin() + static_cast<std::ptrdiff_t>(k));
                resolved.erase(resolved.begin() + static_cast<std::ptrdiff_t>(k));
            } else {
                ++k;
            }
        }
        // The folder is kept as the user named it, not by its resolved path.
        folders.push_back(FolderWithSeparator(folder));
        resolved.push_back(real);
    }
    return folders;
}

// Folders are checked in list order, so the first missing one is reported.
std::string FirstMissingFolder(const std::vector<std::string>& folders) {
    for (const std::string& folder : folders) {
        if (!IsFolderPath(folder)) {
            return folder;
        }
    }
    return {};
}

} // namespace lineseek
