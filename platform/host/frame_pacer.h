// frame_pacer.h: how often a backend runs and draws the game's frames, to spare a phone's
// battery. Full rate (60 a second) while a finger is down, for a few seconds after the player's
// last touch and while something moves fast; 30 a second once the player has left the screen
// alone; and a frame whose picture is exactly the one on the screen is not drawn again (the
// renderer tells, Renderer::DrawIfChanged). The battery saver of the settings holds 30 a second
// always, except in a battle, whose lift speed follows the frame rate: a battle keeps the full
// rate whatever the setting.
//
// The pacer only decides; the backend keeps its loop. A window or a page playing in real time
// runs its world at Rate() (the game clock follows the real time as ever, so idle frames of 1/30 s
// move it as two of 1/60 s do); a scripted session keeps its fixed frame length and the pacer
// only says which of its frames are drawn (DrawDue), so scripts run the same paced or not.
#pragma once
#include "engine/math.h"

#include <cstdint>

namespace eng {
class World;
struct Input;
} // namespace eng

namespace host {

// What one frame showed the pacer.
struct PaceSignals {
    bool touching = false;     // a finger or the mouse button is down
    bool input = false;        // a press, release, move, wheel notch, key or letter in this frame
    bool battle = false;       // a battle's screen is on
    bool fastMotion = false;   // sparks or confetti live, the camera moves, the loading screen fills
                               // (and the first second of play after it)
    bool batterySaver = false; // the player's setting
};

// Why the pacer chose its rate.
enum class PaceReason : uint8_t { Input, Motion, Battle, Idle, Saver };
const char* PaceReasonName(PaceReason reason);

class FramePacer {
public:
    static constexpr int kFullRate = 60;
    static constexpr int kIdleRate = 30;
    // Seconds without input after which the screen counts as left alone.
    static constexpr double kIdleSeconds = 3.0;

    // The frame just run lasted `seconds` (real time, or the fixed length of a scripted frame)
    // and showed these.
    void Observe(const PaceSignals& signals, double seconds);
    // Frames a second wanted from now on, and why.
    int Rate() const;
    PaceReason Reason() const { return reason_; }
    double Period() const { return 1.0 / Rate(); }
    // Seconds since the last input (or since the pacer started).
    double SinceInput() const { return sinceInput_; }

    // Whether the frame just observed is one to draw: every frame at the full rate, one in two of
    // 1/60 s at 30 a second (a frame counts as due once the period has nearly passed since the
    // last one drawn). A frame run at the pacer's own rate is always due.
    bool DrawDue();
    // The frame after the next observed is drawn whatever the rate (the screen changed shape, the
    // window was uncovered).
    void DrawSoon() { drawSoon_ = true; }

    // What the renderer did with a due frame: drew it (with these counts) or found it unchanged.
    struct Draws {
        uint64_t drawn = 0;     // frames drawn
        uint64_t unchanged = 0; // due frames not drawn: their picture was on the screen already
        uint64_t skipped = 0;   // frames run and not due (30 a second in a scripted session)
        int drawCalls = 0;      // of the last frame drawn
        int64_t triangles = 0;  // of the last frame drawn
    };
    void NoteDrawn(int drawCalls, int64_t triangles);
    void NoteUnchanged() { ++draws_.unchanged; }
    const Draws& draws() const { return draws_; }

private:
    PaceReason reason_ = PaceReason::Input;
    double sinceInput_ = 0;
    double sinceDraw_ = 0;
    double lastSeconds_ = 0;
    bool drawSoon_ = true;
    Draws draws_;
};

// Reads a world's part of the signals. Input: call before the frame runs (the world clears its
// per-frame input at the frame's end); the rest after it. The camera's motion is measured
// against its place at the previous call.
class PaceWatch {
public:
    static bool InputSeen(const eng::Input& input);
    // battle, fastMotion and batterySaver of the world as it is after its frame.
    void AfterFrame(eng::World& world, PaceSignals& signals);

private:
    bool haveCamera_ = false;
    eng::Vec3 cameraPosition_{};
    float fieldOfView_ = 0;
    bool wasLoaded_ = false; // the loading screen had handed over at the previous call
    float settling_ = 0;     // seconds of the first of play still to run at the full rate
};

} // namespace host
