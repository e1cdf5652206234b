// desktop_game.cpp: the window, its frame loop and the game's life in it.
#include "platform/sdl/desktop_game.h"

#include "engine/log.h"
#include "platform/audio/game_sounds.h"
#include "save/save_code.h"
#include "scenes/fps_label.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <unordered_map>

namespace desktop {
namespace {

// Whether the saves can be written in the data folder; else why not.
bool DataFolderWritable(const std::string& folder, std::string* why) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        *why = ec.message();
        return false;
    }
    // A fresh file of our own (never one planted at a fixed name, which could be a link or a pipe).
    std::string probe = (std::filesystem::path(folder) / ".tallorder-write-test.XXXXXX").string();
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) {
        *why = std::strerror(errno);
        return false;
    }
    ssize_t written;
    do {
        written = ::write(fd, "x", 1);
    } while (written < 0 && errno == EINTR);
    const bool ok = written == 1 && ::close(fd) == 0;
    ::unlink(probe.c_str());
    if (!ok) {
        *why = "it cannot be written";
        return false;
    }
    return true;
}

constexpr unsigned kGlVersion = 0x1F02;
using GetStringFn = const unsigned char* (*)(unsigned);

double Now() {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

// Shrinks a portrait window that would not fit the screen, keeping its shape.
void FitToDisplay(int& width, int& height) {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.h <= 0) return;
    const int room = usable.h * 9 / 10; // leave space for the title bar
    if (height <= room) return;
    width = std::max(1, width * room / height);
    height = room;
}

} // namespace

std::unique_ptr<DesktopGame> DesktopGame::Open(const DesktopOptions& options, std::string* error) {
    std::unique_ptr<DesktopGame> game(new DesktopGame(options));
    if (!game->Init(error)) return nullptr;
    return game;
}

bool DesktopGame::Init(std::string* error) {
    const auto fail = [&](std::string message) {
        if (error) *error = std::move(message);
        return false;
    };
    SDL_SetHint(SDL_HINT_APP_NAME, "Tall Order");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0"); // the mouse is touch 0 by our own mapping
#if defined(__linux__)
    // With no display to reach, SDL's first try (Wayland) prints a complaint of its own before it
    // falls back: say ours instead, or, for a script, go straight to the offscreen driver.
    const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
    if (!(wanted && *wanted) && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY")) {
        if (!options_.fixedStep)
            return fail("no display to open the window on (SDL_VIDEODRIVER=offscreen plays without one)");
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
#endif
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail(std::string("cannot start SDL video: ") + SDL_GetError());
    sdlStarted_ = true;
    // An exported progress code goes on the clipboard too, ready to paste elsewhere.
    savecode::SetHandoff([](const std::string& code) -> const char* {
        return SDL_SetClipboardText(code.c_str()) == 0 ? "copied to the clipboard" : nullptr;
    });
    // Rumble is a nicety: without these subsystems the game simply does not buzz.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC);
    const char* driver = SDL_GetCurrentVideoDriver();
    offscreen_ = driver && std::strcmp(driver, "offscreen") == 0;
    // SDL falls back to its offscreen driver when there is no display: fine for a script or a
    // screenshot, but a player would wait for a window that never shows.
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (offscreen_ && !options_.fixedStep && !(asked && SDL_strcasecmp(asked, "offscreen") == 0))
        return fail("no display to open the window on (SDL_VIDEODRIVER=offscreen plays without one)");

    if (!render::FindFontPath()) return fail("the font DejaVu Sans is missing (install fonts-dejavu-core)");

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // Colour only: the renderer draws the 3D scene into its own multisampled target with its own
    // depth, and the UI on top needs none; a window depth buffer would be memory for nothing.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    int width = std::max(1, options_.windowWidth), height = std::max(1, options_.windowHeight);
    if (!offscreen_) FitToDisplay(width, height);
    window_ = SDL_CreateWindow("Tall Order", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) return fail(std::string("cannot open a window: ") + SDL_GetError());
    SDL_SetWindowMinimumSize(window_, 180, 320);
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) return fail(std::string("OpenGL ES 3.0 is not available: ") + SDL_GetError());
    const auto getString = reinterpret_cast<GetStringFn>(SDL_GL_GetProcAddress("glGetString"));
    const char* version = getString ? reinterpret_cast<const char*>(getString(kGlVersion)) : nullptr;
    int major = 0;
    if (!version || std::sscanf(version, "OpenGL ES %d", &major) != 1 || major < 3)
        return fail(std::string("OpenGL ES 3.0 is not available (the context is ") + (version ? version : "unknown") + ")");
    glFinish_ = reinterpret_cast<FinishFn>(SDL_GL_GetProcAddress("glFinish"));

    // Vsync paces a player's frames (adaptive where the driver has it); a run to a screenshot
    // goes as fast as it can.
    if (options_.fixedStep && !options_.paced) {
        SDL_GL_SetSwapInterval(0);
    } else {
        const bool vsync = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
        // On a display of about 60 Hz the swap itself holds the frame rate; sleeping to a deadline
        // as well would now and then miss a refresh. Faster displays (or no vsync) use the sleep.
        SDL_DisplayMode mode{};
        const bool sixtyHertz = SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0 &&
                                mode.refresh_rate > 0 && mode.refresh_rate <= 65;
        swapPaced_ = vsync && sixtyHertz && !offscreen_;
    }

    std::string renderError;
    if (!renderer_.Init(reinterpret_cast<render::GlProc>(&SDL_GL_GetProcAddress), &renderError))
        return fail("the renderer cannot start: " + renderError);
    rendererReady_ = true;
    SDL_StopTextInput(); // until an input field takes the keyboard

    std::string silentReason;
    const bool sound = audioDevice_.Open(mixer_, &silentReason);
    haptics_ = std::make_unique<RumbleHaptics>();
    Boot(options_.game.now);
    std::string why;
    if (!DataFolderWritable(options_.game.dataDir, &why)) {
        const std::string line =
            "saves: the data folder " + options_.game.dataDir + " is not usable (" + why + "); progress will not be kept";
        eng::LogLine(line);
        std::fprintf(stderr, "tallorder: %s\n", line.c_str());
    }
    if (!sound) {
        const std::string line = "sound: no audio device (" + silentReason + "); the game plays silent";
        eng::LogLine(line);
        std::fprintf(stderr, "tallorder: %s\n", line.c_str());
    }
    lastFrameCounter_ = SDL_GetPerformanceCounter();
    deadline_ = Now();
    return true;
}

DesktopGame::~DesktopGame() {
    if (sdlStarted_) savecode::SetHandoff(nullptr);
    Close();
    input_.Reset();
    session_.End();
    services_.reset();
    audioDevice_.Close();
    haptics_.reset();
    if (rendererReady_) renderer_.Shutdown();
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (sdlStarted_) SDL_Quit();
}

void DesktopGame::Boot(eng::DateTime now) {
    eng::ResetLog();
    const host::Options& o = options_.game;
    services_ = std::make_unique<DesktopServices>(o.shippedDir, o.dataDir, now, o.seed, options_.offline, mixer_, *haptics_);
    services_->ads.settings.outcome = o.ads;
    session_.showFps = o.showFps;
    session_.beforeRelaunch = [this] {
        mixer_.StopAll();
        input_.Reset();
    };
    services_->reachability.held = listener_ != nullptr;
    UpdateScreenSize();
    session_.Boot(services_->services, services_->clock, services_->timeline, static_cast<float>(mapping_.drawableWidth),
                  static_cast<float>(mapping_.drawableHeight));
}

void DesktopGame::Restart() {
    const eng::DateTime now = services_->clock.Now();
    mixer_.StopAll();
    input_.Reset();
    session_.End();
    services_.reset();
    Boot(now);
}

void DesktopGame::UpdateScreenSize() {
    SDL_GetWindowSize(window_, &mapping_.windowWidth, &mapping_.windowHeight);
    SDL_GL_GetDrawableSize(window_, &mapping_.drawableWidth, &mapping_.drawableHeight);
    mapping_.drawableWidth = std::max(1, mapping_.drawableWidth);
    mapping_.drawableHeight = std::max(1, mapping_.drawableHeight);
    if (!session_.Running()) return;
    // The game's screen is the drawable, in pixels.
    session_.world().input().screenWidth = static_cast<float>(mapping_.drawableWidth);
    session_.world().input().screenHeight = static_cast<float>(mapping_.drawableHeight);
}

void DesktopGame::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
}

void DesktopGame::HandleEvent(const SDL_Event& e) {
    if (input_.Queue(e)) {
        inputQueued_ = true;
        return;
    }
    switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
        quit_ = true;
        Close();
        break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
        background_ = true;
        UpdatePaused();
        break;
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
        background_ = false;
        UpdatePaused();
        break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
        if (haptics_) haptics_->Rescan();
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            minimised_ = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            minimised_ = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            unfocused_ = true;
            if (session_.Running()) input_.CancelHeld(session_.world().input());
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            unfocused_ = false;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // What the window shows may be gone: the next frame is drawn whatever it holds.
            renderer_.ForgetDrawn();
            pacer_.DrawSoon();
            break;
        default:
            break;
        }
        UpdatePaused();
        break;
    default:
        break;
    }
}

void DesktopGame::UpdatePaused() {
    audioDevice_.SetPaused(minimised_ || background_);
    session_.SetPaused(minimised_ || background_ || unfocused_);
}

void DesktopGame::Close() { session_.Quit(); }

void DesktopGame::Listen(host::SessionListener* listener) {
    listener_ = listener;
    session_.Listen(listener);
    input_.Listen(listener);
    if (services_) services_->reachability.held = listener != nullptr;
}

void DesktopGame::RunFrame(float seconds) {
    PumpEvents();
    if (quit_) return;
    UpdateScreenSize();
    input_.Apply(session_.world(), mapping_);
    if (listener_) services_->reachability.Sample();
    // The input is read before the frame (the world clears it at the frame's end).
    host::PaceSignals signals;
    const eng::Input& in = session_.world().input();
    signals.touching = in.pointerHeld || in.TouchCount() > 0;
    signals.input = inputQueued_ || host::PaceWatch::InputSeen(in);
    inputQueued_ = false;
    session_.Step(seconds, options_.wallClock);
    paceWatch_.AfterFrame(session_.world(), signals);
    pacer_.Observe(signals, seconds);
    if (!audioDevice_.IsOpen()) {
        // Nobody pulls the mixer: move its voices on by hand so one-shot sounds still end.
        silentFrames_ += static_cast<double>(seconds) * audio::kSampleRate;
        const int whole = static_cast<int>(silentFrames_);
        mixer_.Advance(whole);
        silentFrames_ -= whole;
    }
    lastDrawn_ = pacer_.DrawDue() && Present();
    MakeSoundsAhead();
}

bool DesktopGame::Present() {
    renderer_.SetFocusedInputField(input_.FocusedField());
    if (!renderer_.DrawIfChanged(session_.world(), mapping_.drawableWidth, mapping_.drawableHeight)) {
        pacer_.NoteUnchanged();
        return false;
    }
    const render::Renderer::Stats stats = renderer_.stats();
    pacer_.NoteDrawn(stats.drawCalls, stats.triangles);
    // The label of --show-fps tells the next frame what this one cost.
    scenes::ShowDrawCounts(session_.world(), stats.drawCalls, stats.triangles);
    // With no display nothing ever waits for the frame; unfinished frames would pile up.
    if (offscreen_ && glFinish_) glFinish_();
    SDL_GL_SwapWindow(window_);
    return true;
}

void DesktopGame::MakeSoundsAhead() {
    if (!soundsAdded_) {
        // Made once the first frame is on screen, long before the game plays any of them (the
        // loading screen runs for two seconds).
        audio::AddGameSounds(mixer_);
        soundsAdded_ = true;
    } else if (musicToMake_) {
        // Then the music, a few of its notes a frame, before it first plays.
        musicToMake_ = musicAhead_.Step(mixer_, std::chrono::steady_clock::now() + session_.AheadShare());
    }
}

void DesktopGame::Pace(int rate) {
    const int target = session_.world().clock().targetFrameRate > 0 ? session_.world().clock().targetFrameRate : 60;
    const double period = 1.0 / std::max(1, std::min(rate, target));
    deadline_ += period;
    const double now = Now();
    if (now < deadline_) {
        const auto wait = static_cast<Uint32>((deadline_ - now) * 1000.0);
        SDL_Event e;
        // A player's game at the idle pace wakes for a touch rather than answer it a frame late.
        if (rate < host::FramePacer::kFullRate && !options_.fixedStep) {
            if (SDL_WaitEventTimeout(&e, static_cast<int>(wait))) {
                HandleEvent(e);
                deadline_ = Now();
            }
        } else {
            SDL_Delay(wait);
        }
    } else if (now > deadline_ + period) {
        deadline_ = now; // fell behind: start afresh, no catching up
    }
}

void DesktopGame::Frames(int count) {
    for (int i = 0; i < count && !quit_; ++i) {
        RunFrame(options_.game.frameTime);
        // A watched script keeps its frames' own pace: the pacer only chose which were drawn.
        if (options_.paced && !offscreen_) Pace(host::FramePacer::kFullRate);
    }
    lastFrameCounter_ = SDL_GetPerformanceCounter();
}

void DesktopGame::Run() {
    lastFrameCounter_ = SDL_GetPerformanceCounter();
    deadline_ = Now();
    while (!quit_) {
        if (minimised_ || background_) {
            // Nothing to show: sleep until the window system has news.
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, 250)) HandleEvent(e);
            deadline_ = Now();
            continue;
        }
        const uint64_t counter = SDL_GetPerformanceCounter();
        const double seconds = static_cast<double>(counter - lastFrameCounter_) / static_cast<double>(SDL_GetPerformanceFrequency());
        lastFrameCounter_ = counter;
        RunFrame(static_cast<float>(seconds));
        // Vsync holds the full rate by itself, but only for a frame that was presented.
        const int rate = pacer_.Rate();
        if (!swapPaced_ || !lastDrawn_ || rate < host::FramePacer::kFullRate) Pace(rate);
        else deadline_ = Now();
    }
}

void DesktopGame::Click(float x, float y) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.timestamp = SDL_GetTicks();
    e.button.windowID = SDL_GetWindowID(window_);
    e.button.which = 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.clicks = 1;
    e.button.x = static_cast<Sint32>(x);
    e.button.y = static_cast<Sint32>(y);
    SDL_PushEvent(&e);
    Frames(1);
    e.type = SDL_MOUSEBUTTONUP;
    e.button.state = SDL_RELEASED;
    e.button.timestamp = SDL_GetTicks();
    SDL_PushEvent(&e);
    Frames(1);
}

void DesktopGame::TypeText(std::string_view utf8) {
    for (size_t i = 0; i < utf8.size();) {
        size_t n = 1; // bytes of this code point
        while (i + n < utf8.size() && (static_cast<unsigned char>(utf8[i + n]) & 0xC0) == 0x80) ++n;
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.timestamp = SDL_GetTicks();
        e.text.windowID = SDL_GetWindowID(window_);
        std::memcpy(e.text.text, utf8.data() + i, std::min(n, sizeof e.text.text - 1));
        SDL_PushEvent(&e);
        i += n;
    }
    Frames(1);
}

void DesktopGame::Wheel(int notches) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.timestamp = SDL_GetTicks();
    e.wheel.windowID = SDL_GetWindowID(window_);
    e.wheel.which = 0;
    e.wheel.y = notches;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&e);
    Frames(1);
}

void DesktopGame::PressKey(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.timestamp = SDL_GetTicks();
    e.key.windowID = SDL_GetWindowID(window_);
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
    Frames(1);
}

eng::Vec2 DesktopGame::ScreenToWindow(eng::Vec2 screen) {
    UpdateScreenSize();
    const float sx = static_cast<float>(mapping_.windowWidth) / static_cast<float>(mapping_.drawableWidth);
    const float sy = static_cast<float>(mapping_.windowHeight) / static_cast<float>(mapping_.drawableHeight);
    return {screen.x * sx, (static_cast<float>(mapping_.drawableHeight) - screen.y) * sy};
}

bool DesktopGame::Screenshot(const std::string& path, ScreenshotInfo* info, std::string* error) {
    UpdateScreenSize();
    const int w = mapping_.drawableWidth, h = mapping_.drawableHeight;
    renderer_.SetFocusedInputField(input_.FocusedField());
    renderer_.Draw(session_.world(), w, h);
    std::vector<uint8_t> rgba;
    const bool read = renderer_.ReadPixels(w, h, rgba);
    if (offscreen_ && glFinish_) glFinish_();
    SDL_GL_SwapWindow(window_);
    if (!read) {
        if (error) *error = "cannot read the picture back from the GL context";
        return false;
    }
    if (!render::WritePng(path, w, h, rgba)) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    if (info) {
        std::unordered_map<uint32_t, uint32_t> counts;
        uint32_t commonest = 0;
        for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
            const uint32_t rgb = uint32_t(rgba[i]) << 16 | uint32_t(rgba[i + 1]) << 8 | rgba[i + 2];
            commonest = std::max(commonest, ++counts[rgb]);
        }
        info->width = w;
        info->height = h;
        info->distinctColors = counts.size();
        info->commonestShare = rgba.empty() ? 0 : static_cast<double>(commonest) / static_cast<double>(rgba.size() / 4);
    }
    return true;
}

} // namespace desktop
