// battle_stage.h: the computer characters on the main scene: "Enemys" (the battle opponent's
// controller and the hidden template it copies for each battle) and the rivals around the stage.
#pragma once

namespace eng {
class World;
}
class AIsManager;

namespace scenes {
void AddBattleOpponent(eng::World& world);
// The rivals of the main scene, under their manager, with their speech bubbles on the main HUD.
void AddRivals(eng::World& world, AIsManager& manager);
} // namespace scenes
