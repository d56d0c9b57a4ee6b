#pragma once

// The printer of lineseek-cli: the sink that turns a run's entries into bytes on standard
// output in the asked format, and that reports unreadable files and a failed write on
// standard error.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "cli/Options.h"
#include "search/entries/SearchSink.h"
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
    // A line around a hit, as "%6d- line", never highlighted.
    void contextEntry(std::int64_t lineNumber, std::string_view line, bool cut) override;
    void unreadable(std::string_view path, std::string_view reason) override;

    // Writes what is still buffered; false when the output could not be written (already
    // reported).
    bool flush();

    bool found() const { return found_; }
    bool unreadableSeen() const { return unreadableSeen_; }
    bool writeFailed() const { return writeFailed_; }

private:
    void endEntry();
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
    std::string path_;          // the current file, for --vimgrep
    std::int64_t lastLine_ = 0; // the current file's last printed line, with context
    bool found_ = false;
    bool unreadableSeen_ = false;
    bool writeFailed_ = false;
};

} // namespace lineseek::cli
