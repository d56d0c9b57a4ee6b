// The printer of lineseek-cli: entries in the asked format, buffered for a pipe or a file and
// written at once for a terminal; a failed write reported once and the run stopped.

#include "cli/Printer.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "search/entries/ResultEntries.h"
#include "search/match/Occurrences.h"

namespace lineseek::cli {

namespace {

// The name that begins each message on standard error, as in "lineseek-cli: PATH: REASON".
const char* const kProgram = "lineseek-cli";

// grep's colours: file names magenta, found text bold red.
constexpr std::string_view kFileColor = "\33[35m";
constexpr std::string_view kMatchColor = "\33[01;31m";
// Closes either colour right after its text, so no colour runs past the end of an entry.
constexpr std::string_view kColorEnd = "\33[m";

// Output waiting in the buffer beyond this goes out.
constexpr std::size_t kFlushAt = 1 << 20;

// Writes everything to `fd`, retrying after short writes and interruptions; the errno of a
// failed write, or 0.
int WriteAll(int fd, const char* data, std::size_t size) {
    // A write may take fewer bytes than asked, for example 1000 of 3000; the pointer then moves
    // 1000 bytes and the remaining 2000 are written again.
    while (size > 0) {
        const ssize_t done = ::write(fd, data, size);
        if (done < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Any failure other than an interruption returns at once, with the rest left
            // unwritten.
            return errno;
        }
        data += done;
        size -= static_cast<std::size_t>(done);
    }
    return 0;
}

} // namespace

Printer::Printer(const PrintSettings& settings, std::atomic<bool>& stop)
    : settings_(settings), stop_(stop) {
    // append keeps out_ at or below kFlushAt, and endEntry adds one byte before it flushes, so
    // this reserve holds the buffer at its largest without reallocating.
    out_.reserve(kFlushAt + 4096);
}

Printer::~Printer() {
    // Anything still buffered goes out on destruction, so a run that never calls flush loses no
    // output.
    flush();
}

void Printer::fileEntry(std::string_view path) {
    // The previous file is closed first, so its --count line or JSON "end" message comes before
    // this file's output.
    endFile();
    found_ = true;
    fileOpen_ = true;
    // Both values restart for each file: the "--" separator and the count of matching lines are
    // never carried across files.
    lastLine_ = 0;
    fileLines_ = 0;
    switch (settings_.format) {
    case OutputFormat::Quiet:
        stop_.store(true); // the exit status is known
        return;
    case OutputFormat::None:
        return;
    case OutputFormat::Vimgrep:
    case OutputFormat::Count:
        // These formats print nothing for the file entry itself; the path is kept for each vimgrep
        // line or for the count line that endFile writes.
        path_.assign(path);
        return;
    case OutputFormat::Json:
        path_.assign(path);
        fileStats_ = {};
        // A file entry stands for one searched file that has a match, so both counters start at 1.
        fileStats_.searches = 1;
        fileStats_.searchesWithMatch = 1;
        fileStart_ = std::chrono::steady_clock::now();
        message_.clear();
        lineseek::AppendJsonBegin(message_, path);
        appendJson(message_);
        return;
    case OutputFormat::Entries:
    case OutputFormat::FilesOnly:
        break;
    }
    if (settings_.color) {
        append(kFileColor);
        append(path);
        append(kColorEnd);
    } else {
        append(path);
    }
    endEntry();
}

void Printer::matchEntryAt(std::int64_t lineNumber, std::uint64_t offset, std::string_view line,
                           bool cut) {
    // Only JSON uses the byte offset; every other format prints the line just as matchEntry does.
    if (settings_.format != OutputFormat::Json) {
        matchEntry(lineNumber, line, cut);
        return;
    }
    jsonMatch(lineNumber, offset, line, cut);
}

void Printer::jsonMatch(std::int64_t lineNumber, std::optional<std::uint64_t> offset,
                        std::string_view line, bool cut) {
    ++fileLines_;
    // The query runs again on the line to get every occurrence; matches adds one per occurrence,
    // while matchedLines adds one per line.
    const std::vector<ByteRange> hits = settings_.query->find(line);
    ++fileStats_.matchedLines;
    fileStats_.matches += static_cast<std::int64_t>(hits.size());
    message_.clear();
    lineseek::AppendJsonLine(message_, lineseek::JsonLineType::Match,
                             {path_, lineNumber, offset, line, hits, cut});
    appendJson(message_);
}

void Printer::matchEntry(std::int64_t lineNumber, std::string_view line, bool cut) {
    switch (settings_.format) {
    case OutputFormat::Quiet:
    case OutputFormat::FilesOnly:
    case OutputFormat::None:
        return;
    case OutputFormat::Count:
        ++fileLines_;
        return;
    case OutputFormat::Json:
        // The engine tells matching lines with their offsets; a line without one has none.
        jsonMatch(lineNumber, std::nullopt, line, cut);
        return;
    case OutputFormat::Entries:
        separateGroups(lineNumber);
        append(EntryRow(EntryKind::Match, lineNumber, line).field());
        break;
    case OutputFormat::Vimgrep: {
        // The column of the first occurrence that made the line match.
        const std::vector<ByteRange> ranges = settings_.query->find(line);
        // Ranges hold zero-based byte offsets, so a first hit at byte 4 gives column 5; if no
        // occurrence is found, the column is 1.
        const std::size_t column = ranges.empty() ? 1 : ranges.front().first + 1;
        if (settings_.color) {
            append(kFileColor);
            append(path_);
            append(kColorEnd);
        } else {
            append(path_);
        }
        char numbers[48];
        // The buffer holds three colons, two 64-bit numbers of at most 20 characters each, and the
        // NUL.
        const int size =
            std::snprintf(numbers, sizeof numbers, ":%" PRId64 ":%zu:", lineNumber, column);
        append(std::string_view(numbers, static_cast<std::size_t>(size)));
        break;
    }
    }
    // A replacement comes before plain highlighting, because appendReplaced colours only the
    // replaced spans.
    if (settings_.replacement) {
        appendReplaced(line);
    } else if (settings_.color) {
        appendHighlighted(line);
    } else {
        append(line);
    }
    endEntry();
}

void Printer::contextEntry(std::int64_t lineNumber, std::string_view line, bool cut) {
    if (settings_.format == OutputFormat::Json) {
        message_.clear();
        lineseek::AppendJsonLine(message_, lineseek::JsonLineType::Context,
                                 {path_, lineNumber, std::nullopt, line, {}, cut});
        appendJson(message_);
        return;
    }
    if (settings_.format != OutputFormat::Entries) {
        return;
    }
    separateGroups(lineNumber);
    const EntryRow row(EntryKind::Match, lineNumber, line, false, LineMark::Context);
    append(row.field());
    append(row.bytes());
    endEntry();
}

void Printer::separateGroups(std::int64_t lineNumber) {
    // Groups are parted only when context was asked for. If the last printed line was 12 and this
    // one is 15, a "--" entry goes first. A lastLine_ of 0 means nothing has been printed in this
    // file yet, so the first group gets no separator.
    if (settings_.context && lastLine_ > 0 && lineNumber > lastLine_ + 1) {
        append("--");
        endEntry();
    }
    lastLine_ = lineNumber;
}

void Printer::unreadable(std::string_view path, std::string_view reason) {
    unreadableSeen_ = true;
    // What came before the message goes out before it.
    flush();
    std::string message(kProgram);
    message.append(": ").append(path).append(": ").append(reason).push_back('\n');
    // The message goes straight to fd 2 after standard output is flushed, so on a shared terminal
    // it appears after the entries printed before it.
    WriteAll(2, message.data(), message.size());
}

void Printer::endFile() {
    // Both fileEntry and finish call this; fileOpen_ makes sure each file's count line or "end"
    // message is written only once.
    if (!fileOpen_) {
        return;
    }
    fileOpen_ = false;
    if (settings_.format == OutputFormat::Count) {
        if (settings_.color) {
            append(kFileColor);
            append(path_);
            append(kColorEnd);
        } else {
            append(path_);
        }
        char number[24];
        // With three matching lines counted by matchEntry, this prints, for example, "src/a.c:3".
        const int size = std::snprintf(number, sizeof number, ":%" PRId64, fileLines_);
        append(std::string_view(number, static_cast<std::size_t>(size)));
        endEntry();
    } else if (settings_.format == OutputFormat::Json) {
        fileStats_.elapsed = std::chrono::steady_clock::now() - fileStart_;
        // The run's line and match totals are summed from each finished file; searches and
        // searchesWithMatch are taken in finish from the caller's numbers.
        runStats_.matchedLines += fileStats_.matchedLines;
        runStats_.matches += fileStats_.matches;
        message_.clear();
        lineseek::AppendJsonEnd(message_, path_, fileStats_);
        appendJson(message_);
    }
}

void Printer::finish(std::int64_t filesScanned, std::int64_t filesFound) {
    endFile();
    // Only JSON writes anything after the last file: the summary message.
    if (settings_.format != OutputFormat::Json) {
        return;
    }
    runStats_.searches = filesScanned;
    runStats_.searchesWithMatch = filesFound;
    runStats_.elapsed = std::chrono::steady_clock::now() - runStart_;
    message_.clear();
    lineseek::AppendJsonSummary(message_, runStats_);
    appendJson(message_);
}

void Printer::appendJson(const std::string& message) {
    // Each message is counted as it is buffered, so its own bytes appear only in the counters of
    // messages built after it.
    fileStats_.bytesPrinted += message.size();
    runStats_.bytesPrinted += message.size();
    append(message);
    if (settings_.lineBuffered) {
        flush();
    }
}

bool Printer::flush() {
    if (!out_.empty()) {
        write(out_.data(), out_.size());
        out_.clear();
    }
    // The result is false after a failure in this write or in any earlier one; the failure has
    // already been reported.
    return !writeFailed_;
}

void Printer::endEntry() {
    out_.push_back(settings_.nullEnds ? '\0' : '\n');
    // A watching terminal gets each entry at once; otherwise the buffer fills to kFlushAt, 1 MiB,
    // before it is written.
    if (settings_.lineBuffered || out_.size() >= kFlushAt) {
        flush();
    }
}

void Printer::append(std::string_view bytes) {
    // After a failed write, nothing more is buffered, so the buffer does not grow with output that
    // cannot be written.
    if (writeFailed_) {
        return;
    }
    // A line larger than the buffer goes straight out rather than being copied.
    if (out_.size() + bytes.size() > kFlushAt) {
        flush();
        if (bytes.size() > kFlushAt) {
            write(bytes.data(), bytes.size());
            return;
        }
    }
    out_.append(bytes);
}

void Printer::appendHighlighted(std::string_view line) {
    std::size_t at = 0;
    // Ranges are half-open and must come in ascending order without overlap, because at only moves
    // forward. For "abcabc" with [1,2) and [4,5), the output is a, red b, ca, red b, c.
    for (const ByteRange& range : settings_.query->find(line)) {
        append(line.substr(at, range.first - at));
        append(kMatchColor);
        append(line.substr(range.first, range.second - range.first));
        append(kColorEnd);
        at = range.second;
    }
    append(line.substr(at));
}

void Printer::appendReplaced(std::string_view line) {
    const std::vector<Change> changes = settings_.replacement->changes(line);
    if (!settings_.color) {
        append(Replacement::Apply(line, changes));
        return;
    }
    std::size_t at = 0;
    for (const Change& change : changes) {
        append(line.substr(at, change.begin - at));
        // A change with empty text is a deletion: nothing is coloured, and the bytes from begin to
        // end are left out.
        if (!change.text.empty()) {
            append(kMatchColor);
            append(change.text);
            append(kColorEnd);
        }
        at = change.end;
    }
    append(line.substr(at));
}

void Printer::write(const char* data, std::size_t size) {
    if (writeFailed_) {
        return; // reported once; the run is stopping
    }
    const int error = WriteAll(1, data, size);
    if (error == 0) {
        return;
    }
    writeFailed_ = true;
    // Setting the stop flag ends the run; the error line bypasses the buffer, and later writes
    // return at once, so it is reported only once.
    stop_.store(true);
    std::string message(kProgram);
    message.append(": write error: ").append(std::strerror(error)).push_back('\n');
    WriteAll(2, message.data(), message.size());
}

} // namespace lineseek::cli
