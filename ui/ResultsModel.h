#pragma once

#include <QAbstractListModel>
#include <QObject>
#include <QSize>
#include <QString>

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

// The most bytes of a line that a result entry keeps. A longer line is shown cut there and
// ends in an ellipsis: one match in a minified or binary file can be megabytes long, and a
// million entries must fit in memory. The viewer still shows the whole line.
inline constexpr std::size_t kMaxEntryBytes = 4096;

// Tabs in the list stop at every eighth column.
inline constexpr int kTabWidth = 8;

// Appends the bytes of a line or a path as the list shows them, counting columns from
// `column` (updated) so that tabs expand to the next tab stop of the whole entry:
// - valid UTF-8 is decoded;
// - a byte that does not start a valid UTF-8 sequence is taken as Latin-1;
// - control bytes (0-31 but tab, and 127) show as their symbols U+2400-U+2421, C1 controls
//   (128-159, decoded or not) as U+FFFD, so nothing in a line is invisible;
// - with `cut`, a sequence left incomplete by the cut is dropped and an ellipsis ends the text.
void AppendDisplayText(QString& out, std::string_view bytes, bool cut, int& column);

// The text of one entry as the list shows it: a file entry's path, or a match entry's line
// number in six columns, ": " and the line.
QString EntryDisplayText(lineseek::EntryKind kind, std::int64_t lineNumber, std::string_view bytes,
                         bool cut);

// Entries on their way to the list, packed into one string so that a batch of thousands
// moves between threads as two allocations. Lines longer than kMaxEntryBytes are cut here.
class EntryBatch {
public:
    struct Item {
        lineseek::EntryKind kind;
        bool cut;
        std::int64_t lineNumber;
        std::size_t offset;
        std::size_t length;
    };

    void addFile(std::string_view path);
    void addMatch(std::int64_t lineNumber, std::string_view line, bool cut);
    void clear();

    std::size_t size() const { return items_.size(); }
    // Bytes of lines and paths held.
    std::size_t byteCount() const { return bytes_.size(); }
    bool empty() const { return items_.empty(); }
    const std::vector<Item>& items() const { return items_; }
    std::string_view bytes(const Item& item) const {
        return std::string_view(bytes_).substr(item.offset, item.length);
    }

private:
    std::vector<Item> items_;
    std::string bytes_;
};

// The results list's model: the entries of every run since the list was last cleared, kept
// compactly (kind, line number, file, the kept bytes) with their text made only when a row
// is painted. Every row has the same size, so the view lays out a million rows without
// asking for them.
class ResultsModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit ResultsModel(QObject* parent = nullptr);

    QModelIndex index(int row, int column = 0,
                      const QModelIndex& parent = QModelIndex()) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Appends the batch with one row insertion.
    void append(const EntryBatch& batch);
    // Adds the batch to the entries without showing it yet; publish() then shows everything
    // staged as one row insertion, so the view lays its rows out once for many batches.
    void stage(const EntryBatch& batch);
    void publish();
    void clear();

    // The size every row reports; the width is the list's horizontal extent.
    void setItemSize(QSize size);
    QSize itemSize() const { return itemSize_; }

    // Rows the view knows of; entries staged but not yet published are not among them.
    std::size_t rows() const { return rows_; }
    QString displayText(std::size_t row) const;
    const lineseek::ResultEntries& entries() const { return entries_; }

private:
    lineseek::ResultEntries entries_;
    std::size_t rows_ = 0;
    QSize itemSize_;
};

// The sink a search in the window reports to. The search thread calls the sink's methods;
// the window takes what has gathered on its own thread. Entries wait in chunks of a
// thousand, and the window is told about them through batchReady() at most once per
// interval, so a search finding a million lines costs the window a few dozen wake-ups a
// second, not a million, and the window can take them a slice at a time.
//
// What waits is bounded: once more than the backlog limit (entries or bytes) waits, the search
// thread is held in fileEntry()/matchEntry() until the window has taken half of it. So a search
// that finds lines faster than the list takes them runs at the list's pace instead of piling up
// millions of entries between the two. After cancel() the search thread is never held: the
// entries it still delivers while the run winds down (files it had finished before it saw the
// stop flag) are kept while there is room, so the list and the counters agree; once the
// backlog is full, that entry and every later one of the run are dropped, so what is kept is
// still the run's first entries in order. The run is being stopped: what it would have added
// past a full backlog is not wanted, and waiting for the window to take it would delay the
// stop, or hang it when the window is closing.
//
// Progress (the file being scanned and the counters) is only stored: the window reads it on
// its own timer. Unreadable files are collected for the report after the run.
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

    // Entries per chunk: the list takes whole chunks, so a chunk is small enough to be taken
    // in well under a millisecond.
    static constexpr std::size_t kChunkEntries = 1024;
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
    void fileScanning(std::string_view path) override;
    void countersChanged(std::int64_t filesScanned, std::int64_t filesFound) override;
    void unreadable(std::string_view path, std::string_view reason) override;

    // Window thread: moves the oldest waiting chunk into `chunk`; false when none waits.
    bool takeChunk(EntryBatch& chunk);
    Progress progress() const;
    std::vector<Unreadable> takeUnreadable();
    // Any thread: releases a search thread waiting for room; until reset(), entries are kept
    // while there is room and dropped from the first one that finds the backlog full.
    // Entries already waiting stay to be taken.
    void cancel();
    // Forgets everything gathered, before a new run, and takes entries again.
    void reset();
    // Sets the backlog limit (the defaults above); for tests that need a small one.
    void setBacklogLimit(std::size_t entries, std::size_t bytes);
    // Entries waiting now.
    std::size_t waitingEntries() const;

signals:
    // Entries are waiting; emitted on the search thread, so connect it queued. After one
    // announcement the next comes only once the window has taken every chunk.
    void batchReady();

private:
    // Waits (with `lock` held on entry and return) until there is room for an entry; false
    // when the entry is to be dropped.
    bool awaitRoom(std::unique_lock<std::mutex>& lock);
    bool full() const;
    EntryBatch& chunkToFill();
    void entryAdded(std::unique_lock<std::mutex>& lock, std::size_t bytes);
    void announce(std::unique_lock<std::mutex>& lock);

    const std::chrono::milliseconds interval_;
    mutable std::mutex mutex_;
    std::condition_variable room_;
    std::deque<EntryBatch> pending_;
    std::size_t waitingEntries_ = 0;
    std::size_t waitingBytes_ = 0;
    std::size_t maxEntries_ = kMaxWaitingEntries;
    std::size_t maxBytes_ = kMaxWaitingBytes;
    bool cancelled_ = false;
    bool dropping_ = false; // cancelled, and the backlog was full once since
    bool held_ = false;     // the search thread waits for room
    Progress progress_;
    std::vector<Unreadable> unreadable_;
    std::chrono::steady_clock::time_point lastSignal_{};
    bool signalOutstanding_ = false;
};
