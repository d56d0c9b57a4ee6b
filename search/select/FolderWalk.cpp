#include "search/select/FolderWalk.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lineseek {

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
// The searched folder itself may be named through a link.
constexpr int kRootFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK;

bool isDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

void sortNames(const std::string& names, std::vector<std::uint32_t>& offsets) {
    const char* base = names.data();
    // strcmp compares as unsigned char: bytewise order.
    std::sort(offsets.begin(), offsets.end(), [base](std::uint32_t a, std::uint32_t b) {
        return std::strcmp(base + a, base + b) < 0;
    });
}

void addName(std::string& names, std::vector<std::uint32_t>& offsets, const char* name) {
    offsets.push_back(static_cast<std::uint32_t>(names.size()));
    names.append(name, std::strlen(name) + 1);
}

void addFile(FolderListing& out, const char* name, ino_t inode, char mark) {
    out.names.append(reinterpret_cast<const char*>(&inode), sizeof inode);
    out.names.push_back(mark);
    addName(out.names, out.files, name);
}

} // namespace

FolderHandle::~FolderHandle() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

FolderWalk::FolderWalk(std::string root, int rootFd, const FileSelection& selection, bool subDirs,
                       std::size_t heldDepth)
    : path_(std::move(root)), rootLength_(path_.size()), chooser_(selection, path_),
      subDirs_(subDirs), anyName_(!chooser_.choosesFiles()), anyFolder_(!chooser_.choosesFolders()),
      heldDepth_(heldDepth), root_(std::make_shared<FolderHandle>(rootFd)), entries_(64 * 1024) {}

FolderWalk::~FolderWalk() = default;

bool FolderWalk::wanted(const char* name) {
    return anyName_ || chooser_.wantFile(name);
}

bool FolderWalk::wantedFolder(const char* name) {
    return subDirs_ && (anyFolder_ || chooser_.wantFolder(name));
}

void FolderWalk::reportUnreachable(int error, FolderListing& out) const {
    out.folder.reset();
    out.path = path_;
    out.names.clear();
    out.files.clear();
    out.kind = FileSystemKind::Other;
    out.trueInodes = false;
    out.error = error;
}

void FolderWalk::list(Frame& frame, FolderListing& out) {
    out.folder = frame.folder;
    out.path = path_;
    out.names.clear();
    out.files.clear();
    out.error = 0;
    const FolderFileSystem fileSystem = FolderFileSystemOf(frame.folder->fd());
    out.kind = fileSystem.kind;
    out.trueInodes = fileSystem.trueInodes;
    frame.subNames.clear();
    frame.subs.clear();
    frame.nextSub = 0;
    const int fd = frame.folder->fd();
    if (!anyFolder_ || !anyName_) {
        chooser_.enterFolder(stack_.size(), fd, std::string_view(path_).substr(rootLength_));
    }
    for (;;) {
        const ssize_t got = ::getdents64(fd, entries_.data(), entries_.size());
        if (got < 0) {
            out.error = errno;
            break;
        }
        if (got == 0) {
            break;
        }
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const struct dirent64*>(entries_.data() + at);
            at += entry->d_reclen;
            const char* name = entry->d_name;
            if (isDotOrDotDot(name)) {
                continue;
            }
            struct stat st;
            switch (entry->d_type) {
            case DT_REG:
                if (wanted(name)) {
                    addFile(out, name, entry->d_ino, FolderListing::kFileMark);
                }
                break;
            case DT_DIR:
                if (wantedFolder(name)) {
                    addName(frame.subNames, frame.subs, name);
                }
                break;
            case DT_LNK:
                // A link counts as a file when it leads to one; a link to a folder is not
                // entered and a broken link is nothing at all.
                if (wanted(name) && ::fstatat(fd, name, &st, 0) == 0 && S_ISREG(st.st_mode)) {
                    addFile(out, name, entry->d_ino, FolderListing::kLinkMark);
                }
                break;
            case DT_UNKNOWN:
                // Some file systems do not tell the type while listing.
                if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
                    break;
                }
                if (S_ISDIR(st.st_mode)) {
                    if (wantedFolder(name)) {
                        addName(frame.subNames, frame.subs, name);
                    }
                } else if (wanted(name)) {
                    const bool link = S_ISLNK(st.st_mode);
                    if (link && ::fstatat(fd, name, &st, 0) != 0) {
                        break;
                    }
                    if (S_ISREG(st.st_mode)) {
                        addFile(out, name, st.st_ino,
                                link ? FolderListing::kLinkMark : FolderListing::kFileMark);
                    }
                }
                break;
            default:
                break; // FIFOs, sockets and devices are never opened
            }
        }
    }
    sortNames(out.names, out.files);
    sortNames(frame.subNames, frame.subs);
}

std::size_t FolderWalk::reopenTop(const Frame* left, int& error) {
    Frame& top = stack_.back();
    const auto isTop = [&top](int fd) {
        struct stat st;
        return ::fstat(fd, &st) == 0 && st.st_dev == top.dev && st.st_ino == top.ino;
    };
    // Through ".." of the folder just left, when that still leads to it.
    if (left != nullptr && left->folder) {
        const int fd = ::openat(left->folder->fd(), "..", kFolderFlags);
        if (fd >= 0 && isTop(fd)) {
            top.folder = std::make_shared<FolderHandle>(fd);
            return kNone;
        }
        if (fd >= 0) {
            ::close(fd);
        }
    }
    // Otherwise by name, down from the nearest folder still held (the first heldDepth_ always
    // are; with none, from the root's path), each step checked to be the folder that was let go.
    std::size_t at = stack_.size() - 1;
    while (at > 0 && !stack_[at].folder) {
        --at;
    }
    int fd = -1;
    if (!stack_[at].folder) {
        fd = ::open(path_.substr(0, rootLength_).c_str(), kRootFlags);
        struct stat st;
        if (fd < 0 || ::fstat(fd, &st) != 0 || st.st_dev != stack_[0].dev ||
            st.st_ino != stack_[0].ino) {
            error = fd < 0 ? errno : ENOENT;
            if (fd >= 0) {
                ::close(fd);
            }
            return 0;
        }
    }
    for (; at + 1 < stack_.size(); ++at) {
        const Frame& frame = stack_[at];
        const Frame& child = stack_[at + 1];
        const int from = fd >= 0 ? fd : frame.folder->fd();
        const int next =
            ::openat(from, frame.subNames.data() + frame.subs[frame.nextSub - 1], kFolderFlags);
        if (fd >= 0) {
            ::close(fd);
        }
        fd = next;
        struct stat st;
        if (fd < 0 || ::fstat(fd, &st) != 0 || st.st_dev != child.dev || st.st_ino != child.ino) {
            // Another folder in its place counts as the folder being gone.
            error = fd < 0 ? errno : ENOENT;
            if (fd >= 0) {
                ::close(fd);
            }
            return at + 1;
        }
    }
    top.folder = std::make_shared<FolderHandle>(fd);
    return kNone;
}

bool FolderWalk::next(FolderListing& out) {
    out.folder.reset();
    if (!started_) {
        started_ = true;
        Frame frame;
        frame.folder = std::move(root_);
        frame.pathLength = path_.size();
        list(frame, out);
        stack_.push_back(std::move(frame));
        return true;
    }
    while (!stack_.empty()) {
        Frame& top = stack_.back();
        if (top.nextSub < top.subs.size()) {
            const char* name = top.subNames.data() + top.subs[top.nextSub++];
            path_.resize(top.pathLength);
            path_.append(name);
            path_.push_back('/');
            const int fd = ::openat(top.folder->fd(), name, kFolderFlags);
            if (fd < 0) {
                // Replaced by a link or a file since it was listed: not a folder to walk.
                // Anything else (no permission, removed) is reported.
                const int error = errno;
                if (error == ELOOP || error == ENOTDIR) {
                    continue;
                }
                reportUnreachable(error, out);
                return true;
            }
            Frame child;
            child.folder = std::make_shared<FolderHandle>(fd);
            child.pathLength = path_.size();
            if (stack_.size() >= heldDepth_) {
                // Let the parent go; remember who it is, to know it again through "..".
                struct stat st;
                if (::fstat(top.folder->fd(), &st) == 0) {
                    top.dev = st.st_dev;
                    top.ino = st.st_ino;
                    top.folder.reset();
                }
            }
            list(child, out);
            stack_.push_back(std::move(child));
            return true;
        }
        Frame done = std::move(stack_.back());
        stack_.pop_back();
        if (stack_.empty()) {
            break;
        }
        // Back up into a folder that was let go: find it again. When it (or a folder above it
        // that was let go too) was moved away or removed during the walk, what was left of it
        // cannot be reached: report it once, drop it, and go on with what is left above it.
        const Frame* left = &done;
        std::size_t lost = kNone;
        int error = 0;
        while (!stack_.empty() && !stack_.back().folder) {
            int missingError = 0;
            const std::size_t missing = reopenTop(left, missingError);
            if (missing == kNone) {
                break;
            }
            if (lost == kNone) {
                lost = missing;
                error = missingError;
                path_.resize(stack_[missing].pathLength);
            }
            stack_.erase(stack_.begin() + static_cast<std::ptrdiff_t>(missing), stack_.end());
            left = nullptr;
        }
        if (lost != kNone) {
            reportUnreachable(error, out);
            return true;
        }
    }
    return false;
}

} // namespace lineseek
