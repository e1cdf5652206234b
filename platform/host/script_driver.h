// script_driver.h: the text commands that drive a game world, one command a line, each answered
// by one JSON object on one line: {"cmd":WORD,"ok":true,"result":VALUE} or
// {"cmd":WORD,"ok":false,"error":TEXT}. A malformed command answers an error and the run goes on.
// docs/headless.md lists every command.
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

class ScriptDriver {
public:
    explicit ScriptDriver(GameHost& game) : game_(game) {}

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
