/*
 * Turns finished runs into CSV text and a single HTML page with inline SVG charts, and reads the
 * CSV back. The CSV writers and readers share their header strings, and one generic row reader
 * does the checking for both tables. For the page, WriteHtmlReport summarises each run from its
 * last sample, embeds the charts from SvgChart and SvgToolWaits, then tabulates the milestone
 * times that MilestoneTimes gathers. Number formatting goes largely through small helpers fixed to
 * the classic locale, so that separators do not vary with the machine. Nothing is kept between
 * calls: results depend on the arguments and, for the tool names, on a file.
 */
#include "platform/sim/report.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <istream>
#include <locale>
#include <map>
#include <ostream>
#include <sstream>

namespace sim {
namespace {

// The header is written as the first line and compared exactly on reading. Adding or moving a
// column means changing this text, the order in WriteSamplesCsv, the cell indexes in
// ReadSamplesCsv and its column count of 15 together; older files are then refused.
constexpr const char* kSampleHeader =
    "played_s,height_ft,high_score,gold,lift,tool,tools_owned,level_speed,level_earning,level_offline,rank,"
    "sessions,ads,battles_won,battles_lost";
constexpr const char* kMilestoneHeader = "played_s,kind,detail,length_s";
// Indexed by run number modulo the array size, in the charts as well as in the run table, so a run
// keeps one colour over the whole page. The eleventh run shares the first one's colour.
constexpr const char* kColours[] = {"#1f77b4", "#d62728", "#2ca02c", "#9467bd", "#ff7f0e",
                                    "#17becf", "#8c564b", "#e377c2", "#7f7f7f", "#bcbd22"};

// Splits at each comma with no notion of quotes, so a cell cannot contain a comma itself. An empty
// line gives no cells at all.
std::vector<std::string> SplitCsv(const std::string& line) {
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream in(line);
    while (std::getline(in, cell, ','))
        cells.push_back(cell);
    // getline yields nothing after a final comma, so the empty last cell is added by hand: "a,b,"
    // gives "a", "b" and "". Without this the cell count would be one short.
    if (!line.empty() && line.back() == ',') cells.emplace_back();
    return cells;
}

// Reads the whole text as one number or fails. Empty text fails to extract, and so does a whole
// number too large for T.
template <class T> bool ReadNumber(const std::string& text, T& out) {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    in >> out;
    // Reaching the end of the text proves that no characters were left over: "12" passes, while
    // "12x" or "12" followed by a carriage return does not.
    return !in.fail() && in.eof();
}

// Makes text fit for element content and double-quoted attributes. It goes through the input once,
// so the ampersands it inserts are not escaped again; single quotes are left as they are.
std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Formats with a fixed number of decimals in a stream of its own, so the precision and flags of
// the caller's stream stay untouched.
std::string Num(double v, int digits = 1) {
    std::ostringstream s;
    s.imbue(std::locale::classic());
    s << std::fixed << std::setprecision(digits) << v;
    return s.str();
}

// A gold or lift amount the short way: 950, 12.5K, 3.1M, 4.2B, 7.0T.
std::string Short(double v) {
    // The loop below stops at the last unit, so u never passes the end of this array and larger
    // amounts simply get more digits before the Q.
    const char* units[] = {"", "K", "M", "B", "T", "Q"};
    int u = 0;
    while (std::fabs(v) >= 1000 && u < 5) {
        v /= 1000;
        ++u;
    }
    // Whole numbers below a thousand; with a unit, two decimals under 10 and one from there on.
    // 12500 becomes 12.5K and 3100000 becomes 3.10M.
    return (u == 0 ? Num(v, 0) : Num(v, std::fabs(v) < 10 ? 2 : 1)) + units[u];
}

// Formats seconds as h:mm:ss, with hours neither padded nor wrapped at a day: 3725.4 rounds to
// 3725 and gives 1:02:05. Negative input shows as 0:00:00.
std::string Clock(double seconds) {
    const auto s = static_cast<int64_t>(std::llround(std::max(0.0, seconds)));
    std::ostringstream out;
    // setw holds for one output only, so it is repeated before the minutes and before the seconds.
    out << s / 3600 << ':' << std::setw(2) << std::setfill('0') << (s / 60) % 60 << ':' << std::setw(2)
        << std::setfill('0') << s % 60;
    return out.str();
}

// Picks the plotted value. A new Series entry needs a case here, or it is drawn as a flat line at
// 0.
double ValueOf(const Sample& s, Series series) {
    switch (series) {
    case Series::Height:
        return s.height;
    case Series::Gold:
        return static_cast<double>(s.gold);
    case Series::Lift:
        return static_cast<double>(s.lift);
    case Series::ToolsOwned:
        return s.toolsOwned;
    }
    return 0;
}

// A step of 1, 2 or 5 times a power of ten that cuts `span` into about `parts`.
double NiceStep(double span, int parts) {
    // Written as a negated test so that NaN is caught along with zero and negative spans, before
    // the logarithm below.
    if (!(span > 0)) return 1;
    // A span of 7 in 5 parts gives raw 1.4 and p 1, so 2 is the first multiple that is large
    // enough. Since the step is not below raw, the span is cut into at most `parts` steps, apart
    // from rounding.
    const double raw = span / parts;
    const double p = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * p >= raw) return m * p;
    // Reached only if rounding in log10 or pow leaves raw just above 10 * p.
    return 10 * p;
}

// The time each run first reached each milestone ("tool 5", "speed 3").
std::map<std::pair<std::string, int>, std::vector<double>> MilestoneTimes(const std::vector<RunData>& runs) {
    // The map sorts by kind and then by level as a number, which both users rely on to walk the
    // levels in ascending order. A key exists only if some run reached it, so its list is never
    // empty.
    std::map<std::pair<std::string, int>, std::vector<double>> times;
    for (const RunData& run : runs) {
        std::map<std::pair<std::string, int>, double> first;
        for (const Milestone& m : run.milestones) {
            if (m.kind != "tool" && m.kind != "speed" && m.kind != "earning" && m.kind != "offline") continue;
            int level = 0;
            // A detail that is not a whole number is skipped instead of being counted as level 0.
            if (!ReadNumber(m.detail, level)) continue;
            // emplace leaves an existing entry alone, so the first milestone listed wins. This
            // gives the earliest time as long as the milestones are in time order.
            first.emplace(std::make_pair(m.kind, level), m.played);
        }
        // Adds at most one time per run to a key, so the length of its list is the number of runs
        // that got there.
        for (const auto& [key, t] : first)
            times[key].push_back(t);
    }
    return times;
}

// Takes a copy because it sorts. With an even count the two middle values are averaged: 1, 2, 3
// and 10 give 2.5. An empty list gives 0.
double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

void WriteSamplesCsv(std::ostream& out, const std::vector<Sample>& samples) {
    // The classic locale writes numbers without grouping commas, which would otherwise split a
    // cell in two. It stays set on the caller's stream afterwards.
    out.imbue(std::locale::classic());
    out << kSampleHeader << '\n';
    for (const Sample& s : samples)
        out << Num(s.played, 2) << ',' << std::setprecision(9) << s.height << ',' << s.highScore << ','
            << s.gold << ',' << s.lift << ',' << s.tool << ',' << s.toolsOwned << ',' << s.levelSpeed << ','
            << s.levelEarning << ',' << s.levelOffline << ',' << s.rank << ',' << s.sessions << ',' << s.ads
            << ',' << s.battlesWon << ',' << s.battlesLost << '\n';
}

// Kind and detail are written as they are, so neither may contain a comma or a line break if the
// file is to be read back. Times are rounded to hundredths of a second.
void WriteMilestonesCsv(std::ostream& out, const std::vector<Milestone>& milestones) {
    out.imbue(std::locale::classic());
    out << kMilestoneHeader << '\n';
    for (const Milestone& m : milestones)
        out << Num(m.played, 2) << ',' << m.kind << ',' << m.detail << ',' << Num(m.length, 2) << '\n';
}

namespace {
// Reads a table written above: its header line, then rows of `columns` cells, each handed to
// `row` (false: the row does not read). False at the first line that does not fit.
template <class Row>
bool ReadCsv(std::istream& in, const char* header, size_t columns, Row&& row) {
    std::string line;
    // The header must match to the character, so an empty stream or a table of the other sort is
    // refused before a row is read.
    if (!std::getline(in, line) || line != header) return false;
    while (std::getline(in, line)) {
        const std::vector<std::string> c = SplitCsv(line);
        // A blank line has no cells and fails here too. Rows accepted before the failing one have
        // already been handed over, so the caller's vector can be partly filled when false is
        // returned.
        if (c.size() != columns || !row(c)) return false;
    }
    return true;
}
} // namespace

bool ReadSamplesCsv(std::istream& in, std::vector<Sample>& samples) {
    // The cells follow the order of kSampleHeader. The column count is checked before the lambda
    // runs, which is what allows c[14] to be read without a test.
    return ReadCsv(in, kSampleHeader, 15, [&samples](const std::vector<std::string>& c) {
        Sample s;
        const bool ok =
            ReadNumber(c[0], s.played) && ReadNumber(c[1], s.height) && ReadNumber(c[2], s.highScore) &&
            ReadNumber(c[3], s.gold) && ReadNumber(c[4], s.lift) && ReadNumber(c[5], s.tool) &&
            ReadNumber(c[6], s.toolsOwned) && ReadNumber(c[7], s.levelSpeed) &&
            ReadNumber(c[8], s.levelEarning) && ReadNumber(c[9], s.levelOffline) &&
            ReadNumber(c[10], s.rank) && ReadNumber(c[11], s.sessions) && ReadNumber(c[12], s.ads) &&
            ReadNumber(c[13], s.battlesWon) && ReadNumber(c[14], s.battlesLost);
        if (ok) samples.push_back(s);
        return ok;
    });
}

bool ReadMilestonesCsv(std::istream& in, std::vector<Milestone>& milestones) {
    return ReadCsv(in, kMilestoneHeader, 4, [&milestones](const std::vector<std::string>& c) {
        Milestone m;
        m.kind = c[1];
        m.detail = c[2];
        if (!ReadNumber(c[0], m.played) || !ReadNumber(c[3], m.length)) return false;
        milestones.push_back(m);
        return true;
    });
}

// Finds the ranges over all runs first, so that the lines share one pair of axes, then draws from
// back to front: stalls, relaunches, grid, frame, key and finally the run lines.
std::string SvgChart(const std::vector<RunData>& runs, Series series, const std::string& title, int width,
                     int height) {
    const double left = 70, right = 20, top = 30, bottom = 40;
    const double plotW = width - left - right, plotH = height - top - bottom;
    const bool logScale = series == Series::Gold || series == Series::Lift;
    // The range starts inverted, from plus to minus infinity, so the first value counted sets both
    // ends.
    double maxT = 0, lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (const RunData& r : runs)
        for (const Sample& s : r.samples) {
            maxT = std::max(maxT, s.played);
            const double v = ValueOf(s, series);
            // Values below 1, such as no gold yet, would pull a logarithmic axis down or have no
            // logarithm. They do not count for the range and are drawn on the bottom edge.
            if (logScale && v < 1) continue;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    // True only when no value was counted. Both ends then get a finite start for the rounding
    // below.
    if (!(hi >= lo)) lo = hi = logScale ? 1 : 0;
    if (logScale) {
        // Widens the range to whole powers of ten: 250 to 48000 becomes 100 to 100000. The lo * 10
        // in the next line uses the rounded lo and keeps at least one decade, so the division in y
        // is never by zero.
        lo = std::pow(10.0, std::floor(std::log10(std::max(1.0, lo))));
        hi = std::pow(10.0, std::ceil(std::log10(std::max(hi, lo * 10))));
    } else {
        // Height starts at the lowest whole foot, the tool count at 0. Heights from 3.4 to 15.2
        // give lo 3 and step 5, and hi becomes 3 + 3 * 5 = 18. Taking at least one step keeps hi
        // above lo when the values are all equal.
        lo = series == Series::Height ? std::floor(lo) : 0;
        const double step = NiceStep(std::max(1.0, hi - lo), 5);
        hi = lo + std::ceil(std::max(hi - lo, step) / step) * step;
    }
    // The small floor avoids dividing by zero when there are no samples or all were taken at time
    // 0.
    const double hours = std::max(maxT / 3600.0, 1e-6);
    auto x = [&](double seconds) { return left + plotW * (seconds / 3600.0) / hours; };
    // SVG's y grows downwards, hence 1 - f: at the default height lo lies at 240 and hi at 30.
    // Raising v to lo first keeps log10 away from zero and negative values.
    auto y = [&](double v) {
        double f = logScale
                       ? (std::log10(std::max(v, lo)) - std::log10(lo)) / (std::log10(hi) - std::log10(lo))
                       : (v - lo) / (hi - lo);
        f = std::clamp(f, 0.0, 1.0);
        return top + plotH * (1 - f);
    };
    std::ostringstream svg;
    svg.imbue(std::locale::classic());
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
        << "\" viewBox=\"0 0 " << width << ' ' << height << "\" font-family=\"sans-serif\" font-size=\"12\">"
        << "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>"
        << "<text x=\"" << left << "\" y=\"18\" font-size=\"14\" font-weight=\"bold\">" << Escape(title)
        << "</text>";
    // Stalls first, under the lines.
    for (size_t r = 0; r < runs.size(); ++r)
        for (const Milestone& m : runs[r].milestones)
            if (m.kind == "stall")
                svg << "<rect class=\"stall\" x=\"" << Num(x(m.played)) << "\" y=\"" << top << "\" width=\""
                    << Num(std::max(1.0, x(m.played + m.length) - x(m.played))) << "\" height=\"" << plotH
                    << "\" fill=\"#e53935\" fill-opacity=\"0.15\"><title>" << Escape(runs[r].name)
                    << ": nothing affordable for " << Clock(m.length) << " from " << Clock(m.played)
                    << "</title></rect>";
    // Relaunches (the first run's), where offline income comes in.
    if (!runs.empty())
        for (const Milestone& m : runs.front().milestones)
            if (m.kind == "session")
                svg << "<line class=\"session\" x1=\"" << Num(x(m.played)) << "\" y1=\"" << top << "\" x2=\""
                    << Num(x(m.played)) << "\" y2=\"" << top + plotH
                    << "\" stroke=\"#888888\" stroke-dasharray=\"2 3\"><title>relaunch</title></line>";
    // Axes and grid.
    const double tStep = NiceStep(hours, 6);
    // The small allowance keeps the last grid line when repeated addition ends slightly above
    // hours.
    for (double t = 0; t <= hours + 1e-9; t += tStep)
        svg << "<line x1=\"" << Num(x(t * 3600)) << "\" y1=\"" << top << "\" x2=\"" << Num(x(t * 3600))
            << "\" y2=\"" << top + plotH << "\" stroke=\"#eeeeee\"/><text x=\"" << Num(x(t * 3600))
            << "\" y=\"" << top + plotH + 16 << "\" text-anchor=\"middle\">" << Num(t, tStep < 1 ? 2 : 0)
            << "</text>";
    svg << "<text x=\"" << left + plotW / 2 << "\" y=\"" << height - 6
        << "\" text-anchor=\"middle\">hours played</text>";
    // On the log scale there is a tick for each power of ten, or for every second one when the
    // axis spans more than eight decades. The bounds are slightly widened so that rounding does
    // not drop the top tick.
    std::vector<double> ticks;
    if (logScale)
        for (double v = lo; v <= hi * 1.0001; v *= std::log10(hi / lo) > 8 ? 100 : 10)
            ticks.push_back(v);
    else
        for (double v = lo, step = NiceStep(hi - lo, 5); v <= hi + 1e-9; v += step)
            ticks.push_back(v);
    for (double v : ticks)
        svg << "<line x1=\"" << left << "\" y1=\"" << Num(y(v)) << "\" x2=\"" << left + plotW << "\" y2=\""
            << Num(y(v)) << "\" stroke=\"#eeeeee\"/><text x=\"" << left - 6 << "\" y=\"" << Num(y(v) + 4)
            << "\" text-anchor=\"end\">" << (series == Series::Height ? Num(v, v < 100 ? 1 : 0) : Short(v))
            << "</text>";
    svg << "<rect x=\"" << left << "\" y=\"" << top << "\" width=\"" << plotW << "\" height=\"" << plotH
        << "\" fill=\"none\" stroke=\"#999999\"/>";
    // A key of the runs at the top right.
    for (size_t r = 0; r < runs.size() && r < 10; ++r) {
        // Sets the entries 70 units apart, ending at the right edge of the plot. Three runs at the
        // default width start at 530, 600 and 670. Only the first ten runs get an entry.
        const double kx = left + plotW - 70.0 * static_cast<double>(std::min<size_t>(runs.size(), 10) - r);
        svg << "<rect x=\"" << Num(kx) << "\" y=\"12\" width=\"14\" height=\"4\" fill=\""
            << kColours[r % std::size(kColours)] << "\"/><text x=\"" << Num(kx + 18) << "\" y=\"18\">"
            << Escape(runs[r].name) << "</text>";
    }
    // Each run becomes one polyline with a point per sample, joined in the order stored. Samples
    // are expected in time order, or the line would run backwards.
    for (size_t r = 0; r < runs.size(); ++r) {
        svg << "<polyline fill=\"none\" stroke-width=\"1.6\" stroke=\"" << kColours[r % std::size(kColours)]
            << "\" points=\"";
        for (const Sample& s : runs[r].samples)
            svg << Num(x(s.played)) << ',' << Num(y(ValueOf(s, series))) << ' ';
        svg << "\"><title>" << Escape(runs[r].name) << "</title></polyline>";
    }
    svg << "</svg>";
    return svg.str();
}

// Draws one bar per tool that at least one run reached. The gap to the tool before is measured
// inside each run and the median is taken over those gaps.
std::string SvgToolWaits(const std::vector<RunData>& runs, double stallSeconds, int width, int height) {
    const auto times = MilestoneTimes(runs);
    std::vector<std::pair<int, double>> waits; // tool, median minutes since the tool before it
    for (const auto& [key, t] : times) {
        if (key.first != "tool") continue;
        std::vector<double> gaps;
        for (const RunData& run : runs) {
            // The -1 marks a tool this run has not reached, and such a run adds no gap. If the
            // tool before was never logged, `before` stays 0 and the wait counts from the start of
            // play. Tool 4 at 600 s and tool 5 at 960 s give 6 minutes.
            double at = -1, before = 0;
            for (const Milestone& m : run.milestones) {
                int tool = 0;
                if (m.kind != "tool" || !ReadNumber(m.detail, tool)) continue;
                if (tool == key.second && at < 0) at = m.played;
                if (tool == key.second - 1) before = m.played;
            }
            if (at >= 0) gaps.push_back((at - before) / 60);
        }
        waits.emplace_back(key.second, Median(gaps));
    }
    const double left = 70, right = 20, top = 30, bottom = 40;
    const double plotW = width - left - right, plotH = height - top - bottom;
    // Starting from the stall time keeps the dashed limit line inside the plot even when all waits
    // are short.
    double most = stallSeconds / 60;
    for (const auto& w : waits)
        most = std::max(most, w.second);
    const double step = NiceStep(most, 5);
    // Rounds up to a whole step so that the top grid line meets the frame: a longest wait of 12
    // minutes gives step 5 and a top of 15.
    most = std::ceil(most / step) * step;
    // The waits come out of the sorted map, so the last one has the highest index. Slots run from
    // 0 to that index, and tools nobody reached leave a gap.
    const int maxTool = waits.empty() ? 1 : waits.back().first;
    const double barW = plotW / (maxTool + 1);
    std::ostringstream svg;
    svg.imbue(std::locale::classic());
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
        << "\" viewBox=\"0 0 " << width << ' ' << height << "\" font-family=\"sans-serif\" font-size=\"12\">"
        << "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>"
        << "<text x=\"" << left
        << "\" y=\"18\" font-size=\"14\" font-weight=\"bold\">Minutes of play before each tool"
        << " (median)</text>";
    for (double v = 0; v <= most + 1e-9; v += step) {
        const double yy = top + plotH * (1 - v / most);
        svg << "<line x1=\"" << left << "\" y1=\"" << Num(yy) << "\" x2=\"" << left + plotW << "\" y2=\""
            << Num(yy) << "\" stroke=\"#eeeeee\"/><text x=\"" << left - 6 << "\" y=\"" << Num(yy + 4)
            << "\" text-anchor=\"end\">" << Num(v, step < 1 ? 1 : 0) << "</text>";
    }
    const double stallY = top + plotH * (1 - stallSeconds / 60 / most);
    svg << "<line x1=\"" << left << "\" y1=\"" << Num(stallY) << "\" x2=\"" << left + plotW << "\" y2=\""
        << Num(stallY) << "\" stroke=\"#e53935\" stroke-dasharray=\"4 3\"/>";
    for (const auto& [tool, minutes] : waits) {
        const double h = plotH * minutes / most;
        // A wait exactly as long as the stall time still counts as normal.
        const bool slow = minutes * 60 > stallSeconds;
        svg << "<rect x=\"" << Num(left + tool * barW + 1) << "\" y=\"" << Num(top + plotH - h)
            << "\" width=\"" << Num(std::max(1.0, barW - 2)) << "\" height=\"" << Num(h) << "\" fill=\""
            << (slow ? "#e53935" : "#1f77b4") << "\"><title>tool " << tool << ": " << Num(minutes)
            << " min</title></rect>";
        // When slots are 24 units wide or less, only each fifth tool is labelled so that the
        // numbers do not run into each other. At the default width this begins once the highest
        // index reaches 27.
        if (tool % 5 == 0 || barW > 24)
            svg << "<text x=\"" << Num(left + (tool + 0.5) * barW) << "\" y=\"" << top + plotH + 16
                << "\" text-anchor=\"middle\">" << tool << "</text>";
    }
    svg << "<rect x=\"" << left << "\" y=\"" << top << "\" width=\"" << plotW << "\" height=\"" << plotH
        << "\" fill=\"none\" stroke=\"#999999\"/><text x=\"" << left + plotW / 2 << "\" y=\"" << height - 6
        << "\" text-anchor=\"middle\">tool (catalog index)</text></svg>";
    return svg.str();
}

void WriteHtmlReport(std::ostream& out, const std::vector<RunData>& runs, const ReportOptions& options) {
    // Also covers the integers written directly below, which a grouping locale would break up. The
    // caller's stream keeps this locale afterwards.
    out.imbue(std::locale::classic());
    out << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>" << Escape(options.title)
        << "</title><style>body{font-family:sans-serif;margin:24px;color:#222}table{border-collapse:collapse;"
           "margin:8px 0 24px}td,th{border:1px solid #ccc;padding:3px "
           "8px;text-align:right}th{background:#f4f4f4}"
           "td.name{text-align:left}tr.slow td{background:#fde0dc}.key span{display:inline-block;width:14px;"
           "height:4px;margin:0 4px 3px 12px}svg{display:block;margin:8px 0}</style></head><body>\n";
    out << "<h1>" << Escape(options.title) << "</h1>\n<p><code>" << Escape(options.description)
        << "</code></p>\n";
    // Runs.
    out << "<table><tr><th>run</th><th>seed</th><th>hours played</th><th>frames</th><th>wall s</th>"
           "<th>game h / wall s</th><th>height "
           "ft</th><th>gold</th><th>tools</th><th>speed</th><th>earning</th>"
           "<th>offline</th><th>rank</th><th>ads</th><th>battles won/lost</th><th>stalls</th></tr>\n";
    for (size_t r = 0; r < runs.size(); ++r) {
        const RunData& run = runs[r];
        // The last sample stands for the final state of the run. A run without samples shows a
        // default Sample, mostly zeros, instead of reading from an empty vector.
        const Sample last = run.samples.empty() ? Sample{} : run.samples.back();
        const auto stalls = std::count_if(run.milestones.begin(), run.milestones.end(),
                                          [](const Milestone& m) { return m.kind == "stall"; });
        out << "<tr><td class=\"name\"><span style=\"color:" << kColours[r % std::size(kColours)]
            << "\">&#9632;</span> " << Escape(run.name) << "</td><td>" << run.seed << "</td><td>"
            << Num(last.played / 3600, 2) << "</td><td>" << run.frames << "</td><td>"
            << Num(run.wallSeconds, 1) << "</td><td>"
            << (run.wallSeconds > 0 ? Num(last.played / 3600 / run.wallSeconds, 3) : "-") << "</td><td>"
            << Num(last.height, 1) << "</td><td>" << Short(static_cast<double>(last.gold)) << "</td><td>"
            << last.toolsOwned << "</td><td>" << last.levelSpeed << "</td><td>" << last.levelEarning
            << "</td><td>" << last.levelOffline << "</td><td>" << last.rank << "</td><td>" << last.ads
            << "</td><td>" << last.battlesWon << '/' << last.battlesLost << "</td><td>" << stalls
            << "</td></tr>\n";
    }
    out << "</table>\n<p>Shaded bands: stalls, where nothing the strategy buys was affordable (even after "
           "selling) for longer than "
        << Clock(options.stallSeconds) << ". Dotted lines: relaunches after time away (run 1).</p>\n";
    out << SvgChart(runs, Series::Height, "Height (ft)") << '\n'
        << SvgChart(runs, Series::Gold, "Gold (log scale)") << '\n'
        << SvgChart(runs, Series::Lift, "Lift points held (log scale)") << '\n'
        << SvgChart(runs, Series::ToolsOwned, "Tools owned") << '\n'
        << SvgToolWaits(runs, options.stallSeconds) << '\n';
    // Time to each milestone.
    const auto times = MilestoneTimes(runs);
    out << "<h2>Time to each tool and level</h2>\n<table><tr><th>milestone</th><th>runs</th><th>first</th>"
           "<th>median</th><th>last</th><th>median wait</th></tr>\n";
    // This list sets the order of the table; the map itself would put "earning" first. The whole
    // map is walked once per kind.
    for (const char* kind : {"tool", "speed", "earning", "offline"}) {
        // Starts again at 0 for each kind, so the first row of a kind shows its wait from the
        // start of play.
        double before = 0;
        for (const auto& [key, t] : times) {
            if (key.first != kind) continue;
            const double median = Median(t);
            // This is the difference of two medians, not the median of gaps drawn by SvgToolWaits,
            // and the two can differ. With tool 4 at 10, 20 and 60 minutes and tool 5 at 50, 30
            // and 70, this gives 30 while the bar shows 10. If fewer runs reached the later level
            // it can be negative, which Clock prints as 0:00:00.
            const double wait = median - before;
            before = median;
            std::string name =
                std::string(kind == std::string("tool") ? "tool " : std::string(kind) + " level ") +
                std::to_string(key.second);
            // The name list may be empty or shorter than the catalog. A negative index turns into
            // a huge size_t and fails the same test.
            if (key.first == "tool" && static_cast<size_t>(key.second) < options.toolNames.size())
                name += " (" + options.toolNames[static_cast<size_t>(key.second)] + ")";
            out << "<tr" << (wait > options.stallSeconds ? " class=\"slow\"" : "") << "><td class=\"name\">"
                << Escape(name) << "</td><td>" << t.size() << '/' << runs.size() << "</td><td>"
                << Clock(*std::min_element(t.begin(), t.end())) << "</td><td>" << Clock(median) << "</td><td>"
                << Clock(*std::max_element(t.begin(), t.end())) << "</td><td>" << Clock(wait)
                << "</td></tr>\n";
        }
    }
    out << "</table>\n<h2>Stalls</h2>\n<table><tr><th>run</th><th>from</th><th>length</th></tr>\n";
    for (const RunData& run : runs)
        for (const Milestone& m : run.milestones)
            if (m.kind == "stall")
                out << "<tr class=\"slow\"><td class=\"name\">" << Escape(run.name) << "</td><td>"
                    << Clock(m.played) << "</td><td>" << Clock(m.length) << "</td></tr>\n";
    out << "</table>\n</body></html>\n";
}

// The position in the result is the catalog index that WriteHtmlReport looks up. A file that does
// not open makes the first getline fail, which leaves the list empty.
std::vector<std::string> ReadToolNames(const std::string& shippedDir) {
    std::vector<std::string> names;
    std::ifstream in(shippedDir + "/LiftToolName.txt", std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // Binary mode leaves line endings alone, so the carriage return of a CRLF file is removed
        // here on every platform.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Blank lines are kept as empty names, since skipping one would shift all later names to
        // the wrong index.
        names.push_back(line);
    }
    return names;
}

} // namespace sim
