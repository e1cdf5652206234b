#include "ui/main_ui.h"

#include "core/convert_money.h"
#include "core/game_config.h"
#include "core/game_events.h"
#include "economy/game_manager.h"
#include "engine/camera.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "gameplay/lift_tools.h"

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
}

void MainUI::OnStart() {
    gameConfig = GameConfig::Instance;
    // The upgrade panel, offers and reward widgets start here as they join the screen.
    GameEvents::OnGoldChangeMethod();
    OnLiftChange(); // the height needs the GameManager, which exists from here on
}

void MainUI::OnUpdate() {}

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
