// script_driver.h: the text commands that drive a game world, one command a line, each answered
// by one JSON object on one line: {"cmd":WORD,"ok":true,"result":VALUE} or
// {"cmd":WORD,"ok":false,"error":TEXT}. A malformed command answers an error and the run goes on.
// docs/headless.md lists every command.
#pragma once
#include "platform/headless/headless_game.h"

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace headless {

// Splits a command line into words; a "double quoted" word may hold spaces (\" and \\ escape).
std::vector<std::string> Tokenize(std::string_view line);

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

private:
    eng::Vec2 FreePoint();
    void Press(eng::Vec2 at);
    void Release(eng::Vec2 at);
    GameHost& game_;
    size_t eventsSeen_ = 0;
    nlohmann::json snapshot_;
    bool quit_ = false;
    bool anyFailed_ = false;
};

} // namespace headless
