#pragma once

// A piece of a test run in a forked child under a deadline, optionally as user nobody: a hang
// or a crash then fails one test instead of stopping the whole program, and a file of mode 000
// is really unreadable (root reads it anyway).

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

constexpr uid_t kNobody = 65534;

// Becomes user nobody when running as root (root reads a file of mode 000 anyway); false
// when that failed.
inline bool DropToNobody() {
    if (::geteuid() != 0) {
        return true;
    }
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
        return false;
    }
    // Changing user made the process undumpable; the leak checker must attach to it.
    ::prctl(PR_SET_DUMPABLE, 1);
    return true;
}

// Runs `body` in a forked child, as nobody when asked, and returns what it returned. When the
// child does not finish within `seconds` it is killed and the answer is "HUNG"; when it dies
// of a signal, "CRASHED: signal N"; so a comparison with the expected text fails either way.
inline std::string RunInChild(const std::function<std::string()>& body, int seconds,
                              bool asNobody = false) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        return "pipe failed";
    }
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        return "fork failed";
    }
    if (pid == 0) {
        // Its own process group, so that a hang ends with everything it started.
        ::setpgid(0, 0);
        ::close(fds[0]);
        if (asNobody && !DropToNobody()) {
            ::_exit(3);
        }
        const std::string out = body();
        std::size_t at = 0;
        while (at < out.size()) {
            const ssize_t n = ::write(fds[1], out.data() + at, out.size() - at);
            if (n <= 0) {
                ::_exit(4);
            }
            at += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string got;
    bool hung = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    char buf[65536];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) {
            hung = true;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            hung = ready == 0;
            break;
        }
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n <= 0) {
            break;
        }
        got.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    if (hung) {
        ::kill(-pid, SIGKILL);
        ::kill(pid, SIGKILL);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (hung) {
        return "HUNG";
    }
    if (WIFSIGNALED(status)) {
        return "CRASHED: signal " + std::to_string(WTERMSIG(status)) + "\n" + got;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return "child exited with " + std::to_string(WEXITSTATUS(status)) + "\n" + got;
    }
    return got;
}

} // namespace testsupport
