#pragma once

// One search of the window at a time: its worker thread, its feed, the timer that lists what
// the feed gathered and tells the progress, and how the run ended.

#include <QObject>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "search/scan/RunPlan.h"
#include "search/scan/Search.h"
#include "search/scan/SearchState.h"
#include "ui/results/ResultsFeed.h"

class QThread;
class QTimer;

namespace lineseek::ui {

class ResultsModel;

// How a run ended, as the window reports it.
struct SearchEnd {
    RunOutcome outcome = RunOutcome::Completed;
    // Failed: why the run could not go on (the system's text, e.g. "Cannot allocate memory",
    // or what a thrown error said). Every way a run fails ends up here.
    std::string failure;
    std::int64_t filesScanned = 0;
    std::int64_t filesFound = 0;
    // Files and folders that could not be read, in the order they were met.
    std::vector<ResultsFeed::Unreadable> unreadable;
    // What each file found was when it was read, for a replace of the run's entries.
    std::vector<ResultsFeed::Stamped> stamps;
};

// How the compile of a run's query ended (SearchSession::prepare).
struct SearchPrepared {
    // The run's query; null when the compile was stopped, refused or failed.
    std::shared_ptr<const lineseek::Query> query;
    // Why the pattern cannot be run (BadPattern's text), or empty.
    std::string refusal;
    // What else ended the compile (no memory), or empty.
    std::string failure;
};

// Runs a search on a worker thread and lists what it finds in a results model while it runs.
// The window starts it, may stop it, hears its progress on a timer and hears once that it
// ended, after every entry the run delivered is in the model.
class SearchSession : public QObject {
    Q_OBJECT
public:
    // The engine's run, as ScanFolder; tests put one in that fails.
    using Scan =
        std::function<RunOutcome(SearchState&, const RunPlan&, SearchSink&, const ScanOptions&)>;

    // How often progress is told.
    static constexpr int kProgressIntervalMs = 75;

    // Entries go to `model`, which must outlive the session.
    explicit SearchSession(ResultsModel* model, QObject* parent = nullptr);
    // Ends a running search first (see abandon()).
    ~SearchSession() override;

    // Compiles the query of `request` on a worker thread (search/scan/RunPlan CompileQuery), so
    // that the window goes on while a long pattern compiles; prepared() tells how it ended.
    // Only when nothing runs; running() from here until prepared().
    void prepare(const SearchRequest& request);
    // Starts a run of `request` (its folder must exist) for `query`, compiled from it. Only when
    // nothing runs.
    void start(const SearchRequest& request, std::shared_ptr<const Query> query);
    // Asks the run to end; it ends within a fraction of a second and then finishes as usual,
    // with the outcome Stopped. A compile being prepared ends at once, its query null.
    void stop();
    // Ends a running search now, without listing what waits and without finished(): for a
    // window that is closing. Returns how it ended.
    SearchEnd abandon();
    // True from start() until finished() (or abandon()).
    bool running() const { return running_; }

    void setScan(Scan scan) { scan_ = std::move(scan); }
    ResultsFeed& feed() { return *feed_; }

signals:
    // The compile that prepare() started has ended.
    void prepared(const SearchPrepared& prepared);
    // The progress of the run: the file being read now (empty before any) and the counters.
    void progressed(const ResultsFeed::Progress& progress);
    // The run has ended and everything it delivered is listed.
    void finished(const SearchEnd& end);

private:
    // The worker is done: lists what it left in the feed, a slice per turn, then finishes.
    void workerEnded();
    // The compile's worker is done: tells prepared().
    void preparingEnded();
    void listRemaining();
    void joinWorker();
    SearchEnd takeEnd();

    ResultsModel* model_;
    ResultsFeed* feed_;
    QTimer* progressTimer_;
    Scan scan_;
    SearchState state_;
    RunPlan plan_;
    // Raised by stop() while a query compiles; written by the compile's worker, read after it
    // has been joined.
    std::atomic<bool> compileStop_{false};
    bool preparing_ = false;
    SearchPrepared prepared_;
    QThread* worker_ = nullptr;
    bool running_ = false;
    // Written by the worker, read after it has been joined.
    RunOutcome outcome_ = RunOutcome::Completed;
    std::string failure_;
};

} // namespace lineseek::ui
