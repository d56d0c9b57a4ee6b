#pragma once

// Support for the reliability tests: a run in a child process under a deadline (so a hang or a
// crash fails one test instead of stopping the whole program), optionally as user nobody;
// memory figures of the running process; sparse files; trees deeper than PATH_MAX.

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <grp.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/Child.h"
#include "support/ProcessFigures.h"

namespace reliability {

using testsupport::DropToNobody;
using testsupport::kNobody;
using testsupport::RunInChild;

using testsupport::BytesRead;
using testsupport::ResetPeakMemory;
using testsupport::StatusKb;

// Creates a file of `size` bytes that holds no disk space (zeros), with `bytes` written at
// each given offset.
struct Piece {
    std::int64_t offset;
    std::string bytes;
};
inline bool MakeSparseFile(const std::string& path, std::int64_t size,
                           std::initializer_list<Piece> pieces = {}) {
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    bool ok = ::ftruncate(fd, size) == 0;
    for (const Piece& piece : pieces) {
        ok = ok && ::pwrite(fd, piece.bytes.data(), piece.bytes.size(), piece.offset) ==
                       static_cast<ssize_t>(piece.bytes.size());
    }
    ::close(fd);
    return ok;
}

// A chain of folders `name`/`name`/... `depth` deep under `root`, made and removed through
// folder descriptors, since its paths are far past PATH_MAX. `fileAt(level)` gives the bytes of
// the file "f" to put in the folder at that level (1 = the first folder), or nothing.
class DeepChain {
public:
    DeepChain(const std::string& root, const char* name, int depth,
              const std::function<bool(int, std::string&)>& fileAt)
        : root_(root), name_(name), depth_(depth) {
        int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        std::string bytes;
        for (int level = 1; level <= depth && fd >= 0; ++level) {
            ::mkdirat(fd, name, 0755);
            const int next = ::openat(fd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::close(fd);
            fd = next;
            bytes.clear();
            if (fd >= 0 && fileAt(level, bytes)) {
                const int file = ::openat(fd, "f", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
                ok_ =
                    ok_ && file >= 0 &&
                    ::write(file, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
                ::close(file);
            }
        }
        ok_ = ok_ && fd >= 0;
        if (fd >= 0) {
            ::close(fd);
        }
    }
    ~DeepChain() {
        int fd = ::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        int levels = 0;
        for (; levels < depth_; ++levels) {
            const int next = ::openat(fd, name_, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (next < 0) {
                break;
            }
            ::close(fd);
            fd = next;
        }
        for (; levels >= 0; --levels) {
            ::unlinkat(fd, "f", 0);
            if (levels == 0) {
                break;
            }
            const int parent = ::openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::close(fd);
            ::unlinkat(parent, name_, AT_REMOVEDIR);
            fd = parent;
        }
        ::close(fd);
    }
    DeepChain(const DeepChain&) = delete;
    DeepChain& operator=(const DeepChain&) = delete;

    bool ok() const { return ok_; }
    // The path of the folder at `level` (0 = root), ending in '/'.
    std::string folder(int level) const {
        std::string path = root_ + "/";
        for (int i = 0; i < level; ++i) {
            path.append(name_).push_back('/');
        }
        return path;
    }

private:
    std::string root_;
    const char* name_;
    int depth_;
    bool ok_ = true;
};

} // namespace reliability
