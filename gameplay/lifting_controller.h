// lifting_controller.h: turns taps and the automatic-lift countdown into lifts, holds the tap
// bonus (taps make the next lifts twice as fast for a while) and turns the camera rig on swipes.
#pragma once
#include "engine/math.h"
#include "engine/object.h"

class UIManager;
class GameManager;
class GameConfig;

class LiftingController : public eng::Component {
public:
    bool IsLifting = false;
    UIManager* uiManager = nullptr;
    GameManager* gameManager = nullptr;
    GameConfig* gameConfig = nullptr;
    float timeAutoClick = 0;   // countdown to the next automatic lift
    float rotateSpeed = 6;     // how fast the rig's yaw follows its target, per second
    float offsetDistance = 60; // gain from swipe length (in screen widths) to yaw change
    eng::Vec3 startPos{};
    eng::Vec3 endPos{};
    bool IsTap = false;
    float timeBonusOnTap = 0;
    eng::GameObject* cam = nullptr; // the main camera; its parent is the rig the swipe turns
    float eulAngleY = 0;
    float _distance = 0;
    // Count of zoom pulses asked of the camera.
    int zoomPulses = 0;

    void DoLift();
    void OnFinishLift();
    void UpdateLift(bool rightHand);
    void OnStartBattle(bool start);
    void OnFinishBattle();
    bool IsPointerOverUIObject() const;
    void AuToClick();
    void Rotate();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
};
