// character_standin.h: the player's character on the main stage until its full controller
// exists: it plays the lift animation when a lift starts (at the speed of the current lift
// duration), holds the lift tool in use in the right hand (and in the left too while the
// double-hand boost runs), grows towards the player's height, swells the muscles with the lift
// points and wears the hat of the skin in use. Also builds the main scene's stage: ground and
// scenery, sky, the camera rig and the player.
#pragma once
#include "engine/object.h"

namespace eng {
class World;
class Camera;
class MeshRenderer;
} // namespace eng

namespace scenes {

class CharacterRig;

class CharacterStandIn : public eng::Component {
public:
    // The model's current scale in feet; follows GameManager::CharScale.
    float Scale() const { return scale_; }
    // The catalog index of the weight in hand (-1 none).
    int ToolShown() const { return toolShown_; }
    bool DoubleShown() const { return doubleShown_; }
    eng::MeshRenderer* RightWeight() const { return rightWeight_; }
    eng::MeshRenderer* LeftWeight() const { return leftWeight_; }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;

    // Event handlers.
    void OnStartLifting();
    void OnChangeTimeLift();
    void OnChangeLiftTool();

private:
    void SyncWeights();
    void SyncLook();
    CharacterRig* rig_ = nullptr;
    eng::MeshRenderer* rightWeight_ = nullptr;
    eng::MeshRenderer* leftWeight_ = nullptr;
    float scale_ = 0;
    int toolShown_ = -1;
    bool doubleShown_ = false;
    int lookSkin_ = -2;
    int lookGirl_ = -1;
};

// Keeps the growing player in frame: the camera (a child of the rig the swipes turn) sits back
// and up in proportion to the character's current height, and its clipping planes follow.
class StageCamera : public eng::Component {
public:
    // Camera position per foot of height and its downward tilt: the character stands in the
    // upper half of the picture, above the lift-tool panel, with room over its head for the lift.
    eng::Vec3 offsetPerFoot{0, 0.132f, -0.27f};
    float pitch = 25; // degrees down

    void Start() override;
    void LateUpdate() override;

private:
    void Follow();
    CharacterStandIn* player_ = nullptr;
    eng::Camera* camera_ = nullptr;
};

// Builds the main scene's stage: "Ground" (the field, the platform and the scenery), "Sky",
// "CameraRig" with child "Main Camera" (the main camera, following the player) and "Player" (the
// character with its stand-in controller, dressed for the saved gender). Answers the player.
eng::GameObject* AddPlayerStage(eng::World& world);

} // namespace scenes
