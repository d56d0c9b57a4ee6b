#pragma once

// The results list's filter: which lines hold a text, looked for on threads of their own so
// that the window answers while millions of entries are looked at.

#include <QObject>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "search/entries/ResultEntries.h"

namespace lineseek::ui {

// Finds the match entries whose line, or whose file's path, holds a text (ASCII letters in
// either case), in entries [from, upTo) of a list.
//
// A look runs on a thread of its own over a snapshot of the list (ResultEntries::snapshot: the
// list's chunks shared, nothing copied), split among up to four threads; the window's thread
// only starts it and takes its answer, queued, so it is never held by the look. A look started
// while another runs gives that one up (it stops within a few thousand entries), and an answer
// given up is never delivered. With no thread to be had, the caller's thread looks.
class ResultsFilter {
public:
    // What a look found: the kept lines (entry numbers, ascending) of entries [from, upTo).
    using Done = std::function<void(std::vector<std::uint32_t> kept, std::size_t upTo)>;

    ResultsFilter() = default;
    ResultsFilter(const ResultsFilter&) = delete;
    ResultsFilter& operator=(const ResultsFilter&) = delete;
    // Gives up a look that runs and waits for its threads.
    ~ResultsFilter();

    // Looks for `text` in the entries of `entries` from `from` on, and calls `done` on
    // `receiver`'s thread when it has looked at them all, unless cancel() or another start()
    // came first or the receiver is gone. The receiver owns this filter (it outlives the
    // look's thread).
    void start(const lineseek::ResultEntries& entries, std::size_t from, std::string text,
               QObject* receiver, Done done);
    // Gives up the look that runs, if any.
    void cancel();
    // A look runs or its answer is on its way.
    bool running() const;

    // The look itself, on the calling thread: the kept lines of entries [from, upTo); stops
    // early, with what it found so far, when `stop` is raised.
    static std::vector<std::uint32_t> Kept(const lineseek::ResultEntries& entries, std::size_t from,
                                           std::size_t upTo, std::string_view text,
                                           const std::atomic<bool>* stop = nullptr);

private:
    struct Look {
        std::atomic<bool> stop{false};
        std::atomic<bool> delivered{false};
    };
    std::shared_ptr<Look> look_;
    std::thread thread_;
};

} // namespace lineseek::ui
