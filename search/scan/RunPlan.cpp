// A run made ready once (see RunPlan.h).

#include "search/scan/RunPlan.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include "search/match/Query.h"
#include "search/scan/Threads.h"

namespace lineseek {

namespace {

// A compile on its thread and the caller waiting for it; shared, so that a compile given up
// ends by itself.
struct Compile {
    std::mutex mutex;
    std::condition_variable done;
    bool ended = false;
    std::shared_ptr<const Query> query;
    std::exception_ptr error;
};

std::atomic<int> compilesRunning{0};

std::shared_ptr<const Query> QueryFor(const SearchRequest& request) {
    return std::make_shared<const Query>(request.text, request.matchCase, request.wholeWords,
                                         request.regex);
}

} // namespace

std::shared_ptr<const Query> CompileQuery(const SearchRequest& request,
                                          const std::atomic<bool>* stop) {
    if (!request.regex) {
        return QueryFor(request); // a literal: nothing to compile
    }
    auto compile = std::make_shared<Compile>();
    std::thread thread;
    compilesRunning.fetch_add(1);
    const bool started = StartThread(thread, [compile, request] {
        std::shared_ptr<const Query> query;
        std::exception_ptr error;
        try {
            query = QueryFor(request);
        } catch (...) {
            error = std::current_exception();
        }
        const std::lock_guard lock(compile->mutex);
        compile->query = std::move(query);
        compile->error = std::move(error);
        compile->ended = true;
        compile->done.notify_all();
        compilesRunning.fetch_sub(1);
    });
    if (!started) {
        compilesRunning.fetch_sub(1);
        return QueryFor(request); // no thread to spare: compiled here, to its end
    }
    thread.detach();
    // The stop flag is polled: it is raised without a word to this wait.
    constexpr std::chrono::milliseconds kPoll{20};
    const auto deadline = std::chrono::steady_clock::now() + kMaxCompileTime;
    std::unique_lock lock(compile->mutex);
    while (!compile->ended) {
        if (stop != nullptr && stop->load(std::memory_order_relaxed)) {
            return nullptr;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            throw BadPattern("pattern too large: compiling it takes more than " +
                             std::to_string(kMaxCompileTime.count()) + " s");
        }
        compile->done.wait_for(lock, kPoll);
    }
    // Both are taken out, so that the compiling thread, which may let `compile` go last, holds
    // no part of them: an exception is then freed by the thread that reads it.
    const std::exception_ptr error = std::move(compile->error);
    std::shared_ptr<const Query> query = std::move(compile->query);
    lock.unlock();
    if (error) {
        std::rethrow_exception(error);
    }
    return query;
}

int CompilesRunning() {
    return compilesRunning.load();
}

RunPlan PlanRun(SearchState& state, const SearchRequest& request) {
    return PlanRun(state, request, CompileQuery(request));
}

RunPlan PlanRun(SearchState& state, const SearchRequest& request,
                std::shared_ptr<const Query> query) {
    return RunPlan{PrepareRun(state, request), std::move(query)};
}

} // namespace lineseek
