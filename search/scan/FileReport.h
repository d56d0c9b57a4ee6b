#pragma once

// One file of a run, the same for every run (one thread or many): opening and reading it
// (ScanListedFile), and what the sink and the counters are told of it (FileReport).

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

#include "search/entries/SearchSink.h"
#include "search/read/FdSource.h"
#include "search/scan/FileScanner.h"
#include "search/scan/ScanOptions.h"
#include "search/scan/SearchState.h"

namespace lineseek {

// Tells the sink about one scanned file, in the order every run gives: the file is counted and
// announced (start), its first matching line brings the file entry and the found counter, and
// the end (finish) brings the reason it could not be read whole, if any, and the counters.
// Calls on one FileReport must not overlap; it can be reused from file to file.
class FileReport : public LineSink {
public:
    FileReport(SearchState& state, SearchSink& sink) : state_(state), sink_(sink) {}

    // `counted` false: the caller keeps FilesScanned itself.
    void start(std::string_view path, bool counted = true);
    void matchingLine(std::int64_t lineNumber, std::string_view line, bool cut) override;
    void matchingLineAt(std::int64_t lineNumber, std::uint64_t offset, std::string_view line,
                        bool cut) override;
    void contextLine(std::int64_t lineNumber, std::string_view line, bool cut) override;
    // Passed on to the sink for a file that was found.
    void fileStamped(const FileStamp& stamp, bool steady) override;
    // A matching line with the sink's note for it (SearchSink::noteLine).
    void matchingLineNoted(std::int64_t lineNumber, std::uint64_t offset, std::string_view line,
                           bool cut, std::int32_t note);
    // A file listed by its name alone (Names only): found, with no line.
    void chosenUnread() { announceFound(); }
    // `failure` is empty when the file was read to its end (or the run was stopped).
    void finish(std::string_view failure);

    bool found() const { return found_; }

private:
    // The file entry and the found counter, before the file's first line of any kind.
    void announceFound();

    SearchState& state_;
    SearchSink& sink_;
    std::string path_;
    bool found_ = false;
};

enum class ListedFileOutcome { Scanned, Failed, Stopped };

// Opens the file `name` of the open folder `folderFd` (AT_FDCWD with a whole path), reads it by
// the reading rule (search/read/FdSource) and the byte-order rule (search/read/TextSource) and
// passes its matching lines to `lines` (with the lines around them when the options ask, read a
// second time: search/scan/ContextLines). Failed: `failure` holds what the user is told (a file
// that cannot be opened or read to its end, the run's own output, or a file whose second reading
// did not find its hits: "changed while read"; its lines up to there stand). `readAhead`, when
// given, hears of the opened file as the walk's entry `number`. `listed` is what the walk's listing
// tells of a file it listed as a regular file (FolderListing::listed); without it the file is
// looked at once opened, its file system found through `kinds`. The run's own output is known by
// its listed inode number where the listing gives a true one, without a look at every file.
ListedFileOutcome ScanListedFile(FileScanner& scanner, FileSystemKinds& kinds, int folderFd,
                                 const char* name, LineSink& lines, const ScanOptions& options,
                                 std::string& failure, ReadAhead* readAhead = nullptr,
                                 std::uint64_t number = 0,
                                 std::optional<ListedFile> listed = std::nullopt);

} // namespace lineseek
