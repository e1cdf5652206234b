#include "core/numeric.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

TEST(FloatToInt64, TruncatesTowardZeroAndSaturatesToTheSmallestValue) {
    struct Case {
        float in;
        int64_t out;
    } cases[] = {
        {0.0f, 0},
        {2.9f, 2},
        {-2.9f, -2},
        {16777217.0f, 16777216}, // the float itself is already 2^24
        {9.2233715e18f, 9223371487098961920LL},
        {9.2233720e18f, kMin}, // 2^63 does not fit
        {-9.2233720e18f, kMin},
        {std::numeric_limits<float>::infinity(), kMin},
        {-std::numeric_limits<float>::infinity(), kMin},
        {std::numeric_limits<float>::quiet_NaN(), kMin},
    };
    for (const Case& c : cases) EXPECT_EQ(FloatToInt64(c.in), c.out) << c.in;
}

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
    struct Case {
        float in, out;
    } cases[] = {
        {2.5f, 2}, {3.5f, 4}, {2.25f, 2}, {2.75f, 3}, {0.5f, 0}, {1.5f, 2}, {-2.5f, -2}, {-3.5f, -4},
        {-2.75f, -3}, {0.49999997f, 0}, {-0.49999997f, 0}, {-0.50000006f, -1}, {-1.4999999f, -1},
        {8388609.0f, 8388609}, {123.5f, 124}, {124.5f, 124},
    };
    for (const Case& c : cases) EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
    EXPECT_TRUE(std::isinf(RoundHalfEven(std::numeric_limits<float>::infinity())));
}

TEST(WrappingAdd, WrapsAtTheEndsOfTheRange) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max(), kMin = std::numeric_limits<int64_t>::min();
    EXPECT_EQ(WrappingAdd(2, 3), 5);
    EXPECT_EQ(WrappingAdd(kMax, 1), kMin);
    EXPECT_EQ(WrappingAdd(kMin, -1), kMax);
    EXPECT_EQ(WrappingAdd(-5, kMin), kMax - 4);
}

// The reward's rounding agrees with RoundHalfEven except where the float sum x + 0.5 rounds.
TEST(RoundHalfEvenByFloatSums, SumsAreTakenInFloat) {
    struct Case {
        float in, out;
    } cases[] = {
        {2.5f, 2}, {3.5f, 4}, {4.5f, 4}, {2.25f, 2}, {2.75f, 3}, {0.5f, 0}, {-2.5f, -2}, {-3.5f, -4},
        {-1.4f, -1}, {-2.75f, -3}, {0.0f, 0},
        {0.49999997f, 1},           // 0.49999997 + 0.5 rounds up to 1
        {-0.49999997f, -1},         // and down to -1 below zero
        {8388608.0f, 8388608},      // 2^23, even
        {8388609.0f, 8388610},      // odd whole numbers from 2^23 on: the sum is a tie, to even
        {12210001.0f, 12210002},    // a shipped reward: tool value 1,500,000 at earning 8.14
        {16777216.0f, 16777216},    // from 2^24 on the half vanishes in the sum
        {8388607.5f, 8388608},      // an exact half below 2^23
    };
    for (const Case& c : cases) EXPECT_EQ(RoundHalfEvenByFloatSums(c.in), c.out) << c.in;
    EXPECT_TRUE(std::isnan(RoundHalfEvenByFloatSums(std::numeric_limits<float>::quiet_NaN())));
}

} // namespace
