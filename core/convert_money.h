// convert_money.h: short number texts with K, M and B ("1.24K", "12.35M", "2B"), for gold, lift
// points, prices and heights. The decimal point is "." on every device.
#pragma once
#include <cstdint>
#include <string>

namespace ConvertMoney {

// Gold, lift points, prices, rewards. Below 1,000 the plain integer is written.
std::string ConvertLongNumToMoneyText(int64_t num, int32_t digit);
// Heights: small values are shortened to `digit` decimals too (57.3355 -> 57.34).
std::string ConvertLiftToText(float num, int32_t digit);

// x rounded to `digit` decimals (0 to 6), ties to even, in 32-bit float; values of 100,000,000
// and more come back unchanged. A digit outside 0..6 is logged and clamped.
float RoundToDigits(float x, int32_t digit);
// A float with exactly one decimal ("0.0" format): 4.4 -> "4.4", 57 -> "57.0"; exact halves
// round away from zero.
std::string OneDecimal(float v);
// The general decimal text of a float: no trailing zeros, no decimal point for whole values.
std::string FloatText(float v);

} // namespace ConvertMoney
