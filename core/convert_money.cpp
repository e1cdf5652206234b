#include "core/convert_money.h"

#include "core/numeric.h"
#include "engine/log.h"

#include <cmath>
#include <fmt/format.h>

namespace ConvertMoney {
namespace {

struct Range {
    const char* suffix;
    float divisor;
};

// Chooses the suffix by the absolute value; nullptr suffix means "no shortening".
Range ChooseRange(float a) {
    if (a >= 1000000000.0f) return {"B", 1000000000.0f};
    if (a >= 1000000.0f) return {"M", 1000000.0f};
    if (a >= 1000.0f) return {"K", 1000.0f};
    return {nullptr, 1.0f};
}

} // namespace

float RoundToDigits(float x, int32_t digit) {
    if (digit < 0 || digit > 6) {
        eng::LogLine(fmt::format("ConvertMoney: {} decimals is out of range 0..6", digit));
        digit = digit < 0 ? 0 : 6;
    }
    if (!(std::fabs(x) < 100000000.0f)) return x;
    static constexpr float kPowers[] = {1.0f, 10.0f, 100.0f, 1000.0f, 10000.0f, 100000.0f, 1000000.0f};
    const float p = kPowers[digit];
    const float product = x * p;
    return RoundHalfEven(product) / p;
}

std::string FloatText(float v) {
    if (v == 0.0f) return "0"; // also for -0
    // A rival grown past the float range, say: the phone's own words, not the C library's.
    if (!std::isfinite(v)) return std::isnan(v) ? "NaN" : (v > 0 ? "Infinity" : "-Infinity");
    std::string text = fmt::format("{}", v);
    // Exponent form as the phone writes it: "1E+09", "1.5E-05".
    const size_t e = text.find('e');
    if (e != std::string::npos) {
        std::string mantissa = text.substr(0, e);
        const char sign = text[e + 1];
        std::string digits = text.substr(e + 2);
        while (digits.size() < 2) digits.insert(digits.begin(), '0');
        text = mantissa + "E" + sign + digits;
    }
    return text;
}

std::string OneDecimal(float v) {
    if (!std::isfinite(v)) return FloatText(v);
    // The float's exact value, times ten, rounded half away from zero.
    const double tenths = std::round(static_cast<double>(v) * 10.0);
    if (tenths == 0) return "0.0";
    return fmt::format("{:.1f}", tenths / 10.0);
}

std::string ConvertLongNumToMoneyText(int64_t num, int32_t digit) {
    const float a = std::fabs(static_cast<float>(num));
    const Range r = ChooseRange(a);
    if (!r.suffix) return fmt::format("{}", num);
    const float v = RoundToDigits(static_cast<float>(num) / r.divisor, digit);
    return FloatText(v) + r.suffix;
}

std::string ConvertLiftToText(float num, int32_t digit) {
    const Range r = ChooseRange(std::fabs(num));
    const float v = RoundToDigits(r.suffix ? num / r.divisor : num, digit);
    return FloatText(v) + (r.suffix ? r.suffix : "");
}

} // namespace ConvertMoney
