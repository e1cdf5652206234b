// battle_stage.h: the battle opponent's place on the main scene: "Enemys" (its controller) and
// the hidden template it copies for each battle.
#pragma once

namespace eng {
class World;
}

namespace scenes {
void AddBattleOpponent(eng::World& world);
}
