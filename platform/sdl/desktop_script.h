// desktop_script.h: a scripted session in the real window. Each line is one of the window's own
// commands or else a command of the shared script driver (docs/headless.md), answered by the
// same one-line JSON replies:
//
//   screenshot FILE   draws the world as it is and writes FILE (PNG); the result tells the size,
//                     the number of distinct colours and the share of the commonest one
//   click X Y         a left click at a window point (points, top-left origin) sent through SDL's
//                     event queue, as a player's click arrives: press, a frame, release, a frame
//   click PATH        the same at the middle of a UI object ("Game/Canvas/MainUI/BtnSell")
//   text TEXT         typing TEXT on the keyboard (text events through SDL's queue), then a frame
//   wheel N           rolling the mouse wheel N notches (positive: away from the player, which
//                     zooms in) through SDL's queue, then a frame
//   key NAME          pressing and releasing a key by SDL's name ("Return", "Backspace"), then
//                     a frame
#pragma once
#include "platform/host/script_driver.h"
#include "platform/sdl/desktop_game.h"

#include <nlohmann/json.hpp>
#include <string_view>

namespace desktop {

class DesktopScript {
public:
    explicit DesktopScript(DesktopGame& game) : game_(game), driver_(game) {}
    // The reply to one line; null for a blank line or a comment.
    nlohmann::json Execute(std::string_view line);
    // The script said quit, or the window was closed.
    bool QuitRequested() const { return driver_.QuitRequested() || game_.QuitRequested(); }
    bool AnyFailed() const { return driver_.AnyFailed() || anyFailed_; }

private:
    DesktopGame& game_;
    host::ScriptDriver driver_;
    bool anyFailed_ = false;
};

} // namespace desktop
