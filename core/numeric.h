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
