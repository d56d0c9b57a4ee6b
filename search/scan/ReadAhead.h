#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "search/select/FileSelection.h"

namespace lineseek {

// How the read-ahead asks for files: through io_uring, many files at once (when the system
// allows it), or with plain calls from its one thread; or not at all.
enum class ReadAheadMode { Auto, Ring, Plain, Off };

// The defaults are what measured best (bench/cold_bench.sh) on a 2-core machine with a
// virtual disk, over a tree of 78,000 files in 5,000 folders.
struct ReadAheadSettings {
    ReadAheadMode mode = ReadAheadMode::Auto;
    bool startAtOnce = false;    // start without waiting for a file found missing from the cache
    unsigned inFlight = 64;      // files asked for at once (io_uring)
    unsigned lead = 1024;        // files asked for beyond the last one the scan opened
    unsigned scouts = 4;         // threads listing folders ahead of the helper's walk (0: none)
    unsigned foldersAhead = 256; // folders they list beyond the helper's walk
};

// The settings from the environment: LINESEEK_READ_AHEAD=auto|ring|plain|off|always (always:
// ring, started at once), LINESEEK_READ_AHEAD_FILES=N (in flight), LINESEEK_READ_AHEAD_LEAD=N.
// Unset or unknown values keep the defaults. For measuring the read path; not a user setting.
ReadAheadSettings ReadAheadSettingsFromEnvironment();

// Fills the page cache ahead of a scan when the tree is not in it. A file whose bytes must
// come from the disk makes the scan wait for the disk, one file (per scanning thread) at a
// time; the disk serves many requests at once. So when the scan finds a file missing from the
// cache, a helper thread walks the same tree in the same order and asks the system for the
// files ahead of the scan (open, POSIX_FADV_WILLNEED, close), many at once, while a few scout
// threads list the folders ahead of its walk (a folder's listing waits for the disk too, and
// the walk cannot go on without it); the scan then finds both in the cache. Only the cache is
// touched: what the scan reads and reports is the same with or without it. A run whose files are
// all in the cache pays one check every kSampleEvery files, and the helper starts when two checks
// in a row find a file missing (MissedSamples). The helper checks the files ahead of it as well,
// and goes quiet when kQuietAfter checks in a row find them in the cache; the scan starts it
// again if it finds missing files later.
class ReadAhead {
public:
    static constexpr std::uint64_t kSampleEvery = 64;
    // Sampled files in a row found in the cache ahead of the scan after which the helper goes
    // quiet (until the scan finds missing files again).
    static constexpr unsigned kQuietAfter = 8;
    // Bytes of one file asked for; the system's own read-ahead follows a longer file as it is
    // read. With the lead, it bounds what is read ahead of the scan.
    static constexpr std::int64_t kFileBytes = 512 << 10;

    // `root` ends in '/'. Nothing starts before the scan reports missing files (or at once
    // with startAtOnce).
    ReadAhead(std::string root, const FileSelection& selection, bool subDirs,
              const ReadAheadSettings& settings);
    // Ends the helper. One that does not end at once (an open waiting on a file system that
    // does not answer) is left to end by itself, holding nothing of the scan's.
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The scan opened `fd`, its `number`th entry of the walk (files and unlistable folders,
    // counted from 0 in walk order). Safe from any thread.
    void opened(std::uint64_t number, int fd);

    // When the scan's checks of the cache call for the helper: kInARow sampled files in a row
    // missing. A tree in the cache may still have a few of its files dropped from it here and
    // there (the system reclaims memory); those lie next to each other in the walk, rarely
    // kSampleEvery files apart, so one missing sample would start the helper on a warm tree.
    // A cold tree has every sample missing and waits kSampleEvery files more. Safe from any
    // thread; samples that come in together count in any order.
    class MissedSamples {
    public:
        static constexpr unsigned kInARow = 2;
        // Tells one sample; true while the last kInARow samples were all missing.
        bool sampled(bool missing);
        // The helper started: the samples after it count from none.
        void clear() { inARow_.store(0, std::memory_order_relaxed); }

    private:
        std::atomic<unsigned> inARow_{0};
    };

    // Entries asked for so far (for tests and measurements).
    std::uint64_t requested() const;
    // Whether the helper was started, and whether it used io_uring.
    bool started() const;
    bool usedRing() const;
    // Whether the helper has walked the whole tree and every request has finished.
    bool finished() const;

private:
    struct Shared;
    class Requests;
    class PlainRequests;
    class RingRequests;
    class FolderScouts;

    void start();
    // Walks and asks; true when it went quiet (the files ahead are in the cache).
    static bool run(Shared& shared);
    // Waits until entry `number` is within the lead of the scan; false when the run is over.
    static bool awaitRoom(Shared& shared, std::uint64_t number, Requests& requests);

    // What the helper uses, kept alive by it for as long as it runs.
    std::shared_ptr<Shared> shared_;
    MissedSamples missed_;
    std::mutex startMutex_;
    std::thread helper_;
};

} // namespace lineseek
