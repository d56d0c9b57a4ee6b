#pragma once

// Where reads land: the one allocation rule for every buffer a file is read into. The kernel's
// copy into a destination that is not on a 64-byte boundary costs up to 1.6 times as much on
// some CPUs (bench/floor_bench.sh reads both ways), so buffers start on a page and every read
// is handed an address on kReadAlignment.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sys/types.h>

namespace lineseek {

class ByteSource;

inline constexpr std::size_t kReadAlignment = 64;
inline constexpr std::size_t kReadBufferAlignment = 4096;

// `size` rounded up to a multiple of `alignment` (a power of two).
constexpr std::size_t AlignUp(std::size_t size, std::size_t alignment) {
    return (size + alignment - 1) & ~(alignment - 1);
}

// Memory for reads, starting on a page (kReadBufferAlignment); released with std::free. Null
// when the system refuses it.
void* AllocateForReads(std::size_t bytes);

// A block of bytes for reads, starting on a page, freed when it goes.
class ReadBuffer {
public:
    ReadBuffer() = default;
    // Throws std::bad_alloc when refused.
    explicit ReadBuffer(std::size_t size);

    char* data() const { return data_.get(); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // A block of `size` bytes, its former bytes let go; throws std::bad_alloc when refused.
    void reset(std::size_t size);
    // Lets the memory go.
    void release();

private:
    struct Free {
        void operator()(char* data) const;
    };
    std::unique_ptr<char[], Free> data_;
    std::size_t size_ = 0;
};

// Where in a block to place `carried` bytes so that the bytes read after them land on
// kReadAlignment: the offset from an aligned start, below kReadAlignment.
constexpr std::size_t CarryOffset(std::size_t carried) {
    return (kReadAlignment - carried % kReadAlignment) % kReadAlignment;
}

// Where the next read into data[len, cap) lands, as an offset from `data`: len itself when
// data + len is on kReadAlignment, else the next such address; `cap` or more when no room is
// left there (the bytes so far may then go on without waiting for more).
std::size_t AlignedReadOffset(const char* data, std::size_t len, std::size_t cap);

// One read into data[len, cap), from an address on kReadAlignment whether data + len is on one
// or not (after a short read it need not be): the bytes land at AlignedReadOffset and are moved
// back to data + len. Only when no room is left there does the read land at data + len as it
// is. Returns what source.read returns.
ssize_t ReadAligned(ByteSource& source, char* data, std::size_t len, std::size_t cap);

} // namespace lineseek
