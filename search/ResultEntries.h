#pragma once

// Result entries: their format (the line-number field), the compact store of a list's
// entries, and resolving an entry back to its file and line.

#include <cstddef>
#include <cstdint>
#include <memory>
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

// A match entry as the list shows it: the line-number field, then the line as read.
std::string FormatMatchEntry(std::int64_t lineNumber, std::string_view line);

// The entries of the results list, stored compactly for millions of lines: each entry keeps
// its kind, line number, the file it belongs to and its bytes; the text is made on demand.
// The kind and the line are kept rather than guessed back from the text, so a file whose
// path starts with a digit or a blank still resolves as a file, and line numbers of seven
// digits and more come back whole.
class ResultEntries {
public:
    struct Location {
        std::string path;
        std::int64_t line = 1;
    };

    ResultEntries() = default;
    ResultEntries(const ResultEntries& other);
    ResultEntries& operator=(const ResultEntries& other);
    ResultEntries(ResultEntries&&) noexcept = default;
    ResultEntries& operator=(ResultEntries&&) noexcept = default;

    void addFile(std::string_view path);
    // A match entry belongs to the last file entry added; calling it before any is an error
    // the engine never makes (it is ignored).
    void addMatch(std::int64_t lineNumber, std::string_view line, bool cut);
    void clear();

    std::size_t size() const;
    bool empty() const { return size() == 0; }
    EntryKind kind(std::size_t index) const;
    // 1 for a file entry.
    std::int64_t lineNumber(std::size_t index) const;
    // A file entry's path, or a match entry's line bytes as kept.
    std::string_view bytes(std::size_t index) const;
    // True when a match entry's line was longer than what was kept.
    bool cut(std::size_t index) const;
    // The path of the file the entry belongs to (its own for a file entry).
    std::string_view filePath(std::size_t index) const;
    // The entry's text exactly as formatted: the path, or FormatMatchEntry.
    std::string text(std::size_t index) const;

    // The file and line that the entry at `index` opens: a file entry opens its file at line
    // 1, a match entry the file it was found in at its own line. Nothing for an index out of
    // range (such as -1, no selection).
    std::optional<Location> resolve(std::ptrdiff_t index) const;

    // Bytes held, for the memory figures.
    std::size_t memoryBytes() const;

private:
    // 24 bytes an entry; the bytes live in large chunks that never move, so neither list
    // grows by copying or by doubling slack.
    struct Record {
        const char* data;     // the path (file entry) or the kept line (match entry)
        std::int64_t line;    // the line number; 1 for a file entry
        std::uint32_t length; // bytes at `data`, with the kind and the cut flag in the top bits
        std::uint32_t file;   // index of the file entry the entry belongs to
    };
    static constexpr std::size_t kRecordsPerChunk = 8192;
    static constexpr std::size_t kByteChunk = 1 << 20;

    const Record& record(std::size_t index) const;
    void add(const Record& record);
    const char* keep(std::string_view bytes);

    std::vector<std::unique_ptr<Record[]>> records_;
    std::size_t count_ = 0;
    std::vector<std::unique_ptr<char[]>> chunks_;
    std::size_t chunkFree_ = 0; // bytes left in the last chunk
    char* chunkNext_ = nullptr;
    std::size_t chunkBytes_ = 0; // bytes of all chunks
    std::uint32_t lastFile_ = 0;
    bool haveFile_ = false;
};

} // namespace lineseek
