// Result entries (see ResultEntries.h).

#include "search/entries/ResultEntries.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace lineseek {

namespace {

// The same layout as the list's records: the kind in the top bit, the cut flag below it, and a
// 30-bit byte count.
constexpr std::uint32_t kMatchFlag = 1u << 31;
constexpr std::uint32_t kCutFlag = 1u << 30;
constexpr std::uint32_t kLengthMask = kCutFlag - 1;

} // namespace

LineNumberField::LineNumberField(std::int64_t lineNumber, LineMark mark) {
    // Digits from the right; the magnitude as unsigned so that the smallest number has one.
    char digits[24];
    std::size_t count = 0;
    std::uint64_t n = lineNumber < 0 ? 0 - static_cast<std::uint64_t>(lineNumber)
                                     : static_cast<std::uint64_t>(lineNumber);
    do {
        digits[count++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    if (lineNumber < 0) {
        digits[count++] = '-';
    }
    for (std::size_t pad = count; pad < kWidth; ++pad) {
        text_[size_++] = ' ';
    }
    while (count > 0) {
        text_[size_++] = digits[--count];
    }
    text_[size_++] = static_cast<char>(mark);
    text_[size_++] = ' ';
}

// Every number from 0 to 999999 pads to exactly six characters, so the fast path skips the digit
// count. 1000000 takes the loop and gives 7+2 = 9.
std::size_t LineNumberField::size(std::int64_t lineNumber) {
    if (lineNumber >= 0 && lineNumber < 1'000'000) {
        return kWidth + 2; // the six characters of every number below a million, and ": "
    }
    std::size_t count = lineNumber < 0 ? 2 : 1; // the sign and the last digit
    for (std::int64_t n = lineNumber / 10; n != 0; n /= 10) {
        ++count;
    }
    return std::max(count, kWidth) + 2;
}

ResultEntries::ResultEntries(const ResultEntries& other) {
    *this = other;
}

// Replaying entries gives the copy private chunks, with nothing shared with snapshots or writers.
// Offsets come along, and the back distances to file entries are recomputed.
ResultEntries& ResultEntries::operator=(const ResultEntries& other) {
    if (this == &other) {
        return *this;
    }
    clear();
    for (std::size_t i = 0; i < other.count_; ++i) {
        if (other.kind(i) == EntryKind::File) {
            addFile(other.bytes(i));
        } else {
            addMatch(other.lineNumber(i), other.bytes(i), other.cut(i), other.offset(i));
        }
    }
    return *this;
}

// The index must be below size(); the split is 8192 records per chunk.
const ResultEntries::Record& ResultEntries::record(std::size_t index) const {
    return records_[index / kRecordsPerChunk][index % kRecordsPerChunk];
}

// Keep is shared by the list and Writer and works on the tail it is given. Any block it allocates
// comes back through begun and begunBytes for the caller to hold, since tail.next only points into
// it. Texts over 256 KiB get their own block and leave the tail alone. Shorter ones open a new 1
// MiB chunk when the tail's rest is too small.
const char* ResultEntries::Keep(ByteTail& tail, std::string_view bytes,
                                std::shared_ptr<char[]>& begun, std::size_t& begunBytes) {
    if (bytes.empty()) {
        return nullptr;
    }
    if (bytes.size() > kByteChunk / 4) {
        // A long line gets a block of its own rather than wasting a chunk's tail.
        begun = std::make_shared_for_overwrite<char[]>(bytes.size());
        begunBytes = bytes.size();
        std::memcpy(begun.get(), bytes.data(), bytes.size());
        return begun.get();
    }
    if (bytes.size() > tail.free) {
        begun = std::make_shared_for_overwrite<char[]>(kByteChunk);
        begunBytes = kByteChunk;
        tail.next = begun.get();
        tail.free = kByteChunk;
    }
    char* kept = tail.next;
    std::memcpy(kept, bytes.data(), bytes.size());
    tail.next += bytes.size();
    tail.free -= bytes.size();
    return kept;
}

std::string_view ResultEntries::FileBytes(std::string_view path) {
    return path.substr(0, std::min<std::size_t>(path.size(), kLengthMask));
}

// Sets cut only when it truncates; a caller's true passes through unchanged.
std::string_view ResultEntries::MatchBytes(std::string_view line, bool& cut) {
    if (line.size() > kLengthMask) {
        cut = true;
        return line.substr(0, kLengthMask);
    }
    return line;
}

// No flag bits make it a File entry. A back distance of 0 makes filePath resolve to the entry
// itself.
ResultEntries::Record ResultEntries::FileRecord(const char* kept, std::string_view bytes) {
    return Record{kept, 1, 0, static_cast<std::uint32_t>(bytes.size()), 0};
}

// Every negative offset is stored as -1. back is the distance to the owning file entry: a file at
// 100 and a match at 103 give 3, and filePath(103) reads bytes(100).
ResultEntries::Record ResultEntries::MatchRecord(const char* kept, std::string_view bytes,
                                                 std::int64_t lineNumber, bool cut,
                                                 std::int64_t offset, std::size_t back) {
    const std::uint32_t length =
        static_cast<std::uint32_t>(bytes.size()) | kMatchFlag | (cut ? kCutFlag : 0u);
    return Record{kept, lineNumber, offset < 0 ? -1 : offset, length,
                  static_cast<std::uint32_t>(std::min<std::size_t>(back, UINT32_MAX))};
}

// sharedLast_ means the last record chunk is also held by a snapshot or writer. The list's entries
// so far are copied into a private chunk before this slot is written.
void ResultEntries::add(const Record& record) {
    const std::size_t slot = count_ % kRecordsPerChunk;
    if (slot == 0 && count_ / kRecordsPerChunk == records_.size()) {
        records_.push_back(std::make_shared_for_overwrite<Record[]>(kRecordsPerChunk));
        sharedLast_ = false;
    } else if (sharedLast_) {
        // The writer the chunk came from may fill the slots from here on: the list's own
        // entries go into a copy.
        auto own = std::make_shared_for_overwrite<Record[]>(kRecordsPerChunk);
        std::copy_n(records_.back().get(), slot, own.get());
        records_.back() = std::move(own);
        sharedLast_ = false;
    }
    records_[count_ / kRecordsPerChunk][slot] = record;
    ++count_;
}

// Blocks are kept alive by chunks_. Their order there does not matter, because tail_ keeps its own
// pointer into the current chunk.
const char* ResultEntries::keep(std::string_view bytes) {
    std::shared_ptr<char[]> begun;
    std::size_t begunBytes = 0;
    const char* kept = Keep(tail_, bytes, begun, begunBytes);
    if (begun) {
        chunks_.push_back(std::move(begun));
        chunkBytes_ += begunBytes;
    }
    return kept;
}

// lastFile_ is the entry's absolute index; later matches store their distance back to it.
void ResultEntries::addFile(std::string_view path) {
    const std::string_view bytes = FileBytes(path);
    lastFile_ = count_;
    haveFile_ = true;
    add(FileRecord(keep(bytes), bytes));
}

void ResultEntries::addMatch(std::int64_t lineNumber, std::string_view line, bool cut,
                             std::int64_t offset) {
    if (!haveFile_) {
        return;
    }
    const std::string_view bytes = MatchBytes(line, cut);
    add(MatchRecord(keep(bytes), bytes, lineNumber, cut, offset, count_ - lastFile_));
}

// Shares record and byte chunks by pointer instead of copying. sharedLast_ makes the copy's first
// own add copy its last chunk, so it never writes slots the source may fill. An empty tail_ sends
// the copy's bytes into a new chunk.
ResultEntries ResultEntries::snapshot() const {
    ResultEntries copy;
    copy.records_ = records_;
    copy.count_ = count_;
    copy.sharedLast_ = true;
    copy.chunks_ = chunks_;
    copy.lastFile_ = lastFile_;
    copy.haveFile_ = haveFile_;
    return copy;
}

// The byte chunks are taken whether or not the block holds records.
void ResultEntries::adopt(const Block& block) {
    // The bytes stay where the writer put them, whichever way the records come in.
    chunks_.insert(chunks_.end(), block.byteChunks_.begin(), block.byteChunks_.end());
    chunkBytes_ += block.byteChunkBytes_;
    if (block.empty()) {
        return;
    }
    const std::size_t slot = count_ % kRecordsPerChunk;
    const std::shared_ptr<Record[]>& first = block.records_.front();
    // The fast path needs the block's first slot to be the list's next slot. That holds when the
    // writer was reset with the list's count, since reset sets first_ = listed % 8192.
    if (block.firstSlot_ != slot) {
        adoptByCopying(block);
        return;
    }
    if (slot == 0) {
        records_.push_back(first);
    } else if (records_.back() != first) {
        // The writer began where the list ends: the chunk's first slots, which the writer
        // never fills, take the list's last entries, and the chunk takes the place of the
        // list's last one.
        std::copy_n(records_.back().get(), slot, first.get());
        records_.back() = first;
    }
    // The writer may still fill the rest of the last chunk, so the list must copy before writing
    // there.
    records_.insert(records_.end(), block.records_.begin() + 1, block.records_.end());
    count_ += block.count_;
    sharedLast_ = true;
    // A match entry the list adds itself later belongs to the block's last file.
    const std::size_t last = count_ - 1;
    // Because the record stores its distance to its file, the last entry at 500 with distance 7
    // gives lastFile_ 493. A file entry gives its own index.
    lastFile_ = last - record(last).file;
    haveFile_ = true;
}

// Walks the block's records from firstSlot_, moving to the next chunk after slot 8191, and adds
// each one. Relative order is kept, so back distances stay valid.
void ResultEntries::adoptByCopying(const Block& block) {
    std::size_t chunk = 0;
    std::size_t slot = block.firstSlot_;
    for (std::size_t i = 0; i < block.count_; ++i) {
        if (slot == kRecordsPerChunk) {
            ++chunk;
            slot = 0;
        }
        add(block.records_[chunk][slot++]);
    }
    const std::size_t last = count_ - 1;
    lastFile_ = last - record(last).file;
    haveFile_ = true;
}

// Resetting tail_ makes the next keep open a new chunk instead of writing into memory just
// released.
void ResultEntries::clear() {
    records_.clear();
    records_.shrink_to_fit();
    sharedLast_ = false;
    chunks_.clear();
    chunks_.shrink_to_fit();
    count_ = 0;
    tail_ = {};
    chunkBytes_ = 0;
    lastFile_ = 0;
    haveFile_ = false;
}

std::size_t ResultEntries::size() const {
    return count_;
}

EntryKind ResultEntries::kind(std::size_t index) const {
    return (record(index).length & kMatchFlag) ? EntryKind::Match : EntryKind::File;
}

std::int64_t ResultEntries::lineNumber(std::size_t index) const {
    return record(index).line;
}

std::int64_t ResultEntries::offset(std::size_t index) const {
    return record(index).offset;
}

std::string_view ResultEntries::bytes(std::size_t index) const {
    const Record& r = record(index);
    return std::string_view(r.data, r.length & kLengthMask);
}

bool ResultEntries::cut(std::size_t index) const {
    return (record(index).length & kCutFlag) != 0;
}

// A file entry's distance is 0, so it resolves to itself.
std::string_view ResultEntries::filePath(std::size_t index) const {
    return bytes(index - record(index).file);
}

std::optional<ResultEntries::Location> ResultEntries::resolve(std::ptrdiff_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= count_) {
        return std::nullopt;
    }
    const std::size_t i = static_cast<std::size_t>(index);
    return Location{std::string(filePath(i)), lineNumber(i), offset(i)};
}

// Chunks shared with snapshots or writers are counted here too.
std::size_t ResultEntries::memoryBytes() const {
    return records_.size() * kRecordsPerChunk * sizeof(Record) + chunkBytes_ +
           records_.capacity() * sizeof(records_[0]) + chunks_.capacity() * sizeof(chunks_[0]);
}

// --- Writer ---

const char* ResultEntries::Writer::keep(std::string_view bytes) {
    // Each new block goes to byteChunks_ under the lock, so the next take hands it over with the
    // records that point into it.
    std::shared_ptr<char[]> begun;
    std::size_t begunBytes = 0;
    const char* kept = Keep(tail_, bytes, begun, begunBytes);
    if (begun) {
        // take moves byteChunks_ away, but the writer still cuts texts from the current chunk;
        // byteChunk_ keeps that chunk alive.
        if (begunBytes == kByteChunk) {
            byteChunk_ = begun;
        }
        std::lock_guard lock(mutex_);
        byteChunks_.push_back(std::move(begun));
        byteChunkBytes_ += begunBytes;
        // Folding the published count into the segment totals under the lock means take never
        // counts an entry twice or misses one.
        newSegment();
    }
    return kept;
}

// After reset, slot_ is full, so the first add allocates. The first chunk starts at first_, so
// writer entry n lies in slot first_ + n counted across chunks.
void ResultEntries::Writer::add(const Record& record, std::size_t bytes) {
    if (slot_ == kRecordsPerChunk) {
        records_ = std::make_shared_for_overwrite<Record[]>(kRecordsPerChunk);
        slot_ = written_ == 0 ? first_ : 0;
        std::lock_guard lock(mutex_);
        chunks_.push_back(records_);
        newSegment();
    }
    records_[slot_++] = record;
    ++written_;
    writtenBytes_ += bytes;
    // Each entry adds one at bit kEntriesShift and its byte count below. The release store comes
    // after the record is written, so a take that acquires the value sees the record.
    segment_ += (std::uint64_t{1} << kEntriesShift) + bytes;
    published_.store(segment_, std::memory_order_release);
}

void ResultEntries::Writer::newSegment() {
    segmentEntries_ += segment_ >> kEntriesShift;
    segmentBytes_ += segment_ & ((std::uint64_t{1} << kEntriesShift) - 1);
    segment_ = 0;
    published_.store(0, std::memory_order_relaxed);
}

// lastFile_ counts the writer's own entries. Back distances are relative, so they stay valid once
// the list adopts them.
void ResultEntries::Writer::addFile(std::string_view path) {
    const std::string_view bytes = FileBytes(path);
    const char* kept = keep(bytes);
    lastFile_ = written_;
    haveFile_ = true;
    add(FileRecord(kept, bytes), bytes.size());
}

void ResultEntries::Writer::addMatch(std::int64_t lineNumber, std::string_view line, bool cut,
                                     std::int64_t offset) {
    if (!haveFile_) {
        return;
    }
    const std::string_view bytes = MatchBytes(line, cut);
    const char* kept = keep(bytes);
    add(MatchRecord(kept, bytes, lineNumber, cut, offset, written_ - lastFile_), bytes.size());
}

// Hands over the records published since the last take, as the chunks holding them, plus every
// byte chunk begun since. Chunks taken whole are dropped. Example: first_ 100, taken 0, written
// 8200 gives begin 100 and end 8300, so chunks 0 and 1 go out with firstSlot_ 100. Chunk 0 is then
// dropped and chunk 1, still being filled, stays.
ResultEntries::Block ResultEntries::Writer::take() {
    Block block;
    std::lock_guard lock(mutex_);
    const std::uint64_t segment = published_.load(std::memory_order_acquire);
    const std::size_t written = segmentEntries_ + (segment >> kEntriesShift);
    const std::size_t bytes = segmentBytes_ + (segment & ((std::uint64_t{1} << kEntriesShift) - 1));
    const std::size_t taken = taken_.load(std::memory_order_relaxed);
    if (written == taken) {
        // Byte chunks begun for an entry not yet written go with that entry.
        return block;
    }
    block.count_ = written - taken;
    block.bytes_ = bytes - takenBytes_.load(std::memory_order_relaxed);
    {
        // Entry n of the writer lies in slot first_ + n of its chunks, counted on end to end.
        const std::size_t begin = first_ + taken;
        const std::size_t end = first_ + written;
        for (std::size_t c = begin / kRecordsPerChunk; c <= (end - 1) / kRecordsPerChunk; ++c) {
            // Subtracting chunksDropped_ maps absolute chunk numbers onto what is left of chunks_.
            block.records_.push_back(chunks_[c - chunksDropped_]);
        }
        block.firstSlot_ = begin % kRecordsPerChunk;
        block.byteChunks_ = std::move(byteChunks_);
        byteChunks_.clear();
        block.byteChunkBytes_ = std::exchange(byteChunkBytes_, 0);
        // Chunks taken whole are the reader's now.
        while (!chunks_.empty() && (chunksDropped_ + 1) * kRecordsPerChunk <= end) {
            chunks_.pop_front();
            ++chunksDropped_;
        }
    }
    // Stored with release so that waiting and the next take start where this one ended.
    taken_.store(written, std::memory_order_release);
    takenBytes_.store(bytes, std::memory_order_release);
    return block;
}

// Entries published but not yet taken.
std::size_t ResultEntries::Writer::waiting() const {
    std::lock_guard lock(mutex_);
    const std::uint64_t segment = published_.load(std::memory_order_acquire);
    return segmentEntries_ + (segment >> kEntriesShift) - taken_.load(std::memory_order_relaxed);
}

// Prepares the writer for entries that follow the list's `listed` entries, so its slots line up
// with the list's and adopt can use the fast path. The shared counters are cleared under the lock,
// so a concurrent take sees either the old state or an empty one.
void ResultEntries::Writer::reset(std::size_t listed) {
    first_ = listed % kRecordsPerChunk;
    written_ = 0;
    writtenBytes_ = 0;
    records_.reset();
    slot_ = kRecordsPerChunk;
    byteChunk_.reset();
    tail_ = {};
    lastFile_ = 0;
    haveFile_ = false;
    segment_ = 0;
    std::lock_guard lock(mutex_);
    chunks_.clear();
    chunksDropped_ = 0;
    byteChunks_.clear();
    byteChunkBytes_ = 0;
    segmentEntries_ = 0;
    segmentBytes_ = 0;
    published_.store(0, std::memory_order_relaxed);
    taken_.store(0, std::memory_order_relaxed);
    takenBytes_.store(0, std::memory_order_relaxed);
}

} // namespace lineseek
