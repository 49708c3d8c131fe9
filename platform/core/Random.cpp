/*
 * Expands one 64-bit seed into four state words, then converts 32-bit draws to integers or reals.
 * All conversions share one sequence, so the order of calls affects results.
 */
#include "platform/core/Random.h"

namespace td {

namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void RandomSource::Seed(uint64_t seed) {
    uint64_t x = seed;
    // Each call advances x, and distinct inputs give distinct words, so the state cannot be all
    // zero, which would yield zeros forever.
    for (auto& s : state_) s = SplitMix(x);
}

// xoshiro256**: fast, well distributed, tiny state.
uint32_t RandomSource::NextU32() {
    uint64_t result = Rotl(state_[1] * 5, 7) * 9;
    uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = Rotl(state_[3], 45);
    return static_cast<uint32_t>(result >> 32);
}

int RandomSource::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened first: the full int range spans 4294967295, too large for int.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Rejection sampling keeps every value equally likely.
    uint64_t limit = (0x100000000ULL / span) * span;
    uint64_t v;
    // For span 10, limit is 4294967290, so the six highest draws are retried.
    do { v = NextU32(); } while (v >= limit);
    return static_cast<int>(minInclusive + static_cast<int64_t>(v % span));
}

float RandomSource::Value() {
    // Dividing by 2^32 - 1 makes both 0 and 1 reachable.
    return static_cast<float>(static_cast<double>(NextU32()) / 4294967295.0);
}

float RandomSource::Range(float minInclusive, float maxInclusive) {
    double t = static_cast<double>(NextU32()) / 4294967295.0;
    // Subtracting in double keeps widely separated bounds from overflowing float.
    return static_cast<float>(minInclusive + (static_cast<double>(maxInclusive) - minInclusive) * t);
}

}  // namespace td
