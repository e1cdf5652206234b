// camera_controller.h: the main camera's controller. It keeps the growing player in frame: after
// every frame the camera glides (critically damped) towards its offset per foot of height times
// the player's current height, relative to its parent rig (which the swipe turns), so the view
// backs away and rises as the character grows and comes back in after a sale. The sky's tint
// moves from the first to the second sky colour as the lift points climb to maxLift. A long swipe
// gives the view a short zoom pulse.
#pragma once
#include "engine/math.h"
#include "engine/object.h"

#include <cstdint>
#include <vector>

namespace eng {
class Camera;
class Sky;
}
class GameManager;
class GameConfig;

class CameraController : public eng::Component {
public:
    // Camera position per foot of height, relative to the rig: the character stands in the upper
    // half of the picture, above the lift-tool panel, with room over its head for the lift.
    static constexpr eng::Vec3 kStartPos{0, 0.132f, -0.27f};
    eng::Vec3 startPos = kStartPos;
    float pitch = 25; // degrees down
    // Sky tint with no lift points, and at maxLift lift points and more.
    std::vector<eng::Color> skyColors{{1, 1, 1, 1}, {1, 1, 1, 1}};
    int64_t maxLift = 50000000;
    // The body model the camera frames; without it the camera does not move.
    eng::GameObject* target = nullptr;
    GameManager* gameManager = nullptr;
    GameConfig* gameConfig = nullptr;
    eng::Camera* cam = nullptr;
    eng::Sky* skyMat = nullptr;
    eng::Vec3 velocity{};

    // A game starts: takes the singletons, the camera and the scene's sky; resets the offset.
    void OnStart();
    // Zoom pulse: out by a degree of field of view, then back in.
    void ZoomOutIn();
    // The sky tint for a number of lift points.
    eng::Color SkyTint(int64_t lift) const;
    // The camera controller on the main camera, or none.
    static CameraController* Main(eng::World& world);

    void Start() override;
    void LateUpdate() override;

private:
    void Follow();
    void FitClipPlanes();
};
