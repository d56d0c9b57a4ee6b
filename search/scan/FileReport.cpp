#include "search/scan/FileReport.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "search/read/FileStamp.h"
#include "search/read/TextSource.h"
#include "search/read/UniqueFd.h"
#include "search/scan/ContextLines.h"
#include "search/scan/Descriptors.h"

namespace lineseek {

void FileReport::start(std::string_view path, bool counted) {
    path_.assign(path);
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

void FileReport::matchingLineNoted(std::int64_t lineNumber, std::uint64_t offset,
                                   std::string_view line, bool cut, std::int32_t note) {
    announceFound();
    sink_.matchEntryNoted(lineNumber, offset, line, cut, note);
}

void FileReport::contextLine(std::int64_t lineNumber, std::string_view line, bool cut) {
    // Context comes only with a hit of the same file, so the file is found.
    announceFound();
    sink_.contextEntry(lineNumber, line, cut);
}

void FileReport::fileStamped(const FileStamp& stamp, bool steady) {
    if (found_) {
        sink_.fileStamped(stamp, steady);
    }
}

void FileReport::finish(std::string_view failure) {
    if (!failure.empty()) {
        sink_.unreadable(path_, failure);
    }
    sink_.countersChanged(state_.FilesScanned, state_.FilesFound);
}

namespace {

// Passes a file's lines on and notes whether any hit, so that only a file found is stamped.
class HitNoter : public LineSink {
public:
    explicit HitNoter(LineSink& out) : out_(out) {}
    void matchingLine(std::int64_t lineNumber, std::string_view line, bool cut) override {
        hit = true;
        out_.matchingLine(lineNumber, line, cut);
    }
    void matchingLineAt(std::int64_t lineNumber, std::uint64_t offset, std::string_view line,
                        bool cut) override {
        hit = true;
        out_.matchingLineAt(lineNumber, offset, line, cut);
    }
    void contextLine(std::int64_t lineNumber, std::string_view line, bool cut) override {
        out_.contextLine(lineNumber, line, cut);
    }
    bool hit = false;

private:
    LineSink& out_;
};

// Stamps a file that was read: as it is now, and steady unless its second reading found it
// changed (`changed`), or it was looked at before it was read (every file larger than its first
// read) and has changed since.
void StampFile(FdSource& source, int fd, bool changed, LineSink& lines) {
    struct stat now {};
    if (::fstat(fd, &now) != 0) {
        return;
    }
    const FileStamp stamp = StampOf(now);
    const bool steady = !changed && (!source.looked() || source.statError() != 0 ||
                                     StampOf(source.status()) == stamp);
    lines.fileStamped(stamp, steady);
}

// The scan with the lines around each hit: the second reading of the file is a positioned
// one of the same descriptor where the file system allows it, otherwise (procfs and the like)
// the file opened again and read from its start. `changed` tells that the second reading did
// not find a hit where the first did (ContextLines::changed).
FileScanner::Status ScanWithContext(FileScanner& scanner, FdSource& source, int folderFd,
                                    const char* name, LineSink& lines, const ScanOptions& options,
                                    bool& changed) {
    std::optional<SecondReading> positioned;
    std::optional<FdSource> reopened;
    UniqueFd fd; // declared before what reads it, so closed after
    ByteSource* again = nullptr;
    if (source.canReadAgain()) {
        again = &positioned.emplace(source);
    } else {
        fd.reset(::openat(folderFd, name, kFileOpenFlags));
        if (!fd) {
            TextSource text(source);
            return scanner.scan(text, lines, options.stop); // the hits, without context
        }
        again = &reopened.emplace(fd.get());
    }
    // Both readings go through the byte-order rule, so context lines of a UTF-16 file are its
    // text, numbered as its matching lines are.
    TextSource againText(*again);
    ContextLines context(againText, lines, options.context, options.maxLineBytes);
    TextSource text(source);
    const FileScanner::Status status = scanner.scan(text, context, options.stop);
    if (status == FileScanner::Status::Completed) {
        context.finish();
    }
    changed = context.changed();
    return status;
}

} // namespace

ListedFileOutcome ScanListedFile(FileScanner& scanner, FileSystemKinds& kinds, int folderFd,
                                 const char* name, LineSink& lines, const ScanOptions& options,
                                 std::string& failure, ReadAhead* readAhead, std::uint64_t number,
                                 std::optional<ListedFile> listed) {
    const int fd = ::openat(folderFd, name, kFileOpenFlags);
    if (fd < 0) {
        failure = SystemReason(errno);
        return ListedFileOutcome::Failed;
    }
    if (readAhead != nullptr) {
        readAhead->opened(number, fd);
    }
    const UniqueFd closer(fd);
    FdSource source = listed ? FdSource(fd, listed->kind) : FdSource(fd, &kinds);
    // A file listed with another inode number than the output's is not the output.
    const bool mayBeOutput = options.output.has_value() &&
                             (!listed || !listed->inode || *listed->inode == options.output->inode);
    if (mayBeOutput) {
        source.lookNow();
    }
    if (mayBeOutput && source.statError() == 0 &&
        source.status().st_dev == options.output->device &&
        source.status().st_ino == options.output->inode) {
        failure = "input file is also the output";
        return ListedFileOutcome::Failed;
    }
    FileScanner::Status status;
    HitNoter noted(lines);
    LineSink& out = options.stampFiles ? static_cast<LineSink&>(noted) : lines;
    bool changed = false;
    if (options.context.any()) {
        status = ScanWithContext(scanner, source, folderFd, name, out, options, changed);
    } else {
        TextSource text(source);
        status = scanner.scan(text, out, options.stop);
    }
    if (noted.hit) {
        StampFile(source, fd, changed, lines);
    }
    switch (status) {
    case FileScanner::Status::Completed:
        if (changed) {
            failure = "changed while read";
            return ListedFileOutcome::Failed;
        }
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
