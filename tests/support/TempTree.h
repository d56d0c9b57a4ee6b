#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A folder in the system's temporary area that a test fills with files and that is removed
// (with everything in it) when the object goes out of scope.
class TempTree {
public:
    TempTree();
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    // The folder's path, without a trailing '/'.
    const std::string& path() const { return root_; }
    // root + "/" + relative
    std::string at(std::string_view relative) const;

    // Writes a file (creating the folders on its way) with exactly these bytes.
    void write(std::string_view relative, std::string_view bytes) const;
    // Creates a folder (and its parents).
    void mkdir(std::string_view relative) const;
    // Creates a symbolic link at `relative` pointing to `target` (taken as is).
    void symlink(std::string_view target, std::string_view relative) const;
    // Creates a FIFO.
    void mkfifo(std::string_view relative) const;

private:
    std::string root_;
};

// A name made of a prefix and a number ("f12"). Built by appending: GCC 12 takes
// "f" + std::to_string(n) for an overlapping copy and warns (-Wrestrict) in optimised builds.
inline std::string NumberedName(std::string_view prefix, long number) {
    std::string name(prefix);
    name += std::to_string(number);
    return name;
}

// In a child process: starts the program argv[0] with the arguments argv (no shell, no
// search of PATH), or ends the child with status 127 when it cannot.
[[noreturn]] void ExecInChild(const std::vector<std::string>& argv);

// A command line made ready to start before the fork: the child only calls execv with it. A
// child that sets a memory limit before it starts the program must not allocate after it (the
// sanitizers' allocator cannot map under a low limit), so nothing is built there.
class PreparedExec {
public:
    explicit PreparedExec(const std::vector<std::string>& argv);
    // The pointers lead into the strings held here.
    PreparedExec(const PreparedExec&) = delete;
    PreparedExec& operator=(const PreparedExec&) = delete;
    // Starts the program (no shell, no search of PATH), or ends the child with status 127.
    [[noreturn]] void exec() const;

private:
    std::vector<std::string> strings_;
    std::vector<char*> pointers_;
};

// Runs a command line (argv, no shell) and collects what it writes. The exit code is the
// process's status, or -1 when it did not exit normally.
struct ProcessResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};
// `inChild`, when given, runs in the child just before the program starts (set limits, change
// user, redirect standard output); it may only make system calls: nothing in the child
// allocates after it.
ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& workDir = {},
                         const std::function<void()>& inChild = {});
