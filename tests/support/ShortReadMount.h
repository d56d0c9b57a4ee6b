#pragma once

// tests/support/ShortReadFs mounted on a folder of a temporary tree for the life of the
// object; mounted() is false where FUSE is not to be had (no /dev/fuse, no libfuse3 when
// building, no permission), and the tests that need it skip.

#include <chrono>
#include <csignal>
#include <string>
#include <sys/mount.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "support/TempTree.h"

namespace testsupport {

class ShortReadMount {
public:
    ShortReadMount() {
        const std::string program = LINESEEK_SHORT_READ_FS;
        if (program.empty() || ::access("/dev/fuse", R_OK | W_OK) != 0) {
            return;
        }
        tree_.mkdir("mnt");
        path_ = tree_.at("mnt");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::execl(program.c_str(), program.c_str(), path_.c_str(), nullptr);
            ::_exit(127);
        }
        for (int i = 0; i < 500 && !mounted(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~ShortReadMount() {
        if (pid_ > 0) {
            if (mounted()) {
                ::umount2(path_.c_str(), MNT_DETACH);
            }
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    ShortReadMount(const ShortReadMount&) = delete;
    ShortReadMount& operator=(const ShortReadMount&) = delete;

    bool mounted() const {
        constexpr long kFuseMagic = 0x65735546;
        struct statfs fs;
        return !path_.empty() && ::statfs(path_.c_str(), &fs) == 0 && fs.f_type == kFuseMagic;
    }
    const std::string& path() const { return path_; }

    // The bytes of the files short, nosize and (up to byte 5,000) broken.
    static std::string Text() {
        std::string text;
        for (int i = 1; i <= 600; ++i) {
            text += "line " + std::to_string(i) + ": needle\n";
        }
        return text;
    }

private:
    TempTree tree_;
    std::string path_;
    pid_t pid_ = -1;
};

} // namespace testsupport
