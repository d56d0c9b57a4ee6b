#include "search/Search.h"

#include <cerrno>
#include <cstring>
#include <thread>
#include <unistd.h>

#include "search/FileScanner.h"
#include "search/FolderWalk.h"
#include "search/ScanSupport.h"

namespace lineseek {

namespace {

char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool stopRequested(const ScanOptions& options) {
    return options.stop != nullptr && options.stop->load(std::memory_order_relaxed);
}

// Turns a file's matching lines into entries: the file entry (and the found counter) comes
// with the first one.
class EntryWriter : public LineSink {
public:
    EntryWriter(SearchState& state, SearchSink& sink, std::string_view path)
        : state_(state), sink_(sink), path_(path) {}

    void matchingLine(std::int64_t lineNumber, std::string_view line, bool cut) override {
        if (!found_) {
            found_ = true;
            ++state_.FilesFound;
            sink_.fileEntry(path_);
        }
        sink_.matchEntry(lineNumber, line, cut);
    }

    bool found() const { return found_; }

private:
    SearchState& state_;
    SearchSink& sink_;
    std::string_view path_;
    bool found_ = false;
};

enum class FileOutcome { Scanned, Stopped };

// Scans the file `name` of the open folder `folderFd` (AT_FDCWD with a whole path) and reports
// it under `path`.
FileOutcome scanOneFile(SearchState& state, FileScanner& scanner, int folderFd, const char* name,
                        std::string_view path, SearchSink& sink, const ScanOptions& options,
                        bool& found) {
    sink.fileScanning(path);
    EntryWriter writer(state, sink, path);
    FileOutcome outcome = FileOutcome::Scanned;
    const int fd = ::openat(folderFd, name, kFileOpenFlags);
    if (fd < 0) {
        sink.unreadable(path, SystemReason(errno));
    } else {
        FdSource source(fd);
        const FileScanner::Status status = scanner.scan(source, writer, options.stop);
        ::close(fd);
        if (status == FileScanner::Status::ReadError) {
            sink.unreadable(path, SystemReason(scanner.error()));
        } else if (status == FileScanner::Status::Stopped) {
            outcome = FileOutcome::Stopped;
        }
    }
    found = writer.found();
    return outcome;
}

} // namespace

std::string SystemReason(int error) {
    char buffer[256];
    // The GNU strerror_r returns the text, which may or may not be in `buffer`.
    return std::string(::strerror_r(error, buffer, sizeof buffer));
}

bool MatchesMask(std::string_view mask, std::string_view name) {
    if (mask.find('/') != std::string_view::npos) {
        return false;
    }
    if (mask == "*.*") {
        return true;
    }
    // Wildcards with one remembered star: on a mismatch the last star takes one byte more.
    std::size_t m = 0;
    std::size_t n = 0;
    std::size_t star = std::string_view::npos;
    std::size_t mark = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == '*') {
            star = m++;
            mark = n;
        } else if (m < mask.size() &&
                   (mask[m] == '?' || lowerAscii(mask[m]) == lowerAscii(name[n]))) {
            ++m;
            ++n;
        } else if (star != std::string_view::npos) {
            m = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*') {
        ++m;
    }
    return m == mask.size();
}

bool ScanFile(SearchState& state, const std::string& fileName, SearchSink& sink,
              const ScanOptions& options) {
    FileScanner scanner(state.SearchText, state.SearchMatchCase, state.SearchWholeWords,
                        options.maxLineBytes);
    bool found = false;
    scanOneFile(state, scanner, AT_FDCWD, fileName.c_str(), fileName, sink, options, found);
    return found;
}

RunOutcome ScanFolder(SearchState& state, const std::string& folder, SearchSink& sink,
                      const ScanOptions& options) {
    const int rootFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
    if (rootFd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            return RunOutcome::FolderNotFound;
        }
        sink.unreadable(folder, SystemReason(errno));
        return RunOutcome::Completed;
    }
    FolderWalk walk(folder, rootFd, state.SearchMask, state.SearchSubDirs);
    unsigned threads = options.threads;
    if (threads == 0) {
        threads = std::max(1u, std::thread::hardware_concurrency());
    }
    if (threads > 1) {
        return ScanInParallel(state, walk, sink, options, threads);
    }

    FileScanner scanner(state.SearchText, state.SearchMatchCase, state.SearchWholeWords,
                        options.maxLineBytes);
    FolderListing listing;
    std::string path;
    while (walk.next(listing)) {
        if (listing.error != 0) {
            sink.unreadable(listing.path, SystemReason(listing.error));
        }
        for (std::size_t i = 0; i < listing.files.size(); ++i) {
            if (stopRequested(options)) {
                return RunOutcome::Stopped;
            }
            path.assign(listing.path).append(listing.name(i));
            ++state.FilesScanned;
            bool found = false;
            const FileOutcome outcome = scanOneFile(state, scanner, listing.folder->fd(),
                                                    listing.name(i), path, sink, options, found);
            sink.countersChanged(state.FilesScanned, state.FilesFound);
            if (outcome == FileOutcome::Stopped) {
                return RunOutcome::Stopped;
            }
        }
    }
    return stopRequested(options) ? RunOutcome::Stopped : RunOutcome::Completed;
}

} // namespace lineseek
