#pragma once

// What the engine's tests share: a sink that records a whole run as one text, runs of the
// engine as the window and the command line start them, and a byte source that cuts its bytes
// into reads of chosen sizes.

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "search/entries/SearchSink.h"
#include "search/match/Query.h"
#include "search/read/ByteSource.h"
#include "search/scan/Search.h"
#include "support/TempTree.h"

// Records everything a run tells its sink as one text, so that a whole run can be compared
// with what it must give: "F path", "M number|line|cut", "X number|line|cut" (a line around a
// hit), "U path: reason", and, when asked, the progress calls "S path" and "C scanned found".
class TranscriptSink : public lineseek::SearchSink {
public:
    explicit TranscriptSink(bool withProgress = false) : withProgress_(withProgress) {}

    void fileEntry(std::string_view path) override {
        text.append("F ").append(path).push_back('\n');
    }
    void matchEntry(std::int64_t lineNumber, std::string_view line, bool cut) override {
        char number[40];
        std::snprintf(number, sizeof number, "M %" PRId64 "|", lineNumber);
        text.append(number).append(line).append(cut ? "|cut\n" : "\n");
    }
    void contextEntry(std::int64_t lineNumber, std::string_view line, bool cut) override {
        char number[40];
        std::snprintf(number, sizeof number, "X %" PRId64 "|", lineNumber);
        text.append(number).append(line).append(cut ? "|cut\n" : "\n");
    }
    void fileScanning(std::string_view path) override {
        if (withProgress_) {
            text.append("S ").append(path).push_back('\n');
        }
    }
    void countersChanged(std::int64_t scanned, std::int64_t found) override {
        if (withProgress_) {
            text.append("C " + std::to_string(scanned) + " " + std::to_string(found) + "\n");
        }
    }
    void unreadable(std::string_view path, std::string_view reason) override {
        text.append("U ").append(path).append(": ").append(reason).push_back('\n');
    }

    std::string text;

private:
    bool withProgress_;
};

// What one run gave: its outcome, its transcript and its counters.
struct RunResult {
    lineseek::RunOutcome outcome;
    std::string transcript;
    std::int64_t scanned;
    std::int64_t found;
    // The folder the walk took (the request's folder as PlanRun gives it): every path in the
    // transcript starts with it.
    std::string walked;
};

// Runs `request` with `options`, the progress calls recorded in the transcript when asked.
inline RunResult RunRequest(const lineseek::SearchRequest& request,
                            const lineseek::ScanOptions& options = {}, bool withProgress = false) {
    lineseek::SearchState state;
    lineseek::RunPlan plan = lineseek::PlanRun(state, request);
    TranscriptSink sink(withProgress);
    const lineseek::RunOutcome outcome = lineseek::ScanFolder(state, plan, sink, options);
    return {outcome, std::move(sink.text), state.FilesScanned, state.FilesFound,
            std::move(plan.folder)};
}

// The query of a state that a test filled in itself.
inline std::shared_ptr<const lineseek::Query> QueryOfState(const lineseek::SearchState& state) {
    return std::make_shared<const lineseek::Query>(state.SearchText, state.SearchMatchCase,
                                                   state.SearchWholeWords, state.SearchRegex);
}

// The plan of a run of such a state over `folder` (ending in '/').
inline lineseek::RunPlan PlanOfState(const lineseek::SearchState& state, std::string folder) {
    return {std::move(folder), QueryOfState(state)};
}

// The paths of the transcript's lines of one kind ('S': searched, 'F': listed, ...), in the
// order of the run, each relative to the walked folder (a path outside it stays whole).
inline std::vector<std::string> PathsOf(const RunResult& run, char kind) {
    std::vector<std::string> paths;
    const std::string head{kind, ' '};
    std::istringstream lines(run.transcript);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(head, 0) == 0) {
            std::string path = line.substr(head.size());
            paths.push_back(path.rfind(run.walked, 0) == 0 ? path.substr(run.walked.size())
                                                           : std::move(path));
        }
    }
    return paths;
}

// A search over `folder` as the user would state it.
inline lineseek::SearchRequest RequestFor(const std::string& folder, const std::string& text,
                                          bool subDirs, bool matchCase, bool wholeWords,
                                          const std::string& mask = "*") {
    lineseek::SearchRequest request;
    request.folder = folder;
    request.text = text;
    request.mask = mask;
    request.subDirs = subDirs;
    request.matchCase = matchCase;
    request.wholeWords = wholeWords;
    return request;
}

// One search over `folder` as the user would state it; the transcript of the run.
inline RunResult RunSearch(const std::string& folder, const std::string& text, bool subDirs,
                           bool matchCase = true, bool wholeWords = false,
                           const std::string& mask = "*", unsigned threads = 1,
                           bool withProgress = false) {
    const lineseek::SearchRequest request =
        RequestFor(folder, text, subDirs, matchCase, wholeWords, mask);
    lineseek::ScanOptions options;
    options.threads = threads;
    return RunRequest(request, options, withProgress);
}

// Hands out `data` (not copied: it must outlive the source) in reads of the given sizes, cycled;
// when asked, it can read again at an offset, as a regular file can.
class SplitSource : public lineseek::ByteSource {
public:
    SplitSource(std::string_view data, std::vector<std::size_t> sizes, bool readAgain = false)
        : data_(data), sizes_(std::move(sizes)), readAgain_(readAgain) {}
    bool canReadAgain() const override { return readAgain_; }
    ssize_t readAt(std::uint64_t offset, char* out, std::size_t size) override {
        ++readsAgain;
        const std::size_t want = std::min<std::size_t>(size, data_.size() - offset);
        std::copy_n(data_.data() + offset, want, out);
        return static_cast<ssize_t>(want);
    }
    int readsAgain = 0;

    ssize_t read(char* out, std::size_t size) override {
        const std::size_t want =
            std::min({size, sizes_[turn_++ % sizes_.size()], data_.size() - at_});
        std::copy_n(data_.data() + at_, want, out);
        at_ += want;
        return static_cast<ssize_t>(want);
    }

private:
    std::string_view data_;
    std::vector<std::size_t> sizes_;
    bool readAgain_;
    std::size_t turn_ = 0;
    std::size_t at_ = 0;
};
