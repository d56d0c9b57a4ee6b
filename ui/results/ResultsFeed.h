#pragma once

// The hand-off between a search thread and the window: the sink a search in the window
// reports to, and the batches of entries it gathers for the results list.

#include <QObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/entries/ResultEntries.h"
#include "search/entries/SearchSink.h"

namespace lineseek::ui {

// The most bytes of a line that a result entry keeps. A longer line is shown cut there and
// ends in the cut mark: one match in a minified or binary file can be megabytes long, and a
// million entries must fit in memory. The viewer still shows the whole line.
inline constexpr std::size_t kMaxEntryBytes = 4096;

// How wide the entries of a feed's block show, measured on the search thread while their bytes
// are at hand: the most columns an entry of printable ASCII and tabs takes (those cut, which
// end in the cut mark, apart), as lineseek::ui::AsciiColumns counts them after the line-number
// field, and the entries that are not all such bytes, which the list measures with its font.
struct EntryColumns {
    int widest = -1;    // of the run's entries up to the batch's last, not cut; -1: none
    int widestCut = -1; // and cut
    std::vector<std::size_t> others; // the batch's entries to measure, from its first
};

// Entries on their way to the list: a block the feed's search thread wrote in the list's own
// format (taken with ResultsFeed::takeBatch, adopted by the list as it is), or entries written
// here one by one (lines longer than kMaxEntryBytes cut), which the list copies in.
class EntryBatch {
public:
    struct Item {
        lineseek::EntryKind kind;
        bool cut;
        std::int64_t lineNumber;
        std::int64_t inFile; // where a match entry's line starts in its file; -1 not known
        std::size_t offset;
        std::size_t length;
    };

    void addFile(std::string_view path);
    void addMatch(std::int64_t lineNumber, std::string_view line, bool cut,
                  std::int64_t inFile = -1);
    void clear();

    std::size_t size() const { return items_.size() + block_.size(); }
    bool empty() const { return size() == 0; }
    const std::vector<Item>& items() const { return items_; }
    std::string_view bytes(const Item& item) const {
        return std::string_view(bytes_).substr(item.offset, item.length);
    }
    const lineseek::ResultEntries::Block& block() const { return block_; }
    // How wide a feed's block shows; null for entries written one by one.
    const EntryColumns* columns() const { return items_.empty() ? &columns_ : nullptr; }

private:
    friend class ResultsFeed;
    std::vector<Item> items_;
    std::string bytes_;
    lineseek::ResultEntries::Block block_;
    EntryColumns columns_;
};

// The sink a search in the window reports to. The search thread calls the sink's methods;
// the window takes what has gathered on its own thread. The search thread writes the entries
// straight into chunks in the list's own format (lineseek::ResultEntries::Writer), which the
// list adopts without copying, and without a lock per entry: each entry can be taken as soon
// as it is written, so one hit in a huge file shows at once. The window is told about them
// through batchReady() at most once per interval, so a search finding a million lines costs
// the window a few dozen wake-ups a second, not a million, and it takes what waits in one
// block.
//
// What waits is bounded: once more than the backlog limit (entries or bytes) waits, the search
// thread is held in fileEntry()/matchEntry() until the window has taken what waits. So a search
// that finds lines faster than the list takes them runs at the list's pace instead of piling up
// millions of entries between the two.
//
// Stopping a run is the feed's one stop flag: stop() raises it, the engine reads it (give
// stopFlag() to the run) and ends the walk, and the feed itself stops holding the search
// thread. The entries the run still delivers while it winds down (files it had finished before
// it saw the flag) are kept while there is room, so the list and the counters agree; once the
// backlog is full, that entry and every later one of the run are dropped, so what is kept is
// still the run's first entries in order. The run is being stopped: what it would have added
// past a full backlog is not wanted, and waiting for the window to take it would delay the
// stop, or hang it when the window is closing.
//
// Progress (the file being scanned and the counters) is only stored: the window reads it on
// its own timer. The file it names is one being read now: with several threads, the one that
// has been read longest, which is also the one that holds back the output of the files after
// it (a search stuck on a big file names it, not the small files finished beside it). Unreadable
// files are collected for the report after the run.
class ResultsFeed : public QObject, public lineseek::SearchSink {
    Q_OBJECT
public:
    struct Progress {
        std::string currentFile;
        std::int64_t filesScanned = 0;
        std::int64_t filesFound = 0;
        bool started = false; // some progress came in since reset()
    };
    struct Unreadable {
        std::string path;
        std::string reason;
    };
    // What a file found was when the run read it, by its file entry's place in the list.
    struct Stamped {
        std::size_t entry = 0;
        lineseek::FileStamp stamp;
        bool steady = true;
    };

    // How many entries are added between two readings of the clock (see entryAdded()).
    static constexpr unsigned kClockEvery = 64;
    // The backlog limit: entries, and bytes of lines and paths, waiting for the window. What
    // waits when Stop is pressed is still listed, so the limit is what the list takes in a few
    // hundredths of a second at most, and yet many slices of the window's work, so the search
    // is not held at every slice; the bytes bound long lines (4 KB each at most).
    static constexpr std::size_t kMaxWaitingEntries = 64 * 1024;
    static constexpr std::size_t kMaxWaitingBytes = 4u << 20;

    explicit ResultsFeed(std::chrono::milliseconds interval = std::chrono::milliseconds(50),
                         QObject* parent = nullptr);

    // Search thread. fileEntry() and matchEntry() wait while the backlog is full.
    void fileEntry(std::string_view path) override;
    void matchEntry(std::int64_t lineNumber, std::string_view line, bool cut) override;
    void matchEntryAt(std::int64_t lineNumber, std::uint64_t offset, std::string_view line,
                      bool cut) override;
    // Any scanning thread: the bound on a line's columns (AsciiColumnsAtMost after its
    // line-number field), the first step of measuring it, done beside the other threads.
    bool notesLines() const override { return true; }
    std::int32_t noteLine(std::int64_t lineNumber, std::string_view line, bool cut) const override;
    void matchEntryNoted(std::int64_t lineNumber, std::uint64_t offset, std::string_view line,
                         bool cut, std::int32_t note) override;
    void fileScanning(std::string_view path) override;
    // Any scanning thread: names the file being read now.
    void fileReading(std::string_view path) override;
    void fileReadEnded(std::string_view path) override;
    void countersChanged(std::int64_t filesScanned, std::int64_t filesFound) override;
    void unreadable(std::string_view path, std::string_view reason) override;
    // Keeps the stamp of the file whose entry was listed last (none when it was dropped).
    void fileStamped(const lineseek::FileStamp& stamp, bool steady) override;
    // Keeps the reason for the window's report (see failure()).
    void runFailed(std::string_view folder, std::string_view reason) override;

    // Window thread: moves every waiting entry into `batch`; false when none waits.
    bool takeBatch(EntryBatch& batch);
    Progress progress() const;
    std::vector<Unreadable> takeUnreadable();
    std::vector<Stamped> takeStamps();
    // Why the run could not go on (runFailed()); empty when it did not fail.
    std::string failure() const;
    // Any thread: stops the run. Raises the stop flag and releases a search thread waiting for
    // room; until reset(), entries are kept while there is room and dropped from the first one
    // that finds the backlog full. Entries already waiting stay to be taken.
    void stop();
    // The flag stop() raises, for the engine's run to watch.
    const std::atomic<bool>* stopFlag() const { return &stop_; }
    // Forgets everything gathered, before a new run, lowers the stop flag and takes entries
    // again. `listed`: the entries the list holds before the run's, so the run's blocks begin
    // where the list ends and it adopts them as they are.
    void reset(std::size_t listed = 0);
    // Sets the backlog limit (the defaults above); for tests that need a small one.
    void setBacklogLimit(std::size_t entries, std::size_t bytes);
    // Entries waiting now (written, not yet taken).
    std::size_t waitingEntries() const;

signals:
    // Entries are waiting; emitted on the search thread, so connect it queued. After one
    // announcement the next comes only once the window has taken what waits.
    void batchReady();

private:
    // Search thread. Whether the next entry is to be kept: waits while the backlog is full;
    // false when the entry is to be dropped.
    bool roomFor();
    // Waits (with `lock` held on entry and return) until there is room; false when the entry
    // is to be dropped.
    bool awaitRoom(std::unique_lock<std::mutex>& lock);
    // Search thread: whether the backlog is full, by what the window had taken last this thread
    // saw (it only takes more, so a full backlog seen may be one no longer; under the mutex it is
    // exact).
    bool full() const;
    // Measures the entry about to be written (see EntryColumns).
    // `most`: AsciiColumnsAtMost(bytes, start), worked out already.
    void measure(std::string_view bytes, int start, bool cut, int most);
    void entryAdded();
    // Emits batchReady(); never under the mutex (a direct connection may take entries at once).
    void announce();

    const std::chrono::milliseconds interval_;
    mutable std::mutex mutex_;
    std::condition_variable room_;
    // The entries, written by the search thread and taken by the window.
    lineseek::ResultEntries::Writer writer_;
    // Entries added since the clock was last read (search thread).
    unsigned sinceClock_ = 0;
    // The run's widest entries so far (search thread), and, under the mutex, the entry from
    // which each widest came to be and the entries to measure with the font, not yet taken.
    struct Widest {
        std::size_t entry = 0;
        int widest = -1;
        int widestCut = -1;
    };
    Widest widest_;
    std::deque<Widest> widestFrom_;
    Widest widestTaken_;
    std::deque<std::size_t> others_;
    std::atomic<std::size_t> maxEntries_{kMaxWaitingEntries};
    std::atomic<std::size_t> maxBytes_{kMaxWaitingBytes};
    std::atomic<bool> stop_{false};
    // Stopped, and the backlog was full once since: set under the mutex, read by the search
    // thread without it.
    std::atomic<bool> dropping_{false};
    bool held_ = false; // the search thread waits for room
    Progress progress_;
    // The files being read now, first started first: one for each reading thread.
    std::deque<std::string> reading_;
    std::vector<Unreadable> unreadable_;
    std::vector<Stamped> stamps_;
    // The entries listed before the run's, and the place of the run's last file entry kept
    // (search thread).
    std::size_t listed_ = 0;
    std::optional<std::size_t> lastFile_;
    std::string failure_;
    std::chrono::steady_clock::time_point lastSignal_{}; // search thread
    // batchReady() was emitted and the window has not yet found the feed empty since.
    std::atomic<bool> signalOutstanding_{false};
};

} // namespace lineseek::ui
