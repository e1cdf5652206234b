// The command lines of the three executables and the pages that tell them: each executable's
// options are one table, every option of it is parsed and refused alike, and docs/headless.md
// names every option and driver command of the tables (and none they do not have).
#include "platform/host/options.h"
#include "platform/host/recording.h"
#include "platform/host/script_driver.h"
#include "platform/sim/sim_options.h"
#include "support/doc_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// One executable: its name, its whole option table, and its parser answering a problem or "".
struct Executable {
    // Only labels failure traces; the parsers never receive it.
    const char* name;
    std::function<host::OptionTable()> table;
    std::function<std::string(const std::vector<std::string>&)> parse;
};

// Brings three parsers to one form: the window and headless ones answer an optional problem,
// turned into "" when there is none, while the sim one already answers a string. The help test
// pairs these entries with its own list by index, so the order here matters.
std::vector<Executable> Executables() {
    return {
        {"tallorder",
         [] {
             // Static, so that the object the table is built over outlives the lambda and a row
             // referring to it stays valid.
             static host::WindowCommandLine unused;
             return host::WindowOptions(unused);
         },
         [](const std::vector<std::string>& args) {
             // A fresh command line for each parse, so no option carries over from an earlier
             // call.
             host::WindowCommandLine cl;
             return host::ParseWindowCommandLine(args, cl).value_or("");
         }},
        {"tallorder-headless",
         [] {
             static host::CommandLine unused;
             return host::HeadlessOptions(unused);
         },
         [](const std::vector<std::string>& args) {
             host::CommandLine cl;
             return host::ParseHeadlessCommandLine(args, cl).value_or("");
         }},
        {"tallorder-sim",
         [] {
             static sim::CommandLine unused;
             return sim::SimOptions(unused);
         },
         [](const std::vector<std::string>& args) {
             sim::CommandLine cl;
             return sim::ParseCommandLine(args, cl);
         }},
    };
}

// Feeds each option to the parser on its own and reads the refusal text, so a table and its parser
// cannot drift apart unnoticed.
TEST(CommandLines, EveryExecutableRefusesAnUnknownOptionAndAMissingValueInTheSameWords) {
    for (const Executable& exe : Executables()) {
        SCOPED_TRACE(exe.name);
        EXPECT_EQ(exe.parse({"--no-such-option"}), "unknown option --no-such-option");
        // As the last word, --seed has nothing after it to take as its value.
        EXPECT_EQ(exe.parse({"--seed"}), "--seed needs a value");
        std::set<std::string> names;
        for (const host::Option& o : exe.table()) {
            SCOPED_TRACE(o.name);
            EXPECT_TRUE(names.insert(o.name).second) << "a second row of the same name is never reached";
            // Searching backwards from position 0 can only match at the start, so this is a prefix
            // test.
            EXPECT_EQ(o.name.rfind("--", 0), 0u);
            EXPECT_FALSE(o.help.empty());
            // Every option of the table is taken (a row the parser skipped would be unknown), and
            // one that takes a value asks for it by name.
            const std::string alone = exe.parse({o.name});
            // A flag that parses cleanly answers "", where rfind gives npos, and that passes too.
            // Only a text beginning with "unknown option" fails.
            EXPECT_NE(alone.rfind("unknown option", 0), 0u) << alone;
            if (!o.value.empty()) EXPECT_EQ(alone, o.name + " needs a value");
        }
    }
    EXPECT_EQ(host::Refusal("tallorder-sim", "unknown option --x"), "tallorder-sim: unknown option --x (see --help)");
}

TEST(CommandLines, AnOptionsValueIsTheNextWordWhateverItLooksLike) {
    host::CommandLine cl;
    // The parser answers a problem or nothing, so false means the line was accepted. --data-dir
    // takes --strict as its value, which is why the strict flag stays unset below.
    ASSERT_FALSE(host::ParseCommandLine({"--data-dir", "--strict", "--echo-log", "play.script"}, cl));
    EXPECT_EQ(cl.game.dataDir, "--strict");
    EXPECT_FALSE(cl.strict);
    EXPECT_TRUE(cl.echoLog);
    EXPECT_EQ(cl.scriptPath, "play.script");
    // A backend's own options are read first, wherever they stand among the shared ones.
    host::WindowCommandLine window;
    ASSERT_FALSE(host::ParseWindowCommandLine({"--seed", "4", "--window", "390x844", "--offline"}, window));
    EXPECT_EQ(window.common.game.seed, 4u);
    EXPECT_EQ(window.windowWidth, 390);
    EXPECT_TRUE(window.offline);
    EXPECT_EQ(host::ParseWindowCommandLine({"play.script"}, window).value_or(""),
              "unexpected argument play.script (a script goes after --script)");
}

TEST(CommandLines, HelpShowsEveryOptionOfTheTableWithinAHundredColumns) {
    // Must stay in the order of Executables() and have an entry for each: the loop below is
    // bounded by that list and uses the same index here.
    const struct {
        const char* name;
        std::string help;
    } helps[] = {{"tallorder", host::WindowHelp()}, {"tallorder-headless", host::HeadlessHelp()},
                 {"tallorder-sim", sim::SimHelp()}};
    const std::vector<Executable> exes = Executables();
    for (size_t i = 0; i < exes.size(); ++i) {
        SCOPED_TRACE(exes[i].name);
        const std::string& help = helps[i].help;
        for (const host::Option& o : exes[i].table())
            EXPECT_NE(help.find("\n  " + o.Shown() + " "), std::string::npos)
                << o.name;
        // Counts bytes, so a character outside ASCII uses up more than one of the hundred.
        for (const std::string& line : doctext::Lines(help)) EXPECT_LE(line.size(), 100u) << line;
    }
    // An empty usage adds no separator, so a bare command is looked up as its word and one space.
    // The closing space keeps a command from passing on the row of a longer one that begins the
    // same way.
    for (const host::CommandInfo& c : host::ScriptDriver::Commands())
        EXPECT_NE(host::HeadlessHelp().find(std::string("\n  ") + c.word + (*c.usage ? " " : "") + c.usage + " "),
                  std::string::npos)
            << c.word;
}

// ---------------------------------------------------------------- docs/headless.md

// "word usage" as the table tells a command.
std::string Written(const host::CommandInfo& c) { return std::string(c.word) + (*c.usage ? " " : "") + c.usage; }

// A set, so table rows that share a word count once.
std::set<std::string> CommandWords() {
    std::set<std::string> words;
    for (const host::CommandInfo& c : host::ScriptDriver::Commands()) words.insert(c.word);
    return words;
}

// The first word of a command as a page writes it: `result.PATH OP VALUE` and `result[PATH]` are result's.
std::string FirstWord(const std::string& written) { return written.substr(0, written.find_first_of(" .[")); }

// Checks both directions: what the tables hold must be in the synopsis, and what the synopsis
// names must be in the tables.
TEST(HeadlessDocs, TheSynopsisNamesEveryOptionAndCommandWithTheWordsTheyTake) {
    const std::string page = doctext::Read("headless.md");
    ASSERT_FALSE(page.empty());
    const std::string synopsis = doctext::Synopsis(page);
    const size_t commandsAt = synopsis.find("commands:");
    ASSERT_NE(commandsAt, std::string::npos) << synopsis;
    // 9 is the length of "commands:", so the second part starts just after the colon.
    const std::string options = synopsis.substr(0, commandsAt), commands = synopsis.substr(commandsAt + 9);

    host::CommandLine unused;
    std::set<std::string> names;
    for (const host::Option& o : host::HeadlessOptions(unused)) {
        names.insert(o.name);
        EXPECT_TRUE(doctext::HoldsWhole(options, o.Shown()))
            << o.name << " " << o.value << " is not in the synopsis:\n" << options;
    }
    for (const std::string& named : doctext::OptionNames(options))
        EXPECT_TRUE(names.count(named)) << "the synopsis names " << named << ", which tallorder-headless does not take";

    // The commands: a list separated by commas, each "word usage".
    std::set<std::string> listed;
    std::string item;
    // The added comma closes the last item, which would otherwise never reach the set.
    for (const char c : commands + ",") {
        if (c != ',') {
            // An item may wrap over lines, so a line break counts as a space.
            item += c == '\n' ? ' ' : c;
            continue;
        }
        // Drops leading spaces, squeezes runs to one and trims the end: "\n  word   USAGE "
        // becomes "word USAGE", the form Written() gives. A usage that itself held a comma would
        // be cut in two and never match.
        std::string clean;
        for (const char k : item)
            if (k != ' ' || (!clean.empty() && clean.back() != ' ')) clean += k;
        while (!clean.empty() && clean.back() == ' ') clean.pop_back();
        if (!clean.empty()) listed.insert(clean);
        item.clear();
    }
    for (const host::CommandInfo& c : host::ScriptDriver::Commands())
        EXPECT_TRUE(listed.count(Written(c))) << "\"" << Written(c) << "\" is not in the synopsis:\n" << commands;
    // This direction compares first words only, so the page may show several forms of one command.
    const std::set<std::string> words = CommandWords();
    for (const std::string& written : listed)
        EXPECT_TRUE(words.count(FirstWord(written))) << "the synopsis lists " << written << ", which is no command";
}

TEST(HeadlessDocs, TheOptionAndCommandTablesHaveARowForEachAndNoOther) {
    const std::string page = doctext::Read("headless.md");
    host::CommandLine unused;
    std::set<std::string> names, documented;
    std::vector<std::string> spans;
    for (const std::string& cell : doctext::FirstCells(page, "# The headless game and its script driver"))
        for (const std::string& span : doctext::CodeSpans(cell)) spans.push_back(span);
    // Keeps the option name alone: "--name VALUE" gives "--name", and a span without a space is
    // kept whole. Other code spans are passed over.
    for (const std::string& span : spans)
        if (span.rfind("--", 0) == 0) documented.insert(span.substr(0, span.find(' ')));
    for (const host::Option& o : host::HeadlessOptions(unused)) {
        names.insert(o.name);
        const std::string written = o.Shown();
        EXPECT_NE(std::find(spans.begin(), spans.end(), written), spans.end()) << written << " has no row";
    }
    // Set equality catches both an option without a row and a row without an option.
    EXPECT_EQ(documented, names);

    std::set<std::string> rows;
    for (const std::string& cell : doctext::FirstCells(page, "## Commands"))
        for (const std::string& span : doctext::CodeSpans(cell)) rows.insert(FirstWord(span));
    // Only first words are compared here, so a command may have several rows, and its usage is not
    // checked.
    EXPECT_EQ(rows, CommandWords());
}

TEST(HeadlessDocs, TheCommandsARecordingKeepsAreThoseTheTableMarks) {
    const std::string page = doctext::Read("headless.md");
    // The list item is found by its exact wording, so rewording it on the page stops the test at
    // the assertion below.
    const size_t from = page.find("- the driver commands that change the game directly");
    ASSERT_NE(from, std::string::npos);
    // Runs to the next bullet. If there is none, the count is still huge and substr stops at the
    // end of the page.
    const std::string item = page.substr(from, page.find("\n- ", from + 1) - from);
    std::set<std::string> told, marked;
    // Spans after "also under" are left out; without those words the whole item is read.
    for (const std::string& span : doctext::CodeSpans(item.substr(0, item.find("also under"))))
        told.insert(span);
    for (const host::CommandInfo& c : host::ScriptDriver::Commands())
        if (c.recorded) marked.insert(c.word);
    EXPECT_EQ(told, marked);
    // The command that counts is the one behind the leading "fails": a line expected to fail is
    // still judged by its `set`.
    EXPECT_TRUE(host::ChangesGameDirectly("fails set gold x"));
    EXPECT_FALSE(host::ChangesGameDirectly("state"));
}

// One direction only: an operation on the page that the table lacks is not noticed.
TEST(HeadlessDocs, EveryOperationOfCallIsListedWithTheWordsItTakes) {
    const std::string page = doctext::Read("headless.md");
    const size_t from = page.find("### `call` operations");
    ASSERT_NE(from, std::string::npos);
    // "\n## " does not match a "###" heading, so the section runs on through later subsections up
    // to the next second-level heading.
    const std::string section = page.substr(from, page.find("\n## ", from) - from);
    const std::vector<std::string> spans = doctext::CodeSpans(section);
    for (const host::OperationInfo& op : host::ScriptDriver::Operations()) {
        // The separating space is added only when there is a usage, as the span must match
        // exactly.
        const std::string written = op.name + (op.usage.empty() ? "" : " " + op.usage);
        EXPECT_NE(std::find(spans.begin(), spans.end(), written), spans.end()) << written << " is not listed";
    }
}

} // namespace
