#include "platform/headless/headless_game.h"

#include "core/game_events.h"
#include "engine/log.h"
#include "platform/audio/game_sounds.h"
#include "scenes/game_scenes.h"

#include <cmath>
#include <ctime>

namespace headless {

std::string DefaultShippedDir() { return TALLORDER_SOURCE_DATA_DIR; }

eng::DateTime MachineLocalNow() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
#if defined(_WIN32)
    localtime_s(&local, &t);
#else
    localtime_r(&t, &local);
#endif
    return eng::MakeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                             local.tm_sec, 0, eng::DateTimeKind::Local);
}

void RecordBusEvents(eng::EventTimeline& timeline) {
    GameEvents::SetRaiseObserver(
        [](void* context, const char* eventName) { static_cast<eng::EventTimeline*>(context)->Add("bus", eventName); },
        &timeline);
}

Game::Game(Options options) : options_(std::move(options)) {
    if (options_.shippedDir.empty()) options_.shippedDir = DefaultShippedDir();
    Boot(options_.now);
}

Game::~Game() {
    world_.reset();
    services_.reset();
}

void Game::Boot(eng::DateTime now) {
    eng::ResetLog();
    services_ = std::make_unique<eng::HeadlessServices>(options_.shippedDir, options_.dataDir, now, options_.seed);
    services_->ads.settings.outcome = options_.ads;
    // The recorded sounds last as long as the game's clips would, so the music's playlist moves on.
    for (const audio::ClipLength& clip : audio::kGameClips)
        services_->audio.clipSeconds.emplace(std::string(clip.name), clip.seconds);
    world_ = std::make_unique<eng::World>(services_->services);
    scenes::InstallGame(*world_, options_.showFps);
    RecordBusEvents(services_->timeline);
    world_->LoadSceneNow(scenes::kLoadingScene);
}

void Game::Frames(int count) {
    for (int i = 0; i < count; ++i) {
        world_->Frame(options_.frameTime);
        services_->clock.AdvanceSeconds(options_.frameTime);
        services_->audio.Advance(options_.frameTime);
    }
}

void GameHost::Seconds(double seconds) {
    const double frames = std::ceil(seconds / FrameTime() - 1e-9);
    Frames(static_cast<int>(frames));
}

void Game::Restart() {
    const eng::DateTime now = services_->clock.Now();
    world_.reset();
    services_.reset();
    Boot(now);
}

} // namespace headless
