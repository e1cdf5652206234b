// tutorial.h: the pointing hand of a new player's first session. It leads from the first tap to
// the first upgrade: tap to lift, sell, buy the next lift tool, open the upgrade panel, buy an
// upgrade. The rules announce what the player did (ShowTutorial with a location); the hand moves
// on when the step's condition holds, and the step is kept in the player record, so a relaunch
// carries on where the player left.
//
// The scene gives the hand, one target per step (a spot beside the control, so the hand never
// covers what it points at) and how the hand stands at each (angle, caption). The hand taps and
// pulses on its own while shown.
#pragma once
#include "core/enums.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/task.h"
#include "engine/tween.h"
#include "engine/ui_fwd.h"

#include <array>
#include <cstdint>
#include <string>

class Tutorial : public eng::Component {
public:
    static constexpr size_t kSteps = 7; // tapToPlay .. finish
    // The hand glides to its next target in this time, linearly.
    static constexpr float kMoveSeconds = 0.1f;
    // After the upgrade button, the hand goes into the panel once it has begun to open.
    static constexpr float kOpenUpgradeDelay = 0.3f;
    // Lift points that make selling worth it, and the gold that pays for a first upgrade.
    static constexpr int64_t kLiftToSell = 10;
    static constexpr int64_t kGoldToUpgrade = 10;

    // How the hand stands at a step's target: the way its finger points (degrees counter-clockwise
    // from straight up; the hand's body lies on the other side of the tip), where its caption sits
    // from the tip, the caption, whether a ripple marks the spot to tap, and the caption's width
    // (0: as the scene made it).
    struct Pose {
        float angle = 0;
        eng::Vec2 captionOffset{};
        std::string caption;
        bool ripple = false;
        float captionWidth = 0;
        float handScale = 1; // the hand's size (smaller in a panel's narrow rows)
        // How far the tip may slide along the control's edge (either way, reference pixels) to
        // keep the hand off a panel's texts.
        float slide = 0;
    };

    // Indexed by StepTutorial: where the finger's tip goes. Hide and finish have none.
    std::array<eng::Transform*, kSteps> HandTargets{};
    eng::Transform* hand = nullptr;
    // The look, set by the scene: the control each target stands beside (the target itself for
    // the stage), the pose at each step, and the parts of the hand.
    std::array<eng::GameObject*, kSteps> controls{};
    // What the hand joins at a step shown with setParent (the target's parent where unset).
    std::array<eng::GameObject*, kSteps> joins{};
    std::array<Pose, kSteps> poses{};
    eng::Transform* pointer = nullptr; // the finger image; its pivot is the fingertip
    eng::Transform* ripple = nullptr;  // a disc that widens and fades at the tip
    eng::Image* rippleImage = nullptr;
    eng::Transform* captionFrame = nullptr;
    eng::Text* caption = nullptr;

    // Start-up, once: the first step shows its hand; a finished guidance hides it and listens to
    // nothing more; otherwise the notices are heard from now on.
    void OnSstart();
    // A notice of the rules: moves the guidance on when the current step's condition holds.
    void ShowTutorials(Helper::LocationTutorial location);
    // Shows the hand and glides it to the step's target; with setParent, the hand joins the
    // target's parent (so it follows that panel's animation).
    void ShowTutorial(UIHelper::StepTutorial step, bool setParent);
    void HideTutorial();

    // The control the hand points at now, or null while it is not on screen.
    eng::GameObject* PointedControl() const;

    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    // Puts the caption where it covers neither the control the hand points at nor any other
    // control, nor the character's head and torso, near where the pose puts it.
    void PlaceCaption();
    struct CaptionPlace {
        int step = -1;
        uint32_t version = 0;
        eng::Rect visible{};
        eng::Vec3 tip{};
    } captionFor_;
    eng::Vec2 tipShift_{}; // where the tip stands from its target (a slide along the control)
    eng::Task ShowUpgradeLater();
    void SetStep(UIHelper::StepTutorial step);
    UIHelper::StepTutorial CurrentStep() const;
    bool subscribed_ = false;
    int shownStep_ = -1; // the step whose target the hand was last sent to
    eng::Tween move_;
    float animTime_ = 0;
};
