/*
 * Allocates page-aligned blocks for reads and steers each read onto a 64-byte boundary. ReadBuffer
 * owns its block through a deleter that calls std::free, and reset lets the old block go before it
 * asks for the new one.
 */
#include "search/read/ReadBuffer.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "search/read/ByteSource.h"

namespace lineseek {

void* AllocateForReads(std::size_t bytes) {
    // std::aligned_alloc wants a size that is a multiple of the alignment, so 5000 bytes becomes
    // 8192 and 0 becomes 4096.
    return std::aligned_alloc(kReadBufferAlignment,
                              AlignUp(bytes == 0 ? 1 : bytes, kReadBufferAlignment));
}

void ReadBuffer::Free::operator()(char* data) const {
    std::free(data);
}

ReadBuffer::ReadBuffer(std::size_t size) {
    reset(size);
}

void ReadBuffer::reset(std::size_t size) {
    release();
    data_.reset(static_cast<char*>(AllocateForReads(size)));
    if (!data_) {
        throw std::bad_alloc();
    }
    size_ = size;
}

void ReadBuffer::release() {
    data_.reset();
    size_ = 0;
}

std::size_t AlignedReadOffset(const char* data, std::size_t len, std::size_t cap) {
    const auto address = reinterpret_cast<std::uintptr_t>(data + len);
    const std::size_t at = len + (AlignUp(address, kReadAlignment) - address);
    return at < cap ? at : cap;
}

ssize_t ReadAligned(ByteSource& source, char* data, std::size_t len, std::size_t cap) {
    std::size_t at = AlignedReadOffset(data, len, cap);
    // Example: with data aligned, len 70 and cap 100, the next aligned offset is 128. That is past
    // cap, so the read lands unaligned at 70.
    if (at >= cap) {
        at = len;
    }
    const ssize_t got = source.read(data + at, cap - at);
    if (got > 0 && at != len) {
        std::memmove(data + len, data + at, static_cast<std::size_t>(got));
    }
    return got;
}

} // namespace lineseek
