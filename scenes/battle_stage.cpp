#include "scenes/battle_stage.h"

#include "battle/ai_battle.h"
#include "battle/ai_controller.h"
#include "battle/enemys_controller.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "gameplay/ais_manager.h"
#include "gameplay/model_infor.h"
#include "scenes/character_rig.h"
#include "scenes/hud_style.h"
#include "scenes/ui_build.h"

#include <string>

namespace scenes {

// The opponent stands to the player's right on the same stage; the player steps left in a battle.
void AddBattleOpponent(eng::World& world) {
    eng::GameObject* holder = world.CreateObject("Enemys");
    // A step to the player's right, so the two stand side by side as they grow apart.
    holder->transform().localPosition = {0.5f, 0, 0};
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

namespace {

struct RivalPlace {
    float x, z;
    bool girl;
    int64_t liftValue;
    AIController::AILift lift;
    std::vector<std::string> sayings;
};

} // namespace

// Two rivals stand behind the player's platform, one to each side, so neither covers the player
// or the HUD; their bubbles float over their heads on the main HUD.
void AddRivals(eng::World& world, AIsManager& manager) {
    eng::GameObject* tools = world.Find("Templates/Tools");
    eng::GameObject* hud = world.Find("Game/Canvas/MainUI/Gameplay");
    const RivalPlace places[] = {
        {-0.55f, 1.4f, false, 40, AIController::AILift::Guitar, {"Too easy!", "Is that all?", "Lift more!"}},
        {0.55f, 1.4f, true, 120, AIController::AILift::Bench, {"Nice try!", "Still taller!", "Catch me!"}},
    };
    int index = 0;
    for (const RivalPlace& p : places) {
        eng::GameObject* rival = BuildCharacter(world, &manager.gameObject(), p.girl);
        rival->SetName("Rival" + std::to_string(index));
        rival->transform().localPosition = {p.x, 0, p.z};
        auto* ai = rival->AddComponent<AIController>();
        if (auto* rig = rival->GetComponent<CharacterRig>()) {
            ai->model = rig->modelTrans;
            ai->handPos = rig->liftTrans;
            ai->LiftPos = rig->liftTrans;
            ai->anim = rig->animator;
            ai->talkAnchor = rival; // at the feet: clear of the HUD along the top edge
            // A rival wears its own look: its body does not follow the player's gender and skin.
            if (rig->body)
                if (auto* info = rig->body->GetComponent<ModelInfor>()) info->SetEnabled(false);
        }
        // Under the rival's feet, beside the player's platform and clear of the screen's sides.
        ai->talkOffset = {p.x < 0 ? 20.0f : -20.0f, -70};
        ai->LiftValue = p.liftValue;
        ai->liftChoose = p.lift;
        if (tools)
            for (eng::GameObject* t : tools->Children()) ai->lstLift.push_back(t);
        if (hud) {
            eng::GameObject* holder = Rect(world, hud, "Talk" + std::to_string(index), At(0.5f, 0.5f, 10, 10));
            eng::GameObject* bubble = ImageObj(world, holder, "Bubble", At(0.5f, 0.5f, 250, 90), "ui/rounded", style::kWhite);
            auto* box = bubble->AddComponent<TalkBox>();
            box->sayings = p.sayings;
            box->txtTalk = TextObj(world, bubble, "Text", Fill(12), "", style::kSmall, style::kPanel);
            box->txtTalk->minFontSize = style::kMinText;
            ai->uiTalk = holder;
        }
        ++index;
    }
}

} // namespace scenes
