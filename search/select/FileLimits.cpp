// The size and date filters (see FileLimits.h).

#include "search/select/FileLimits.h"

#include <charconv>
#include <chrono>
#include <ctime>
#include <limits>

namespace lineseek {

namespace {

constexpr std::int64_t kNsPerSecond = 1'000'000'000;

// Seconds times 10^9 plus the nanoseconds, the scale of newerThan, olderThan and NowForFileTimes:
// tv_sec 2 and tv_nsec 500 give 2000000500.
std::int64_t ModifiedNs(const struct stat& status) {
    return static_cast<std::int64_t>(status.st_mtim.tv_sec) * kNsPerSecond + status.st_mtim.tv_nsec;
}

// The whole number at the start of `text`, and where it ends; nullopt when there is none or
// it is too large.
std::optional<std::int64_t> LeadingNumber(std::string_view text, std::size_t& end) {
    std::int64_t n = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // from_chars takes a leading '-' for a signed type, so the first-character test turns down
    // "-5" as well as empty text; an error code also covers a number too large for int64.
    if (ec != std::errc() || text.empty() || text.front() < '0' || text.front() > '9') {
        return std::nullopt;
    }
    // The offset of the first character after the digits: "10k" gives n = 10 and end = 2.
    end = static_cast<std::size_t>(ptr - text.data());
    return n;
}

// `n` times `unit`, or nullopt past what an int64 holds.
std::optional<std::int64_t> Times(std::int64_t n, std::int64_t unit) {
    // Dividing before multiplying keeps the product from overflowing for the non-negative counts
    // and positive units passed here: with unit 1 << 40, n may be at most 8388607.
    if (n > std::numeric_limits<std::int64_t>::max() / unit) {
        return std::nullopt;
    }
    return n * unit;
}

// "YYYY-MM-DD", then optionally 'T' or ' ' and "HH:MM" or "HH:MM:SS", as a local time.
std::optional<std::int64_t> LocalDate(std::string_view text) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // Each field has a fixed width and must be all ASCII digits, so from_chars never meets a sign
    // and never stops early.
    const auto number = [&](std::size_t at, std::size_t digits, int& out) {
        if (at + digits > text.size()) {
            return false;
        }
        for (std::size_t i = at; i < at + digits; ++i) {
            if (text[i] < '0' || text[i] > '9') {
                return false;
            }
        }
        std::from_chars(text.data() + at, text.data() + at + digits, out);
        return true;
    };
    // Short-circuit order matters: number(0, 4) ensures four characters and the size check ensures
    // ten before text[4], text[7] and the day are read.
    if (!number(0, 4, year) || text.size() < 10 || text[4] != '-' || !number(5, 2, month) ||
        text[7] != '-' || !number(8, 2, day)) {
        return std::nullopt;
    }
    // The time part needs a separator at 10, the hour at 11-12, ':' at 13 and the minute at 14-15,
    // so exactly 16 characters; seconds are taken only at exactly 19, and any other length is
    // refused.
    if (text.size() > 10) {
        if ((text[10] != 'T' && text[10] != ' ') || !number(11, 2, hour) || text.size() < 16 ||
            text[13] != ':' || !number(14, 2, minute)) {
            return std::nullopt;
        }
        if (text.size() > 16 && (text.size() != 19 || text[16] != ':' || !number(17, 2, second))) {
            return std::nullopt;
        }
    }
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    // -1 lets mktime decide from the local zone's rules whether daylight saving applies.
    parts.tm_isdst = -1;
    // mktime normalizes `parts` in place, so the request is kept to compare against.
    std::tm asked = parts;
    // mktime gives -1 on failure; otherwise "2026-02-30" comes back as March 2, and tm_mday 2
    // against 30 refuses it, while hour and second are checked as asked.
    const std::time_t at = std::mktime(&parts);
    // mktime moves a day or an hour out of range into the next (February 30th, 25:00): refused.
    if (at == static_cast<std::time_t>(-1) || parts.tm_mday != asked.tm_mday ||
        parts.tm_mon != asked.tm_mon || parts.tm_min != asked.tm_min || asked.tm_hour > 23 ||
        asked.tm_sec > 59) {
        return std::nullopt;
    }
    // Whole seconds to nanoseconds, nullopt if that passes int64.
    return Times(static_cast<std::int64_t>(at), kNsPerSecond);
}

} // namespace

// Size limits are strict: with largerThan 100, a file of 100 bytes fails.
bool FileLimits::takes(const struct stat& status) const {
    const std::int64_t size = status.st_size;
    if ((largerThan && !(size > *largerThan)) || (smallerThan && !(size < *smallerThan))) {
        return false;
    }
    // With no date limit set, the modification time is never read.
    if (!newerThan && !olderThan) {
        return true;
    }
    const std::int64_t modified = ModifiedNs(status);
    return (!newerThan || modified > *newerThan) && (!olderThan || modified < *olderThan);
}

// The text must be all digits, or digits and exactly one suffix letter: "10k" gives 10 × 1024 =
// 10240, while "10kb", "k" and "-1" fail.
std::optional<std::int64_t> ParseFileSize(std::string_view text, std::string& error) {
    std::size_t end = 0;
    const std::optional<std::int64_t> n = LeadingNumber(text, end);
    std::optional<std::int64_t> size;
    if (n && end == text.size()) {
        size = n;
    } else if (n && end + 1 == text.size()) {
        switch (text[end]) {
        case 'k':
        case 'K':
            size = Times(*n, std::int64_t{1} << 10);
            break;
        case 'm':
        case 'M':
            size = Times(*n, std::int64_t{1} << 20);
            break;
        case 'g':
        case 'G':
            size = Times(*n, std::int64_t{1} << 30);
            break;
        case 't':
        case 'T':
            size = Times(*n, std::int64_t{1} << 40);
            break;
        default:
            break;
        }
    }
    // `error` is written only on failure and left as it was otherwise.
    if (!size) {
        error
            .assign("a size is a whole number of bytes, or one followed by k, M, G or T "
                    "(10k, 5M), not '")
            .append(text)
            .append("'");
    }
    return size;
}

// An age is digits and one lowercase unit ('m' is minutes here): "3d" is 3 × 86400 = 259200 s, and
// the result is now minus 259200 × 10^9 ns.
std::optional<std::int64_t> ParseFileTime(std::string_view text, std::int64_t now,
                                          std::string& error) {
    std::optional<std::int64_t> when;
    std::size_t end = 0;
    const std::optional<std::int64_t> n = LeadingNumber(text, end);
    if (n && end + 1 == text.size()) {
        std::int64_t unit = 0;
        switch (text[end]) {
        case 's':
            unit = 1;
            break;
        case 'm':
            unit = 60;
            break;
        case 'h':
            unit = 3600;
            break;
        case 'd':
            unit = 86400;
            break;
        case 'w':
            unit = 7 * 86400;
            break;
        default:
            break;
        }
        const std::optional<std::int64_t> seconds = unit != 0 ? Times(*n, unit) : std::nullopt;
        const std::optional<std::int64_t> age =
            seconds ? Times(*seconds, kNsPerSecond) : std::nullopt;
        if (age) {
            when = now - *age;
        }
    } else if (n && end == 4 && text.size() >= 10) {
        when = LocalDate(text);
    }
    if (!when) {
        error
            .assign("a time is an age (3d, 12h, 30m, 90s, 2w) or a date (2026-12-01, "
                    "2026-12-01T10:00), not '")
            .append(text)
            .append("'");
    }
    return when;
}

// The same epoch and nanosecond scale as ModifiedNs, so ages from ParseFileTime compare directly
// with st_mtim.
std::int64_t NowForFileTimes() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace lineseek
