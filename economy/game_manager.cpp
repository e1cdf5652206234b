// game_manager.cpp: GameManager's start of play and life cycle. The rules it holds are in a file
// per concern: game_manager_selling.cpp (rewards and selling), _upgrades.cpp, _ownership.cpp,
// _boosts.cpp (timed boosts) and _battle.cpp.
#include "economy/game_manager.h"

#include "core/game_config.h"
#include "core/game_events.h"
#include "gameplay/ais_manager.h"
#include "gameplay/camera_controller.h"
#include "gameplay/char_controller.h"
#include "ui/ui_manager.h"

// Returned by reference, so a change to a tool lands in GameConfig's own table;
// GameConfig::Instance must exist.
std::vector<LiftTool>& GameManager::Catalog() const { return GameConfig::Instance->gameTools.liftTools; }

// ---------------------------------------------------------------- start of play

void GameManager::OnStart() {
    // Dereferenced unchecked below, unlike the scene's other objects, so GameConfig must exist
    // before this runs; Start checks that.
    gameConfig = GameConfig::Instance;
    uiManager = UIManager::Instance;
    gameConfig->SetGameMode(Helper::GameMode::Main);
    if (uiManager) uiManager->startMain();
    if (charController) charController->OnStart();
    InitGame();
    if (uiManager) uiManager->OpenOfflineUI();
    if (cameraController) cameraController->OnStart();
    if (aisManager) aisManager->OnStart();
}

void GameManager::InitGame() {
    GetToolsOwned();
    toolUsing = GetToolUsing();
    GetToolsNotOwned();
    SetupToolUsing();
}
// ---------------------------------------------------------------- life cycle

void GameManager::Awake() { ClaimInstance(); }

void GameManager::Start() {
    // On a first run nothing starts here; OnStart then has to be called from elsewhere.
    if (GameConfig::Instance && !GameConfig::Instance->IsFirstTime) OnStart();
}

void GameManager::OnEnable() { GameEvents::OnBattle.Add(this, &GameManager::OnBattle); }

// Undoes a running loan by setting the flags directly, without EquipToolOwned; toolUsing is left
// as it is.
void GameManager::HandBackLentTool() {
    if (!tempTool || !rewardLiftTool) return;
    if (!rewardToolWasOwned) rewardLiftTool->Owned = false;
    rewardLiftTool->Using = false;
    // Set after the lent tool's flag is cleared, so if both pointers name one tool it stays in
    // use.
    tempTool->Using = true;
    // With both pointers null, a later EndLentTool returns at once and takes nothing back twice.
    tempTool = nullptr;
    rewardLiftTool = nullptr;
}

void GameManager::OnDisable() {
    HandBackLentTool();
    GameEvents::OnBattle.Remove(this, &GameManager::OnBattle);
}

void GameManager::Update() {
    // BattleOnUpdate itself returns unless the state is Playing, so battle mode alone doesn't run
    // the clock.
    if (GameConfig::Instance && GameConfig::Instance->GetGameMode() == Helper::GameMode::Battle) BattleOnUpdate();
}

void GameManager::OnDestroy() { ReleaseInstance(); }

void GameManager::OnBattle(bool) {}
