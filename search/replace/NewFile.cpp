// A file written anew beside the file it replaces (see NewFile.h).

#include "search/replace/NewFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <linux/fs.h>
#include <random>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

#include "search/read/ByteSource.h"
#include "search/read/ReadBuffer.h"

namespace lineseek {

namespace {

// The name is a dot, up to the first 200 bytes of `name`, ".lineseek-" and 12 hex digits from 48
// random bits: "notes.txt" gives ".notes.txt.lineseek-" and 12 digits, at most 223 bytes. Each
// thread has its own generator, so threads share no state.
std::string TempNameFor(const std::string& name) {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".lineseek-%012llx",
                  static_cast<unsigned long long>(random() & 0xffffffffffffULL));
    // A dot first: the folder's listings and globs pass it over.
    std::string temp(".");
    temp.append(name, 0, 200).append(suffix);
    return temp;
}

// Whether a failure to set extended attribute `name` is one the system keeps to itself: a
// security label or a trusted attribute the process may not set.
bool MayLeave(const std::string& name, int error) {
    // rfind with position 0 checks only for a prefix, so "security.selinux" is guarded and
    // "user.security.x" is not.
    const bool guarded = name.rfind("security.", 0) == 0 || name.rfind("trusted.", 0) == 0;
    return guarded && (error == EPERM || error == EACCES || error == ENOTSUP);
}

} // namespace

// Splits the path at its last slash: "a/b.txt" opens "a" with name "b.txt", "b.txt" opens "." and
// "/x" opens "/" with name "x".
bool OpenFolderOf(const std::string& path, OpenedFolder& folder, std::string& failure) {
    const std::size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "."
                            : slash == 0               ? "/"
                                                       : path.substr(0, slash);
    folder.name = slash == std::string::npos ? path : path.substr(slash + 1);
    folder.fd.reset(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.fd) {
        failure = std::string("its folder cannot be opened: ").append(SystemReason(errno));
        return false;
    }
    return true;
}

bool SyncFolder(int folderFd) {
    // A folder whose file system cannot sync it returns EINVAL, which counts as synced.
    return ::fsync(folderFd) == 0 || errno == EINVAL;
}

NewFile::~NewFile() {
    // Only a named file left unplaced is removed; an unnamed O_TMPFILE file is gone once its
    // descriptor closes.
    if (!placed_ && !tempName_.empty()) {
        ::unlinkat(folderFd_, tempName_.c_str(), 0);
    }
}

bool NewFile::create(int folderFd, const std::string& name, std::string& failure) {
    folderFd_ = folderFd;
    name_ = name;
    // O_TMPFILE makes an unnamed file in the folder that vanishes on close unless linked;
    // replace() gives it a name just before the rename.
    fd_.reset(::openat(folderFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (fd_) {
        return true;
    }
    // No unnamed files here: a named one, removed again by whatever fails before the rename.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string temp = TempNameFor(name);
        fd_.reset(::openat(folderFd, temp.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600));
        if (fd_) {
            tempName_ = temp;
            return true;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    failure = std::string("no new file can be made in its folder: ").append(SystemReason(errno));
    return false;
}

bool NewFile::write(const char* data, std::size_t size) {
    while (size > 0) {
        // Writes can be partial or interrupted, so the loop goes on until every byte is written;
        // on false, errno holds the cause.
        const ssize_t done = ::write(fd_.get(), data, size);
        if (done < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += done;
        size -= static_cast<std::size_t>(done);
    }
    return true;
}

bool NewFile::copyAttributes(int fromFd, std::string& failure) {
    struct stat st {};
    if (::fstat(fromFd, &st) != 0) {
        failure = SystemReason(errno);
        return false;
    }
    // The owner where allowed, else the group where allowed; then the mode, which a change of
    // owner may have taken the set-user-ID bit from.
    if (::fchown(fd_.get(), st.st_uid, st.st_gid) != 0) {
        (void)::fchown(fd_.get(), static_cast<uid_t>(-1), st.st_gid);
    }
    // The mode is set after the owner because a change of owner may clear the set-user-ID bit;
    // 07777 keeps the permission and special bits only.
    if (::fchmod(fd_.get(), st.st_mode & 07777) != 0) {
        failure =
            std::string("its mode cannot be given to the new file: ").append(SystemReason(errno));
        return false;
    }
    // A first call with no buffer gives the size of the name list; ENOTSUP means the file system
    // keeps no extended attributes, so there is nothing to copy.
    ssize_t size = ::flistxattr(fromFd, nullptr, 0);
    if (size < 0) {
        if (errno == ENOTSUP) {
            return true;
        }
        failure =
            std::string("its extended attributes cannot be read: ").append(SystemReason(errno));
        return false;
    }
    // One byte more than reported gives room for the list's last NUL in the second call.
    std::vector<char> names(static_cast<std::size_t>(size) + 1);
    size = ::flistxattr(fromFd, names.data(), names.size());
    if (size < 0) {
        failure =
            std::string("its extended attributes cannot be read: ").append(SystemReason(errno));
        return false;
    }
    std::vector<char> value;
    // The list holds names each ended by a NUL, so each step moves past one name and its NUL.
    for (std::size_t at = 0; at < static_cast<std::size_t>(size);) {
        const std::string name(names.data() + at);
        at += name.size() + 1;
        // Each value is read twice: first for its length, then into a buffer one byte larger.
        ssize_t length = ::fgetxattr(fromFd, name.c_str(), nullptr, 0);
        if (length >= 0) {
            value.resize(static_cast<std::size_t>(length) + 1);
            length = ::fgetxattr(fromFd, name.c_str(), value.data(), value.size());
        }
        // A failure to read or to set a value fails the whole copy unless MayLeave excuses a
        // guarded name, which is then left off the new file.
        if (length < 0 || ::fsetxattr(fd_.get(), name.c_str(), value.data(),
                                      static_cast<std::size_t>(length), 0) != 0) {
            const int error = errno;
            if (MayLeave(name, error)) {
                continue;
            }
            failure = std::string("its extended attribute ")
                          .append(name)
                          .append(" cannot be given to the new file: ")
                          .append(SystemReason(error));
            return false;
        }
    }
    return true;
}

bool NewFile::sync(std::string& failure) {
    if (::fsync(fd_.get()) != 0) {
        failure =
            std::string("the new file cannot be flushed to the disk: ").append(SystemReason(errno));
        return false;
    }
    return true;
}

bool NewFile::replace(std::string& failure) {
    if (tempName_.empty()) {
        // An unnamed file gets a name for the rename (through /proc, or by its descriptor where
        // the process may).
        const std::string self = std::string("/proc/self/fd/").append(std::to_string(fd_.get()));
        // The unnamed file is linked under a random name through /proc/self/fd; where that path is
        // missing (ENOENT), AT_EMPTY_PATH links the descriptor itself, which needs privilege. A
        // taken name retries, up to 16 times.
        for (int attempt = 0; attempt < 16 && tempName_.empty(); ++attempt) {
            const std::string temp = TempNameFor(name_);
            if (::linkat(AT_FDCWD, self.c_str(), folderFd_, temp.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
                (errno == ENOENT &&
                 ::linkat(fd_.get(), "", folderFd_, temp.c_str(), AT_EMPTY_PATH) == 0)) {
                tempName_ = temp;
            } else if (errno != EEXIST) {
                failure = std::string("the new file cannot be named in its folder: ")
                              .append(SystemReason(errno));
                return false;
            }
        }
        if (tempName_.empty()) {
            failure = "the new file cannot be named in its folder";
            return false;
        }
    }
    // Both names are in the same folder, so one rename puts the new file at `name_` in place of
    // the old one.
    if (::renameat(folderFd_, tempName_.c_str(), folderFd_, name_.c_str()) != 0) {
        failure =
            std::string("the new file cannot be put in its place: ").append(SystemReason(errno));
        return false;
    }
    // Once placed, the destructor no longer removes the temporary name.
    placed_ = true;
    return true;
}

bool CopyFileData(int fromFd, int toFd, std::string& failure) {
    // A clone shares the data blocks and copies nothing when the file system allows it; otherwise
    // the bytes are copied.
    if (::ioctl(toFd, FICLONE, fromFd) == 0) {
        return true;
    }
    off_t in = 0;
    bool kernel = true;
    ReadBuffer block;
    for (;;) {
        ssize_t got = -1;
        if (kernel) {
            // copy_file_range moves up to 1 GiB per call and advances `in` itself.
            got = ::copy_file_range(fromFd, &in, toFd, nullptr, 1 << 30, 0);
            // These errors mean the kernel cannot copy between these files; the loop then reads 1
            // MiB blocks from the same offset `in` and writes them.
            if (got < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS ||
                            errno == EOPNOTSUPP || errno == EBADF)) {
                kernel = false;
                continue;
            }
        } else {
            if (block.empty()) {
                block.reset(1 << 20);
            }
            got = ::pread(fromFd, block.data(), block.size(), in);
            if (got > 0) {
                const char* data = block.data();
                std::size_t left = static_cast<std::size_t>(got);
                while (left > 0) {
                    const ssize_t done = ::write(toFd, data, left);
                    if (done < 0 && errno == EINTR) {
                        continue;
                    }
                    if (done < 0) {
                        failure = SystemReason(errno);
                        return false;
                    }
                    data += done;
                    left -= static_cast<std::size_t>(done);
                }
                in += got;
            }
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            failure = SystemReason(errno);
            return false;
        }
        // A read of zero bytes is the end of the source file, so the copy is complete.
        if (got == 0) {
            return true;
        }
    }
}

} // namespace lineseek
