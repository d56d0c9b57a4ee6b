// The undo journal (see UndoJournal.h).

#include "search/replace/UndoJournal.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "search/read/ByteSource.h"
#include "search/read/FileStamp.h"
#include "search/read/ReadBuffer.h"
#include "search/replace/ContentHash.h"
#include "search/replace/FileRewrite.h"
#include "search/replace/NewFile.h"

namespace lineseek {

namespace {

// These are the names inside each replace's numbered folder. kLock also names the lock in the
// journal's root folder, which prune takes.
constexpr const char* kDescription = "replace";
constexpr const char* kRecords = "files";
constexpr const char* kComplete = "complete";
constexpr const char* kUndone = "undone";
constexpr const char* kLock = "lock";

// A field of a record: tabs, line ends and backslashes escaped, every other byte as it is.
std::string Escape(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // A tab separates fields and '\n' ends a record, so both are escaped, as is '\\' itself.
        // For example, a path "a<tab>b" is stored as "a\tb" with a literal backslash.
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out.push_back(c);
        }
    }
    return out;
}

std::string Unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash followed by any other character gives that character. A lone backslash at
        // the very end is kept as it is.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out.push_back(text[i]);
            continue;
        }
        const char c = text[++i];
        out.push_back(c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c);
    }
    return out;
}

// There is always at least one field. "a\t\tb" gives "a", "" and "b", and a trailing tab gives an
// empty last field.
std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    for (std::size_t at = 0;;) {
        const std::size_t tab = line.find('\t', at);
        fields.push_back(line.substr(at, tab == std::string_view::npos ? tab : tab - at));
        if (tab == std::string_view::npos) {
            return fields;
        }
        at = tab + 1;
    }
}

bool ToNumber(std::string_view text, std::uint64_t& value) {
    // Only decimal digits are accepted, one to twenty of them; a sign, space or empty text fails.
    if (text.empty() || text.size() > 20) {
        return false;
    }
    value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return true;
}

// Short writes are continued and EINTR is retried. On failure, errno is the failing write's.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t done = ::write(fd, bytes.data(), bytes.size());
        if (done < 0 && errno == EINTR) {
            continue;
        }
        if (done < 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(done));
    }
    return true;
}

bool ReadWhole(int folderFd, const char* name, std::string& bytes) {
    // O_NOFOLLOW keeps a symbolic link in the journal from being read in place of the file.
    const UniqueFd fd(::openat(folderFd, name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!fd) {
        return false;
    }
    bytes.clear();
    ReadBuffer block(65536);
    for (;;) {
        const ssize_t got = ::read(fd.get(), block.data(), block.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return false;
        }
        // On a read error it returns false, and bytes may already hold part of the file.
        if (got == 0) {
            return true;
        }
        bytes.append(block.data(), static_cast<std::size_t>(got));
    }
}

// Writes a small file in the folder, flushed, in one go (a new name: nothing half written).
bool WriteSmallFile(int folderFd, const char* name, std::string_view bytes) {
    const UniqueFd fd(
        ::openat(folderFd, name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
    // The data is fsynced before true is returned. The folder entry is synced by the callers
    // (fsync of the entry or root folder).
    return fd && WriteAll(fd.get(), bytes) && ::fsync(fd.get()) == 0;
}

bool MakeFolders(const std::string& path) {
    // Each prefix that ends before a '/' is made, then the whole path, each with mode 0700. at
    // starts at 1, so "/" itself is skipped. For example, "/h/u/undo" makes "/h", "/h/u" and
    // "/h/u/undo". EEXIST is ignored, so the final stat checks that the result is a folder.
    for (std::size_t at = 1; at <= path.size(); ++at) {
        if (at == path.size() || path[at] == '/') {
            const std::string part = path.substr(0, at);
            if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
                return false;
            }
        }
    }
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The numbers of the replaces in the journal's folder, in order.
std::vector<int> EntryIds(int folderFd) {
    std::vector<int> ids;
    // fdopendir takes ownership of the descriptor it is given, so a duplicate keeps the caller's
    // folderFd open. rewinddir is needed because the duplicate shares its position with folderFd.
    const int copy = ::dup(folderFd);
    if (copy < 0) {
        return ids;
    }
    DIR* dir = ::fdopendir(copy);
    if (dir == nullptr) {
        ::close(copy);
        return ids;
    }
    ::rewinddir(dir);
    while (const dirent* entry = ::readdir(dir)) {
        std::uint64_t id = 0;
        // Only all-digit names from 1 to 999,999,999 count, so "lock" and other names are ignored.
        // The sort makes back() the highest id.
        if (ToNumber(entry->d_name, id) && id > 0 && id < 1000000000) {
            ids.push_back(static_cast<int>(id));
        }
    }
    ::closedir(dir);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// One file's record.
struct Record {
    // The kept original's name in the replace's folder, counted from 1 per replace.
    std::size_t number = 0;
    // True when the original was kept as a hard link, false when it was kept as a copy. Undo
    // renames a link back but copies a copy back.
    bool linked = false;
    std::string path;
    FileStamp original;
    ContentHash originalHash;
    ino_t newInode = 0;
    std::uint64_t newSize = 0;
    ContentHash newHash;
};

std::string RecordLine(const Record& r) {
    // There are twelve tab-separated fields: number, link or copy, path, device, inode, size,
    // modified seconds, modified nanoseconds, original hash, new inode, new size and new hash.
    // ReadRecords expects exactly this order and count.
    std::string line = std::to_string(r.number);
    line.append("\t").append(r.linked ? "link" : "copy");
    line.append("\t").append(Escape(r.path));
    for (const std::uint64_t n : {static_cast<std::uint64_t>(r.original.device),
                                  static_cast<std::uint64_t>(r.original.inode), r.original.size,
                                  static_cast<std::uint64_t>(r.original.modifiedSeconds),
                                  static_cast<std::uint64_t>(r.original.modifiedNanoseconds)}) {
        line.append("\t").append(std::to_string(n));
    }
    line.append("\t").append(r.originalHash.hex());
    line.append("\t").append(std::to_string(r.newInode));
    line.append("\t").append(std::to_string(r.newSize));
    line.append("\t").append(r.newHash.hex());
    line.push_back('\n');
    return line;
}

// The records of a replace's `files`; a line cut short by a crash is no record.
std::vector<Record> ReadRecords(int entryFd) {
    std::vector<Record> records;
    std::string bytes;
    if (!ReadWhole(entryFd, kRecords, bytes)) {
        return records;
    }
    // Only lines ending in '\n' are read, so a last line without one is dropped. A malformed line
    // is skipped alone, and the lines after it are still read.
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t end = bytes.find('\n', at);
        if (end == std::string::npos) {
            break;
        }
        const std::vector<std::string_view> f =
            SplitFields(std::string_view(bytes).substr(at, end - at));
        at = end + 1;
        // n[0..7] hold fields 0, 3, 4, 5, 6, 7, 9 and 10, in that order.
        std::uint64_t n[8];
        if (f.size() != 12 || !ToNumber(f[0], n[0]) || (f[1] != "link" && f[1] != "copy") ||
            !ToNumber(f[3], n[1]) || !ToNumber(f[4], n[2]) || !ToNumber(f[5], n[3]) ||
            !ToNumber(f[6], n[4]) || !ToNumber(f[7], n[5]) || !ToNumber(f[9], n[6]) ||
            !ToNumber(f[10], n[7])) {
            continue;
        }
        const auto originalHash = ContentHash::FromHex(f[8]);
        const auto newHash = ContentHash::FromHex(f[11]);
        if (!originalHash || !newHash) {
            continue;
        }
        Record r;
        r.number = n[0];
        r.linked = f[1] == "link";
        r.path = Unescape(f[2]);
        r.original = FileStamp{static_cast<dev_t>(n[1]), static_cast<ino_t>(n[2]), n[3],
                               static_cast<std::int64_t>(n[4]), static_cast<std::int64_t>(n[5])};
        r.originalHash = *originalHash;
        r.newInode = static_cast<ino_t>(n[6]);
        r.newSize = n[7];
        r.newHash = *newHash;
        records.push_back(std::move(r));
    }
    return records;
}

bool ReadDescription(int entryFd, JournalEntry& entry) {
    std::string bytes;
    if (!ReadWhole(entryFd, kDescription, bytes)) {
        return false;
    }
    bool when = false;
    // Lines are "key<tab>value". Unknown keys and lines without a tab are ignored, and a last line
    // without '\n' is still read. Success needs only a numeric "when".
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string::npos) {
            end = bytes.size();
        }
        const std::string_view line = std::string_view(bytes).substr(at, end - at);
        at = end + 1;
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos) {
            continue;
        }
        const std::string_view key = line.substr(0, tab);
        const std::string_view value = line.substr(tab + 1);
        std::uint64_t number = 0;
        if (key == "when" && ToNumber(value, number)) {
            entry.when = static_cast<std::int64_t>(number);
            when = true;
        } else if (key == "text") {
            entry.what.text = Unescape(value);
        } else if (key == "replacement") {
            entry.what.replacement = Unescape(value);
        } else if (key == "options") {
            // The options are found by searching for each word within the value, in any order.
            entry.what.regex = value.find("regex") != std::string_view::npos;
            entry.what.matchCase = value.find("match-case") != std::string_view::npos;
            entry.what.wholeWords = value.find("whole-words") != std::string_view::npos;
        }
    }
    return when;
}

bool Exists(int folderFd, const char* name) {
    struct stat st {};
    // A symbolic link counts as existing and is not followed.
    return ::fstatat(folderFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// The disk space of the kept files of a replace.
std::uint64_t KeptBytes(int entryFd, const std::vector<Record>& records) {
    std::uint64_t bytes = 0;
    for (const Record& r : records) {
        struct stat st {};
        if (::fstatat(entryFd, std::to_string(r.number).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            // The space counted is the allocated blocks (st_blocks × 512), not the size. A kept
            // file that is missing adds nothing.
            bytes += static_cast<std::uint64_t>(st.st_blocks) * 512;
        }
    }
    return bytes;
}

// Takes a lock file in `folderFd` (made when missing); `wait` false: only when free now.
UniqueFd TakeLock(int folderFd, bool wait) {
    // The lock lasts as long as the returned descriptor does. EINTR is retried. When wait is false
    // and another holder has the lock, flock fails and an empty descriptor is returned.
    UniqueFd fd(::openat(folderFd, kLock, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd) {
        return fd;
    }
    while (::flock(fd.get(), LOCK_EX | (wait ? 0 : LOCK_NB)) != 0) {
        if (errno != EINTR) {
            fd.reset();
            break;
        }
    }
    return fd;
}

// Removes a replace's folder and everything in it.
void RemoveEntry(int folderFd, int id) {
    // The contents are removed one level deep only: each name is unlinked as a file, then the
    // folder is removed. Errors are ignored, so a folder that still holds something stays.
    const std::string name = std::to_string(id);
    const int fd =
        ::openat(folderFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0) {
        DIR* dir = ::fdopendir(fd);
        if (dir != nullptr) {
            std::vector<std::string> names;
            while (const dirent* entry = ::readdir(dir)) {
                const std::string_view n = entry->d_name;
                if (n != "." && n != "..") {
                    names.emplace_back(n);
                }
            }
            for (const std::string& n : names) {
                ::unlinkat(::dirfd(dir), n.c_str(), 0);
            }
            ::closedir(dir);
        } else {
            ::close(fd);
        }
    }
    ::unlinkat(folderFd, name.c_str(), AT_REMOVEDIR);
}

// Puts back one file of a replace (see UndoJournal.h).
UndoneFile UndoFile(int entryFd, const Record& r) {
    UndoneFile done;
    done.path = r.path;
    // Both lambdas return a copy of done with its outcome set.
    const auto left = [&](std::string reason) {
        done.restored = false;
        done.reason = std::move(reason);
        return done;
    };
    const auto restored = [&] {
        done.restored = true;
        return done;
    };
    OpenedFolder folder;
    std::string failure;
    if (!OpenFolderOf(r.path, folder, failure)) {
        return left(failure);
    }
    struct stat st {};
    // lstat of the recorded name, without following a link there.
    if (::fstatat(folder.fd.get(), folder.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return left(errno == ENOENT ? "it no longer exists" : SystemReason(errno));
    }
    // The original inode is still at the path: either the rename never happened (the record was
    // committed, the file not placed), or a linked undo already put it back.
    if (st.st_dev == r.original.device && st.st_ino == r.original.inode) {
        return restored(); // never renamed over, or put back already
    }
    // O_NONBLOCK and O_NOCTTY keep the open from blocking on a FIFO or taking a terminal. The
    // S_ISREG check then refuses anything that is not a regular file.
    const UniqueFd current(::openat(folder.fd.get(), folder.name.c_str(),
                                    O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    struct stat opened {};
    if (!current || ::fstat(current.get(), &opened) != 0 || !S_ISREG(opened.st_mode)) {
        return left("it is no longer a regular file that can be read");
    }
    ContentHash hash;
    if (!HashFile(current.get(), hash)) {
        return left(std::string("it cannot be read: ").append(SystemReason(errno)));
    }
    if (hash == r.originalHash) {
        return restored(); // put back already, as a copy
    }
    // Both the new hash and the new size must match. Anything else means the file was edited after
    // the replace, and it is left alone.
    if (hash != r.newHash || static_cast<std::uint64_t>(opened.st_size) != r.newSize) {
        return left("it changed since the replace");
    }
    const std::string keptName = std::to_string(r.number);
    const UniqueFd kept(::openat(entryFd, keptName.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!kept) {
        return left("its kept original is gone from the journal");
    }
    // Nothing may have come in between the hash and the rename.
    const auto unchanged = [&] {
        struct stat again {};
        // This checks that the name still leads to the inode that was hashed, with the same stamp.
        return ::fstatat(folder.fd.get(), folder.name.c_str(), &again, AT_SYMLINK_NOFOLLOW) == 0 &&
               again.st_ino == opened.st_ino && again.st_dev == opened.st_dev &&
               StampOf(again) == StampOf(opened);
    };
    bool put = false;
    // A linked original is renamed straight back over the current file: one step, and it restores
    // the original inode. EXDEV falls back to the copy path below.
    if (r.linked) {
        if (!unchanged()) {
            return left("it changed since the replace");
        }
        if (::renameat(entryFd, keptName.c_str(), folder.fd.get(), folder.name.c_str()) == 0) {
            put = true;
        } else if (errno != EXDEV) {
            return left(std::string("it cannot be put back: ").append(SystemReason(errno)));
        }
    }
    // The copy path writes a new file beside the target with the kept bytes and the current file's
    // attributes, flushes it, checks again that nothing changed, then renames it over. The kept
    // copy is removed only after that succeeds.
    if (!put) {
        NewFile file;
        if (!file.create(folder.fd.get(), folder.name, failure) ||
            !CopyFileData(kept.get(), file.fd(), failure) ||
            !file.copyAttributes(current.get(), failure) || !file.sync(failure)) {
            return left("it cannot be put back: " + failure);
        }
        if (!unchanged()) {
            return left("it changed since the replace");
        }
        if (!file.replace(failure)) {
            return left("it cannot be put back: " + failure);
        }
        ::unlinkat(entryFd, keptName.c_str(), 0);
    }
    // Its old bytes are new to whatever built from the replaced ones.
    ::futimens(kept.get(), nullptr);
    // The folder is synced to make the rename durable. Its result is ignored because the file is
    // already in place.
    SyncFolder(folder.fd.get());
    return restored();
}

} // namespace

std::string UndoJournal::DefaultFolder() {
    // XDG_STATE_HOME is used only when it is absolute, then HOME, then the password entry's home.
    // If all fail, base stays empty and the result is "/.local/state/lineseek/undo".
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/') {
        return std::string(state) + "/lineseek/undo";
    }
    const char* home = std::getenv("HOME");
    std::string base = home != nullptr && home[0] == '/' ? home : "";
    if (base.empty()) {
        if (const passwd* user = ::getpwuid(::getuid())) {
            base = user->pw_dir;
        }
    }
    return base + "/.local/state/lineseek/undo";
}

UndoJournal::UndoJournal(std::string folder) : folder_(std::move(folder)) {}

// The lock is held from here until finish() or destruction, and undo refuses this replace
// meanwhile.
UndoJournal::Recorder::Recorder(UndoJournal& journal, int id, UniqueFd folder, UniqueFd lock)
    : journal_(journal), id_(id), folder_(std::move(folder)), lock_(std::move(lock)) {}

UndoJournal::Recorder::~Recorder() = default;

std::unique_ptr<UndoJournal::Recorder> UndoJournal::begin(const ReplaceDescription& what,
                                                          std::string& failure) {
    const auto refuse = [&](const std::string& why) {
        failure = "the undo journal cannot be written in " + folder_ + ": " + why;
        return nullptr;
    };
    if (!MakeFolders(folder_)) {
        return refuse(SystemReason(errno));
    }
    const UniqueFd root(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!root) {
        return refuse(SystemReason(errno));
    }
    // The number is one above the highest existing one; for example, ids {1, 2, 5} give 6. mkdirat
    // either claims the name or fails with EEXIST, and then the listing is read again, up to 100
    // times.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::vector<int> ids = EntryIds(root.get());
        const int id = ids.empty() ? 1 : ids.back() + 1;
        const std::string name = std::to_string(id);
        if (::mkdirat(root.get(), name.c_str(), 0700) != 0) {
            if (errno == EEXIST) {
                continue; // another replace took the number
            }
            return refuse(SystemReason(errno));
        }
        UniqueFd entry(
            ::openat(root.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW));
        // The entry lock is taken waiting, since the folder is new.
        UniqueFd lock = entry ? TakeLock(entry.get(), true) : UniqueFd();
        std::string options;
        // For example, regex and whole words on give "regex whole-words".
        for (const auto& [on, word] :
             {std::pair{what.regex, "regex"}, std::pair{what.matchCase, "match-case"},
              std::pair{what.wholeWords, "whole-words"}}) {
            if (on) {
                options.append(options.empty() ? "" : " ").append(word);
            }
        }
        // "when" is in seconds since the epoch, and text and replacement are escaped.
        // ReadDescription reads these keys back.
        const std::string description = std::string("when\t")
                                            .append(std::to_string(std::time(nullptr)))
                                            .append("\ntext\t")
                                            .append(Escape(what.text))
                                            .append("\nreplacement\t")
                                            .append(Escape(what.replacement))
                                            .append("\noptions\t")
                                            .append(options)
                                            .append("\n");
        UniqueFd records;
        // The records file is opened only when the lock was taken, so a failed lock also ends in
        // the failure branch below.
        if (lock) {
            records.reset(::openat(entry.get(), kRecords,
                                   O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600));
        }
        // fsync of the entry makes its file names durable, and SyncFolder of the root makes the
        // entry itself durable. errno is saved first because RemoveEntry may change it, and the
        // partly made entry is removed.
        if (!records || !WriteSmallFile(entry.get(), kDescription, description) ||
            ::fsync(entry.get()) != 0 || !SyncFolder(root.get())) {
            const int error = errno;
            RemoveEntry(root.get(), id);
            return refuse(SystemReason(error));
        }
        std::unique_ptr<Recorder> recorder(
            new Recorder(*this, id, std::move(entry), std::move(lock)));
        // records_ is opened with O_APPEND, so each commit adds to the end.
        recorder->records_ = std::move(records);
        return recorder;
    }
    return refuse("no number is free for the replace");
}

bool UndoJournal::Recorder::keep(const PreparedFile& file, std::string& failure) {
    Record r;
    // The number is taken before anything can fail, so a file that cannot be kept still uses up
    // its number.
    r.number = ++kept_;
    r.path = file.path();
    r.original = file.original();
    r.originalHash = file.originalHash();
    r.newInode = file.newInode();
    r.newSize = file.newSize();
    r.newHash = file.newHash();
    const std::string name = std::to_string(r.number);
    // The very file that was read, by its descriptor: a hard link where the journal is on its
    // file system.
    const std::string self =
        std::string("/proc/self/fd/").append(std::to_string(file.originalFd()));
    // Linking /proc/self/fd/N with AT_SYMLINK_FOLLOW links the very inode that was read, even if
    // its name has changed since. When /proc is not there (ENOENT), linkat with AT_EMPTY_PATH on
    // the descriptor is tried.
    if (::linkat(AT_FDCWD, self.c_str(), folder_.get(), name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
        (errno == ENOENT &&
         ::linkat(file.originalFd(), "", folder_.get(), name.c_str(), AT_EMPTY_PATH) == 0)) {
        r.linked = true;
    } else if (errno == EXDEV || errno == EPERM || errno == EMLINK || errno == ENOENT) {
        const UniqueFd copy(::openat(folder_.get(), name.c_str(),
                                     O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
        std::string why;
        if (!copy || !CopyFileData(file.originalFd(), copy.get(), why) ||
            ::fsync(copy.get()) != 0) {
            // An empty why means openat or fsync failed rather than CopyFileData, so errno gives
            // the reason.
            if (why.empty()) {
                why = SystemReason(errno);
            }
            ::unlinkat(folder_.get(), name.c_str(), 0);
            failure = "it cannot be kept in the undo journal: " + why;
            return false;
        }
    } else {
        failure =
            std::string("it cannot be kept in the undo journal: ").append(SystemReason(errno));
        return false;
    }
    // The record is only queued here. It reaches the disk at commit, before any file of the batch
    // is placed.
    queued_ += RecordLine(r);
    return true;
}

bool UndoJournal::Recorder::commit(std::string& failure) {
    if (queued_.empty()) {
        return true;
    }
    // queued_ is cleared even on failure, so those records are dropped and their files are skipped
    // by the caller. The fsync of folder_ makes the kept files' names durable with their records.
    const bool written = WriteAll(records_.get(), queued_);
    queued_.clear();
    if (!written || ::fsync(records_.get()) != 0 || ::fsync(folder_.get()) != 0) {
        failure = std::string("the undo journal cannot be written: ").append(SystemReason(errno));
        return false;
    }
    return true;
}

void UndoJournal::Recorder::finish() {
    // A second call does nothing.
    if (finished_) {
        return;
    }
    finished_ = true;
    // The empty "complete" file marks the replace as finished, and errors are ignored. Releasing
    // the lock lets undo take this replace, and prune comes after that.
    WriteSmallFile(folder_.get(), kComplete, "");
    ::fsync(folder_.get());
    lock_.reset();
    journal_.prune();
}

std::vector<JournalEntry> UndoJournal::list(std::string& failure) const {
    std::vector<JournalEntry> entries;
    const UniqueFd root(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!root) {
        // A journal folder that does not exist yet gives an empty list and no failure.
        if (errno != ENOENT) {
            failure = std::string("the undo journal in ")
                          .append(folder_)
                          .append(" cannot be read: ")
                          .append(SystemReason(errno));
        }
        return entries;
    }
    const std::vector<int> ids = EntryIds(root.get());
    // Newest first. An entry whose description cannot be read is left out.
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        const UniqueFd entryFd(::openat(root.get(), std::to_string(*it).c_str(),
                                        O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW));
        JournalEntry entry;
        entry.id = *it;
        if (!entryFd || !ReadDescription(entryFd.get(), entry)) {
            continue;
        }
        const std::vector<Record> records = ReadRecords(entryFd.get());
        entry.files = records.size();
        entry.bytes = KeptBytes(entryFd.get(), records);
        entry.complete = Exists(entryFd.get(), kComplete);
        entry.undone = Exists(entryFd.get(), kUndone);
        entries.push_back(std::move(entry));
    }
    return entries;
}

UndoReport UndoJournal::undo(std::optional<int> id, const std::atomic<bool>* stop,
                             const std::function<void(std::size_t, std::size_t)>& progress) {
    UndoReport report;
    const UniqueFd root(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!root) {
        report.failure = errno == ENOENT ? std::string("no replace has been made")
                                         : std::string("the undo journal in ")
                                               .append(folder_)
                                               .append(" cannot be read: ")
                                               .append(SystemReason(errno));
        return report;
    }
    if (!id) {
        std::string failure;
        // With no id given, the newest entry not undone is taken, even if it is incomplete; the
        // lock below refuses one still at work. A failure from list just leaves nothing to choose.
        for (const JournalEntry& entry : list(failure)) {
            if (!entry.undone) {
                id = entry.id;
                break;
            }
        }
        if (!id) {
            report.failure = "no replace is left to undo";
            return report;
        }
    }
    report.id = *id;
    const UniqueFd entryFd(::openat(root.get(), std::to_string(*id).c_str(),
                                    O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW));
    JournalEntry entry;
    if (!entryFd || !ReadDescription(entryFd.get(), entry)) {
        report.failure =
            std::string("the undo journal holds no replace ").append(std::to_string(*id));
        return report;
    }
    // Not waiting: while a replace's recorder holds the lock, the undo is refused. The lock is
    // held until undo returns, so two undos of one replace do not run together.
    const UniqueFd lock = TakeLock(entryFd.get(), false);
    if (!lock) {
        report.failure =
            std::string("replace ").append(std::to_string(*id)).append(" is still being made");
        return report;
    }
    const std::vector<Record> records = ReadRecords(entryFd.get());
    std::size_t left = 0;
    for (std::size_t k = 0; k < records.size(); ++k) {
        // Once stop is set, each remaining record is reported as not restored and counted in left.
        if (stop != nullptr && stop->load()) {
            report.files.push_back({records[k].path, false, "the undo was stopped before it"});
            ++left;
            continue;
        }
        report.files.push_back(UndoFile(entryFd.get(), records[k]));
        // Progress is told only for files actually gone through.
        left += report.files.back().restored ? 0 : 1;
        if (progress) {
            progress(k + 1, records.size());
        }
    }
    // "undone" is written even when files are left. For example, 10 records with 2 changed gives
    // "left\t2\n", and an undo without an id then moves on to an older replace. An undo by id can
    // run again, since files already back count as restored.
    WriteSmallFile(entryFd.get(), kUndone,
                   std::string("left\t").append(std::to_string(left)).append("\n"));
    ::fsync(entryFd.get());
    return report;
}

void UndoJournal::prune() {
    const UniqueFd root(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!root) {
        return;
    }
    // The root lock, taken waiting, keeps two prunes from running at once.
    const UniqueFd lock = TakeLock(root.get(), true);
    const std::vector<int> ids = EntryIds(root.get());
    std::size_t count = ids.size();
    std::uint64_t total = 0;
    std::vector<std::uint64_t> sizes;
    for (const int id : ids) {
        const UniqueFd entryFd(::openat(root.get(), std::to_string(id).c_str(),
                                        O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW));
        sizes.push_back(entryFd ? KeptBytes(entryFd.get(), ReadRecords(entryFd.get())) : 0);
        total += sizes.back();
    }
    // Oldest first, never the newest, never one at work.
    for (std::size_t k = 0; k + 1 < ids.size(); ++k) {
        if (count <= kKeptReplaces && total <= kKeptBytes) {
            break;
        }
        const UniqueFd entryFd(::openat(root.get(), std::to_string(ids[k]).c_str(),
                                        O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW));
        // An entry whose lock is held by a running replace or undo is passed over. One that cannot
        // be opened is removed.
        if (entryFd && !TakeLock(entryFd.get(), false)) {
            continue;
        }
        RemoveEntry(root.get(), ids[k]);
        --count;
        total -= sizes[k];
    }
    // The root folder is synced so that the removals are durable.
    SyncFolder(root.get());
}

} // namespace lineseek
