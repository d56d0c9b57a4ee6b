// The results list's filter (see ResultsFilter.h).

#include "ui/results/ResultsFilter.h"

#include <QMetaObject>

#include <algorithm>
#include <utility>

#include "search/match/Matcher.h"
#include "search/scan/Threads.h"

namespace lineseek::ui {

namespace {

// Entries between two looks at the stop flag.
constexpr std::size_t kStopStride = 4096;
// The most threads one look takes, and the fewest entries worth a thread of their own.
constexpr unsigned kMostThreads = 4;
constexpr std::size_t kEntriesPerThread = 1 << 16;

bool Holds(const lineseek::Matcher& matcher, std::string_view bytes) {
    return matcher.find(bytes.data(), bytes.size()) != lineseek::Matcher::npos;
}

void KeepInto(std::vector<std::uint32_t>& kept, const lineseek::ResultEntries& entries,
              std::size_t from, std::size_t upTo, const lineseek::Matcher& matcher,
              const std::atomic<bool>* stop) {
    if (from >= upTo) {
        return;
    }
    // A line shows when its file's path holds the text, as well as when it does.
    bool pathHolds = Holds(matcher, entries.filePath(from));
    for (std::size_t i = from; i < upTo; ++i) {
        if ((i - from) % kStopStride == kStopStride - 1 && stop != nullptr &&
            stop->load(std::memory_order_relaxed)) {
            return;
        }
        if (entries.kind(i) == lineseek::EntryKind::File) {
            pathHolds = Holds(matcher, entries.bytes(i));
        } else if (pathHolds || Holds(matcher, entries.bytes(i))) {
            kept.push_back(static_cast<std::uint32_t>(i));
        }
    }
}

} // namespace

ResultsFilter::~ResultsFilter() {
    cancel();
}

std::vector<std::uint32_t> ResultsFilter::Kept(const lineseek::ResultEntries& entries,
                                               std::size_t from, std::size_t upTo,
                                               std::string_view text,
                                               const std::atomic<bool>* stop) {
    std::vector<std::uint32_t> kept;
    upTo = std::min(upTo, entries.size());
    if (text.empty() || from >= upTo) {
        return kept;
    }
    const lineseek::Matcher matcher(text, false);
    const std::size_t count = upTo - from;
    const auto wanted = static_cast<unsigned>(std::clamp<std::size_t>(
        count / kEntriesPerThread, 1,
        std::min<unsigned>(kMostThreads, std::max(1u, std::thread::hardware_concurrency()))));
    // The entries in equal parts, the first looked at here, each of the others on a thread of
    // its own when one is to be had.
    std::vector<std::vector<std::uint32_t>> parts(wanted);
    std::vector<std::thread> helpers(wanted);
    std::vector<bool> started(wanted, false);
    const auto bounds = [&](unsigned part) { return from + count * part / wanted; };
    for (unsigned part = 1; part < wanted; ++part) {
        started[part] = lineseek::StartThread(helpers[part], [&, part] {
            KeepInto(parts[part], entries, bounds(part), bounds(part + 1), matcher, stop);
        });
    }
    KeepInto(parts[0], entries, bounds(0), bounds(1), matcher, stop);
    for (unsigned part = 1; part < wanted; ++part) {
        if (started[part]) {
            helpers[part].join();
        } else {
            KeepInto(parts[part], entries, bounds(part), bounds(part + 1), matcher, stop);
        }
    }
    kept = std::move(parts[0]);
    for (unsigned part = 1; part < wanted; ++part) {
        kept.insert(kept.end(), parts[part].begin(), parts[part].end());
    }
    return kept;
}

void ResultsFilter::start(const lineseek::ResultEntries& entries, std::size_t from,
                          std::string text, QObject* receiver, Done done) {
    cancel();
    auto look = std::make_shared<Look>();
    look_ = look;
    const std::size_t upTo = entries.size();
    // The snapshot shared, not copied, as the work goes into a std::function.
    auto snapshot = std::make_shared<lineseek::ResultEntries>(entries.snapshot());
    // The receiver outlives the thread: it owns this filter, which waits for the thread.
    auto work = [look, snapshot, from, upTo, text = std::move(text), receiver,
                 done = std::move(done)]() mutable {
        std::vector<std::uint32_t> kept = Kept(*snapshot, from, upTo, text, &look->stop);
        snapshot.reset();
        if (look->stop.load()) {
            return;
        }
        QMetaObject::invokeMethod(
            receiver,
            [look, kept = std::move(kept), upTo, done = std::move(done)]() mutable {
                if (!look->stop.load()) {
                    look->delivered = true;
                    done(std::move(kept), upTo);
                }
            },
            Qt::QueuedConnection);
    };
    if (!lineseek::StartThread(thread_, work)) {
        // No thread: looked at here, the answer still coming queued.
        work();
    }
}

void ResultsFilter::cancel() {
    if (look_ != nullptr) {
        look_->stop = true;
    }
    if (thread_.joinable()) {
        thread_.join();
    }
    look_.reset();
}

bool ResultsFilter::running() const {
    return look_ != nullptr && !look_->delivered.load();
}

} // namespace lineseek::ui
