#pragma once

// One file of a replace: read again, each listed line found where the search found it, and
// written anew beside it with the changes, every other byte as it was (PrepareFile); or only
// read, to show what would change (PreviewFile).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "search/read/FileStamp.h"
#include "search/read/UniqueFd.h"
#include "search/replace/ContentHash.h"
#include "search/replace/NewFile.h"
#include "search/replace/ReplaceTarget.h"
#include "search/replace/Replacement.h"

namespace lineseek {

// The longest listed line a replace holds to change it; a longer one skips its file.
inline constexpr std::size_t kMaxReplacedLineBytes = 64u << 20;

// A listed line as it is now, and what the replace would make of it.
struct PreviewLine {
    std::int64_t number = 0;
    std::string text; // the whole line, as the search reads it (UTF-16 as UTF-8)
    std::vector<Change> changes;
};

// What a replace would do to one file: its listed lines with their changes, or why it would be
// left as it is.
struct FilePreview {
    std::string path;
    std::string skipped; // the reason; empty when the file can be replaced
    bool stopped = false;
    std::vector<PreviewLine> lines;
};

// Reads the file of `target` as PrepareFile does, and tells what it would change, without
// writing anything. `stop` is checked between blocks.
FilePreview PreviewFile(const ReplaceTarget& target, const Replacement& replacement,
                        const std::atomic<bool>* stop = nullptr);

// A file written anew with its changes, beside the file it is to replace, not yet in its place.
// Dropped without place(), it is removed and the file stays as it was.
class PreparedFile {
public:
    // The file replaced: the listed path, or the file a symbolic link there leads to.
    const std::string& path() const { return path_; }
    // The file as it was: open, its stamp when opened, and the hash of what it held.
    int originalFd() const { return original_.get(); }
    const FileStamp& original() const { return originalStamp_; }
    const ContentHash& originalHash() const { return originalHash_; }
    // The new file: its inode, size and the hash of what it holds.
    ino_t newInode() const { return newInode_; }
    std::uint64_t newSize() const { return newSize_; }
    const ContentHash& newHash() const { return newHash_; }
    // The changes made.
    std::size_t changes() const { return changes_; }
    // The open folder the file is in, to be synced once the file is in place.
    int folderFd() const { return folder_.fd.get(); }

    // Puts the new file in place of the old (one rename), unless the old one changed since it
    // was read; false with the reason, the old file then as it was. The folder is not synced.
    bool place(std::string& failure);

private:
    friend struct FileRewriter;
    std::string path_;
    OpenedFolder folder_;
    UniqueFd original_;
    FileStamp originalStamp_;
    ContentHash originalHash_;
    NewFile newFile_;
    ino_t newInode_ = 0;
    std::uint64_t newSize_ = 0;
    ContentHash newHash_;
    std::size_t changes_ = 0;
};

enum class RewriteOutcome { Prepared, Skipped, Stopped };

struct Rewrite {
    RewriteOutcome outcome = RewriteOutcome::Skipped;
    std::string reason; // why it was skipped
    std::unique_ptr<PreparedFile> file;
};

// Writes the new file of `target`: the file (a symbolic link followed) is opened and checked
// (a regular file with one link, writable, still bearing the search's stamp), read a block at a
// time, and each listed line must be found at its number (and its place, where known) with the
// bytes the search listed and a match in it; every byte outside the changed spans is copied as
// it is (line ends, a missing last line end, byte order marks, bytes that are not UTF-8, NULs).
// A UTF-16 file keeps its mark and byte order, the replacement written in UTF-16. Any check that
// fails skips the file with the reason, and nothing of it is written. `stop` is checked between
// blocks.
Rewrite PrepareFile(const ReplaceTarget& target, const Replacement& replacement,
                    const std::atomic<bool>* stop = nullptr);

} // namespace lineseek
