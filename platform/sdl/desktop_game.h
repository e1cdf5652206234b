// desktop_game.h: the game in a window. SDL opens a resizable portrait window with an OpenGL ES
// 3.0 context; the renderer draws the world into it each frame; the mouse, fingers and keys
// become the game's input; the mixer plays through the sound device. It is a GameHost, so the
// script driver can play a session in the real window.
//
// Frames run either in real time (a player at the window: vsync or a sleep holds the frame
// pacer's rate, 60 frames a second or 30 once the player has left the game alone, and nothing
// runs while the window is minimised) or at a fixed step (a script or a screenshot run: each
// frame advances the game by the same time, so runs repeat exactly; the pacer only chooses
// which of them are drawn). Either way a frame whose picture is already on the screen is not
// drawn again.
#pragma once
#include "platform/audio/game_sounds.h"
#include "platform/audio/mixer.h"
#include "platform/host/frame_pacer.h"
#include "platform/host/game_host.h"
#include "platform/host/session.h"
#include "platform/render/renderer.h"
#include "platform/sdl/desktop_services.h"
#include "platform/sdl/input_mapper.h"
#include "platform/sdl/sdl_audio.h"

#include <SDL.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace desktop {

struct DesktopOptions {
    host::Options game;
    bool offline = false;   // the network counts as unreachable
    int windowWidth = 540;  // window size in points
    int windowHeight = 960;
    bool fixedStep = false; // every frame advances game.frameTime, whatever the wall clock did
    bool paced = true;      // hold fixed-step frames to the wall clock too (a session to watch)
    // The game's local date and time follow the machine's clock each frame (real play: a sleep
    // of the computer, a clock or time-zone change show up); else they advance by the frame times.
    bool wallClock = false;
};

// What a screenshot held: enough to tell a picture from a blank screen.
struct ScreenshotInfo {
    int width = 0, height = 0;
    size_t distinctColors = 0;
    double commonestShare = 0; // share of the pixels that have the commonest colour
};

class DesktopGame final : public host::GameHost {
public:
    // Opens the window, GL ES 3.0 context, renderer and sound, and boots the game. nullptr and a
    // one-line reason when the window, GL ES 3.0 or the font is not there.
    static std::unique_ptr<DesktopGame> Open(const DesktopOptions& options, std::string* error);
    ~DesktopGame() override;
    DesktopGame(const DesktopGame&) = delete;
    DesktopGame& operator=(const DesktopGame&) = delete;

    // --- GameHost
    eng::World& world() override { return session_.world(); }
    void Frames(int count) override;
    float FrameTime() const override { return options_.game.frameTime; }
    void Restart() override;
    const eng::EventTimeline& Events() override { return services_->timeline; }
    void SetNetworkReachable(bool reachable) override { services_->reachability.forcedOffline = !reachable; }
    eng::ManualClock& localClock() override { return services_->clock; }
    eng::SimulatedAdsSdk* SimulatedAds() override { return &services_->ads; }
    const host::FramePacer* Pacer() const override { return &pacer_; }

    // Plays in real time until the window is closed (or the process is asked to quit).
    void Run();
    // A click of the left mouse button at a window point (points, top-left origin), sent
    // through SDL's event queue like a player's: press, a frame, release, a frame.
    void Click(float x, float y);
    // Typing as the keyboard delivers it: one text event a character, then a frame.
    void TypeText(std::string_view utf8);
    // The mouse wheel rolled by whole notches (positive: away from the player), then a frame.
    void Wheel(int notches);
    // A key pressed and released (e.g. SDLK_RETURN), then a frame.
    void PressKey(SDL_Keycode key);
    // A point of the game's screen (pixels, bottom-left origin) as a window point (points,
    // top-left origin).
    eng::Vec2 ScreenToWindow(eng::Vec2 screen);
    // Draws the world as it is now and writes the picture as a PNG.
    bool Screenshot(const std::string& path, ScreenshotInfo* info, std::string* error);
    // The window was closed or the process asked to quit.
    bool QuitRequested() const { return quit_; }
    // The end of the game, as a phone would see it: a pause, then the quit notice (the save is
    // written). Runs once; the destructor calls it too.
    void Close();
    bool HasSound() const { return audioDevice_.IsOpen(); }
    // Tells the listener (a recording) every frame, notice and field edit from now on; the
    // network's reachability is then looked at once before each frame.
    void Listen(host::SessionListener* listener);

private:
    explicit DesktopGame(const DesktopOptions& options) : options_(options) {}
    bool Init(std::string* error);
    void Boot(eng::DateTime now);
    void RunFrame(float seconds);
    void PumpEvents();
    void HandleEvent(const SDL_Event& e);
    void UpdatePaused();
    void UpdateScreenSize();
    // Draws the frame unless its picture is on the screen already; true when it drew.
    bool Present();
    void MakeSoundsAhead();
    void Pace(int rate);

    DesktopOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool sdlStarted_ = false;
    bool offscreen_ = false; // SDL_VIDEODRIVER=offscreen: no display, finish each frame
    bool swapPaced_ = false; // vsync on a display of about 60 Hz keeps the pace by itself
    bool rendererReady_ = false;
    bool soundsAdded_ = false; // the sounds are made after the first frame (Present)
    render::Renderer renderer_;
    ScreenMapping mapping_;
    InputMapper input_;
    audio::Mixer mixer_;
    audio::MusicAhead musicAhead_;
    bool musicToMake_ = true;
    AudioDevice audioDevice_;
    double silentFrames_ = 0; // sound frames owed to the mixer while no device pulls it
    std::unique_ptr<RumbleHaptics> haptics_;
    std::unique_ptr<DesktopServices> services_;
    host::Session session_;
    host::SessionListener* listener_ = nullptr;
    bool quit_ = false;
    // The pause notice follows these: minimised or hidden, in the background, without focus.
    bool minimised_ = false, background_ = false, unfocused_ = false;
    uint64_t lastFrameCounter_ = 0;
    double deadline_ = 0; // wall-clock seconds by which the next paced frame is due
    host::FramePacer pacer_;
    host::PaceWatch paceWatch_;
    bool inputQueued_ = false; // an input event arrived since the last frame
    bool lastDrawn_ = false;   // the last frame run was drawn (and presented)
    using FinishFn = void (*)();
    FinishFn glFinish_ = nullptr;
};

} // namespace desktop
