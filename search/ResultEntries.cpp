// Result entries (see ResultEntries.h).

#include "search/ResultEntries.h"

#include <algorithm>
#include <cstring>

namespace lineseek {

namespace {

// The top bit of Record::length marks a match entry and the next bit a cut line. The low 30 bits
// hold the byte count, so a kept text is at most kLengthMask bytes.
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
    // The sign is pushed after the digits because they are read back in reverse, so it comes out
    // in front.
    if (lineNumber < 0) {
        digits[count++] = '-';
    }
    // The padding counts the sign as a character. With a context mark, -5 becomes four blanks,
    // "-5", "- ": eight characters in all.
    for (std::size_t pad = count; pad < kWidth; ++pad) {
        text_[size_++] = ' ';
    }
    while (count > 0) {
        text_[size_++] = digits[--count];
    }
    text_[size_++] = static_cast<char>(mark);
    text_[size_++] = ' ';
}

// Counts the characters the constructor writes, without writing them. Division truncates toward
// zero, so negatives count the same way: 1234567 gives max(7,6)+2 = 9, and -5 gives max(2,6)+2 =
// 8.
std::size_t LineNumberField::size(std::int64_t lineNumber) {
    std::size_t count = lineNumber < 0 ? 2 : 1; // the sign and the last digit
    for (std::int64_t n = lineNumber / 10; n != 0; n /= 10) {
        ++count;
    }
    return std::max(count, kWidth) + 2;
}

// Uses the default Match mark. Reserving the whole length first means the two appends allocate
// once.
std::string FormatMatchEntry(std::int64_t lineNumber, std::string_view line) {
    const LineNumberField number(lineNumber);
    const std::string_view field = number.text();
    std::string entry;
    entry.reserve(field.size() + line.size());
    entry.append(field);
    entry.append(line);
    return entry;
}

// Copying replays every entry through addFile/addMatch, so the copy owns fresh chunks and rebuilds
// its file indices and cut flags rather than pointing into the source's storage.
ResultEntries::ResultEntries(const ResultEntries& other) {
    *this = other;
}

ResultEntries& ResultEntries::operator=(const ResultEntries& other) {
    // Without this guard, clear() would empty the source before it is read.
    if (this == &other) {
        return *this;
    }
    clear();
    for (std::size_t i = 0; i < other.count_; ++i) {
        if (other.kind(i) == EntryKind::File) {
            addFile(other.bytes(i));
        } else {
            addMatch(other.lineNumber(i), other.bytes(i), other.cut(i));
        }
    }
    return *this;
}

// Splits the index into a chunk and a slot: index 10000 is chunk 1, slot 1808. There is no bounds
// check, so the index must be below size().
const ResultEntries::Record& ResultEntries::record(std::size_t index) const {
    return records_[index / kRecordsPerChunk][index % kRecordsPerChunk];
}

void ResultEntries::add(const Record& record) {
    // A record chunk is added only when count_ reaches a chunk boundary. Only the vector of
    // pointers grows, so records already written never move.
    if (count_ % kRecordsPerChunk == 0 && count_ / kRecordsPerChunk == records_.size()) {
        records_.push_back(std::make_unique_for_overwrite<Record[]>(kRecordsPerChunk));
    }
    records_[count_ / kRecordsPerChunk][count_ % kRecordsPerChunk] = record;
    ++count_;
}

// Empty text keeps no bytes; the null pointer then yields an empty view. Texts of up to a quarter
// chunk are cut from the current 1 MiB chunk. One that does not fit abandons the old chunk's tail
// and opens a new chunk.
const char* ResultEntries::keep(std::string_view bytes) {
    if (bytes.empty()) {
        return nullptr;
    }
    if (bytes.size() > kByteChunk / 4) {
        // A long line gets a block of its own rather than wasting a chunk's tail.
        auto own = std::make_unique_for_overwrite<char[]>(bytes.size());
        std::memcpy(own.get(), bytes.data(), bytes.size());
        const char* kept = own.get();
        chunkBytes_ += bytes.size();
        // Insert before the current chunk so that one stays the last.
        chunks_.insert(chunks_.empty() ? chunks_.end() : chunks_.end() - 1, std::move(own));
        return kept;
    }
    if (bytes.size() > chunkFree_) {
        chunks_.push_back(std::make_unique_for_overwrite<char[]>(kByteChunk));
        chunkNext_ = chunks_.back().get();
        chunkFree_ = kByteChunk;
        chunkBytes_ += kByteChunk;
    }
    char* kept = chunkNext_;
    std::memcpy(kept, bytes.data(), bytes.size());
    chunkNext_ += bytes.size();
    chunkFree_ -= bytes.size();
    return kept;
}

void ResultEntries::addFile(std::string_view path) {
    // A path longer than the field holds is cut without a cut flag. The entry's own index goes in
    // its file field, so filePath of a file entry gives its own path.
    const std::size_t length = std::min<std::size_t>(path.size(), kLengthMask);
    lastFile_ = static_cast<std::uint32_t>(count_);
    haveFile_ = true;
    add(Record{keep(path.substr(0, length)), 1, static_cast<std::uint32_t>(length), lastFile_});
}

void ResultEntries::addMatch(std::int64_t lineNumber, std::string_view line, bool cut) {
    if (!haveFile_) {
        return;
    }
    // An over-long line is marked cut even when the caller passed false.
    if (line.size() > kLengthMask) {
        line = line.substr(0, kLengthMask);
        cut = true;
    }
    const std::uint32_t length =
        static_cast<std::uint32_t>(line.size()) | kMatchFlag | (cut ? kCutFlag : 0u);
    add(Record{keep(line), lineNumber, length, lastFile_});
}

// shrink_to_fit gives back the vectors' capacity too. chunkFree_ = 0 makes the next kept text open
// a new chunk.
void ResultEntries::clear() {
    records_.clear();
    records_.shrink_to_fit();
    chunks_.clear();
    chunks_.shrink_to_fit();
    count_ = 0;
    chunkFree_ = 0;
    chunkNext_ = nullptr;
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

std::string_view ResultEntries::bytes(std::size_t index) const {
    const Record& r = record(index);
    return std::string_view(r.data, r.length & kLengthMask);
}

bool ResultEntries::cut(std::size_t index) const {
    return (record(index).length & kCutFlag) != 0;
}

// The file field holds the absolute index of the owning file entry.
std::string_view ResultEntries::filePath(std::size_t index) const {
    return bytes(record(index).file);
}

// A cut line is shown only as far as it was kept.
std::string ResultEntries::text(std::size_t index) const {
    if (kind(index) == EntryKind::File) {
        return std::string(bytes(index));
    }
    return FormatMatchEntry(lineNumber(index), bytes(index));
}

std::optional<ResultEntries::Location> ResultEntries::resolve(std::ptrdiff_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= count_) {
        return std::nullopt;
    }
    const std::size_t i = static_cast<std::size_t>(index);
    return Location{std::string(filePath(i)), lineNumber(i)};
}

// Whole record chunks are counted even when partly filled: 10000 entries take 2 × 8192 × 24 bytes,
// plus every byte block and the two vectors' pointer arrays.
std::size_t ResultEntries::memoryBytes() const {
    return records_.size() * kRecordsPerChunk * sizeof(Record) + chunkBytes_ +
           records_.capacity() * sizeof(records_[0]) + chunks_.capacity() * sizeof(chunks_[0]);
}

} // namespace lineseek
