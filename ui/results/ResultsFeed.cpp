// The hand-off between a search thread and the window (see ResultsFeed.h).

#include "ui/results/ResultsFeed.h"

#include <algorithm>

#include "ui/results/DisplayText.h"

namespace lineseek::ui {

namespace {

// What a match entry keeps of its line: at most kMaxEntryBytes.
std::string_view EntryLine(std::string_view line, bool& cut) {
    if (line.size() > kMaxEntryBytes) {
        cut = true;
        return line.substr(0, kMaxEntryBytes);
    }
    return line;
}

} // namespace

// --- EntryBatch ---

void EntryBatch::addFile(std::string_view path) {
    items_.push_back({lineseek::EntryKind::File, false, 1, 0, bytes_.size(), path.size()});
    bytes_.append(path);
}

void EntryBatch::addMatch(std::int64_t lineNumber, std::string_view line, bool cut,
                          std::int64_t inFile) {
    line = EntryLine(line, cut);
    items_.push_back(
        {lineseek::EntryKind::Match, cut, lineNumber, inFile, bytes_.size(), line.size()});
    bytes_.append(line);
}

void EntryBatch::clear() {
    items_.clear();
    bytes_.clear();
    block_ = {};
    columns_ = {};
}

// --- ResultsFeed ---

ResultsFeed::ResultsFeed(std::chrono::milliseconds interval, QObject* parent)
    : QObject(parent), interval_(interval) {}

bool ResultsFeed::full() const {
    return writer_.written() - writer_.taken() >= maxEntries_.load(std::memory_order_relaxed) ||
           writer_.writtenBytes() - writer_.takenBytes() >=
               maxBytes_.load(std::memory_order_relaxed);
}

bool ResultsFeed::roomFor() {
    if (dropping_.load(std::memory_order_relaxed)) {
        return false;
    }
    if (!full()) {
        return true;
    }
    std::unique_lock lock(mutex_);
    return awaitRoom(lock);
}

bool ResultsFeed::awaitRoom(std::unique_lock<std::mutex>& lock) {
    while (!dropping_.load() && full()) {
        if (stop_.load()) {
            dropping_.store(true);
            break;
        }
        // The window may not have been told yet (the interval had not passed): tell it now,
        // or nothing would take the entries this thread waits on.
        if (!signalOutstanding_.load()) {
            lock.unlock();
            announce();
            lock.lock();
            continue;
        }
        held_ = true;
        room_.wait(lock);
        held_ = false;
    }
    return !dropping_.load();
}

void ResultsFeed::fileEntry(std::string_view path) {
    lastFile_.reset();
    if (!roomFor()) {
        return;
    }
    lastFile_ = listed_ + writer_.written();
    measure(path, 0, false, AsciiColumnsAtMost(path, 0));
    writer_.addFile(path);
    entryAdded();
}

void ResultsFeed::matchEntry(std::int64_t lineNumber, std::string_view line, bool cut) {
    matchEntryAt(lineNumber, UINT64_MAX, line, cut);
}

void ResultsFeed::matchEntryAt(std::int64_t lineNumber, std::uint64_t offset, std::string_view line,
                               bool cut) {
    matchEntryNoted(lineNumber, offset, line, cut, noteLine(lineNumber, line, cut));
}

std::int32_t ResultsFeed::noteLine(std::int64_t lineNumber, std::string_view line, bool cut) const {
    line = EntryLine(line, cut);
    return AsciiColumnsAtMost(line, static_cast<int>(lineseek::EntryRow::FieldSize(
                                        lineseek::EntryKind::Match, lineNumber)));
}

void ResultsFeed::matchEntryNoted(std::int64_t lineNumber, std::uint64_t offset,
                                  std::string_view line, bool cut, std::int32_t note) {
    if (!roomFor()) {
        return;
    }
    line = EntryLine(line, cut);
    // Before any file entry the store leaves a match out, and there is nothing to measure.
    if (writer_.written() > 0) {
        measure(
            line,
            static_cast<int>(lineseek::EntryRow::FieldSize(lineseek::EntryKind::Match, lineNumber)),
            cut, note);
    }
    writer_.addMatch(
        lineNumber, line, cut,
        offset > static_cast<std::uint64_t>(INT64_MAX) ? -1 : static_cast<std::int64_t>(offset));
    entryAdded();
}

void ResultsFeed::measure(std::string_view bytes, int start, bool cut, int most) {
    // Most entries cannot be wider than one already measured: counting their tab stops is left.
    int& widest = cut ? widest_.widestCut : widest_.widest;
    if (most >= 0 && most <= widest) {
        return;
    }
    const int columns = most < 0 ? -1 : AsciiColumns(bytes, start);
    if (columns >= 0 && columns <= widest) {
        return;
    }
    // Before the entry is written, so the window never takes it without its width.
    std::lock_guard lock(mutex_);
    widest_.entry = writer_.written();
    if (columns < 0) {
        others_.push_back(widest_.entry);
        return;
    }
    widest = columns;
    widestFrom_.push_back(widest_);
}

void ResultsFeed::entryAdded() {
    if (signalOutstanding_.load(std::memory_order_relaxed)) {
        return;
    }
    // The clock is read at a run's first entry, at an entry the window finds alone (it had
    // taken every one before) and every few dozen entries: reading it for each of millions of
    // entries costs more than taking them.
    if (++sinceClock_ < kClockEvery && lastSignal_ != std::chrono::steady_clock::time_point{} &&
        writer_.written() - writer_.taken() > 1) {
        return;
    }
    sinceClock_ = 0;
    if (std::chrono::steady_clock::now() - lastSignal_ < interval_) {
        return;
    }
    announce();
}

void ResultsFeed::announce() {
    signalOutstanding_.store(true);
    lastSignal_ = std::chrono::steady_clock::now();
    emit batchReady();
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
    batch.clear();
    std::lock_guard lock(mutex_);
    batch.block_ = writer_.take();
    // Everything waiting is taken: the next entry may be announced again.
    signalOutstanding_.store(false);
    if (batch.block_.empty()) {
        return false;
    }
    const std::size_t end = writer_.taken();
    const std::size_t first = end - batch.block_.size();
    while (!widestFrom_.empty() && widestFrom_.front().entry < end) {
        widestTaken_ = widestFrom_.front();
        widestFrom_.pop_front();
    }
    batch.columns_.widest = widestTaken_.widest;
    batch.columns_.widestCut = widestTaken_.widestCut;
    while (!others_.empty() && others_.front() < end) {
        batch.columns_.others.push_back(others_.front() - first);
        others_.pop_front();
    }
    if (held_) {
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

void ResultsFeed::fileStamped(const lineseek::FileStamp& stamp, bool steady) {
    if (lastFile_) {
        std::lock_guard lock(mutex_);
        stamps_.push_back({*lastFile_, stamp, steady});
    }
}

std::vector<ResultsFeed::Stamped> ResultsFeed::takeStamps() {
    std::lock_guard lock(mutex_);
    std::vector<Stamped> list;
    std::swap(list, stamps_);
    return list;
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
    // every later one, whether or not the window takes entries before that thread runs again.
    if (held_) {
        dropping_.store(true);
    }
    room_.notify_all();
}

void ResultsFeed::reset(std::size_t listed) {
    std::lock_guard lock(mutex_);
    writer_.reset(listed);
    listed_ = listed;
    lastFile_.reset();
    stamps_.clear();
    sinceClock_ = 0;
    widest_ = {};
    widestFrom_.clear();
    widestTaken_ = {};
    others_.clear();
    stop_.store(false);
    dropping_.store(false);
    progress_ = Progress{};
    reading_.clear();
    unreadable_.clear();
    failure_.clear();
    signalOutstanding_.store(false);
    lastSignal_ = {};
}

void ResultsFeed::setBacklogLimit(std::size_t entries, std::size_t bytes) {
    std::lock_guard lock(mutex_);
    maxEntries_.store(std::max<std::size_t>(entries, 1));
    maxBytes_.store(std::max<std::size_t>(bytes, 1));
    room_.notify_all();
}

std::size_t ResultsFeed::waitingEntries() const {
    return writer_.waiting();
}

} // namespace lineseek::ui
