/*
 * Drives the player's body from game events and the two per-frame passes. OnEnable subscribes the
 * handlers, and OnStart fetches the singletons and the body; Update and LateUpdate do nothing
 * until those and the model root are set. Update reads the wanted size into `scale`, and
 * LateUpdate eases the model's real scale towards it, so the labels placed in Update follow the
 * size reached so far. A tool change clones a template into a hand holder, Update moves the holder
 * onto the hand, and the copy's own HeldTool pass then sets the model against the fists.
 */
#include "gameplay/char_controller.h"

#include "core/constants.h"
#include "core/game_config.h"
#include "core/game_events.h"
#include "core/numeric.h"
#include "economy/game_manager.h"
#include "engine/animator.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "gameplay/hand_click.h"
#include "gameplay/model_infor.h"
#include "services/pool.h"
#include "ui/ui_manager.h"

#include <algorithm>

namespace {

constexpr int kLiftLayer = 1;
constexpr int kFiveHands = 5;
// Five hands at 72 degrees make a full turn (5 * 72 = 360), so this changes together with
// kFiveHands.
constexpr float kHandSpacingDegrees = 72;
constexpr float kHandInterval = 0.1f;

float Clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }

// Does not limit t: callers clamp it first, or a long frame would carry the result past b.
eng::Vec3 LerpVec(eng::Vec3 a, eng::Vec3 b, float t) { return a + (b - a) * t; }

// The first child that is not already on its way out.
eng::GameObject* FirstLiveChild(eng::GameObject& holder) {
    for (eng::GameObject* child : holder.Children())
        if (!child->PendingDestroy()) return child;
    return nullptr;
}

} // namespace

// With the default offset this is 0.115 * s: 0.05 for the first term and 0.065 for the second, so
// a scale of 10 gives 1.15.
float CharController::AnchorHeight(float s) const { return s * 0.5f * 0.1f + s * offsetHightPos; }

// Sideways the anchor follows the body, upwards the larger of body and record. With s = 6 and a
// record of 10 the default anchor gives x = 0.12 and y = 0.5. Once s passes the record, or without
// a config, both follow s.
eng::Vec3 CharController::RecordAnchor(float s) const {
    const float record = gameConfig ? std::max(s, gameConfig->gameData.HighScore()) : s;
    return {highScoreAnchor.x * s, highScoreAnchor.y * record, 0};
}

// ---------------------------------------------------------------- start of play

void CharController::OnStart() {
    gameManager = GameManager::Instance;
    uiManager = UIManager::Instance;
    gameConfig = GameConfig::Instance;
    const float s0 = modelTrans ? modelTrans->transform().localScale.y : 0.0f;
    if (highScorePos) highScorePos->transform().localPosition = RecordAnchor(s0);
    modelInfor = modelTrans ? modelTrans->GetComponentInChildren<ModelInfor>(true) : nullptr;
    // The animator has to be found before OnChangeTimeLift below, which returns at once without it
    // and would leave the lift speed unset.
    anim = modelInfor ? modelInfor->gameObject().GetComponent<eng::Animator>() : nullptr;
    OnChangeTimeLift();
    ResetPosition();
    if (uiManager && highScorePos) uiManager->UpdateHighScore(highScorePos->transform().Position(), false);
    NewModel();
}

void CharController::NewModel() {
    // Looks the body up again if it is not known yet, so the call does not depend on OnStart
    // having found it.
    if (!modelInfor && modelTrans) modelInfor = modelTrans->GetComponentInChildren<ModelInfor>(true);
    if (modelInfor) modelInfor->NewModel();
}

// With the default startPosX this is x = -0.204, a little further out than startPosX itself, from
// which the battle step in LateUpdate works out its target.
void CharController::ResetPosition() { transform().localPosition = {startPosX - 0.044f, 0, 0}; }

void CharController::OnFinishBattle() { ResetPosition(); }

// ---------------------------------------------------------------- the lift

void CharController::OnStartLifting() {
    if (!anim) return;
    const bool both = GameConfig::Instance && GameConfig::Instance->gameData.DoubleHands();
    anim->Play(both ? "LiftLayer.DoubleHand" : "LiftLayer.LiftWeight", kLiftLayer, 0);
}

void CharController::OnChangeTimeLift() {
    if (!anim || !GameManager::Instance || !GameConfig::Instance) return;
    const float now = GameConfig::Instance->TimeLift();
    // The playback speed is the inverse of the duration: a default of 2 against a current time of
    // 1 gives speed 2, so the lift clip still ends together with the lift.
    const float speed = GameManager::Instance->TimeLiftDefault() / now;
    anim->SetFloat(Constants::LIFTSPEED, speed);
}

void CharController::PopupLift(bool rightHand) {
    if (!uiManager || !gameManager) return;
    // The character's own position is the fallback when the body or the wanted hand is not there.
    eng::Vec3 at = transform().Position();
    if (modelInfor) {
        eng::GameObject* bone = rightHand ? modelInfor->RightHand : modelInfor->LeftHand;
        if (bone) at = bone->transform().Position();
    }
    uiManager->LiftPopup(static_cast<float>(FloatToInt64(gameManager->LiftReward())), at);
}

// ---------------------------------------------------------------- weights in hand

eng::GameObject* CharController::ToolTemplate() const {
    // Null means no tool in use or no template of that name; HoldCopy takes it as an order to
    // empty the hand.
    const GameManager* gm = GameManager::Instance;
    if (!gm || !gm->toolUsing || !toolTemplates) return nullptr;
    for (eng::GameObject* child : toolTemplates->Children())
        if (child->Name() == gm->toolUsing->prefab) return child;
    return nullptr;
}

void CharController::HoldCopy(eng::GameObject* holder, eng::GameObject* templ) {
    if (!holder) return;
    // Both arms share one set of grip parameters, so only the right holder sets them. Emptying the
    // right hand puts them back to 0.
    const bool right = holder == liftTrans;
    // Children already marked for destruction are passed over, so a second swap before the old
    // copy is gone still removes the current one.
    if (eng::GameObject* old = FirstLiveChild(*holder)) world().Destroy(old);
    if (right) SetGrip(templ ? templ->GetComponent<HeldTool>() : nullptr);
    if (!templ) return;
    eng::GameObject* copy = world().Instantiate(*templ, holder);
    copy->transform().localPosition = {};
    copy->SetActive(true);
    // The pop needs OnCreateEffect to have run earlier in this same frame; a copy made in any
    // other frame appears at full size.
    if (popToolFrame_ == world().clock().frameCount) PopIntoHand(*copy);
}

void CharController::OnCreateEffect(Helper::TypeEffect typeEffect) {
    // The tool just obtained is put in the hand in this frame: it pops in rather than appears.
    if (typeEffect == Helper::TypeEffect::BuyNewItem) popToolFrame_ = world().clock().frameCount;
}

void CharController::PopIntoHand(eng::GameObject& tool) {
    eng::Transform& t = tool.transform();
    // The full size is read before shrinking, as both tweens are measured from it. A size of 1
    // starts at 0.2, overshoots to 1.2 in 0.28 s and settles at 1 in another 0.14 s.
    const eng::Vec3 size = t.localScale;
    t.localScale = size * 0.2f;
    eng::Transform* target = &t;
    world().tweens().Scale(t, size * 1.2f, 0.28f).OnComplete([target, size] {
        if (eng::TweenSystem* tweens = eng::TweenSystem::Current()) tweens->Scale(*target, size, 0.14f);
    });
}

void CharController::SetGrip(const HeldTool* held) {
    // A tool can be put in the hand before OnStart has found the animator, so it is looked for
    // here too: first beside the ModelInfor, then anywhere under the model root.
    if (!anim && modelInfor) anim = modelInfor->gameObject().GetComponent<eng::Animator>();
    if (!anim && modelTrans) anim = modelTrans->GetComponentInChildren<eng::Animator>(true);
    if (!anim) return;
    anim->SetFloat(kGripParameter, held ? static_cast<float>(held->grip) : 0.0f);
    anim->SetFloat(kGripSpreadParameter, held ? held->spread : 0.0f);
}

void CharController::OnChangeLiftTool() {
    eng::GameObject* templ = ToolTemplate();
    HoldCopy(liftTrans, templ);
    // Without the double-hand state the left holder is left alone here; OnRewardDoubleHand(false)
    // is what empties it.
    if (GameConfig::Instance && GameConfig::Instance->gameData.DoubleHands()) HoldCopy(leftLiftTrans, templ);
}

void CharController::OnRewardDoubleHand(bool start) {
    if (!leftLiftTrans) return;
    if (start) {
        HoldCopy(leftLiftTrans, ToolTemplate());
        return;
    }
    const std::vector<eng::GameObject*>& children = leftLiftTrans->Children();
    // Goes from the last child to the first, so the indices still to come stay valid even if the
    // list shrinks on the way.
    for (size_t i = children.size(); i-- > 0;) world().Destroy(children[i]);
}

// ---------------------------------------------------------------- a held tool's model

void HeldTool::LateUpdate() {
    if (!model || !world().presentation) return;
    const eng::GameObject* holder = gameObject().Parent();
    // The searches up the hierarchy are repeated only when the copy changes holder. The animator
    // is dropped with the old body, so the pose is not sent to the wrong character.
    if (holder != holder_) {
        holder_ = holder;
        body_ = holder ? holder->GetComponentInParent<ModelInfor>() : nullptr;
        anim_ = nullptr;
    }
    const eng::GameObject* hand = holder ? holder->Parent() : nullptr;
    // A copy counts as left only when its holder's parent is the body's left hand; all others, and
    // copies without a body, count as right.
    const bool right = !body_ || hand != body_->LeftHand;
    // The arms take the pose of the grip (the opponent's as well as the player's).
    if (right && body_) {
        if (!anim_) anim_ = body_->gameObject().GetComponent<eng::Animator>();
        if (anim_) {
            anim_->SetFloat(kGripParameter, static_cast<float>(grip));
            anim_->SetFloat(kGripSpreadParameter, spread);
        }
    }
    eng::Transform& m = model->transform();
    // Also the fallback for a two-handed load when the body or either hand is missing, since there
    // are then no two fists to measure between.
    if (grip == Grip::OneHand || !body_ || !body_->RightHand || !body_->LeftHand) {
        m.localPosition = right ? positionRight : positionLeft;
        m.localRotation = right ? rotationRight : rotationLeft;
        m.localScale = {1, 1, 1};
        return;
    }
    // One load in both hands: the copy in the right hand shows it, that in the left stays hidden.
    if (model->activeSelf() != right) model->SetActive(right);
    // The left copy has nothing more to place once its model is hidden.
    if (!right) return;
    const eng::Vec3 r = body_->RightHand->transform().Position(), l = body_->LeftHand->transform().Position();
    // The load takes the body's rotation, not the hands', so it stays level with the body while
    // the wrists turn.
    const eng::Quat upright = body_->gameObject().transform().Rotation();
    m.localScale = {bothScale, bothScale, bothScale};
    m.SetRotation(upright);
    // The grip's offset at the shown size: the model's local scale times the copy's world scale.
    const float s = transform().LossyScale().x * bothScale;
    const eng::Vec3 mid = (r + l) * 0.5f;
    // For a load in both hands positionRight is an offset from the midpoint of the fists, turned
    // with the body and scaled to the shown size, not a place in the right holder.
    eng::Vec3 at = mid + upright.Rotate(positionRight * s);
    if (grip == Grip::Overhead && body_->HairPos) {
        // Clear of the hat, however tall: the arms reach up for it (the headroom parameter), and
        // what they cannot reach the load makes up.
        const eng::Transform& hair = body_->HairPos->transform();
        // The bare head is the lower limit: a hat reaching 0.2 raises the top to 0.2, one reaching
        // 0.1 leaves it at 0.155. Hidden hats do not count.
        float top = kBareHead;
        for (const eng::GameObject* hat : body_->HairPos->Children())
            if (hat->activeInHierarchy())
                if (const HeadTop* h = hat->GetComponent<HeadTop>()) top = std::max(top, h->top);
        if (anim_) anim_->SetFloat(kHeadroomParameter, top);
        const eng::Vec3 up = upright.Rotate({0, 1, 0});
        const float bodyUnit = hair.LossyScale().y;
        const float bottom = eng::Dot(mid - hair.Position(), up) + base * s;
        const float clear = (top + kHatClearance) * bodyUnit;
        // Only ever lifts the load. With a body unit of 10 and a top of 0.2 the load must start at
        // 2.12 above the anchor; if its bottom is at 1.9 it goes up by 0.22, and at 2.3 it stays
        // on the fists.
        if (bottom < clear) at = at + up * (clear - bottom);
    }
    m.SetPosition(at);
}

// ---------------------------------------------------------------- tapping hands

void CharController::OnRewardAutoClick(bool start) {
    if (start) {
        if (!Pool::Instance) return;
        hand = Pool::Instance->Take<HandClick>(Helper::PoolIndex::handClick);
        if (!hand) return;
        hand->gameObject().SetParent(modelTrans, true);
        // A local scale of 1 under the model root makes the tapping hand grow with the body.
        hand->transform().localScale = {1, 1, 1};
        return;
    }
    if (hand) {
        hand->ReturnToPool();
        // Forgetting the hand makes a second end of the boost do nothing, instead of returning the
        // same object to the pool twice.
        hand = nullptr;
    }
}

eng::Task CharController::ShowFiveHands() {
    for (int i = 0; i < kFiveHands; ++i) {
        HandClick* h = Pool::Instance ? Pool::Instance->Take<HandClick>(Helper::PoolIndex::handClick) : nullptr;
        if (h) {
            h->gameObject().SetParent(modelTrans, true);
            h->transform().localScale = {1, 1, 1};
            // The angle comes from the loop index, not from the number of hands obtained: 0, 72,
            // 144, 216 and 288 degrees. If the pool has none to give, that place stays empty and
            // the others keep theirs.
            h->transform().SetLocalEulerAngles({0, kHandSpacingDegrees * static_cast<float>(i), 0});
            handx5.push_back(h);
        }
        // Spaces the hands out in time: the first shows at once, the fifth after about 0.4 s.
        co_await eng::WaitSeconds{kHandInterval};
    }
}

void CharController::OnRewardX5AutoClick(bool start) {
    if (start) {
        StartTask(ShowFiveHands());
        return;
    }
    for (HandClick* h : handx5)
        if (h) h->ReturnToPool();
    handx5.clear();
}

// ---------------------------------------------------------------- every frame

void CharController::updateLiftPos() {
    if (!modelInfor) return;
    if (liftTrans && modelInfor->RightHand) {
        // Only position and rotation are copied from the hand; the holder keeps its own scale, and
        // with it the size of the weight.
        liftTrans->transform().SetPosition(modelInfor->RightHand->transform().Position());
        liftTrans->transform().SetRotation(modelInfor->RightHand->transform().Rotation());
    }
    if (leftLiftTrans && modelInfor->LeftHand) {
        leftLiftTrans->transform().SetPosition(modelInfor->LeftHand->transform().Position());
        leftLiftTrans->transform().SetRotation(modelInfor->LeftHand->transform().Rotation());
    }
}

void CharController::Update() {
    if (!gameConfig || !gameManager || !modelTrans) return;
    const Helper::GameMode mode = gameConfig->GetGameMode();
    if (mode == Helper::GameMode::Pause) return;
    // Set even when nothing is presented, because LateUpdate grows the model towards it in either
    // case.
    scale = gameManager->CharScale(false, -1);
    if (!world().presentation) return; // the rest places labels and the tools in the hands
    const float s = modelTrans->transform().localScale.y;
    if (mode == Helper::GameMode::Main && uiManager) {
        // Both labels keep beside the body: the record above the height, rising with the record
        // (a record far above stops under the counters).
        if (highScorePos) highScorePos->transform().localPosition = RecordAnchor(s);
        // Compares the wanted height, not the size shown. At 8 with a record of 10 both labels are
        // updated; from 10 on only the record label is, with its flag set to true.
        if (scale < gameConfig->gameData.HighScore()) {
            if (hightPos) {
                hightPos->transform().localPosition = highAnchor * s;
                uiManager->UpdateHigh(hightPos->transform().Position());
            }
            if (highScorePos) uiManager->UpdateHighScore(highScorePos->transform().Position(), false);
        } else if (highScorePos) {
            uiManager->UpdateHighScore(highScorePos->transform().Position(), true);
        }
    }
    // Outside the Main branch, so the weights stay in the hands during a battle as well.
    updateLiftPos();
    if (namePos) {
        namePos->transform().localPosition = {0, AnchorHeight(s), 0};
        if (uiManager) uiManager->UpdateTextName(namePos->transform().Position());
    }
}

void CharController::LateUpdate() {
    if (!gameConfig || !gameManager || !modelTrans) return;
    if (gameConfig->GetGameMode() == Helper::GameMode::Pause) return;
    eng::Transform& model = modelTrans->transform();
    const float dt = world().clock().DeltaTime();
    // The growth still to come, taken before this frame's step: 2 for a model at 10 that wants 12.
    // When the model is at its size or shrinking it is 1, so the battle step below keeps a usable
    // speed.
    distanceScale = scale - model.localScale.x > 0 ? scale - model.localScale.x : 1.0f;
    // Covers a share of the remaining gap each frame, so growth is quick at first and then slows.
    // The clamp stops a long frame from overshooting.
    model.localScale = LerpVec(model.localScale, {scale, scale, scale}, Clamp01(dt * Constants::SCALESPEED));
    if (gameConfig->GetGameMode() == Helper::GameMode::Battle && gameManager->battleState == Helper::BattleState::Playing) {
        const float sx = model.localScale.x;
        // The bigger the body, the further aside it stands: at scale 10 with the default startPosX
        // the target is -0.16 - 0.1 = -0.26.
        const eng::Vec3 target{startPosX - sx * 0.1f * 0.1f, 0, 0};
        // A gap of 2 at 0.02 s a frame covers 2 * 20 * 0.02 = 0.8 of the way, so a character that
        // is growing fast also steps aside faster.
        transform().localPosition = LerpVec(transform().localPosition, target, Clamp01(distanceScale * 20 * dt));
    }
    if (modelInfor && world().presentation) modelInfor->UpdateBlendShapes(false, -1);
}

// ---------------------------------------------------------------- life cycle

void CharController::OnEnable() {
    // Each subscription here needs its counterpart in OnDisable, with the same handler; one left
    // out there would go on calling a disabled character.
    GameEvents::OnStartLifting.Add(this, &CharController::OnStartLifting);
    GameEvents::OnChangeTimeLift.Add(this, &CharController::OnChangeTimeLift);
    GameEvents::OnChangeLiftTool.Add(this, &CharController::OnChangeLiftTool);
    GameEvents::OnFinishBattle.Add(this, &CharController::OnFinishBattle);
    GameEvents::OnHalfLiftingTool.Add(this, &CharController::PopupLift);
    GameEvents::OnRewardAutoClick.Add(this, &CharController::OnRewardAutoClick);
    GameEvents::OnRewardX5AutoClick.Add(this, &CharController::OnRewardX5AutoClick);
    GameEvents::OnRewardDoubleHand.Add(this, &CharController::OnRewardDoubleHand);
    GameEvents::OnCreateEffect.Add(this, &CharController::OnCreateEffect);
}

void CharController::OnDisable() {
    GameEvents::OnStartLifting.Remove(this, &CharController::OnStartLifting);
    GameEvents::OnChangeTimeLift.Remove(this, &CharController::OnChangeTimeLift);
    GameEvents::OnChangeLiftTool.Remove(this, &CharController::OnChangeLiftTool);
    GameEvents::OnFinishBattle.Remove(this, &CharController::OnFinishBattle);
    GameEvents::OnHalfLiftingTool.Remove(this, &CharController::PopupLift);
    GameEvents::OnRewardAutoClick.Remove(this, &CharController::OnRewardAutoClick);
    GameEvents::OnRewardX5AutoClick.Remove(this, &CharController::OnRewardX5AutoClick);
    GameEvents::OnRewardDoubleHand.Remove(this, &CharController::OnRewardDoubleHand);
    GameEvents::OnCreateEffect.Remove(this, &CharController::OnCreateEffect);
}
