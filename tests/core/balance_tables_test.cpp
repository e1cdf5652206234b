// balance_tables_test.cpp: the table loader, its line splitting and number parsing, and the
// tables shipped in data/.
#include "core/balance_tables.h"

#include "core/catalog_content.h"
#include "core/game_config.h"
#include "engine/log.h"
#include "engine/services_headless.h"
#include "engine/world.h"
#include "support/rules_world.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>

namespace {

// ------------------------------------------------------------------ lines

TEST(ReadFile, GivesTheLinesOfAShippedFileAndNothingForAMissingOne) {
    // Shipped tables and player storage get separate folders, so the file can only be found where
    // it was put, among the shipped data.
    testing_support::TempDir shippedDir, storageDir;
    {
        // Binary mode keeps the bytes as written; text mode would turn each line feed into CR LF
        // on Windows. The inner block closes the stream, so the file is complete before anything
        // reads it.
        std::ofstream out(shippedDir.path / "Table.txt", std::ios::binary);
        out << "a \r\nb\nc\r\n";
    }
    eng::HeadlessServices hs(shippedDir.str(), storageDir.str(), eng::MakeDateTime(2026, 1, 1, 0, 0, 0), 1);
    eng::World world(hs.services);
    GameConfig* config = world.CreateObject("Game")->AddComponent<GameConfig>();
    // Empties the log, so the checks below see just the lines that ReadFile writes.
    eng::ResetLog();
    EXPECT_EQ(config->ReadFile("Table.txt"), (std::vector<std::string>{"a ", "b\nc", ""}));
    EXPECT_TRUE(eng::AllLogLines().empty());
    // A missing file gives no lines at all plus one log line with its name. An empty text is
    // different: it splits into one empty line.
    EXPECT_TRUE(config->ReadFile("Missing.txt").empty());
    ASSERT_EQ(eng::AllLogLines().size(), 1u);
    EXPECT_NE(eng::AllLogLines()[0].find("Missing.txt"), std::string::npos);
}

// The number of entries is the number of CR LF pairs plus one, so a text that ends in a break ends
// in an empty entry and an empty text still gives one. A lone CR or LF is content: in
// "a\rb\r\r\nc" only the last CR belongs to the break, and the first line keeps the two before it.
TEST(SplitLines, SplitsOnCrLfOnlyAndKeepsEmptyEntries) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {""}},
        {"a", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b", ""}},
        {"\r\n\r\n", {"", "", ""}},
        {"a\nb\nc", {"a\nb\nc"}},
        {"a\rb\r\r\nc", {"a\rb\r", "c"}},
        {"a\n\r\nb", {"a\n", "b"}},
        {" x \r\n", {" x ", ""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitLines(c.text), c.lines) << c.text;
}

// ------------------------------------------------------------------ whole numbers

TEST(ParseInt, AcceptsSignDigitsAndSurroundingSpacesOrTabsOnly) {
    struct Case {
        // A std::string and not a C string, because one case holds a zero byte inside the text,
        // where a C string would end.
        std::string text;
        // The form is judged over the whole text before the size: twenty nines followed by an x
        // are not a number, although the digits alone would be out of range.
        NumberParse result;
        int64_t value;
    } cases[] = {
        {"0", NumberParse::Ok, 0},
        {"42", NumberParse::Ok, 42},
        {"  42\t", NumberParse::Ok, 42},
        {"+7", NumberParse::Ok, 7},
        {"-12", NumberParse::Ok, -12},
        {"007", NumberParse::Ok, 7},
        {"9223372036854775807", NumberParse::Ok, INT64_MAX},
        {"-9223372036854775808", NumberParse::Ok, INT64_MIN},
        {"9223372036854775808", NumberParse::OutOfRange, 0},
        {"-9223372036854775809", NumberParse::OutOfRange, 0},
        {"123456789012345678901234567890", NumberParse::OutOfRange, 0},
        {"", NumberParse::NotANumber, 0},
        {"   ", NumberParse::NotANumber, 0},
        {"-", NumberParse::NotANumber, 0},
        {"1,000", NumberParse::NotANumber, 0},
        {"1.0", NumberParse::NotANumber, 0},
        {"12x", NumberParse::NotANumber, 0},
        {"1 2", NumberParse::NotANumber, 0},
        {"--1", NumberParse::NotANumber, 0},
        {"- 1", NumberParse::NotANumber, 0},
        {"1e3", NumberParse::NotANumber, 0},
        {"99999999999999999999x", NumberParse::NotANumber, 0},
        // A table holds plain numbers: no other white space, no separators, no other digits.
        {"5\r", NumberParse::NotANumber, 0},
        {"5\n", NumberParse::NotANumber, 0},
        {"\v5", NumberParse::NotANumber, 0},
        {"5\f", NumberParse::NotANumber, 0},
        {"1 000", NumberParse::NotANumber, 0},
        {"1'000", NumberParse::NotANumber, 0},
        {"1_000", NumberParse::NotANumber, 0},
        {"1\xC2\xA0" "000", NumberParse::NotANumber, 0}, // no-break space
        {"5\xC2\xA0", NumberParse::NotANumber, 0},
        {"\xEF\xBB\xBF" "5", NumberParse::NotANumber, 0}, // byte-order mark
        {"\xEF\xBC\x95", NumberParse::NotANumber, 0},      // full-width 5
        {"\xD9\xA3", NumberParse::NotANumber, 0},           // Arabic-Indic 3
        {std::string("5\0", 2), NumberParse::NotANumber, 0},
    };
    for (const Case& c : cases) {
        // A value that no case expects, so a parse that writes before it fails is caught.
        int64_t value = -99;
        EXPECT_EQ(ParseInt64(c.text, value), c.result) << c.text;
        if (c.result == NumberParse::Ok)
            EXPECT_EQ(value, c.value) << c.text;
        else
            EXPECT_EQ(value, -99) << "a failed parse must not write: " << c.text;
    }
}

// The 32-bit parser has to check its own limits: 2147483648 is a fine 64-bit number but one too
// many here. 9549 is the lift value in the last row of the shipped height table.
TEST(ParseInt, ChecksThe32BitRange) {
    int32_t value = 0;
    EXPECT_EQ(ParseInt32("2147483647", value), NumberParse::Ok);
    EXPECT_EQ(value, INT32_MAX);
    EXPECT_EQ(ParseInt32("-2147483648", value), NumberParse::Ok);
    EXPECT_EQ(value, INT32_MIN);
    EXPECT_EQ(ParseInt32("2147483648", value), NumberParse::OutOfRange);
    EXPECT_EQ(ParseInt32("-2147483649", value), NumberParse::OutOfRange);
    EXPECT_EQ(ParseInt32("9549", value), NumberParse::Ok);
    EXPECT_EQ(value, 9549);
}

// ------------------------------------------------------------------ decimal numbers

float Parsed(std::string_view text) {
    // Starts as NaN, which equals nothing, so if the parse fails and writes nothing, the caller's
    // comparison fails as well and cannot pass on a leftover value.
    float value = std::nanf("");
    EXPECT_EQ(ParseInvariantFloat(text, value), NumberParse::Ok) << text;
    return value;
}

// The comparisons are exact, without a tolerance, because the parser has to give the nearest float
// and, on a tie, the one whose last bit is even. Numbers too small for a float are not faults:
// they become the smallest float or zero.
TEST(ParseInvariantFloat, ReadsTheInvariantSyntax) {
    struct Case {
        const char* text;
        float value;
    } cases[] = {
        {"1.5", 1.5f},
        {"-0.25", -0.25f},
        {" 4.4 ", 4.4f},
        {"+2", 2.0f},
        {"0.45", 0.45f},
        {"57.332886", 57.332886f},
        {"1e3", 1000.0f},
        {"1E-2", 0.01f},
        {"2.5e+1", 25.0f},
        {".5", 0.5f},
        {"5.", 5.0f},
        {"\t-3.25e1\t ", -32.5f},
        {"000.000123", 0.000123f},
        {"0.1000000000000000000000000000000000000000000000000000000000000000000000000000001", 0.1f},
        {"16777217", 16777216.0f}, // halfway between two floats: the even one
        {"16777219", 16777220.0f},
        {"340282346638528859811704183484516925440", FLT_MAX},
        {"340282356779733661637539395458142568447", FLT_MAX}, // just below halfway to 2^128
        {"1e-45", 1.4e-45f},                                  // the smallest float
        {"7.0065e-46", 1.4e-45f},                             // above half the smallest float
        {"7.006e-46", 0.0f},                                  // below it
        {"1e-400", 0.0f},
        {"123456789e-50", 1.23456789e-42f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Parsed(c.text), c.value) << c.text;
    // Minus zero equals zero in a comparison, so the sign is read from its bit. A negative number
    // too small to hold keeps its sign as well.
    EXPECT_TRUE(std::signbit(Parsed("-0")));
    EXPECT_TRUE(std::signbit(Parsed("-1e-400")));
}

// Two kinds of failure are told apart: text of the wrong form, and a well-formed number whose
// rounded value is beyond the largest float. The words NaN and Infinity count as the wrong form,
// so no parse can bring a non-finite value into a table.
TEST(ParseInvariantFloat, RejectsWhatIsNotANumberAndWhatNoFloatHolds) {
    struct Case {
        const char* text;
        NumberParse result;
    } cases[] = {
        {"", NumberParse::NotANumber},
        {"  ", NumberParse::NotANumber},
        {".", NumberParse::NotANumber},
        {"-", NumberParse::NotANumber},
        {",5", NumberParse::NotANumber},
        // Plain numbers only: "," is neither a decimal point nor a group separator here.
        {"12,5", NumberParse::NotANumber},
        {"1,5", NumberParse::NotANumber},
        {"1,234.5", NumberParse::NotANumber},
        {"1,,0,0", NumberParse::NotANumber},
        {"1 234.5", NumberParse::NotANumber},
        {"1'234.5", NumberParse::NotANumber},
        {"1\xC2\xA0" "234.5", NumberParse::NotANumber},
        {"1.5\r", NumberParse::NotANumber},
        {"\f1.5", NumberParse::NotANumber},
        {"1.5\n", NumberParse::NotANumber},
        {"\xEF\xBB\xBF" "1.5", NumberParse::NotANumber},
        {"1.5.2", NumberParse::NotANumber},
        {"1.000,5", NumberParse::NotANumber},
        {"1e", NumberParse::NotANumber},
        {"1e+", NumberParse::NotANumber},
        {"e5", NumberParse::NotANumber},
        {"1.5f", NumberParse::NotANumber},
        {"1 .5", NumberParse::NotANumber},
        {"0x10", NumberParse::NotANumber},
        {"NaN", NumberParse::NotANumber},
        {"Infinity", NumberParse::NotANumber},
        {"--1", NumberParse::NotANumber},
        {"1e39", NumberParse::OutOfRange},
        {"-1e39", NumberParse::OutOfRange},
        {"340282356779733661637539395458142568448", NumberParse::OutOfRange}, // halfway: rounds to even 2^128
        {"3.5e38", NumberParse::OutOfRange},
        {"1e99999999999", NumberParse::OutOfRange},
    };
    for (const Case& c : cases) {
        // A start value that must survive each failed parse.
        float value = 7.0f;
        EXPECT_EQ(ParseInvariantFloat(c.text, value), c.result) << c.text;
        EXPECT_EQ(value, 7.0f) << "a failed parse must not write: " << c.text;
    }
}

// The exact decimal text of a double: enough digits that the expansion ends in zeros.
std::string ExactDecimal(double d) {
    // The midpoints passed in are multiples of 2^-150 at the finest, and such a number ends within
    // 150 decimal places, so this many digits lose nothing.
    return fmt::format("{:.150e}", d);
}

// Changes the last mantissa digit of a "d.ddd...e±x" text by +1 or -1, carrying as needed.
std::string NudgeLastDigit(std::string text, int direction) {
    // Works backwards from the digit before the exponent and skips the point. A 9 going up becomes
    // 0 and a 0 going down becomes 9, and the carry moves on to the left: "1.50e+00" down gives
    // "1.49e+00", and "1.99e+00" up gives "2.00e+00". Some digit must be able to take the carry,
    // or the index would run off the front; the midpoints have a nonzero first digit and end in
    // zeros, so both directions stop.
    size_t i = text.find('e') - 1;
    for (;; --i) {
        if (text[i] == '.') continue;
        if (direction > 0 && text[i] != '9') return ++text[i], text;
        if (direction < 0 && text[i] != '0') return --text[i], text;
        text[i] = direction > 0 ? '0' : '9';
    }
}

TEST(ParseInvariantFloat, RoundsOnceFromTheExactDecimalValue) {
    // Halfway between two floats: a double holds the midpoint exactly, so rounding the text to
    // double first and then to float would lose which side of it the text lies on.
    std::mt19937 rng(20240601);
    // Powers from -40 reach below the smallest normal float, near 1.2e-38, so the numbers with
    // fewer mantissa bits are tried too. The fixed seed makes a failure repeatable.
    std::uniform_real_distribution<float> exponent(-40.0f, 38.0f);
    for (int i = 0; i < 300; ++i) {
        const float low = std::pow(10.0f, exponent(rng));
        const float high = std::nextafter(low, FLT_MAX);
        // Above the largest float there is no finite neighbour and so no midpoint to test.
        if (!std::isfinite(high)) continue;
        // Exact in double: the midpoint of two neighbouring floats needs one bit more than a float
        // has, far fewer than the 53 of a double.
        const double midpoint = (static_cast<double>(low) + static_cast<double>(high)) / 2;
        const std::string text = ExactDecimal(midpoint);
        uint32_t lowBits;
        std::memcpy(&lowBits, &low, sizeof lowBits);
        // Of two neighbouring floats one has a last bit of 0, and that one wins a tie. The bits
        // are copied out with memcpy because reading a float through an integer pointer is
        // undefined.
        const float even = (lowBits & 1) ? high : low;
        EXPECT_EQ(Parsed(text), even) << text;
        // The smallest change to the text, far below what a double could show at this size, has to
        // move the result off the tie: up gives the higher float, down the lower one.
        EXPECT_EQ(Parsed(NudgeLastDigit(text, +1)), high) << text;
        EXPECT_EQ(Parsed(NudgeLastDigit(text, -1)), low) << text;
        // Far beyond the digits kept in full, a trailing nonzero digit still tips the balance.
        const std::string mantissa = text.substr(0, text.find('e'));
        const std::string power = text.substr(text.find('e'));
        // 300 more zeros and then a 1 put the text above the midpoint by an amount no fixed digit
        // buffer would hold, so the parser must remember that something nonzero followed.
        EXPECT_EQ(Parsed(mantissa + std::string(300, '0') + "1" + power), high) << text;
    }
    // This is 1 + 2^-24, halfway between 1 and the next float, and 1 is the even one. The second
    // text is larger by a 1 in its last place; read through a double it would collapse into the
    // same tie and give 1 again.
    EXPECT_EQ(Parsed("1.000000059604644775390625"), 1.0f);
    EXPECT_EQ(Parsed("1.00000005960464477539062500000001"), std::nextafter(1.0f, 2.0f));
}

TEST(ParseInvariantFloat, AgreesWithTheCLibraryInTheCLocale) {
    // The C library reads correctly rounded floats in the "C" locale; our parser must agree with it
    // on ordinary numbers of every size without ever using it.
    ASSERT_STREQ(std::localeconv()->decimal_point, ".");
    // A fixed seed, so a number on which the two parsers differ turns up again in the next run.
    std::mt19937 rng(7);
    // Up to 20 digits is more than a 64-bit integer can always hold, and the exponents run past
    // both ends of the float range, so overflow and underflow come up as well as ordinary numbers.
    std::uniform_int_distribution<int> digitCount(1, 20), digit(0, 9), exponent(-50, 40);
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        const int n = digitCount(rng);
        for (int d = 0; d < n; ++d)
            text.push_back(static_cast<char>('0' + digit(rng)));
        // The point may land before the first digit or after the last, giving forms such as ".5e3"
        // and "5.e3", which both parsers must accept.
        text.insert(std::uniform_int_distribution<size_t>(0, text.size())(rng), ".");
        text += "e" + std::to_string(exponent(rng));
        const float expected = std::strtof(text.c_str(), nullptr);
        float value = 0;
        // strtof reports a number that is too large as infinity, where this parser gives
        // OutOfRange. A number that is too small is a plain result for both, zero or a tiny float.
        if (std::isinf(expected)) {
            EXPECT_EQ(ParseInvariantFloat(text, value), NumberParse::OutOfRange) << text;
        } else {
            EXPECT_EQ(ParseInvariantFloat(text, value), NumberParse::Ok) << text;
            EXPECT_EQ(value, expected) << text;
        }
    }
}

// ------------------------------------------------------------------ the loader

class MemoryShippedData final : public eng::ShippedData {
  public:
    // The loader quotes this folder when a table cannot be read, so the expected message for a
    // missing file contains it.
    std::string Folder() const override { return "mem/data"; }
    // No value means that the file does not exist, while an existing empty file gives an empty
    // string. The loader reports the two differently: the first could not be read, the second has
    // one line too few.
    std::optional<std::string> Read(std::string_view fileName) override {
        auto it = files.find(std::string(fileName));
        if (it == files.end()) return std::nullopt;
        return it->second;
    }
    // Open to the tests, which replace, damage or erase entries before a load.
    std::map<std::string, std::string> files;
};

// A catalog with three tools and two rows per table, holding values the tables must replace.
Tools TinyCatalog() {
    // The list lengths are part of the contract, because they decide how many lines each table
    // must have: three tools, two rows for each upgrade and three heights. The values of -1 cannot
    // come from the good tables, so a column left unfilled shows up in the comparison.
    Tools t;
    for (int i = 0; i < 3; ++i)
        t.liftTools.push_back(
            LiftTool{"old", fmt::format("tool/{}", i), fmt::format("tool/{}", i), -1, -1, i == 0, i == 0});
    // Two skins share one name on purpose: no table feeds the skins, so the load must leave them
    // as they are and must not ask for unique names here.
    t.models = {Model{"Default", "skin/0", "skin/0", 0, true, true},
                Model{"Default", "skin/1", "skin/1", 0, true, false}};
    t.TimeLifts.assign(2, TimeLift{-1, -1.0f});
    t.Earnings.assign(2, Earning{-1, -1.0f});
    t.OfflineIncomes.assign(2, OfflineIncome{-1, -1.0f});
    t.highPerLifts.assign(3, HighPerLift{-1.0f, -1});
    return t;
}

// Each file is one column, and its line k fills entry k of the matching list: the second line of
// LiftToolValue.txt, 3, becomes the value of the second tool. Every text ends in CR LF, which the
// test of the final line break relies on when it cuts two characters.
std::map<std::string, std::string> GoodFiles() {
    return {
        {"LiftToolName.txt", "Dumbbell\r\nKettlebell\r\nBarbell\r\n"},
        {"LiftToolValue.txt", "1\r\n3\r\n8\r\n"},
        {"LiftToolPrice.txt", "0\r\n10\r\n100\r\n"},
        {"LiftSpeedPrice.txt", "10\r\n25\r\n"},
        {"LiftSpeed.txt", "2\r\n1.9\r\n"},
        {"EarningPrice.txt", "10\r\n50\r\n"},
        {"EarningValue.txt", "1\r\n1.1\r\n"},
        {"OfflineIncomePrice.txt", "10\r\n110\r\n"},
        {"OfflineIncomePercent.txt", "10\r\n12.5\r\n"},
        {"Lift.txt", "0\r\n1\r\n2\r\n"},
        {"high.txt", "4.4\r\n4.4685564\r\n4.535827\r\n"},
    };
}

// Every field of a catalog as text, for comparing whole catalogs.
std::string Describe(const Tools& t) {
    // Names stand in brackets so that leading and trailing spaces can be seen. Floats are printed
    // in their shortest exact form, so 1.9 reads back as 1.9 and any other float would give a
    // different text.
    std::string s;
    for (const LiftTool& x : t.liftTools)
        s += fmt::format("tool [{}] {} {} {} {} {} {}\n", x.name, x.icon, x.prefab, x.value, x.price, x.Owned,
                         x.Using);
    for (const Model& x : t.models)
        s += fmt::format("skin [{}] {} {} {} {} {}\n", x.name, x.icon, x.prefab, x.price, x.Owned, x.Using);
    for (const TimeLift& x : t.TimeLifts)
        s += fmt::format("speed {} {}\n", x.price, x.speed);
    for (const Earning& x : t.Earnings)
        s += fmt::format("earning {} {}\n", x.price, x.value);
    for (const OfflineIncome& x : t.OfflineIncomes)
        s += fmt::format("offline {} {}\n", x.price, x.percent);
    for (const HighPerLift& x : t.highPerLifts)
        s += fmt::format("height {} {}\n", x.lift, x.high);
    return s;
}

class LoadBalanceTablesTest : public ::testing::Test {
  protected:
    // No value means success; otherwise the result is the full message. The catalog is changed in
    // place.
    std::optional<std::string> Load() { return LoadBalanceTables(shipped, tools); }
    MemoryShippedData shipped;
    Tools tools = TinyCatalog();
    // Runs before each test, and the catalog member is built anew with the fixture, so a test
    // states only what it changes from the good set.
    void SetUp() override { shipped.files = GoodFiles(); }
};

TEST_F(LoadBalanceTablesTest, FillsTheTableColumnsAndNothingElse) {
    // Kept to show that the load fills the entries where they are and does not rebuild the list.
    // The game points at single entries, as the tool in use does, and a rebuilt list would leave
    // such pointers dangling.
    const LiftTool* firstTool = &tools.liftTools[0];
    ASSERT_EQ(Load(), std::nullopt);
    EXPECT_EQ(Describe(tools), "tool [Dumbbell] tool/0 tool/0 1 0 true true\n"
                               "tool [Kettlebell] tool/1 tool/1 3 10 false false\n"
                               "tool [Barbell] tool/2 tool/2 8 100 false false\n"
                               "skin [Default] skin/0 skin/0 0 true true\n"
                               "skin [Default] skin/1 skin/1 0 true false\n"
                               "speed 10 2\nspeed 25 1.9\n"
                               "earning 10 1\nearning 50 1.1\n"
                               "offline 10 10\noffline 110 12.5\n"
                               "height 0 4.4\nheight 1 4.4685564\nheight 2 4.535827\n");
    EXPECT_EQ(&tools.liftTools[0], firstTool) << "entries keep their addresses";
}

TEST_F(LoadBalanceTablesTest, FinalLineBreakAndExtraLinesChangeNothing) {
    ASSERT_EQ(Load(), std::nullopt);
    const std::string expected = Describe(tools);
    // One pass appends lines that would be faults if they were read, the other removes the last
    // line break. Both must give the same catalog, since the loader needs only as many lines as
    // the list has entries.
    for (bool extraLines : {false, true}) {
        shipped.files = GoodFiles();
        for (auto& [name, text] : shipped.files) {
            if (extraLines)
                text += "999\r\nnot a number\r\n\r\n";
            else
                text.resize(text.size() - 2); // drop the final CR LF
        }
        // A fresh catalog; with the one already filled, a load that wrote nothing would pass the
        // comparison.
        tools = TinyCatalog();
        ASSERT_EQ(Load(), std::nullopt) << "extra lines: " << extraLines;
        EXPECT_EQ(Describe(tools), expected) << "extra lines: " << extraLines;
    }
}

// Spaces around a number are ignored, but a name is taken byte for byte, with its spaces and its
// multi-byte characters. The check for repeated names compares them the same way, so "Anvil" and
// "Anvil " may stand side by side.
TEST_F(LoadBalanceTablesTest, NamesAreTakenAsTheyAreWithTheirSpaces) {
    shipped.files["LiftToolName.txt"] = "Dumbbell  \r\n Kettle bell\r\nZo\xC3\xAB's \xF0\x9F\x8F\x8B bar \r\n";
    ASSERT_EQ(Load(), std::nullopt);
    EXPECT_EQ(tools.liftTools[0].name, "Dumbbell  ");
    EXPECT_EQ(tools.liftTools[1].name, " Kettle bell");
    EXPECT_EQ(tools.liftTools[2].name, "Zo\xC3\xAB's \xF0\x9F\x8F\x8B bar ");
    // Names differing only in trailing spaces are two names.
    shipped.files["LiftToolName.txt"] = "Anvil\r\nAnvil \r\nAnvil  \r\n";
    // Starts over from the placeholder names, so the name checked below must come from this second
    // load.
    tools = TinyCatalog();
    ASSERT_EQ(Load(), std::nullopt);
    EXPECT_EQ(tools.liftTools[2].name, "Anvil  ");
}

TEST_F(LoadBalanceTablesTest, FaultsNameTheFileAndLineAndLeaveTheCatalogAsItWas) {
    struct Case {
        // Each case edits a fresh copy of the good files, so apart from the last case the damage
        // is the one thing wrong and the message can be compared as a whole.
        std::function<void(std::map<std::string, std::string>&)> damage;
        // The message names the file, the line counted from 1 and the text found there. A hint in
        // brackets follows where the bytes point to a cause: a lone CR or LF brings the advice
        // about CR LF, a comma the one about plain numbers, and a byte-order mark at the start of
        // the file the one about saving. A mark in the middle of a name gets no hint.
        std::string message;
    } cases[] = {
        {[](auto& f) { f.erase("EarningValue.txt"); },
         R"(balance table "EarningValue.txt" could not be read from "mem/data")"},
        {[](auto& f) { f["LiftToolPrice.txt"] = "0\r\n10\r\n"; },
         R"(balance table "LiftToolPrice.txt" has 2 lines but the catalog needs 3: line 3 is missing)"},
        {[](auto& f) { f["Lift.txt"] = "0\r\n1"; },
         R"(balance table "Lift.txt" has 2 lines but the catalog needs 3: line 3 is missing)"},
        {[](auto& f) {
             // Splitting gives three pieces, but the empty one after the last break does not count
             // as a line. It is reported as missing and not as an empty name, unlike an empty line
             // between two others.
             f["LiftToolName.txt"] = "A\r\nB\r\n";
         }, // the break after the last line starts no line
         R"(balance table "LiftToolName.txt" has 2 lines but the catalog needs 3: line 3 is missing)"},
        {[](auto& f) { f["LiftSpeed.txt"] = ""; },
         R"(balance table "LiftSpeed.txt" has 1 line but the catalog needs 2: line 2 is missing)"},
        {[](auto& f) { f["LiftToolValue.txt"] = "1\r\n3\r\n12x\r\n"; },
         R"(balance table "LiftToolValue.txt" line 3: "12x" is not a whole number)"},
        {[](auto& f) { f["LiftToolPrice.txt"] = "0\r\n\r\n100"; },
         R"(balance table "LiftToolPrice.txt" line 2: "" is not a whole number)"},
        {[](auto& f) { f["EarningValue.txt"] = "1\r\n1.1,5\r\n"; },
         R"(balance table "EarningValue.txt" line 2: "1.1,5" is not a decimal number (a table holds plain numbers: no group separators, and "." is the decimal point))"},
        {[](auto& f) { f["EarningPrice.txt"] = "10\n50\n"; },
         R"(balance table "EarningPrice.txt" has 1 line but the catalog needs 2: line 2 is missing (lines must be separated by CR LF))"},
        {[](auto& f) { f["Lift.txt"] = "0\n1\r\n2\r\n3"; },
         R"(balance table "Lift.txt" line 1: "0\n1" is not a whole number (lines must be separated by CR LF))"},
        {[](auto& f) { f["Lift.txt"] = "0\r\n1\r\n2147483648\r\n"; },
         R"(balance table "Lift.txt" line 3: "2147483648" is out of range for a 32-bit whole number)"},
        {[](auto& f) { f["OfflineIncomePrice.txt"] = "10\r\n9223372036854775808\r\n"; },
         R"(balance table "OfflineIncomePrice.txt" line 2: "9223372036854775808" is out of range for a 64-bit whole number)"},
        {[](auto& f) { f["high.txt"] = "4.4\r\n4.5\r\n1e39\r\n"; },
         R"(balance table "high.txt" line 3: "1e39" is too large for a decimal number)"},
        {[](auto& f) { f["LiftToolName.txt"] = "Anvil\r\nCar\r\nAnvil\r\n"; },
         R"(balance table "LiftToolName.txt" line 3: "Anvil" repeats the tool name of line 1)"},
        // Numbers the game cannot play with: a lift taking points away, a purchase paying out, a
        // lift that takes no time.
        {[](auto& f) { f["LiftToolValue.txt"] = "1\r\n-3\r\n8\r\n"; },
         R"(balance table "LiftToolValue.txt" line 2: "-3" is negative (rewards, prices and effects are 0 or more))"},
        {[](auto& f) { f["LiftToolPrice.txt"] = "0\r\n10\r\n-100\r\n"; },
         R"(balance table "LiftToolPrice.txt" line 3: "-100" is negative (rewards, prices and effects are 0 or more))"},
        {[](auto& f) { f["EarningPrice.txt"] = "-10\r\n50\r\n"; },
         R"(balance table "EarningPrice.txt" line 1: "-10" is negative (rewards, prices and effects are 0 or more))"},
        {[](auto& f) { f["EarningValue.txt"] = "1\r\n-0.5\r\n"; },
         R"(balance table "EarningValue.txt" line 2: "-0.5" is negative (rewards, prices and effects are 0 or more))"},
        {[](auto& f) { f["OfflineIncomePercent.txt"] = "-10\r\n20\r\n"; },
         R"(balance table "OfflineIncomePercent.txt" line 1: "-10" is negative (rewards, prices and effects are 0 or more))"},
        {[](auto& f) { f["LiftSpeed.txt"] = "2\r\n0\r\n"; },
         R"(balance table "LiftSpeed.txt" line 2: "0" is not above 0 (a lift takes some time))"},
        {[](auto& f) { f["LiftSpeed.txt"] = "-2\r\n1\r\n"; },
         R"(balance table "LiftSpeed.txt" line 1: "-2" is not above 0 (a lift takes some time))"},
        // Number tables hold plain numbers: a decimal comma or grouped digits are faults, not
        // separators to skip ("12,5" must not become 125).
        {[](auto& f) { f["OfflineIncomePercent.txt"] = "10\r\n12,5\r\n"; },
         R"(balance table "OfflineIncomePercent.txt" line 2: "12,5" is not a decimal number (a table holds plain numbers: no group separators, and "." is the decimal point))"},
        {[](auto& f) { f["high.txt"] = "4.4\r\n1,234.5\r\n5\r\n"; },
         R"(balance table "high.txt" line 2: "1,234.5" is not a decimal number (a table holds plain numbers: no group separators, and "." is the decimal point))"},
        {[](auto& f) { f["LiftToolPrice.txt"] = "0\r\n10\r\n1,000\r\n"; },
         R"(balance table "LiftToolPrice.txt" line 3: "1,000" is not a whole number (a table holds plain numbers: no group separators, and "." is the decimal point))"},
        {[](auto& f) { f["LiftToolValue.txt"] = "1\r\n3\r\n8\xC2\xA0" "000\r\n"; },
         "balance table \"LiftToolValue.txt\" line 3: \"8\xC2\xA0" "000\" is not a whole number"},
        {[](auto& f) { f["LiftSpeed.txt"] = "2\r\n1.9\r\r\n"; },
         R"(balance table "LiftSpeed.txt" line 2: "1.9\r" is not a decimal number (lines must be separated by CR LF))"},
        {[](auto& f) { f["LiftToolValue.txt"] = "\xEF\xBB\xBF" "1\r\n3\r\n8\r\n"; },
         R"(balance table "LiftToolValue.txt" line 1: "\ufeff1" is not a whole number (save the table as UTF-8 without a byte-order mark))"},
        // A file separated by CR alone gets the same hint as one separated by LF alone.
        {[](auto& f) { f["EarningPrice.txt"] = "10\r50\r"; },
         R"(balance table "EarningPrice.txt" has 1 line but the catalog needs 2: line 2 is missing (lines must be separated by CR LF))"},
        {[](auto& f) { f["Lift.txt"] = "0\r1\r\n2\r\n3"; },
         R"(balance table "Lift.txt" line 1: "0\r1" is not a whole number (lines must be separated by CR LF))"},
        // Tool names: readable text, never empty, blank or carrying invisible bytes.
        {[](auto& f) { f["LiftToolName.txt"] = "Dumbbell\r\n\r\nBarbell\r\n"; },
         R"(balance table "LiftToolName.txt" line 2: "" is empty: every tool needs a name)"},
        {[](auto& f) { f["LiftToolName.txt"] = "Dumbbell\r\nKettlebell\r\n"; }, // the empty piece after the last break
         R"(balance table "LiftToolName.txt" has 2 lines but the catalog needs 3: line 3 is missing)"},
        {[](auto& f) { f["LiftToolName.txt"] = "Dumbbell\r\n   \r\nBarbell\r\n"; },
         R"(balance table "LiftToolName.txt" line 2: "   " is blank: every tool needs a name)"},
        {[](auto& f) { f["LiftToolName.txt"] = "Dumbbell\r\n\xE3\x80\x80\r\nBarbell\r\n"; }, // ideographic space
         "balance table \"LiftToolName.txt\" line 2: \"\xE3\x80\x80\" is blank: every tool needs a name"},
        {[](auto& f) { f["LiftToolName.txt"] = "\xEF\xBB\xBF" "Dumbbell\r\nKettlebell\r\nBarbell\r\n"; },
         R"(balance table "LiftToolName.txt" line 1: "\ufeffDumbbell" holds a byte-order mark (save the table as UTF-8 without a byte-order mark))"},
        {[](auto& f) { f["LiftToolName.txt"] = "Dumbbell\r\nKettle\xEF\xBB\xBF" "bell\r\nBarbell\r\n"; },
         R"(balance table "LiftToolName.txt" line 2: "Kettle\ufeffbell" holds a byte-order mark)"},
        {[](auto& f) { f["LiftToolName.txt"] = "Dumbbell\r\nKettle\nbell\r\nBarbell\r\n"; },
         R"(balance table "LiftToolName.txt" line 2: "Kettle\nbell" holds the control character U+000A (lines must be separated by CR LF))"},
        {[](auto& f) { f["LiftToolName.txt"] = "Dumbbell\r\nKettlebell\r\nBar\rbell\r\n"; },
         R"(balance table "LiftToolName.txt" line 3: "Bar\rbell" holds the control character U+000D (lines must be separated by CR LF))"},
        {[](auto& f) { f["LiftToolName.txt"] = "Dumbbell\tx\r\nKettlebell\r\nBarbell\r\n"; },
         R"(balance table "LiftToolName.txt" line 1: "Dumbbell\tx" holds the control character U+0009)"},
        {[](auto& f) { f["LiftToolName.txt"] = "Dumbbell\r\nKettle" + std::string(1, '\0') + "bell\r\nBarbell\r\n"; },
         R"(balance table "LiftToolName.txt" line 2: "Kettle\x00bell" holds the control character U+0000)"},
        {[](auto& f) { f["LiftToolName.txt"] = "Dumbbell\r\nKettlebell\x7f\r\nBarbell\r\n"; },
         R"(balance table "LiftToolName.txt" line 2: "Kettlebell\x7f" holds the control character U+007F)"},
        {[](auto& f) { f["LiftToolName.txt"] = "Dumbbell\r\nKettle\xC2\x85" "bell\r\nBarbell\r\n"; },
         R"(balance table "LiftToolName.txt" line 2: "Kettle\u0085bell" holds the control character U+0085)"},
        {[](auto& f) { f["LiftToolName.txt"] = "Dumbbell\r\nCaf\xE9\r\nBarbell\r\n"; }, // Latin-1, not UTF-8
         R"(balance table "LiftToolName.txt" line 2: "Caf\xe9" is not UTF-8 text (byte 4))"},
        {[](auto& f) { f["LiftToolName.txt"] = "Dumbbell\r\nKettlebell\r\nBar\xC0\xAF" "bell\r\n"; }, // overlong "/"
         R"(balance table "LiftToolName.txt" line 3: "Bar\xc0\xafbell" is not UTF-8 text (byte 4))"},
        {[](auto& f) { f["LiftToolName.txt"] = "\xED\xA0\x80\r\nKettlebell\r\nBarbell\r\n"; }, // a surrogate
         R"(balance table "LiftToolName.txt" line 1: "\xed\xa0\x80" is not UTF-8 text (byte 1))"},
        {[](auto& f) { f["LiftToolName.txt"] = "Dumbbell\r\nKettlebell\r\nBarbell\xE2\x82"; }, // cut at the end
         R"(balance table "LiftToolName.txt" line 3: "Barbell\xe2\x82" is not UTF-8 text (byte 8))"},
        // A long line is cut in the message on a whole character, so the message stays UTF-8.
        {[](auto& f) {
             // The two-byte character starts at byte 40. A cut after 40 bytes would leave half of
             // it in the message; the expected text keeps it whole, 41 bytes for 40 characters.
             // The name is used twice so that the repeat fault quotes it.
             const std::string name = std::string(39, 'a') + "\xC3\xB6" + std::string(10, 'b');
             f["LiftToolName.txt"] = name + "\r\nKettlebell\r\n" + name + "\r\n";
         },
         "balance table \"LiftToolName.txt\" line 3: \"" + std::string(39, 'a') +
             "\xC3\xB6...\" repeats the tool name of line 1"},
        {[](auto& f) { f["high.txt"] = "4.4\r\n4.5\r\n" + std::string(60, '7') + "x"; },
         R"(balance table "high.txt" line 3: "7777777777777777777777777777777777777777..." is not a decimal number)"},
        // Several faults: the first one in loading order is the one reported.
        {[](auto& f) {
             // Three faults at once: a missing file, a letter O in place of a zero in the price
             // table and a bare minus in the value table. The price is the one reported, so that
             // table is checked before the other two.
             f.erase("high.txt");
             f["LiftToolPrice.txt"] = "0\r\n1O\r\n100\r\n";
             f["LiftToolValue.txt"] = "1\r\n3\r\n-\r\n";
         },
         R"(balance table "LiftToolPrice.txt" line 2: "1O" is not a whole number)"},
    };
    // A failed load must change nothing, even when the tables before the faulty one were good.
    // Otherwise the game could go on with a mix of old and new columns.
    const std::string untouched = Describe(TinyCatalog());
    for (const Case& c : cases) {
        shipped.files = GoodFiles();
        c.damage(shipped.files);
        tools = TinyCatalog();
        // A load that succeeds by mistake gives no value, which equals no message, so this check
        // catches it too.
        EXPECT_EQ(Load(), c.message);
        EXPECT_EQ(Describe(tools), untouched) << c.message;
    }
}

TEST_F(LoadBalanceTablesTest, ReadsDecimalPointsWhateverTheDeviceLanguage) {
    // Copied into a string, because the text setlocale returns may be overwritten by the next
    // call.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    const char* found = nullptr;
    // Systems spell their locale names differently and install different ones, so several are
    // tried until one is found.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "ru_RU.UTF-8",
                             "nl_NL.UTF-8", "es_ES.UTF-8", "it_IT.UTF-8", "de_DE", "fr_FR"}) {
        // setlocale gives null for a locale that is not installed. The decimal point is checked as
        // well, since the name alone does not prove that the comma is in effect.
        if (std::setlocale(LC_ALL, name) && std::string(std::localeconv()->decimal_point) == ",") {
            found = name;
            break;
        }
    }
    if (!found) {
        // A locale that was accepted but has no decimal comma may still be active after the loop,
        // so the old one is put back before the test is skipped.
        std::setlocale(LC_ALL, saved.c_str());
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    float value = 0;
    // The parsing and the loading run while the comma locale is active and just store their
    // results. The old locale returns before the first check, so neither the checks nor later
    // tests run under the wrong one.
    const NumberParse parsed = ParseInvariantFloat("1.5", value);
    float comma = 7.0f;
    const NumberParse commaParsed = ParseInvariantFloat("1,5", comma);
    // A parser that followed the locale would stop at the point and read 1 instead of 1.5.
    shipped.files["LiftSpeed.txt"] = "2\r\n1.5\r\n";
    const std::optional<std::string> loaded = Load();
    std::setlocale(LC_ALL, saved.c_str());

    EXPECT_EQ(commaParsed, NumberParse::NotANumber) << "the device's decimal comma is not ours: " << found;
    EXPECT_EQ(comma, 7.0f) << found;
    EXPECT_EQ(parsed, NumberParse::Ok) << found;
    EXPECT_EQ(value, 1.5f) << found;
    EXPECT_EQ(loaded, std::nullopt) << found;
    EXPECT_EQ(tools.TimeLifts[1].speed, 1.5f) << found;
}

// ------------------------------------------------------------------ the shipped tables

class ShippedTablesTest : public ::testing::Test {
  protected:
    // Reads the real tables from the source tree, whose path is set at build time, so a bad edit
    // to a table fails here.
    eng::FolderShippedData shipped{TALLORDER_SOURCE_DATA_DIR};
};

TEST_F(ShippedTablesTest, FillEveryListOfTheCatalog) {
    // The real catalog sets the list lengths, so a table that is too short already fails the load
    // on the next line.
    Tools tools = MakeCatalog();
    ASSERT_EQ(LoadBalanceTables(shipped, tools), std::nullopt);

    ASSERT_GE(tools.liftTools.size(), 30u);
    std::set<std::string> names;
    for (size_t i = 0; i < tools.liftTools.size(); ++i) {
        const LiftTool& tool = tools.liftTools[i];
        EXPECT_FALSE(tool.name.empty()) << i;
        // insert reports false when the name is already in the set, which is how a repeat is
        // found.
        EXPECT_TRUE(names.insert(tool.name).second) << "repeated name " << tool.name;
        EXPECT_GT(tool.value, 0) << tool.name;
        // The first tool has no predecessor to compare with. Its price is not checked at all, so
        // it may be free, whereas every row of the upgrade tables below must cost something.
        if (i > 0) {
            EXPECT_GT(tool.value, tools.liftTools[i - 1].value)
                << "tools are ordered by rising value: " << tool.name;
            EXPECT_GT(tool.price, tools.liftTools[i - 1].price) << tool.name;
        }
    }
    // One check for the three upgrade tables: effect picks the column to compare and rising gives
    // its direction. Prices may stay level from one row to the next, but the effect must change
    // with every row, so no upgrade is bought for nothing. A failed ASSERT leaves only this
    // lambda, and the other tables are still checked.
    auto checkUpgrade = [](const auto& rows, const char* what, auto effect, bool rising) {
        ASSERT_GE(rows.size(), 30u) << what;
        for (size_t k = 0; k < rows.size(); ++k) {
            EXPECT_GT(rows[k].price, 0) << what << " row " << k;
            EXPECT_GT(effect(rows[k]), 0.0f) << what << " row " << k;
            if (k == 0) continue;
            EXPECT_GE(rows[k].price, rows[k - 1].price) << what << " row " << k;
            if (rising)
                EXPECT_GT(effect(rows[k]), effect(rows[k - 1])) << what << " row " << k;
            else
                EXPECT_LT(effect(rows[k]), effect(rows[k - 1])) << what << " row " << k;
        }
    };
    // The one falling column: it holds the time a lift takes, so a better level has a smaller
    // number.
    checkUpgrade(
        tools.TimeLifts, "lift speed", [](const TimeLift& r) { return r.speed; }, false);
    checkUpgrade(
        tools.Earnings, "earning", [](const Earning& r) { return r.value; }, true);
    checkUpgrade(
        tools.OfflineIncomes, "offline income", [](const OfflineIncome& r) { return r.percent; }, true);
    EXPECT_EQ(tools.Earnings[0].value, 1.0f);
    // The percentages were just checked to rise, so the last row is the largest and bounds all the
    // others.
    EXPECT_LE(tools.OfflineIncomes.back().percent, 100.0f);
}

TEST_F(ShippedTablesTest, HeightRowsRiseSmoothlyIntoTheFormula) {
    Tools tools = MakeCatalog();
    ASSERT_EQ(LoadBalanceTables(shipped, tools), std::nullopt);
    const std::vector<HighPerLift>& rows = tools.highPerLifts;
    // Rows 0 to 9549; an ASSERT, because the code below reads row 9549 by its index.
    ASSERT_EQ(rows.size(), 9550u);
    EXPECT_EQ(rows[0].high, 4.4f);
    for (size_t k = 0; k < rows.size(); ++k) {
        // ASSERT inside the loop stops at the first bad row, where EXPECT could print thousands of
        // failures for one shifted line.
        ASSERT_EQ(rows[k].lift, static_cast<int32_t>(k)) << "one row per lift value, ascending";
        if (k > 0) {
            ASSERT_GT(rows[k].high, rows[k - 1].high) << "row " << k;
        }
        // Growth slows down steadily: no step is larger than the one before it.
        // (The allowance covers the rounding of each row to float.)
        if (k > 1) {
            // Near the end of the table the heights lie between 32 and 64, where a float is off by
            // at most 1.9e-6. The comparison takes in three rows, the middle one twice, so the
            // error can reach about 7.6e-6, which 1e-5 covers. The true slowing per row is far
            // smaller than that, so an exact comparison would fail on rounding alone.
            ASSERT_LE(rows[k].high - rows[k - 1].high, rows[k - 1].high - rows[k - 2].high + 1e-5f)
                << "row " << k;
        }
    }
    // From 9550 on the height is the formula; the step into it looks like every step before it.
    const float formula = std::pow(9550.0f * 1.13f, 0.436f);
    // Compares the step across the seam with its neighbours on both sides. The height there is
    // about 57.33 and a step about 0.0026, so even a small mismatch between the table and the
    // formula would show as a jump or a dip.
    const float stepIn = formula - rows[9549].high;
    const float stepBefore = rows[9549].high - rows[9548].high;
    EXPECT_GT(stepIn, 0.0f);
    EXPECT_NEAR(stepIn, stepBefore, stepBefore * 0.01f);
    const float stepAfter = std::pow(9551.0f * 1.13f, 0.436f) - formula;
    // The step after the seam comes from two float results of the formula, whose rounding weighs
    // on so small a difference, hence the wider allowance of 2 %.
    EXPECT_NEAR(stepIn, stepAfter, stepAfter * 0.02f);
}

TEST_F(ShippedTablesTest, EveryTableHasExactlyOneLinePerEntry) {
    // Extra lines would be ignored silently; a count that drifts from the catalog is a mistake.
    const Tools tools = MakeCatalog();
    // Pairs each file with the length of the list it fills. The lengths come from the catalog, so
    // adding an entry there makes this test ask for a line in each table of that list.
    const std::pair<const char*, size_t> tables[] = {
        {DataLinks::toolNameFileName, tools.liftTools.size()},
        {DataLinks::toolValueFileName, tools.liftTools.size()},
        {DataLinks::PriceFileName, tools.liftTools.size()},
        {DataLinks::LiftSpeedPricesFileName, tools.TimeLifts.size()},
        {DataLinks::LiftSpeedFileName, tools.TimeLifts.size()},
        {DataLinks::EarningPriceFileName, tools.Earnings.size()},
        {DataLinks::EarningValueFileName, tools.Earnings.size()},
        {DataLinks::OfflineIncomePriceFileName, tools.OfflineIncomes.size()},
        {DataLinks::OfflineIncomePercentFileNmae, tools.OfflineIncomes.size()},
        {DataLinks::LiftFileName, tools.highPerLifts.size()},
        {DataLinks::HighPerLiftFileName, tools.highPerLifts.size()},
    };
    for (const auto& [file, entries] : tables) {
        const std::optional<std::string> text = shipped.Read(file);
        // ASSERT, because the text is read right after and a missing file has none.
        ASSERT_TRUE(text) << file;
        std::vector<std::string> lines = SplitLines(*text);
        // Three entries give three CR LF pairs, three line feeds and four pieces, the last one
        // empty. A lone line feed would raise the count of feeds without adding a piece, and the
        // two numbers would no longer agree.
        const auto feeds = std::count(text->begin(), text->end(), '\n');
        EXPECT_EQ(static_cast<size_t>(feeds), lines.size() - 1) << file << " separates lines with CR LF only";
        ASSERT_EQ(lines.back(), "") << file << " ends with a line break";
        // The piece after the final break is taken off; the check above made sure that it is there
        // and empty.
        EXPECT_EQ(lines.size() - 1, entries) << file;
    }
}

} // namespace
