// RunSet: which slots of an ordered list take part in a frame pass, one bit a slot,
// and a walk over them in slot order that sees the set change under it.
//
// A walk finds each next member from where it stands, so a slot that joins ahead
// of it is met in the same walk, one that joins behind waits for the next walk,
// and one that leaves before its turn is not met. Joining and leaving cost one bit;
// a walk costs one word per 64 slots plus one step per member, so what is not
// running (a pooled object's components) costs next to nothing.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace td {

class RunSet {
public:
    static constexpr size_t kNone = SIZE_MAX;

    // New slots start out of the set: the words grow as slots are added.
    void Add(size_t slot) {
        if ((slot >> 6) >= words_.size()) words_.resize((slot >> 6) + 1, 0);
        words_[slot >> 6] |= Bit(slot);
    }
    void Remove(size_t slot) {
        if ((slot >> 6) < words_.size()) words_[slot >> 6] &= ~Bit(slot);
    }
    void Clear() { std::fill(words_.begin(), words_.end(), 0); }

    // The first member at or after `from`, or kNone.
    size_t Next(size_t from) const {
        size_t w = from >> 6;
        if (w >= words_.size()) return kNone;
        uint64_t bits = words_[w] & (~uint64_t{0} << (from & 63));
        while (bits == 0) {
            if (++w >= words_.size()) return kNone;
            bits = words_[w];
        }
        return w * 64 + static_cast<size_t>(std::countr_zero(bits));
    }

    // Visits each member below `limit` in slot order, as the set stands when its turn comes.
    template <class Fn>
    void Walk(size_t limit, Fn&& visit) const {
        for (size_t slot = Next(0); slot < limit; slot = Next(slot + 1)) visit(slot);
    }

private:
    static uint64_t Bit(size_t slot) { return uint64_t{1} << (slot & 63); }
    std::vector<uint64_t> words_;
};

}  // namespace td
