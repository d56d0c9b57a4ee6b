/*
 * Reports one file's progress to the sink and scans a listed file. start() names the file and
 * counts it when asked. The first matching line counts the file as found and sends its entry
 * before any match entries. finish() reports any failure, then the counters. ScanListedFile opens
 * the name relative to a folder descriptor, refuses the run's own output file, and turns the
 * scanner's status into an outcome.
 */
#include "search/FileReport.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "search/ScanSupport.h"

namespace lineseek {

void FileReport::start(std::string_view path, bool counted) {
    path_.assign(path);
    // Reset for each file, so the next file's first matching line announces that file again.
    found_ = false;
    if (counted) {
        ++state_.FilesScanned;
    }
    sink_.fileScanning(path_);
}

void FileReport::announceFound() {
    if (!found_) {
        found_ = true;
        ++state_.FilesFound;
        sink_.fileEntry(path_);
    }
}

void FileReport::matchingLine(std::int64_t lineNumber, std::string_view line, bool cut) {
    announceFound();
    sink_.matchEntry(lineNumber, line, cut);
}

void FileReport::matchingLineAt(std::int64_t lineNumber, std::uint64_t offset,
                                std::string_view line, bool cut) {
    announceFound();
    sink_.matchEntryAt(lineNumber, offset, line, cut);
}

void FileReport::finish(std::string_view failure) {
    if (!failure.empty()) {
        sink_.unreadable(path_, failure);
    }
    sink_.countersChanged(state_.FilesScanned, state_.FilesFound);
}

ListedFileOutcome ScanListedFile(FileScanner& scanner, FileSystemKinds& kinds, int folderFd,
                                 const char* name, LineSink& lines, const ScanOptions& options,
                                 std::string& failure, ReadAhead* readAhead, std::uint64_t number) {
    const int fd = ::openat(folderFd, name, kFileOpenFlags);
    if (fd < 0) {
        failure = SystemReason(errno);
        return ListedFileOutcome::Failed;
    }
    if (readAhead != nullptr) {
        readAhead->opened(number, fd);
    }
    // Closes the descriptor on every return below, including the output-file refusal.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    FdSource source(fd, &kinds);
    // Compared only when statError() reports no error. A matching device and inode means the file
    // to be read is the one the results are written to.
    if (options.output.has_value() && source.statError() == 0 &&
        source.status().st_dev == options.output->device &&
        source.status().st_ino == options.output->inode) {
        failure = "input file is also the output";
        return ListedFileOutcome::Failed;
    }
    switch (scanner.scan(source, lines, options.stop)) {
    case FileScanner::Status::Completed:
        return ListedFileOutcome::Scanned;
    case FileScanner::Status::Stopped:
        return ListedFileOutcome::Stopped;
    case FileScanner::Status::ReadError:
        break;
    }
    failure = scanner.failure();
    return ListedFileOutcome::Failed;
}

} // namespace lineseek
