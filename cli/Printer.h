#pragma once

// The printer of lineseek-cli: the sink that turns a run's entries into bytes on standard
// output in the asked format, and that reports unreadable files and a failed write on
// standard error.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cli/Options.h"
#include "search/entries/SearchSink.h"
#include "search/export/ResultFormats.h"
#include "search/match/Query.h"
#include "search/replace/Replacement.h"

namespace lineseek::cli {

struct PrintSettings {
    OutputFormat format = OutputFormat::Entries;
    bool color = false;        // SGR highlights for the file entry and the found text
    bool nullEnds = false;     // entries end with NUL instead of a newline
    bool lineBuffered = false; // every entry written at once (a terminal is watching)
    bool context = false;      // context was asked for: "--" between groups
    // The run's query, for the occurrences a highlight or a column needs.
    std::shared_ptr<const Query> query;
    // With -r: each matching line is printed as the replace would make it, the replaced
    // spans highlighted.
    std::shared_ptr<const Replacement> replacement;
};

class Printer : public SearchSink {
public:
    // `stop` is the run's stop flag: set after the first hit when quiet, and when the output
    // cannot be written.
    Printer(const PrintSettings& settings, std::atomic<bool>& stop);
    ~Printer() override;
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    void fileEntry(std::string_view path) override;
    void matchEntry(std::int64_t lineNumber, std::string_view line, bool cut) override;
    void matchEntryAt(std::int64_t lineNumber, std::uint64_t offset, std::string_view line,
                      bool cut) override;
    // A line around a hit, as "%6d- line", never highlighted.
    void contextEntry(std::int64_t lineNumber, std::string_view line, bool cut) override;
    void unreadable(std::string_view path, std::string_view reason) override;

    // Ends the output after the run: the last file's count (--count), or its "end" message and
    // the "summary" with the run's counters (--json).
    void finish(std::int64_t filesScanned, std::int64_t filesFound);

    // Writes what is still buffered; false when the output could not be written (already
    // reported).
    bool flush();

    bool found() const { return found_; }
    bool unreadableSeen() const { return unreadableSeen_; }
    bool writeFailed() const { return writeFailed_; }

private:
    void endEntry();
    // The file before the next one, or the last, is done: its count or its "end" message.
    void endFile();
    void appendJson(const std::string& message);
    void jsonMatch(std::int64_t lineNumber, std::optional<std::uint64_t> offset,
                   std::string_view line, bool cut);
    // The "--" line before a line that does not follow the file's last printed one.
    void separateGroups(std::int64_t lineNumber);
    void append(std::string_view bytes);
    void appendHighlighted(std::string_view line);
    // The line as the replace makes it, the replaced spans highlighted when colouring.
    void appendReplaced(std::string_view line);
    void write(const char* data, std::size_t size);

    PrintSettings settings_;
    std::atomic<bool>& stop_;
    std::string out_;
    std::string path_;              // the current file, for --vimgrep
    std::int64_t lastLine_ = 0;     // the current file's last printed line, with context
    std::int64_t fileLines_ = 0;    // matching lines of the current file (--count, --json)
    lineseek::JsonStats fileStats_; // the current file's part (--json)
    lineseek::JsonStats runStats_;  // the run's, less the counters (--json)
    std::chrono::steady_clock::time_point runStart_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point fileStart_;
    std::string message_; // a JSON message being made
    bool found_ = false;
    bool fileOpen_ = false; // a file's entries are being printed
    bool unreadableSeen_ = false;
    bool writeFailed_ = false;
};

} // namespace lineseek::cli
