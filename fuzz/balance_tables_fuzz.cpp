// balance_tables_fuzz.cpp: feeds arbitrary bytes to the balance-table loader as one or more of the
// eleven tables, the others being the shipped ones from data/. Besides crashes, leaks and undefined
// behaviour (the sanitizers), it stops on any broken promise of the loader:
// - it refuses exactly when a table is at fault, with the message of the first fault in loading
//   order: the table named, the line named (or the missing lines counted), the reason and its hints;
// - every message is short, printable UTF-8 (it is shown on the loading screen);
// - on success every filled column holds the value its line says, read here on its own terms
//   (the C library in the "C" locale), and every other field and every entry's address is kept;
// - on a refusal the catalog is exactly as it was.
// The device runs in a language with a decimal comma when one is installed, as a player's phone may.
//
// Input: SHAPE TABLE BYTES... then any number of "\n@@" TABLE BYTES...
//   SHAPE below 0xE0 is a small catalog (bits 0-1: 1 to 4 tools; bits 2-3: 1 to 4 rows in each
//   upgrade table; bits 4-5: 1 to 4 height rows), 0xE0 and above the game's own catalog.
//   TABLE picks the table the bytes replace, by its position in kTables (modulo 11); from 0xF0 on
//   it removes that table instead, so that it cannot be read.
#include "core/balance_tables.h"
#include "core/catalog_content.h"
#include "core/game_data.h"
#include "engine/services_headless.h"
#include "engine/utf8.h" // ReadUtf8, for checking that messages are printable

#include <fmt/format.h>

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

void Check(bool ok, const char* what, std::string_view detail = {}) {
    if (ok) return;
    std::fprintf(stderr, "broken promise: %s\n%.*s\n", what, static_cast<int>(detail.size()), detail.data());
    std::abort();
}

enum class Kind { Name, Int64, Int32, Float };

struct TableInfo {
    const char* file;
    Kind kind;
};

// In loading order.
constexpr TableInfo kTables[] = {
    {DataLinks::toolNameFileName, Kind::Name},
    {DataLinks::toolValueFileName, Kind::Int64},
    {DataLinks::PriceFileName, Kind::Int64},
    {DataLinks::LiftSpeedPricesFileName, Kind::Int64},
    {DataLinks::LiftSpeedFileName, Kind::Float},
    {DataLinks::EarningPriceFileName, Kind::Int64},
    {DataLinks::EarningValueFileName, Kind::Float},
    {DataLinks::OfflineIncomePriceFileName, Kind::Int64},
    {DataLinks::OfflineIncomePercentFileNmae, Kind::Float},
    {DataLinks::LiftFileName, Kind::Int32},
    {DataLinks::HighPerLiftFileName, Kind::Float},
};
constexpr size_t kTableCount = sizeof kTables / sizeof kTables[0];

// The shipped tables, read once; an input replaces or removes some of them. A small catalog reads
// them cut to their first lines (the rest would be ignored anyway), which keeps each run quick.
class FuzzedShippedData final : public eng::ShippedData {
  public:
    std::string Folder() const override { return "fuzz/data"; }
    std::optional<std::string> Read(std::string_view fileName) override {
        const std::string name(fileName);
        if (removed.count(name)) return std::nullopt;
        if (auto it = replaced.find(name); it != replaced.end()) return it->second;
        const auto& base = cut ? shippedCut : shipped;
        if (auto it = base.find(name); it != base.end()) return it->second;
        return std::nullopt;
    }
    std::map<std::string, std::string> shipped, shippedCut, replaced;
    std::set<std::string> removed;
    bool cut = false;
};

FuzzedShippedData& Data() {
    static FuzzedShippedData data;
    return data;
}

const Tools& GameCatalog() {
    static const Tools catalog = MakeCatalog();
    return catalog;
}

locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// ------------------------------------------------------------------ the rules, read independently

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view TrimSpacesAndTabs(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

enum class Verdict { Ok, NotANumber, OutOfRange };

// Sign and digits only.
Verdict ReadWhole(std::string_view line, Kind kind, int64_t& value) {
    const std::string_view s = TrimSpacesAndTabs(line);
    size_t i = (!s.empty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
    if (i == s.size()) return Verdict::NotANumber;
    for (size_t j = i; j < s.size(); ++j)
        if (!IsDigit(s[j])) return Verdict::NotANumber;
    const std::string text(s);
    errno = 0;
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (errno == ERANGE) return Verdict::OutOfRange;
    if (kind == Kind::Int32 && (v < INT32_MIN || v > INT32_MAX)) return Verdict::OutOfRange;
    value = v;
    return Verdict::Ok;
}

// Sign, digits with "." as the decimal point, exponent; nothing else.
Verdict ReadDecimal(std::string_view line, float& value) {
    const std::string_view s = TrimSpacesAndTabs(line);
    size_t i = (!s.empty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
    size_t digits = 0;
    for (; i < s.size() && IsDigit(s[i]); ++i)
        ++digits;
    if (i < s.size() && s[i] == '.')
        for (++i; i < s.size() && IsDigit(s[i]); ++i)
            ++digits;
    if (digits == 0) return Verdict::NotANumber;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        if (i == s.size() || !IsDigit(s[i])) return Verdict::NotANumber;
        while (i < s.size() && IsDigit(s[i]))
            ++i;
    }
    if (i != s.size()) return Verdict::NotANumber;
    const std::string text(s);
    const float v = strtof_l(text.c_str(), nullptr, CLocale()); // correctly rounded
    if (std::isinf(v)) return Verdict::OutOfRange;
    value = v;
    return Verdict::Ok;
}

// A tool name's rules, read from the table format rather than from the loader: the name is UTF-8
// as RFC 3629 writes it (its byte ranges below, which leave out overlong forms, surrogates and
// anything past U+10FFFF), holds no byte-order mark, no C0 or C1 control character and no DEL, and
// is neither empty nor made only of white space (Unicode's White_Space property; the controls among
// it are refused earlier). The first fault found from the left is the one reported.

// The length of the well-formed UTF-8 sequence at the start of `s` and its code point, or 0.
size_t WellFormedSequence(std::string_view s, uint32_t& cp) {
    struct Form {
        unsigned char leadLo, leadHi, secondLo, secondHi;
        size_t length;
    };
    // RFC 3629, section 4: UTF8-2, the four kinds of UTF8-3 and the three of UTF8-4.
    static constexpr Form kForms[] = {
        {0xC2, 0xDF, 0x80, 0xBF, 2}, {0xE0, 0xE0, 0xA0, 0xBF, 3}, {0xE1, 0xEC, 0x80, 0xBF, 3},
        {0xED, 0xED, 0x80, 0x9F, 3}, {0xEE, 0xEF, 0x80, 0xBF, 3}, {0xF0, 0xF0, 0x90, 0xBF, 4},
        {0xF1, 0xF3, 0x80, 0xBF, 4}, {0xF4, 0xF4, 0x80, 0x8F, 4},
    };
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    if (byte(0) < 0x80) {
        cp = byte(0);
        return 1;
    }
    for (const Form& f : kForms) {
        if (byte(0) < f.leadLo || byte(0) > f.leadHi) continue;
        if (s.size() < f.length || byte(1) < f.secondLo || byte(1) > f.secondHi) return 0;
        for (size_t k = 2; k < f.length; ++k)
            if (byte(k) < 0x80 || byte(k) > 0xBF) return 0;
        static constexpr unsigned char kLeadBits[] = {0, 0, 0x1F, 0x0F, 0x07};
        cp = byte(0) & kLeadBits[f.length];
        for (size_t k = 1; k < f.length; ++k)
            cp = cp * 64 + (byte(k) - 0x80u);
        return f.length;
    }
    return 0;
}

bool IsControl(uint32_t cp) {
    return cp <= 0x1F || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F);
}

// White_Space code points that are not controls.
bool IsNonControlWhiteSpace(uint32_t cp) {
    static constexpr uint32_t kSpaces[] = {0x20,   0xA0,   0x1680, 0x2000, 0x2001, 0x2002, 0x2003,
                                           0x2004, 0x2005, 0x2006, 0x2007, 0x2008, 0x2009, 0x200A,
                                           0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
    for (uint32_t space : kSpaces)
        if (cp == space) return true;
    return false;
}

std::optional<std::string> NameFault(std::string_view name) {
    if (name.empty()) return "is empty: every tool needs a name";
    bool blank = true;
    for (size_t i = 0; i < name.size();) {
        uint32_t cp = 0;
        const size_t length = WellFormedSequence(name.substr(i), cp);
        if (length == 0) return fmt::format("is not UTF-8 text (byte {})", i + 1);
        if (cp == 0xFEFF) return std::string("holds a byte-order mark");
        if (IsControl(cp)) return fmt::format("holds the control character U+{:04X}", cp);
        blank = blank && IsNonControlWhiteSpace(cp);
        i += length;
    }
    if (blank) return std::string("is blank: every tool needs a name");
    return std::nullopt;
}

struct Table {
    std::vector<std::string> lines; // split on CR LF, empty entries kept
    size_t count = 0;               // without the empty piece after a final CR LF
    bool readable = false;
};

std::vector<std::string> SplitOnCrLf(std::string_view text) {
    std::vector<std::string> lines;
    for (;;) {
        const size_t end = text.find("\r\n");
        if (end == std::string_view::npos) break;
        lines.emplace_back(text.substr(0, end));
        text.remove_prefix(end + 2);
    }
    lines.emplace_back(text);
    return lines;
}

bool HasLoneBreak(std::string_view line) {
    return line.find_first_of("\r\n") != std::string_view::npos;
}

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kCrLfHint = " (lines must be separated by CR LF)";

// The message expected for a fault: it must begin with `prefix` and end with `suffix`; between
// them lies the quoted line.
struct Fault {
    size_t table = 0;
    std::string prefix, suffix;
    bool quotesLine = false;
};

// What the loader must fill, table by table and line by line.
struct Expected {
    std::vector<std::string> names;
    std::vector<int64_t> whole[kTableCount];
    std::vector<float> decimal[kTableCount];
};

class Oracle {
  public:
    Oracle(const Table (&tables)[kTableCount], const Tools& catalog) : tables_(tables), catalog_(catalog) {}

    // The first fault in loading order, or nothing when every table is good (then `out` holds
    // what the catalog must hold).
    std::optional<Fault> FirstFault(Expected& out) {
        const size_t n = catalog_.liftTools.size();
        for (size_t t : {0u, 1u, 2u})
            if (auto f = CountFault(t, n)) return f;
        std::map<std::string_view, size_t> firstLine;
        for (size_t k = 0; k < n; ++k) {
            const std::string& name = tables_[0].lines[k];
            if (auto problem = NameFault(name)) return LineFault(0, k, *problem);
            auto [seen, fresh] = firstLine.emplace(name, k);
            if (!fresh) return LineFault(0, k, fmt::format("repeats the tool name of line {}", seen->second + 1));
            out.names.push_back(name);
            if (auto f = Number(1, k, out)) return f;
            if (auto f = Number(2, k, out)) return f;
        }
        const std::pair<size_t, size_t> upgrades[] = {{3, catalog_.TimeLifts.size()},
                                                      {5, catalog_.Earnings.size()},
                                                      {7, catalog_.OfflineIncomes.size()}};
        for (const auto& [price, rows] : upgrades) {
            if (auto f = CountFault(price, rows)) return f;
            if (auto f = CountFault(price + 1, rows)) return f;
            for (size_t k = 0; k < rows; ++k) {
                if (auto f = Number(price, k, out)) return f;
                if (auto f = Number(price + 1, k, out)) return f;
            }
        }
        const size_t rows = catalog_.highPerLifts.size();
        if (auto f = CountFault(9, rows)) return f;
        if (auto f = CountFault(10, rows)) return f;
        for (size_t k = 0; k < rows; ++k) {
            if (auto f = Number(10, k, out)) return f;
            if (auto f = Number(9, k, out)) return f;
        }
        return std::nullopt;
    }

  private:
    std::optional<Fault> CountFault(size_t t, size_t needed) const {
        const Table& table = tables_[t];
        const char* file = kTables[t].file;
        if (!table.readable)
            return Fault{t, fmt::format("balance table \"{}\" could not be read from \"fuzz/data\"", file), "", false};
        if (table.count >= needed) return std::nullopt;
        bool lone = false;
        for (const std::string& line : table.lines)
            lone = lone || HasLoneBreak(line);
        return Fault{t,
                     fmt::format("balance table \"{}\" has {} line{} but the catalog needs {}: line {} is missing",
                                 file, table.count, table.count == 1 ? "" : "s", needed, table.count + 1),
                     lone ? std::string(kCrLfHint) : "", false};
    }

    Fault LineFault(size_t t, size_t k, std::string problem) const {
        const std::string& line = tables_[t].lines[k];
        std::string suffix = " " + problem;
        if (HasLoneBreak(line)) suffix += kCrLfHint;
        if (k == 0 && line.compare(0, kBom.size(), kBom) == 0)
            suffix += " (save the table as UTF-8 without a byte-order mark)";
        return Fault{t, fmt::format("balance table \"{}\" line {}: ", kTables[t].file, k + 1), suffix, true};
    }

    std::optional<Fault> Number(size_t t, size_t k, Expected& out) const {
        const std::string& line = tables_[t].lines[k];
        const Kind kind = kTables[t].kind;
        Verdict verdict;
        double value = 0;
        if (kind == Kind::Float) {
            float v = 0;
            verdict = ReadDecimal(line, v);
            if (verdict == Verdict::Ok) out.decimal[t].push_back(v);
            value = v;
        } else {
            int64_t v = 0;
            verdict = ReadWhole(line, kind, v);
            if (verdict == Verdict::Ok) out.whole[t].push_back(v);
            value = static_cast<double>(v);
        }
        switch (verdict) {
        case Verdict::Ok:
            // The numbers the game can play with: a lift takes some time (LiftSpeed.txt); rewards,
            // prices and effects are 0 or more; the height table takes any value.
            if (t == 4 && !(value > 0)) return LineFault(t, k, "is not above 0 (a lift takes some time)");
            if (t >= 1 && t <= 8 && t != 4 && !(value >= 0))
                return LineFault(t, k, "is negative (rewards, prices and effects are 0 or more)");
            return std::nullopt;
        case Verdict::OutOfRange:
            return LineFault(t, k,
                             kind == Kind::Float   ? "is too large for a decimal number"
                             : kind == Kind::Int32 ? "is out of range for a 32-bit whole number"
                                                   : "is out of range for a 64-bit whole number");
        case Verdict::NotANumber:
            break;
        }
        std::string problem = kind == Kind::Float ? "is not a decimal number" : "is not a whole number";
        if (line.find(',') != std::string::npos)
            problem += " (a table holds plain numbers: no group separators, and \".\" is the decimal point)";
        return LineFault(t, k, problem);
    }

    const Table (&tables_)[kTableCount];
    const Tools& catalog_;
};

// ------------------------------------------------------------------ comparing catalogs

bool SameFloat(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0; // -0 and 0 differ
}

bool SameCatalog(const Tools& a, const Tools& b) {
    auto sameTool = [](const LiftTool& x, const LiftTool& y) {
        return x.name == y.name && x.icon == y.icon && x.prefab == y.prefab && x.value == y.value &&
               x.price == y.price && x.Owned == y.Owned && x.Using == y.Using;
    };
    auto sameModel = [](const Model& x, const Model& y) {
        return x.name == y.name && x.icon == y.icon && x.prefab == y.prefab && x.price == y.price &&
               x.Owned == y.Owned && x.Using == y.Using;
    };
    auto sameList = [](const auto& x, const auto& y, auto same) {
        if (x.size() != y.size()) return false;
        for (size_t i = 0; i < x.size(); ++i)
            if (!same(x[i], y[i])) return false;
        return true;
    };
    return sameList(a.liftTools, b.liftTools, sameTool) && sameList(a.models, b.models, sameModel) &&
           sameList(a.TimeLifts, b.TimeLifts,
                    [](auto& x, auto& y) { return x.price == y.price && SameFloat(x.speed, y.speed); }) &&
           sameList(a.Earnings, b.Earnings,
                    [](auto& x, auto& y) { return x.price == y.price && SameFloat(x.value, y.value); }) &&
           sameList(a.OfflineIncomes, b.OfflineIncomes,
                    [](auto& x, auto& y) { return x.price == y.price && SameFloat(x.percent, y.percent); }) &&
           sameList(a.highPerLifts, b.highPerLifts,
                    [](auto& x, auto& y) { return x.lift == y.lift && SameFloat(x.high, y.high); });
}

// The catalog after a good load: `before` with exactly the table columns replaced.
Tools Filled(const Tools& before, const Expected& e) {
    Tools t = before;
    for (size_t k = 0; k < t.liftTools.size(); ++k) {
        t.liftTools[k].name = e.names[k];
        t.liftTools[k].value = e.whole[1][k];
        t.liftTools[k].price = e.whole[2][k];
    }
    for (size_t k = 0; k < t.TimeLifts.size(); ++k)
        t.TimeLifts[k] = {e.whole[3][k], e.decimal[4][k]};
    for (size_t k = 0; k < t.Earnings.size(); ++k)
        t.Earnings[k] = {e.whole[5][k], e.decimal[6][k]};
    for (size_t k = 0; k < t.OfflineIncomes.size(); ++k)
        t.OfflineIncomes[k] = {e.whole[7][k], e.decimal[8][k]};
    for (size_t k = 0; k < t.highPerLifts.size(); ++k)
        t.highPerLifts[k] = {e.decimal[10][k], static_cast<int32_t>(e.whole[9][k])};
    return t;
}

// Shown on the loading screen and in the log: short, UTF-8, no control characters.
void CheckPrintable(const std::string& message) {
    Check(message.size() <= 400, "a message stays short", message);
    for (size_t i = 0; i < message.size();) {
        uint32_t cp = 0;
        size_t consumed = 0;
        Check(eng::ReadUtf8(message, i, cp, consumed), "a message is UTF-8", message);
        Check(cp >= 0x20 && cp != 0x7f && !(cp >= 0x80 && cp <= 0x9f) && cp != 0xfeff,
              "a message holds no control character", message);
        i += consumed;
    }
}

Tools CatalogOfShape(uint8_t shape) {
    Tools t = GameCatalog();
    if (shape >= 0xE0) return t;
    t.liftTools.resize(1 + (shape & 3u));
    const size_t upgradeRows = 1 + ((shape >> 2) & 3u);
    t.TimeLifts.resize(upgradeRows);
    t.Earnings.resize(upgradeRows);
    t.OfflineIncomes.resize(upgradeRows);
    t.highPerLifts.resize(1 + ((shape >> 4) & 3u));
    return t;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A device language with a decimal comma, where one is installed.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
        if (std::setlocale(LC_ALL, name)) break;
    eng::FolderShippedData folder(TALLORDER_SOURCE_DATA_DIR);
    for (const TableInfo& t : kTables) {
        std::optional<std::string> text = folder.Read(t.file);
        Check(text.has_value(), "the shipped tables are readable", t.file);
        // The first five lines (a small catalog needs at most four), each with its CR LF.
        size_t end = 0;
        for (int line = 0; line < 5; ++line) {
            const size_t at = text->find("\r\n", end);
            end = at == std::string::npos ? text->size() : at + 2;
        }
        Data().shippedCut[t.file] = text->substr(0, end);
        Data().shipped[t.file] = std::move(*text);
    }
    Check(CLocale() != static_cast<locale_t>(nullptr), "the C locale exists");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    FuzzedShippedData& shipped = Data();
    shipped.replaced.clear();
    shipped.removed.clear();
    shipped.cut = static_cast<uint8_t>(input[0]) < 0xE0;
    std::set<size_t> changed;
    // Sections: TABLE BYTES, separated by "\n@@".
    constexpr std::string_view kMarker = "\n@@";
    std::string_view rest = input.substr(1);
    while (!rest.empty()) {
        const uint8_t selector = static_cast<uint8_t>(rest[0]);
        rest.remove_prefix(1);
        const size_t end = rest.find(kMarker);
        const std::string_view bytes = rest.substr(0, end);
        const size_t t = selector % kTableCount;
        changed.insert(t);
        if (selector >= 0xF0) {
            shipped.removed.insert(kTables[t].file);
            shipped.replaced.erase(kTables[t].file);
        } else {
            shipped.removed.erase(kTables[t].file);
            shipped.replaced[kTables[t].file] = std::string(bytes);
        }
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + kMarker.size());
    }

    Table tables[kTableCount];
    for (size_t t = 0; t < kTableCount; ++t) {
        const std::optional<std::string> text = shipped.Read(kTables[t].file);
        if (!text) continue;
        tables[t].readable = true;
        tables[t].lines = SplitOnCrLf(*text);
        tables[t].count = tables[t].lines.size();
        if (tables[t].count > 1 && tables[t].lines.back().empty()) --tables[t].count;
    }

    Tools tools = CatalogOfShape(static_cast<uint8_t>(input[0]));
    const Tools before = tools;
    const void* storage[] = {tools.liftTools.data(), tools.models.data(),     tools.TimeLifts.data(),
                             tools.Earnings.data(),  tools.OfflineIncomes.data(), tools.highPerLifts.data()};

    const std::optional<std::string> message = LoadBalanceTables(shipped, tools);

    const void* after[] = {tools.liftTools.data(), tools.models.data(),     tools.TimeLifts.data(),
                           tools.Earnings.data(),  tools.OfflineIncomes.data(), tools.highPerLifts.data()};
    Check(std::memcmp(storage, after, sizeof storage) == 0, "no list is reallocated");
    Expected expected;
    const std::optional<Fault> fault = Oracle(tables, before).FirstFault(expected);
    if (fault) {
        Check(changed.count(fault->table) != 0, "the shipped tables themselves load", kTables[fault->table].file);
        Check(message.has_value(), "a faulty table is refused", fault->prefix + "..." + fault->suffix);
        CheckPrintable(*message);
        const std::string& m = *message;
        const std::string expectedText = fault->prefix + (fault->quotesLine ? "\"...\"" : "") + fault->suffix;
        const bool framed = m.size() >= fault->prefix.size() + fault->suffix.size() &&
                            m.compare(0, fault->prefix.size(), fault->prefix) == 0 &&
                            m.compare(m.size() - fault->suffix.size(), fault->suffix.size(), fault->suffix) == 0;
        Check(framed, "the refusal names the first fault: its table, line and reason",
              "expected " + expectedText + "\nfound    " + m);
        // Between the two lies the quoted line, or nothing for a file or count fault.
        const std::string_view middle(m.data() + fault->prefix.size(),
                                      m.size() - fault->prefix.size() - fault->suffix.size());
        if (fault->quotesLine)
            Check(middle.size() >= 2 && middle.front() == '"' && middle.back() == '"', "the line is quoted", m);
        else
            Check(middle.empty(), "a file or count fault quotes no line", m);
        Check(SameCatalog(tools, before), "a refusal leaves the catalog as it was", m);
    } else {
        Check(!message.has_value(), "good tables load", message ? *message : std::string());
        Check(SameCatalog(tools, Filled(before, expected)),
              "a load fills exactly the table columns, with the values their lines hold");
    }
    return 0;
}
