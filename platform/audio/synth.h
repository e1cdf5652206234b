// synth.h: the building blocks the game's sounds share: a sine by table and noise by position.
#pragma once
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace audio::synth {

inline constexpr size_t kTableSize = 4096;

inline const std::array<float, kTableSize + 1>& SineTable() {
    static const std::array<float, kTableSize + 1> table = [] {
        std::array<float, kTableSize + 1> t{};
        for (size_t i = 0; i <= kTableSize; ++i)
            t[i] = static_cast<float>(std::sin(6.283185307179586 * static_cast<double>(i) / kTableSize));
        return t;
    }();
    return table;
}

// sin(2 pi cycles), from the table: cheap enough for a dozen voices a frame in the browser.
inline float Sine(const float* table, double cycles) {
    const double x = (cycles - std::floor(cycles)) * static_cast<double>(kTableSize);
    const size_t i = std::min(static_cast<size_t>(x), kTableSize - 1);
    const float f = static_cast<float>(x - static_cast<double>(i));
    return table[i] + (table[i + 1] - table[i]) * f;
}
inline float Sine(double cycles) { return Sine(SineTable().data(), cycles); }

// Noise by position: the same value in [-1, 1) for the same seed and frame, whatever came before.
inline float Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return static_cast<float>(x >> 8) * (1.0f / 8388608.0f) - 1.0f;
}

// xorshift32: a small seeded source, the same on every run (its state must not be 0).
struct XorShift {
    uint32_t state;
    uint32_t Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    // White noise in [-1, 1).
    float NextNoise() { return static_cast<float>(Next() >> 8) * (1.0f / 8388608.0f) - 1.0f; }
    // A whole number from 0 to n - 1.
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
};

} // namespace audio::synth
