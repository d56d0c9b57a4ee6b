// One search of the window at a time (see SearchSession.h).

#include "ui/window/SearchSession.h"

#include <QThread>
#include <QTimer>

#include <cerrno>
#include <exception>
#include <new>
#include <utility>

#include "search/match/Pattern.h"
#include "search/read/ByteSource.h"
#include "ui/results/ResultsModel.h"

namespace lineseek::ui {

SearchSession::SearchSession(ResultsModel* model, QObject* parent)
    : QObject(parent), model_(model), feed_(new ResultsFeed(std::chrono::milliseconds(50), this)),
      progressTimer_(new QTimer(this)), scan_(&ScanFolder) {
    // Entries reach the list in batches as the feed announces them; the progress timer also
    // takes whatever waits, so a few entries found just before a long quiet stretch (one big
    // file without further matches) do not wait for its end.
    model_->follow(*feed_);
    progressTimer_->setInterval(kProgressIntervalMs);
    connect(progressTimer_, &QTimer::timeout, this, [this] {
        model_->drain(*feed_);
        const ResultsFeed::Progress progress = feed_->progress();
        if (progress.started) {
            emit progressed(progress);
        }
    });
}

SearchSession::~SearchSession() {
    abandon();
}

void SearchSession::prepare(const SearchRequest& request) {
    if (running_) {
        return;
    }
    compileStop_.store(false);
    prepared_ = SearchPrepared{};
    worker_ = QThread::create([this, request] {
        // Nothing may leave the thread.
        try {
            prepared_.query = CompileQuery(request, &compileStop_);
        } catch (const BadPattern& e) {
            prepared_.refusal = e.what();
        } catch (const std::bad_alloc&) {
            prepared_.failure = SystemReason(ENOMEM);
        } catch (const std::exception& e) {
            prepared_.failure = e.what();
        }
    });
    worker_->setObjectName(QStringLiteral("compile"));
    connect(worker_, &QThread::finished, this, &SearchSession::preparingEnded);
    running_ = true;
    preparing_ = true;
    worker_->start();
}

void SearchSession::preparingEnded() {
    if (!preparing_ || sender() != worker_) {
        return; // abandoned
    }
    joinWorker();
    running_ = false;
    preparing_ = false;
    emit prepared(std::exchange(prepared_, SearchPrepared{}));
}

void SearchSession::start(const SearchRequest& request, std::shared_ptr<const Query> query) {
    if (running_) {
        return;
    }
    plan_ = PlanRun(state_, request, std::move(query));
    // The run's entries go after those the list keeps (Keep found lines).
    feed_->reset(model_->entries().size());
    outcome_ = RunOutcome::Completed;
    failure_.clear();
    worker_ = QThread::create([this] {
        ScanOptions options;
        options.maxLineBytes = kMaxEntryBytes;
        options.threads = 0;
        options.stop = feed_->stopFlag();
        // The window may replace in what it lists: each file found is stamped.
        options.stampFiles = true;
        // Nothing may leave the thread: what the run could not go on without (memory for the
        // results included) ends it as a failed run.
        std::string failure;
        try {
            outcome_ = scan_(state_, plan_, *feed_, options);
        } catch (const std::bad_alloc&) {
            failure = SystemReason(ENOMEM);
        } catch (const std::exception& e) {
            failure = e.what();
        }
        if (!failure.empty()) {
            outcome_ = RunOutcome::Failed;
            try {
                feed_->runFailed(plan_.folder, failure);
            } catch (...) {
                failure_ = SystemReason(ENOMEM);
            }
        }
    });
    worker_->setObjectName(QStringLiteral("search"));
    connect(worker_, &QThread::finished, this, &SearchSession::workerEnded);
    running_ = true;
    progressTimer_->start();
    worker_->start();
}

void SearchSession::stop() {
    // The engine's walk and a search thread held by a full backlog both see the feed's stop;
    // past a full backlog, what the run still delivers is dropped.
    feed_->stop();
    compileStop_.store(true);
}

SearchEnd SearchSession::abandon() {
    if (!running_) {
        return {};
    }
    stop();
    joinWorker();
    if (preparing_) {
        running_ = false;
        preparing_ = false;
        SearchEnd end;
        end.outcome = RunOutcome::Stopped;
        end.filesScanned = state_.FilesScanned;
        end.filesFound = state_.FilesFound;
        return end;
    }
    return takeEnd();
}

void SearchSession::workerEnded() {
    joinWorker();
    listRemaining();
}

void SearchSession::joinWorker() {
    if (worker_ != nullptr) {
        worker_->wait();
        delete worker_;
        worker_ = nullptr;
    }
}

void SearchSession::listRemaining() {
    if (!running_) {
        return;
    }
    if (!model_->takeFrom(*feed_)) {
        QTimer::singleShot(0, this, &SearchSession::listRemaining);
        return;
    }
    emit finished(takeEnd());
}

SearchEnd SearchSession::takeEnd() {
    running_ = false;
    progressTimer_->stop();
    SearchEnd end;
    end.outcome = outcome_;
    end.failure = failure_.empty() ? feed_->failure() : failure_;
    end.filesScanned = state_.FilesScanned;
    end.filesFound = state_.FilesFound;
    end.unreadable = feed_->takeUnreadable();
    end.stamps = feed_->takeStamps();
    return end;
}

} // namespace lineseek::ui
