// session_listener.h: what a session tells a listener (a recording of the session) about what
// reaches the game from outside: each frame with its time and the input it sees, the pause and
// quit notices, and the edits a device makes to an input field between frames.
#pragma once
#include "engine/date_time.h"
#include "engine/ui.h"
#include "engine/world.h"

#include <string_view>

namespace host {

class SessionListener {
public:
    virtual ~SessionListener() = default;
    // A frame of `seconds` is about to run on the world's input as it is now.
    virtual void BeforeFrame(eng::World& world, float seconds) = 0;
    // The frame ran; the local clock now reads `now`, set from the machine's clock when
    // wallClock (else it advanced by the frame's seconds).
    virtual void AfterFrame(eng::World& world, eng::DateTime now, bool wallClock) = 0;
    // A new world was booted (a relaunch).
    virtual void Booted(eng::World& world) = 0;
    // "pause", "resume" or "quit", as the session sends it to the world.
    virtual void Notice(std::string_view notice) = 0;
    // A device typed into a field (InputField::Type), set its whole text (SetText, as a
    // backspace does) or ended its edit (EndEdit).
    virtual void FieldTyped(const eng::InputField& field, std::string_view text) = 0;
    virtual void FieldSet(const eng::InputField& field, std::string_view text) = 0;
    virtual void FieldEnded(const eng::InputField& field) = 0;
};

} // namespace host
