// Notifications: listeners are added and removed by id; raising calls the
// listeners present when the raise began, in the order they were added, so a
// listener may add or remove listeners (its own included) while it runs.
//
// A listener bound to a component is heard only while that component is active
// and enabled, and is dropped once the component is destroyed: components
// subscribe once and never write the release by hand.
#pragma once

#include "platform/core/Object.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace td {

using ListenerId = int;

class Component;
// Whether a bound listener's owner hears notifications now (active and enabled).
bool HearsNotifications(const Component& owner);

template <class... Args>
class Event {
public:
    ListenerId AddListener(std::function<void(Args...)> fn) {
        ListenerId id = ++lastId_;
        listeners_.push_back({id, std::make_unique<Fn>(std::move(fn)), nullptr, false});
        return id;
    }
    template <class Owner>
    ListenerId AddListener(Owner& owner, std::function<void(Args...)> fn) {
        ListenerId id = ++lastId_;
        listeners_.push_back({id, std::make_unique<Fn>(std::move(fn)), Ref<Component>(static_cast<Component*>(&owner)), true});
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
            if (listeners_[i].id == 0) continue;
            if (listeners_[i].bound) {
                const Component* owner = listeners_[i].owner.get();
                if (!owner) {
                    listeners_[i].id = 0;
                    dirty_ = true;
                    continue;
                }
                if (!HearsNotifications(*owner)) continue;
            }
            // Held by pointer: the vector may grow while the listener runs, but the
            // function stays where it is, and nothing is removed until the raise ends.
            Fn* fn = listeners_[i].fn.get();
            (*fn)(args...);
        }
        --depth_;
        if (depth_ == 0 && dirty_) Compact();
    }

private:
    using Fn = std::function<void(Args...)>;
    struct Listener {
        ListenerId id;
        std::unique_ptr<Fn> fn;
        Ref<Component> owner;
        bool bound;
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
