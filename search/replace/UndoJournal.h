#pragma once

// The undo journal: what each replace wrote, and the files as they were before it, kept so that
// any replace can be undone later, also one that a crash cut short.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "search/read/UniqueFd.h"

namespace lineseek {

class PreparedFile;

// What a replace looked for and put instead.
struct ReplaceDescription {
    std::string text;
    std::string replacement;
    bool regex = false;
    bool matchCase = false;
    bool wholeWords = false;
};

// A replace the journal keeps.
struct JournalEntry {
    int id = 0;
    std::int64_t when = 0; // seconds since the epoch
    ReplaceDescription what;
    std::size_t files = 0;   // files it put in place (or was about to, when cut short)
    std::uint64_t bytes = 0; // the disk space its kept files take
    bool complete = false;   // it ended; false when it was cut short
    bool undone = false;
};

// One file that undo went over.
struct UndoneFile {
    std::string path;
    bool restored = false; // it holds what it held before the replace (now, or already)
    std::string reason;    // why it was left as it is
};

struct UndoReport {
    int id = 0;
    std::vector<UndoneFile> files;
    std::string failure; // why the undo could not be done at all; empty when it was
};

// The journal lives in one folder ($XDG_STATE_HOME/lineseek/undo, by default
// ~/.local/state/lineseek/undo), a folder per replace named by its number (1, 2, ...), which
// holds what was replaced (`replace`), a record per file put in place (`files`), the file as it
// was under the record's number, `complete` once the replace ended and `undone` once it was
// undone.
//
// Before a file is renamed over, the file as it was is kept: a hard link to it where the journal
// is on the same file system (it costs no copy), else a copy (a reflink where the file system
// can). Its record holds the file's real path, what it was (device, inode, size, modification
// time, hash) and what the replace wrote (inode, size, hash). The kept files and their records
// are flushed to the disk before any of the files is renamed, so a replace killed at any point
// can be undone for every file it renamed.
//
// Undo puts back each file that still holds what the replace wrote (its hash), atomically (the
// kept file renamed back over it, or a copy written beside it and renamed), and names each file
// it leaves because it changed since. A file found as it was before the replace (never renamed,
// or undone already) counts as restored. A file put back gets its old bytes, mode, owner,
// extended attributes and ACL, and the time of the undo as its modification time, so that build
// tools see it changed.
//
// The journal keeps the last kKeptReplaces replaces or kKeptBytes of kept files, whichever is
// less, the oldest dropped first; the newest replace is always kept. A replace at work holds a
// lock on its folder, which neither another replace's pruning nor an undo takes from it.
class UndoJournal {
public:
    static constexpr std::size_t kKeptReplaces = 20;
    static constexpr std::uint64_t kKeptBytes = std::uint64_t{2} << 30;

    // The journal's folder for this user, from the environment.
    static std::string DefaultFolder();

    explicit UndoJournal(std::string folder = DefaultFolder());

    const std::string& folder() const { return folder_; }

    class Recorder;
    // Begins the record of a replace; null with the reason when the journal cannot be written.
    std::unique_ptr<Recorder> begin(const ReplaceDescription& what, std::string& failure);

    // The replaces kept, newest first; `failure` says why the journal cannot be read (an empty
    // list and no failure when there is no journal yet).
    std::vector<JournalEntry> list(std::string& failure) const;

    // Undoes replace `id`, or the newest not undone yet. `progress` hears of each file done.
    UndoReport undo(std::optional<int> id, const std::atomic<bool>* stop = nullptr,
                    const std::function<void(std::size_t done, std::size_t total)>& progress = {});

    // Drops the oldest replaces beyond what the journal keeps.
    void prune();

private:
    std::string folder_;
};

// The record of one replace being made.
class UndoJournal::Recorder {
public:
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    int id() const { return id_; }

    // Keeps the file `file` will replace, as it is, and queues its record; false with the
    // reason, and the file is not to be put in place.
    bool keep(const PreparedFile& file, std::string& failure);
    // Writes the queued records and flushes them and the kept files to the disk; once it is
    // done, the files kept may be put in place. False with the reason: none of them may.
    bool commit(std::string& failure);
    // The replace has ended: it is marked complete and the journal pruned.
    void finish();

private:
    friend class UndoJournal;
    Recorder(UndoJournal& journal, int id, UniqueFd folder, UniqueFd lock);

    UndoJournal& journal_;
    int id_;
    UniqueFd folder_;
    UniqueFd lock_;
    UniqueFd records_;
    std::size_t kept_ = 0;
    std::string queued_;
    bool finished_ = false;
};

} // namespace lineseek
