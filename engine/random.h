// random.h: the uniform random source (xoshiro256**, seeded through splitmix64), the same
// sequence on every platform and standard library.
#pragma once
#include <cstdint>

namespace eng {

class Random {
public:
    explicit Random(uint64_t seed = 0x5EED5EEDull) { Seed(seed); }
    void Seed(uint64_t seed);
    uint64_t Next();
    // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int32_t Range(int32_t minInclusive, int32_t maxExclusive);
    // Uniform float in [0, 1].
    float Value();
    // Uniform float in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);

private:
    uint64_t s_[4] = {};
};

} // namespace eng
