#include "core/numeric.h"

#include <cmath>
#include <limits>

int64_t FloatToInt64(float x) {
    // 2^63 is exactly representable as a float; every finite float below it in magnitude converts.
    constexpr float kLimit = 9223372036854775808.0f;
    if (!(x < kLimit && x >= -kLimit)) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(x);
}

namespace {
// Whether x lies exactly half way between two whole numbers. x - trunc(x) is exact for every
// float (both have the same sign and lie within a factor of two, or trunc(x) is 0), where
// x - floor(x) is not for small negative values (-0.49999997 + 1 rounds to 0.5).
bool IsExactHalf(float x) { return std::fabs(x - std::trunc(x)) == 0.5f; }

// The even one of the two whole numbers around an exact half.
float EvenNeighbour(float x) {
    const float down = std::floor(x);
    return std::fmod(down, 2.0f) == 0.0f ? down : down + 1.0f;
}
} // namespace

float RoundHalfEven(float x) {
    if (!std::isfinite(x)) return x;
    if (IsExactHalf(x)) return EvenNeighbour(x);
    const float t = std::trunc(x);
    if (std::fabs(x - t) < 0.5f) return t;
    return x > 0 ? t + 1.0f : t - 1.0f;
}

float RoundHalfEvenByFloatSums(float x) {
    if (!std::isfinite(x)) return x;
    if (IsExactHalf(x)) return EvenNeighbour(x);
    // Stored to a float before floor and ceil: the sum must be rounded to 32 bits on every target.
    if (x >= 0) {
        const float sum = x + 0.5f;
        return std::floor(sum);
    }
    const float difference = x - 0.5f;
    return std::ceil(difference);
}

int64_t WrappingAdd(int64_t a, int64_t b) {
    // Unsigned arithmetic wraps by definition; the conversion back is two's complement (C++20).
    return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}

int64_t WrappingMul(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
}
