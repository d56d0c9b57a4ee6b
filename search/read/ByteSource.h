#pragma once

// The interface through which the scanner reads a file's bytes, so that tests and fuzzers can
// feed it anything a file system might give (short reads, errors at any point).

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

namespace lineseek {

// Where a file's bytes come from. The scanner asks for blocks until it gets 0.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Reads up to `size` bytes into `data`: the number read (which may be fewer than asked
    // anywhere in the file), 0 only at the end, or -1 with errno set on an error.
    virtual ssize_t read(char* data, std::size_t size) = 0;
    // True when the last read is known to have reached the end, so no read is needed to see
    // the 0.
    virtual bool exhausted() const { return false; }
    // Whether readAt works: bytes already read can be read again.
    virtual bool canReadAgain() const { return false; }
    // Reads up to `size` bytes from `offset` (counted from the first byte read), without
    // moving on; as read() otherwise.
    virtual ssize_t readAt(std::uint64_t offset, char* data, std::size_t size) {
        (void)offset;
        (void)data;
        (void)size;
        return -1;
    }
    // The text that tells the user why a read failed with `error` (errno of the failed read).
    virtual std::string reason(int error) const;
};

// The system's text for an errno value, as strerror gives it.
std::string SystemReason(int error);

} // namespace lineseek
