#pragma once

// A file written anew beside the file it is to replace, and put in its place at once: written,
// given the old file's owner, group, mode, extended attributes and ACL, flushed, then renamed
// over it. Whatever fails before the rename leaves the old file as it was and the new one gone.
// The replace and undo write every file this way.

#include <cstddef>
#include <string>

#include "search/read/UniqueFd.h"

namespace lineseek {

// The folder of a path, opened, and the name in it.
struct OpenedFolder {
    UniqueFd fd;
    std::string name;
};
// Opens the folder that holds `path` (a path to a file, not ending in '/'); false with the
// reason when it cannot.
bool OpenFolderOf(const std::string& path, OpenedFolder& folder, std::string& failure);

// Flushes a folder's entries (a rename in it) to the disk; false with errno set.
bool SyncFolder(int folderFd);

class NewFile {
public:
    NewFile() = default;
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;
    // Removes the new file unless it was put in place.
    ~NewFile();

    // Creates the new file in the open folder `folderFd`, to take the place of `name` there.
    // Where the file system allows it the file has no name until it is put in place, so that a
    // process killed meanwhile leaves nothing behind.
    bool create(int folderFd, const std::string& name, std::string& failure);
    int fd() const { return fd_.get(); }

    // Writes all of data[0, size); false with errno set.
    bool write(const char* data, std::size_t size);

    // Gives it what the open file `fromFd` has: owner and group (where allowed), mode, and
    // extended attributes (the ACL among them; a security or trusted attribute the process may
    // not set is left to the system).
    bool copyAttributes(int fromFd, std::string& failure);

    // Flushes it to the disk.
    bool sync(std::string& failure);

    // Puts it in place of `name` in its folder (one rename); the folder is not synced.
    bool replace(std::string& failure);

private:
    int folderFd_ = -1;
    std::string name_;
    UniqueFd fd_;
    std::string tempName_; // the name it has in the folder; empty while it has none
    bool placed_ = false;
};

// Copies every byte of `fromFd` (from its start) to the end of `toFd`: shared blocks where the
// file system can (a reflink), else copied in the kernel, else read and written; false with the
// reason.
bool CopyFileData(int fromFd, int toFd, std::string& failure);

} // namespace lineseek
