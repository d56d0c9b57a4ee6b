// lineseek-cli's output as a shell user meets it, run as a process: the formats (--vimgrep,
// -l, -0, -q), colours, a terminal that sees each entry at once, and output that cannot be
// written.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "support/TempTree.h"

namespace {

using namespace std::string_literals;

// The CLI under /usr/bin/env, so that a case can set or remove variables: `env` holds
// env(1)'s own arguments ("NO_COLOR=1", "-u", "NO_COLOR").
std::vector<std::string> CliLine(const std::vector<std::string>& env,
                                 const std::vector<std::string>& args) {
    std::vector<std::string> line{"/usr/bin/env"};
    line.insert(line.end(), env.begin(), env.end());
    line.push_back(LINESEEK_CLI);
    line.insert(line.end(), args.begin(), args.end());
    return line;
}

// Where a started CLI's standard output goes.
enum class Stdout {
    Terminal,   // a pseudo-terminal, read by the test
    Full,       // /dev/full: every write fails with ENOSPC
    Closed,     // no file descriptor 1 at all
    BrokenPipe, // a pipe nobody reads, SIGPIPE ignored: writes fail with EPIPE
};

// A CLI started with its standard output as asked and its standard error in a pipe; killed
// (with its process group) if still running when the object goes.
class Started {
public:
    Started(const std::vector<std::string>& argv, Stdout out) {
        int err[2];
        int pipeOut[2] = {-1, -1};
        if (::pipe2(err, O_CLOEXEC) != 0 ||
            (out == Stdout::BrokenPipe && ::pipe2(pipeOut, O_CLOEXEC) != 0)) {
            throw std::runtime_error("pipe failed");
        }
        std::string terminal;
        if (out == Stdout::Terminal) {
            master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
            if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
                throw std::runtime_error("no pseudo-terminal");
            }
            terminal = ::ptsname(master_);
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::setsid();
            ::dup2(err[1], 2);
            switch (out) {
            case Stdout::Terminal: {
                const int slave = ::open(terminal.c_str(), O_RDWR);
                termios raw{};
                ::tcgetattr(slave, &raw);
                ::cfmakeraw(&raw); // bytes as written, no "\r\n" for "\n"
                ::tcsetattr(slave, TCSANOW, &raw);
                ::dup2(slave, 1);
                break;
            }
            case Stdout::Full:
                ::dup2(::open("/dev/full", O_WRONLY), 1);
                break;
            case Stdout::Closed:
                ::close(1);
                break;
            case Stdout::BrokenPipe:
                ::close(pipeOut[0]);
                ::signal(SIGPIPE, SIG_IGN); // kept across exec
                ::dup2(pipeOut[1], 1);
                break;
            }
            ExecInChild(argv);
        }
        ::close(err[1]);
        err_ = err[0];
        if (out == Stdout::BrokenPipe) {
            ::close(pipeOut[0]); // nobody reads: the CLI's writes fail at once
            ::close(pipeOut[1]);
        }
    }

    ~Started() {
        if (pid_ > 0) {
            ::kill(-pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) {
            ::close(master_);
        }
        ::close(err_);
    }

    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;

    // Reads the terminal until its output holds `wanted` or `seconds` pass; the output so far
    // is in `out`.
    bool readUntil(const std::string& wanted, int seconds) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (out.find(wanted) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline - std::chrono::steady_clock::now())
                                  .count();
            pollfd p{master_, POLLIN, 0};
            if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) {
                return false;
            }
            char buf[4096];
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n <= 0) {
                return false; // the terminal closed: the program ended
            }
            out.append(buf, static_cast<std::size_t>(n));
        }
        return true;
    }

    bool running() { return pid_ > 0 && ::waitpid(pid_, &status_, WNOHANG) == 0; }

    // Waits up to `seconds` for the program to end and reads what it wrote to the terminal
    // and to standard error; the exit code, or -1 when it had to be killed or did not exit.
    int finish(int seconds) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        int code = -1;
        while (pid_ > 0) {
            const pid_t done = ::waitpid(pid_, &status_, WNOHANG);
            if (done == pid_) {
                code = WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
                pid_ = 0;
            } else if (std::chrono::steady_clock::now() > deadline) {
                ::kill(-pid_, SIGKILL);
                ::waitpid(pid_, nullptr, 0);
                pid_ = 0;
            } else {
                ::usleep(20'000);
            }
        }
        char buf[4096];
        for (ssize_t n; (n = ::read(err_, buf, sizeof buf)) > 0;) {
            err.append(buf, static_cast<std::size_t>(n));
        }
        if (master_ >= 0) {
            ::fcntl(master_, F_SETFL, O_NONBLOCK);
            for (ssize_t n; (n = ::read(master_, buf, sizeof buf)) > 0;) {
                out.append(buf, static_cast<std::size_t>(n));
            }
        }
        return code;
    }

    std::string out;
    std::string err;

private:
    pid_t pid_ = -1;
    int master_ = -1;
    int err_ = -1;
    int status_ = 0;
};

// Holes read as zeros for minutes: a run that does not stop early is caught by the deadline.
constexpr off_t kEndless = off_t(1) << 40;

void MakeEndless(const TempTree& tree, const std::string& name) {
    tree.write(name, "");
    ASSERT_EQ(::truncate(tree.at(name).c_str(), kEndless), 0);
}

const std::string kFile = "\33[35m";
const std::string kHit = "\33[01;31m";
const std::string kEnd = "\33[m";

struct OutputCase {
    const char* name;
    std::vector<std::string> env;
    std::vector<std::string> args; // before FOLDER and TEXT
    std::string text;
    std::string out; // with R for the tree's path
    int exitCode;
};

std::string WithRoot(const std::string& text, const std::string& root) {
    std::string out;
    for (const char c : text) {
        if (c == 'R') {
            out += root;
        } else {
            out += c;
        }
    }
    return out;
}

// Every format and colour choice, on one tree, to a pipe.
TEST(CliOutput, FormatsAndColours) {
    TempTree tree;
    tree.write("a.txt", "one hit\nhits then hit\nnothing\n");
    tree.write("b/c.txt", "Hit or hit\r\nhithit\r\n");
    tree.write("b/new\nline", "hit\n");
    const std::string noColor = "NO_COLOR=1";
    const OutputCase cases[] = {
        {"entries",
         {},
         {"-s"},
         "hit",
         "R/a.txt\n     1: one hit\n     2: hits then hit\n"
         "R/b/c.txt\n     1: Hit or hit\n     2: hithit\n"
         "R/b/new\nline\n     1: hit\n",
         0},
        {"vimgrep: column of the first occurrence",
         {},
         {"-s", "--vimgrep"},
         "hit",
         "R/a.txt:1:5:one hit\nR/a.txt:2:1:hits then hit\n"
         "R/b/c.txt:1:1:Hit or hit\nR/b/c.txt:2:1:hithit\nR/b/new\nline:1:1:hit\n",
         0},
        {"vimgrep: the first whole word",
         {},
         {"-w", "--vimgrep"},
         "hit",
         "R/a.txt:1:5:one hit\nR/a.txt:2:11:hits then hit\n",
         0},
        {"vimgrep: the first in the right case",
         {},
         {"-sc", "--vimgrep"},
         "Hit",
         "R/b/c.txt:1:1:Hit or hit\n",
         0},
        {"vimgrep: match case skips a folded one",
         {},
         {"-s", "-c", "--vimgrep"},
         "hit",
         "R/a.txt:1:5:one hit\nR/a.txt:2:1:hits then hit\n"
         "R/b/c.txt:1:8:Hit or hit\nR/b/c.txt:2:1:hithit\nR/b/new\nline:1:1:hit\n",
         0},
        {"files with matches", {}, {"-s", "-l"}, "hit", "R/a.txt\nR/b/c.txt\nR/b/new\nline\n", 0},
        {"files with matches, NUL ends",
         {},
         {"-s", "--files-with-matches", "--null"},
         "hit",
         "R/a.txt\0R/b/c.txt\0R/b/new\nline\0"s,
         0},
        {"entries, NUL ends",
         {},
         {"-0"},
         "hit",
         "R/a.txt\0     1: one hit\0     2: hits then hit\0"s,
         0},
        {"vimgrep, NUL ends", {}, {"-0", "--vimgrep"}, "then", "R/a.txt:2:6:hits then hit\0"s, 0},
        {"quiet: found", {}, {"-s", "-q"}, "hit", "", 0},
        {"quiet wins over other formats", {}, {"-s", "--quiet", "-l", "-0"}, "hit", "", 0},
        {"quiet: not found", {}, {"-s", "-q"}, "absent", "", 1},
        {"colour always: file entry and every occurrence, joined where they touch",
         {noColor},
         {"-s", "--color=always"},
         "hit",
         kFile + "R/a.txt" + kEnd + "\n     1: one " + kHit + "hit" + kEnd + "\n     2: " + kHit +
             "hit" + kEnd + "s then " + kHit + "hit" + kEnd + "\n" + kFile + "R/b/c.txt" + kEnd +
             "\n     1: " + kHit + "Hit" + kEnd + " or " + kHit + "hit" + kEnd +
             "\n     2: " + kHit + "hithit" + kEnd + "\n" + kFile + "R/b/new\nline" + kEnd +
             "\n     1: " + kHit + "hit" + kEnd + "\n",
         0},
        {"colour: only what passes the word and case rules",
         {},
         {"-wc", "--color=always"},
         "hit",
         kFile + "R/a.txt" + kEnd + "\n     1: one " + kHit + "hit" + kEnd +
             "\n     2: hits then " + kHit + "hit" + kEnd + "\n",
         0},
        {"colour with vimgrep",
         {},
         {"--vimgrep", "--color=always"},
         "one",
         kFile + "R/a.txt" + kEnd + ":1:1:" + kHit + "one" + kEnd + " hit\n",
         0},
        {"colour with files only",
         {},
         {"-l", "--color=always"},
         "hit",
         kFile + "R/a.txt" + kEnd + "\n",
         0},
        {"colour auto, to a pipe",
         {"-u", "NO_COLOR"},
         {"--color=auto"},
         "one",
         "R/a.txt\n     1: one hit\n",
         0},
        {"colour alone means auto",
         {"-u", "NO_COLOR"},
         {"--color"},
         "one",
         "R/a.txt\n     1: one hit\n",
         0},
        {"colour never", {}, {"--color=never"}, "one", "R/a.txt\n     1: one hit\n", 0},
    };
    for (const OutputCase& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back(tree.path());
        args.push_back(c.text);
        const ProcessResult r = RunProcess(CliLine(c.env, args));
        EXPECT_EQ(r.exitCode, c.exitCode) << c.name;
        EXPECT_EQ(r.out, WithRoot(c.out, tree.path())) << c.name;
        const bool quiet = c.out.empty();
        if (quiet) {
            EXPECT_EQ(r.err, "") << c.name;
        } else {
            EXPECT_EQ(r.err.rfind("Files scanned: ", 0), 0u) << c.name << ": " << r.err;
        }
    }
}

// On a terminal: colours unless turned off, and each entry shows while the run goes on.
TEST(CliOutput, OnATerminal) {
    TempTree tree;
    tree.write("a", "x hit\n");
    const struct {
        const char* name;
        std::vector<std::string> env;
        std::vector<std::string> options;
        std::string out;
    } cases[] = {
        {"default",
         {"-u", "NO_COLOR", "TERM=xterm"},
         {},
         kFile + "R/a" + kEnd + "\n     1: x " + kHit + "hit" + kEnd + "\n"},
        {"NO_COLOR", {"NO_COLOR=1", "TERM=xterm"}, {}, "R/a\n     1: x hit\n"},
        {"empty NO_COLOR",
         {"NO_COLOR=", "TERM=xterm"},
         {"--color=auto"},
         kFile + "R/a" + kEnd + "\n     1: x " + kHit + "hit" + kEnd + "\n"},
        {"dumb terminal", {"-u", "NO_COLOR", "TERM=dumb"}, {}, "R/a\n     1: x hit\n"},
        {"never", {"-u", "NO_COLOR", "TERM=xterm"}, {"--color=never"}, "R/a\n     1: x hit\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.options;
        args.push_back(tree.path());
        args.push_back("hit");
        Started cli(CliLine(c.env, args), Stdout::Terminal);
        EXPECT_EQ(cli.finish(60), 0) << c.name;
        EXPECT_EQ(cli.out, WithRoot(c.out, tree.path())) << c.name;
    }

    // The first file's entries reach the terminal while the second file is still being read
    // (for minutes, if nothing stopped it).
    MakeEndless(tree, "b");
    for (const char* threads : {"1", "2"}) {
        Started cli(CliLine({"NO_COLOR=1"}, {"-j", threads, tree.path(), "hit"}), Stdout::Terminal);
        const std::string first = tree.at("a") + "\n     1: x hit\n";
        EXPECT_TRUE(cli.readUntil(first, 60)) << threads << " threads, got: " << cli.out;
        EXPECT_TRUE(cli.running()) << threads << " threads";
    }
}

// -q ends the run at the first hit instead of reading on.
TEST(CliOutput, QuietEndsAtTheFirstHit) {
    TempTree tree;
    tree.write("a", "hit\n");
    MakeEndless(tree, "b");
    for (const char* threads : {"1", "2"}) {
        Started cli(CliLine({}, {"-q", "-j", threads, tree.path(), "hit"}), Stdout::Full);
        EXPECT_EQ(cli.finish(60), 0) << threads << " threads";
        EXPECT_EQ(cli.err, "") << threads << " threads";
    }
}

// Output that cannot be written (a full disk, a closed standard output, a pipe nobody reads
// with SIGPIPE ignored) is reported once, stops the run at once and exits 2.
TEST(CliOutput, WriteErrorIsReportedOnceAndEndsTheRun) {
    TempTree tree;
    std::string many;
    for (int i = 0; i < 100'000; ++i) {
        many += "a line with a hit in it\n"; // more than the output buffer holds
    }
    tree.write("a", many);
    MakeEndless(tree, "b");
    const struct {
        Stdout out;
        std::vector<std::string> options;
        const char* reason;
    } cases[] = {
        {Stdout::Full, {}, "No space left on device"},
        {Stdout::Full, {"--vimgrep", "-j", "1"}, "No space left on device"},
        {Stdout::Closed, {}, "Bad file descriptor"},
        {Stdout::BrokenPipe, {"-0"}, "Broken pipe"},
        {Stdout::BrokenPipe, {"-j", "1"}, "Broken pipe"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.options;
        args.push_back(tree.path());
        args.push_back("hit");
        Started cli(CliLine({}, args), c.out);
        const std::string message = "lineseek-cli: write error: "s + c.reason + "\n";
        EXPECT_EQ(cli.finish(60), 2) << c.reason;
        EXPECT_EQ(cli.err.rfind(message, 0), 0u) << c.reason << ": " << cli.err;
        EXPECT_EQ(cli.err.find("write error", message.size()), std::string::npos) << cli.err;
    }
    // The help and the version are output too.
    for (const char* option : {"--help", "--version"}) {
        Started cli(CliLine({}, {option}), Stdout::Full);
        EXPECT_EQ(cli.finish(60), 2) << option;
        EXPECT_EQ(cli.err, "lineseek-cli: write error: No space left on device\n") << option;
    }
}

} // namespace
