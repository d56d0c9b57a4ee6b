#include "search/FileReport.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "search/Descriptors.h"
#include "search/TextSource.h"

namespace lineseek {

void FileReport::start(std::string_view path, bool counted) {
    path_.assign(path);
    found_ = false;
    if (counted) {
        ++state_.FilesScanned;
    }
    sink_.fileScanning(path_);
}

void FileReport::matchingLine(std::int64_t lineNumber, std::string_view line, bool cut) {
    if (!found_) {
        found_ = true;
        ++state_.FilesFound;
        sink_.fileEntry(path_);
    }
    sink_.matchEntry(lineNumber, line, cut);
}

void FileReport::finish(std::string_view failure) {
    if (!failure.empty()) {
        sink_.unreadable(path_, failure);
    }
    sink_.countersChanged(state_.FilesScanned, state_.FilesFound);
}

ListedFileOutcome ScanListedFile(FileScanner& scanner, FileSystemKinds& kinds, int folderFd,
                                 const char* name, LineSink& lines, const ScanOptions& options,
                                 std::string& failure, ReadAhead* readAhead, std::uint64_t number,
                                 std::optional<FileSystemKind> listedKind) {
    const int fd = ::openat(folderFd, name, kFileOpenFlags);
    if (fd < 0) {
        failure = SystemReason(errno);
        return ListedFileOutcome::Failed;
    }
    if (readAhead != nullptr) {
        readAhead->opened(number, fd);
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    FdSource source = listedKind ? FdSource(fd, *listedKind) : FdSource(fd, &kinds);
    if (options.output.has_value()) {
        source.lookNow();
    }
    if (options.output.has_value() && source.statError() == 0 &&
        source.status().st_dev == options.output->device &&
        source.status().st_ino == options.output->inode) {
        failure = "input file is also the output";
        return ListedFileOutcome::Failed;
    }
    TextSource text(source);
    switch (scanner.scan(text, lines, options.stop)) {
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
