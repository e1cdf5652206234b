// script_driver.h: the text commands that drive a game world, one command a line, each answered
// by one JSON object on one line: {"cmd":WORD,"ok":true,"result":VALUE} or
// {"cmd":WORD,"ok":false,"error":TEXT}. A malformed command answers an error and the run goes on.
// The commands are one table (ScriptDriver::Commands); docs/headless.md lists every one of them.
#pragma once
#include "platform/host/game_host.h"

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// One word of a command line.
struct Word {
    std::string text;    // escapes resolved
    bool quoted = false; // written in double quotes (a quoted VALUE is always a text)
    size_t end = 0;      // offset in the line just past the word
};

// The words of a command line, or what is wrong with its quoting.
struct Tokens {
    std::vector<Word> words; // on an error: the words before the bad one
    std::string error;       // empty when the line split cleanly
    bool ok() const { return error.empty(); }
};

// Splits a command line into words at spaces and tabs. A word that starts with a double quote
// runs to the closing quote, may hold spaces and takes the escapes of JSON strings (\" \\ \/ \b
// \f \n \r \t \uXXXX, a surrogate pair for a code point above U+FFFF); the closing quote must end
// the word. A malformed escape or a quote left open is an error, never a silently altered word.
// Other words are taken as they are. Any input is safe (defined in script_words.cpp, which needs
// nothing but the standard library).
Tokens Tokenize(std::string_view line);

// A command as the driver's table holds it: its word, the words it takes after the word (in
// brackets: optional; a last word with "..." repeats), one line on what it does, and whether it
// changes the game directly rather than through input, so that a recording keeps it as written.
struct CommandInfo {
    const char* word;
    const char* usage;
    const char* help;
    bool recorded = false;
};

// A rule operation of `call NAME`: its name in the game's code and the words it takes.
struct OperationInfo {
    std::string name;
    std::string usage;
};

class ScriptDriver {
public:
    explicit ScriptDriver(GameHost& game) : game_(game) {}

    // Every command, in the order of docs/headless.md's table.
    static std::vector<CommandInfo> Commands();
    // Every operation `call` takes, by name.
    static std::vector<OperationInfo> Operations();

    // Runs one command line and answers its JSON reply. Blank lines and lines starting with '#'
    // answer a null object (nothing to print).
    nlohmann::json Execute(std::string_view line);
    bool QuitRequested() const { return quit_; }
    // Whether any command so far answered ok:false.
    bool AnyFailed() const { return anyFailed_; }

    // The state object of the `state` command.
    nlohmann::json State();

    // A backend's own command answered this reply: it counts as the previous result (or error)
    // for `result`, and as a failure when it is one.
    void NoteReply(const nlohmann::json& reply);

private:
    struct Input;
    // A command's row: what Commands() tells of it, and its handler (none for `fails`, which
    // Execute runs on the rest of the line as written).
    struct Row {
        CommandInfo info;
        nlohmann::json (*run)(ScriptDriver&, const Input&) = nullptr;
        // What a wrong count of words says the command takes, when its usage does not tell it all.
        const char* takes = "";
    };
    static const std::vector<Row>& Table();

    nlohmann::json Fails(std::string_view rest);
    nlohmann::json Command(const std::string& cmd, const std::vector<Word>& words);
    void Remember(const nlohmann::json& reply);
    nlohmann::json Events();
    nlohmann::json Ui();
    nlohmann::json TapControl(const std::string& path);
    eng::Vec2 FreePoint();
    void Press(eng::Vec2 at);
    void Release(eng::Vec2 at);
    GameHost& game_;
    uint64_t eventsSeen_ = 0; // timeline index of the next event the `events` command answers
    nlohmann::json snapshot_;
    // The result the `result` command checks: the last answer of a command other than a check.
    bool haveResult_ = false;
    nlohmann::json lastResult_;
    std::string noResultWhy_ = "no command has answered yet";
    bool quit_ = false;
    bool anyFailed_ = false;
};

} // namespace host
