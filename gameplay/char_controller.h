// char_controller.h: the player's character: plays the lift in step with the lift duration,
// grows towards the player's height and swells its muscles, holds the weights of the tool in use,
// shows a lift pop-up at the hand that lifted, places the floating labels, steps aside in a battle
// and shows the tapping hands of the automatic-lift boosts.
#pragma once
#include "core/enums.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/task.h"

#include <vector>

namespace eng {
class Animator;
}
class GameManager;
class UIManager;
class GameConfig;
class ModelInfor;
class HandClick;

// Float parameter of the character's animator: how its hands hold what they hold (a HeldTool
// grip: 0 a weight in each hand that lifts, 1 a bar across both fists, 2 a load overhead on both
// fists). With both fists on one load the arms move together.
inline constexpr const char* kGripParameter = "Grip";
// ... and how far apart the fists are on a load of both hands (half their distance, body units;
// 0 for the usual shoulders' width).
inline constexpr const char* kGripSpreadParameter = "GripSpread";

// ... and how far above the hat anchor the headwear reaches (body units), so a load overhead
// clears it.
inline constexpr const char* kHeadroomParameter = "Headroom";

// How far above the head anchor ("HairPos") a hat or skin object reaches (put on the templates by
// the scene; body units).
class HeadTop : public eng::Copyable<HeadTop> {
public:
    float top = 0;
};

// How the template of a lift tool is held (put on the templates by the scene). The held copy sits
// in its hand holder as the rules place it; its model is the child `model`, set off so the hand
// closes on its grip: in one hand by the place of that hand, in both hands halfway between the
// fists, upright with the body (the copy in the left hand of a load held in both hands is the
// same load, not shown twice).
class HeldTool : public eng::Copyable<HeldTool> {
public:
    enum class Grip { OneHand, BothHands, Overhead };
    Grip grip = Grip::OneHand;
    eng::GameObject* model = nullptr;
    eng::Vec3 positionRight{}, positionLeft{}; // the model's place in the right and left holder
    eng::Quat rotationRight{}, rotationLeft{};
    float bothScale = 1; // the model's scale held in both hands (a local scale under the copy)
    float spread = 0;    // half the fists' distance on a load of both hands (body units; 0 usual)
    float base = 0;      // a load overhead: its lowest point above the grip (model units)

    void LateUpdate() override;
    void RemapReferences(const eng::CloneMap& map) override { map.Remap(model); }

private:
    static constexpr float kBareHead = 0.155f;     // the head's own top above its anchor
    static constexpr float kHatClearance = 0.012f; // between the hat and a load overhead
    ModelInfor* body_ = nullptr;
    eng::Animator* anim_ = nullptr;
    const eng::GameObject* holder_ = nullptr; // the holder body_ was found from
};

class CharController : public eng::Component {
public:
    eng::GameObject* modelTrans = nullptr;    // body model root, scaled to the height
    eng::GameObject* liftTrans = nullptr;     // holder of the right-hand weight
    eng::GameObject* leftLiftTrans = nullptr; // holder of the left-hand weight
    eng::GameObject* hightPos = nullptr;      // anchor of the current-height label
    eng::GameObject* highScorePos = nullptr;  // anchor of the high-score label
    eng::GameObject* namePos = nullptr;       // anchor of the player-name label
    float offsetHightPos = 0.065f;            // label height above the head per unit of scale
    // Where the height and record labels hang, per unit of model scale, below their "LabelSide"
    // holder: beside the character's body, so that the labels (set off sideways on the screen)
    // keep clear of the character and of the weights in its hands, however tall it is.
    eng::Vec3 highAnchor{0.02f, 0.03f, 0};
    eng::Vec3 highScoreAnchor{0.02f, 0.05f, 0};
    eng::Animator* anim = nullptr;
    GameManager* gameManager = nullptr;
    UIManager* uiManager = nullptr;
    GameConfig* gameConfig = nullptr;
    ModelInfor* modelInfor = nullptr;
    float scale = 0;
    float distanceScale = 0;
    float startPosX = -0.16f;
    HandClick* hand = nullptr;
    std::vector<HandClick*> handx5;
    // Where the weights come from: the template objects of the tools, children named by the
    // tools' template ids (set by the scene).
    eng::GameObject* toolTemplates = nullptr;

    void OnStart();
    void NewModel();
    void ResetPosition();
    void OnFinishBattle();
    void OnStartLifting();
    void OnChangeTimeLift();
    void OnChangeLiftTool();
    void PopupLift(bool rightHand);
    void OnRewardAutoClick(bool start);
    void OnRewardX5AutoClick(bool start);
    void OnRewardDoubleHand(bool start);
    // A lift tool obtained: the one put in the hand now scales into it.
    void OnCreateEffect(Helper::TypeEffect typeEffect);

    // Anchor height above the feet for a model of local y scale s.
    float AnchorHeight(float s) const;
    // The record label's anchor for a model of local y scale s: beside the body, at the record's
    // share of the height.
    eng::Vec3 RecordAnchor(float s) const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;

private:
    eng::Task ShowFiveHands();
    eng::GameObject* ToolTemplate() const;
    void HoldCopy(eng::GameObject* holder, eng::GameObject* templ);
    void SetGrip(const HeldTool* held);
    void updateLiftPos();
    void PopIntoHand(eng::GameObject& tool);
    uint64_t popToolFrame_ = 0; // the frame a tool was obtained in (0: none yet)
};
