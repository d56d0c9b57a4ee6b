#pragma once

// The ignore files' rule (gitignore(5)): which names the .gitignore files, .ignore files,
// info/exclude and git's global excludes file leave out of a walk, read and matched here
// without git, as `git ls-files --others --exclude-standard` run in the searched folder lists
// (git's own files are read by search/select/GitConfig).

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lineseek {

struct GitFolders;

// The patterns of one ignore file, relative to the folder it lies in.
class IgnoreList {
public:
    // Adds the patterns of a file's text (a UTF-8 byte order mark at its start dropped), one
    // line at a time (addLine).
    void parse(std::string_view text);
    // Adds one line, without its LF: a CR at its end is dropped, a NUL ends it, '#' at its start
    // makes it a comment, blanks at its end are dropped unless escaped with '\', '!' re-includes,
    // a trailing '/' matches folders only, a '/' at the start or inside anchors the pattern to
    // the folder (otherwise it matches a name at any depth), '*', '?', '[...]', '\' and '**' as
    // git has them (a '\' that escapes nothing matches nothing).
    void addLine(std::string_view line);
    bool empty() const { return rules_.empty(); }

    // The last pattern that matches `path` (relative to the list's folder; `name` its last
    // part): 1 when it leaves the path out, -1 when it takes it back, 0 when none matches.
    // With `foldCase` (core.ignorecase) ASCII letters match in either case.
    int decide(std::string_view path, std::string_view name, bool isFolder, bool foldCase) const;

private:
    enum class Kind : unsigned char { Literal, Suffix, Glob };
    struct IgnoreRule {
        std::string glob;    // without '!', the leading '/' and the trailing '/'
        std::string literal; // Literal: the name; Suffix: what follows the leading '*'
        Kind kind = Kind::Glob;
        bool negated = false;
        bool folderOnly = false;
        bool nameOnly = false; // no '/': matched against the last part only
    };
    std::vector<IgnoreRule> rules_;
};

// The ignore rules in force while a walk goes down a tree: the lists of the folders above the
// searched one up to the repository's top (the nearest folder above holding a repository's
// .git folder or file), those the walk has entered, the repository's info/exclude (in the
// shared git folder of a worktree) and its global excludes file (search/select/GitConfig). A
// deeper list outranks a shallower one; in one folder .ignore outranks .gitignore; the folder
// lists outrank info/exclude, which outranks the global file. A folder the walk enters that is
// a repository of its own starts afresh: the lists above it no longer count, and its own
// info/exclude, settings and global file do. When the searched folder, or a folder on the way
// down to it from the top, is ignored, everything is. A .gitignore that is a symbolic link is
// not read (as git does); an ignore file of any size is read whole, a piece at a time. Without
// a repository the searched folder counts as its top.
class IgnoreStack {
public:
    // `root`: the searched folder, ending in '/'.
    explicit IgnoreStack(const std::string& root);
    ~IgnoreStack();
    IgnoreStack(const IgnoreStack&) = delete;
    IgnoreStack& operator=(const IgnoreStack&) = delete;

    // The walk lists the folder `relFolder` (relative to the root, "" or ending in '/'), open
    // as `folderFd`, `depth` folders below the root; reads its ignore files.
    void enter(std::size_t depth, int folderFd, std::string_view relFolder);

    // Whether an entry `name` of the folder entered last is left out.
    bool ignored(std::string_view name, bool isFolder);

private:
    // What one repository ignores beside its folders' lists.
    struct Repository {
        IgnoreList infoExclude;
        IgnoreList global;
        bool ignoreCase = false;
    };
    struct Level {
        std::size_t base = 0; // the length of the folder's path from the outer top
        IgnoreList dotIgnore;
        IgnoreList gitIgnore;
        std::shared_ptr<const Repository> repository; // the one the folder belongs to
        bool startsRepository = false;                // the folder is its top
    };

    static std::shared_ptr<const Repository> loadRepository(const std::string& top,
                                                            const GitFolders* folders);
    static void readLists(int folderFd, Level& level);
    // The decision of the first `count` levels about `path` (from the outer top).
    bool decide(std::size_t count, std::string_view path, std::string_view name,
                bool isFolder) const;

    std::string rootPath_;    // the root's resolved path, ending in '/'
    std::string rootFromTop_; // the root's path relative to the top, "" or ending in '/'
    std::string folder_;      // the current folder's path relative to the top
    std::string path_;        // scratch: an entry's path relative to the top
    std::size_t fixed_ = 0;   // levels above the root
    std::vector<Level> levels_;
    std::shared_ptr<const Repository> outer_; // the searched folder's repository
    bool rootIgnored_ = false;
};

} // namespace lineseek
