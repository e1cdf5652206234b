// character_stage.h: the main scene's stage: ground and scenery, sky, the camera rig and the
// player's character with its controller, and the template objects of the weights and the skins.
#pragma once
#include "engine/math.h"
#include "engine/object.h"

namespace eng {
class World;
}
class CharController;

namespace scenes {

// Builds "Ground" (the field, the platform and the scenery), "Sky", "Templates" (hidden: one
// object per lift tool and per skin, named by their template ids), "CameraRig" with child
// "Main Camera" (the main camera and its controller, framing the player; the rig carries the
// pinch zoom and the battle framing) and "Player" (the
// character with its controller). Answers the player's controller.
CharController* AddPlayerStage(eng::World& world);
// Where the camera rig stands while a battle screen is open (at the origin otherwise).
inline constexpr eng::Vec3 kBattleFraming{0.32f, 0.15f, -0.6f};

// The template holder of the weights: one hidden child per lift tool of the catalog, named by
// its template id ("tool/<i>"), holding the tool's model and how a hand holds it (HeldTool: the
// held copy's place in each hand, so the fist closes on the tool's grip).
eng::GameObject* BuildToolTemplates(eng::World& world, eng::GameObject* parent);
// The same for the skins ("skin/<i>"): what each skin puts on the head.
eng::GameObject* BuildSkinTemplates(eng::World& world, eng::GameObject* parent);

} // namespace scenes
