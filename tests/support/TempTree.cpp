/*
 * Gives each test a private directory under the system temp folder and builds files, folders,
 * links and FIFOs in it by relative path; the destructor restores permissions and deletes
 * everything. PreparedExec copies an argument list into a null-terminated pointer array for execv,
 * and RunProcess uses it to run a program in a forked child with stdout and stderr captured
 * through pipes, returning both texts and the exit code.
 */
#include "support/TempTree.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

TempTree::TempTree() {
    std::string pattern = (fs::temp_directory_path() / "lineseek-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so the buffer of `pattern` ends up holding the created
    // path.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
    }
    root_ = pattern;
    // Tests that drop to an unprivileged user must be able to walk the tree.
    ::chmod(root_.c_str(), 0755);
}

TempTree::~TempTree() {
    std::error_code ec;
    // Give back permissions a test may have taken away, so the removal does not fail.
    for (auto it = fs::recursive_directory_iterator(
             root_, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // Symlinks are skipped so that no permission change reaches a target outside the tree.
        if (it->is_directory(ec) && !it->is_symlink(ec)) {
            // The bits are added before the iterator's next increment, so it can then descend into
            // a directory a test had locked.
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
    }
    fs::remove_all(root_, ec);
}

std::string TempTree::at(std::string_view relative) const {
    return root_ + "/" + std::string(relative);
}

void TempTree::write(std::string_view relative, std::string_view bytes) const {
    fs::path p = at(relative);
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + p.string());
    }
}

void TempTree::mkdir(std::string_view relative) const {
    fs::create_directories(at(relative));
}

void TempTree::symlink(std::string_view target, std::string_view relative) const {
    fs::path p = at(relative);
    fs::create_directories(p.parent_path());
    if (::symlink(std::string(target).c_str(), p.c_str()) != 0) {
        throw std::runtime_error("symlink: " + std::string(std::strerror(errno)));
    }
}

void TempTree::mkfifo(std::string_view relative) const {
    fs::path p = at(relative);
    fs::create_directories(p.parent_path());
    if (::mkfifo(p.c_str(), 0644) != 0) {
        throw std::runtime_error("mkfifo: " + std::string(std::strerror(errno)));
    }
}

void ExecInChild(const std::vector<std::string>& argv) {
    PreparedExec(argv).exec();
}

// The pointers point into `strings_`, which is not resized after this loop, so they stay valid for
// the object's life.
PreparedExec::PreparedExec(const std::vector<std::string>& argv) : strings_(argv) {
    for (std::string& a : strings_) {
        pointers_.push_back(a.data());
    }
    pointers_.push_back(nullptr);
}

void PreparedExec::exec() const {
    // An empty argument list leaves only the terminating null, and the child exits with 127.
    if (pointers_.front() != nullptr) {
        ::execv(pointers_.front(), pointers_.data());
    }
    ::_exit(127);
}

ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& workDir,
                         const std::function<void()>& inChild) {
    int outPipe[2];
    int errPipe[2];
    // Close-on-exec keeps the pipe ends out of the exec'd program; the dup2 copies on 1 and 2 do
    // not inherit the flag, so they stay open.
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    // Built before the fork, so the child only has to call execv on arrays that are already
    // prepared.
    const PreparedExec program(argv);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(outPipe[1], 1);
        ::dup2(errPipe[1], 2);
        if (!workDir.empty() && ::chdir(workDir.c_str()) != 0) {
            ::_exit(127);
        }
        if (inChild) {
            inChild();
        }
        program.exec();
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    ProcessResult result;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    // Counts the pipes still open; a read of 0 (end of file) or an error closes one, and the loop
    // ends when both are closed.
    int open = 2;
    char buf[65536];
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // POLLHUP is accepted too, so the end of a pipe after the child exits is still read
            // and seen.
            if (fds[i].fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP | POLLERR))) {
                ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
                if (n > 0) {
                    (i == 0 ? result.out : result.err).append(buf, static_cast<size_t>(n));
                } else {
                    ::close(fds[i].fd);
                    // A negative fd makes poll ignore this entry from then on.
                    fds[i].fd = -1;
                    --open;
                }
            }
        }
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal gets -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}
