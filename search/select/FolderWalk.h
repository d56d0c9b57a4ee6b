#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "search/read/FdSource.h"
#include "search/select/FileSelection.h"

namespace lineseek {

// An open folder, closed when the last holder lets go. Files are opened relative to it, so
// no path is ever handed to the system whole and paths longer than PATH_MAX still work.
class FolderHandle {
public:
    explicit FolderHandle(int fd) : fd_(fd) {}
    ~FolderHandle();
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// One folder of the walk: the files to scan in it, in order, and whether listing it failed.
struct FolderListing {
    // Marks a name in `names` (the byte before it) as a link's or a regular file's.
    static constexpr char kLinkMark = 'L';
    static constexpr char kFileMark = 'F';

    std::shared_ptr<FolderHandle> folder; // null when the folder could not be opened
    std::string path;                     // the folder's path, ending in '/'
    // The files, each as its listed inode number (sizeof(ino_t) bytes), its mark, its name and a
    // NUL.
    std::string names;
    std::vector<std::uint32_t> files; // offsets of the names in names, in bytewise name order
    FileSystemKind kind = FileSystemKind::Other; // the folder's file system
    bool trueInodes = false; // the listed inode numbers are those the files' fstat gives
    int error = 0;           // errno when the folder could not be opened or listed to its end

    const char* name(std::size_t index) const { return names.data() + files[index]; }
    // What the listing tells of a file: nothing (nullopt) for a link, which may lead anywhere.
    std::optional<ListedFile> listed(std::size_t index) const {
        const char* at = name(index) - 1;
        if (*at == kLinkMark) {
            return std::nullopt;
        }
        if (!trueInodes) {
            return ListedFile{kind, std::nullopt};
        }
        ino_t inode;
        std::memcpy(&inode, at - sizeof inode, sizeof inode);
        return ListedFile{kind, inode};
    }
};

// The walk's order, one folder at a time: a folder's files (those the selection takes, in
// bytewise name order), then, when asked, each of its subfolders in the same order, depth
// first; a folder the selection leaves out is not entered. Files are regular files and links to
// regular files; folders are real folders (a link to a folder is not entered); FIFOs, sockets and
// devices are left out. The walk keeps its own stack, so the depth of a tree is limited by nothing
// but memory, and it holds open only a bounded number of folders: deeper ones are found again
// through "..", or by name down from the nearest folder still open (from the root's path when
// none is).
class FolderWalk {
public:
    static constexpr std::size_t kDefaultHeldDepth = 64;

    // `root` ends in '/' and is open as `rootFd`, which the walk takes over. The folders this
    // near the root (`heldDepth`) stay open while the walk is below them; deeper ones are let
    // go and found again, so a tree thousands of folders deep needs few descriptors. With
    // `heldDepth` 0 the walk holds one folder open (two for a moment, on its way to the next),
    // and nothing more between two calls of next() than the listing it handed out.
    FolderWalk(std::string root, int rootFd, const FileSelection& selection, bool subDirs,
               std::size_t heldDepth = kDefaultHeldDepth);
    ~FolderWalk();
    FolderWalk(const FolderWalk&) = delete;
    FolderWalk& operator=(const FolderWalk&) = delete;

    // Fills `out` with the next folder in walk order; false when the walk is over. The folder
    // `out` held before is let go first.
    bool next(FolderListing& out);

private:
    struct Frame {
        std::shared_ptr<FolderHandle> folder; // null while let go (deep in the tree)
        std::size_t pathLength = 0;
        std::string subNames;
        std::vector<std::uint32_t> subs;
        std::size_t nextSub = 0;
        dev_t dev = 0;
        ino_t ino = 0;
    };

    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    void list(Frame& frame, FolderListing& out);
    // Fills `out` for the folder at path_ that could not be opened or found again.
    void reportUnreachable(int error, FolderListing& out) const;
    // Opens again the folder on top of the stack, which was let go, and checks that it is the
    // same folder; `left` is the folder just left, if it is still open. Returns kNone, or the
    // stack index of the first folder on the way that is no longer there (moved away or
    // removed), with the reason in `error`.
    std::size_t reopenTop(const Frame* left, int& error);
    bool wanted(const char* name);
    bool wantedFolder(const char* name);

    std::string path_;
    std::size_t rootLength_;
    FileChooser chooser_;
    bool subDirs_;
    bool anyName_;
    bool anyFolder_;
    std::size_t heldDepth_;
    bool started_ = false;
    std::shared_ptr<FolderHandle> root_;
    std::vector<Frame> stack_;
    std::vector<char> entries_;
};

} // namespace lineseek
