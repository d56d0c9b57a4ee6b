#pragma once

// The ignore files' rule (gitignore(5)): which names the .gitignore files, .ignore files,
// .git/info/exclude and git's global excludes file leave out of a walk, read and matched here
// without git.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lineseek {

// The patterns of one ignore file, relative to the folder it lies in.
class IgnoreList {
public:
    // Adds the patterns of a file's text: one a line (LF or CR LF), '#' starts a comment,
    // blanks at the end are dropped unless escaped with '\', '!' re-includes, a trailing '/'
    // matches folders only, a '/' at the start or inside anchors the pattern to the folder
    // (otherwise it matches a name at any depth), '*', '?', '[...]' and '**' as git has them.
    void parse(std::string_view text);
    bool empty() const { return patterns_.empty(); }

    // The last pattern that matches `path` (relative to the list's folder; `name` its last
    // part): 1 when it leaves the path out, -1 when it takes it back, 0 when none matches.
    int decide(std::string_view path, std::string_view name, bool isFolder) const;

private:
    enum class Kind : unsigned char { Literal, Suffix, Glob };
    struct Pattern {
        std::string glob;    // without '!', the leading '/' and the trailing '/'
        std::string literal; // Literal: the name; Suffix: what follows the leading '*'
        Kind kind = Kind::Glob;
        bool negated = false;
        bool folderOnly = false;
        bool nameOnly = false; // no '/': matched against the last part only
    };
    std::vector<Pattern> patterns_;
};

// The ignore rules in force while a walk goes down a tree: the lists of the folders above the
// searched one up to the repository's top (the nearest folder above holding .git), those the
// walk has entered, .git/info/exclude and the global excludes file (core.excludesFile from
// git's config files, else $XDG_CONFIG_HOME/git/ignore). A deeper list outranks a shallower
// one; in one folder .ignore outranks .gitignore; the folder lists outrank info/exclude,
// which outranks the global file. Without a repository the searched folder counts as its top.
class IgnoreStack {
public:
    // `root`: the searched folder, ending in '/'.
    explicit IgnoreStack(const std::string& root);

    // The walk lists the folder `relFolder` (relative to the root, "" or ending in '/'), open
    // as `folderFd`, `depth` folders below the root; reads its ignore files.
    void enter(std::size_t depth, int folderFd, std::string_view relFolder);

    // Whether an entry `name` of the folder entered last is left out.
    bool ignored(std::string_view name, bool isFolder);

private:
    struct Level {
        std::size_t base = 0; // the length of the folder's path from the top
        IgnoreList dotIgnore;
        IgnoreList gitIgnore;
    };
    std::string rootFromTop_; // the root's path relative to the top, "" or ending in '/'
    std::string folder_;      // the current folder's path relative to the top
    std::string path_;        // scratch: an entry's path relative to the top
    std::size_t fixed_ = 0;   // levels above the root
    std::vector<Level> levels_;
    IgnoreList infoExclude_;
    IgnoreList global_;
};

// The global excludes file as git finds it: core.excludesFile in the system, global and
// repository config files (the last one set wins; "~/" is the home folder), else
// $XDG_CONFIG_HOME/git/ignore or ~/.config/git/ignore. `gitDir` may be empty.
std::string GlobalExcludesFile(const std::string& gitDir);

} // namespace lineseek
