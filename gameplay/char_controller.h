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

// Float parameters of the character's animator: 1 while that hand carries a heavy tool up on its
// palm (the arm holds it up and out), 0 while it curls a hand weight or holds nothing.
inline constexpr const char* kCarryRight = "CarryRight";
inline constexpr const char* kCarryLeft = "CarryLeft";

// How the template of a lift tool is held (put on the templates by the scene): where the held
// copy sits in each hand holder so the hand closes on its grip, and whether the arm carries it.
class HeldTool : public eng::Copyable<HeldTool> {
public:
    eng::Vec3 positionRight{}, positionLeft{};
    eng::Quat rotationRight{}, rotationLeft{};
    bool carried = false;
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
    void SetCarry(bool rightHand, bool carried);
    void updateLiftPos();
    void PopIntoHand(eng::GameObject& tool);
    uint64_t popToolFrame_ = 0; // the frame a tool was obtained in (0: none yet)
};
