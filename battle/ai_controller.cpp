#include "battle/ai_controller.h"

#include "core/game_config.h"
#include "core/game_events.h"
#include "economy/game_manager.h"
#include "engine/animator.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "ui/main_ui.h"
#include "ui/ui_animation.h"

// ---------------------------------------------------------------- speech bubble

void TalkBox::Talk() {
    if (sayings.empty()) return;
    // The index wraps when read, not when advanced: after three sayings it rests at 3, and the
    // next call resets it to 0. This also covers a list that has become shorter.
    if (indexSaying >= static_cast<int32_t>(sayings.size()) || indexSaying < 0) indexSaying = 0;
    if (txtTalk) txtTalk->text = sayings[static_cast<size_t>(indexSaying)];
    ++indexSaying;
}

// ---------------------------------------------------------------- rival

float AIController::RestHeight() const {
    const GameManager* gm = GameManager::Instance;
    return gm ? gm->CharScale(true, offset * LiftValue) : 0.0f;
}

// Extends RestHeight by n more lifts. With LiftValue 10 and offset 4, rest is the scale for 40 and
// steps 1 to 4 are those for 50, 60, 70 and 80.
float AIController::StepHeight(int n) const {
    const GameManager* gm = GameManager::Instance;
    return gm ? gm->CharScale(true, LiftValue * (n + offset)) : 0.0f;
}

void AIController::OnStart() {
    if (!anim) anim = gameObject().GetComponentInChildren<eng::Animator>(true);
    IsDoingAnimation = false;
    // A negative choice becomes a huge unsigned number here, so the size test below rejects it
    // too.
    const auto choice = static_cast<size_t>(liftChoose);
    if (LiftPos && choice < lstLift.size() && lstLift[choice]) {
        eng::GameObject* copy = world().Instantiate(*lstLift[choice], LiftPos);
        copy->transform().localPosition = {};
        copy->SetActive(true);
    }
    if (uiTalk && !uiTalk->Children().empty()) {
        eng::GameObject* bubble = uiTalk->Children().front();
        talkBox = bubble->GetComponent<TalkBox>();
        bubble->SetActive(true);
        uiAnimation = bubble->GetComponent<UIAnimation>();
    }
    if (model) model->transform().localScale = eng::Vec3{1, 1, 1} * RestHeight();
    Talk();
}

void AIController::Talk() {
    talking = true;
    OpenBubble();
}

void AIController::OpenBubble() {
    bubbleShown = true;
    talkCountdown = kTimeHide;
    if (uiTalk) uiTalk->SetActive(true);
    if (talkBox) talkBox->gameObject().SetActive(true);
    if (uiAnimation) uiAnimation->ShowUI(true);
    if (talkBox) talkBox->Talk();
}

void AIController::CheckHigh(float _charHight) {
    // A resting height of 3 sets the threshold at 2. The flag stays set after the last step until
    // ResetChar or OnStart clears it, so repeated height events do not restart the growth.
    if (IsDoingAnimation || _charHight < 2 * RestHeight() / 3) return;
    if (anim) anim->SetLayerWeight(1, 0.5f);
    IsDoingAnimation = true;
    StartGrowthLift(1);
}

void AIController::StartGrowthLift(int n) {
    growthStep = n;
    growthCountdown = n == 1 ? kWaitHalfTime : kWaitTime;
    // The press lives on the layer its name gives (the rig's both-arms press), not on the lift
    // layer whose weight the growth raises; naming that layer here would find no such state.
    if (anim) anim->Play("LiftWeight.LiftWeight", anim->GetLayerIndex("LiftWeight"), 0);
}

// A reset during a growth does not stop it: the remaining steps still scale the rival up.
void AIController::ResetChar() {
    // With the flag cleared, the next height event may start over at step 1, replacing any growth
    // still counting down.
    IsDoingAnimation = false;
    if (anim) anim->SetLayerWeight(1, 0);
    if (model) world().tweens().Scale(model->transform(), eng::Vec3{1, 1, 1} * RestHeight(), kResetSeconds);
}

void AIController::OnEnable() {
    GameEvents::OnCheckHighAI.Add(this, &AIController::CheckHigh);
    GameEvents::OnResetAI.Add(this, &AIController::ResetChar);
}

// Hiding a rival ends its loops; showing it again restarts only the talk loop (Talk).
void AIController::OnDisable() {
    GameEvents::OnCheckHighAI.Remove(this, &AIController::CheckHigh);
    GameEvents::OnResetAI.Remove(this, &AIController::ResetChar);
    talking = false;
    growthStep = 0;
    // The bubble holder sits on the screen canvas, not under the rival, so it has to be hidden
    // separately.
    if (uiTalk) uiTalk->SetActive(false);
}

void AIController::Update() {
    const float dt = world().clock().DeltaTime();
    if (talking) {
        talkCountdown -= dt;
        if (talkCountdown <= 0) {
            if (bubbleShown) {
                bubbleShown = false;
                // Adding keeps the overshoot: a countdown at -0.02 s gives a pause of 5.98 s.
                // Opening sets the full time afresh.
                talkCountdown += kTimeShow;
                if (uiAnimation) uiAnimation->ShowUI(false);
                else if (talkBox) talkBox->gameObject().SetActive(false);
            } else {
                OpenBubble();
            }
        }
    }
    if (growthStep > 0) {
        growthCountdown -= dt;
        if (growthCountdown <= 0) {
            const int n = growthStep;
            // Each scaling takes 1.05 s and the next step comes at least 1.1 s later, so one
            // growth ends before another begins.
            if (model) world().tweens().Scale(model->transform(), eng::Vec3{1, 1, 1} * StepHeight(n), kGrowSeconds);
            if (n < 4) StartGrowthLift(n + 1);
            else growthStep = 0;
        }
    }
}

void AIController::LateUpdate() {
    const GameConfig* config = GameConfig::Instance;
    if (!config || config->GetGameMode() != Helper::GameMode::Main || !world().presentation) return;
    if (LiftPos && handPos && LiftPos != handPos) {
        LiftPos->transform().SetPosition(handPos->transform().Position());
        LiftPos->transform().SetRotation(handPos->transform().Rotation());
    }
    // A rival the scene's layout stood out of the picture (no room beside the player) keeps quiet.
    if (offStage) {
        if (uiTalk) uiTalk->SetActive(false);
        return;
    }
    if (uiTalk && talkAnchor && PlaceAtWorldPoint(*uiTalk, talkAnchor->transform().Position(), talkOffset))
        KeepInFreeSpace(*uiTalk); // into free space, or hidden while there is none
}
