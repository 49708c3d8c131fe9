// The world's single instances: what one object serves to the whole world (the
// game state, the sound controllers, the pools, the loadout holder), found by
// type. Each world has its own, so two worlds in one process never share state.
// An entry whose component is destroyed reads as none. Plain shared objects that
// are no component (the notification hubs between subsystems) are owned here too.
#pragma once

#include "platform/core/Object.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace td {

class Component;

class ServiceRegistry {
public:
    // The live instance of T, or nullptr.
    template <class T>
    T* Get() const {
        size_t slot = Slot<T>();
        if (slot >= entries_.size()) return nullptr;
        return static_cast<T*>(entries_[slot].get());
    }
    // First come: `service` becomes T's instance unless a live one is there
    // already. Returns whether `service` holds it.
    template <class T>
    bool Claim(T& service) {
        Ref<Component>& entry = Entry<T>();
        if (entry && entry.get() != &service) return false;
        entry = &service;
        return true;
    }
    // Last come: `service` is T's instance from now on.
    template <class T>
    void Set(T& service) {
        Entry<T>() = &service;
    }
    // The world's own T, made on first use and kept as long as the world.
    template <class T>
    T& Shared() {
        size_t slot = Slot<T>();
        if (slot >= shared_.size()) shared_.resize(slot + 1);
        if (!shared_[slot]) shared_[slot] = std::make_shared<T>();
        return *static_cast<T*>(shared_[slot].get());
    }

private:
    // One number per type, the same in every world.
    static size_t NextSlot() {
        static size_t next = 0;
        return next++;
    }
    template <class T>
    static size_t Slot() {
        static const size_t slot = NextSlot();
        return slot;
    }
    // T's entry; room is made when an instance first registers, not on reads.
    template <class T>
    Ref<Component>& Entry() {
        size_t slot = Slot<T>();
        if (slot >= entries_.size()) entries_.resize(slot + 1);
        return entries_[slot];
    }
    std::vector<Ref<Component>> entries_;
    std::vector<std::shared_ptr<void>> shared_;
};

}  // namespace td
