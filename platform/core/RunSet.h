// RunSet: which slots of an ordered list take part in a frame pass, one bit a slot,
// and a walk over them in slot order that sees the set change under it.
//
// A walk finds each next member from where it stands, so a slot that joins ahead
// of it is met in the same walk, one that joins behind waits for the next walk,
// and one that leaves before its turn is not met. Joining and leaving cost one bit
// (and one of a summary word per 64 words); a walk costs one summary bit per 64
// slots plus one step per member, so what is not running (a pooled object's
// components) costs next to nothing.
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
        size_t w = slot >> 6;
        if (w >= words_.size()) {
            words_.resize(w + 1, 0);
            summary_.resize((w >> 6) + 1, 0);
        }
        words_[w] |= Bit(slot);
        summary_[w >> 6] |= Bit(w);
    }
    void Remove(size_t slot) {
        size_t w = slot >> 6;
        if (w >= words_.size()) return;
        words_[w] &= ~Bit(slot);
        if (words_[w] == 0) summary_[w >> 6] &= ~Bit(w);
    }
    void Clear() {
        std::fill(words_.begin(), words_.end(), 0);
        std::fill(summary_.begin(), summary_.end(), 0);
    }

    // The first member at or after `from`, or kNone.
    size_t Next(size_t from) const {
        size_t w = from >> 6;
        if (w >= words_.size()) return kNone;
        uint64_t bits = words_[w] & (~uint64_t{0} << (from & 63));
        if (bits) return w * 64 + static_cast<size_t>(std::countr_zero(bits));
        // The next word with a member, from the summary: long stretches of pooled
        // objects' components cost one summary bit per 64 slots.
        w = NextWord(w + 1);
        return w == kNone ? kNone : w * 64 + static_cast<size_t>(std::countr_zero(words_[w]));
    }

    // Visits each member below `limit` in slot order, as the set stands when its turn comes.
    template <class Fn>
    void Walk(size_t limit, Fn&& visit) const {
        for (size_t slot = Next(0); slot < limit; slot = Next(slot + 1)) visit(slot);
    }

private:
    static uint64_t Bit(size_t slot) { return uint64_t{1} << (slot & 63); }
    // The first word at or after `w` that holds a member, or kNone.
    size_t NextWord(size_t w) const {
        size_t s = w >> 6;
        if (s >= summary_.size()) return kNone;
        uint64_t bits = summary_[s] & (~uint64_t{0} << (w & 63));
        while (bits == 0) {
            if (++s >= summary_.size()) return kNone;
            bits = summary_[s];
        }
        return s * 64 + static_cast<size_t>(std::countr_zero(bits));
    }
    std::vector<uint64_t> words_;
    // Bit w: words_[w] is not empty.
    std::vector<uint64_t> summary_;
};

}  // namespace td
