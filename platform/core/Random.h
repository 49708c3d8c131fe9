// The one seedable random source of a world.
// Integer ranges include the lower bound and exclude the upper; real ranges
// include both bounds. The generator and the conversions are our own, so a seed
// gives the same draws on every machine and standard library.
#pragma once

#include <cstdint>

namespace td {

class RandomSource {
public:
    explicit RandomSource(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);

    // Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // Uniform real in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);
    // Uniform real in [0, 1], both bounds included.
    float Value();

    uint32_t NextU32();

private:
    uint64_t state_[4];
};

}  // namespace td
