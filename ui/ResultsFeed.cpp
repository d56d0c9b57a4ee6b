// The hand-off between a search thread and the window (see ResultsFeed.h).

#include "ui/ResultsFeed.h"

#include <algorithm>

namespace lineseek::ui {

// --- EntryBatch ---

void EntryBatch::reserve(std::size_t entries, std::size_t bytes) {
    items_.reserve(entries);
    bytes_.reserve(bytes);
}

void EntryBatch::addFile(std::string_view path) {
    items_.push_back({lineseek::EntryKind::File, false, 1, 0, bytes_.size(), path.size()});
    bytes_.append(path);
}

void EntryBatch::addMatch(std::int64_t lineNumber, std::string_view line, bool cut,
                          std::int64_t inFile) {
    if (line.size() > kMaxEntryBytes) {
        line = line.substr(0, kMaxEntryBytes);
        cut = true;
    }
    items_.push_back(
        {lineseek::EntryKind::Match, cut, lineNumber, inFile, bytes_.size(), line.size()});
    bytes_.append(line);
}

void EntryBatch::clear() {
    items_.clear();
    bytes_.clear();
}

// --- ResultsFeed ---

ResultsFeed::ResultsFeed(std::chrono::milliseconds interval, QObject* parent)
    : QObject(parent), interval_(interval) {}

namespace {

// Room a new batch starts with: a batch of short lines fills it without growing.
constexpr std::size_t kBatchStartBytes = 64 * 1024;
// Batches kept for filling again, and the most room one may hold (a batch of long lines is
// freed).
constexpr std::size_t kSpareBatches = 4;
constexpr std::size_t kSpareBatchBytes = 4 * kBatchStartBytes;

} // namespace

EntryBatch& ResultsFeed::batchToFill() {
    if (pending_.empty() || pending_.back().size() >= kBatchEntries) {
        if (spare_.empty()) {
            pending_.emplace_back().reserve(kBatchEntries, kBatchStartBytes);
        } else {
            pending_.push_back(std::move(spare_.back()));
            spare_.pop_back();
        }
        // A batch begun: time to see whether the window should be told.
        sinceClock_ = kClockEvery;
    }
    return pending_.back();
}

bool ResultsFeed::full() const {
    return waitingEntries_ >= maxEntries_ || waitingBytes_ >= maxBytes_;
}

bool ResultsFeed::awaitRoom(std::unique_lock<std::mutex>& lock) {
    while (!dropping_ && full()) {
        if (stop_.load()) {
            dropping_ = true;
            break;
        }
        // The window may not have been told yet (the interval had not passed): tell it now,
        // or nothing would take the batches this thread waits on.
        if (!signalOutstanding_) {
            announce(lock);
            continue;
        }
        held_ = true;
        room_.wait(lock);
        held_ = false;
    }
    return !dropping_;
}

void ResultsFeed::fileEntry(std::string_view path) {
    std::unique_lock lock(mutex_);
    if (!awaitRoom(lock)) {
        return;
    }
    EntryBatch& batch = batchToFill();
    const std::size_t before = batch.byteCount();
    batch.addFile(path);
    entryAdded(lock, batch.byteCount() - before);
}

void ResultsFeed::matchEntry(std::int64_t lineNumber, std::string_view line, bool cut) {
    matchEntryAt(lineNumber, UINT64_MAX, line, cut);
}

void ResultsFeed::matchEntryAt(std::int64_t lineNumber, std::uint64_t offset, std::string_view line,
                               bool cut) {
    std::unique_lock lock(mutex_);
    if (!awaitRoom(lock)) {
        return;
    }
    EntryBatch& batch = batchToFill();
    const std::size_t before = batch.byteCount();
    batch.addMatch(
        lineNumber, line, cut,
        offset > static_cast<std::uint64_t>(INT64_MAX) ? -1 : static_cast<std::int64_t>(offset));
    entryAdded(lock, batch.byteCount() - before);
}

void ResultsFeed::entryAdded(std::unique_lock<std::mutex>& lock, std::size_t bytes) {
    ++waitingEntries_;
    waitingBytes_ += bytes;
    if (signalOutstanding_) {
        return;
    }
    // The clock is read at a run's first entries, at every batch begun and every few dozen
    // entries: reading it for each of millions of entries costs more than taking them.
    if (++sinceClock_ < kClockEvery && lastSignal_ != std::chrono::steady_clock::time_point{}) {
        return;
    }
    sinceClock_ = 0;
    if (std::chrono::steady_clock::now() - lastSignal_ < interval_) {
        return;
    }
    announce(lock);
}

// Emits batchReady() without the lock (a direct connection may take batches at once); returns
// with it held again.
void ResultsFeed::announce(std::unique_lock<std::mutex>& lock) {
    signalOutstanding_ = true;
    lastSignal_ = std::chrono::steady_clock::now();
    lock.unlock();
    emit batchReady();
    lock.lock();
}

void ResultsFeed::fileScanning(std::string_view) {
    std::lock_guard lock(mutex_);
    progress_.started = true;
}

void ResultsFeed::fileReading(std::string_view path) {
    std::lock_guard lock(mutex_);
    reading_.emplace_back(path);
    progress_.started = true;
}

void ResultsFeed::fileReadEnded(std::string_view path) {
    std::lock_guard lock(mutex_);
    const auto done = std::find(reading_.begin(), reading_.end(), path);
    if (done == reading_.end()) {
        return;
    }
    // Named until another is started or the run ends, so the label does not blink between two
    // files.
    if (reading_.size() == 1) {
        progress_.currentFile = std::move(*done);
    }
    reading_.erase(done);
}

void ResultsFeed::countersChanged(std::int64_t filesScanned, std::int64_t filesFound) {
    std::lock_guard lock(mutex_);
    progress_.filesScanned = filesScanned;
    progress_.filesFound = filesFound;
    progress_.started = true;
}

void ResultsFeed::unreadable(std::string_view path, std::string_view reason) {
    std::lock_guard lock(mutex_);
    unreadable_.push_back({std::string(path), std::string(reason)});
}

void ResultsFeed::runFailed(std::string_view, std::string_view reason) {
    std::lock_guard lock(mutex_);
    failure_.assign(reason);
}

bool ResultsFeed::takeBatch(EntryBatch& batch) {
    std::lock_guard lock(mutex_);
    if (pending_.empty()) {
        signalOutstanding_ = false;
        return false;
    }
    if (batch.size() > 0 && spare_.size() < kSpareBatches &&
        batch.byteCapacity() <= kSpareBatchBytes) {
        batch.clear();
        spare_.push_back(std::move(batch));
    }
    batch = std::move(pending_.front());
    pending_.pop_front();
    waitingEntries_ -= batch.size();
    waitingBytes_ -= batch.byteCount();
    if (pending_.empty()) {
        signalOutstanding_ = false;
    }
    // The search thread goes on once half the limit is free, not at every batch taken.
    if (held_ && waitingEntries_ <= maxEntries_ / 2 && waitingBytes_ <= maxBytes_ / 2) {
        room_.notify_all();
    }
    return true;
}

ResultsFeed::Progress ResultsFeed::progress() const {
    std::lock_guard lock(mutex_);
    Progress progress = progress_;
    if (!reading_.empty()) {
        progress.currentFile = reading_.front();
    }
    return progress;
}

std::string ResultsFeed::failure() const {
    std::lock_guard lock(mutex_);
    return failure_;
}

std::vector<ResultsFeed::Unreadable> ResultsFeed::takeUnreadable() {
    std::vector<Unreadable> list;
    std::lock_guard lock(mutex_);
    std::swap(list, unreadable_);
    return list;
}

void ResultsFeed::stop() {
    std::lock_guard lock(mutex_);
    stop_.store(true);
    // A held search thread holds an entry that found the backlog full: it is dropped, with
    // every later one, whether or not the window takes batches before that thread runs again.
    if (held_) {
        dropping_ = true;
    }
    room_.notify_all();
}

void ResultsFeed::reset() {
    std::lock_guard lock(mutex_);
    pending_.clear();
    sinceClock_ = 0;
    waitingEntries_ = 0;
    waitingBytes_ = 0;
    stop_.store(false);
    dropping_ = false;
    progress_ = Progress{};
    reading_.clear();
    unreadable_.clear();
    failure_.clear();
    signalOutstanding_ = false;
    lastSignal_ = {};
}

void ResultsFeed::setBacklogLimit(std::size_t entries, std::size_t bytes) {
    std::lock_guard lock(mutex_);
    maxEntries_ = std::max<std::size_t>(entries, 1);
    maxBytes_ = std::max<std::size_t>(bytes, 1);
    room_.notify_all();
}

std::size_t ResultsFeed::waitingEntries() const {
    std::lock_guard lock(mutex_);
    return waitingEntries_;
}

} // namespace lineseek::ui
