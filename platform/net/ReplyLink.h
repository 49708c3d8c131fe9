// The way back to the main thread for work done elsewhere: a worker posts its
// continuation through a link, which forwards it to the world's main-thread queue
// while that world lives and drops it once the link is closed (the world's network
// services are going away). Workers never hold the queue itself, so a transfer that
// outlives its world posts into nothing instead of into freed memory.
#pragma once

#include "platform/core/MainThreadQueue.h"

#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>

namespace td {

class ReplyLink {
public:
    explicit ReplyLink(MainThreadQueue& queue) : queue_(&queue) {}
    // False when the link is closed and `work` was dropped.
    bool Post(std::function<void()> work) {
        std::lock_guard lock(mutex_);
        if (!queue_) return false;
        queue_->Post(std::move(work));
        return true;
    }
    void Close() {
        std::lock_guard lock(mutex_);
        queue_ = nullptr;
    }

private:
    std::mutex mutex_;
    MainThreadQueue* queue_;
};

using ReplyLinkPtr = std::shared_ptr<ReplyLink>;

// A component's stake in its asynchronous completions: each completion keeps a weak
// handle and runs only while the stake is held, so a reply that arrives after its
// component was destroyed does nothing. Main thread only.
class AsyncStake {
public:
    AsyncStake() : token_(std::make_shared<char>(0)) {}
    // `fn` wrapped to run only while this stake is alive.
    template <class... Args>
    std::function<void(Args...)> Guard(std::function<void(std::type_identity_t<Args>...)> fn) const {
        std::weak_ptr<char> weak = token_;
        return [weak, fn = std::move(fn)](Args... args) {
            if (weak.lock()) fn(std::forward<Args>(args)...);
        };
    }
    std::weak_ptr<char> Handle() const { return token_; }
    // Every completion still out is dropped from now on.
    void Drop() { token_ = std::make_shared<char>(0); }

private:
    std::shared_ptr<char> token_;
};

}  // namespace td
