// ai_controller.h: the rivals standing on the main scene. Each holds a decorative lift object and
// shows its sayings in a speech bubble in turn (3 s shown, 6 s hidden). When the player grows to
// two thirds of a rival's height the rival answers: four lifts, growing after each; after a sale
// it shrinks back. The talk loop and the growth run on per-frame countdowns (no allocation).
#pragma once
#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui_fwd.h"

#include <cstdint>
#include <string>
#include <vector>

namespace eng {
class Animator;
}
class UIAnimation;

// A speech bubble: its sayings come in order and wrap around.
class TalkBox : public eng::Component {
public:
    eng::Text* txtTalk = nullptr;
    std::vector<std::string> sayings;
    int32_t indexSaying = 0;

    void Talk();
};

class AIController : public eng::Component {
public:
    enum class AILift : int32_t { Wine = 0, Guitar = 1, Bench = 2, Bath = 3, Cargo = 4, Bus = 5, Tank = 6 };

    // Set in the scene. The bubble holder lives on the screen canvas and follows `talkAnchor`
    // (a point over the rival's head), which stands for turning it to the camera.
    eng::GameObject* uiTalk = nullptr;
    eng::GameObject* talkAnchor = nullptr;
    eng::Vec2 talkOffset{}; // canvas pixels from the anchor's point on screen
    eng::GameObject* model = nullptr;
    eng::GameObject* handPos = nullptr;
    eng::GameObject* LiftPos = nullptr;
    int64_t LiftValue = 1;
    AILift liftChoose = AILift::Wine;
    std::vector<eng::GameObject*> lstLift;
    int32_t offset = 4;
    // Set by the scene's layout while the rival stands out of the picture (no room beside the
    // player on this screen): its bubble is not shown. Only what shows; the loops run on.
    bool offStage = false;
    eng::Animator* anim = nullptr;
    bool IsDoingAnimation = false;
    UIAnimation* uiAnimation = nullptr;
    TalkBox* talkBox = nullptr;

    static constexpr float kTimeShow = 6;     // pause between bubbles
    static constexpr float kTimeHide = 3;     // how long a bubble stays
    static constexpr float kWaitHalfTime = 0.55f;
    static constexpr float kWaitTime = 1.1f;
    static constexpr float kGrowSeconds = 1.05f;
    static constexpr float kResetSeconds = 1.0f;

    void OnStart();
    // (Re)starts the talk loop: the bubble opens now.
    void Talk();
    void CheckHigh(float _charHight);
    void ResetChar();
    // The resting height and the height after growth step n (1 to 4).
    float RestHeight() const;
    float StepHeight(int n) const;

    // Working state of the two loops, read by tests.
    bool talking = false;      // the talk loop runs
    bool bubbleShown = false;  // in the loop: the bubble is open
    float talkCountdown = 0;   // seconds until the loop's next turn
    int growthStep = 0;        // 0: no growth running; 1 to 4: the lift being waited for
    float growthCountdown = 0; // seconds until that lift's growth

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;

private:
    void OpenBubble();
    void StartGrowthLift(int n);
};
