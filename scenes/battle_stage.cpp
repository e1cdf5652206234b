#include "scenes/battle_stage.h"

#include "battle/ai_battle.h"
#include "battle/ai_controller.h"
#include "battle/enemys_controller.h"
#include "engine/mesh.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "gameplay/ais_manager.h"
#include "gameplay/model_infor.h"
#include "scenes/character_rig.h"
#include "scenes/hud_style.h"
#include "scenes/models/models.h"
#include "scenes/ui_build.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace scenes {

namespace {

// Stands the battle opponent on its own platform beside the player's, each frame after the
// opponent's own rules have moved and grown it. The rules keep their heights and places; only the
// holder above the opponent moves and shrinks, so that the two never stand inside each other and a
// giant is drawn at most a little taller than the player.
class OpponentStaging : public eng::Copyable<OpponentStaging> {
public:
    eng::Transform* player = nullptr;      // the player's root: its feet
    eng::Transform* playerModel = nullptr; // the player's body model: its scale is its height
    eng::GameObject* model = nullptr;      // the opponent's body model

    void LateUpdate() override {
        eng::GameObject* holder = gameObject().Parent();
        if (!holder || !player || !playerModel || !model) return;
        const float playerHeight = playerModel->localScale.y;
        const float opponentHeight = model->transform().localScale.y;
        const OpponentPlace place = PlaceOpponent(player->Position(), playerHeight, opponentHeight);
        eng::Transform& h = holder->transform();
        h.localScale = {place.scale, place.scale, place.scale};
        h.localPosition = place.feet - transform().localPosition * place.scale;
    }
    void RemapReferences(const eng::CloneMap& map) override { map.Remap(model); }
};

// Puts a lifting platform under a character's feet, grown with it, and stands the body on it.
void StandOnPlatform(eng::World& world, const CharacterRig& rig) {
    if (!rig.modelTrans || !rig.body) return;
    eng::GameObject* platform = world.CreateObject("Platform", rig.modelTrans);
    platform->transform().localScale = {kCharacterBodyScale, kCharacterBodyScale, kCharacterBodyScale};
    platform->AddComponent<eng::MeshRenderer>()->mesh = models::PlatformMesh(models::Make::WhenDrawn);
    rig.body->transform().localPosition = {0, models::kPlatformHeight * kCharacterBodyScale, 0};
}

} // namespace

OpponentPlace PlaceOpponent(eng::Vec3 playerFeet, float playerHeight, float opponentHeight) {
    OpponentPlace place;
    const float shown = std::clamp(opponentHeight, playerHeight * kOpponentShownMin, playerHeight * kOpponentShownMax);
    place.scale = opponentHeight > 0 ? shown / opponentHeight : 1.0f;
    const float apart = kStageHalfWidth * (playerHeight + shown) + kStageGap * playerHeight;
    place.feet = playerFeet + eng::Vec3{apart, 0, kOpponentBehind * playerHeight};
    return place;
}

// The opponent's template: a character of its own look on its own platform, holding the tool its
// rules give it, put beside the player by its staging.
void AddBattleOpponent(eng::World& world) {
    eng::GameObject* holder = world.CreateObject("Enemys");
    auto* enemies = holder->AddComponent<EnemysController>();
    eng::GameObject* templ = BuildCharacter(world, holder, false);
    templ->SetName("AIBattle");
    auto* ai = templ->AddComponent<AIBattle>();
    auto* staging = templ->AddComponent<OpponentStaging>(); // after AIBattle: it runs after the rules
    if (auto* rig = templ->GetComponent<CharacterRig>()) {
        StandOnPlatform(world, *rig);
        ai->modelTrans = rig->modelTrans;
        ai->handTrans = rig->liftTrans;
        ai->liftTrans = rig->liftTrans;
        ai->anim = rig->animator;
        ai->modelInfor = rig->body ? rig->body->GetComponent<ModelInfor>() : nullptr;
        staging->model = rig->modelTrans;
    }
    if (ai->modelInfor) {
        // It wears one of the other skins, drawn from the skins' templates, and keeps its own look:
        // it does not follow the player's gender and skin.
        ai->modelInfor->skinTemplates = world.Find("Templates/Skins");
        ai->modelInfor->SetEnabled(false);
    }
    if (eng::GameObject* player = world.Find("Player")) {
        staging->player = &player->transform();
        if (auto* rig = player->GetComponent<CharacterRig>(); rig && rig->modelTrans)
            staging->playerModel = &rig->modelTrans->transform();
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
