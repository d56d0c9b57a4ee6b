/*
 * Decides whether a name is ignored, using gitignore-style rule lists stacked per folder.
 * IgnoreList::addLine turns each line into a rule (negated, folder-only, anchored to a path, or
 * matched on the name alone, with literal and suffix shortcuts), and decide scans the rules from
 * last to first, so the last matching rule wins. IgnoreStack is built for a root: it finds the
 * repository's top above the root, reads the ignore files of each folder from the top down to the
 * root's parent, and notes whether the root itself is ignored. The walk then calls enter for each
 * folder it goes into and ignored for the names in the folder last entered; levels share a
 * Repository holding info/exclude, the global excludes file and ignorecase, and a nested
 * repository starts a fresh one.
 */
#include "search/select/IgnoreFiles.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "search/match/AsciiCase.h"
#include "search/read/ReadBuffer.h"
#include "search/select/GitConfig.h"
#include "search/select/PathGlob.h"

namespace lineseek {

namespace {

// Rules on a path get kGlobPathName added in decide; rules on a name use these flags alone.
constexpr unsigned kPatternFlags = kGlobClasses;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Reads the ignore file `name` of the folder `folderFd` into `list` a piece at a time, so that a
// file of any size is read whole without being held whole. A link is read only when
// `followLink`; anything but a regular file is not read.
void readIgnoreFile(int folderFd, const char* name, bool followLink, IgnoreList& list) {
    // Without `followLink`, O_NOFOLLOW makes the open of a link fail, so the function returns with
    // nothing read.
    const int fd =
        ::openat(folderFd, name,
                 O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        return;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return;
    }
    // A read of 65536 bytes can end in the middle of a line; its start waits here until the next
    // piece brings its end.
    std::string line; // the line that a piece ended inside
    bool first = true;
    alignas(kReadAlignment) char buffer[65536]; // reads land aligned (ReadBuffer.h)
    while (true) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // A read error ends the reading, and the lines read so far are kept.
        if (got <= 0) {
            break;
        }
        std::string_view piece(buffer, static_cast<std::size_t>(got));
        while (!piece.empty()) {
            const std::size_t end = piece.find('\n');
            if (end == std::string_view::npos) {
                line.append(piece);
                break;
            }
            line.append(piece.substr(0, end));
            piece.remove_prefix(end + 1);
            std::string_view whole(line);
            // The byte order mark is dropped only at the start of the file's first line.
            if (first && whole.substr(0, 3) == kByteOrderMark) {
                whole.remove_prefix(3);
            }
            first = false;
            list.addLine(whole);
            line.clear();
        }
    }
    ::close(fd);
    // The last line is added even without a final '\n'; an empty remainder adds nothing.
    std::string_view whole(line);
    if (first && whole.substr(0, 3) == kByteOrderMark) {
        whole.remove_prefix(3);
    }
    if (!whole.empty()) {
        list.addLine(whole);
    }
}

// Drops the blanks at the end of a pattern that no '\' escapes.
std::string_view trimTrailingBlanks(std::string_view line) {
    std::size_t keep = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) {
            ++i;
            keep = i + 1;
        } else if (line[i] != ' ') {
            keep = i + 1;
        }
    }
    return line.substr(0, keep);
}

bool sameText(std::string_view a, std::string_view b, bool foldCase) {
    if (a.size() != b.size()) {
        return false;
    }
    if (!foldCase) {
        return a == b;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

void IgnoreList::parse(std::string_view text) {
    // Unlike readIgnoreFile, this takes the whole text at once; the min calls handle a last line
    // with no '\n'.
    if (text.substr(0, 3) == kByteOrderMark) {
        text.remove_prefix(3);
    }
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        addLine(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
}

void IgnoreList::addLine(std::string_view line) {
    // Only a '#' in the first column starts a comment; a '#' after blanks is part of the pattern.
    if (line.empty() || line.front() == '#') {
        return;
    }
    if (line.back() == '\r') {
        line.remove_suffix(1);
    }
    // Anything from a NUL byte on is dropped.
    line = line.substr(0, line.find('\0'));
    line = trimTrailingBlanks(line);
    IgnoreRule rule;
    if (!line.empty() && line.front() == '!') {
        rule.negated = true;
        line.remove_prefix(1);
    }
    // "build/" becomes the folder-only rule "build", which is still matched on the name alone.
    if (!line.empty() && line.back() == '/') {
        rule.folderOnly = true;
        line.remove_suffix(1);
    }
    if (line.empty()) {
        return;
    }
    // A rule with a '/' is matched against the path from the list's own folder, so its leading '/'
    // is dropped: "/doc/a" is matched as "doc/a".
    rule.nameOnly = line.find('/') == std::string_view::npos;
    if (!rule.nameOnly && line.front() == '/') {
        line.remove_prefix(1);
    }
    rule.glob.assign(line);
    if (rule.nameOnly) {
        // For example "core" becomes a Literal rule and "*.o" a Suffix rule with ".o"; "*.[oa]"
        // stays a glob.
        if (!GlobHasWildcard(line, kPatternFlags)) {
            rule.kind = Kind::Literal;
            rule.literal.assign(line);
        } else if (line.front() == '*' && !GlobHasWildcard(line.substr(1), kPatternFlags)) {
            rule.kind = Kind::Suffix;
            rule.literal.assign(line.substr(1));
        }
    }
    rules_.push_back(std::move(rule));
}

int IgnoreList::decide(std::string_view path, std::string_view name, bool isFolder,
                       bool foldCase) const {
    const unsigned flags = kPatternFlags | (foldCase ? kGlobFoldCase : 0u);
    // Returns 1 when the last matching rule ignores, -1 when it is negated, and 0 when no rule
    // matches.
    for (auto it = rules_.rbegin(); it != rules_.rend(); ++it) {
        const IgnoreRule& rule = *it;
        if (rule.folderOnly && !isFolder) {
            continue;
        }
        bool hit = false;
        if (!rule.nameOnly) {
            hit = GlobMatches(rule.glob, path, flags | kGlobPathName);
        } else if (rule.kind == Kind::Literal) {
            hit = sameText(name, rule.literal, foldCase);
        } else if (rule.kind == Kind::Suffix) {
            // The size check comes first so that substr never starts past the name's end.
            hit = name.size() >= rule.literal.size() &&
                  sameText(name.substr(name.size() - rule.literal.size()), rule.literal, foldCase);
        } else {
            hit = GlobMatches(rule.glob, name, flags);
        }
        if (hit) {
            return rule.negated ? -1 : 1;
        }
    }
    return 0;
}

std::shared_ptr<const IgnoreStack::Repository>
IgnoreStack::loadRepository(const std::string& top, const GitFolders* folders) {
    auto repository = std::make_shared<Repository>();
    const IgnoreSettings settings = ReadIgnoreSettings(top, folders);
    repository->ignoreCase = settings.ignoreCase;
    if (folders != nullptr) {
        const std::string exclude = folders->commonDir + "/info/exclude";
        // AT_FDCWD takes a relative path from the current folder; links are followed for both
        // files.
        readIgnoreFile(AT_FDCWD, exclude.c_str(), true, repository->infoExclude);
    }
    if (!settings.excludesFile.empty()) {
        readIgnoreFile(AT_FDCWD, settings.excludesFile.c_str(), true, repository->global);
    }
    return repository;
}

void IgnoreStack::readLists(int folderFd, Level& level) {
    // A .ignore link is followed but a .gitignore link is not read.
    readIgnoreFile(folderFd, ".ignore", true, level.dotIgnore);
    readIgnoreFile(folderFd, ".gitignore", false, level.gitIgnore);
}

IgnoreStack::IgnoreStack(const std::string& root) {
    // Up from the root to the repository's top: the nearest folder holding a repository's .git.
    char resolved[PATH_MAX];
    std::string top;
    std::vector<std::string> above; // the folders from the root's parent up to the top
    std::optional<GitFolders> folders;
    // When realpath fails, rootPath_ and the top stay empty and only the system and global
    // settings are loaded.
    if (::realpath(root.c_str(), resolved) != nullptr) {
        std::string folder(resolved);
        rootPath_ = folder == "/" ? folder : folder + "/";
        std::vector<std::string> chain;
        // For a root /a/b/c with a repository at /a, this checks /a/b/c, /a/b and /a, leaving
        // `above` as {/a/b, /a}; when the root is itself the top, `above` stays empty.
        while (true) {
            folders = FindGitFolders(folder);
            if (folders) {
                top = folder;
                above = chain;
                break;
            }
            if (folder == "/") {
                break;
            }
            const std::size_t slash = folder.rfind('/');
            folder = slash == 0 ? "/" : folder.substr(0, slash);
            chain.push_back(folder);
        }
        if (!top.empty()) {
            const std::string rootPath(resolved);
            // With top /a and root /a/b/c this is "b/c/"; with the top at "/" no separating slash
            // is skipped.
            rootFromTop_ = rootPath.size() > top.size()
                               ? rootPath.substr(top.size() + (top == "/" ? 0 : 1)) + "/"
                               : "";
        }
    }
    // Outside any repository the root stands for the top.
    outer_ = loadRepository(!top.empty() ? top : rootPath_, folders ? &*folders : nullptr);
    // The folders above the root, top first, each with its path from the top.
    for (auto it = above.rbegin(); it != above.rend(); ++it) {
        Level level;
        const std::string& folder = *it;
        // `base` is the length of the folder's path from the top with its '/': 0 for /a itself and
        // 2 ("b/") for /a/b.
        level.base =
            folder.size() > top.size() ? folder.size() - top.size() - (top == "/" ? 0 : 1) + 1 : 0;
        level.repository = outer_;
        level.startsRepository = levels_.empty();
        // An unreadable folder keeps its level with empty lists, so the levels still line up with
        // the path.
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            readLists(fd, level);
            ::close(fd);
        }
        levels_.push_back(std::move(level));
    }
    // These levels stay in place across every later enter call.
    fixed_ = levels_.size();
    // git lists nothing in a folder it ignores: is the root, or a folder on the way down to it,
    // ignored by the lists above it?
    for (std::size_t k = 0; k < fixed_ && !rootIgnored_; ++k) {
        const std::size_t base = levels_[k].base;
        const std::size_t end = rootFromTop_.find('/', base);
        const std::string_view name = std::string_view(rootFromTop_).substr(base, end - base);
        // With rootFromTop_ "b/c/", level 0 asks about "b" as path "b" and level 1 about "c" as
        // path "b/c", each with only the levels down to it.
        rootIgnored_ = decide(k + 1, std::string_view(rootFromTop_).substr(0, end), name, true);
    }
}

IgnoreStack::~IgnoreStack() = default;

void IgnoreStack::enter(std::size_t depth, int folderFd, std::string_view relFolder) {
    // `depth` is 0 for the root; resizing drops the levels of the folders the walk has since left.
    levels_.resize(fixed_ + depth);
    folder_.assign(rootFromTop_).append(relFolder);
    Level level;
    level.base = folder_.size();
    // Empty only for the root when no folders lie above it, so the root starts the outer
    // repository.
    if (levels_.empty()) {
        level.repository = outer_;
        level.startsRepository = true;
    } else {
        level.repository = levels_.back().repository;
        // A folder below the root holding a repository of its own starts afresh.
        struct stat st;
        // Only folders below the root are checked; a .git that is a link is not followed, and an
        // empty rootPath_ skips the check.
        if (depth > 0 && !rootPath_.empty() &&
            ::fstatat(folderFd, ".git", &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            (S_ISDIR(st.st_mode) || S_ISREG(st.st_mode))) {
            std::string folder = rootPath_;
            folder.append(relFolder);
            // Drops the '/' that ends `relFolder`, since FindGitFolders wants a path without one.
            folder.pop_back();
            if (const std::optional<GitFolders> own = FindGitFolders(folder)) {
                level.repository = loadRepository(folder, &*own);
                level.startsRepository = true;
            }
        }
    }
    readLists(folderFd, level);
    levels_.push_back(std::move(level));
}

bool IgnoreStack::decide(std::size_t count, std::string_view path, std::string_view name,
                         bool isFolder) const {
    const Repository* repository = outer_.get();
    std::size_t topBase = 0;
    for (std::size_t i = count; i-- > 0;) {
        const Level& level = levels_[i];
        repository = level.repository.get();
        const std::string_view own = path.substr(level.base);
        // .ignore is asked before .gitignore, so its answer wins within the same folder.
        for (const IgnoreList* list : {&level.dotIgnore, &level.gitIgnore}) {
            if (!list->empty()) {
                if (const int d = list->decide(own, name, isFolder, repository->ignoreCase);
                    d != 0) {
                    return d > 0;
                }
            }
        }
        // Lists above the folder that starts the repository do not apply inside it.
        if (level.startsRepository) {
            topBase = level.base;
            break;
        }
    }
    // When no level is asked (count 0), the outer repository's lists see the whole path.
    const std::string_view own = path.substr(topBase);
    for (const IgnoreList* list : {&repository->infoExclude, &repository->global}) {
        if (!list->empty()) {
            if (const int d = list->decide(own, name, isFolder, repository->ignoreCase); d != 0) {
                return d > 0;
            }
        }
    }
    return false;
}

bool IgnoreStack::ignored(std::string_view name, bool isFolder) {
    // Everything under an ignored root counts as ignored.
    if (rootIgnored_) {
        return true;
    }
    // path_ is reused between calls so that building the path does not allocate each time.
    path_.assign(folder_).append(name);
    return decide(levels_.size(), path_, name, isFolder);
}

} // namespace lineseek
