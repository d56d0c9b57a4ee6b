#include "search/read/FdSource.h"

#include <cerrno>
#include <cstring>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace lineseek {

namespace {

// File systems whose regular files hold real bytes up to a size the system knows: a read that
// gives fewer bytes than asked has reached the end (or will fail on the next read).
constexpr unsigned long kLocalDisk[] = {
    EXT4_SUPER_MAGIC, // ext2, ext3, ext4
    XFS_SUPER_MAGIC,
    BTRFS_SUPER_MAGIC,
    TMPFS_MAGIC,
    RAMFS_MAGIC,
    F2FS_SUPER_MAGIC,
    MSDOS_SUPER_MAGIC,
    EXFAT_SUPER_MAGIC,
    OVERLAYFS_SUPER_MAGIC,
    SQUASHFS_MAGIC,
    ISOFS_SUPER_MAGIC,
    UDF_SUPER_MAGIC,
    REISERFS_SUPER_MAGIC,
    EROFS_SUPER_MAGIC_V1,
    0x3153464aUL, // jfs
    0x2fc12fc1UL, // zfs
    0x7366746eUL, // ntfs3
    0x5346544eUL, // ntfs
    0xca451a4eUL, // bcachefs
    0x3434UL,     // nilfs2
};

// File systems whose files the kernel makes up as they are read.
constexpr unsigned long kPseudo[] = {
    PROC_SUPER_MAGIC,   SYSFS_MAGIC,         DEBUGFS_MAGIC,      TRACEFS_MAGIC,  SECURITYFS_MAGIC,
    CGROUP_SUPER_MAGIC, CGROUP2_SUPER_MAGIC, BPF_FS_MAGIC,       EFIVARFS_MAGIC, PSTOREFS_MAGIC,
    SELINUX_MAGIC,      SMACK_MAGIC,         DEVPTS_SUPER_MAGIC, BINFMTFS_MAGIC, NSFS_MAGIC,
    0x62656570UL, // configfs
    0x65735543UL, // fusectl
    0x19800202UL, // mqueue
};

// File systems whose folder listings give each file the inode number that its fstat gives.
constexpr unsigned long kTrueListedInodes[] = {
    EXT4_SUPER_MAGIC, XFS_SUPER_MAGIC, BTRFS_SUPER_MAGIC,
    TMPFS_MAGIC,      RAMFS_MAGIC,     F2FS_SUPER_MAGIC,
    0x2fc12fc1UL, // zfs
    0xca451a4eUL, // bcachefs
};

template <std::size_t N> bool listed(const unsigned long (&list)[N], unsigned long magic) {
    for (unsigned long m : list) {
        if (m == magic) {
            return true;
        }
    }
    return false;
}

} // namespace

std::string SystemReason(int error) {
    char buffer[256];
    // The GNU strerror_r returns the text, which may or may not be in `buffer`.
    return std::string(::strerror_r(error, buffer, sizeof buffer));
}

std::string ByteSource::reason(int error) const {
    return SystemReason(error);
}

FolderFileSystem FolderFileSystemOf(int fd) {
    struct statfs fs;
    if (::fstatfs(fd, &fs) != 0) {
        return {};
    }
    const auto magic = static_cast<unsigned long>(fs.f_type) & 0xffffffffUL;
    FolderFileSystem found;
    if (listed(kLocalDisk, magic)) {
        found.kind = FileSystemKind::LocalDisk;
    } else if (listed(kPseudo, magic)) {
        found.kind = FileSystemKind::Pseudo;
    }
    found.trueInodes = listed(kTrueListedInodes, magic);
    return found;
}

FileSystemKind FileSystemKindOf(int fd) {
    return FolderFileSystemOf(fd).kind;
}

FileSystemKind FileSystemKinds::of(int fd, dev_t device) {
    for (const auto& [dev, kind] : known_) {
        if (dev == device) {
            return kind;
        }
    }
    const FileSystemKind kind = FileSystemKindOf(fd);
    known_.emplace_back(device, kind);
    return kind;
}

FdSource::FdSource(int fd, FileSystemKinds* kinds) : fd_(fd) {
    look(kinds);
}

FdSource::FdSource(int fd, FileSystemKind listedKind) : fd_(fd) {
    if (listedKind != FileSystemKind::LocalDisk) {
        look(nullptr);
        return;
    }
    // Taken for a regular file until a full or failed read calls for a look.
    looked_ = false;
    regular_ = true;
    applyKind(listedKind);
}

void FdSource::look(FileSystemKinds* kinds) {
    looked_ = true;
    if (::fstat(fd_, &st_) != 0) {
        statError_ = errno;
        return;
    }
    regular_ = S_ISREG(st_.st_mode);
    if (!regular_) {
        return;
    }
    reportedSize_ = st_.st_size > 0 ? static_cast<std::uint64_t>(st_.st_size) : 0;
    applyKind(kinds != nullptr ? kinds->of(fd_, st_.st_dev) : FileSystemKindOf(fd_));
}

void FdSource::lookNow() {
    if (looked_) {
        return;
    }
    // The kind is the listing folder's; only the type and size are new.
    looked_ = true;
    if (::fstat(fd_, &st_) != 0) {
        statError_ = errno;
        return;
    }
    regular_ = S_ISREG(st_.st_mode);
    if (regular_) {
        reportedSize_ = st_.st_size > 0 ? static_cast<std::uint64_t>(st_.st_size) : 0;
        applyKind(kind_); // the cap follows the size
    }
}

void FdSource::applyKind(FileSystemKind kind) {
    kind_ = kind;
    endAtSize_ = kind_ == FileSystemKind::LocalDisk;
    reReadable_ = kind_ != FileSystemKind::Pseudo;
    // Sizes on pseudo file systems mean nothing; elsewhere a file may read on past the size it
    // had here (off local disks it may not know it; on them it grew), but not by more than the
    // cap.
    cap_ = kind_ == FileSystemKind::Pseudo ? kUnknownSizeCap : reportedSize_ + kUnknownSizeCap;
}

ssize_t FdSource::read(char* data, std::size_t size) {
    if (statError_ != 0) {
        errno = statError_;
        return -1;
    }
    if (!regular_ || size == 0) {
        return 0;
    }
    bool probe = false; // at the cap: one byte tells whether the file goes on
    if (done_ >= cap_) {
        size = 1;
        probe = true;
    } else if (size > cap_ - done_) {
        size = static_cast<std::size_t>(cap_ - done_);
    }
    for (;;) {
        const ssize_t got = ::read(fd_, data, size);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (!looked_ && (got < 0 || static_cast<std::size_t>(got) == size)) {
            // More than one read's worth, or a failure: now what the file is matters.
            const int readError = errno;
            lookNow();
            if (statError_ != 0) {
                errno = statError_;
                return -1;
            }
            if (!regular_) {
                return 0; // not the file that was listed: nothing to read
            }
            errno = readError;
        }
        if (got < 0) {
            return -1;
        }
        if (probe && got > 0) {
            capped_ = true;
            errno = EFBIG;
            return -1;
        }
        done_ += static_cast<std::uint64_t>(got);
        if (endAtSize_ && static_cast<std::size_t>(got) < size &&
            (!looked_ || done_ >= reportedSize_)) {
            exhausted_ = true;
        }
        return got;
    }
}

ssize_t FdSource::readAt(std::uint64_t offset, char* data, std::size_t size) {
    if (!reReadable_) {
        errno = ESPIPE;
        return -1;
    }
    for (;;) {
        const ssize_t got = ::pread(fd_, data, size, static_cast<off_t>(offset));
        if (got >= 0 || errno != EINTR) {
            return got;
        }
    }
}

std::string FdSource::reason(int error) const {
    if (error == EFBIG && capped_) {
        if (kind_ == FileSystemKind::LocalDisk) {
            return "file grew while read; read stopped at " + std::to_string(cap_) + " bytes";
        }
        return "read stopped after " + std::to_string(cap_ >> 20) + " MiB: the file did not end";
    }
    return SystemReason(error);
}

} // namespace lineseek
