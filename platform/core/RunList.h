// RunList: the items a frame pass visits, kept in creation order (by serial) as they
// join and leave, with a walk that stays correct while the list changes under it.
//
// A pass walks with a cursor. An item that joins ahead of the cursor (a later
// serial than the item being visited) is met later in the same walk; one that joins
// behind it waits for the next walk; one that leaves is not met again. Joining and leaving cost a
// binary search and a move of the pointers after the spot: lists are a few hundred
// entries, and items join and leave far less often than walks visit them.
#pragma once

#include "platform/core/Log.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace td {

template <class T>
class RunList {
public:
    struct Entry {
        uint64_t serial;
        T* item;
    };

    void Join(T& item, uint64_t serial) {
        auto at = LowerBound(serial);
        TD_ASSERT(at == entries_.end() || at->serial != serial, "RunList: an item joined twice");
        entries_.insert(at, Entry{serial, &item});
        if (walking_ && serial < cursorSerial_) ++cursor_;
    }

    void Leave(uint64_t serial) {
        auto at = LowerBound(serial);
        TD_ASSERT(at != entries_.end() && at->serial == serial, "RunList: an item left that never joined");
        entries_.erase(at);
        // The cursor's own item leaving too: step back so the next step lands on its successor.
        if (walking_ && serial <= cursorSerial_) --cursor_;
    }

    // Visits, in serial order, every item below `serialLimit` as the list stands when
    // its turn comes. Walks do not nest.
    template <class Fn>
    void Walk(uint64_t serialLimit, Fn&& visit) {
        TD_ASSERT(!walking_, "RunList: a walk started inside another walk");
        walking_ = true;
        // Everything at or before the cursor has a serial up to cursorSerial_, everything
        // after it a greater one: an item joins or leaves on the cursor's side its serial says.
        cursorSerial_ = 0;
        for (cursor_ = 0; cursor_ < static_cast<std::ptrdiff_t>(entries_.size()); ++cursor_) {
            const Entry& e = entries_[static_cast<size_t>(cursor_)];
            if (e.serial >= serialLimit) break;
            cursorSerial_ = e.serial;
            visit(*e.item);
        }
        walking_ = false;
    }

    template <class Fn>
    void WalkAll(Fn&& visit) {
        Walk(UINT64_MAX, visit);
    }

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const std::vector<Entry>& entries() const { return entries_; }

private:
    typename std::vector<Entry>::iterator LowerBound(uint64_t serial) {
        return std::lower_bound(entries_.begin(), entries_.end(), serial,
                                [](const Entry& e, uint64_t s) { return e.serial < s; });
    }

    std::vector<Entry> entries_;
    std::ptrdiff_t cursor_ = 0;  // index of the item visited last; -1 when it and all before it left
    uint64_t cursorSerial_ = 0;
    bool walking_ = false;
};

}  // namespace td
