#pragma once

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <string>
#include <string_view>

#include "search/Search.h"
#include "search/SearchSink.h"
#include "support/TempTree.h"

// Records everything a run tells its sink as one text, so that a whole run can be compared
// with what it must give: "F path", "M number|line|cut", "U path: reason", and, when asked,
// the progress calls "S path" and "C scanned found".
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

// One search over `folder` as the user would state it; the transcript of the run.
struct RunResult {
    lineseek::RunOutcome outcome;
    std::string transcript;
    std::int64_t scanned;
    std::int64_t found;
};

inline RunResult RunSearch(const std::string& folder, const std::string& text, bool subDirs,
                           bool matchCase = true, bool wholeWords = false,
                           const std::string& mask = "*", unsigned threads = 1,
                           bool withProgress = false) {
    lineseek::SearchRequest request;
    request.folder = folder;
    request.text = text;
    request.mask = mask;
    request.subDirs = subDirs;
    request.matchCase = matchCase;
    request.wholeWords = wholeWords;
    lineseek::SearchState state;
    const std::string walkFolder = lineseek::PrepareRun(state, request);
    TranscriptSink sink(withProgress);
    lineseek::ScanOptions options;
    options.threads = threads;
    const lineseek::RunOutcome outcome = lineseek::ScanFolder(state, walkFolder, sink, options);
    return {outcome, sink.text, state.FilesScanned, state.FilesFound};
}
