// balance_tables.h: reading the eleven shipped balance tables into the catalog. Each table is a
// text file with one value per line, lines separated by CR LF; line k belongs to catalog entry k.
// The tables only fill columns: the number of entries of every list comes from the catalog
// (catalog_content.h), and lines beyond a list's length are ignored.
#pragma once
#include "core/catalog.h"
#include "engine/services.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// File names of the shipped tables.
namespace DataLinks {
inline constexpr const char* toolNameFileName = "LiftToolName.txt";
inline constexpr const char* toolValueFileName = "LiftToolValue.txt";
inline constexpr const char* PriceFileName = "LiftToolPrice.txt";
inline constexpr const char* LiftSpeedPricesFileName = "LiftSpeedPrice.txt";
inline constexpr const char* LiftSpeedFileName = "LiftSpeed.txt";
inline constexpr const char* EarningPriceFileName = "EarningPrice.txt";
inline constexpr const char* EarningValueFileName = "EarningValue.txt";
inline constexpr const char* OfflineIncomePriceFileName = "OfflineIncomePrice.txt";
inline constexpr const char* OfflineIncomePercentFileNmae = "OfflineIncomePercent.txt";
inline constexpr const char* LiftFileName = "Lift.txt";
inline constexpr const char* HighPerLiftFileName = "high.txt";
} // namespace DataLinks

// Splits on "\r\n" only, keeping empty entries: "a\r\nb\r\n" gives "a", "b", "". A lone "\n" or
// "\r" stays inside its line.
std::vector<std::string> SplitLines(std::string_view text);

// The lines of a shipped file, split as SplitLines does; nothing when the file cannot be read.
std::optional<std::vector<std::string>> ReadTableLines(eng::ShippedData& shipped, std::string_view fileName);

enum class NumberParse {
    Ok,
    NotANumber, // the text does not have the shape of a number
    OutOfRange, // it does, but the value does not fit the type
};

// Whole numbers: optional spaces or tabs, an optional leading "+" or "-", decimal digits, optional
// spaces or tabs. Nothing else: no group separators, no decimal point, no other white space.
NumberParse ParseInt64(std::string_view text, int64_t& out);
NumberParse ParseInt32(std::string_view text, int32_t& out);

// Decimal numbers the same way on every device, whatever its language: an optional sign, digits
// with "." as the decimal point (".5" and "5." too), an optional exponent ("1e-3"), and spaces or
// tabs around. Nothing else: "1,5" and "1,234.5" are not numbers (no group separators). The result is the 32-bit float
// nearest to the exact decimal value (ties to even); nothing here consults the C locale. Values
// too large for a float are OutOfRange; values too small for one read as 0. "NaN" and
// "Infinity" are not numbers in a table.
NumberParse ParseInvariantFloat(std::string_view text, float& out);

// Fills the catalog's table columns from the shipped files: the tool names (unchanged, not
// trimmed), values and prices; the lift-speed prices and speeds; the earning prices and values;
// the offline-income prices and percents; the height rows. Answers nothing on success, or a
// message naming the file (and the 1-based line) when a file cannot be read, has fewer lines
// than its list has entries, holds a line that is not a number of its column's type, or holds a
// tool name that is empty, blank, not UTF-8, holds a control character or byte-order mark, or
// repeats another. On failure the catalog is left exactly as it was: the tables are read into a copy
// that replaces the columns only when every file has been read. No list is resized, so entries
// keep their addresses. The caller logs the answer.
std::optional<std::string> LoadBalanceTables(eng::ShippedData& shipped, Tools& tools);
