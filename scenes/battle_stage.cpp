#include "scenes/battle_stage.h"

#include "battle/ai_battle.h"
#include "battle/enemys_controller.h"
#include "engine/world.h"
#include "gameplay/model_infor.h"
#include "scenes/character_rig.h"

namespace scenes {

// The opponent stands to the player's right on the same stage; the player steps left in a battle.
void AddBattleOpponent(eng::World& world) {
    eng::GameObject* holder = world.CreateObject("Enemys");
    auto* enemies = holder->AddComponent<EnemysController>();
    eng::GameObject* templ = BuildCharacter(world, holder, false);
    templ->SetName("AIBattle");
    auto* ai = templ->AddComponent<AIBattle>();
    if (auto* rig = templ->GetComponent<CharacterRig>()) {
        ai->modelTrans = rig->modelTrans;
        ai->handTrans = rig->liftTrans;
        ai->liftTrans = rig->liftTrans;
        ai->anim = rig->animator;
        ai->modelInfor = rig->body ? rig->body->GetComponent<ModelInfor>() : nullptr;
    }
    ai->toolTemplates = world.Find("Templates/Tools");
    templ->SetActive(false);
    enemies->aiPrefab = ai;
}

} // namespace scenes
