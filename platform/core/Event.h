// Notifications: listeners are added and removed by id; raising calls the
// listeners present when the raise began, in the order they were added, so a
// listener may add or remove listeners (its own included) while it runs.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace td {

using ListenerId = int;

template <class... Args>
class Event {
public:
    ListenerId AddListener(std::function<void(Args...)> fn) {
        ListenerId id = ++lastId_;
        listeners_.push_back({id, std::move(fn)});
        return id;
    }
    void RemoveListener(ListenerId id) {
        for (auto& l : listeners_)
            if (l.id == id) l.id = 0;
        dirty_ = true;
        if (depth_ == 0) Compact();
    }
    void RemoveAllListeners() {
        for (auto& l : listeners_) l.id = 0;
        dirty_ = true;
        if (depth_ == 0) Compact();
    }
    int ListenerCount() const {
        int n = 0;
        for (auto& l : listeners_) n += l.id != 0;
        return n;
    }

    void Invoke(Args... args) {
        size_t count = listeners_.size();
        ++depth_;
        for (size_t i = 0; i < count; ++i) {
            // Copy: the vector may grow while the listener runs.
            if (listeners_[i].id == 0) continue;
            auto fn = listeners_[i].fn;
            fn(args...);
        }
        --depth_;
        if (depth_ == 0 && dirty_) Compact();
    }

private:
    struct Listener {
        ListenerId id;
        std::function<void(Args...)> fn;
    };
    void Compact() {
        std::erase_if(listeners_, [](const Listener& l) { return l.id == 0; });
        dirty_ = false;
    }
    std::vector<Listener> listeners_;
    ListenerId lastId_ = 0;
    int depth_ = 0;
    bool dirty_ = false;
};

}  // namespace td
