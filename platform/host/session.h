// session.h: what every backend shares about one game's life: the options it boots with, the
// boot itself (a world over the backend's services, the game installed, the loading scene), one
// frame at a time (`Step`), and the pause and quit notices a phone's system would send. A backend
// owns its device (window, canvas, sound) and calls Step from its own loop: the headless game and
// the desktop from a `for`/`while` loop, the browser once per animation frame. The input queue
// (input_queue.h) turns a device's pointer, fingers and keys into the game's input.
#pragma once
#include "engine/services_headless.h"
#include "engine/world.h"
#include "platform/host/session_listener.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace host {

struct Options {
    std::string shippedDir;              // the balance tables (default: the repo's data/)
    std::string dataDir;                 // persistent storage
    eng::DateTime now;                   // local date and time at boot
    uint64_t seed = 1;                   // random source
    float frameTime = 1.0f / 60.0f;      // seconds per frame
    float screenWidth = 0, screenHeight = 0; // the screen in pixels at boot (0: the input's default)
    eng::AdOutcome ads = eng::AdOutcome::Fill; // what the simulated advertisement SDK's loads do
    bool showFps = false;                // the frame-rate label over every screen
};

// Writes every game event raised on the bus into the timeline (sink "bus", by the event's name)
// until the game world's teardown resets the bus. Call it after the game is installed.
void RecordBusEvents(eng::EventTimeline& timeline);

// A local date and time to use when none is given: the machine's local clock.
eng::DateTime MachineLocalNow();

class Session {
public:
    Session() = default;
    ~Session() { End(); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool showFps = false; // the next Boot installs the frame-rate label
    // What the backend lets go of before a relaunch from inside the game (sounds still playing,
    // pointers held down); nothing when empty.
    std::function<void()> beforeRelaunch;

    // Builds a world over the services (they must outlive it), installs the game, records the
    // bus into the timeline and loads the loading scene. The clock is the one the services read:
    // Step moves it. The screen size (pixels) is the input's until the backend says otherwise.
    void Boot(eng::Services& services, eng::ManualClock& clock, eng::EventTimeline& timeline, float screenWidth = 0,
              float screenHeight = 0);
    // Ends the world (OnDisable, OnDestroy, teardown of the game's globals). No notice is sent:
    // call Quit first for a player's ending.
    void End();
    bool Running() const { return world_ != nullptr; }
    eng::World& world() { return *world_; }

    // One frame of `seconds`; then the local clock advances by them, or, with wallClock, is set
    // to the machine's local time (real play: a sleep of the machine or a time-zone change shows).
    // A frame in which the player chose to import progress ends with a relaunch on it.
    void Step(float seconds, bool wallClock = false);
    // Ends the world and boots a new one over the same services, clock and screen (progress
    // staged for import is written in between, once the old world is gone).
    void Relaunch();

    // The application pause notice, sent once per change (the game saves on a pause).
    void SetPaused(bool paused);
    bool Paused() const { return paused_; }
    // The end of the game as a phone sees it: a pause (unless paused already), then the quit
    // notice. Once per world.
    void Quit();
    bool Quitted() const { return quitted_; }
    // How long a frame may spend on the music made ahead of its first play: more while the
    // loading screen shows (its frames have little else to do) than in play.
    std::chrono::microseconds AheadShare() const;

    // Tells the listener (a recording) every frame, boot and notice from now on; nullptr: none.
    // It stays over relaunches.
    void Listen(SessionListener* listener) { listener_ = listener; }

private:
    SessionListener* listener_ = nullptr;
    eng::Services* services_ = nullptr;
    eng::ManualClock* clock_ = nullptr;
    eng::EventTimeline* timeline_ = nullptr;
    std::string importNotice_; // an import that could not be written, told in the next world
    std::unique_ptr<eng::World> world_;
    bool paused_ = false;
    bool quitted_ = false;
};

} // namespace host
