#pragma once

// Reading a file into memory for the viewer: opening a path of any length, blocks of memory for
// gigabytes, and the reader that takes a whole file (in pieces on a few threads on a local disk)
// and indexes its line starts as it reads.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace lineseek {
class FdSource;
}

namespace lineseek::ui {

// Memory for large blocks (a file's bytes, a line index), in the system's small pages. Huge pages
// (madvise) cost more: the kernel clears each 2 MB page as it is first touched, and that took
// 3 to 4 times the CPU of small pages, varying from open to open (bench/guibench_viewer).
// Starts on a page, as every buffer reads land in (search/read/ReadBuffer). Released with
// std::free.
void* AllocateLarge(std::size_t bytes);

template <typename T> struct LargeAllocator {
    using value_type = T;
    LargeAllocator() = default;
    template <typename U> LargeAllocator(const LargeAllocator<U>&) {}
    T* allocate(std::size_t count) {
        void* block = AllocateLarge(count * sizeof(T));
        if (!block) {
            throw std::bad_alloc();
        }
        return static_cast<T*>(block);
    }
    void deallocate(T* block, std::size_t) { std::free(block); }
    template <typename U> bool operator==(const LargeAllocator<U>&) const { return true; }
};

// A large block of bytes from AllocateLarge.
struct FreeLarge {
    void operator()(char* block) const { std::free(block); }
};
using LargeBytes = std::unique_ptr<char[], FreeLarge>;

// Offsets of line starts, the first being 0.
using LineStarts = std::vector<std::int64_t, LargeAllocator<std::int64_t>>;

// Opens `path` as open() does, and also when the whole path is longer than the system takes in
// one call (a file thousands of folders deep): then the folders on its way are opened one at a
// time, each relative to the one before, and the file relative to the last.
int OpenPath(const std::string& path, int flags);

// How reading a whole file went.
enum class LoadResult {
    Done,
    Failed,       // a read error: errno tells it
    NoMemory,     // the bytes or the index found no memory
    TooManyLines, // the index would pass its budget
    Stopped,      // the progress callback asked to stop
    Changed,      // the file came up shorter than its size: it changed while it was read
};

// A whole file in memory with the index of its line starts (the line rule of TextBuffer.h).
struct LoadedText {
    LargeBytes bytes;
    std::int64_t size = 0;
    LineStarts starts{0};
    // The longest line's byte count, line end included.
    std::int64_t longest = 0;
};

// What a whole-file read may use and is told of.
struct LoadLimits {
    // The most bytes kept of a file that grows as it is read.
    std::int64_t bytes = 0;
    // The most bytes the line index may take.
    std::int64_t index = 0;
    // What the progress counts toward.
    std::int64_t progressOf = 1;
};

// Reads the file of `source` (open as `fd`, at its start) whole and indexes its lines, by the
// engine's reading rule: only a read of 0 ends the file, and a read error anywhere fails the
// load. On a local disk, where the reported size can be trusted to read, the size is cut into
// pieces that a few threads take in turn (fewer, or this thread alone, when the system refuses
// threads), each reading its piece a block at a time with positioned reads and indexing each
// block while it is still in the cache; a file that grows is read on past its pieces as far as
// it has grown (up to `limits.bytes`). Any other file (procfs, FUSE, network) is read from its
// start with the source's plain reads, its cap and all. A file that comes up shorter than its
// reported size changed while it was read. `progress` (0 to 1) is called between blocks from
// this thread; returning false stops the load. Nothing thrown on a reading thread leaves it: it
// fails the load.
LoadResult LoadWholeFile(FdSource& source, int fd, const LoadLimits& limits,
                         const std::function<bool(double)>& progress, LoadedText& text);

// Reads the part of the file of `source` around `offset` with positioned reads, never the
// whole of a big file: up to `before` bytes before it and `after` bytes from it, cut to whole
// lines (the first and last line may be cut where the bytes read end), and indexes them.
// `begin` receives the offset in the file of the part's first byte. Changed: the file ends
// before `offset`.
LoadResult LoadExcerpt(FdSource& source, std::int64_t offset, std::int64_t before,
                       std::int64_t after, LoadedText& text, std::int64_t& begin);

} // namespace lineseek::ui
