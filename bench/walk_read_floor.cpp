// walk_read_floor: the least a tree search must do with plain system calls, to time the engine
// against. It walks a tree with getdents64 (folders opened relative to their parent, no stat
// unless the listing does not tell a name's type), opens each regular file, reads it once into
// one reused buffer to a zero-byte read (or to a short read with --short, the least a regular
// file on a local disk needs), closes it, and searches nothing. One thread, depth first.
//
//   walk_read_floor [--short] [--block BYTES] TREE
//
// Prints the files and bytes read to stderr; exit 2 on a bad argument.

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct Totals {
    std::uint64_t files = 0;
    std::uint64_t bytes = 0;
    std::uint64_t errors = 0;
};

struct Floor {
    bool stopAtShortRead = false;
    std::vector<char> buffer = std::vector<char>(256 * 1024);
    std::vector<char> entries = std::vector<char>(64 * 1024);
    Totals totals;

    void readFile(int folder, const char* name) {
        const int fd = ::openat(folder, name, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            ++totals.errors;
            return;
        }
        ++totals.files;
        for (;;) {
            const ssize_t got = ::read(fd, buffer.data(), buffer.size());
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                totals.errors += got < 0;
                break;
            }
            totals.bytes += static_cast<std::uint64_t>(got);
            if (stopAtShortRead && static_cast<std::size_t>(got) < buffer.size()) {
                break;
            }
        }
        ::close(fd);
    }

    // Reads the folder's files as they are listed, then walks its subfolders.
    void walk(int folder) {
        std::vector<std::string> subs;
        for (;;) {
            const ssize_t got = ::getdents64(folder, entries.data(), entries.size());
            if (got <= 0) {
                totals.errors += got < 0;
                break;
            }
            for (ssize_t at = 0; at < got;) {
                const auto* entry = reinterpret_cast<const struct dirent64*>(entries.data() + at);
                at += entry->d_reclen;
                const char* name = entry->d_name;
                if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) {
                    continue;
                }
                unsigned char type = entry->d_type;
                if (type == DT_UNKNOWN) {
                    struct stat st;
                    if (::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
                        continue;
                    }
                    type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
                }
                if (type == DT_REG) {
                    readFile(folder, name);
                } else if (type == DT_DIR) {
                    subs.emplace_back(name);
                }
            }
        }
        for (const std::string& sub : subs) {
            const int fd = ::openat(folder, sub.c_str(),
                                    O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
            if (fd < 0) {
                ++totals.errors;
                continue;
            }
            walk(fd);
            ::close(fd);
        }
    }
};

[[noreturn]] void usage() {
    std::fprintf(stderr, "usage: walk_read_floor [--short] [--block BYTES] TREE\n");
    std::exit(2);
}

} // namespace

int main(int argc, char** argv) {
    Floor floor;
    const char* tree = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--short") {
            floor.stopAtShortRead = true;
        } else if (arg == "--block" && i + 1 < argc) {
            const long bytes = std::strtol(argv[++i], nullptr, 10);
            if (bytes < 4096) {
                usage();
            }
            floor.buffer.resize(static_cast<std::size_t>(bytes));
        } else if (tree == nullptr && arg[0] != '-') {
            tree = argv[i];
        } else {
            usage();
        }
    }
    if (tree == nullptr) {
        usage();
    }
    const int root = ::open(tree, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (root < 0) {
        std::fprintf(stderr, "walk_read_floor: %s: %s\n", tree, std::strerror(errno));
        return 2;
    }
    floor.walk(root);
    ::close(root);
    std::fprintf(stderr, "files: %" PRIu64 "\nbytes: %" PRIu64 "\nerrors: %" PRIu64 "\n",
                 floor.totals.files, floor.totals.bytes, floor.totals.errors);
    return 0;
}
