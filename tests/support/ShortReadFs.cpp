// A FUSE file system for the reading tests: files that give their bytes in short reads, as
// network and FUSE file systems do, and files that fail or never end.
//
//   short    600 lines "line N: needle", every read gives at most 100 bytes
//   nosize   the same bytes, but its size is reported as 0
//   broken   the same bytes with short reads, reported whole, and a read past byte 5,000 fails
//            with EIO, as a bad block would
//   endless  size 0, and its reads never end ("x" lines)
//   liar     size 1,000, and its reads never end ("x" lines)
//   slowdir/slow  size 0, and its reads never end, each taking 20 ms for 100 bytes ("slow
//            needle" lines)
//
// Usage: ShortReadFs MOUNTPOINT (runs in the foreground until unmounted).

#define FUSE_USE_VERSION 31
#include <fuse3/fuse.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

namespace {

std::string lines() {
    std::string text;
    for (int i = 1; i <= 600; ++i) {
        text += "line " + std::to_string(i) + ": needle\n";
    }
    return text;
}

const std::string kText = lines();
constexpr off_t kBrokenAt = 5000;
constexpr std::size_t kShortRead = 100;

int getattr(const char* path, struct stat* st, fuse_file_info*) {
    std::memset(st, 0, sizeof *st);
    const std::string p(path);
    if (p == "/" || p == "/slowdir") {
        st->st_mode = S_IFDIR | 0755;
        st->st_nlink = 2;
        return 0;
    }
    st->st_mode = S_IFREG | 0444;
    st->st_nlink = 1;
    if (p == "/short" || p == "/broken") {
        st->st_size = static_cast<off_t>(kText.size());
    } else if (p == "/liar") {
        st->st_size = 1000;
    } else if (p != "/nosize" && p != "/endless" && p != "/slowdir/slow") {
        return -ENOENT;
    }
    return 0;
}

int readdir(const char* path, void* buf, fuse_fill_dir_t fill, off_t, fuse_file_info*,
            fuse_readdir_flags) {
    const auto add = [&](const char* name) {
        fill(buf, name, nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    };
    add(".");
    add("..");
    if (std::string(path) == "/slowdir") {
        add("slow");
        return 0;
    }
    for (const char* name : {"broken", "endless", "liar", "nosize", "short", "slowdir"}) {
        add(name);
    }
    return 0;
}

int open(const char*, fuse_file_info* fi) {
    fi->direct_io = 1; // every read reaches read() below as it was asked
    return 0;
}

int read(const char* path, char* buf, std::size_t size, off_t offset, fuse_file_info*) {
    const std::string p(path);
    if (p == "/endless" || p == "/liar") {
        for (std::size_t i = 0; i < size; ++i) {
            buf[i] = (offset + static_cast<off_t>(i)) % 2 == 0 ? 'x' : '\n';
        }
        return static_cast<int>(size);
    }
    if (p == "/slowdir/slow") {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        static const std::string line = "slow needle\n";
        const std::size_t n = std::min(size, kShortRead);
        for (std::size_t i = 0; i < n; ++i) {
            buf[i] = line[static_cast<std::size_t>(offset + static_cast<off_t>(i)) % line.size()];
        }
        return static_cast<int>(n);
    }
    if (p == "/broken" && offset >= kBrokenAt) {
        return -EIO;
    }
    if (offset >= static_cast<off_t>(kText.size())) {
        return 0;
    }
    std::size_t n = std::min({size, kShortRead, kText.size() - static_cast<std::size_t>(offset)});
    if (p == "/broken") {
        n = std::min<std::size_t>(n, static_cast<std::size_t>(kBrokenAt - offset));
    }
    std::memcpy(buf, kText.data() + offset, n);
    return static_cast<int>(n);
}

} // namespace

int main(int argc, char** argv) {
    fuse_operations ops{};
    ops.getattr = getattr;
    ops.readdir = readdir;
    ops.open = open;
    ops.read = read;
    if (argc != 2) {
        return 2;
    }
    char* args[] = {argv[0], const_cast<char*>("-f"), const_cast<char*>("-s"), argv[1], nullptr};
    return fuse_main(4, args, &ops, nullptr);
}
