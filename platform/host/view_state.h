// view_state.h: the camera's, the frame-rate label's and the frame pacer's parts of the script
// driver's state object.
#pragma once
#include "engine/camera.h"
#include "engine/mesh.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "platform/host/frame_pacer.h"

#include <nlohmann/json.hpp>

namespace host {

// The main camera's field of view, its place relative to its rig (the height follow), the rig's
// place in the world (the framing: main or battle) and the sky's tint; null without a camera.
inline nlohmann::json CameraStateJson(eng::World& world) {
    const eng::Camera* cam = eng::Camera::Main(world);
    if (!cam) return nullptr;
    const auto vec = [](eng::Vec3 v) { return nlohmann::json::array({v.x, v.y, v.z}); };
    nlohmann::json c{{"fieldOfView", cam->fieldOfView}, {"position", vec(cam->transform().localPosition)}};
    const eng::GameObject* rig = cam->gameObject().Parent();
    c["rig"] = rig ? vec(rig->transform().Position()) : nullptr;
    const eng::Sky* sky = world.FindComponent<eng::Sky>();
    c["skyTint"] = sky ? nlohmann::json::array({sky->tint.r, sky->tint.g, sky->tint.b, sky->tint.a}) : nlohmann::json(nullptr);
    return c;
}

// The frame-rate label's text ("fps: 60"), or null when the game runs without it.
inline nlohmann::json FpsLabelJson(eng::World& world) {
    const eng::GameObject* o = world.Find("Game/FpsCanvas/Fps/Text");
    const eng::Text* text = o && o->activeInHierarchy() ? o->GetComponent<eng::Text>() : nullptr;
    return text ? nlohmann::json(text->text) : nlohmann::json(nullptr);
}

} // namespace host

namespace host {

// The frame pacer's rate and why, and what was drawn: frames drawn, due frames found unchanged
// (not drawn again), frames not due (a scripted session at 30 a second), and the draw calls and
// triangles of the last frame drawn; null for a backend that draws nothing.
inline nlohmann::json PacingStateJson(const FramePacer* pacer) {
    if (!pacer) return nullptr;
    const FramePacer::Draws& d = pacer->draws();
    return {{"rate", pacer->Rate()},       {"reason", PaceReasonName(pacer->Reason())},
            {"drawn", d.drawn},            {"unchanged", d.unchanged},
            {"skipped", d.skipped},        {"drawCalls", d.drawCalls},
            {"triangles", d.triangles}};
}

} // namespace host
