// pinch_detection.h: the two-finger pinch zoom and the view's two framings. It sits on the camera
// rig (the object that carries the view): a battle screen opening moves the rig to battlePos, and
// leaving it moves the rig back to mainPos. While a second finger is down, fingers moving apart
// narrow the camera's field of view by fovSpeed a frame (down to about minCamFOV) and fingers
// closing widen it (up to about maxCamFOV); the camera follows that target smoothly. The mouse
// wheel takes the same steps, a notch at a time, within the same limits.
#pragma once
#include "engine/math.h"
#include "engine/object.h"
#include "engine/task.h"
#include "gameplay/touch_controls.h"

namespace eng {
class Camera;
}

class PinchDetection : public eng::Component {
public:
    eng::Vec3 mainPos{};
    eng::Vec3 battlePos{};
    float cameraSpeed = 4; // how fast the field of view follows its target, per second
    float fovSpeed = 1;    // degrees per pinch step
    TouchControls controls;
    eng::TaskHandle ZoomCoroutine{};
    eng::Camera* cam = nullptr;
    float maxCamFOV = 75;
    float minCamFOV = 45;

    // The second finger went down: the zoom task starts.
    void ZoomStart();
    // The second finger lifted: the zoom task stops.
    void ZoomEnd();
    // The battle screen opened: the view takes the battle framing.
    void OnStartBattle();
    // The battle screen was left (start false): the view returns to the main framing.
    void OnBattle(bool start);
    // One pinch step of the target field of view: the fingers' distance grew (zoom in) or shrank
    // (zoom out); no step past a limit in that direction.
    float StepTarget(float target, float distance, float previousDistance) const;
    // The field of view the wheel is heading for (while it is).
    bool wheelZooming() const { return wheelZooming_; }

    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    eng::Task ZoomDetection();
    void FollowTarget(float target);
    bool wheelZooming_ = false;
    float wheelTarget_ = 0;
};
