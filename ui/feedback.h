// feedback.h: what the screen shows in answer to the player, on top of the rules: a ripple where a
// finger lands, the character's squash when a lift starts, a control's press, a counter's punch or
// roll, a burst. Whatever shows it tells it here; whoever listens (the recorded trace of the
// headless game and the window games) hears it. Nothing is kept: with no listener a note costs a
// test and allocates nothing.
#pragma once
#include <string_view>

namespace fx {

// What was shown. `kind` is one of the names below; `path` is the control's GameObject::Path() when
// the answer belongs to a control (empty otherwise); the point is on the reference canvas, when the
// answer is at a point; `size` is the answer's relative strength (1 normal, below 1 a lesser one).
struct Note {
    std::string_view kind;
    std::string_view path{};
    bool hasPoint = false;
    float x = 0, y = 0;
    float size = 1;
};

// The kinds told so far. A new kind gets a name here, so the trace's words are listed in one place.
inline constexpr std::string_view kRipple = "ripple";   // a touch on the stage, at its point
inline constexpr std::string_view kSquash = "squash";   // the character squashes as a lift starts
inline constexpr std::string_view kPress = "press";     // a control pressed, by its path
inline constexpr std::string_view kPunch = "punch";     // a counter's text changed, by its path
inline constexpr std::string_view kRoll = "roll";       // a counter rolls to a far new value, by its path
inline constexpr std::string_view kPulse = "pulse";     // the gold counter's coin icon as a coin lands
inline constexpr std::string_view kBurst = "burst";     // an upgrade, a purchase or a claim, at a control or point
inline constexpr std::string_view kConfetti = "confetti"; // the claim's confetti

using Observer = void (*)(void* context, const Note& note);
// One listener at a time (nullptr: none). A game world's teardown clears it.
void SetObserver(Observer observer, void* context);
bool HasObserver();
void Tell(const Note& note);

// Shorthands.
inline void TellAt(std::string_view kind, float x, float y, float size = 1) {
    Tell(Note{kind, {}, true, x, y, size});
}
inline void TellControl(std::string_view kind, std::string_view path, float size = 1) {
    Tell(Note{kind, path, false, 0, 0, size});
}

} // namespace fx
