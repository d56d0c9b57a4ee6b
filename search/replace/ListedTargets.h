#pragma once

// The listed hits of a search as a replace's targets: the sink that gathers them, in walk
// order, while it passes everything on to another sink.

#include <cstdint>
#include <string_view>
#include <vector>

#include "search/entries/SearchSink.h"
#include "search/replace/ReplaceTarget.h"

namespace lineseek {

// Gathers a target for each file entry, a listed line for each match entry (its number, place
// and bytes) and the file's stamp. The run must stamp its files (ScanOptions::stampFiles) and
// report whole lines (ScanOptions::maxLineBytes 0) or say that a line was cut.
class ListedTargets : public SearchSink {
public:
    // `next`, when given, hears every call as well.
    explicit ListedTargets(SearchSink* next = nullptr) : next_(next) {}

    void fileEntry(std::string_view path) override;
    void matchEntry(std::int64_t lineNumber, std::string_view line, bool cut) override;
    void matchEntryAt(std::int64_t lineNumber, std::uint64_t offset, std::string_view line,
                      bool cut) override;
    void contextEntry(std::int64_t lineNumber, std::string_view line, bool cut) override;
    void fileStamped(const FileStamp& stamp, bool steady) override;
    void fileScanning(std::string_view path) override;
    void fileReading(std::string_view path) override;
    void fileReadEnded(std::string_view path) override;
    void countersChanged(std::int64_t filesScanned, std::int64_t filesFound) override;
    void unreadable(std::string_view path, std::string_view reason) override;
    void runFailed(std::string_view folder, std::string_view reason) override;

    std::vector<ReplaceTarget>& targets() { return targets_; }

private:
    SearchSink* next_;
    std::vector<ReplaceTarget> targets_;
};

} // namespace lineseek
