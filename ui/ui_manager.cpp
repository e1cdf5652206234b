#include "ui/ui_manager.h"

#include "core/game_config.h"
#include "core/game_events.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "gameplay/lift_tools.h"
#include "ui/main_ui.h"
#include "ui/upgrade_ui.h"

void UIManager::Awake() { ClaimInstance(); }

void UIManager::OnDestroy() { ReleaseInstance(); }

eng::GameObject* UIManager::MainObject() const { return mainUI ? &mainUI->gameObject() : nullptr; }

void UIManager::OnStart() {
    gameConfig = GameConfig::Instance;
    if (gameConfig) DisplayRank(gameConfig->FindPlayerRank());
}

void UIManager::Update() {
    if (!gameConfig) return;
    if (gameConfig->GetGameMode() != Helper::GameMode::Pause && mainUI) mainUI->OnUpdate();
}

void UIManager::StartGame(bool _isFirstTime) {
    if (startUI) startUI->SetActive(_isFirstTime);
    if (eng::GameObject* m = MainObject()) m->SetActive(!_isFirstTime);
    if (battleUI) battleUI->SetActive(false);
}

void UIManager::startMain() {
    if (mainUI) mainUI->OnStart();
    if (pnlUpgrade) pnlUpgrade->OnStart(); // the upgrade rows, while the panel is still hidden
    const bool firstRun = GameConfig::Instance && GameConfig::Instance->IsFirstTime;
    if (mainUI) {
        mainUI->DisplayHigh(!firstRun);
        mainUI->DisplayHighScore(!firstRun);
    }
    if (txtPlayerName && GameConfig::Instance) {
        DisplayPlayerName(true);
        txtPlayerName->text = GameConfig::Instance->gameData.Name();
    }
    // The battle button and the shop join the screen with their own screens.
}

void UIManager::BackMain() {
    if (startUI) startUI->SetActive(false);
    if (battleUI) battleUI->SetActive(false);
    GameEvents::OnBattleMethod(false);
    if (eng::GameObject* m = MainObject()) m->SetActive(true);
    if (GameConfig::Instance) GameConfig::Instance->SetGameMode(Helper::GameMode::Main);
    DisplayPlayerName(true);
}

void UIManager::OpenOfflineUI() { ++offlinePanelsOpened; }

void UIManager::DisplayRank(int32_t rank) {
    shownRank = rank;
    if (!txtRank) return;
    txtRank->text = "#" + std::to_string(rank);
    eng::GameObject* badge = txtRank->gameObject().Parent();
    if (!badge || !badge->activeInHierarchy()) return;
    eng::TweenSystem& tweens = world().tweens();
    tweens.Kill(*badge);
    badge->transform().localScale = {1, 1, 1};
    tweens.Scale(badge->transform(), 1.1f, 0.2f).SetEase(eng::Ease::Linear).OnComplete([badge] {
        badge->world().tweens().Scale(badge->transform(), 1.0f, 0.1f).SetEase(eng::Ease::Linear);
    });
}

void UIManager::MoneyPopup(eng::Vec3) { ++moneyPopups; }

void UIManager::UpdateHigh(eng::Vec3 _highPos) {
    if (mainUI) mainUI->UpdateHigh(_highPos);
}

void UIManager::UpdateHighScore(eng::Vec3 _pos, bool _IsHideHigh) {
    if (mainUI) mainUI->UpdateHighScore(_pos, _IsHideHigh);
}

void UIManager::UpdateTextName(eng::Vec3 _namePos) {
    if (txtPlayerName) PlaceAtWorldPoint(txtPlayerName->gameObject(), _namePos);
}

void UIManager::DisplayPlayerName(bool enable) {
    if (txtPlayerName) txtPlayerName->gameObject().SetActive(enable);
}

void UIManager::StartLifting() {
    const bool main = GameConfig::Instance && GameConfig::Instance->GetGameMode() == Helper::GameMode::Main;
    if (main) {
        if (liftingTool) liftingTool->StartLifting();
    } else if (battleLiftTool) {
        battleLiftTool->StartLifting();
    }
}

void UIManager::SetUpToolUsing() {
    if (liftingTool) liftingTool->SetUp();
}

void UIManager::OnBuyNewItem(int32_t) {}

void UIManager::LiftPopup(float, eng::Vec3) {}

int32_t UIManager::TotalUpgrade() const { return pnlUpgrade ? pnlUpgrade->TotalUpgrade() : 0; }
