// balance_tables.cpp: the table loader and its number parsers. Number text is parsed by hand so
// that a table reads the same on every device: no C locale, no strtod, and decimal numbers are
// rounded to float once, from their exact value.
#include "core/balance_tables.h"

#include "core/game_data.h"
#include "engine/utf8.h"

#include <fmt/format.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <map>

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find("\r\n", start);
        if (end == std::string_view::npos) break;
        lines.emplace_back(text.substr(start, end - start));
        start = end + 2;
    }
    lines.emplace_back(text.substr(start));
    return lines;
}

std::optional<std::vector<std::string>> ReadTableLines(eng::ShippedData& shipped, std::string_view fileName) {
    std::optional<std::string> text = shipped.Read(fileName);
    if (!text) return std::nullopt;
    return SplitLines(*text);
}

namespace {

// Only spaces and tabs may surround a number: a stray CR or LF is a broken line break, and
// anything else in a number table is a fault to report, not to skip.
bool IsNumberSpace(char c) {
    return c == ' ' || c == '\t';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view TrimNumberSpace(std::string_view text) {
    while (!text.empty() && IsNumberSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsNumberSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// ------------------------------------------------------------------ whole numbers

// Reads sign and digits; the magnitude saturates just past 2^63 so every overflow is seen.
NumberParse ParseWhole(std::string_view text, bool& negative, uint64_t& magnitude) {
    text = TrimNumberSpace(text);
    negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return NumberParse::NotANumber;
    constexpr uint64_t kCap = uint64_t{1} << 63;
    magnitude = 0;
    bool tooBig = false;
    for (char c : text) {
        if (!IsDigit(c)) return NumberParse::NotANumber;
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        if (magnitude > (kCap - digit) / 10)
            tooBig = true;
        else
            magnitude = magnitude * 10 + digit;
    }
    return tooBig ? NumberParse::OutOfRange : NumberParse::Ok;
}

template <typename Int> NumberParse ParseWholeAs(std::string_view text, Int& out) {
    bool negative = false;
    uint64_t magnitude = 0;
    const NumberParse shape = ParseWhole(text, negative, magnitude);
    if (shape != NumberParse::Ok) return shape;
    const uint64_t limit = static_cast<uint64_t>(std::numeric_limits<Int>::max()) + (negative ? 1 : 0);
    if (magnitude > limit) return NumberParse::OutOfRange;
    // Negate in unsigned arithmetic so the smallest value converts without overflow.
    out = negative ? static_cast<Int>(static_cast<int64_t>(~magnitude + 1)) : static_cast<Int>(magnitude);
    return NumberParse::Ok;
}

// ------------------------------------------------------------------ decimal numbers

// A decimal number split into its significant digits and a power of ten:
// value = digits × 10^exponent.
struct DecimalParts {
    bool negative = false;
    std::string digits; // no leading zeros; empty for zero
    int64_t exponent = 0;
};

// Enough digits to tell any decimal from every float and every midpoint between two floats (the
// longest exact midpoint, near the smallest float, has 105 significant digits); later digits
// only matter as "something more", kept as one trailing 1.
constexpr size_t kKeptDigits = 120;

NumberParse SplitDecimal(std::string_view text, DecimalParts& parts) {
    text = TrimNumberSpace(text);
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) parts.negative = text[i++] == '-';
    bool anyDigit = false;
    bool dropped = false; // a nonzero digit beyond kKeptDigits
    auto take = [&](char c, bool fraction) {
        anyDigit = true;
        if (parts.digits.empty() && c == '0') {
            if (fraction) --parts.exponent;
            return;
        }
        if (parts.digits.size() < kKeptDigits) {
            parts.digits.push_back(c);
            if (fraction) --parts.exponent;
        } else {
            dropped = dropped || c != '0';
            if (!fraction) ++parts.exponent;
        }
    };
    for (; i < text.size() && IsDigit(text[i]); ++i)
        take(text[i], false);
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && IsDigit(text[i]); ++i)
            take(text[i], true);
    }
    if (!anyDigit) return NumberParse::NotANumber;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
        if (i >= text.size() || !IsDigit(text[i])) return NumberParse::NotANumber;
        int64_t e = 0;
        for (; i < text.size() && IsDigit(text[i]); ++i)
            e = std::min<int64_t>(e * 10 + (text[i] - '0'), 100000000);
        parts.exponent += negativeExponent ? -e : e;
    }
    if (i != text.size()) return NumberParse::NotANumber;
    if (dropped) {
        parts.digits.push_back('1');
        --parts.exponent;
    }
    return NumberParse::Ok;
}

// Just enough of an unsigned big integer for exact rounding: built from digits, scaled by
// powers of ten and two, compared and subtracted.
class BigUint {
  public:
    explicit BigUint(uint32_t value = 0) {
        if (value) limbs_.push_back(value);
    }
    void MulAdd(uint32_t factor, uint32_t addend) {
        uint64_t carry = addend;
        for (uint32_t& limb : limbs_) {
            const uint64_t v = uint64_t{limb} * factor + carry;
            limb = static_cast<uint32_t>(v);
            carry = v >> 32;
        }
        if (carry) limbs_.push_back(static_cast<uint32_t>(carry));
    }
    void MulPow10(int64_t count) {
        for (; count >= 9; count -= 9)
            MulAdd(1000000000u, 0);
        static constexpr uint32_t kSmall[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
        if (count > 0) MulAdd(kSmall[static_cast<size_t>(count)], 0);
    }
    void ShiftLeft(int64_t bits) {
        if (limbs_.empty() || bits <= 0) return;
        const size_t whole = static_cast<size_t>(bits / 32);
        const int part = static_cast<int>(bits % 32);
        if (part) {
            uint32_t carry = 0;
            for (uint32_t& limb : limbs_) {
                const uint32_t next = limb >> (32 - part);
                limb = (limb << part) | carry;
                carry = next;
            }
            if (carry) limbs_.push_back(carry);
        }
        limbs_.insert(limbs_.begin(), whole, 0u);
    }
    int64_t BitLength() const {
        if (limbs_.empty()) return 0;
        int64_t bits = static_cast<int64_t>(limbs_.size() - 1) * 32;
        for (uint32_t top = limbs_.back(); top; top >>= 1)
            ++bits;
        return bits;
    }
    bool IsZero() const { return limbs_.empty(); }
    // -1, 0 or 1 as a is less than, equal to or greater than b.
    friend int Compare(const BigUint& a, const BigUint& b) {
        if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
        for (size_t i = a.limbs_.size(); i-- > 0;) {
            if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
        }
        return 0;
    }
    // *this -= other; *this must not be smaller.
    void Subtract(const BigUint& other) {
        int64_t borrow = 0;
        for (size_t i = 0; i < limbs_.size(); ++i) {
            int64_t v =
                int64_t{limbs_[i]} - borrow - (i < other.limbs_.size() ? int64_t{other.limbs_[i]} : 0);
            borrow = v < 0 ? 1 : 0;
            limbs_[i] = static_cast<uint32_t>(v + (borrow << 32));
        }
        while (!limbs_.empty() && limbs_.back() == 0)
            limbs_.pop_back();
    }

  private:
    std::vector<uint32_t> limbs_; // least significant first, no zero limbs on top
};

// The float nearest to digits × 10^exponent (positive, nonzero), computed exactly.
NumberParse RoundExactly(const DecimalParts& parts, float& out) {
    BigUint num;
    for (char c : parts.digits)
        num.MulAdd(10, static_cast<uint32_t>(c - '0'));
    BigUint den(1);
    if (parts.exponent >= 0)
        num.MulPow10(parts.exponent);
    else
        den.MulPow10(-parts.exponent);

    // Scale by 2^shift so that the quotient has 25 or 26 bits: enough for 24 bits of mantissa
    // plus the bit that decides the rounding.
    const int64_t shift = 25 - (num.BitLength() - den.BitLength());
    if (shift > 0)
        num.ShiftLeft(shift);
    else
        den.ShiftLeft(-shift);
    uint64_t quotient = 0;
    for (int bit = 26; bit >= 0; --bit) {
        BigUint part = den;
        part.ShiftLeft(bit);
        if (Compare(num, part) >= 0) {
            num.Subtract(part);
            quotient |= uint64_t{1} << bit;
        }
    }
    bool sticky = !num.IsZero();

    // value ≈ quotient × 2^-shift. Keep the bits down to the float's quantum at this size
    // (2^(lead-23), and never finer than 2^-149 where floats turn subnormal).
    int64_t quotientBits = 0;
    for (uint64_t q = quotient; q; q >>= 1)
        ++quotientBits;
    const int64_t lead = quotientBits - 1 - shift;
    const int64_t quantum = std::max<int64_t>(lead - 23, -149);
    const int64_t dropped = quantum + shift; // low bits of quotient below the quantum, >= 1
    uint64_t mantissa = dropped < 64 ? quotient >> dropped : 0;
    const bool half = dropped <= 64 && ((quotient >> (dropped - 1)) & 1) != 0;
    if (dropped - 1 < 64 && (quotient & ((uint64_t{1} << (dropped - 1)) - 1)) != 0) sticky = true;
    if (half && (sticky || (mantissa & 1))) ++mantissa;

    const double value = std::ldexp(static_cast<double>(mantissa), static_cast<int>(quantum)); // exact
    if (value > FLT_MAX) return NumberParse::OutOfRange;
    out = static_cast<float>(value);
    return NumberParse::Ok;
}

// Rounding a decimal to double and then the double to float can go wrong only when the double
// lands exactly halfway between two floats; every other double rounds to the right float.
bool IsFloatMidpoint(double d) {
    const float f = static_cast<float>(d);
    if (static_cast<double>(f) == d) return false;
    const float other =
        std::nextafter(f, d > static_cast<double>(f) ? std::numeric_limits<float>::infinity() : 0.0f);
    return d == (static_cast<double>(f) + static_cast<double>(other)) / 2;
}

NumberParse DecimalToFloat(const DecimalParts& parts, float& magnitude) {
    if (parts.digits.empty()) {
        magnitude = 0;
        return NumberParse::Ok;
    }
    // The value lies in [10^(order-1), 10^order).
    const int64_t order = static_cast<int64_t>(parts.digits.size()) + parts.exponent;
    if (order > 39) return NumberParse::OutOfRange; // at least 10^39
    if (order < -45) {                              // below 10^-46: closer to 0 than to 2^-149
        magnitude = 0;
        return NumberParse::Ok;
    }
    // Fast path: digits and power of ten both exact in double make one correctly rounded step.
    if (parts.digits.size() <= 15 && parts.exponent >= -22 && parts.exponent <= 22) {
        static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        double d = 0;
        for (char c : parts.digits)
            d = d * 10 + (c - '0');
        d = parts.exponent >= 0 ? d * kPow10[parts.exponent] : d / kPow10[-parts.exponent];
        // 2^128 - 2^103: halfway between the largest float and the next power of two.
        constexpr double kOverflow = 340282356779733661637539395458142568448.0;
        if (d > kOverflow) return NumberParse::OutOfRange;
        if (d > FLT_MAX && d < kOverflow) {
            magnitude = FLT_MAX;
            return NumberParse::Ok;
        }
        if (d <= FLT_MAX && !IsFloatMidpoint(d)) {
            magnitude = static_cast<float>(d);
            return NumberParse::Ok;
        }
    }
    return RoundExactly(parts, magnitude);
}

} // namespace

NumberParse ParseInt64(std::string_view text, int64_t& out) {
    return ParseWholeAs(text, out);
}
NumberParse ParseInt32(std::string_view text, int32_t& out) {
    return ParseWholeAs(text, out);
}

NumberParse ParseInvariantFloat(std::string_view text, float& out) {
    DecimalParts parts;
    const NumberParse shape = SplitDecimal(text, parts);
    if (shape != NumberParse::Ok) return shape;
    float magnitude = 0;
    const NumberParse value = DecimalToFloat(parts, magnitude);
    if (value != NumberParse::Ok) return value;
    out = parts.negative ? -magnitude : magnitude;
    return NumberParse::Ok;
}

// ------------------------------------------------------------------ the loader

namespace {

struct Table {
    const char* file = nullptr;
    std::vector<std::string> lines;
    size_t count = 0; // lines, not counting the empty piece after a final line break
};

// A line as it appears in a message: short, printable and valid UTF-8 whatever the file holds.
std::string Quote(std::string_view text) {
    // A broken table may hold a whole file on one "line".
    constexpr size_t kShown = 40;
    std::string quoted = "\"";
    size_t i = 0;
    while (i < text.size() && i < kShown) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            uint32_t cp = 0;
            size_t consumed = 0;
            if (!eng::ReadUtf8(text, i, cp, consumed)) {
                quoted += fmt::format("\\x{:02x}", c);
                ++i;
            } else {
                if (cp <= 0x9f || cp == 0xfeff) // C1 controls and the byte-order mark are invisible
                    quoted += fmt::format("\\u{:04x}", cp);
                else
                    quoted.append(text.substr(i, consumed));
                i += consumed;
            }
            continue;
        }
        if (c == '\n')
            quoted += "\\n";
        else if (c == '\r')
            quoted += "\\r";
        else if (c == '\t')
            quoted += "\\t";
        else if (c < 0x20 || c == 0x7f)
            quoted += fmt::format("\\x{:02x}", c);
        else if (c == '"')
            quoted += "\\\"";
        else
            quoted += static_cast<char>(c);
        ++i;
    }
    if (i < text.size()) quoted += "...";
    return quoted + "\"";
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr const char* kCrLfHint = " (lines must be separated by CR LF)";

// After the split on CR LF, a CR or LF left inside a line was meant as a line break.
bool HasLoneBreak(std::string_view line) {
    return line.find_first_of("\r\n") != std::string_view::npos;
}

std::string LineProblem(const Table& table, size_t k, std::string_view problem) {
    const std::string& line = table.lines[k];
    std::string message = fmt::format("balance table \"{}\" line {}: {} {}", table.file, k + 1, Quote(line), problem);
    if (HasLoneBreak(line)) message += kCrLfHint;
    if (k == 0 && line.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0)
        message += " (save the table as UTF-8 without a byte-order mark)";
    return message;
}

// What is wrong with a tool name, or nothing. A name is shown in the shop and is the key of saved
// ownership, so it must be readable text: UTF-8, no control characters, not blank.
std::optional<std::string> NameProblem(std::string_view name) {
    if (name.empty()) return "is empty: every tool needs a name";
    for (size_t i = 0; i < name.size();) {
        uint32_t cp = 0;
        size_t consumed = 0;
        if (!eng::ReadUtf8(name, i, cp, consumed)) return fmt::format("is not UTF-8 text (byte {})", i + 1);
        if (cp == 0xfeff) return std::string("holds a byte-order mark");
        if (cp < 0x20 || (cp >= 0x7f && cp <= 0x9f)) return fmt::format("holds the control character U+{:04X}", cp);
        i += consumed;
    }
    if (IsBlankText(name)) return "is blank: every tool needs a name";
    return std::nullopt;
}

std::optional<std::string> ReadTable(eng::ShippedData& shipped, const char* file, size_t needed,
                                     Table& table) {
    std::optional<std::vector<std::string>> lines = ReadTableLines(shipped, file);
    if (!lines)
        return fmt::format("balance table \"{}\" could not be read from \"{}\"", file, shipped.Folder());
    table.file = file;
    table.lines = std::move(*lines);
    table.count = table.lines.size();
    if (table.count > 1 && table.lines.back().empty()) --table.count;
    if (table.count < needed) {
        std::string message =
            fmt::format("balance table \"{}\" has {} line{} but the catalog needs {}: line {} is missing",
                        file, table.count, table.count == 1 ? "" : "s", needed, table.count + 1);
        if (std::any_of(table.lines.begin(), table.lines.end(), HasLoneBreak)) message += kCrLfHint;
        return message;
    }
    return std::nullopt;
}

// The problem of a line that is not a number, with a word on the likeliest mistake: digits
// grouped, or a decimal comma, as a spreadsheet in some languages writes them.
std::string NotANumber(std::string_view line, const char* problem) {
    std::string text = problem;
    if (line.find(',') != std::string_view::npos)
        text += " (a table holds plain numbers: no group separators, and \".\" is the decimal point)";
    return text;
}

// What a number line's parse says: nothing when it read, else the line's problem: `outOfRange`,
// or `notANumber` with the hint about separators.
std::optional<std::string> NumberProblem(NumberParse parsed, const Table& table, size_t k, const char* outOfRange,
                                         const char* notANumber) {
    switch (parsed) {
    case NumberParse::Ok:
        return std::nullopt;
    case NumberParse::OutOfRange:
        return LineProblem(table, k, outOfRange);
    case NumberParse::NotANumber:
        break;
    }
    return LineProblem(table, k, NotANumber(table.lines[k], notANumber));
}

std::optional<std::string> ReadInt64(const Table& table, size_t k, int64_t& out) {
    return NumberProblem(ParseInt64(table.lines[k], out), table, k, "is out of range for a 64-bit whole number",
                         "is not a whole number");
}

std::optional<std::string> ReadInt32(const Table& table, size_t k, int32_t& out) {
    return NumberProblem(ParseInt32(table.lines[k], out), table, k, "is out of range for a 32-bit whole number",
                         "is not a whole number");
}

std::optional<std::string> ReadFloat(const Table& table, size_t k, float& out) {
    return NumberProblem(ParseInvariantFloat(table.lines[k], out), table, k, "is too large for a decimal number",
                         "is not a decimal number");
}

// A number the game cannot play with: a negative reward or price (a lift would take points away,
// a purchase pay gold out), a lift that takes no time.
std::optional<std::string> NotNegative(const Table& table, size_t k, double value) {
    if (value >= 0) return std::nullopt;
    return LineProblem(table, k, "is negative (rewards, prices and effects are 0 or more)");
}
std::optional<std::string> Positive(const Table& table, size_t k, double value) {
    if (value > 0) return std::nullopt;
    return LineProblem(table, k, "is not above 0 (a lift takes some time)");
}

std::optional<std::string> FillTools(eng::ShippedData& shipped, std::vector<LiftTool>& tools) {
    Table names, values, prices;
    const size_t n = tools.size();
    if (auto e = ReadTable(shipped, DataLinks::toolNameFileName, n, names)) return e;
    if (auto e = ReadTable(shipped, DataLinks::toolValueFileName, n, values)) return e;
    if (auto e = ReadTable(shipped, DataLinks::PriceFileName, n, prices)) return e;
    std::map<std::string_view, size_t> firstLine; // saves and analytics find a tool by its name
    for (size_t k = 0; k < n; ++k) {
        if (std::optional<std::string> problem = NameProblem(names.lines[k])) return LineProblem(names, k, *problem);
        tools[k].name = names.lines[k];
        auto [seen, fresh] = firstLine.emplace(names.lines[k], k);
        if (!fresh)
            return LineProblem(names, k, fmt::format("repeats the tool name of line {}", seen->second + 1));
        if (auto e = ReadInt64(values, k, tools[k].value)) return e;
        if (auto e = NotNegative(values, k, static_cast<double>(tools[k].value))) return e;
        if (auto e = ReadInt64(prices, k, tools[k].price)) return e;
        if (auto e = NotNegative(prices, k, static_cast<double>(tools[k].price))) return e;
    }
    return std::nullopt;
}

// Reads a price column (64-bit whole numbers) and a float column into one upgrade table.
// The effect must be above 0 when `positive` (a lift's duration), else 0 or more.
template <typename Row>
std::optional<std::string> FillUpgrade(eng::ShippedData& shipped, std::vector<Row>& rows,
                                       const char* priceFile, const char* effectFile, float Row::*effect,
                                       bool positive = false) {
    Table prices, effects;
    if (auto e = ReadTable(shipped, priceFile, rows.size(), prices)) return e;
    if (auto e = ReadTable(shipped, effectFile, rows.size(), effects)) return e;
    for (size_t k = 0; k < rows.size(); ++k) {
        if (auto e = ReadInt64(prices, k, rows[k].price)) return e;
        if (auto e = NotNegative(prices, k, static_cast<double>(rows[k].price))) return e;
        if (auto e = ReadFloat(effects, k, rows[k].*effect)) return e;
        const double value = rows[k].*effect;
        if (auto e = positive ? Positive(effects, k, value) : NotNegative(effects, k, value)) return e;
    }
    return std::nullopt;
}

std::optional<std::string> FillHeights(eng::ShippedData& shipped, std::vector<HighPerLift>& rows) {
    Table lifts, highs;
    if (auto e = ReadTable(shipped, DataLinks::LiftFileName, rows.size(), lifts)) return e;
    if (auto e = ReadTable(shipped, DataLinks::HighPerLiftFileName, rows.size(), highs)) return e;
    for (size_t k = 0; k < rows.size(); ++k) {
        if (auto e = ReadFloat(highs, k, rows[k].high)) return e;
        if (auto e = ReadInt32(lifts, k, rows[k].lift)) return e;
    }
    return std::nullopt;
}

// Moves every entry of `from` into the same position of `to`, keeping `to`'s storage.
template <typename Row> void MoveEntries(std::vector<Row>& from, std::vector<Row>& to) {
    std::move(from.begin(), from.end(), to.begin());
}

} // namespace

std::optional<std::string> LoadBalanceTables(eng::ShippedData& shipped, Tools& tools) {
    Tools filled = tools;
    if (auto e = FillTools(shipped, filled.liftTools)) return e;
    if (auto e = FillUpgrade(shipped, filled.TimeLifts, DataLinks::LiftSpeedPricesFileName,
                             DataLinks::LiftSpeedFileName, &TimeLift::speed, true))
        return e;
    if (auto e = FillUpgrade(shipped, filled.Earnings, DataLinks::EarningPriceFileName,
                             DataLinks::EarningValueFileName, &Earning::value))
        return e;
    if (auto e = FillUpgrade(shipped, filled.OfflineIncomes, DataLinks::OfflineIncomePriceFileName,
                             DataLinks::OfflineIncomePercentFileNmae, &OfflineIncome::percent))
        return e;
    if (auto e = FillHeights(shipped, filled.highPerLifts)) return e;

    MoveEntries(filled.liftTools, tools.liftTools);
    MoveEntries(filled.TimeLifts, tools.TimeLifts);
    MoveEntries(filled.Earnings, tools.Earnings);
    MoveEntries(filled.OfflineIncomes, tools.OfflineIncomes);
    MoveEntries(filled.highPerLifts, tools.highPerLifts);
    return std::nullopt;
}
