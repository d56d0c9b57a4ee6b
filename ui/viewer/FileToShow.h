#pragma once

// What the viewer is asked to show: a file of the results, the line to show, the run that
// found the entry and whether the entry is a match entry.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace lineseek {
class Query;
}

namespace lineseek::ui {

// One entry of the results as the viewer opens it. The window that asks fills it in; the viewer
// keeps it while it shows the file.
struct FileToShow {
    FileToShow() = default;
    // The file at `line`, with no run's hits.
    explicit FileToShow(std::string file, std::int64_t line = 1)
        : path(std::move(file)), LineToShow(line) {}

    // The file's path as the engine's bytes (given to open() unchanged, so a name that is not
    // UTF-8 opens).
    std::string path;
    // The line the viewer is to show, from 1.
    std::int64_t LineToShow = 1;
    // What the run that found the entry looked for, so that its hits show; null for none.
    std::shared_ptr<const lineseek::Query> RunToShow;
    // The entry is a match entry: the first hit on its line is selected.
    bool SelectHitToShow = false;
    // The line's bytes as the search found them (a match entry's, at most as kept); the viewer
    // says when the file no longer holds them there. Empty: nothing to compare.
    std::string FoundLine;
};

} // namespace lineseek::ui
