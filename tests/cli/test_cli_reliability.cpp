// lineseek-cli over trees that hold what real trees hold: unreadable files and folders, links
// of every kind, FIFOs, sockets and devices (in the tree and given as the folder), a tree
// 10,000 folders deep, names that are not UTF-8 or that look like options, and a 4 GB sparse
// file. Each run has a deadline: a hang fails its case, it does not stop the tests.

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <vector>

#include "search/test_reliability_support.h"
#include "support/TempTree.h"

namespace {

// The CLI's exit status, output and messages as one text, so that a whole run is compared at
// once; "HUNG" or "CRASHED" when the run did not end within `seconds`.
std::string Cli(const std::vector<std::string>& args, int seconds, bool asNobody = false) {
    return reliability::RunInChild(
        [&] {
            std::vector<std::string> argv{LINESEEK_CLI};
            argv.insert(argv.end(), args.begin(), args.end());
            const ProcessResult r = RunProcess(argv);
            return "exit " + std::to_string(r.exitCode) + "\n[out]\n" + r.out + "[err]\n" + r.err;
        },
        seconds, asNobody);
}

std::string Expect(int exitCode, const std::string& out, const std::string& err) {
    return "exit " + std::to_string(exitCode) + "\n[out]\n" + out + "[err]\n" + err;
}

std::string Counters(int scanned, int found) {
    return "Files scanned: " + std::to_string(scanned) + "\nFiles found: " + std::to_string(found) +
           "\n";
}

std::string Entry(const TempTree& t, const std::string& name, const std::string& line = "hit") {
    return t.at(name) + "\n     1: " + line + "\n";
}

struct CliCase {
    const char* name;
    bool asNobody;
    int seconds; // the deadline of one run
    std::function<void(const TempTree&)> build;
    // The arguments after the thread option; the tree's path stands in for "@".
    std::vector<std::string> args;
    std::function<std::string(const TempTree&)> expected;
};

void BindSocket(const std::string& path) {
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
    if (::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ADD_FAILURE() << "cannot make a socket at " << path;
    }
    ::close(sock);
}

const CliCase kCases[] = {
    // Each unreadable file and folder is told once on stderr with its reason, everything
    // else is listed, and the status is 2.
    {"unreadable_file_and_folders",
     true,
     60,
     [](const TempTree& t) {
         t.write("a", "hit\n");
         t.write("b", "hit\n");
         t.write("locked/x", "hit\n");
         t.write("shut/y", "hit\n");
         t.write("z/c", "hit\n");
         ::chmod(t.at("b").c_str(), 0);
         ::chmod(t.at("locked").c_str(), 0);
         ::chmod(t.at("shut").c_str(), 0644);
     },
     {"-s", "@", "hit"},
     [](const TempTree& t) {
         return Expect(2, Entry(t, "a") + Entry(t, "z/c"),
                       "lineseek-cli: " + t.at("b") +
                           ": Permission denied\nlineseek-cli: " + t.at("locked") +
                           "/: Permission denied\nlineseek-cli: " + t.at("shut/y") +
                           ": Permission denied\n" + Counters(4, 2));
     }},
    // The walk ends; links to folders are not entered; a broken link is neither counted nor
    // an error; a link to a file is a file.
    {"links",
     false,
     60,
     [](const TempTree& t) {
         t.write("a/x", "hit\n");
         t.write("b/y", "hit\n");
         t.symlink("nowhere", "a/broken");
         t.symlink("self", "a/self");
         t.symlink("../b", "a/toB");
         t.symlink("../a", "b/toA");
         t.symlink("..", "a/up");
         t.symlink("../../..", "b/upper");
         t.symlink("../b/y", "a/toY");
     },
     {"-s", "@", "hit"},
     [](const TempTree& t) {
         return Expect(0, Entry(t, "a/toY") + Entry(t, "a/x") + Entry(t, "b/y"), Counters(3, 3));
     }},
    // The folder given may itself be a link: the user chose it.
    {"folder_given_through_a_link",
     false,
     60,
     [](const TempTree& t) {
         t.write("real/x", "hit\n");
         t.symlink("real", "alias");
     },
     {"-s", "@/alias", "hit"},
     [](const TempTree& t) { return Expect(0, Entry(t, "alias/x"), Counters(1, 1)); }},
    // Skipped, and the whole run ends in well under 10 s.
    {"fifo_socket_and_devices_in_the_tree",
     false,
     10,
     [](const TempTree& t) {
         t.write("a", "hit\n");
         t.mkfifo("fifo");
         BindSocket(t.at("sock"));
         t.symlink("/dev/zero", "zero");
         t.symlink("/dev/urandom", "random");
         t.symlink("fifo", "to-fifo");
         t.write("sub/z", "hit\n");
         t.mkfifo("sub/fifo");
     },
     {"-s", "@", "hit"},
     [](const TempTree& t) {
         return Expect(0, Entry(t, "a") + Entry(t, "sub/z"), Counters(2, 2));
     }},
    {"fifo_given_as_the_folder",
     false,
     10,
     [](const TempTree& t) { t.mkfifo("fifo"); },
     {"@/fifo", "hit"},
     [](const TempTree& t) {
         return Expect(2, "", "lineseek-cli: Folder not found: " + t.at("fifo") + "\n");
     }},
    {"device_given_as_the_folder",
     false,
     10,
     [](const TempTree&) {},
     {"/dev/zero", "hit"},
     [](const TempTree&) { return Expect(2, "", "lineseek-cli: Folder not found: /dev/zero\n"); }},
    // Names go out as their bytes; a folder whose name starts with '-' is given after "--".
    {"names_as_their_bytes",
     false,
     60,
     [](const TempTree& t) {
         for (const char* name : {"-opt/ blank", "-opt/0digit", "-opt/bad\xff\xfe", "-opt/x y ",
                                  "-opt/lat\xe9n", "-opt/\xc3\xa9t\xc3\xa9"}) {
             t.write(name, "hit\n");
         }
     },
     {"--", "@/-opt", "hit"},
     [](const TempTree& t) {
         std::string out;
         for (const char* name : {"-opt/ blank", "-opt/0digit", "-opt/bad\xff\xfe", "-opt/lat\xe9n",
                                  "-opt/x y ", "-opt/\xc3\xa9t\xc3\xa9"}) {
             out += Entry(t, name);
         }
         return Expect(0, out, Counters(6, 6));
     }},
    // 4 GB of zeros with the text on its own line at the very end: read to its end.
    {"four_gigabytes_sparse",
     false,
     240,
     [](const TempTree& t) {
         const std::int64_t size = std::int64_t{4} << 30;
         if (!reliability::MakeSparseFile(t.at("big"), size, {{size - 8, "\nneedle\n"}})) {
             ADD_FAILURE() << "cannot make the sparse file";
         }
     },
     {"@", "needle"},
     [](const TempTree& t) {
         return Expect(0, t.at("big") + "\n     2: needle\n", Counters(1, 1));
     }},
};

TEST(CliReliability, EveryCaseEndsWithItsWholeOutput) {
    for (const CliCase& c : kCases) {
        TempTree tree;
        c.build(tree);
        for (const char* threads : {"1", "2"}) {
            std::vector<std::string> args{"-j", threads};
            for (const std::string& arg : c.args) {
                args.push_back(arg[0] == '@' ? tree.path() + arg.substr(1) : arg);
            }
            EXPECT_EQ(Cli(args, c.seconds, c.asNobody), c.expected(tree))
                << c.name << ", threads " << threads;
        }
    }
}

// A tree 10,000 folders deep, its paths far past PATH_MAX: the file at the bottom is found and
// printed whole.
TEST(CliReliability, TenThousandFoldersDeep) {
    TempTree tree;
    constexpr int kDepth = 10000;
    reliability::DeepChain chain(tree.path(), "dd", kDepth, [](int level, std::string& bytes) {
        bytes = level == kDepth ? "deep hit\n" : "";
        return level == kDepth || level % 100 == 0;
    });
    ASSERT_TRUE(chain.ok());
    for (const char* threads : {"1", "2"}) {
        EXPECT_EQ(Cli({"-s", "-j", threads, tree.path(), "hit"}, 240),
                  Expect(0, chain.folder(kDepth) + "f\n     1: deep hit\n", Counters(100, 1)))
            << "threads " << threads;
    }
}

} // namespace
