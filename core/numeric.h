// numeric.h: the two number conversions every rule shares. Lift points and gold are 64-bit
// integers; rewards, sale amounts and heights are 32-bit floats.
#pragma once
#include <cstdint>

// Float to 64-bit integer by truncation toward zero. Values outside the 64-bit range, infinities
// and NaN give the smallest 64-bit value, as the phone's hardware conversion does.
int64_t FloatToInt64(float x);

// Nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
// Infinities and NaN come back unchanged.
float RoundHalfEven(float x);

// The reward's rounding: an exact half goes to the even neighbour; any other value becomes
// floor(x + 0.5) (ceil(x - 0.5) below zero) with the sum taken in 32-bit float. The sum itself
// rounds, so this differs from RoundHalfEven just below a half (0.49999997 -> 1) and for odd whole
// numbers from 2^23 to 2^24, where x + 0.5 lands on a tie (8,388,609 -> 8,388,610).
// Infinities and NaN come back unchanged.
float RoundHalfEvenByFloatSums(float x);

// a + b on 64 bits, wrapping around at the ends of the range as the phone's unchecked integer
// arithmetic does (a damaged or edited save can hold amounts near the limit).
int64_t WrappingAdd(int64_t a, int64_t b);

// a x b on 64 bits, wrapping around like WrappingAdd.
int64_t WrappingMul(int64_t a, int64_t b);
