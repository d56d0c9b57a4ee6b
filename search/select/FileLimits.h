#pragma once

// The size and date filters of a run ("Larger than", "Smaller than", "Modified after",
// "Modified before"; lineseek-cli's --larger-than, --smaller-than, --newer-than, --older-than):
// what they take, how their values are written, and whether a file passes them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace lineseek {

struct FileLimits {
    std::optional<std::int64_t> largerThan;  // bytes: a file must be larger
    std::optional<std::int64_t> smallerThan; // bytes: a file must be smaller
    std::optional<std::int64_t> newerThan;   // ns since the epoch: modified later than this
    std::optional<std::int64_t> olderThan;   // ns since the epoch: modified earlier than this

    bool any() const { return largerThan || smallerThan || newerThan || olderThan; }
    // Whether a file of this status passes every limit set. The edges are out: a file of
    // exactly `largerThan` bytes is not larger.
    bool takes(const struct stat& status) const;
    bool operator==(const FileLimits&) const = default;
};

// A size as the user writes it: a whole number of bytes, or one followed by k, M, G or T
// (powers of 1024, either case): "4096", "10k", "5M", "1G". nullopt when it is not one, with
// `error` saying why.
std::optional<std::int64_t> ParseFileSize(std::string_view text, std::string& error);

// A time as the user writes it, in ns since the epoch: an age before `now` ("3d", "12h", "30m",
// "90s", "2w": a whole number and one of s, m, h, d, w), or a local date and time
// ("2026-12-01" at its midnight, "2026-12-01T10:00", "2026-12-01 10:00:30"). nullopt when it is
// not one, with `error` saying why.
std::optional<std::int64_t> ParseFileTime(std::string_view text, std::int64_t now,
                                          std::string& error);

// Now, in ns since the epoch, by the system's clock.
std::int64_t NowForFileTimes();

} // namespace lineseek
