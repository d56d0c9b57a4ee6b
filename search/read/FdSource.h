#pragma once

// The one rule for reading a file, used by every reader of files (the scan, the viewer): read
// until a read returns 0, whatever a short read looks like; an error at any point is the
// file's error; a file whose size the system does not know is read only up to a stated cap.

#include <cstdint>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <utility>
#include <vector>

#include "search/read/ByteSource.h"

namespace lineseek {

// What the reading rule needs to know of the file system a file lies on.
enum class FileSystemKind : std::uint8_t {
    LocalDisk, // a short read at the file's size is its end (ext4, xfs, btrfs, tmpfs, ...)
    Pseudo,    // made up by the kernel as it is read (procfs, sysfs, ...): sizes mean nothing
    Other,     // network, FUSE and the rest: read to a 0, trust nothing else
};

// The kind of the file system that `fd` lies on (fstatfs); Other when it cannot be told.
FileSystemKind FileSystemKindOf(int fd);

// What a folder's file system tells of the files in it: the reading rule's kind, and whether
// the inode numbers its listing gives are the ones the files' fstat gives. On overlayfs or FAT
// they may differ; they are trusted only on the file systems known to keep them equal.
struct FolderFileSystem {
    FileSystemKind kind = FileSystemKind::Other;
    bool trueInodes = false;
};

// The file system that the open folder `fd` lies on (fstatfs).
FolderFileSystem FolderFileSystemOf(int fd);

// What a folder's listing tells of a regular file in it, before the file is opened.
struct ListedFile {
    FileSystemKind kind;        // the file system it lies on: its folder's
    std::optional<ino_t> inode; // its inode number, where the listing's numbers are the files' own
};

// Remembers the kind of each device's file system, so that a run asks the system once per
// device rather than once per file. Not safe to share between threads.
class FileSystemKinds {
public:
    FileSystemKind of(int fd, dev_t device);

private:
    std::vector<std::pair<dev_t, FileSystemKind>> known_;
};

// Reads an open file from its current offset, by the rule above. The file is looked at once
// (fstat, and the file system's kind): something that is not a regular file (a FIFO or a
// device put where a listed file was) has nothing to read, so it can never hang or flood a
// reader. Only on a local disk does a short read that reaches the file's size end it without
// a further read. A file that does not end is cut off: on a pseudo file system after
// kUnknownSizeCap bytes, on any other file system after kUnknownSizeCap bytes more than the
// size it had when looked at; a read past the cap fails (errno EFBIG) and reason() says so.
// On a local disk that is a file that grows as fast as it is read (a log being written, or the
// run's own output piped into a file of the searched tree): it is read up to its size when
// looked at (opened, or for a listed file its first full read) and a bounded part of what was
// added, never without end.
//
// A file the walk listed as a regular file in a folder on a local disk is looked at only when
// its first read fills the buffer or fails: most files are read whole by their first read, and
// a short read of a regular file on a local disk is its end, so the fstat would tell nothing.
// A device or FIFO put in its place since the listing gives at most one short read (it is
// opened non-blocking) or is caught by the look at its first full read.
//
// A reader calls read() until it returns 0 (the end) or -1 (the file's error: reason(errno)
// is the text to show), and may stop at any point; exhausted() saves the last read when true.
class FdSource : public ByteSource {
public:
    static constexpr std::uint64_t kUnknownSizeCap = 64u << 20;

    // Does not take over `fd`. `kinds`, when given, caches the file system kinds.
    explicit FdSource(int fd, FileSystemKinds* kinds = nullptr);
    // A file listed by the walk as a regular file, in a folder on a file system of `kind`.
    FdSource(int fd, FileSystemKind listedKind);

    ssize_t read(char* data, std::size_t size) override;
    bool exhausted() const override { return exhausted_; }
    bool canReadAgain() const override { return reReadable_; }
    ssize_t readAt(std::uint64_t offset, char* data, std::size_t size) override;
    std::string reason(int error) const override;

    // Looks at the file now if it was not yet (a listed file); status() is valid after it.
    void lookNow();
    // Whether the file was looked at (when opened, or at its first full read).
    bool looked() const { return looked_; }
    // The file's status as opened; valid when statError() is 0 and the file was looked at.
    const struct stat& status() const { return st_; }
    int statError() const { return statError_; }
    // The size the system reports, which the reads may pass or not reach (0 when unknown).
    std::uint64_t reportedSize() const { return reportedSize_; }
    // The most that is read before a read fails with EFBIG; UINT64_MAX when unbounded.
    std::uint64_t cap() const { return cap_; }
    // The kind of file system the file lies on (Other for what is not a regular file).
    FileSystemKind kind() const { return kind_; }

private:
    // fstat, and the rule that follows from the file's type, size and file system.
    void look(FileSystemKinds* kinds);
    void applyKind(FileSystemKind kind);

    int fd_;
    bool looked_ = true;
    int statError_ = 0;
    struct stat st_ {};
    bool regular_ = false;
    bool endAtSize_ = false; // a short read that reaches the size is the end
    bool reReadable_ = false;
    bool exhausted_ = false;
    bool capped_ = false;
    FileSystemKind kind_ = FileSystemKind::Other;
    std::uint64_t reportedSize_ = 0;
    std::uint64_t cap_ = UINT64_MAX;
    std::uint64_t done_ = 0;
};

} // namespace lineseek
