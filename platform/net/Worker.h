// One background thread that runs jobs in the order they were given. The network
// backends do their blocking calls (a transfer, a database query) here so the frame
// loop never waits; each job posts its result back through a ReplyLink.
// Destroying the worker asks the running job to stop (`stopping()`) and joins.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace td {

class Worker {
public:
    Worker() = default;
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    void Run(std::function<void()> job);
    // Set once the worker is being destroyed: long jobs check it and give up.
    bool stopping() const { return stopping_.load(); }
    const std::atomic<bool>& stopFlag() const { return stopping_; }

private:
    void Loop();
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace td
