#pragma once

// What a file was when it was read: the file itself (device and inode), its size and its
// modification time. A replace writes a file only while it still bears the stamp its search
// took (search/replace/FileRewrite).

#include <cstdint>
#include <sys/stat.h>
#include <sys/types.h>

namespace lineseek {

struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;

    bool operator==(const FileStamp&) const = default;
};

inline FileStamp StampOf(const struct stat& st) {
    return FileStamp{st.st_dev, st.st_ino, static_cast<std::uint64_t>(st.st_size),
                     static_cast<std::int64_t>(st.st_mtim.tv_sec),
                     static_cast<std::int64_t>(st.st_mtim.tv_nsec)};
}

} // namespace lineseek
