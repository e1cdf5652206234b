// rules_world.h: a small game world for testing the rules without booting the scenes: a kept
// object with GameConfig (and the screen hub, without its screens), a GameManager that has
// started play, and a handmade catalog whose numbers are easy to reason about.
#pragma once
#include "core/game_config.h"
#include "core/game_events.h"
#include "economy/game_manager.h"
#include "engine/log.h"
#include "engine/services_headless.h"
#include "engine/world.h"
#include "scenes/game_scenes.h"
#include "services/audio_manager.h"
#include "ui/ui_manager.h"

#include <filesystem>
#include <string>
#include <unistd.h>

namespace testing_support {

// A fresh temporary folder, removed when the object goes.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        static int counter = 0;
        path = std::filesystem::temp_directory_path() /
               ("tallorder_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string str() const { return path.string(); }
};

// Tools with values 1, 2, 3, ... and prices 10, 20, 30, ...; three upgrade rows per table; a height
// table with rows for lift 0..99 (height 4.4 + lift / 10).
inline Tools SmallCatalog(int toolCount = 8) {
    Tools t;
    for (int i = 0; i < toolCount; ++i)
        t.liftTools.push_back(LiftTool{"Tool " + std::to_string(i), "", "", i + 1, (i + 1) * 10, false, false});
    for (const char* name : {"Default", "Default", "Cat", "Helmet", "Robot Face", "Pirate", "Funny Hair"})
        t.models.push_back(Model{name, "", "", 0, false, false});
    t.TimeLifts = {{100, 1.0f}, {200, 0.8f}, {400, 0.6f}};
    t.Earnings = {{100, 1.0f}, {200, 1.5f}, {400, 2.0f}};
    t.OfflineIncomes = {{100, 10.0f}, {200, 20.0f}, {400, 30.0f}};
    for (int l = 0; l < 100; ++l) t.highPerLifts.push_back(HighPerLift{4.4f + static_cast<float>(l) / 10.0f, l});
    return t;
}

struct RulesWorld {
    TempDir dir;
    eng::HeadlessServices hs;
    eng::World world;
    GameConfig* config = nullptr;
    GameManager* manager = nullptr;
    UIManager* ui = nullptr;

    explicit RulesWorld(Tools catalog = SmallCatalog(), bool startPlay = true)
        : hs(TALLORDER_SOURCE_DATA_DIR, dir.str(), eng::MakeDateTime(2026, 12, 23, 10, 0, 0), 7), world(hs.services) {
        eng::ResetLog();
        scenes::ResetGameGlobals();
        world.AddTeardownHook(scenes::ResetGameGlobals);
        eng::GameObject* game = world.CreateObject("Game");
        config = game->AddComponent<GameConfig>();
        ui = game->AddComponent<UIManager>();
        scenes::SetUpSounds(*game->AddComponent<AudioManager>());
        // Play is started by hand below, not by the main scene's start.
        config->IsFirstTime = true;
        config->gameTools = std::move(catalog);
        config->gameTools.liftTools[0].Owned = config->gameTools.liftTools[0].Using = true;
        config->CaculationLeaderBoad();
        manager = world.CreateObject("GameManager")->AddComponent<GameManager>();
        if (startPlay) manager->OnStart();
    }
    GameData& data() { return config->gameData; }

    // Runs frames of 1/60 s. The loading sequence that GameConfig starts on its first frame is
    // stopped: this world is already set up by hand.
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) {
            world.Frame(dt);
            config->StopAllTasks();
        }
    }
};

// Counts raises of an event while it lives.
struct Counter {
    int count = 0;
    void Hit() { ++count; }
};

} // namespace testing_support
