#include "scenes/battle_stage.h"

#include "battle/ai_battle.h"
#include "battle/ai_controller.h"
#include "battle/enemys_controller.h"
#include "core/game_config.h"
#include "engine/camera.h"
#include "engine/mesh.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "gameplay/ais_manager.h"
#include "gameplay/model_infor.h"
#include "scenes/character_rig.h"
#include "scenes/hud_style.h"
#include "scenes/models/models.h"
#include "scenes/ui_build.h"
#include "ui/main_ui.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace scenes {

namespace {

// Stands the battle opponent on its own platform beside the player's, each frame after the
// opponent's own rules have moved and grown it, and frames the two together. The rules keep their
// heights and places; only the holder above the opponent moves and shrinks, so that the two never
// stand inside each other and a giant is drawn at most a little taller than the player. The
// picture is the camera's own framing of the player, zoomed and moved on the canvas (the lens)
// until both figures fill the free part of the screen: above the start or finish panel, between
// the counters and the tool panel in the fight, beside the panel on a wide screen.
class OpponentStaging : public eng::Copyable<OpponentStaging> {
public:
    eng::Transform* player = nullptr;      // the player's root: its feet
    eng::Transform* playerModel = nullptr; // the player's body model: its scale is its height
    eng::GameObject* model = nullptr;      // the opponent's body model

    void OnEnable() override { framed_ = false; }
    void OnDisable() override {
        // The camera's own framing comes back at once.
        if (eng::Camera* cam = eng::Camera::Main(world()); cam && framed_ && Applied(*cam)) {
            cam->lensZoom = baseZoom_;
            cam->lensShift = baseShift_;
        }
        framed_ = false;
    }

    void LateUpdate() override {
        eng::GameObject* holder = gameObject().Parent();
        if (!world().presentation || !holder || !player || !playerModel || !model) return;
        const float playerHeight = playerModel->localScale.y;
        const float opponentHeight = model->transform().localScale.y;
        const OpponentPlace place = PlaceOpponent(player->Position(), playerHeight, opponentHeight);
        eng::Transform& h = holder->transform();
        h.localScale = {place.scale, place.scale, place.scale};
        h.localPosition = place.feet - transform().localPosition * place.scale;
        Frame(place, playerHeight, opponentHeight * place.scale);
    }
    void RemapReferences(const eng::CloneMap& map) override { map.Remap(model); }

private:
    float baseZoom_ = 1, appliedZoom_ = 1, zoom_ = 1;
    eng::Vec2 baseShift_{}, appliedShift_{}, shift_{};
    bool framed_ = false;
    eng::GameObject* panels_[3]{}; // the start panel, the finish panel, the fight's tool panel
    eng::GameObject* counters_ = nullptr;

    bool Applied(const eng::Camera& cam) const { return cam.lensZoom == appliedZoom_ && cam.lensShift == appliedShift_; }

    // Where both figures are on the canvas through the camera as it is.
    eng::Rect PairOnCanvas(const eng::Camera& cam, const OpponentPlace& place, float playerHeight, float shown) const {
        eng::Rect box{{1e30f, 1e30f}, {-1e30f, -1e30f}};
        auto add = [&](eng::Vec3 feet, float height) {
            for (int corner = 0; corner < 8; ++corner) {
                const eng::Vec3 c{feet.x + (corner & 1 ? 1.0f : -1.0f) * kFigureHalfWidth * height,
                                  feet.y + (corner & 2 ? kFigureTop * height : 0.0f),
                                  feet.z + (corner & 4 ? 1.0f : -1.0f) * kFigureHalfDepth * height};
                const eng::Vec3 p = cam.WorldToCanvasPoint(c);
                box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y)};
                box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y)};
            }
        };
        add(player->Position(), playerHeight);
        add(place.feet, shown);
        return box;
    }

    // The free part of the canvas for the two figures, below the counters or the top edge and
    // above the panels on screen, or beside them (`beside`: left of them).
    eng::Rect FreeArea(bool beside) {
        if (!counters_) {
            panels_[0] = world().Find("Game/Canvas/BattleUI/StartBattle");
            panels_[1] = world().Find("Game/Canvas/BattleUI/FinishBattle");
            panels_[2] = world().Find("Game/Canvas/BattleUI/Gameplay/BattleLiftTool");
            counters_ = world().Find("Game/Canvas/BattleUI/Gameplay/PlayerLift");
        }
        const eng::UiSystem& ui = world().ui();
        const eng::Rect visible = ui.VisibleCanvas();
        const float side = 0.03f * visible.Size().x + 30;
        eng::Rect area{{visible.min.x + side, visible.min.y + side}, {visible.max.x - side, visible.max.y - 50}};
        if (counters_ && counters_->activeInHierarchy()) area.max.y = std::min(area.max.y, ui.CanvasRect(*counters_).min.y - 20);
        for (eng::GameObject* panel : panels_) {
            if (!panel || !panel->activeInHierarchy()) continue;
            const eng::Rect r = ui.CanvasRect(*panel);
            if (beside) area.max.x = std::min(area.max.x, r.min.x - side);
            else area.min.y = std::max(area.min.y, r.max.y + 20);
        }
        return area;
    }

    void Frame(const OpponentPlace& place, float playerHeight, float shown) {
        eng::Camera* cam = eng::Camera::Main(world());
        if (!cam) return;
        // The camera's controller sets its lens every frame; what it set is the base ours builds on.
        if (!framed_ || !Applied(*cam)) {
            baseZoom_ = cam->lensZoom;
            baseShift_ = cam->lensShift;
        }
        cam->lensZoom = baseZoom_;
        cam->lensShift = baseShift_;
        const eng::Rect pair = PairOnCanvas(*cam, place, playerHeight, shown);
        const eng::Vec2 b = pair.Size();
        if (!(b.x > 0 && b.y > 0)) return;
        // Above the panels or beside them, whichever shows the pair larger.
        eng::Rect area{};
        float fit = 0;
        for (bool beside : {false, true}) {
            const eng::Rect candidate = FreeArea(beside);
            const eng::Vec2 a = candidate.Size();
            if (!(a.x > 0 && a.y > 0)) continue;
            const float f = std::min(a.x / b.x, a.y / b.y);
            if (f > fit) fit = f, area = candidate;
        }
        if (!(fit > 0)) return;
        // A further zoom k about the canvas's centre and a move t put the pair in the area's middle.
        const float k = std::clamp(fit, kMinFrameZoom, kMaxFrameZoom);
        const eng::Vec2 centre{eng::kCanvasWidth / 2, eng::kCanvasHeight / 2};
        const eng::Vec2 t = area.Center() - centre - (pair.Center() - centre) * k;
        const float zoom = baseZoom_ * k;
        const eng::Vec2 shift = baseShift_ * k + t;
        if (!framed_) {
            zoom_ = zoom, shift_ = shift;
        } else {
            // A new panel or a growing pair: the picture glides to its new framing.
            const float f = eng::Clamp01(world().clock().DeltaTime() * kFrameSpeed);
            zoom_ += (zoom - zoom_) * f;
            shift_ = shift_ + (shift - shift_) * f;
        }
        cam->lensZoom = appliedZoom_ = zoom_;
        cam->lensShift = appliedShift_ = shift_;
        framed_ = true;
    }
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
    const float p = std::max(playerHeight, 0.0f);
    const float shown = std::min(std::max(opponentHeight, p * kOpponentShownMin), p * kOpponentShownMax);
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
// A rival's figure per foot of its drawn height (world units): its half width with what it holds,
// and its top with the hat.
constexpr float kRivalHalfWidth = 0.08f;
constexpr float kRivalTop = 0.13f;
// The top of the player's head per foot of its height (world units), with the hat.
constexpr float kBodyTop = 0.12f;
// How far the player's figure reaches to each side with its weights, per foot of its height.
constexpr float kReach = 0.052f;
// Reference pixels under the top of the scene's part of the screen a rival's head stays below.
constexpr float kRivalCeiling = 40;
// The narrowest strip beside the player a rival stands in (reference pixels); with less room it
// leaves the picture.
constexpr float kRivalMinWidth = 40;
// A strip narrower than this gives its rival to the other strip when that holds two this wide.
constexpr float kRivalGoodWidth = 120;

// The rivals keep their places around the player as it grows: they stand behind it, one to each
// side, further back as the camera sits back with the player's height; they grow much more slowly
// than the player (a tall player towers over them) but stay large enough to see who is talking.
// On the screen each stands in the free strip between the player's figure and the screen's side,
// shrunk to fit it and kept under the counters, so that neither stands in the player nor is cut
// by the edge on any shape of screen. While a battle screen is open they step off the stage
// (behind the camera): the battle's two contestants have it to themselves. Runs before the
// rivals, which hang their bubbles from their feet after it, and after the camera.
class RivalsLayout : public eng::Component {
public:
    eng::Transform* player = nullptr;     // the player's body model: its scale is its height
    eng::Transform* playerRoot = nullptr; // the player's feet
    struct Spot {
        eng::Transform* rival = nullptr;
        eng::Transform* model = nullptr; // the rival's body model: its scale is its own height
        AIController* ai = nullptr;
        eng::Vec3 spot{};                // its place for a new player's size
    };
    std::vector<Spot> spots;
    eng::GameObject* hands[2]{}; // the player's weight holders

private:
    static constexpr int kKeyFloats = 22;
    float key_[kKeyFloats]{};
    bool keyed_ = false;

    bool Changed(float h, bool battle, const eng::Camera* cam, eng::Vec3 feet, const eng::Rect& scene) {
        float k[kKeyFloats]{};
        int n = 0;
        auto put = [&](float v) {
            if (n < kKeyFloats) k[n++] = v;
        };
        put(h), put(battle ? 1.0f : 0.0f), put(feet.x), put(feet.z), put(reach_[0]), put(reach_[1]);
        put(scene.min.x), put(scene.min.y), put(scene.max.x), put(scene.max.y);
        if (cam) {
            const eng::Vec3 eye = cam->EyePosition();
            put(eye.x), put(eye.y), put(eye.z), put(cam->lensZoom), put(cam->lensShift.x), put(cam->lensShift.y);
            put(cam->fieldOfView);
        }
        for (const Spot& s : spots) put(s.model ? s.model->localScale.y : 0.0f);
        bool same = keyed_;
        for (int i = 0; i < kKeyFloats && same; ++i) same = k[i] == key_[i];
        for (int i = 0; i < kKeyFloats; ++i) key_[i] = k[i];
        keyed_ = true;
        return !same;
    }

    // How far the weights in the player's hands have reached to the left and the right of its
    // feet since they were last changed, per foot of its height: a held weight as wide as a
    // kettlebell hangs out past the arms.
    float reach_[2]{};
    struct Held {
        const eng::GameObject* copy = nullptr;
        const eng::Mesh* mesh = nullptr;
        eng::Vec3 lo{}, hi{}; // the mesh's bounds, in its own units
    } held_[2];

    void TrackReach(eng::Vec3 feet, float h) {
        bool changed = false;
        for (int i = 0; i < 2; ++i) {
            const eng::GameObject* hand = hands[i];
            const eng::GameObject* copy = hand && hand->activeInHierarchy() && !hand->Children().empty() ? hand->Children().back() : nullptr;
            if (copy != held_[i].copy) held_[i] = Held{copy}, changed = true;
        }
        if (changed) reach_[0] = reach_[1] = 0;
        if (!(h > 0)) return;
        for (Held& held : held_) {
            if (!held.copy) continue;
            const eng::MeshRenderer* r = held.copy->GetComponentInChildren<eng::MeshRenderer>();
            if (!r || !r->mesh) continue;
            if (held.mesh != r->mesh.get()) {
                const eng::Mesh& mesh = *eng::MakeNow(r->mesh);
                if (mesh.vertices.empty()) continue;
                const eng::Bounds bounds = eng::MeshBounds(mesh);
                held.mesh = r->mesh.get();
                held.lo = bounds.min, held.hi = bounds.max;
            }
            const eng::Transform& t = r->transform();
            const eng::Vec3 p = t.Position(), scale = t.LossyScale();
            const eng::Quat q = t.Rotation();
            for (int corner = 0; corner < 8; ++corner) {
                const eng::Vec3 c{corner & 1 ? held.hi.x : held.lo.x, corner & 2 ? held.hi.y : held.lo.y, corner & 4 ? held.hi.z : held.lo.z};
                const float x = (p + q.Rotate(c * scale)).x;
                reach_[0] = std::max(reach_[0], (feet.x - x) / h);
                reach_[1] = std::max(reach_[1], (x - feet.x) / h);
            }
        }
    }

    struct Strip {
        float from = 0, to = 0; // canvas x
        float Width() const { return to - from; }
    };

public:

    void LateUpdate() override {
        if (!world().presentation) return;
        const float h = player ? player->localScale.y : kNewPlayerHeight;
        const float spread = h > kNewPlayerHeight ? h / kNewPlayerHeight : 1.0f;
        const bool battle = GameConfig::Instance && GameConfig::Instance->GetGameMode() == Helper::GameMode::Battle;
        const eng::Camera* cam = eng::Camera::Main(world());
        const eng::Vec3 feet = playerRoot ? playerRoot->Position() : eng::Vec3{};
        const eng::Rect scene = SceneAreaOnCanvas(world());
        TrackReach(feet, h);
        // Placed again only when something it depends on moved: a settled frame costs a compare.
        if (!Changed(h, battle, cam, feet, scene)) return;
        eng::Rect figure = cam ? FigureOnCanvas(*cam, feet, h, reach_) : eng::Rect{};
        // The free strips left and right of the player, on the part of the screen the main HUD
        // leaves to the scene, clear of the screen's outer edge (notches, rounded corners) and a
        // little apart from the player. A rival with little room on its side shares the other's
        // strip when that holds two.
        const float edge = 0.03f * world().ui().VisibleCanvas().Size().x + 8, apart = 16;
        const Strip strips[2] = {{scene.min.x + edge, figure.min.x - apart}, {figure.max.x + apart, scene.max.x - edge}};
        bool fits[2], shared[2];
        for (int side = 0; side < 2; ++side) fits[side] = strips[side].Width() > kRivalMinWidth;
        for (int side = 0; side < 2; ++side) {
            const float own = strips[side].Width(), other = strips[1 - side].Width();
            shared[side] = (!fits[side] && other > 2 * kRivalMinWidth + apart) || (own < kRivalGoodWidth && other > 2 * kRivalGoodWidth + apart);
        }
        if (shared[0] && shared[1]) shared[0] = shared[1] = false;

        for (Spot& s : spots) {
            float size = kRivalScale * std::sqrt(spread);
            eng::Vec3 at = s.spot * spread;
            const int side = s.spot.x < 0 ? 0 : 1;
            Strip strip = strips[side];
            if (shared[side] || shared[1 - side]) {
                // Two in one strip: the left rival takes its left half, the right one the other.
                const Strip whole = strips[shared[side] ? 1 - side : side];
                const float middle = (whole.from + whole.to) / 2;
                strip = side == 0 ? Strip{whole.from, middle - apart / 2} : Strip{middle + apart / 2, whole.to};
            }
            // Off the stage: behind the camera, out of the picture.
            const bool room = !battle && (!cam || ((fits[side] || shared[side] || shared[1 - side]) && FitIn(*cam, scene, strip, s, at, size)));
            if (!room) at.z = -(3 + 2 * h);
            if (s.ai) s.ai->offStage = !battle && !room;
            s.rival->localPosition = at;
            s.rival->localScale = {size, size, size};
        }
    }

private:
    // The player's figure on the canvas: as wide as its arms reach with a weight in each hand,
    // from the soles to the top of its head (what it lifts over its head is above the rivals, who
    // stand lower, behind it). Fixed, so that the rivals stand still while the player lifts.
    static eng::Rect FigureOnCanvas(const eng::Camera& cam, eng::Vec3 feet, float h, const float (&reach)[2]) {
        eng::Rect box{{1e30f, 1e30f}, {-1e30f, -1e30f}};
        for (int corner = 0; corner < 4; ++corner) {
            const float out = corner & 1 ? std::max(kReach, reach[1]) : -std::max(kReach, reach[0]);
            const eng::Vec3 c{feet.x + out * h, feet.y + (corner & 2 ? kBodyTop * h : 0.0f), feet.z};
            const eng::Vec3 p = cam.WorldToCanvasPoint(c);
            box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y)};
            box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y)};
        }
        return box;
    }

    // Moves the rival across to the middle of a free strip at its depth and shrinks it to the
    // strip's width and under the counters. Answers false when the strip is too narrow for a
    // rival at a readable size.
    bool FitIn(const eng::Camera& cam, const eng::Rect& visible, Strip strip, const Spot& s, eng::Vec3& at, float& size) const {
        const float from = strip.from, to = strip.to;
        const eng::Vec3 a = cam.WorldToCanvasPoint(at), b = cam.WorldToCanvasPoint(at + eng::Vec3{1, 0, 0});
        const float perUnit = b.x - a.x; // canvas pixels per world unit across, at the rival's depth
        if (!(a.z > 0) || !(perUnit > 0) || !(to - from > kRivalMinWidth * 0.9f)) return false;
        const float height = s.model ? s.model->localScale.y : kNewPlayerHeight;
        const float wide = 2 * kRivalHalfWidth * height * size * perUnit;
        if (wide > to - from) size *= (to - from) / wide;
        // Its head stays under the counters' row.
        const float ceiling = visible.max.y - kRivalCeiling;
        const eng::Vec3 top = cam.WorldToCanvasPoint(at + eng::Vec3{0, kRivalTop * height * size, 0});
        if (top.y > ceiling && top.y > a.y) size *= std::max(0.2f, (ceiling - a.y) / (top.y - a.y));
        at.x += ((from + to) / 2 - a.x) / perUnit;
        return true;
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
    if (eng::GameObject* player = world.Find("Player")) {
        layout->playerRoot = &player->transform();
        if (auto* rig = player->GetComponent<CharacterRig>(); rig && rig->modelTrans) {
            layout->player = &rig->modelTrans->transform();
            layout->hands[0] = rig->liftTrans;
            layout->hands[1] = rig->leftLiftTrans;
        }
    }
    int index = 0;
    for (const RivalPlace& p : places) {
        eng::GameObject* rival = BuildCharacter(world, &manager.gameObject(), p.girl);
        rival->SetName("Rival" + std::to_string(index));
        rival->transform().localPosition = {p.x, 0, p.z};
        rival->transform().localScale = {kRivalScale, kRivalScale, kRivalScale};
        RivalsLayout::Spot spot;
        spot.rival = &rival->transform();
        spot.spot = rival->transform().localPosition;
        auto* ai = rival->AddComponent<AIController>();
        spot.ai = ai;
        if (auto* rig = rival->GetComponent<CharacterRig>()) {
            ai->model = rig->modelTrans;
            spot.model = rig->modelTrans ? &rig->modelTrans->transform() : nullptr;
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
        layout->spots.push_back(spot);
        ++index;
    }
}

} // namespace scenes
