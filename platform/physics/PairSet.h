// PairSet: the set of collider pairs touching in a frame, as an open-addressing
// table of pair keys (never 0: collider ids start at 1). Filled once a frame and
// asked once per overlapping pair the next frame, both in constant time; it only
// allocates when a frame holds more pairs than any frame before.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace td {

class PairSet {
public:
    // Empties only the slots in use: a frame's pairs, not the table's size.
    void Clear() {
        for (uint32_t i : used_) slots_[i] = 0;
        used_.clear();
        count_ = 0;
    }

    void Insert(uint64_t key) {
        // Kept at most half full, so probes stay short.
        if ((count_ + 1) * 2 > slots_.size()) Grow();
        size_t i = SlotOf(key);
        while (slots_[i] != 0) {
            if (slots_[i] == key) return;
            i = (i + 1) & mask_;
        }
        slots_[i] = key;
        used_.push_back(static_cast<uint32_t>(i));
        ++count_;
    }

    bool Contains(uint64_t key) const {
        if (count_ == 0) return false;
        for (size_t i = SlotOf(key);; i = (i + 1) & mask_) {
            if (slots_[i] == key) return true;
            if (slots_[i] == 0) return false;
        }
    }

    size_t size() const { return count_; }

    void Swap(PairSet& other) noexcept {
        slots_.swap(other.slots_);
        used_.swap(other.used_);
        std::swap(mask_, other.mask_);
        std::swap(count_, other.count_);
    }

private:
    size_t SlotOf(uint64_t key) const { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask_; }

    void Grow() {
        std::vector<uint64_t> old;
        old.swap(slots_);
        slots_.assign(old.empty() ? 256 : old.size() * 2, 0);
        mask_ = slots_.size() - 1;
        count_ = 0;
        used_.clear();
        for (uint64_t key : old)
            if (key != 0) Insert(key);
    }

    std::vector<uint64_t> slots_;
    std::vector<uint32_t> used_;  // the slots holding a key
    size_t mask_ = 0;
    size_t count_ = 0;
};

}  // namespace td
