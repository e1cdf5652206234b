// camera_controller.h: the main camera's controller as it stands today: it keeps the growing
// player in frame (sitting back and up in proportion to the character's current height, with
// clipping planes to match) and gives the view a short zoom pulse at the end of a long swipe.
// The sky tint and the pinch zoom join it later.
#pragma once
#include "engine/math.h"
#include "engine/object.h"

namespace eng {
class Camera;
}
class GameManager;
class GameConfig;

class CameraController : public eng::Component {
public:
    // Camera position per foot of height and its downward tilt: the character stands in the
    // upper half of the picture, above the lift-tool panel, with room over its head for the lift.
    eng::Vec3 offsetPerFoot{0, 0.132f, -0.27f};
    float pitch = 25; // degrees down
    // The body model the camera frames (its local y scale is the character's height).
    eng::GameObject* target = nullptr;
    GameManager* gameManager = nullptr;
    GameConfig* gameConfig = nullptr;
    eng::Camera* cam = nullptr;

    void OnStart();
    // Zoom pulse: out by a degree of field of view, then back in.
    void ZoomOutIn();
    // The camera controller on the main camera, or none.
    static CameraController* Main(eng::World& world);

    void Start() override;
    void LateUpdate() override;

private:
    void Follow();
};
