/*
 * Plays the opponent in a lifting battle. InitAI picks a tool near the player's, a body, a name
 * and the lift timing, then announces them to the battle display. Update starts lifts by a timer;
 * StartLift puts each in a slot of pending, and when the slot's wait runs out Update adds
 * liftValue to the manager's battleAILift. LateUpdate reads that total to grow and place the
 * model.
 */
#include "battle/ai_battle.h"

#include "core/catalog.h"
#include "core/constants.h"
#include "core/game_config.h"
#include "core/game_events.h"
#include "core/numeric.h"
#include "economy/game_manager.h"
#include "engine/animator.h"
#include "engine/services.h"
#include "engine/world.h"
#include "gameplay/char_controller.h"
#include "gameplay/model_infor.h"
#include "services/audio_manager.h"

#include <algorithm>

namespace {
// A negative slot is free; zero or more is the time until a lift scores.
constexpr float kNoPending = -1;

// count must be at least 1, as both callers check: with 0 the answer for a non-negative index
// would be -1. With 5 entries, -1 gives 0 and 5 gives 4.
int32_t ClampIndex(int32_t i, size_t count) {
    if (i < 0) return 0;
    const auto last = static_cast<int32_t>(count) - 1;
    return i > last ? last : i;
}
} // namespace

void AIBattle::InitAI() {
    GameManager* gm = GameManager::Instance;
    GameConfig* config = GameConfig::Instance;
    if (!gm || !config || config->gameTools.liftTools.empty()) return;
    eng::Random& random = eng::CurrentServices().random;
    std::vector<LiftTool>& tools = config->gameTools.liftTools;

    int32_t i = gm->toolUsing ? gm->GetIndexToolByName(gm->toolUsing->name) : 0;
    const int32_t r = random.Range(0, 100);
    // A draw up to 29 takes the tool before the player's, 70 or more the one after, and the rest
    // the same one. The clamp keeps the first and last tools in range.
    if (r <= 29) i -= 1;
    else if (r >= 70) i += 1;
    i = ClampIndex(i, tools.size());
    // Points into the config's own list, so it holds only while that list is not reallocated.
    aiLift = &tools[static_cast<size_t>(i)];
    liftValue = aiLift->value;
    if (liftTrans && toolTemplates) {
        for (eng::GameObject* child : toolTemplates->Children()) {
            if (child->Name() != aiLift->prefab) continue;
            // The copy's HeldTool sets its model to the grip of the opponent's hands.
            eng::GameObject* copy = world().Instantiate(*child, liftTrans);
            copy->transform().localPosition = {};
            copy->SetActive(true);
            break;
        }
    }

    const auto gender = static_cast<Helper::Gender>(random.Range(0, 2));
    if (modelInfor) modelInfor->ChangeGender(gender, true);

    const std::vector<TimeLift>& levels = config->gameTools.TimeLifts;
    const int32_t level = config->gameData.LevelLift();
    const float s = levels.empty() ? 1.0f : levels[static_cast<size_t>(ClampIndex(level, levels.size()))].speed;
    timeLiftShow = s;
    timeLift = s * 0.5f;
    // With s = 1 and a frame of 0.02 s, timeLift is 0.5 and the wait is 0.25 - 0.02 = 0.23 s.
    waitUpdateLift = timeLift * 0.5f - world().clock().DeltaTime();
    if (anim && timeLift > 0) anim->SetFloat(Constants::LIFTSPEED, gm->TimeLiftDefault() / timeLift);

    const std::vector<std::string>& names = gender == Helper::Gender::Boy ? config->boyName : config->girlName;
    if (!names.empty()) aiName = names[static_cast<size_t>(random.Range(0, static_cast<int32_t>(names.size())))];
    pending.fill(kNoPending);
    pendingReady_ = true;
    DisplayBattleUI();
}

void AIBattle::DisplayBattleUI() { GameEvents::OnDisplayUIBattleMethod(aiLift, timeLiftShow, aiName); }

int AIBattle::PendingCount() const {
    if (!pendingReady_) return 0;
    return static_cast<int>(std::count_if(pending.begin(), pending.end(), [](float p) { return p >= 0; }));
}

// Uses the first free slot; when none is free the animation still plays but no score is queued.
void AIBattle::StartLift() {
    if (AudioManager::Instance) AudioManager::Instance->Play("Lifting");
    if (anim) anim->Play("LiftLayer.LiftLeftHand", 1, 0);
    if (!pendingReady_) {
        pending.fill(kNoPending);
        pendingReady_ = true;
    }
    for (float& p : pending) {
        if (p >= 0) continue;
        // On a long frame waitUpdateLift can be negative, which would mark the slot as free and
        // lose the lift.
        p = std::max(waitUpdateLift, 0.0f);
        return;
    }
}

// The lift schedule looks only at the battle state, not at the game mode; a lift started just
// before the clock runs out still scores after the finish.
void AIBattle::Update() {
    GameManager* gm = GameManager::Instance;
    if (!gm) return;
    const float dt = world().clock().DeltaTime();
    if (pendingReady_) {
        for (float& p : pending) {
            if (p < 0) continue;
            p -= dt;
            if (p > 0) continue;
            p = kNoPending;
            gm->battleAILift = WrappingAdd(gm->battleAILift, liftValue);
        }
    }
    if (gm->battleState != Helper::BattleState::Playing) return;
    _localTimeLift += dt;
    if (_localTimeLift < timeLift + offsetTimeLift) return;
    StartLift();
    // Subtracting keeps the overshoot: 0.51 against 0.5 carries 0.01 on. It must come before
    // offsetTimeLift is drawn anew, so that the same threshold is taken off.
    _localTimeLift -= timeLift + offsetTimeLift;
    eng::Random& random = eng::CurrentServices().random;
    const int32_t r = random.Range(0, 100);
    offsetTimeLift = r > 50 ? 0.0f : random.Range(dt, 5 * dt);
}

void AIBattle::LateUpdate() {
    GameManager* gm = GameManager::Instance;
    if (!gm || !modelTrans) return;
    if (liftTrans && handTrans && liftTrans != handTrans) {
        liftTrans->transform().SetPosition(handTrans->transform().Position());
        liftTrans->transform().SetRotation(handTrans->transform().Rotation());
    }
    scale = gm->CharScale(true, gm->battleAILift);
    eng::Transform& model = modelTrans->transform();
    const float gap = scale - model.localScale.x;
    // Growth speeds up with the gap, while shrinking uses a fixed rate of 1.
    distanceScale = gap <= 0 ? 1.0f : gap;
    // The clamp stops a long frame from overshooting the target.
    const float k = std::clamp(distanceScale * Constants::SCALESPEED * world().clock().DeltaTime(), 0.0f, 1.0f);
    model.localScale = eng::Lerp(model.localScale, eng::Vec3{scale, scale, scale}, k);
    if (modelInfor) modelInfor->UpdateBlendShapes(true, gm->battleAILift);
    // Uses the scale just updated above, so the position follows the growth.
    const eng::Vec3 place{startPosX + model.localScale.x * Constants::offsetMoveOnBattle * 0.1f, 0, 0};
    transform().localPosition = eng::Lerp(transform().localPosition, place, k);
}

// Points a clone's fields at its own parts instead of the original's.
void AIBattle::RemapReferences(const eng::CloneMap& map) {
    map.Remap(modelTrans);
    map.Remap(handTrans);
    map.Remap(liftTrans);
    map.Remap(anim);
    map.Remap(modelInfor);
}
