#pragma once

// Threads a test starts and conditions it waits for, each with a deadline of its own: a thread
// that does not end in time (a lost wake-up, say) fails the test at once with a message, rather
// than holding it until CTest gives up on it. The process ends there, since the stuck thread
// still uses the test's objects.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace testsupport {

constexpr std::chrono::milliseconds kThreadDeadline = std::chrono::seconds(20);

[[noreturn]] inline void FailPastDeadline(const char* what, std::chrono::milliseconds within) {
    std::fprintf(stderr, "FAIL: %s did not happen within %lld ms\n", what,
                 static_cast<long long>(within.count()));
    std::fflush(nullptr);
    std::_Exit(1);
}

class DeadlineThread {
public:
    explicit DeadlineThread(std::function<void()> body)
        : thread_([this, body = std::move(body)] {
              body();
              std::lock_guard lock(mutex_);
              done_ = true;
              ended_.notify_all();
          }) {}
    ~DeadlineThread() {
        if (thread_.joinable()) {
            join("a test's thread ending");
        }
    }
    DeadlineThread(const DeadlineThread&) = delete;
    DeadlineThread& operator=(const DeadlineThread&) = delete;

    bool joinable() const { return thread_.joinable(); }

    // Joins the thread; `what` names the event in the message when it does not end in time.
    void join(const char* what, std::chrono::milliseconds within = kThreadDeadline) {
        {
            std::unique_lock lock(mutex_);
            if (!ended_.wait_for(lock, within, [this] { return done_; })) {
                FailPastDeadline(what, within);
            }
        }
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::thread thread_; // last: it starts once the rest is ready
};

// Waits until `condition` holds; past `within` the test fails, naming `what`.
template <typename Condition>
void WaitWithin(Condition condition, const char* what,
                std::chrono::milliseconds within = kThreadDeadline) {
    const auto until = std::chrono::steady_clock::now() + within;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until) {
            FailPastDeadline(what, within);
        }
        std::this_thread::yield();
    }
}

} // namespace testsupport
