/*
 * Starts lifts from taps and a countdown, and turns the camera rig towards a yaw set by swipes.
 * Update drives it all, and DoLift raises IsLifting, then announces the start to the game events
 * and the UI manager. That flag holds back further lifts until the finish event, a battle start or
 * a battle end clears it. In the main mode OnFinishLift also reloads the countdown and, once the
 * tap window has run out, puts back the default lift timing.
 */
#include "gameplay/lifting_controller.h"

#include "core/game_config.h"
#include "core/game_events.h"
#include "core/haptics.h"
#include "economy/game_manager.h"
#include "engine/services.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "gameplay/camera_controller.h"
#include "services/audio_manager.h"
#include "ui/ui_manager.h"

#include <algorithm>

namespace {
constexpr float kTapWindow = 0.6f;
constexpr float kYawLimit = 40.0f;
constexpr float kZoomSwipe = 10.0f;
} // namespace

void LiftingController::Start() {
    uiManager = UIManager::Instance;
    gameManager = GameManager::Instance;
    gameConfig = GameConfig::Instance;
    cam = world().Find("CameraRig/Main Camera");
}

void LiftingController::OnEnable() {
    GameEvents::OnFinishLifting.Add(this, &LiftingController::OnFinishLift);
    GameEvents::OnHalfLiftingTool.Add(this, &LiftingController::UpdateLift);
    GameEvents::OnBattle.Add(this, &LiftingController::OnStartBattle);
    GameEvents::OnFinishBattle.Add(this, &LiftingController::OnFinishBattle);
}

void LiftingController::OnDisable() {
    GameEvents::OnFinishLifting.Remove(this, &LiftingController::OnFinishLift);
    GameEvents::OnHalfLiftingTool.Remove(this, &LiftingController::UpdateLift);
    GameEvents::OnBattle.Remove(this, &LiftingController::OnStartBattle);
    GameEvents::OnFinishBattle.Remove(this, &LiftingController::OnFinishBattle);
}

void LiftingController::Update() {
    if (!gameConfig || !gameManager) return;
    const Helper::GameMode mode = gameConfig->GetGameMode();
    if (mode == Helper::GameMode::Pause) return;
    Rotate();
    const float dt = world().clock().DeltaTime();
    timeBonusOnTap -= dt;
    // Only the flag drops here; the tap timing itself lasts until the next OnFinishLift in the
    // main mode.
    if (timeBonusOnTap <= 0 && IsTap) IsTap = false;
    // A tap during a lift is not queued and does not renew the tap window, because input is read
    // below this line.
    if (IsLifting) return;
    if (world().input().pointerDownThisFrame && !IsPointerOverUIObject()) {
        if (gameManager->OffsetTimeliftOnTap() != Constants::offsetTimeliftOnTap)
            gameManager->OffsetTimeliftOnTap(Constants::offsetTimeliftOnTap);
        IsTap = true;
        timeBonusOnTap = kTapWindow;
        // Before a battle is in play, a tap still opens the bonus window but starts no lift.
        if (mode == Helper::GameMode::Battle && gameManager->GetBattleState() != Helper::BattleState::Playing) return;
        DoLift();
    }
    if (gameConfig->GetGameMode() == Helper::GameMode::Main && !IsLifting) AuToClick();
}

// Runs only between lifts, so the time is a pause after each lift, not a fixed period. The
// countdown begins at 0, so the first main-mode frame can already lift.
void LiftingController::AuToClick() {
    timeAutoClick -= world().clock().DeltaTime();
    if (timeAutoClick <= 0) DoLift();
}

void LiftingController::DoLift() {
    // Set before the events go out, so a handler that ends the lift at once can clear it; set
    // afterwards, it would stay raised and block later lifts.
    IsLifting = true;
    if (AudioManager::Instance) AudioManager::Instance->Play("Lifting");
    RequestHaptic(eng::HapticPulse::Medium);
    GameEvents::OnStartLiftingMethod();
    if (uiManager) uiManager->StartLifting();
}

void LiftingController::OnFinishLift() {
    IsLifting = false;
    // The flag is cleared above this test, so lifts in a battle are released too; the countdown
    // and timing belong to the main mode.
    if (!gameConfig || !gameManager || gameConfig->GetGameMode() != Helper::GameMode::Main) return;
    timeAutoClick = gameManager->TimeAutoClick();
    GameEvents::OnCheckHighAIMethod(gameManager->CharScale(false, -1));
    if (!IsTap && gameManager->OffsetTimeliftOnTap() != Constants::offsetTimeliftOnTapDefault)
        gameManager->OffsetTimeliftOnTap(Constants::offsetTimeliftOnTapDefault);
}

void LiftingController::UpdateLift(bool) {
    if (gameManager) gameManager->FinishLift(false);
}

void LiftingController::OnStartBattle(bool start) {
    if (start) IsLifting = false;
}

void LiftingController::OnFinishBattle() { IsLifting = false; }

bool LiftingController::IsPointerOverUIObject() const {
    return world().ui().IsPointerOverControl();
}

void LiftingController::Rotate() {
    const eng::Input& in = world().input();
    if (in.touches.size() == 1) {
        const eng::Touch& t = in.touches[0];
        switch (t.phase) {
        case eng::TouchPhase::Began:
        case eng::TouchPhase::Stationary:
            // A resting finger restarts the swipe from where it is, and with its distance back at
            // 0, lifting it then asks for no zoom pulse.
            startPos = {t.position.x, t.position.y, 0};
            _distance = 0;
            break;
        case eng::TouchPhase::Moved: {
            endPos = {t.position.x, t.position.y, 0};
            const float width = in.screenWidth > 0 ? in.screenWidth : 1.0f;
            // With a gain of 60, a finger a quarter of the screen width from the start gives 60 *
            // 0.25 = 15 degrees. The length counts vertical movement as well, while the sign comes
            // from x alone.
            _distance = offsetDistance * (endPos - startPos).Length() / width;
            eulAngleY += endPos.x < startPos.x ? -_distance : _distance;
            eulAngleY = std::clamp(eulAngleY, -kYawLimit, kYawLimit);
            break;
        }
        case eng::TouchPhase::Ended:
            if (_distance >= kZoomSwipe) {
                ++zoomPulses;
                if (CameraController* camera = CameraController::Main(world())) camera->ZoomOutIn();
            }
            startPos = {};
            endPos = {};
            break;
        case eng::TouchPhase::Canceled: break;
        }
    }
    eng::GameObject* rig = cam ? cam->Parent() : nullptr;
    if (!rig) return;
    const eng::Vec3 e = rig->transform().LocalEulerAngles();
    // Brings the angle into the signed range of the target: 350 becomes -10, so the rig turns the
    // short way to a target within 40 degrees either side.
    const float y = e.y > 180 ? e.y - 360 : e.y;
    // At speed 6 and a 1/60 s frame, t is 0.1, a tenth of the remaining angle; the clamp stops a
    // long frame from overshooting.
    const float t = std::clamp(rotateSpeed * world().clock().DeltaTime(), 0.0f, 1.0f);
    rig->transform().SetLocalEulerAngles({e.x, y + (eulAngleY - y) * t, e.z});
}
