// web_game.h: the game in a browser tab. The canvas fills the page at the device's pixel ratio
// and draws through WebGL 2 with the shared renderer; the page's pointer, touch and key events
// become the game's input; the mixer plays through Web Audio once the player first touches the
// page; the pause notice follows the page's visibility (the game saves on it).
//
// The browser calls Frame once per animation frame (a page cannot loop); each frame advances the
// game by the time since the last one, and the game's local clock follows the machine's.
//
// On a first visit, before the player's own game boots, behind the page's loading cover, the tab
// plays the rehearsal (platform/host/rehearsal.h) in a throwaway world whose saves stay in the
// page's memory: the browser compiles our code as it first runs, in those frames rather than in
// the first frames of play. A few of its lines run per animation frame, then the world is torn
// down. Where the browser has workers with offscreen canvases, the rehearsal plays in a worker
// instead (platform/web/warm.js, given the page's compiled module: a module posted to a worker
// shares its compiled code, so what the rehearsal compiles there is compiled for the page too;
// the worker's game has its own memory, an offscreen canvas and saves in memory, and tells the
// page how far it is; warmOnly below) while
// the player's game boots at once beside it, its loading screen's wait under way; the cover then
// stays until the worker is done too. A returning player's browser kept the compiled code: the
// player's game boots at once. The cover stays over the canvas (drawn small meanwhile) until the
// first frame of play.
#pragma once
#include "platform/audio/game_sounds.h"
#include "platform/audio/mixer.h"
#include "platform/host/frame_pacer.h"
#include "platform/host/session.h"
#include "platform/render/renderer.h"
#include "platform/host/input_queue.h"
#include "platform/host/recording.h"
#include "platform/web/web_services.h"

#include <memory>
#include <cstdint>
#include <string>
#include <vector>

namespace web {

struct WebOptions {
    host::Options game;   // shippedDir and dataDir: folders of the page's file system
    const char* canvas = "#canvas";
    bool record = false;  // write the player's session down (FinishRecording gives it)
    // The rehearsal only, in a worker: no page, no input, no sound out, no saves kept; the canvas
    // is offscreen, of this size (pixels).
    bool warmOnly = false;
    int warmWidth = 1, warmHeight = 1;
};

class TabHost;

class WebGame {
public:
    // Boots the game; the WebGL 2 context on the canvas and the renderer come in its first frames
    // (StartError says when they cannot). nullptr and a one-line reason when the game cannot start.
    static std::unique_ptr<WebGame> Open(const WebOptions& options, std::string* error);
    ~WebGame();
    WebGame(const WebGame&) = delete;
    WebGame& operator=(const WebGame&) = delete;

    // One animation frame at the browser's time (milliseconds): input, the game, the picture (or,
    // while the rehearsal lasts, its next few lines).
    void Frame(double nowMs);
    // Whether the rehearsal is still playing (the player's game has not booted yet).
    bool Rehearsing() const { return rehearsal_ != nullptr; }
    // How much of the rehearsal has played, 0 to 1.
    double RehearsalDone() const;
    // Why the game cannot go on (the graphics did not start), or empty.
    const std::string& StartError() const { return startError_; }
    // Whether the graphics context and the renderer are made.
    bool GraphicsReady() const { return renderer_ != nullptr; }
    // Seconds per frame of the driver's commands.
    float FrameTime() const;
    // Frames of a fixed length, drawn (the test hook's `frames`).
    void FixedFrames(int count, float seconds);
    // Ends this game world and boots a new one on the same saves, with no notice first (as the
    // driver's `restart`: an app that was killed).
    void Restart();

    eng::World& world() { return session_.world(); }
    WebServices& services() { return *services_; }
    host::InputQueue& input() { return input_; }
    audio::Mixer& mixer() { return mixer_; }
    const WebOptions& options() const { return options_; }
    // The page became hidden or visible again.
    void SetHidden(bool hidden);
    // The page is going away (closed, reloaded, left) or hidden: the pause notice saves the game,
    // and whatever else is unwritten is written with it, before the browser's handler returns.
    void PageHide();
    // Whether an input field the player could type in is at this point of the canvas (CSS pixels,
    // top-left origin).
    bool FieldAt(double cssX, double cssY);
    // Milliseconds our code took in the last frame (game and drawing, not the browser's work).
    double LastFrameMs() const { return lastFrameMs_; }
    // Our code's frames of the player's game from its first playable frame on: how many, the
    // slowest, how many took over 2 ms, and the few slowest with their parts (game update, sound,
    // drawing).
    struct SlowFrame {
        uint64_t frame = 0;
        double totalMs = 0, updateMs = 0, soundMs = 0, drawMs = 0;
    };
    struct PlayFrames {
        uint64_t count = 0, over2ms = 0;
        double slowestMs = 0;
        std::vector<SlowFrame> slowest; // the slowest first, at most kKeptSlowFrames
    };
    static constexpr size_t kKeptSlowFrames = 8;
    const PlayFrames& playFrames() const { return playFrames_; }
    double LoadingSlowestMs() const { return loadingSlowestMs_; }
    // The recording of the player's session (WebOptions::record), while it is written.
    host::Recorder* recorder() { return recorder_.get(); }
    // Ends the recording and answers it (docs/headless.md); empty, with a reason in `error`, when
    // there is none or it could not be written. The game plays on unrecorded.
    std::string FinishRecording(std::string* error);

    // Frames of the player's game so far.
    uint64_t FramesRun() const { return frameNumber_; }
    // Whether the player's game is past its loading screen and its last frame drew the first
    // screen of play (or the loading screen shows why the game cannot start): the page's cover
    // goes then. Until then the canvas is hidden under it and drawn small.
    bool Playable() const { return playable_; }
    // Whether the loading screen is over and the main scene is in.
    bool MainSceneIn();
    // How far the start has gone, 0 to 1: the rehearsal, then the loading screen's wait.
    double StartProgress();
    // How often frames run and which are drawn (30 a second once the player leaves the page alone,
    // an unchanged picture not drawn again).
    const host::FramePacer& pacer() const { return pacer_; }
    // How long the rehearsal took, from its boot to the player's game's boot (milliseconds).
    double RehearsalMs() const { return rehearsalMs_; }

private:
    // Writes every unwritten save file now (the page is hidden or going away).
    void SaveNow();
    struct Rehearsal;
    explicit WebGame(const WebOptions& options);
    bool Init(std::string* error);
    bool MakeContext(std::string* error);
    // Makes the next missing piece of the graphics (the context, then the renderer); whether it
    // made one.
    bool GraphicsStep();
    std::string startError_; // why the graphics could not start (the page then says so)
    double graphicsOwedMs_ = 0; // what the last graphics step took, counted in the next frame
    double clockOwed_ = 0; // seconds of that past the clock's longest step, for the frames after
    void Boot(eng::DateTime now);
    void Rehearse(double budgetMs);
    void EndRehearsal();
    // Boots the player's own game (after the rehearsal, or at once).
    void StartPlayersGame(eng::DateTime now);
    // Stops the sound and the input and ends the world and its services (a relaunch, the end of
    // the rehearsal).
    void EndWorld();
    // A side of the rehearsal's pictures: an eighth of the canvas's (they are never seen).
    static int RehearsalSide(int side);
    void UpdateCanvasSize();
    void RunFrame(float seconds, bool wallClock);
    void Draw();
    void RegisterCallbacks();
    bool StartRenderer(std::string* error);
    void ContextLost();
    void ContextRestored();

    WebOptions options_;
    int context_ = 0;
    std::unique_ptr<render::Renderer> renderer_; // made again when a lost context comes back
    bool contextLost_ = false;
    audio::Mixer mixer_;
    audio::MusicAhead musicAhead_;
    bool musicToMake_ = true;
    double silentFrames_ = 0; // sound frames owed to the mixer while Web Audio does not pull it
    host::InputQueue input_;
    std::unique_ptr<WebServices> services_;
    host::Session session_;
    int width_ = 1, height_ = 1;       // the canvas's drawing buffer, pixels
    double cssWidth_ = 1, cssHeight_ = 1; // its size on the page, CSS pixels
    double lastMs_ = -1;
    double lastFrameMs_ = 0;
    uint64_t frameNumber_ = 0;
    PlayFrames playFrames_;
    void NoteFrame(const SlowFrame& frame);
    bool hidden_ = false;
    host::FramePacer pacer_;
    host::PaceWatch paceWatch_;
    std::unique_ptr<Rehearsal> rehearsal_;
    double rehearsalMs_ = 0;
    bool warming_ = false; // a worker plays the rehearsal beside the player's start
    bool playable_ = false;
    bool madeAhead_ = false; // the renderer made the first screens' models, glyphs and flags
    double loadingSlowestMs_ = 0; // the slowest frame of the loading screen under the cover
    // Whether the main scene is in and has run its first frame (or the start failed and the
    // loading screen says why).
    bool StartDone();
    int mainSceneFrames_ = 0; // frames of the player's game stepped with the main scene in
    double mainSceneAtMs_ = 0; // when the main scene came in
    std::unique_ptr<TabHost> recordHost_;
    std::unique_ptr<host::Recorder> recorder_;
    void StartRecording(host::RecordingHeader header);
    void Listen(host::SessionListener* listener);
    host::SessionListener* listener_ = nullptr;
    bool recordingTaken_ = false; // FinishRecording gave it (one recording a page)

    friend struct Callbacks;
};

} // namespace web
