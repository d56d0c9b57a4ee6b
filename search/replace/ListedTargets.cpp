// The listed hits of a search as a replace's targets (see ListedTargets.h).

#include "search/replace/ListedTargets.h"

#include <cstdint>

namespace lineseek {

// Each file entry starts a new target for its path with no lines yet; the match entries and stamp
// that follow attach to this last target, so they must arrive after their file entry.
void ListedTargets::fileEntry(std::string_view path) {
    targets_.push_back(ReplaceTarget{std::string(path), std::nullopt, true, {}});
    if (next_ != nullptr) {
        next_->fileEntry(path);
    }
}

// A match without a known place is passed on with UINT64_MAX, which matchEntryAt stores as -1 so
// the rewrite does not check the line's place.
void ListedTargets::matchEntry(std::int64_t lineNumber, std::string_view line, bool cut) {
    matchEntryAt(lineNumber, UINT64_MAX, line, cut);
}

void ListedTargets::matchEntryAt(std::int64_t lineNumber, std::uint64_t offset,
                                 std::string_view line, bool cut) {
    // A match entry before any file entry has no target to join and is only passed on.
    if (!targets_.empty()) {
        // Offsets above INT64_MAX, including the UINT64_MAX from matchEntry, become -1 (place
        // unknown); an offset of 4096 is kept as 4096.
        const std::int64_t at =
            offset > static_cast<std::uint64_t>(INT64_MAX) ? -1 : static_cast<std::int64_t>(offset);
        targets_.back().lines.push_back(ListLine(lineNumber, at, line, cut));
    }
    if (next_ != nullptr) {
        next_->matchEntryAt(lineNumber, offset, line, cut);
    }
}

// Context lines are never targets; they are only passed on.
void ListedTargets::contextEntry(std::int64_t lineNumber, std::string_view line, bool cut) {
    if (next_ != nullptr) {
        next_->contextEntry(lineNumber, line, cut);
    }
}

void ListedTargets::fileStamped(const FileStamp& stamp, bool steady) {
    // The stamp and its steadiness belong to the most recent file entry.
    if (!targets_.empty()) {
        targets_.back().stamp = stamp;
        targets_.back().steady = steady;
    }
    if (next_ != nullptr) {
        next_->fileStamped(stamp, steady);
    }
}

void ListedTargets::fileScanning(std::string_view path) {
    if (next_ != nullptr) {
        next_->fileScanning(path);
    }
}

void ListedTargets::fileReading(std::string_view path) {
    if (next_ != nullptr) {
        next_->fileReading(path);
    }
}

void ListedTargets::fileReadEnded(std::string_view path) {
    if (next_ != nullptr) {
        next_->fileReadEnded(path);
    }
}

void ListedTargets::countersChanged(std::int64_t filesScanned, std::int64_t filesFound) {
    if (next_ != nullptr) {
        next_->countersChanged(filesScanned, filesFound);
    }
}

void ListedTargets::unreadable(std::string_view path, std::string_view reason) {
    if (next_ != nullptr) {
        next_->unreadable(path, reason);
    }
}

void ListedTargets::runFailed(std::string_view folder, std::string_view reason) {
    if (next_ != nullptr) {
        next_->runFailed(folder, reason);
    } else {
        // With no next sink the base class's handling runs, so a failed run is still reported.
        SearchSink::runFailed(folder, reason);
    }
}

} // namespace lineseek
