// stage_state.h: the stage's part of the script driver's state object: where the characters and
// what they hold are drawn on the screen, as rectangles in screen pixels like the `ui` command's
// (origin bottom-left, y up; x, y the bottom-left corner). Each is the screen bounds of the mesh
// bounds (the eight corners of every drawn mesh's box, muscle shape included, through its
// object's world transform) projected by the main camera. Computed only when the state is asked.
#pragma once
#include "battle/ai_battle.h"
#include "battle/enemys_controller.h"
#include "engine/camera.h"
#include "engine/mesh.h"
#include "engine/world.h"
#include "gameplay/char_controller.h"
#include "scenes/character_rig.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace host {

// Screen bounds grown point by point; empty until a point is added.
struct ScreenBounds {
    float minX = std::numeric_limits<float>::infinity(), minY = minX;
    float maxX = -std::numeric_limits<float>::infinity(), maxY = maxX;

    bool Empty() const { return !(minX <= maxX); }
    void Add(float x, float y) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    void Add(const ScreenBounds& b) {
        if (b.Empty()) return;
        Add(b.minX, b.minY);
        Add(b.maxX, b.maxY);
    }
    nlohmann::json Json() const {
        if (Empty()) return nullptr;
        return {{"x", static_cast<double>(minX)},
                {"y", static_cast<double>(minY)},
                {"width", static_cast<double>(maxX - minX)},
                {"height", static_cast<double>(maxY - minY)}};
    }
};

// The box around a mesh's vertices as its renderer's blend-shape weights move them.
inline bool MeshBox(const eng::MeshRenderer& r, eng::Vec3& lo, eng::Vec3& hi) {
    if (!r.mesh) return false;
    const eng::Mesh& mesh = *eng::MakeNow(r.mesh);
    if (mesh.vertices.empty()) return false;
    lo = {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
          std::numeric_limits<float>::infinity()};
    hi = lo * -1.0f;
    for (size_t v = 0; v < mesh.vertices.size(); ++v) {
        eng::Vec3 p = mesh.vertices[v].position;
        for (size_t s = 0; s < mesh.blendShapes.size(); ++s) {
            const float w = r.GetBlendShapeWeight(static_cast<int>(s));
            const auto& deltas = mesh.blendShapes[s].positionDeltas;
            if (w != 0 && v < deltas.size()) p = p + deltas[v] * (w / 100.0f);
        }
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    return true;
}

// The screen bounds of one renderer's mesh, when it is drawn (active and enabled).
inline void AddRenderer(const eng::Camera& cam, const eng::MeshRenderer& r, ScreenBounds& out) {
    if (!r.isActiveAndEnabled()) return;
    eng::Vec3 lo, hi;
    if (!MeshBox(r, lo, hi)) return;
    const eng::Transform& t = r.transform();
    for (int corner = 0; corner < 8; ++corner) {
        const eng::Vec3 local{corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z};
        const eng::Vec3 s = cam.WorldToScreenPoint(t.TransformPoint(local));
        if (s.z > 0) out.Add(s.x, s.y); // behind the camera nothing is drawn
    }
}

// The drawn meshes on one object (not its children).
inline ScreenBounds OwnBounds(const eng::Camera& cam, const eng::GameObject* o) {
    ScreenBounds b;
    if (!o || !o->activeInHierarchy()) return b;
    for (const auto& c : o->Components())
        if (const auto* r = c->As<const eng::MeshRenderer>()) AddRenderer(cam, *r, b);
    return b;
}

// The drawn meshes on an object and below it, leaving out the subtrees `skipA` and `skipB`.
inline void AddTree(const eng::Camera& cam, const eng::GameObject* o, ScreenBounds& out,
                    const eng::GameObject* skipA = nullptr, const eng::GameObject* skipB = nullptr) {
    if (!o || !o->activeInHierarchy() || o == skipA || o == skipB) return;
    out.Add(OwnBounds(cam, o));
    for (const eng::GameObject* child : o->Children())
        AddTree(cam, child, out, skipA, skipB);
}
inline ScreenBounds TreeBounds(const eng::Camera& cam, const eng::GameObject* o) {
    ScreenBounds b;
    AddTree(cam, o, b);
    return b;
}

// {body, head, torso, tool, hands: [right, left], rivals: [...], opponent}: the player's body
// without what it holds, its head (with the hat), its torso, the weights in its hands (both
// holders together) and each hand; each rival drawn on the main stage (in the order they stand,
// Rival0 first) and the battle's opponent, whole (what they hold included). Null for what is not
// drawn; a rectangle may reach past the screen's edges.
inline nlohmann::json StageStateJson(eng::World& world) {
    using nlohmann::json;
    json s{{"body", nullptr},
           {"head", nullptr},
           {"torso", nullptr},
           {"tool", nullptr},
           {"hands", json::array({nullptr, nullptr})},
           {"rivals", json::array()},
           {"opponent", nullptr}};
    const eng::Camera* cam = eng::Camera::Main(world);
    if (!cam) return s;
    const eng::GameObject* player = world.Find("Player");
    const scenes::CharacterRig* rig = player ? player->GetComponent<scenes::CharacterRig>() : nullptr;
    if (rig && player->activeInHierarchy()) {
        ScreenBounds body;
        AddTree(*cam, rig->body, body, rig->liftTrans, rig->leftLiftTrans);
        s["body"] = body.Json();
        const eng::GameObject* head = rig->body ? rig->body->Find("Spine/Head") : nullptr;
        s["head"] = TreeBounds(*cam, head).Json();
        s["torso"] = OwnBounds(*cam, head ? head->Parent() : nullptr).Json();
        ScreenBounds tool = TreeBounds(*cam, rig->liftTrans);
        tool.Add(TreeBounds(*cam, rig->leftLiftTrans));
        s["tool"] = tool.Json();
        s["hands"] =
            json::array({OwnBounds(*cam, rig->rightHand).Json(), OwnBounds(*cam, rig->leftHand).Json()});
    }
    if (const eng::GameObject* rivals = world.Find("AIsManager"); rivals && rivals->activeInHierarchy())
        for (const eng::GameObject* rival : rivals->Children())
            if (rival->GetComponent<scenes::CharacterRig>() && rival->activeInHierarchy())
                s["rivals"].push_back(TreeBounds(*cam, rival).Json());
    const EnemysController* enemies = world.FindComponent<EnemysController>();
    const AIBattle* ai = enemies ? enemies->ai : nullptr;
    if (ai && ai->gameObject().activeInHierarchy())
        s["opponent"] = TreeBounds(*cam, &ai->gameObject()).Json();
    return s;
}

} // namespace host
