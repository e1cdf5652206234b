// desktop_script.cpp: the window's own script commands.
#include "platform/sdl/desktop_script.h"

#include "engine/ui.h"

#include <cctype>
#include <cmath>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

namespace desktop {
namespace {

// Accepts the text only when the whole of it is one finite number: "3" passes, while "3x", "3 "
// and an empty word fail, because the read must succeed and also end at the end of the text. The
// classic locale keeps the decimal point a dot on every machine. On false, v may still have been
// overwritten.
bool ToFloat(const std::string& s, float& v) {
    std::istringstream in(s);
    in.imbue(std::locale::classic());
    in >> v;
    return bool(in) && in.eof() && std::isfinite(v);
}

} // namespace

nlohmann::json DesktopScript::Execute(std::string_view line) {
    const host::Tokens tokens = host::Tokenize(line);
    std::vector<std::string> words;
    for (const host::Word& w : tokens.words) words.push_back(w.text);
    // Lines that do not split cleanly, blank lines and every other command go to the driver
    // unchanged, so it answers them in its own way.
    if (!tokens.ok() || words.empty() ||
        (words[0] != "screenshot" && words[0] != "click" && words[0] != "text" && words[0] != "key" &&
         words[0] != "wheel"))
        return driver_.Execute(line);
    nlohmann::json reply{{"cmd", words[0]}};
    // Both lambdas complete the one reply, show it to the driver through NoteReply and return a
    // copy. A failure also sets anyFailed_, which AnyFailed joins with the driver's own flag.
    const auto fail = [&](std::string message) {
        reply["ok"] = false;
        reply["error"] = std::move(message);
        anyFailed_ = true;
        driver_.NoteReply(reply);
        return reply;
    };
    const auto succeed = [&](nlohmann::json result) {
        reply["ok"] = true;
        reply["result"] = std::move(result);
        driver_.NoteReply(reply);
        return reply;
    };
    if (words[0] == "screenshot") {
        if (words.size() != 2) return fail("screenshot takes a file name");
        ScreenshotInfo info;
        std::string error;
        if (!game_.Screenshot(words[1], &info, &error)) return fail(error);
        return succeed({{"path", words[1]},
                        {"width", info.width},
                        {"height", info.height},
                        {"colors", info.distinctColors},
                        {"commonestShare", info.commonestShare}});
    }
    if (words[0] == "text") {
        if (words.size() != 2) return fail("text takes the text to type (in quotes when it has spaces)");
        game_.TypeText(words[1]);
        return succeed(nullptr);
    }
    if (words[0] == "key") {
        // A wrong number of words is turned into SDLK_UNKNOWN, which SDL also answers for a name
        // it does not know, so one check covers both.
        const SDL_Keycode key = words.size() == 2 ? SDL_GetKeyFromName(words[1].c_str()) : SDLK_UNKNOWN;
        if (key == SDLK_UNKNOWN) return fail("key takes a key name such as Return or Backspace");
        game_.PressKey(key);
        return succeed(nullptr);
    }
    if (words[0] == "wheel") {
        float notches = 0;
        // ToFloat has already ruled out infinity and NaN, so the cast to int below is exact: "2.0"
        // rolls 2 notches, while "1.5" and "101" are refused.
        if (words.size() != 2 || !ToFloat(words[1], notches) || notches != std::trunc(notches) || std::abs(notches) > 100)
            return fail("wheel takes whole notches from -100 to 100");
        game_.Wheel(static_cast<int>(notches));
        return succeed(nullptr);
    }
    eng::Vec2 at;
    // The number of words chooses the form: two mean an object's path, three mean coordinates.
    if (words.size() == 2) {
        const eng::GameObject* object = game_.world().Find(words[1]);
        if (!object) return fail("no object " + words[1]);
        if (!object->activeInHierarchy()) return fail(words[1] + " is hidden");
        const eng::UiSystem& ui = game_.world().ui();
        // The centre goes from canvas units to screen pixels to window points, because Click takes
        // window points in both forms.
        at = game_.ScreenToWindow(ui.CanvasToScreen(ui.CanvasRect(*object).Center()));
    } else if (words.size() != 3 || !ToFloat(words[1], at.x) || !ToFloat(words[2], at.y)) {
        return fail("click takes a window point X Y or the path of a UI object");
    }
    game_.Click(at.x, at.y);
    return succeed({{"x", at.x}, {"y", at.y}});
}

} // namespace desktop
