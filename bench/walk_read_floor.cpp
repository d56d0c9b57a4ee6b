// walk_read_floor: the least a tree search must do with plain system calls, to time the engine
// against. It walks a tree with getdents64 (folders opened relative to their parent, no stat
// unless the listing does not tell a name's type), opens each regular file, reads it once into
// one reused buffer to a zero-byte read (or to a short read with --short, the least a regular
// file on a local disk needs), closes it, and searches nothing. One thread, depth first.
//
//   walk_read_floor [--short] [--block BYTES] [--offset BYTES] [--ring N] TREE
//
// The buffer starts on a page; --offset N makes the reads land N bytes past it (16 is where
// malloc puts a large block), to show what an unaligned destination costs the kernel's copy.
//
// --ring N reads the same files through io_uring instead, N files at once, each a chain of
// open, read and close submitted together with a folder's other files: what batching the
// system calls gains (a file larger than the block is read on with plain calls).
//
// Prints the files and bytes read to stderr; exit 2 on a bad argument.

#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#ifdef LINESEEK_HAVE_URING
#include <liburing.h>
#endif

namespace {

struct Totals {
    std::uint64_t files = 0;
    std::uint64_t bytes = 0;
    std::uint64_t errors = 0;
};

struct Floor {
    bool stopAtShortRead = false;
    unsigned ringFiles = 0;
    std::size_t blockBytes = 256 * 1024;
    std::size_t offset = 0;
    std::vector<char> storage;
    char* buffer = nullptr;

    // The buffer: blockBytes at `offset` past a page boundary.
    void place() {
        storage.assign(blockBytes + offset + 4096, 0);
        const auto address = reinterpret_cast<std::uintptr_t>(storage.data());
        buffer = storage.data() + (4096 - address % 4096) % 4096 + offset;
    }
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
            const ssize_t got = ::read(fd, buffer, blockBytes);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                totals.errors += got < 0;
                break;
            }
            totals.bytes += static_cast<std::uint64_t>(got);
            if (stopAtShortRead && static_cast<std::size_t>(got) < blockBytes) {
                break;
            }
        }
        ::close(fd);
    }

#ifdef LINESEEK_HAVE_URING
    io_uring ring{};
    std::vector<char> ringBuffers;
    std::vector<int> ringResults;
    std::vector<std::string> batch;

    bool startRing() {
        if (io_uring_queue_init(ringFiles * 3, &ring, 0) != 0 ||
            io_uring_register_files_sparse(&ring, ringFiles) != 0) {
            return false;
        }
        ringBuffers.resize(static_cast<std::size_t>(ringFiles) * blockBytes);
        ringResults.resize(ringFiles);
        return true;
    }

    // Reads the files named in `batch` (at most ringFiles), all submitted at once.
    void readBatch(int folder) {
        const std::size_t block = blockBytes;
        for (unsigned slot = 0; slot < batch.size(); ++slot) {
            io_uring_sqe* open = io_uring_get_sqe(&ring);
            io_uring_prep_openat_direct(open, folder, batch[slot].c_str(),
                                        O_RDONLY | O_NOCTTY | O_NONBLOCK, 0, slot);
            open->flags |= IOSQE_IO_LINK;
            io_uring_sqe_set_data64(open, ~0ull);
            io_uring_sqe* read = io_uring_get_sqe(&ring);
            io_uring_prep_read(read, static_cast<int>(slot), ringBuffers.data() + slot * block,
                               static_cast<unsigned>(block), 0);
            read->flags |= IOSQE_FIXED_FILE | IOSQE_IO_HARDLINK;
            io_uring_sqe_set_data64(read, slot);
            io_uring_sqe* close = io_uring_get_sqe(&ring);
            io_uring_prep_close_direct(close, slot);
            io_uring_sqe_set_data64(close, ~0ull);
        }
        const unsigned expected = static_cast<unsigned>(batch.size()) * 3;
        io_uring_submit_and_wait(&ring, expected);
        unsigned seen = 0;
        while (seen < expected) {
            io_uring_cqe* cqe;
            if (io_uring_wait_cqe(&ring, &cqe) != 0) {
                break;
            }
            const std::uint64_t slot = io_uring_cqe_get_data64(cqe);
            if (slot != ~0ull) {
                ringResults[slot] = cqe->res;
            }
            io_uring_cqe_seen(&ring, cqe);
            ++seen;
        }
        for (unsigned slot = 0; slot < batch.size(); ++slot) {
            const int got = ringResults[slot];
            if (got < 0) {
                ++totals.errors;
                continue;
            }
            ++totals.files;
            totals.bytes += static_cast<std::uint64_t>(got);
            if (static_cast<std::size_t>(got) == block || !stopAtShortRead) {
                // Read on (to the end, or to the zero read) with plain calls.
                const int fd = ::openat(folder, batch[slot].c_str(), O_RDONLY | O_CLOEXEC);
                if (fd >= 0) {
                    off_t at = got;
                    for (ssize_t n; (n = ::pread(fd, buffer, block, at)) > 0; at += n) {
                        totals.bytes += static_cast<std::uint64_t>(n);
                    }
                    ::close(fd);
                }
            }
        }
        batch.clear();
    }
#endif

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
#ifdef LINESEEK_HAVE_URING
                    if (ringFiles > 0) {
                        batch.emplace_back(name);
                        if (batch.size() == ringFiles) {
                            readBatch(folder);
                        }
                        continue;
                    }
#endif
                    readFile(folder, name);
                } else if (type == DT_DIR) {
                    subs.emplace_back(name);
                }
            }
        }
#ifdef LINESEEK_HAVE_URING
        if (!batch.empty()) {
            readBatch(folder);
        }
#endif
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
    std::fprintf(
        stderr,
        "usage: walk_read_floor [--short] [--block BYTES] [--offset BYTES] [--ring N] TREE\n");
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
            floor.blockBytes = static_cast<std::size_t>(bytes);
        } else if (arg == "--offset" && i + 1 < argc) {
            const long bytes = std::strtol(argv[++i], nullptr, 10);
            if (bytes < 0 || bytes >= 4096) {
                usage();
            }
            floor.offset = static_cast<std::size_t>(bytes);
        } else if (arg == "--ring" && i + 1 < argc) {
            floor.ringFiles = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
            if (floor.ringFiles < 1 || floor.ringFiles > 4096) {
                usage();
            }
        } else if (tree == nullptr && arg[0] != '-') {
            tree = argv[i];
        } else {
            usage();
        }
    }
    if (tree == nullptr) {
        usage();
    }
    floor.place();
#ifdef LINESEEK_HAVE_URING
    if (floor.ringFiles > 0 && !floor.startRing()) {
        std::fprintf(stderr, "walk_read_floor: io_uring is not available\n");
        return 2;
    }
#else
    if (floor.ringFiles > 0) {
        std::fprintf(stderr, "walk_read_floor: built without io_uring\n");
        return 2;
    }
#endif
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
