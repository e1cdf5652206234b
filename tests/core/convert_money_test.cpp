/*
 * Pins the exact text that amounts and lift values are shown as: a scaled number, trailing zeros
 * dropped, then a K, M or B suffix. The tables also fix rounding, sign, non-finite values, locale
 * and out-of-range digit counts.
 */
#include "core/convert_money.h"

#include <clocale>
#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ConvertMoney, MoneyTextsWithTwoDecimals) {
    struct Case {
        int64_t in;
        const char* out;
    } cases[] = {
        {0, "0"}, {999, "999"}, {-999, "-999"}, {1000, "1K"}, {1500, "1.5K"}, {1234, "1.23K"},
        {1235, "1.24K"}, // 1.235 * 100 is exactly 123.5 in float: the tie goes to 124
        {12345678, "12.35M"}, {2000000000, "2B"}, {-1500, "-1.5K"}, {999999, "1000K"}, {999999999, "1B"},
        {INT64_C(9223372036854775807), "9223372000B"},
    };
    // The suffix is chosen before rounding: 999999 becomes 999.999, which rounds to 1000K, not 1M.
    for (const Case& c : cases) EXPECT_EQ(ConvertMoney::ConvertLongNumToMoneyText(c.in, 2), c.out) << c.in;
}

TEST(ConvertMoney, ZeroDecimalsRoundHalvesToEven) {
    EXPECT_EQ(ConvertMoney::ConvertLongNumToMoneyText(1500, 0), "2K");
    // 2.5 goes down to the even 2, while 1.5 above goes up to it.
    EXPECT_EQ(ConvertMoney::ConvertLongNumToMoneyText(2500, 0), "2K");
}

TEST(ConvertMoney, LiftTexts) {
    struct Case {
        float in;
        const char* out;
    } cases[] = {{4.4f, "4.4"}, {57.3355f, "57.34"}, {1234.5f, "1.23K"}, {0.125f, "0.12"}, {-1500.0f, "-1.5K"},
                 {0.0f, "0"}, {INFINITY, "InfinityB"}, {-INFINITY, "-InfinityB"}, {NAN, "NaN"}};
    for (const Case& c : cases) EXPECT_EQ(ConvertMoney::ConvertLiftToText(c.in, 2), c.out) << c.in;
}

TEST(ConvertMoney, DecimalPointIsADotWhateverTheLocale) {
    // setlocale returns null if this locale isn't installed; the checks then run under the current
    // one.
    const char* set = std::setlocale(LC_ALL, "de_DE.UTF-8");
    EXPECT_EQ(ConvertMoney::ConvertLongNumToMoneyText(1500, 2), "1.5K");
    EXPECT_EQ(ConvertMoney::ConvertLiftToText(57.3355f, 2), "57.34");
    // Later tests in the same process would otherwise inherit the comma locale.
    if (set) std::setlocale(LC_ALL, "C");
}

TEST(ConvertMoney, DigitsOutsideTheRangeAreClampedNotFatal) {
    EXPECT_EQ(ConvertMoney::ConvertLongNumToMoneyText(1234, -3), "1K");
    EXPECT_EQ(ConvertMoney::ConvertLongNumToMoneyText(1234, 12), "1.234K");
}

} // namespace
