#pragma once

// What git's own files tell the ignore rules, read as git reads them but without running git:
// where a working tree's git folders are (.git, a worktree's or submodule's .git file, the shared
// folder a worktree names in `commondir`), and the two settings that change what a repository
// ignores, core.excludesFile and core.ignorecase, from the system, global and repository config
// files (with include.path and includeIf "gitdir:", values continued by a '\' at a line's end).

#include <optional>
#include <string>

namespace lineseek {

// The git folders of one working tree.
struct GitFolders {
    std::string gitDir;    // its own: TOP/.git, or where a .git file points
    std::string commonDir; // the shared one (a worktree's `commondir`), else gitDir
};

// The git folders of the working tree whose top is `top` (a path without a trailing '/'): when
// `top` holds a .git folder, or a .git file that points to one ("gitdir: PATH"), that is a
// repository (HEAD in it; objects and refs in the shared folder). Unset otherwise.
std::optional<GitFolders> FindGitFolders(const std::string& top);

// What a repository's config files say about ignoring.
struct IgnoreSettings {
    // The global excludes file: core.excludesFile ("~/" the home folder, a relative path from
    // the repository's top, empty for none), else $XDG_CONFIG_HOME/git/ignore or
    // ~/.config/git/ignore. Empty when there is none.
    std::string excludesFile;
    bool ignoreCase = false; // core.ignorecase
};

// The settings for the working tree at `top` with git folders `folders` (null outside any
// repository: the system and global files alone). The files are read in git's order, the last
// value winning: the system file ($GIT_CONFIG_SYSTEM, else /etc/gitconfig, none with
// $GIT_CONFIG_NOSYSTEM), the global ones ($GIT_CONFIG_GLOBAL, else $XDG_CONFIG_HOME/git/config
// and ~/.gitconfig), the shared folder's config and, with extensions.worktreeConfig, the
// worktree's config.worktree.
IgnoreSettings ReadIgnoreSettings(const std::string& top, const GitFolders* folders);

} // namespace lineseek
