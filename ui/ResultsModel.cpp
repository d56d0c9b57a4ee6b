/*
 * Turns the stored bytes of result entries into the text the list shows, and moves entries from
 * the search thread to the window's Qt list model. The search thread calls fileEntry() or
 * matchEntry(): each waits in awaitRoom() while the backlog is full, packs the entry into the
 * newest chunk and, at most once per interval, emits batchReady(). The window then calls
 * takeChunk() and passes each chunk to ResultsModel::append(), or to stage() followed by one
 * publish(). All of the feed's state is shared under one mutex, and display text is built only
 * when data() asks for a row.
 */
#include "ui/ResultsModel.h"

#include <algorithm>
#include <cstdio>

#include "ui/Utf8.h"

namespace {

using lineseek::ui::DecodeUtf8;
using lineseek::ui::Utf8;

constexpr char16_t kEllipsis = u'\u2026';
constexpr char16_t kReplacement = u'\uFFFD';

void AppendCodePoint(QString& out, char32_t codePoint) {
    // C1 controls, whether decoded from UTF-8 or taken as Latin-1 bytes, show as U+FFFD so that
    // nothing is invisible.
    if (codePoint >= 0x80 && codePoint <= 0x9F) {
        out.append(QChar(kReplacement));
    } else if (codePoint > 0xFFFF) {
        // QString holds UTF-16, so a code point beyond U+FFFF becomes a surrogate pair; for
        // example, U+1F600 becomes D83D DE00.
        out.append(QChar(QChar::highSurrogate(codePoint)));
        out.append(QChar(QChar::lowSurrogate(codePoint)));
    } else {
        out.append(QChar(static_cast<char16_t>(codePoint)));
    }
}

QString LineNumberField(std::int64_t lineNumber) {
    char field[32];
    std::snprintf(field, sizeof field, "%6lld: ", static_cast<long long>(lineNumber));
    return QString::fromLatin1(field);
}

} // namespace

void AppendDisplayText(QString& out, std::string_view bytes, bool cut, int& column) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        // Printable ASCII is the common case and takes one column per byte, with no decoding.
        if (b >= 0x20 && b < 0x7F) {
            out.append(QLatin1Char(static_cast<char>(b)));
            ++column;
            ++i;
            continue;
        }
        if (b == '\t') {
            // Advances to the next multiple of kTabWidth: at column 5 this adds 3 spaces to reach
            // column 8, and at column 8 it adds a full 8.
            const int spaces = kTabWidth - column % kTabWidth;
            out.append(QString(spaces, QLatin1Char(' ')));
            column += spaces;
            ++i;
            continue;
        }
        if (b < 0x20) {
            // Control bytes map into the Control Pictures block at U+2400 + byte. DEL has its own
            // symbol, U+2421.
            out.append(QChar(static_cast<char16_t>(0x2400 + b)));
        } else if (b == 0x7F) {
            out.append(QChar(u'\u2421'));
        } else {
            int length = 0;
            char32_t codePoint = 0;
            const Utf8 kind = DecodeUtf8(p + i, n - i, length, codePoint);
            // A valid sequence consumes all `length` bytes but counts as one column.
            if (kind == Utf8::Valid) {
                AppendCodePoint(out, codePoint);
                ++column;
                i += static_cast<std::size_t>(length);
                continue;
            }
            // An incomplete sequence is dropped only at the cut end; elsewhere its bytes fall
            // through one at a time as Latin-1.
            if (kind == Utf8::Incomplete && cut) {
                break; // the cut went through a character: show none of it
            }
            // Latin-1: the byte is the code point.
            AppendCodePoint(out, b);
        }
        ++column;
        ++i;
    }
    if (cut) {
        // The ellipsis counts as a column, like any other shown character.
        out.append(QChar(kEllipsis));
        ++column;
    }
}

QString EntryDisplayText(lineseek::EntryKind kind, std::int64_t lineNumber, std::string_view bytes,
                         bool cut) {
    QString text;
    int column = 0;
    if (kind == lineseek::EntryKind::Match) {
        text = LineNumberField(lineNumber);
        // Columns are counted from after the line-number field, so tabs in the line stop at the
        // entry's own tab stops.
        column = static_cast<int>(text.size());
    }
    // Assumes about one UTF-16 unit per byte plus the ellipsis; tabs and surrogate pairs may still
    // make the string grow.
    text.reserve(text.size() + static_cast<qsizetype>(bytes.size()) + 1);
    AppendDisplayText(text, bytes, cut, column);
    return text;
}

// --- EntryBatch ---

void EntryBatch::addFile(std::string_view path) {
    // The offset is the string's size before the append, so each item points at its own bytes.
    items_.push_back({lineseek::EntryKind::File, false, 1, bytes_.size(), path.size()});
    bytes_.append(path);
}

void EntryBatch::addMatch(std::int64_t lineNumber, std::string_view line, bool cut) {
    // The cut may split a UTF-8 sequence; AppendDisplayText drops such a partial sequence because
    // `cut` is set.
    if (line.size() > kMaxEntryBytes) {
        line = line.substr(0, kMaxEntryBytes);
        cut = true;
    }
    items_.push_back({lineseek::EntryKind::Match, cut, lineNumber, bytes_.size(), line.size()});
    bytes_.append(line);
}

void EntryBatch::clear() {
    items_.clear();
    bytes_.clear();
}

// --- ResultsModel ---

ResultsModel::ResultsModel(QObject* parent) : QAbstractListModel(parent) {}

// The view asks for an index per row each time it lays the rows out; this one answers without
// the virtual calls of the general check.
QModelIndex ResultsModel::index(int row, int column, const QModelIndex& parent) const {
    // Compares against rows_, not the entries held, so rows that are staged but not yet published
    // get no index.
    if (parent.isValid() || column != 0 || row < 0 || static_cast<std::size_t>(row) >= rows_) {
        return {};
    }
    return createIndex(row, 0);
}

int ResultsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_);
}

QVariant ResultsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || static_cast<std::size_t>(index.row()) >= rows_) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        return displayText(static_cast<std::size_t>(index.row()));
    case Qt::SizeHintRole:
        // Every row reports the same size, which lets the view lay rows out without asking for
        // each one.
        return itemSize_;
    default:
        return {};
    }
}

Qt::ItemFlags ResultsModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void ResultsModel::append(const EntryBatch& batch) {
    stage(batch);
    publish();
}

void ResultsModel::stage(const EntryBatch& batch) {
    for (const EntryBatch::Item& item : batch.items()) {
        if (item.kind == lineseek::EntryKind::File) {
            entries_.addFile(batch.bytes(item));
        } else {
            entries_.addMatch(item.lineNumber, batch.bytes(item), item.cut);
        }
    }
}

void ResultsModel::publish() {
    const std::size_t total = entries_.size();
    // When nothing is staged, no insertion is signalled; an empty range would otherwise have a
    // last row before its first.
    if (total == rows_) {
        return;
    }
    // With 2048 rows shown and 3072 entries held, this inserts rows 2048 to 3071.
    beginInsertRows(QModelIndex(), static_cast<int>(rows_), static_cast<int>(total) - 1);
    rows_ = total;
    endInsertRows();
}

void ResultsModel::clear() {
    beginResetModel();
    entries_.clear();
    rows_ = 0;
    endResetModel();
}

void ResultsModel::setItemSize(QSize size) {
    itemSize_ = size;
}

QString ResultsModel::displayText(std::size_t row) const {
    return EntryDisplayText(entries_.kind(row), entries_.lineNumber(row), entries_.bytes(row),
                            entries_.cut(row));
}

// --- ResultsFeed ---

ResultsFeed::ResultsFeed(std::chrono::milliseconds interval, QObject* parent)
    : QObject(parent), interval_(interval) {}

EntryBatch& ResultsFeed::chunkToFill() {
    // Only the newest chunk is filled, so a chunk that has reached kChunkEntries is never appended
    // to again.
    if (pending_.empty() || pending_.back().size() >= kChunkEntries) {
        pending_.emplace_back();
    }
    return pending_.back();
}

bool ResultsFeed::full() const {
    return waitingEntries_ >= maxEntries_ || waitingBytes_ >= maxBytes_;
}

bool ResultsFeed::awaitRoom(std::unique_lock<std::mutex>& lock) {
    // The condition is re-checked after each wake, because cancel(), setBacklogLimit() and
    // spurious wake-ups also end the wait.
    while (!dropping_ && full()) {
        // Once set, dropping_ lasts until reset(), so every later entry of the run is dropped and
        // the kept entries stay a prefix in order.
        if (cancelled_) {
            dropping_ = true;
            break;
        }
        // The window may not have been told yet (the interval had not passed): tell it now,
        // or nothing would take the chunks this thread waits on.
        if (!signalOutstanding_) {
            announce(lock);
            continue;
        }
        // takeChunk() notifies only while held_ is set.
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
    EntryBatch& chunk = chunkToFill();
    // Measuring the growth counts the bytes actually stored, which are the truncated length for a
    // long line.
    const std::size_t before = chunk.byteCount();
    chunk.addFile(path);
    entryAdded(lock, chunk.byteCount() - before);
}

void ResultsFeed::matchEntry(std::int64_t lineNumber, std::string_view line, bool cut) {
    std::unique_lock lock(mutex_);
    if (!awaitRoom(lock)) {
        return;
    }
    EntryBatch& chunk = chunkToFill();
    const std::size_t before = chunk.byteCount();
    chunk.addMatch(lineNumber, line, cut);
    entryAdded(lock, chunk.byteCount() - before);
}

void ResultsFeed::entryAdded(std::unique_lock<std::mutex>& lock, std::size_t bytes) {
    ++waitingEntries_;
    waitingBytes_ += bytes;
    // Only one announcement is outstanding at a time; takeChunk() clears the flag once no chunk
    // waits.
    if (signalOutstanding_) {
        return;
    }
    if (std::chrono::steady_clock::now() - lastSignal_ < interval_) {
        return;
    }
    announce(lock);
}

// Emits batchReady() without the lock (a direct connection may take chunks at once); returns
// with it held again.
void ResultsFeed::announce(std::unique_lock<std::mutex>& lock) {
    signalOutstanding_ = true;
    lastSignal_ = std::chrono::steady_clock::now();
    // The mutex is not recursive: a direct connection that calls takeChunk() inside the emit would
    // block on it if it were still held.
    lock.unlock();
    emit batchReady();
    lock.lock();
}

void ResultsFeed::fileScanning(std::string_view path) {
    std::lock_guard lock(mutex_);
    progress_.currentFile.assign(path);
    progress_.started = true;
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

bool ResultsFeed::takeChunk(EntryBatch& chunk) {
    std::lock_guard lock(mutex_);
    if (pending_.empty()) {
        // Clearing the flag here lets the next entry announce again.
        signalOutstanding_ = false;
        return false;
    }
    chunk = std::move(pending_.front());
    pending_.pop_front();
    // The counters drop by exactly what the entries added, because the chunk's size and byte count
    // are unchanged since it was filled.
    waitingEntries_ -= chunk.size();
    waitingBytes_ -= chunk.byteCount();
    if (pending_.empty()) {
        signalOutstanding_ = false;
    }
    // The search thread goes on once half the limit is free, not at every chunk taken.
    if (held_ && waitingEntries_ <= maxEntries_ / 2 && waitingBytes_ <= maxBytes_ / 2) {
        room_.notify_all();
    }
    return true;
}

ResultsFeed::Progress ResultsFeed::progress() const {
    std::lock_guard lock(mutex_);
    return progress_;
}

std::vector<ResultsFeed::Unreadable> ResultsFeed::takeUnreadable() {
    std::vector<Unreadable> list;
    std::lock_guard lock(mutex_);
    // The swap hands over the collected list and leaves the member empty, all under the lock.
    std::swap(list, unreadable_);
    return list;
}

void ResultsFeed::cancel() {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    // Wakes a held thread so that awaitRoom() sees cancelled_ and switches to dropping.
    room_.notify_all();
}

void ResultsFeed::reset() {
    std::lock_guard lock(mutex_);
    // The backlog limits set by setBacklogLimit() survive reset.
    pending_.clear();
    waitingEntries_ = 0;
    waitingBytes_ = 0;
    cancelled_ = false;
    dropping_ = false;
    progress_ = Progress{};
    unreadable_.clear();
    signalOutstanding_ = false;
    lastSignal_ = {};
}

void ResultsFeed::setBacklogLimit(std::size_t entries, std::size_t bytes) {
    std::lock_guard lock(mutex_);
    // A limit of zero would make full() true even with nothing waiting, so the limits are at least
    // 1. The notify lets a held thread re-check against the new limits.
    maxEntries_ = std::max<std::size_t>(entries, 1);
    maxBytes_ = std::max<std::size_t>(bytes, 1);
    room_.notify_all();
}

std::size_t ResultsFeed::waitingEntries() const {
    std::lock_guard lock(mutex_);
    return waitingEntries_;
}
