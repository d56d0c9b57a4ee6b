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
#include <string>
#include <string_view>
#include <vector>

#include "search/ResultEntries.h"
#include "search/SearchSink.h"

namespace lineseek::ui {

// The most bytes of a line that a result entry keeps. A longer line is shown cut there and
// ends in the cut mark: one match in a minified or binary file can be megabytes long, and a
// million entries must fit in memory. The viewer still shows the whole line.
inline constexpr std::size_t kMaxEntryBytes = 4096;

// Entries on their way to the list, packed into one string so that a batch of thousands
// moves between threads as two allocations. Lines longer than kMaxEntryBytes are cut here.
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

    // Makes room for `entries` entries and `bytes` bytes of lines and paths.
    void reserve(std::size_t entries, std::size_t bytes);
    void addFile(std::string_view path);
    void addMatch(std::int64_t lineNumber, std::string_view line, bool cut,
                  std::int64_t inFile = -1);
    void clear();

    std::size_t size() const { return items_.size(); }
    // Bytes of lines and paths held.
    std::size_t byteCount() const { return bytes_.size(); }
    bool empty() const { return items_.empty(); }
    // Bytes of lines and paths it holds without growing.
    std::size_t byteCapacity() const { return bytes_.capacity(); }
    const std::vector<Item>& items() const { return items_; }
    std::string_view bytes(const Item& item) const {
        return std::string_view(bytes_).substr(item.offset, item.length);
    }

private:
    std::vector<Item> items_;
    std::string bytes_;
};

// The sink a search in the window reports to. The search thread calls the sink's methods;
// the window takes what has gathered on its own thread. Entries wait in batches of a
// thousand, and the window is told about them through batchReady() at most once per
// interval, so a search finding a million lines costs the window a few dozen wake-ups a
// second, not a million, and the window can take them a slice at a time.
//
// What waits is bounded: once more than the backlog limit (entries or bytes) waits, the search
// thread is held in fileEntry()/matchEntry() until the window has taken half of it. So a search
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

    // Entries per batch: the list takes whole batches, so a batch is small enough to be taken
    // in well under a millisecond.
    static constexpr std::size_t kBatchEntries = 1024;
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
    void fileScanning(std::string_view path) override;
    // Any scanning thread: names the file being read now.
    void fileReading(std::string_view path) override;
    void fileReadEnded(std::string_view path) override;
    void countersChanged(std::int64_t filesScanned, std::int64_t filesFound) override;
    void unreadable(std::string_view path, std::string_view reason) override;
    // Keeps the reason for the window's report (see failure()).
    void runFailed(std::string_view folder, std::string_view reason) override;

    // Window thread: moves the oldest waiting batch into `batch`; false when none waits. What
    // `batch` held is kept to be filled again.
    bool takeBatch(EntryBatch& batch);
    Progress progress() const;
    std::vector<Unreadable> takeUnreadable();
    // Why the run could not go on (runFailed()); empty when it did not fail.
    std::string failure() const;
    // Any thread: stops the run. Raises the stop flag and releases a search thread waiting for
    // room; until reset(), entries are kept while there is room and dropped from the first one
    // that finds the backlog full. Entries already waiting stay to be taken.
    void stop();
    // The flag stop() raises, for the engine's run to watch.
    const std::atomic<bool>* stopFlag() const { return &stop_; }
    // Forgets everything gathered, before a new run, lowers the stop flag and takes entries
    // again.
    void reset();
    // Sets the backlog limit (the defaults above); for tests that need a small one.
    void setBacklogLimit(std::size_t entries, std::size_t bytes);
    // Entries waiting now.
    std::size_t waitingEntries() const;

signals:
    // Entries are waiting; emitted on the search thread, so connect it queued. After one
    // announcement the next comes only once the window has taken every batch.
    void batchReady();

private:
    // Waits (with `lock` held on entry and return) until there is room for an entry; false
    // when the entry is to be dropped.
    bool awaitRoom(std::unique_lock<std::mutex>& lock);
    bool full() const;
    EntryBatch& batchToFill();
    void entryAdded(std::unique_lock<std::mutex>& lock, std::size_t bytes);
    void announce(std::unique_lock<std::mutex>& lock);

    const std::chrono::milliseconds interval_;
    mutable std::mutex mutex_;
    std::condition_variable room_;
    std::deque<EntryBatch> pending_;
    // Batches the window has taken and handed back, to be filled again without allocating.
    std::vector<EntryBatch> spare_;
    // Entries added since the clock was last read.
    unsigned sinceClock_ = 0;
    std::size_t waitingEntries_ = 0;
    std::size_t waitingBytes_ = 0;
    std::size_t maxEntries_ = kMaxWaitingEntries;
    std::size_t maxBytes_ = kMaxWaitingBytes;
    std::atomic<bool> stop_{false};
    bool dropping_ = false; // stopped, and the backlog was full once since
    bool held_ = false;     // the search thread waits for room
    Progress progress_;
    // The files being read now, first started first: one for each reading thread.
    std::deque<std::string> reading_;
    std::vector<Unreadable> unreadable_;
    std::string failure_;
    std::chrono::steady_clock::time_point lastSignal_{};
    bool signalOutstanding_ = false;
};

} // namespace lineseek::ui
