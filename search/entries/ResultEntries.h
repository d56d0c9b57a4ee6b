#pragma once

// Result entries: their format (the line-number field), the compact store of a list's
// entries, the writer that fills the store's chunks on another thread for a list to adopt,
// and resolving an entry back to its file and line.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lineseek {

enum class EntryKind : std::uint8_t { File, Match };

// What follows the number in a line-number field: ": " for a matching line, "- " for a line
// printed around one (lineseek-cli's context lines), as grep marks them.
enum class LineMark : char { Match = ':', Context = '-' };

// The line-number field that starts a match entry: the number right-aligned in six
// characters ("%6d", wider numbers take the room they need), then ": " ("- " for a context
// line). Made without allocating: the CLI prints it and the window measures and shows it for
// millions of entries.
class LineNumberField {
public:
    explicit LineNumberField(std::int64_t lineNumber, LineMark mark = LineMark::Match);
    // Valid while the field lives.
    std::string_view text() const { return std::string_view(text_, size_); }
    // The field's length for `lineNumber`, without making it: for measuring millions.
    static std::size_t size(std::int64_t lineNumber);

private:
    static constexpr std::size_t kWidth = 6;
    char text_[24];
    std::size_t size_ = 0;
};

// An entry as a row: the line-number field then the line as read for a match entry (a context
// line's field marked as such), the path alone for a file entry. The one place a row is
// composed: the list shows it, measures it and copies it from here, lineseek-cli prints it.
class EntryRow {
public:
    EntryRow(EntryKind kind, std::int64_t lineNumber, std::string_view bytes, bool cut = false,
             LineMark mark = LineMark::Match)
        : field_(lineNumber, mark), bytes_(bytes), path_(kind == EntryKind::File), cut_(cut) {}

    // The line-number field; empty for a file entry. Valid while the row lives.
    std::string_view field() const { return path_ ? std::string_view() : field_.text(); }
    // The line as read, or the path.
    std::string_view bytes() const { return bytes_; }
    bool isPath() const { return path_; }
    // The line went on past its bytes.
    bool cut() const { return cut_; }
    // The row as one text (for tests and messages; the list never makes it whole).
    std::string text() const { return std::string(field()).append(bytes_); }

    // The field's length for an entry of `kind`, without making it: for measuring millions.
    static std::size_t FieldSize(EntryKind kind, std::int64_t lineNumber) {
        return kind == EntryKind::File ? 0 : LineNumberField::size(lineNumber);
    }

private:
    LineNumberField field_;
    std::string_view bytes_;
    bool path_;
    bool cut_;
};

// The entries of the results list, stored compactly for millions of lines: each entry keeps
// its kind, line number, the file it belongs to and its bytes; the text is made on demand.
// The kind and the line are kept rather than guessed back from the text, so a file whose
// path starts with a digit or a blank still resolves as a file, and line numbers of seven
// digits and more come back whole.
//
// Entries come in one at a time (addFile, addMatch), or written on another thread by a
// Writer in the store's own format and adopted a block at a time (adopt) without copying.
class ResultEntries {
    struct Record;

public:
    struct Location {
        std::string path;
        std::int64_t line = 1;
        // The offset in the file of the line's first byte; -1 when not known.
        std::int64_t offset = -1;
    };

    class Writer;
    // Entries a Writer wrote, handed to a list (adopt): the record chunks they lie in and the
    // byte chunks their bytes lie in, shared with the writer, which goes on filling them past
    // the block's entries.
    class Block {
    public:
        // Entries in the block.
        std::size_t size() const { return count_; }
        bool empty() const { return count_ == 0; }
        // Bytes of lines and paths in the block.
        std::size_t byteCount() const { return bytes_; }

    private:
        friend class ResultEntries;
        friend class Writer;
        // The entries lie in `records_` from slot `firstSlot_` of the first chunk on.
        std::vector<std::shared_ptr<Record[]>> records_;
        std::size_t firstSlot_ = 0;
        std::size_t count_ = 0;
        std::size_t bytes_ = 0;
        // Byte chunks begun since the writer's last block.
        std::vector<std::shared_ptr<char[]>> byteChunks_;
        std::size_t byteChunkBytes_ = 0;
    };

    ResultEntries() = default;
    ResultEntries(const ResultEntries& other);
    ResultEntries& operator=(const ResultEntries& other);
    ResultEntries(ResultEntries&&) noexcept = default;
    ResultEntries& operator=(ResultEntries&&) noexcept = default;

    void addFile(std::string_view path);
    // A match entry belongs to the last file entry added; calling it before any is an error
    // the engine never makes (it is ignored). `offset`: where the line starts in its file, -1
    // when not known.
    void addMatch(std::int64_t lineNumber, std::string_view line, bool cut,
                  std::int64_t offset = -1);
    // Appends the entries of `block`, in order. When the block starts where the list ends in
    // the writer's chunks (the writer was told the list's size, see Writer), the list takes
    // the chunks as they are; otherwise it copies the entries.
    void adopt(const Block& block);
    void clear();

    std::size_t size() const;
    bool empty() const { return size() == 0; }
    EntryKind kind(std::size_t index) const;
    // 1 for a file entry.
    std::int64_t lineNumber(std::size_t index) const;
    // Where a match entry's line starts in its file; 0 for a file entry, -1 when not known.
    std::int64_t offset(std::size_t index) const;
    // A file entry's path, or a match entry's line bytes as kept.
    std::string_view bytes(std::size_t index) const;
    // True when a match entry's line was longer than what was kept.
    bool cut(std::size_t index) const;
    // The path of the file the entry belongs to (its own for a file entry).
    std::string_view filePath(std::size_t index) const;
    // The entry as a row (EntryRow); valid while the entry is.
    EntryRow row(std::size_t index) const {
        return EntryRow(kind(index), lineNumber(index), bytes(index), cut(index));
    }

    // The file and line that the entry at `index` opens: a file entry opens its file at line
    // 1, a match entry the file it was found in at its own line. Nothing for an index out of
    // range (such as -1, no selection).
    std::optional<Location> resolve(std::ptrdiff_t index) const;

    // Bytes held, for the memory figures.
    std::size_t memoryBytes() const;

    // The same entries, sharing their chunks with this list (nothing is copied but the lists
    // of chunks): for reading on another thread while this list goes on growing or is
    // cleared, since the entries already added never change. Not to be added to.
    ResultEntries snapshot() const;

private:
    // 32 bytes an entry; the bytes live in large chunks that never move, so neither list
    // grows by copying or by doubling slack.
    struct Record {
        const char* data;     // the path (file entry) or the kept line (match entry)
        std::int64_t line;    // the line number; 1 for a file entry
        std::int64_t offset;  // where the line starts in the file; 0 for a file entry
        std::uint32_t length; // bytes at `data`, with the kind and the cut flag in the top bits
        std::uint32_t file;   // entries back to the file entry the entry belongs to (0: itself)
    };
    static constexpr std::size_t kRecordsPerChunk = 8192;
    static constexpr std::size_t kByteChunk = 1 << 20;

    // Where the next bytes go: the rest of the chunk being filled.
    struct ByteTail {
        char* next = nullptr;
        std::size_t free = 0;
    };
    // Copies `bytes` after `tail`; when they do not fit, first begins a chunk (a long line gets
    // one of its own), returned in `begun` with its size in `begunBytes`.
    static const char* Keep(ByteTail& tail, std::string_view bytes, std::shared_ptr<char[]>& begun,
                            std::size_t& begunBytes);
    // What a record keeps of a path, and of a line (cut to what a record can hold).
    static std::string_view FileBytes(std::string_view path);
    static std::string_view MatchBytes(std::string_view line, bool& cut);
    // The record of a file entry, and of a match entry `back` entries after its file entry,
    // their bytes kept at `kept`.
    static Record FileRecord(const char* kept, std::string_view bytes);
    static Record MatchRecord(const char* kept, std::string_view bytes, std::int64_t lineNumber,
                              bool cut, std::int64_t offset, std::size_t back);

    const Record& record(std::size_t index) const;
    void add(const Record& record);
    const char* keep(std::string_view bytes);
    void adoptByCopying(const Block& block);

    std::vector<std::shared_ptr<Record[]>> records_;
    std::size_t count_ = 0;
    // The last record chunk came from a writer, which may still fill its slots past the list's
    // entries: the list's own next entry goes into a copy of it.
    bool sharedLast_ = false;
    std::vector<std::shared_ptr<char[]>> chunks_;
    ByteTail tail_;              // the list's own chunk being filled
    std::size_t chunkBytes_ = 0; // bytes of all chunks
    std::size_t lastFile_ = 0;
    bool haveFile_ = false;
};

// Fills record and byte chunks in the store's format on one thread (the writer's) for a list
// on another thread (the reader's) to adopt: the reader takes what was written so far as a
// Block whenever it likes, and every entry can be taken as soon as it is added, without a lock
// per entry. The writer takes a lock only to make a new chunk known, once per thousands of
// entries, and publishes each entry by one atomic store.
//
// `listed` is the size of the list the entries will go to: the first record goes in the slot
// of the list's next entry, so the list takes the chunks as they are.
class ResultEntries::Writer {
public:
    explicit Writer(std::size_t listed = 0) : first_(listed % kRecordsPerChunk) {}
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Writer's thread. As ResultEntries::addFile and addMatch.
    void addFile(std::string_view path);
    void addMatch(std::int64_t lineNumber, std::string_view line, bool cut,
                  std::int64_t offset = -1);
    // Entries and bytes written so far.
    std::size_t written() const { return written_; }
    std::size_t writtenBytes() const { return writtenBytes_; }

    // Reader's thread: everything written since the last take.
    Block take();
    // Any thread: entries written and not yet taken.
    std::size_t waiting() const;
    // Any thread: what the reader has taken so far; never more than what was written.
    std::size_t taken() const { return taken_.load(std::memory_order_acquire); }
    std::size_t takenBytes() const { return takenBytes_.load(std::memory_order_acquire); }

    // Neither thread at work: forgets everything, as a new writer for a list of `listed`.
    void reset(std::size_t listed = 0);

private:
    // The record's bytes, kept; a byte chunk begun is made known first.
    const char* keep(std::string_view bytes);
    void add(const Record& record, std::size_t bytes);
    // Under the mutex: later entries count from here (see published_).
    void newSegment();
    static constexpr int kEntriesShift = 32;

    // The writer's own.
    std::size_t first_; // slot of the first entry in its chunk
    std::size_t written_ = 0;
    std::size_t writtenBytes_ = 0;
    std::shared_ptr<Record[]> records_; // the chunk being filled, and its next slot
    std::size_t slot_ = kRecordsPerChunk;
    std::shared_ptr<char[]> byteChunk_; // the byte chunk being filled
    ByteTail tail_;
    std::size_t lastFile_ = 0;
    bool haveFile_ = false;
    std::uint64_t segment_ = 0; // the value of published_ stored last

    // Shared, under the mutex: the chunks not yet wholly taken, and the counts up to the last
    // new chunk.
    mutable std::mutex mutex_;
    std::deque<std::shared_ptr<Record[]>> chunks_;
    std::size_t chunksDropped_ = 0; // chunks taken whole and let go, before chunks_.front()
    std::vector<std::shared_ptr<char[]>> byteChunks_;
    std::size_t byteChunkBytes_ = 0;
    std::size_t segmentEntries_ = 0;
    std::size_t segmentBytes_ = 0;
    // The entries and bytes written since the last new chunk, packed into one word (the entries
    // in the high half, from kEntriesShift) so the reader reads both at once. Stored after
    // each entry; set back to 0, with the counts above moved on, only under the mutex.
    std::atomic<std::uint64_t> published_{0};
    // The reader's.
    std::atomic<std::size_t> taken_{0};
    std::atomic<std::size_t> takenBytes_{0};
};

} // namespace lineseek
