#include "core/numeric.h"

#include <cmath>
#include <limits>

int64_t FloatToInt64(float x) {
    // 2^63 is exactly representable as a float; every finite float below it in magnitude converts.
    constexpr float kLimit = 9223372036854775808.0f;
    if (!(x < kLimit && x >= -kLimit)) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(x);
}

float RoundHalfEven(float x) {
    if (!std::isfinite(x)) return x;
    const float down = std::floor(x);
    const float fraction = x - down; // exact: both lie on the same float grid
    if (fraction > 0.5f) return down + 1.0f;
    if (fraction < 0.5f) return down;
    return std::fmod(down, 2.0f) == 0.0f ? down : down + 1.0f;
}
