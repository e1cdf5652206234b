#include "scenes/game_scenes.h"

#include "ads/max_manager.h"
#include "core/catalog_content.h"
#include "core/game_config.h"
#include "core/game_events.h"
#include "economy/game_manager.h"
#include "engine/world.h"
#include "gameplay/lift_tools.h"
#include "gameplay/lifting_controller.h"
#include "services/audio_manager.h"
#include "ui/feedback.h"
#include "gameplay/ais_manager.h"
#include "gameplay/camera_controller.h"
#include "gameplay/char_controller.h"
#include "scenes/battle_stage.h"
#include "scenes/character_stage.h"
#include "scenes/fps_label.h"
#include "scenes/pool_templates.h"
#include "scenes/screens.h"
#include "services/pool.h"
#include "ui/ui_manager.h"

namespace scenes {
namespace {

void BuildLoadingScene(eng::World& world, bool showFps) {
    // The kept object: everything that lives for the whole run.
    eng::GameObject* game = world.CreateObject("Game");
    auto* config = game->AddComponent<GameConfig>();
    config->gameTools = MakeCatalog();
    auto* ui = game->AddComponent<UIManager>();
    SetUpSounds(*game->AddComponent<AudioManager>());
    BuildPools(world, game, *game->AddComponent<Pool>());
    game->AddComponent<MAXManager>();

    // Screens live under the kept object so the hub can show them from the loading scene on.
    BuildKeptScreens(world, game, *ui);
    BuildLoadingScreen(world);
    if (showFps) AddFrameRateLabel(world, game);
}

void BuildMainScene(eng::World& world) {
    auto* manager = world.CreateObject("GameManager")->AddComponent<GameManager>();
    CharController* player = AddPlayerStage(world);
    manager->playerCharacter = &player->gameObject();
    manager->charController = player;
    // Looked up in the world rather than returned by a builder, so the stage with its camera rig
    // must be built before this line.
    manager->cameraController = world.FindComponent<CameraController>(true);
    manager->aisManager = world.CreateObject("AIsManager")->AddComponent<AIsManager>();
    world.CreateObject("LiftingController")->AddComponent<LiftingController>();
    AddBattleOpponent(world);
    // Dereferences the AIsManager pointer, so that field must be filled before this call.
    AddRivals(world, *manager->aisManager);
}

} // namespace

void SetUpSounds(AudioManager& audio) {
    // The clips are the device's (synthesised by the window game); the names are the game's.
    audio.sounds = {{"Lifting", "Lifting", 1.0f}, {"BuyItem", "BuyItem", 1.0f}, {"btnSell", "btnSell", 1.0f},
                    {"Money", "Money", 1.0f},
                    // The answers to the player's actions besides the rules' own four.
                    {"Tap", "Tap", 0.5f},        // a tap on the stage that starts nothing
                    {"Click", "Click", 1.0f},    // a button pressed
                    {"PanelOpen", "PanelOpen", 1.0f}, {"PanelClose", "PanelClose", 1.0f},
                    {"Tick", "Tick", 1.0f},      // the battle's count-down: 3, 2, 1
                    {"Go", "Go", 1.0f},          // ... and go
                    {"Win", "Win", 1.0f}, {"Lose", "Lose", 1.0f},
                    {"Claim", "Claim", 1.0f},    // a reward claimed
                    {"Upgrade", "Upgrade", 1.0f}};
    audio.backgroundSounds = {{"Music", "Music", 0.6f}, {"Music2", "Music2", 0.6f}, {"Music3", "Music3", 0.6f}};
}

void ResetGameGlobals() {
    GameEvents::ClearAll();
    fx::SetObserver(nullptr, nullptr);
    eng::ResetAllInstances();
}

void InstallGame(eng::World& world, bool showFps) {
    // Drops handlers and instances left from an earlier world; handlers added to GameEvents before
    // InstallGame are lost too.
    ResetGameGlobals();
    // showFps is captured by value because the builder can run after InstallGame has returned.
    world.RegisterScene(kLoadingScene, [showFps](eng::World& w) { BuildLoadingScene(w, showFps); });
    world.RegisterScene(kMainScene, BuildMainScene);
    world.AddTeardownHook(ResetGameGlobals);
}

} // namespace scenes
