/*
 * Finds a working tree's git folders and reads git's config files the way git does, without
 * running git, keeping only core.excludesFile, core.ignorecase and extensions.worktreeConfig.
 * FindGitFolders takes TOP/.git as a folder or as a "gitdir:" file, follows `commondir` to the
 * shared folder, and accepts the result only when HEAD, objects and refs are where git expects
 * them. ReadIgnoreSettings feeds the system, global and repository files into one ConfigReader in
 * a fixed order, so a later value overwrites an earlier one in the reader's public fields. Each
 * read parses the text and follows include.path and matching includeIf "gitdir:" entries in place,
 * up to a bounded depth. The worktreeConfig value read so far decides whether config.worktree is
 * read last.
 */
#include "search/select/GitConfig.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "search/match/AsciiCase.h"
#include "search/read/ReadBuffer.h"
#include "search/select/PathGlob.h"

namespace lineseek {

namespace {

// git follows includes this deep and no deeper.
constexpr int kMostIncludeDepth = 10;

// Reads a regular file whole; false (and `out` empty) when it is not there or not one.
bool readFile(const std::string& path, std::string& out) {
    // Cleared first so that a failed open also leaves `out` empty.
    out.clear();
    // O_NONBLOCK keeps the open from waiting on a FIFO with no writer; the fstat check below then
    // turns anything that is not a regular file away.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat st;
    // When fstat fails or the file is not regular, `ok` is false and the read loop is skipped.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    alignas(kReadAlignment) char buffer[16384]; // reads land aligned (ReadBuffer.h)
    while (ok) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // A read of 0 bytes is the end of the file and counts as success; any other error fails
        // the whole read.
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        out.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    // Text read before an error is dropped, so a caller never parses half a file.
    if (!ok) {
        out.clear();
    }
    return ok;
}

bool isFolder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

std::string environment(const char* name) {
    // An unset variable and one set to nothing both give "".
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string homeFolder() {
    return environment("HOME");
}

// $XDG_CONFIG_HOME/git, else ~/.config/git; empty when neither is known.
std::string xdgGitFolder() {
    const std::string xdg = environment("XDG_CONFIG_HOME");
    // A set but empty XDG_CONFIG_HOME counts as unset and falls back to the home folder.
    if (!xdg.empty()) {
        return xdg + "/git";
    }
    const std::string home = homeFolder();
    return home.empty() ? "" : home + "/.config/git";
}

// The folder part of a file's path ("." for a bare name).
std::string folderOf(const std::string& path) {
    // For example "a/b/config" gives "a/b", "/config" gives "/" and "config" gives ".".
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string joined(const std::string& folder, const std::string& path) {
    // An absolute path is taken as it is; a folder of "/" avoids a doubled slash, so "/" and "x"
    // give "/x".
    if (!path.empty() && path.front() == '/') {
        return path;
    }
    return folder == "/" ? "/" + path : folder + "/" + path;
}

// "~/" as the home folder.
std::string expandHome(const std::string& path) {
    // Only a leading "~/" is expanded; "~name/" and a "~" in the middle are left as they are.
    if (path.size() >= 2 && path[0] == '~' && path[1] == '/') {
        return homeFolder() + path.substr(1);
    }
    return path;
}

// The first line of a small file such as `commondir` or a .git file, without its line end.
std::string firstLine(const std::string& text) {
    // When there is no '\n', find gives npos and the whole text is the line.
    std::string line = text.substr(0, text.find('\n'));
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

// git's booleans: no value, a number other than 0, true, yes, on.
bool configBool(const std::optional<std::string>& value) {
    // A name with no '=' at all (nullopt) means true.
    if (!value) {
        return true;
    }
    std::string v;
    for (char c : *value) {
        v.push_back(LowerAscii(c));
    }
    if (v == "true" || v == "yes" || v == "on") {
        return true;
    }
    // "name =" with an empty value means false.
    if (v == "false" || v == "no" || v == "off" || v.empty()) {
        return false;
    }
    char* end = nullptr;
    // Any other text is a base-10 number: "2" and "1x" are true, "0" is false, and "maybe" is
    // false because strtol reads no digits.
    const long number = std::strtol(v.c_str(), &end, 10);
    return end != v.c_str() && number != 0;
}

bool isSpace(char c) {
    // '\n' is left out because parse and parseValue treat the line end apart from the other
    // blanks.
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

bool isAlpha(char c) {
    return IsAsciiLetter(static_cast<unsigned char>(c));
}

bool isNameChar(char c) {
    return isAlpha(c) || (c >= '0' && c <= '9') || c == '-';
}

// Reads config files as git does and keeps the values the ignore rules need.
class ConfigReader {
public:
    // The resolved path is kept beside the path as named so that includeIf can match either; it
    // stays empty when realpath fails or there is no git folder.
    explicit ConfigReader(const std::string& gitDir) : gitDir_(gitDir) {
        char resolved[PATH_MAX];
        if (!gitDir.empty() && ::realpath(gitDir.c_str(), resolved) != nullptr) {
            realGitDir_ = resolved;
        }
    }

    void read(const std::string& path, int depth = 0) {
        std::string text;
        // Deeper includes than kMostIncludeDepth are skipped quietly, and a missing or unreadable
        // file adds nothing.
        if (depth <= kMostIncludeDepth && readFile(path, text)) {
            parse(text, path, depth);
        }
    }

    std::optional<std::string> excludesFile; // set, perhaps to nothing
    bool ignoreCase = false;
    bool worktreeConfig = false;

private:
    // git's grammar: "[section]" or "[section "subsection"]" (or the old "[section.sub]"),
    // then "name = value" or "name" alone (true); '#' and ';' start comments. A line git would
    // refuse ends the reading of the file.
    void parse(std::string_view text, const std::string& path, int depth) {
        // The current section lasts across lines until the next header; keys before any header
        // have an empty section and match nothing in take.
        std::string section;
        std::string subsection;
        std::size_t i = 0;
        const std::size_t n = text.size();
        while (i < n) {
            const char c = text[i];
            if (isSpace(c) || c == '\n') {
                ++i;
            } else if (c == '#' || c == ';') {
                while (i < n && text[i] != '\n') {
                    ++i;
                }
            } else if (c == '[') {
                ++i;
                section.clear();
                subsection.clear();
                // Section names are lowercased; a quoted subsection below keeps its case.
                while (i < n && (isNameChar(text[i]) || text[i] == '.')) {
                    section.push_back(LowerAscii(text[i++]));
                }
                // A blank after the section name means a quoted subsection must follow, or the
                // rest of the file is refused.
                if (i < n && (text[i] == ' ' || text[i] == '\t')) {
                    while (i < n && (text[i] == ' ' || text[i] == '\t')) {
                        ++i;
                    }
                    if (i >= n || text[i] != '"') {
                        return;
                    }
                    for (++i; i < n && text[i] != '"'; ++i) {
                        if (text[i] == '\n') {
                            return;
                        }
                        // A '\' makes the next character literal inside the quotes; a '\' at the
                        // very end of the text refuses the line.
                        if (text[i] == '\\' && ++i >= n) {
                            return;
                        }
                        subsection.push_back(text[i]);
                    }
                    if (i >= n) {
                        return;
                    }
                    ++i;
                } else if (const std::size_t dot = section.find('.'); dot != std::string::npos) {
                    subsection = section.substr(dot + 1);
                    section.resize(dot);
                }
                // After ']' the loop goes on, so "[core] ignorecase = true" on one line also sets
                // the key.
                if (i >= n || text[i] != ']') {
                    return;
                }
                ++i;
            } else if (isAlpha(c)) {
                std::string name;
                while (i < n && isNameChar(text[i])) {
                    name.push_back(LowerAscii(text[i++]));
                }
                while (i < n && isSpace(text[i])) {
                    ++i;
                }
                std::optional<std::string> value;
                // emplace makes the value an empty string, which take tells apart from a name with
                // no '=' (nullopt).
                if (i < n && text[i] == '=') {
                    ++i;
                    value.emplace();
                    if (!parseValue(text, i, *value)) {
                        return;
                    }
                } else if (i < n && text[i] != '\n' && text[i] != '#' && text[i] != ';') {
                    return;
                } else {
                    while (i < n && text[i] != '\n') {
                        ++i;
                    }
                }
                take(section, subsection, name, value, path, depth);
            } else {
                return;
            }
        }
    }

    // A value from after its '=' to its line's end: blanks at its edges dropped, a run of
    // blanks inside kept as that many spaces, '"' quotes (keeping blanks, '#' and ';'), '\'
    // escapes ('\n', '\t', '\b', '\\', '\"', and a line end: the value goes on on the next
    // line), an unquoted '#' or ';' starts a comment. False where git refuses the line.
    static bool parseValue(std::string_view text, std::size_t& i, std::string& value) {
        bool quoted = false;
        bool comment = false;
        // `spaces` counts the blanks seen since the last kept character; they are written out only
        // before the next kept character, so blanks at the end are dropped and blanks before the
        // first character are never counted: "  a  b  " gives "a  b".
        std::size_t spaces = 0;
        const std::size_t n = text.size();
        while (true) {
            if (i >= n) {
                return !quoted;
            }
            char c = text[i++];
            // A quote still open at the line's end refuses the line.
            if (c == '\n') {
                return !quoted;
            }
            // Once a comment has started, the rest of the line is skipped, but the line end still
            // ends the value.
            if (comment) {
                continue;
            }
            if (isSpace(c) && !quoted) {
                spaces += value.empty() ? 0 : 1;
                continue;
            }
            if (!quoted && (c == '#' || c == ';')) {
                comment = true;
                continue;
            }
            value.append(spaces, ' ');
            spaces = 0;
            if (c == '\\') {
                if (i >= n) {
                    return false;
                }
                c = text[i++];
                // A '\' before a CRLF line end is read as one before a LF, so continuations work
                // in files with CRLF line ends.
                if (c == '\r' && i < n && text[i] == '\n') {
                    c = text[i++];
                }
                switch (c) {
                case '\n':
                    // An escaped line end joins the next line to the value and adds no character.
                    continue;
                case 't':
                    c = '\t';
                    break;
                case 'b':
                    c = '\b';
                    break;
                case 'n':
                    c = '\n';
                    break;
                case '\\':
                case '"':
                    break;
                default:
                    // Any escape other than those listed refuses the line.
                    return false;
                }
                value.push_back(c);
            } else if (c == '"') {
                quoted = !quoted;
            } else {
                value.push_back(c);
            }
        }
    }

    void take(const std::string& section, const std::string& subsection, const std::string& name,
              const std::optional<std::string>& value, const std::string& path, int depth) {
        // An include is read at this point, so its values override earlier lines and are
        // overridden by later ones; its path is taken from the including file's folder after "~/"
        // is expanded.
        if (name == "path" && value &&
            ((section == "include" && subsection.empty()) ||
             (section == "includeif" && conditionHolds(subsection, path)))) {
            read(joined(folderOf(path), expandHome(*value)), depth + 1);
        } else if (section == "core" && subsection.empty()) {
            // "excludesfile" with no '=' is skipped; "excludesfile =" sets it to an empty string,
            // which ReadIgnoreSettings reads as no global file.
            if (name == "excludesfile" && value) {
                excludesFile = *value;
            } else if (name == "ignorecase") {
                ignoreCase = configBool(value);
            }
        } else if (section == "extensions" && subsection.empty() && name == "worktreeconfig") {
            worktreeConfig = configBool(value);
        }
    }

    // includeIf's "gitdir:PATTERN" (or "gitdir/i:", case-insensitive): "~/" is the home
    // folder, "./" the including file's folder, a pattern not starting with '/' is taken as
    // "**/PATTERN", one ending in '/' as "PATTERN**"; it must match the whole git folder's
    // path, as named or resolved. Other conditions (onbranch:, hasconfig:) do not hold here.
    bool conditionHolds(const std::string& condition, const std::string& path) const {
        std::string pattern;
        unsigned flags = kGlobPathName | kGlobClasses;
        // rfind with position 0 only tests for the prefix.
        if (condition.rfind("gitdir:", 0) == 0) {
            pattern = condition.substr(7);
        } else if (condition.rfind("gitdir/i:", 0) == 0) {
            pattern = condition.substr(9);
            flags |= kGlobFoldCase;
        } else {
            return false;
        }
        // Outside any repository no "gitdir:" condition can hold.
        if (gitDir_.empty()) {
            return false;
        }
        if (pattern.rfind("./", 0) == 0) {
            pattern = joined(folderOf(path), pattern.substr(2));
        } else {
            pattern = expandHome(pattern);
        }
        // The empty check keeps front() from reading an empty string; after the insert, back() is
        // always there.
        if (pattern.empty() || pattern.front() != '/') {
            pattern.insert(0, "**/");
        }
        if (pattern.back() == '/') {
            pattern += "**";
        }
        return GlobMatches(pattern, gitDir_, flags) ||
               (!realGitDir_.empty() && GlobMatches(pattern, realGitDir_, flags));
    }

    std::string gitDir_;
    std::string realGitDir_;
};

bool environmentBool(const char* name) {
    // An unset variable is false; a set one is read as a config boolean, so "" and "0" are false
    // too.
    const char* value = std::getenv(name);
    return value != nullptr && configBool(std::string(value));
}

} // namespace

std::optional<GitFolders> FindGitFolders(const std::string& top) {
    const std::string dotGit = joined(top, ".git");
    struct stat st;
    // stat follows a link, so a .git that is a link to a folder or a file counts as that folder or
    // file.
    if (::stat(dotGit.c_str(), &st) != 0) {
        return std::nullopt;
    }
    GitFolders folders;
    if (S_ISDIR(st.st_mode)) {
        folders.gitDir = dotGit;
    } else {
        std::string text;
        if (!S_ISREG(st.st_mode) || !readFile(dotGit, text) || text.rfind("gitdir:", 0) != 0) {
            return std::nullopt;
        }
        // Drops the 7 characters of "gitdir:" and the blanks after them; a relative path is taken
        // from `top`, so "gitdir: ../x" gives "TOP/../x".
        std::string dir = firstLine(text).substr(7);
        while (!dir.empty() && (dir.front() == ' ' || dir.front() == '\t')) {
            dir.erase(0, 1);
        }
        if (dir.empty()) {
            return std::nullopt;
        }
        folders.gitDir = joined(top, dir);
    }
    std::string common;
    // A relative `commondir` is taken from the git folder; an empty first line counts as no
    // `commondir`.
    if (readFile(folders.gitDir + "/commondir", common) && !firstLine(common).empty()) {
        folders.commonDir = joined(folders.gitDir, firstLine(common));
    } else {
        folders.commonDir = folders.gitDir;
    }
    // Without HEAD in the own folder and objects and refs in the shared one, `top` is not taken as
    // a repository.
    if (!exists(folders.gitDir + "/HEAD") || !isFolder(folders.commonDir + "/objects") ||
        !isFolder(folders.commonDir + "/refs")) {
        return std::nullopt;
    }
    return folders;
}

IgnoreSettings ReadIgnoreSettings(const std::string& top, const GitFolders* folders) {
    ConfigReader reader(folders != nullptr ? folders->gitDir : "");
    // Files are read from widest to narrowest because each read overwrites the reader's fields, so
    // the last value read wins.
    if (!environmentBool("GIT_CONFIG_NOSYSTEM")) {
        const char* system = std::getenv("GIT_CONFIG_SYSTEM");
        reader.read(system != nullptr ? system : "/etc/gitconfig");
    }
    const std::string xdg = xdgGitFolder();
    // A set GIT_CONFIG_GLOBAL replaces both global files, even when it is empty; an empty path
    // then fails to open and reads nothing.
    if (const char* global = std::getenv("GIT_CONFIG_GLOBAL")) {
        reader.read(global);
    } else {
        // The XDG file is read before ~/.gitconfig, so ~/.gitconfig wins.
        if (!xdg.empty()) {
            reader.read(xdg + "/config");
        }
        if (const std::string home = homeFolder(); !home.empty()) {
            reader.read(home + "/.gitconfig");
        }
    }
    if (folders != nullptr) {
        reader.read(folders->commonDir + "/config");
        // worktreeConfig holds whatever all the files read so far set last.
        if (reader.worktreeConfig) {
            reader.read(folders->gitDir + "/config.worktree");
        }
    }
    IgnoreSettings settings;
    settings.ignoreCase = reader.ignoreCase;
    if (reader.excludesFile) {
        // Set to nothing: no global file at all.
        if (!reader.excludesFile->empty()) {
            // A relative core.excludesFile is taken from the repository's top.
            settings.excludesFile = joined(top, expandHome(*reader.excludesFile));
        }
    } else if (!xdg.empty()) {
        settings.excludesFile = xdg + "/ignore";
    }
    return settings;
}

} // namespace lineseek
