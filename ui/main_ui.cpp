#include "ui/main_ui.h"

#include "core/convert_money.h"
#include "core/game_config.h"
#include "core/game_events.h"
#include "economy/game_manager.h"
#include "engine/camera.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "gameplay/lift_tools.h"
#include "ui/bag_ui.h"
#include "ui/offer_ui.h"
#include "ui/reward_ui.h"
#include "ui/ui_animation.h"
#include "ui/ui_manager.h"
#include "ui/upgrade_ui.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

bool PlaceAtWorldPoint(eng::GameObject& uiObject, eng::Vec3 worldPosition, eng::Vec2 canvasOffset) {
    eng::World& world = uiObject.world();
    const eng::Camera* cam = eng::Camera::Main(world);
    if (!cam) return false;
    eng::Vec3 canvas = cam->WorldToCanvasPoint(worldPosition);
    if (canvas.z <= 0) {
        // Behind the camera the projection comes out mirrored through the centre: send the label
        // far out on the side where the point really is (off screen, or to the edge of an area).
        const float cx = eng::kCanvasWidth * 0.5f, cy = eng::kCanvasHeight * 0.5f;
        canvas.x = cx - (canvas.x - cx) * 1000.0f;
        canvas.y = cy - (canvas.y - cy) * 1000.0f;
        if (!std::isfinite(canvas.x) || !std::isfinite(canvas.y)) canvas = {cx, cy + 1e6f, 0}; // in the camera's plane
    }
    // UI world positions are reference pixels of the canvas (it sits at their centre).
    uiObject.transform().SetPosition({canvas.x + canvasOffset.x, canvas.y + canvasOffset.y, 0});
    return true;
}

namespace {

void KeepInside(eng::GameObject& uiObject, const eng::Rect& area) {
    if (!(area.min.x < area.max.x && area.min.y < area.max.y)) return;
    eng::Vec3 p = uiObject.transform().Position();
    p.x = std::clamp(p.x, area.min.x, area.max.x);
    p.y = std::clamp(p.y, area.min.y, area.max.y);
    uiObject.transform().SetPosition(p);
}

} // namespace

void MainUI::OnEnable() {
    GameEvents::OnGoldChange.Add(this, &MainUI::OnGoldChange);
    GameEvents::OnLiftChange.Add(this, &MainUI::OnLiftChange);
    GameEvents::OnHighScoreChange.Add(this, &MainUI::OnHighScoreChange);
    GameEvents::OnCheckGoldState.Add(this, &MainUI::RefreshUpgradeBadge);
    // The screen may come up after the loaded record raised its changes (a returning player):
    // show what the record holds now rather than waiting for the next change.
    OnGoldChange();
    OnLiftChange();
    OnHighScoreChange();
}

void MainUI::OnDisable() {
    GameEvents::OnGoldChange.Remove(this, &MainUI::OnGoldChange);
    GameEvents::OnLiftChange.Remove(this, &MainUI::OnLiftChange);
    GameEvents::OnHighScoreChange.Remove(this, &MainUI::OnHighScoreChange);
    GameEvents::OnCheckGoldState.Remove(this, &MainUI::RefreshUpgradeBadge);
}

void MainUI::OnStart() {
    gameConfig = GameConfig::Instance;
    if (offerUI) offerUI->gameObject().SetActive(true);
    if (pnlUpgrade) pnlUpgrade->OnStart(); // the upgrade rows, while the panel is still hidden
    if (offerUI) offerUI->OnStart();
    if (rewardUI) rewardUI->OnStart();
    // A button whose panel is not on the screen stays hidden.
    if (btnUpgrade) btnUpgrade->SetActive(pnlUpgrade != nullptr);
    GameEvents::OnGoldChangeMethod();
    OnLiftChange(); // the height needs the GameManager, which exists from here on
}

void MainUI::OnUpdate() {
    if (offerUI) offerUI->OnUpdate();
    if (rewardUI) rewardUI->OnUpdate();
}

namespace {
void OpenPanel(eng::GameObject& panel) {
    panel.SetActive(true);
    if (UIAnimation* anim = panel.GetComponent<UIAnimation>()) anim->ShowUI(true);
}
} // namespace

void MainUI::OpenPnlUpgrade() {
    if (pnlUpgrade) pnlUpgrade->Open();
}

void MainUI::OpenPnlBag() {
    if (bagUI) OpenPanel(bagUI->gameObject());
}

int32_t MainUI::TotalUpgrade() const { return pnlUpgrade ? pnlUpgrade->TotalUpgrade() : 0; }

void MainUI::RefreshUpgradeBadge() {
    if (!upgradeBadge) return;
    const int32_t n = UIManager::Instance ? UIManager::Instance->TotalUpgrade() : 0;
    upgradeBadge->SetActive(n > 0);
    if (n > 0 && txtUpgradeBadge) txtUpgradeBadge->text = std::to_string(n);
}

void MainUI::SellLift() {
    DisplayHigh(true);
    if (GameConfig::Instance && GameConfig::Instance->IsFirstTime) DisplayHighScore(true);
    if (GameManager::Instance) GameManager::Instance->SellLift();
}

void MainUI::DisplayHigh(bool _IsEnable) {
    if (txtHigh && txtHigh->gameObject().Parent()) txtHigh->gameObject().Parent()->SetActive(_IsEnable);
}

void MainUI::DisplayHighScore(bool _IsEnable) {
    if (txtHighScore && txtHighScore->gameObject().Parent())
        txtHighScore->gameObject().Parent()->SetActive(_IsEnable);
}

void MainUI::UpdateHigh(eng::Vec3 _highPos) {
    if (!txtHigh || !txtHigh->gameObject().Parent()) return;
    eng::GameObject& frame = *txtHigh->gameObject().Parent();
    if (PlaceAtWorldPoint(frame, _highPos, highLabelOffset)) KeepInside(frame, highLabelArea);
}

void MainUI::UpdateHighScore(eng::Vec3 _pos, bool _IsHideHigh) {
    DisplayHigh(!_IsHideHigh);
    if (!txtHighScore || !txtHighScore->gameObject().Parent()) return;
    eng::GameObject& frame = *txtHighScore->gameObject().Parent();
    if (PlaceAtWorldPoint(frame, _pos, highScoreLabelOffset)) KeepInside(frame, highScoreLabelArea);
}

void MainUI::StartLifting() {
    if (liftingTool) liftingTool->StartLifting();
}

void MainUI::SetUpToolUsing() {
    if (liftingTool) liftingTool->SetUp();
}

void MainUI::OnGoldChange() {
    if (txtGold && GameConfig::Instance)
        txtGold->text = ConvertMoney::ConvertLongNumToMoneyText(GameConfig::Instance->Gold(), 2);
    RefreshUpgradeBadge();
}

void MainUI::OnLiftChange() {
    if (!GameConfig::Instance) return;
    if (txtLift) txtLift->text = ConvertMoney::ConvertLongNumToMoneyText(GameConfig::Instance->Lift(), 2);
    if (txtHigh && GameManager::Instance)
        txtHigh->text = ConvertMoney::OneDecimal(GameManager::Instance->CharScale(false, -1)) + " ft";
}

void MainUI::OnHighScoreChange() {
    if (txtHighScore && GameConfig::Instance)
        txtHighScore->text = "HIGH SCORE: \n" + ConvertMoney::OneDecimal(GameConfig::Instance->gameData.HighScore()) + "ft";
}
