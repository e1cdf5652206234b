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
// While a battle screen is open the camera frames the player between the scores at the top
// (this far below the screen's top edge) and the weight panel at the bottom (its top this far
// above the bottom edge), in reference pixels; the rig's battle place then sets both
// contestants beside each other.
inline constexpr float kBattleScoresBottom = 330, kBattlePanelTop = 330;
inline eng::Rect BattleFrameArea(const eng::Rect& visible) {
    const float side = 0.03f * visible.Size().x + 40;
    return {{visible.min.x + side, visible.min.y + kBattlePanelTop}, {visible.max.x - side, visible.max.y - kBattleScoresBottom}};
}

// The template holder of the weights: one hidden child per lift tool of the catalog, named by
// its template id ("tool/<i>"), holding the tool's model on its child "Model" and how the hands
// hold it (HeldTool: in one hand, across both fists or overhead, the model set off so the fists
// close on its grip, sized for the grip).
eng::GameObject* BuildToolTemplates(eng::World& world, eng::GameObject* parent);
// The same for the skins ("skin/<i>"): what each skin puts on the head.
eng::GameObject* BuildSkinTemplates(eng::World& world, eng::GameObject* parent);

} // namespace scenes
