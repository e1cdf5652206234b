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

#include <cmath>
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

// Rivals look smaller than their heights say, so that beside a new player they stay under the
// counters along the top edge.
constexpr float kRivalScale = 0.27f;

// The rivals keep their places around the player as it grows: their spots spread out with the
// player's height, as the camera sits back with it, so their feet stay where they were on the
// screen. They grow much more slowly than the spread (a tall player towers over them) but stay
// large enough to see who is talking. Runs before the rivals, which hang their bubbles from their
// feet after it.
class RivalsLayout : public eng::Component {
public:
    eng::Transform* player = nullptr; // the player's body model: its scale is its height
    std::vector<std::pair<eng::Transform*, eng::Vec3>> spots; // each rival and its spot at a new player's size

    void LateUpdate() override {
        if (!world().presentation) return;
        const float h = player ? player->localScale.y : kNewPlayerHeight;
        const float spread = h > kNewPlayerHeight ? h / kNewPlayerHeight : 1.0f;
        const float size = kRivalScale * std::sqrt(spread);
        for (auto& [rival, spot] : spots) {
            rival->localPosition = spot * spread;
            rival->localScale = {size, size, size};
        }
    }
};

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
        {0.55f, 1.4f, true, 120, AIController::AILift::Bench, {"Nice try!", "Beat that!", "Catch me!"}},
    };
    auto* layout = world.CreateObject("RivalsLayout")->AddComponent<RivalsLayout>();
    if (eng::GameObject* player = world.Find("Player"))
        if (auto* rig = player->GetComponent<CharacterRig>(); rig && rig->modelTrans) layout->player = &rig->modelTrans->transform();
    int index = 0;
    for (const RivalPlace& p : places) {
        eng::GameObject* rival = BuildCharacter(world, &manager.gameObject(), p.girl);
        rival->SetName("Rival" + std::to_string(index));
        rival->transform().localPosition = {p.x, 0, p.z};
        rival->transform().localScale = {kRivalScale, kRivalScale, kRivalScale};
        layout->spots.emplace_back(&rival->transform(), rival->transform().localPosition);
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
