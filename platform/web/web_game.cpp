// web_game.cpp: the canvas, its frames and the game's life in the tab.
#include "platform/web/web_game.h"

#include "engine/log.h"
#include "platform/audio/game_sounds.h"
#include "platform/host/rehearsal.h"
#include "platform/host/script_driver.h"
#include "platform/web/tab_host.h"
#include "core/constants.h"
#include "core/game_config.h"
#include "scenes/game_scenes.h"
#include "scenes/models/models.h"
#include "save/save_journal.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <fmt/format.h>
#include <string>

// clang-format off
// Web Audio: a context at the mixer's rate, started by the page's first touch, click or key (a
// browser lets sound start only from a player's gesture). A script processor pulls the mixer.
EM_JS(void, tallorder_audio_install, (int sampleRate, int frames), {
    const start = () => {
        if (Module.tallorderAudio) { if (Module.tallorderAudio.state === "suspended" && !Module.tallorderHidden) Module.tallorderAudio.resume(); return; }
        const Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return;
        let ctx;
        try { ctx = new Context({ sampleRate: sampleRate }); } catch (e) { try { ctx = new Context(); } catch (e2) { return; } }
        const node = ctx.createScriptProcessor(frames, 0, 2);
        node.onaudioprocess = (event) => {
            const out = event.outputBuffer;
            const n = out.length;
            const ptr = Module._tallorder_web_mix(n, ctx.sampleRate);
            const left = out.getChannelData(0), right = out.getChannelData(1);
            if (!ptr) { left.fill(0); right.fill(0); return; }
            const samples = HEAPF32.subarray(ptr >> 2, (ptr >> 2) + n * 2);
            for (let i = 0; i < n; ++i) { left[i] = samples[2 * i]; right[i] = samples[2 * i + 1]; }
        };
        node.connect(ctx.destination);
        Module.tallorderAudio = ctx;
        Module.tallorderAudioNode = node;
        if (ctx.state === "suspended") ctx.resume();
    };
    for (const name of ["touchend", "mousedown", "keydown", "pointerup"])
        window.addEventListener(name, start, { capture: true, passive: true });
});
EM_JS(int, tallorder_audio_running, (), {
    return Module.tallorderAudio && Module.tallorderAudio.state === "running" ? 1 : 0;
});
EM_JS(void, tallorder_audio_pause, (int paused), {
    Module.tallorderHidden = !!paused;
    const ctx = Module.tallorderAudio;
    if (!ctx) return;
    if (paused) ctx.suspend(); else ctx.resume();
});
// The phone's keyboard: shown (through a hidden text box of the page) while an input field has the
// game's focus. The page sends what is typed to tallorder_web_text and tallorder_web_key.
EM_JS(void, tallorder_keyboard, (int shown), {
    if (Module.tallorderKeyboard) Module.tallorderKeyboard(!!shown);
});
// The page's lifecycle: hidden (the tab switched away from, the phone's screen off, the first sign
// of a closed tab), pagehide (closed, reloaded or left; a page kept in the back-forward cache comes
// back with pageshow) and freeze (a background tab stopped by the browser, which may then discard
// it; resume when it runs again). Each saves the whole set before its handler returns.
EM_JS(void, tallorder_page_install, (), {
    const back = () => { if (document.visibilityState === "visible") Module._tallorder_web_pageshow(); };
    window.addEventListener("pagehide", () => Module._tallorder_web_pagehide());
    document.addEventListener("visibilitychange", () => { if (document.visibilityState === "hidden") Module._tallorder_web_pagehide(); });
    window.addEventListener("pageshow", (e) => { if (e.persisted) back(); });
    document.addEventListener("freeze", () => Module._tallorder_web_pagehide());
    document.addEventListener("resume", back);
});
// A first visit's rehearsal in a worker (platform/web/warm.js), given the module the page
// compiled: its progress and its end are kept on the page (Module.tallorderWarmth). 0 when the
// browser cannot (no workers, no offscreen canvas in them): the rehearsal then plays on the page.
// A worker that says nothing for long counts as failed: the player's game plays on without it.
EM_JS(int, tallorder_warm_start, (int width, int height), {
    if (typeof Worker !== "function" || typeof OffscreenCanvas !== "function" || !Module.tallorderModule) return 0;
    let worker, quiet = 0;
    try { worker = new Worker("warm.js"); } catch (e) { return 0; }
    const warm = Module.tallorderWarmth = { progress: 0, state: 0 };
    const end = (state, why) => {
        if (warm.state) return;
        warm.state = state;
        clearTimeout(quiet);
        worker.terminate();
        if (why) console.warn("warm-up: " + why);
    };
    const wait = () => { clearTimeout(quiet); quiet = setTimeout(() => end(2, "silent for 20 s"), 20000); };
    worker.onmessage = (e) => {
        const m = e.data || {};
        wait();
        if (m.progress !== undefined) warm.progress = Math.max(warm.progress, Math.min(1, m.progress));
        if (m.done !== undefined) { warm.progress = 1; window.tallorderRehearsalMs = m.done; end(1); }
        if (m.failed !== undefined) end(2, m.failed);
    };
    worker.onerror = (e) => { e.preventDefault(); end(2, e.message); };
    wait();
    worker.postMessage({ module: Module.tallorderModule, width: width, height: height });
    return 1;
});
// The canvas's size in CSS pixels, read each frame without making the browser lay the page out
// then (a touch's hover state or a blurred text box would otherwise cost a layout inside the
// frame): kept by a resize observer, which the browser calls after its own layout, and read
// afresh in the frame after the window itself was resized.
EM_JS(void, tallorder_canvas_css_size, (double* size), {
    const canvas = Module.canvas;
    let kept = Module.tallorderCanvasSize;
    if (!kept) {
        kept = Module.tallorderCanvasSize = { width: 0, height: 0, stale: true };
        if (canvas && typeof ResizeObserver === "function") {
            new ResizeObserver(() => { const r = canvas.getBoundingClientRect(); kept.width = r.width; kept.height = r.height; kept.stale = false; }).observe(canvas);
            window.addEventListener("resize", () => { kept.stale = true; });
        } else kept.always = true;
    }
    if ((kept.stale || kept.always) && canvas) {
        const r = canvas.getBoundingClientRect();
        kept.width = r.width;
        kept.height = r.height;
        kept.stale = !!kept.always;
    }
    HEAPF64[size >> 3] = kept.width;
    HEAPF64[(size >> 3) + 1] = kept.height;
});
// 0 while the worker plays, 1 done, 2 failed (or none).
EM_JS(int, tallorder_warm_state, (), { return Module.tallorderWarmth ? Module.tallorderWarmth.state : 2; });
EM_JS(double, tallorder_warm_progress, (), { return Module.tallorderWarmth ? Module.tallorderWarmth.progress : 1; });
// clang-format on

namespace web {
namespace {

constexpr int kAudioFrames = 2048; // about 43 ms at 48 kHz: steady in a script processor
constexpr int kMaxSide = 4096;     // the drawing buffer never gets larger than this
WebGame* current = nullptr;        // the one game of the page, for the callbacks
// The rehearsal's saves: a folder of the page's memory, not of the database.
constexpr const char* kRehearsalFolder = "/rehearsal";
// The recording of the player's session, in the page's memory until the page asks for it.
constexpr const char* kRecordingFile = "/recording.jsonl";
// The player's save: there when the player has played on this browser before.
constexpr const char* kPlayerSave = "lamb.fun";
// Our code's share of an animation frame while the rehearsal plays (the page shows its cover,
// whose bar moves between the slices): long, as each animation frame between them costs the
// browser's own work and the wait for the next (on a slow phone, a second over the rehearsal).
constexpr double kRehearsalSliceMs = 120.0;
// The start's progress (the page's bar): the rehearsal's share, then the loading screen's wait
// (its sequence takes a little over two seconds of the game's clock).
constexpr double kRehearsalShare = 0.3;
constexpr double kLoadingSeconds = 2.1;
// What a frame of the loading screen under the cover spends making the first screens' models,
// the stage's GPU copy, glyphs and flags ahead (the wait's frames have more than that to spare).
constexpr std::chrono::microseconds kCoveredAhead{40000};
// How long the cover waits for the worker's rehearsal once the main scene is in (milliseconds).
constexpr double kWarmWaitMs = 2000.0;

std::array<float, 16384 * 2> mixBuffer{};

// A point of the canvas (CSS pixels, top-left origin) in screen pixels of its drawing buffer
// (bottom-left origin, y up), at the pixel's centre.
eng::Vec2 ToScreen(double cssX, double cssY, int width, int height, double cssW, double cssH) {
    const double sx = width / std::max(1.0, cssW), sy = height / std::max(1.0, cssH);
    return {static_cast<float>((cssX + 0.5) * sx), static_cast<float>(height - (cssY + 0.5) * sy)};
}

// A new player's onboarding hides the weights, which the first lifts then bring on screen: the
// ones owned at the start and the next on offer. Their models go up to the GPU meanwhile.
void UploadToolsAhead(render::Renderer& renderer) {
    const GameConfig* config = GameConfig::Instance;
    if (!config || !config->IsFirstTime) return;
    const std::vector<LiftTool>& tools = config->gameTools.liftTools;
    size_t owned = 0;
    for (size_t i = 0; i < tools.size(); ++i)
        if (tools[i].Owned) owned = i + 1;
    std::vector<std::shared_ptr<const eng::Mesh>> meshes;
    for (size_t i = 0; i < tools.size() && i < owned + static_cast<size_t>(Constants::NEXTTOOLS); ++i)
        meshes.push_back(models::ToolMesh(static_cast<int>(i), models::Make::WhenDrawn));
    renderer.UploadAhead(std::move(meshes));
}

} // namespace

struct WebGame::Rehearsal {
    explicit Rehearsal(WebGame& game) : tab(game), driver(tab) {}
    TabHost tab;
    host::ScriptDriver driver;
    size_t next = 0; // the next line of host::RehearsalLines()
    bool done = false; // every line played: the last picture is drawn at the canvas's size
    double startMs = 0;
};

WebGame::WebGame(const WebOptions& options) : options_(options) {}

float WebGame::FrameTime() const { return rehearsal_ ? host::kRehearsalFrameTime : options_.game.frameTime; }

struct Callbacks {
    static eng::Vec2 At(WebGame& g, long x, long y) {
        return ToScreen(static_cast<double>(x), static_cast<double>(y), g.width_, g.height_, g.cssWidth_, g.cssHeight_);
    }
    static EM_BOOL Mouse(int type, const EmscriptenMouseEvent* e, void* data) {
        WebGame& g = *static_cast<WebGame*>(data);
        if (g.rehearsal_) return EM_FALSE; // the page's cover is on; nothing is the player's yet
        host::InputEvent ev;
        ev.at = At(g, e->targetX, e->targetY);
        if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
            if (e->button != 0) return EM_FALSE;
            ev.kind = host::InputEvent::Kind::MouseDown;
        } else if (type == EMSCRIPTEN_EVENT_MOUSEUP) {
            if (e->button != 0) return EM_FALSE;
            ev.kind = host::InputEvent::Kind::MouseUp;
        } else {
            ev.kind = host::InputEvent::Kind::MouseMove;
        }
        g.input_.Queue(std::move(ev));
        return EM_TRUE;
    }
    static EM_BOOL Touch(int type, const EmscriptenTouchEvent* e, void* data) {
        WebGame& g = *static_cast<WebGame*>(data);
        if (g.rehearsal_) return EM_TRUE;
        const int count = std::clamp(e->numTouches, 0, 32);
        for (int i = 0; i < count; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            if (!t.isChanged) continue;
            host::InputEvent ev;
            ev.finger = t.identifier;
            ev.at = At(g, t.targetX, t.targetY);
            switch (type) {
            case EMSCRIPTEN_EVENT_TOUCHSTART: ev.kind = host::InputEvent::Kind::FingerDown; break;
            case EMSCRIPTEN_EVENT_TOUCHEND: ev.kind = host::InputEvent::Kind::FingerUp; break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE: ev.kind = host::InputEvent::Kind::FingerMove; break;
            default: ev.kind = host::InputEvent::Kind::FingerCancel; break;
            }
            g.input_.Queue(std::move(ev));
        }
        // Taken: the browser makes no mouse events, scrolling or zooming from the fingers.
        return EM_TRUE;
    }
    // A phone may take the graphics context away (in the background, low on memory); taking the
    // lost notice (true) asks the browser to give it back.
    static EM_BOOL Context(int type, const void*, void* data) {
        WebGame& g = *static_cast<WebGame*>(data);
        if (type == EMSCRIPTEN_EVENT_WEBGLCONTEXTLOST) g.ContextLost();
        else g.ContextRestored();
        return EM_TRUE;
    }
    static EM_BOOL Visibility(int, const EmscriptenVisibilityChangeEvent* e, void* data) {
        static_cast<WebGame*>(data)->SetHidden(e->hidden != 0);
        return EM_FALSE;
    }
};

std::unique_ptr<WebGame> WebGame::Open(const WebOptions& options, std::string* error) {
    std::unique_ptr<WebGame> game(new WebGame(options));
    if (!game->Init(error)) return nullptr;
    current = game.get();
    return game;
}

bool WebGame::MakeContext(std::string* error) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE; // the renderer draws the scene into its own target with depth
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.premultipliedAlpha = EM_FALSE;
    attributes.preserveDrawingBuffer = EM_TRUE; // screenshots of the last frame (the test hook)
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_DEFAULT;
    if (options_.warmOnly) attributes.preserveDrawingBuffer = EM_FALSE; // never looked at
    context_ = emscripten_webgl_create_context(options_.canvas, &attributes);
    if (context_ <= 0) {
        if (error) *error = "WebGL 2 is not available in this browser";
        return false;
    }
    emscripten_webgl_make_context_current(context_);
    return true;
}

bool WebGame::GraphicsStep() {
    if (!startError_.empty() || contextLost_ || renderer_) return false;
    if (context_ <= 0) {
        MakeContext(&startError_);
        return true;
    }
    std::string renderError;
    emscripten_webgl_make_context_current(context_);
    if (!StartRenderer(&renderError)) startError_ = "the renderer cannot start: " + renderError;
    return true;
}

bool WebGame::Init(std::string* error) {
    const auto fail = [&](std::string message) {
        if (error) *error = std::move(message);
        return false;
    };
    UpdateCanvasSize();
    if (options_.warmOnly) {
        // A worker has nothing else to do: its graphics at once.
        if (!MakeContext(error)) return false;
        std::string renderError;
        if (!StartRenderer(&renderError)) return fail("the renderer cannot start: " + renderError);
    }
    // On the page the graphics context and the renderer are made in the first frames instead
    // (GraphicsStep), the game's clock already running: the loading screen's wait covers them.

    audio::AddGameSounds(mixer_);
    if (options_.warmOnly) {
        // The worker's rehearsal: no page around it, nothing kept.
        rehearsal_ = std::make_unique<Rehearsal>(*this);
        rehearsal_->startMs = emscripten_get_now();
        Boot(options_.game.now);
        return true;
    }
    tallorder_audio_install(audio::kSampleRate, kAudioFrames);
    tallorder_page_install();
    RegisterCallbacks();
    std::error_code ignored;
    std::filesystem::remove_all(kRehearsalFolder, ignored);
    // A returning player's browser has kept the code it compiled on the first visit (the module
    // is streamed): the rehearsal is for a first visit, where every function is compiled as it
    // first runs. The player's game then boots at once, its loading screen's wait under way.
    if (std::filesystem::exists(std::filesystem::path(options_.game.dataDir) / kPlayerSave, ignored)) {
        StartPlayersGame(options_.game.now);
        return true;
    }
    // A first visit: the rehearsal in a worker, the player's game booting beside it.
    if (tallorder_warm_start(width_, height_)) {
        warming_ = true;
        StartPlayersGame(options_.game.now);
        return true;
    }
    rehearsal_ = std::make_unique<Rehearsal>(*this);
    rehearsal_->startMs = emscripten_get_now();
    Boot(options_.game.now);
    return true;
}

bool WebGame::StartRenderer(std::string* error) {
    auto renderer = std::make_unique<render::Renderer>();
    if (!renderer->Init(reinterpret_cast<render::GlProc>(&emscripten_webgl_get_proc_address), error)) return false;
    renderer_ = std::move(renderer);
    return true;
}

void WebGame::ContextLost() {
    // Every GL object went with the context: nothing to free, nothing to draw until it is back.
    contextLost_ = true;
}

void WebGame::ContextRestored() {
    if (!contextLost_) return;
    contextLost_ = false;
    renderer_.reset(); // its objects belong to the lost context
    emscripten_webgl_make_context_current(context_);
    std::string error;
    if (!StartRenderer(&error)) {
        eng::LogLine("renderer: cannot start again after the graphics context came back: " + error);
        contextLost_ = true;
    }
}

void WebGame::RegisterCallbacks() {
    const char* c = options_.canvas;
    emscripten_set_mousedown_callback(c, this, EM_TRUE, &Callbacks::Mouse);
    // Releases and moves outside the canvas still count while the button is held.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, &Callbacks::Mouse);
    emscripten_set_mousemove_callback(c, this, EM_TRUE, &Callbacks::Mouse);
    emscripten_set_touchstart_callback(c, this, EM_TRUE, &Callbacks::Touch);
    emscripten_set_touchend_callback(c, this, EM_TRUE, &Callbacks::Touch);
    emscripten_set_touchmove_callback(c, this, EM_TRUE, &Callbacks::Touch);
    emscripten_set_touchcancel_callback(c, this, EM_TRUE, &Callbacks::Touch);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, &Callbacks::Visibility);
    emscripten_set_webglcontextlost_callback(c, this, EM_TRUE, &Callbacks::Context);
    emscripten_set_webglcontextrestored_callback(c, this, EM_TRUE, &Callbacks::Context);
}

WebGame::~WebGame() {
    session_.Quit();
    if (recorder_) {
        recorder_->Finish();
        Listen(nullptr);
    }
    if (services_ && !rehearsal_) FlushSaves(services_->storage.Mount());
    input_.Reset();
    session_.End();
    services_.reset();
    if (renderer_ && !contextLost_) renderer_->Shutdown();
    if (context_ > 0) emscripten_webgl_destroy_context(context_);
    if (current == this) current = nullptr;
}

void WebGame::Boot(eng::DateTime now) {
    eng::ResetLog();
    const host::Options& o = options_.game;
    const bool rehearsal = rehearsal_ != nullptr;
    services_ = std::make_unique<WebServices>(o.shippedDir, rehearsal ? kRehearsalFolder : o.dataDir, now, o.seed,
                                              mixer_, rehearsal);
    if (!rehearsal) services_->ads.settings.outcome = o.ads;
    services_->reachability.held = listener_ != nullptr;
    session_.Boot(services_->services, services_->clock, services_->timeline, static_cast<float>(width_),
                  static_cast<float>(height_));
    hidden_ = false;
}

void WebGame::EndWorld() {
    mixer_.StopAll();
    input_.Reset();
    session_.End();
    services_.reset();
}

void WebGame::Restart() {
    const eng::DateTime now = services_->clock.Now();
    EndWorld();
    Boot(now);
}

int WebGame::RehearsalSide(int side) { return std::max(1, side / 8); }

void WebGame::Rehearse(double budgetMs) {
    const std::span<const std::string_view> lines = host::RehearsalLines();
    const double start = emscripten_get_now();
    while (rehearsal_->next < lines.size()) {
        // A line that no longer works only leaves its part of the code cold (a test keeps every
        // line working); the rest still plays.
        rehearsal_->driver.Execute(lines[rehearsal_->next++]);
        // What each line shows is laid out; the GL calls go once a slice (a software-drawn
        // canvas would take most of the rehearsal's time otherwise).
        if (emscripten_get_now() - start >= budgetMs) break;
        if (renderer_ && !contextLost_) renderer_->BuildFrame(session_.world(), RehearsalSide(width_), RehearsalSide(height_));
    }
    rehearsal_->done = rehearsal_->next >= lines.size();
    // What the first frames of play would make is made while the player's loading screen waits
    // (Draw), not here: the player's game boots as soon as the lines are played.
    if (!rehearsal_->done) Draw();
    if (rehearsal_->done) EndRehearsal();
}

void WebGame::EndRehearsal() {
    EndWorld();
    std::error_code ignored;
    std::filesystem::remove_all(kRehearsalFolder, ignored);
    rehearsalMs_ = emscripten_get_now() - rehearsal_->startMs;
    rehearsal_.reset();
    if (!options_.warmOnly) StartPlayersGame(host::MachineLocalNow());
}

void WebGame::StartPlayersGame(eng::DateTime now) {
    pacer_ = host::FramePacer{};
    frameNumber_ = 0;
    playFrames_ = PlayFrames{};
    lastMs_ = -1;
    clockOwed_ = 0;
    // A recording carries the saves as they were before the game read them.
    host::RecordingHeader header;
    if (options_.record) header.files = host::ReadSaveFiles(options_.game.dataDir);
    Boot(now);
    if (options_.record) StartRecording(std::move(header));
}

void WebGame::StartRecording(host::RecordingHeader header) {
    const host::Options& o = options_.game;
    header.backend = "web";
    header.seed = o.seed;
    header.now = services_->clock.Now();
    header.frameTime = o.frameTime;
    header.ads = o.ads;
    recordHost_ = std::make_unique<TabHost>(*this);
    auto recorder = std::make_unique<host::Recorder>(*recordHost_, kRecordingFile, std::move(header));
    if (!recorder->ok()) {
        eng::LogLine("recording: " + recorder->error());
        return;
    }
    recorder_ = std::move(recorder);
    Listen(recorder_.get());
}

void WebGame::Listen(host::SessionListener* listener) {
    listener_ = listener;
    session_.Listen(listener);
    input_.Listen(listener);
    if (services_) services_->reachability.held = listener != nullptr;
}

std::string WebGame::FinishRecording(std::string* error) {
    const auto fail = [error](std::string why) {
        if (error) *error = std::move(why);
        return std::string();
    };
    if (!recorder_) {
        if (!options_.record) return fail("this page records nothing (open it with ?record)");
        return fail(recordingTaken_ ? "the recording was already taken" : "the recording could not start");
    }
    recordingTaken_ = true;
    const bool complete = recorder_->Finish();
    Listen(nullptr);
    const std::string why = recorder_->error();
    recorder_.reset();
    if (!complete) return fail(why);
    // Whole, in one read: a recording runs to megabytes.
    std::error_code ignored;
    const std::uintmax_t size = std::filesystem::file_size(kRecordingFile, ignored);
    std::string text;
    if (!ignored && size > 0) {
        text.resize(static_cast<size_t>(size));
        std::ifstream in(kRecordingFile, std::ios::binary);
        if (!in.read(text.data(), static_cast<std::streamsize>(size))) text.clear();
    }
    std::filesystem::remove(kRecordingFile, ignored);
    if (text.empty()) return fail("the recording could not be read back");
    return text;
}

void WebGame::UpdateCanvasSize() {
    if (options_.warmOnly) {
        // An offscreen canvas of a fixed size: no page, no CSS.
        width_ = std::max(1, options_.warmWidth);
        height_ = std::max(1, options_.warmHeight);
        cssWidth_ = width_;
        cssHeight_ = height_;
        if (session_.Running()) {
            session_.world().input().screenWidth = static_cast<float>(width_);
            session_.world().input().screenHeight = static_cast<float>(height_);
        }
        return;
    }
    double css[2] = {0, 0};
    tallorder_canvas_css_size(css);
    cssWidth_ = std::max(1.0, css[0]);
    cssHeight_ = std::max(1.0, css[1]);
    const double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 0.5, 4.0);
    double w = std::round(cssWidth_ * ratio), h = std::round(cssHeight_ * ratio);
    const double over = std::max(w, h) / kMaxSide;
    if (over > 1) {
        w = std::floor(w / over);
        h = std::floor(h / over);
    }
    const int width = std::max(1, static_cast<int>(w)), height = std::max(1, static_cast<int>(h));
    if (width != width_ || height != height_) {
        width_ = width;
        height_ = height;
        emscripten_set_canvas_element_size(options_.canvas, width_, height_);
    }
    if (session_.Running()) {
        session_.world().input().screenWidth = static_cast<float>(width_);
        session_.world().input().screenHeight = static_cast<float>(height_);
    }
}

bool WebGame::MainSceneIn() {
    if (!session_.Running()) return false;
    const GameConfig* config = GameConfig::Instance;
    return config && config->loadingDone && session_.world().ActiveScene() == scenes::kMainScene;
}

bool WebGame::StartDone() {
    if (!session_.Running()) return false;
    const GameConfig* config = GameConfig::Instance;
    if (!config) return false;
    // A start that failed shows its reason on the game's own loading screen: the cover goes.
    if (!config->startupError.empty()) return true;
    // The first frame of play is drawn: the renderer must be there.
    if (!renderer_) return false;
    // The worker's rehearsal, beside the start, compiles the code the first frames of play run:
    // the cover waits for it, a little while past the main scene's coming in at most (a slow
    // worker leaves some code to compile in play rather than keep the player waiting).
    if (warming_ && tallorder_warm_state() == 0 &&
        (mainSceneFrames_ == 0 || emscripten_get_now() - mainSceneAtMs_ < kWarmWaitMs))
        return false;
    // The main scene's first frame starts its every part (a long frame, still under the cover).
    return mainSceneFrames_ > 0;
}

double WebGame::RehearsalDone() const {
    if (!rehearsal_) return 1;
    const double lines = static_cast<double>(host::RehearsalLines().size());
    return static_cast<double>(rehearsal_->next) / std::max(1.0, lines);
}

double WebGame::StartProgress() {
    if (playable_) return 1;
    if (rehearsal_) {
        const double lines = static_cast<double>(host::RehearsalLines().size());
        return kRehearsalShare * static_cast<double>(rehearsal_->next) / std::max(1.0, lines);
    }
    // The loading screen's own wait and the few frames after it.
    double waited = 0;
    if (session_.Running()) waited = std::min(1.0, session_.world().clock().time / kLoadingSeconds);
    // The worker's rehearsal and the loading screen's wait go on side by side.
    const double rehearsed = warming_ ? std::min(1.0, std::max(0.0, tallorder_warm_progress())) : 1.0;
    return std::min(0.99, kRehearsalShare * rehearsed + (1 - kRehearsalShare) * waited);
}

void WebGame::RunFrame(float seconds, bool wallClock) {
    const double start = emscripten_get_now();
    // The first frame after the main scene came in is the first of play: drawn whole, shown.
    if (!playable_ && !rehearsal_ && StartDone()) playable_ = true;
    UpdateCanvasSize();
    input_.Apply(session_.world());
    if (listener_) services_->reachability.Sample();
    const bool mainBefore = !playable_ && !rehearsal_ && MainSceneIn();
    host::PaceSignals signals; // the input is read before the frame clears it
    signals.touching = session_.world().input().pointerHeld || session_.world().input().TouchCount() > 0;
    signals.input = host::PaceWatch::InputSeen(session_.world().input());
    session_.Step(seconds, wallClock);
    if (mainBefore && MainSceneIn() && mainSceneFrames_++ == 0) {
        mainSceneAtMs_ = emscripten_get_now();
        if (renderer_) UploadToolsAhead(*renderer_);
    }
    paceWatch_.AfterFrame(session_.world(), signals);
    pacer_.Observe(signals, seconds);
    if (input_.TakeFocusChange() && !rehearsal_) tallorder_keyboard(input_.FocusedField() != nullptr);
    const double updated = emscripten_get_now();
    if (!tallorder_audio_running()) {
        // Nobody pulls the mixer yet: move its voices on by hand so one-shot sounds still end.
        silentFrames_ += static_cast<double>(seconds) * audio::kSampleRate;
        const int whole = static_cast<int>(silentFrames_);
        // The worker's rehearsal mixes them, as Web Audio will on the page (nobody hears it).
        if (options_.warmOnly && static_cast<size_t>(whole) * 2 <= mixBuffer.size())
            mixer_.Mix(mixBuffer.data(), whole, 2);
        else
            mixer_.Advance(whole);
        silentFrames_ -= whole;
    }
    const double sounded = emscripten_get_now();
    if (!rehearsal_ && pacer_.DrawDue()) Draw(); // the rehearsal draws once a slice of its lines (Rehearse)
    if (musicToMake_ && frameNumber_ >= 1) {
        // The music, a few of its notes a frame, before it first plays.
        musicToMake_ = musicAhead_.Step(mixer_, std::chrono::steady_clock::now() + session_.AheadShare());
    }
    const double end = emscripten_get_now();
    lastFrameMs_ = end - start;
    ++frameNumber_;
    if (playable_)
        NoteFrame({frameNumber_, lastFrameMs_, updated - start, sounded - updated, end - sounded});
    else if (!rehearsal_)
        loadingSlowestMs_ = std::max(loadingSlowestMs_, lastFrameMs_);
}

void WebGame::NoteFrame(const SlowFrame& frame) {
    PlayFrames& p = playFrames_;
    ++p.count;
    if (frame.totalMs > 2.0) ++p.over2ms;
    p.slowestMs = std::max(p.slowestMs, frame.totalMs);
    auto& kept = p.slowest;
    const auto at = std::find_if(kept.begin(), kept.end(), [&](const SlowFrame& f) { return f.totalMs < frame.totalMs; });
    if (at == kept.end() && kept.size() >= kKeptSlowFrames) return;
    kept.insert(at, frame);
    if (kept.size() > kKeptSlowFrames) kept.pop_back();
}

void WebGame::Draw() {
    if (contextLost_ || !renderer_) return;
    emscripten_webgl_make_context_current(context_);
    renderer_->SetFocusedInputField(input_.FocusedField());
    // The rehearsal's pictures are the same code on a few pixels (never seen: a software-drawn
    // canvas at a phone's full resolution would take longer per frame than the whole rehearsal).
    if (rehearsal_ && !rehearsal_->done) {
        renderer_->Draw(session_.world(), RehearsalSide(width_), RehearsalSide(height_));
        return;
    }
    // Under the page's cover nothing is drawn (nobody sees it, and a software-drawn canvas would
    // take the frames' time): what the screen shows goes up to the GPU at the canvas's size, the
    // picture's targets with it, so that the first frame of play only draws. The loading
    // screen's frames make the models, the stage's GPU copy, the glyphs and the flags of the
    // first screens of play, a part each; the main scene's first frames whatever is left.
    if (!rehearsal_ && !playable_) {
        const bool loading = !MainSceneIn();
        if (!loading && !madeAhead_) {
            renderer_->MakeAllAhead();
            madeAhead_ = true;
        }
        renderer_->Prepare(session_.world(), width_, height_);
        if (loading && !madeAhead_) madeAhead_ = renderer_->MakeAheadFor(kCoveredAhead);
        if (!loading) renderer_->MakeAheadFor(kCoveredAhead); // and the models asked for ahead
        return;
    }
    // A picture already on the canvas is not drawn again: the page then shows it as it is.
    if (renderer_->DrawIfChanged(session_.world(), width_, height_))
        pacer_.NoteDrawn(renderer_->stats().drawCalls, renderer_->stats().triangles);
    else
        pacer_.NoteUnchanged();
}

void WebGame::Frame(double nowMs) {
    if (hidden_ || !session_.Running()) {
        lastMs_ = nowMs;
        return;
    }
    if (rehearsal_) {
        GraphicsStep();
        Rehearse(kRehearsalSliceMs);
        return;
    }
    // A long gap (the tab was in the background, a debugger stop) counts as one short frame: the
    // pause notice already told the game about the time away. The time the graphics took to
    // start counts whole: the loading screen's wait goes on meanwhile.
    // At the pacer's 30 a second, every other animation frame of a 60 Hz screen runs nothing (a
    // touch waiting is answered at once).
    if (lastMs_ < 0 || input_.HasPending() || nowMs - lastMs_ >= 1000.0 / pacer_.Rate() - 4.0) {
        double seconds = lastMs_ < 0 ? 1.0 / 60.0 : (nowMs - lastMs_) / 1000.0;
        if (!(seconds > 0)) seconds = 1.0 / 240.0;
        seconds = std::min(seconds, 0.25 + graphicsOwedMs_ / 1000.0);
        graphicsOwedMs_ = 0;
        // The world's clock takes at most its longest step a frame: what a long step of the
        // graphics took past it goes into the next frames, the loading screen's wait keeping
        // the page's time.
        seconds += clockOwed_;
        const double longest = session_.world().clock().maximumDeltaTime;
        clockOwed_ = std::max(0.0, seconds - longest);
        lastMs_ = nowMs;
        RunFrame(static_cast<float>(seconds - clockOwed_), true);
    }
    // The graphics context, then the renderer, a step a frame, after the game's (the first frame
    // starts the loading screen's wait before either). What a step took is in the next frame's gap.
    const double began = emscripten_get_now();
    if (GraphicsStep()) graphicsOwedMs_ += emscripten_get_now() - began;
}

void WebGame::FixedFrames(int count, float seconds) {
    for (int i = 0; i < count; ++i) RunFrame(seconds, false);
}

void WebGame::SetHidden(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    tallorder_audio_pause(hidden ? 1 : 0);
    if (!session_.Running() || rehearsal_) return; // the rehearsal waits; it has nothing to save
    if (hidden) input_.CancelHeld(session_.world().input());
    if (!hidden && renderer_) renderer_->ForgetDrawn(); // drawn afresh on coming back
    session_.SetPaused(hidden);
    if (hidden) SaveNow();
    lastMs_ = -1;
}

void WebGame::SaveNow() {
    if (!services_ || rehearsal_ || !session_.Running()) return;
    // Whatever is not written yet (a save that failed, the autosave's record) goes with the pause's:
    // each file is copied into the page's local storage as it is written, before the browser's
    // handler returns, and IndexedDB confirms the set later.
    SaveJournal::Flush();
    FlushSaves(services_->storage.Mount());
}

bool WebGame::FieldAt(double cssX, double cssY) {
    if (!session_.Running() || rehearsal_ || !std::isfinite(cssX) || !std::isfinite(cssY)) return false;
    const eng::Vec2 at = ToScreen(cssX, cssY, width_, height_, cssWidth_, cssHeight_);
    eng::GameObject* top = session_.world().ui().TopmostAt(at);
    eng::InputField* field = top ? top->GetComponentInParent<eng::InputField>() : nullptr;
    return field && field->IsInteractable();
}

void WebGame::PageHide() {
    SetHidden(true); // saves, unless the page was hidden (and saved) already
    SaveNow();
}

} // namespace web

extern "C" {

// Mixes `frames` stereo frames for Web Audio; answers where they are (0: nothing to play). At
// another rate than the mixer's the sound plays at a slightly wrong pitch, which is all a browser
// that refuses 48 kHz gets.
EMSCRIPTEN_KEEPALIVE float* tallorder_web_mix(int frames, int /*rate*/) {
    if (!web::current || frames <= 0 || static_cast<size_t>(frames) * 2 > web::mixBuffer.size()) return nullptr;
    web::current->mixer().Mix(web::mixBuffer.data(), frames, 2);
    return web::mixBuffer.data();
}

// What the page's text box received while an input field has the focus.
EMSCRIPTEN_KEEPALIVE void tallorder_web_text(const char* utf8) {
    if (!web::current || !utf8) return;
    host::InputEvent ev;
    ev.kind = host::InputEvent::Kind::Text;
    ev.text.assign(utf8, strnlen(utf8, 256));
    web::current->input().Queue(std::move(ev));
}

// 0 Backspace, 1 Enter, 2 Escape.
EMSCRIPTEN_KEEPALIVE void tallorder_web_key(int key) {
    if (!web::current || key < 0 || key > 2) return;
    host::InputEvent ev;
    ev.kind = host::InputEvent::Kind::Key;
    ev.key = static_cast<host::Key>(key);
    web::current->input().Queue(std::move(ev));
}

// Whether a text field is under this point of the canvas (CSS pixels from its top-left corner).
// The page asks while it handles the touch itself, so that it may raise the keyboard: a phone's
// browser shows it only from inside a player's gesture.
EMSCRIPTEN_KEEPALIVE int tallorder_web_field_at(double cssX, double cssY) {
    return web::current && web::current->FieldAt(cssX, cssY) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void tallorder_web_pagehide() {
    if (web::current) web::current->PageHide();
}

EMSCRIPTEN_KEEPALIVE void tallorder_web_pageshow() {
    if (web::current) web::current->SetHidden(false);
}

// The session's recording (a page opened with ?record), ended: its lines, or one line of JSON,
// {"error": why}, when there is none.
EMSCRIPTEN_KEEPALIVE const char* tallorder_web_recording() {
    static std::string text;
    std::string error = "the game is not running";
    text = web::current ? web::current->FinishRecording(&error) : std::string();
    if (text.empty()) text = nlohmann::json{{"error", error}}.dump();
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE double tallorder_web_frame_ms() { return web::current ? web::current->LastFrameMs() : 0; }

// The frames of play so far (WebGame::PlayFrames) as JSON text, for the page's test hook.
EMSCRIPTEN_KEEPALIVE const char* tallorder_web_play_frames() {
    static std::string text;
    text = "{}";
    if (!web::current) return text.c_str();
    const web::WebGame::PlayFrames& p = web::current->playFrames();
    text = fmt::format("{{\"count\":{},\"over2ms\":{},\"slowestMs\":{:.3f},\"loadingSlowestMs\":{:.3f},\"slowest\":[",
                       p.count, p.over2ms, p.slowestMs, web::current->LoadingSlowestMs());
    for (size_t i = 0; i < p.slowest.size(); ++i) {
        const web::WebGame::SlowFrame& f = p.slowest[i];
        text += fmt::format("{}{{\"frame\":{},\"ms\":{:.3f},\"update\":{:.3f},\"sound\":{:.3f},\"draw\":{:.3f}}}",
                            i ? "," : "", f.frame, f.totalMs, f.updateMs, f.soundMs, f.drawMs);
    }
    text += "]}";
    return text.c_str();
}

} // extern "C"
