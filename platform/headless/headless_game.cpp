#include "platform/headless/headless_game.h"

#include "engine/log.h"
#include "platform/audio/game_sounds.h"
#include "platform/host/options.h"

namespace headless {

Game::Game(host::Options options) : options_(std::move(options)) {
    if (options_.shippedDir.empty()) options_.shippedDir = host::DefaultShippedDir();
    Boot(options_.now, options_.screenWidth, options_.screenHeight);
}

Game::~Game() {
    session_.End();
    services_.reset();
}

void Game::Boot(eng::DateTime now, float screenWidth, float screenHeight) {
    eng::ResetLog();
    services_ = std::make_unique<eng::HeadlessServices>(options_.shippedDir, options_.dataDir, now, options_.seed);
    services_->ads.settings.outcome = options_.ads;
    // The recorded sounds last as long as the game's clips would, so the music's playlist moves on.
    for (const audio::ClipLength& clip : audio::kGameClips)
        services_->audio.clipSeconds.emplace(std::string(clip.name), clip.seconds);
    session_.showFps = options_.showFps;
    session_.Boot(services_->services, services_->clock, services_->timeline, screenWidth, screenHeight);
}

void Game::Frames(int count) {
    for (int i = 0; i < count; ++i) {
        session_.Step(options_.frameTime);
        services_->audio.Advance(options_.frameTime);
    }
}

void Game::Restart() {
    // A relaunch on the same device: the clock carries on, the screen stays the size it is.
    const eng::DateTime now = services_->clock.Now();
    const float width = world().input().screenWidth, height = world().input().screenHeight;
    session_.End();
    services_.reset();
    Boot(now, width, height);
}

} // namespace headless
