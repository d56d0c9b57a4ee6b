#include "search/select/IgnoreFiles.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "search/match/AsciiCase.h"
#include "search/select/PathGlob.h"

namespace lineseek {

namespace {

constexpr unsigned kPatternFlags = kGlobClasses;
constexpr std::size_t kMostIgnoreBytes = 16u << 20; // a bigger "ignore file" is not one

// Reads a small regular file whole; false (and `out` empty) when it is not there or not one.
bool readSmallFile(int folderFd, const char* name, std::string& out) {
    out.clear();
    const int fd = ::openat(folderFd, name, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    char buffer[16384];
    while (ok) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        out.append(buffer, static_cast<std::size_t>(got));
        ok = out.size() <= kMostIgnoreBytes;
    }
    ::close(fd);
    if (!ok) {
        out.clear();
    }
    return ok;
}

bool readSmallFile(const std::string& path, std::string& out) {
    return readSmallFile(AT_FDCWD, path.c_str(), out);
}

bool exists(const std::string& path, bool* isFolder = nullptr) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        return false;
    }
    if (isFolder != nullptr) {
        *isFolder = S_ISDIR(st.st_mode);
    }
    return true;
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

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    return home != nullptr ? home : "";
}

// The value of core.excludesFile in one git config file, if set there (the last one wins).
void readExcludesSetting(const std::string& file, std::string& value) {
    std::string text;
    if (!readSmallFile(file, text)) {
        return;
    }
    const auto lower = [](std::string_view s) {
        std::string r(s);
        for (char& c : r) {
            c = LowerAscii(c);
        }
        return r;
    };
    const auto trim = [](std::string_view s) {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
            s.remove_prefix(1);
        }
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
            s.remove_suffix(1);
        }
        return s;
    };
    bool inCore = false;
    std::string_view rest(text);
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        std::string_view line = trim(rest.substr(0, end));
        rest.remove_prefix(std::min(end + 1, rest.size()));
        if (line.empty() || line.front() == '#' || line.front() == ';') {
            continue;
        }
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            const std::string_view section =
                trim(line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1));
            inCore = lower(section) == "core";
            if (close == std::string_view::npos) {
                continue;
            }
            line = trim(line.substr(close + 1));
            if (line.empty()) {
                continue;
            }
        }
        if (!inCore) {
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos ||
            lower(trim(line.substr(0, equals))) != "excludesfile") {
            continue;
        }
        // The value: quotes group, '\' escapes, an unquoted '#' or ';' starts a comment.
        std::string parsed;
        bool quoted = false;
        std::size_t kept = 0; // length without trailing unquoted blanks
        for (std::size_t i = equals + 1; i < line.size(); ++i) {
            const char c = line[i];
            if (c == '"') {
                quoted = !quoted;
                kept = parsed.size();
            } else if (c == '\\' && i + 1 < line.size()) {
                const char e = line[++i];
                parsed.push_back(e == 't' ? '\t' : e == 'n' ? '\n' : e);
                kept = parsed.size();
            } else if (!quoted && (c == '#' || c == ';')) {
                break;
            } else if (!quoted && (c == ' ' || c == '\t')) {
                if (!parsed.empty()) {
                    parsed.push_back(c);
                }
            } else {
                parsed.push_back(c);
                kept = parsed.size();
            }
        }
        parsed.resize(kept);
        value = parsed;
    }
}

} // namespace

void IgnoreList::parse(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }
        line = trimTrailingBlanks(line);
        Pattern pattern;
        if (!line.empty() && line.front() == '!') {
            pattern.negated = true;
            line.remove_prefix(1);
        }
        if (!line.empty() && line.back() == '/') {
            pattern.folderOnly = true;
            line.remove_suffix(1);
        }
        if (line.empty()) {
            continue;
        }
        pattern.nameOnly = line.find('/') == std::string_view::npos;
        if (!pattern.nameOnly && line.front() == '/') {
            line.remove_prefix(1);
        }
        pattern.glob.assign(line);
        if (pattern.nameOnly) {
            if (!GlobHasWildcard(line, kPatternFlags)) {
                pattern.kind = Kind::Literal;
                pattern.literal.assign(line);
            } else if (line.front() == '*' && !GlobHasWildcard(line.substr(1), kPatternFlags)) {
                pattern.kind = Kind::Suffix;
                pattern.literal.assign(line.substr(1));
            }
        }
        patterns_.push_back(std::move(pattern));
    }
}

int IgnoreList::decide(std::string_view path, std::string_view name, bool isFolder) const {
    for (auto it = patterns_.rbegin(); it != patterns_.rend(); ++it) {
        const Pattern& p = *it;
        if (p.folderOnly && !isFolder) {
            continue;
        }
        bool hit = false;
        if (!p.nameOnly) {
            hit = GlobMatches(p.glob, path, kPatternFlags | kGlobPathName);
        } else if (p.kind == Kind::Literal) {
            hit = name == p.literal;
        } else if (p.kind == Kind::Suffix) {
            hit = name.size() >= p.literal.size() &&
                  name.substr(name.size() - p.literal.size()) == p.literal;
        } else {
            hit = GlobMatches(p.glob, name, kPatternFlags);
        }
        if (hit) {
            return p.negated ? -1 : 1;
        }
    }
    return 0;
}

std::string GlobalExcludesFile(const std::string& gitDir) {
    const std::string home = homeFolder();
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const std::string config = (xdg != nullptr && *xdg != '\0') ? std::string(xdg)
                               : home.empty()                   ? ""
                                                                : home + "/.config";
    std::string value;
    if (std::getenv("GIT_CONFIG_NOSYSTEM") == nullptr) {
        readExcludesSetting("/etc/gitconfig", value);
    }
    if (const char* global = std::getenv("GIT_CONFIG_GLOBAL")) {
        readExcludesSetting(global, value);
    } else {
        if (!config.empty()) {
            readExcludesSetting(config + "/git/config", value);
        }
        if (!home.empty()) {
            readExcludesSetting(home + "/.gitconfig", value);
        }
    }
    if (!gitDir.empty()) {
        readExcludesSetting(gitDir + "/config", value);
    }
    if (value.empty()) {
        return config.empty() ? "" : config + "/git/ignore";
    }
    if (value.substr(0, 2) == "~/") {
        return home + value.substr(1);
    }
    return value;
}

IgnoreStack::IgnoreStack(const std::string& root) {
    // Up from the root to the repository's top: the nearest folder holding .git.
    char resolved[PATH_MAX];
    std::string top;
    std::vector<std::string> above; // the folders from the root's parent up to the top
    std::string gitDir;
    if (::realpath(root.c_str(), resolved) != nullptr) {
        std::string folder(resolved);
        std::vector<std::string> chain;
        while (true) {
            bool isFolder = false;
            const std::string dotGit = (folder == "/" ? "" : folder) + "/.git";
            if (exists(dotGit, &isFolder)) {
                top = folder;
                if (isFolder) {
                    gitDir = dotGit;
                } else {
                    // A worktree or submodule: "gitdir: PATH".
                    std::string text;
                    readSmallFile(dotGit, text);
                    if (text.rfind("gitdir:", 0) == 0) {
                        std::string_view dir = std::string_view(text).substr(7);
                        while (!dir.empty() && dir.front() == ' ') {
                            dir.remove_prefix(1);
                        }
                        while (!dir.empty() && (dir.back() == '\n' || dir.back() == '\r')) {
                            dir.remove_suffix(1);
                        }
                        gitDir = dir.empty() || dir.front() == '/'
                                     ? std::string(dir)
                                     : folder + "/" + std::string(dir);
                    }
                }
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
            rootFromTop_ = rootPath.size() > top.size()
                               ? rootPath.substr(top.size() + (top == "/" ? 0 : 1)) + "/"
                               : "";
        }
    }
    // The folders above the root, top first, each with its path from the top.
    std::string text;
    for (auto it = above.rbegin(); it != above.rend(); ++it) {
        Level level;
        const std::string& folder = *it;
        level.base =
            folder.size() > top.size() ? folder.size() - top.size() - (top == "/" ? 0 : 1) + 1 : 0;
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            if (readSmallFile(fd, ".ignore", text)) {
                level.dotIgnore.parse(text);
            }
            if (readSmallFile(fd, ".gitignore", text)) {
                level.gitIgnore.parse(text);
            }
            ::close(fd);
        }
        levels_.push_back(std::move(level));
    }
    fixed_ = levels_.size();
    if (!gitDir.empty() && readSmallFile(gitDir + "/info/exclude", text)) {
        infoExclude_.parse(text);
    }
    const std::string global = GlobalExcludesFile(gitDir);
    if (!global.empty() && readSmallFile(global, text)) {
        global_.parse(text);
    }
}

void IgnoreStack::enter(std::size_t depth, int folderFd, std::string_view relFolder) {
    levels_.resize(fixed_ + depth);
    folder_.assign(rootFromTop_).append(relFolder);
    Level level;
    level.base = folder_.size();
    std::string text;
    if (readSmallFile(folderFd, ".ignore", text)) {
        level.dotIgnore.parse(text);
    }
    if (readSmallFile(folderFd, ".gitignore", text)) {
        level.gitIgnore.parse(text);
    }
    levels_.push_back(std::move(level));
}

bool IgnoreStack::ignored(std::string_view name, bool isFolder) {
    path_.assign(folder_).append(name);
    const std::string_view path(path_);
    for (auto it = levels_.rbegin(); it != levels_.rend(); ++it) {
        const std::string_view own = path.substr(it->base);
        for (const IgnoreList* list : {&it->dotIgnore, &it->gitIgnore}) {
            if (!list->empty()) {
                if (const int d = list->decide(own, name, isFolder); d != 0) {
                    return d > 0;
                }
            }
        }
    }
    for (const IgnoreList* list : {&infoExclude_, &global_}) {
        if (!list->empty()) {
            if (const int d = list->decide(path, name, isFolder); d != 0) {
                return d > 0;
            }
        }
    }
    return false;
}

} // namespace lineseek
