#include "gameplay/camera_controller.h"

#include "core/game_config.h"
#include "economy/game_manager.h"
#include "engine/camera.h"
#include "gameplay/char_controller.h"
#include "engine/mesh.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/world.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {
// The smoothing time in frames: the approach takes about as many frames at any frame rate.
constexpr float kSmoothFrames = 20;
// 1 / tan(fov / 2): the camera's focal length for a picture 2 units high.
float Focal(float fieldOfView) { return 1.0f / std::tan(fieldOfView * eng::kDegToRad / 2.0f); }
const eng::Vec2 kCanvasCentre{eng::kCanvasWidth / 2, eng::kCanvasHeight / 2};
// The lens's zoom stays within these, however small or odd the free area.
constexpr float kMinZoom = 0.3f, kMaxZoom = 1.6f;
// How quickly the lens follows a change of what is framed (a bigger weight), per second.
constexpr float kLensSpeed = 8;
// How much bigger than the framed box the room left for it in the free area is.
constexpr float kBreathingRoom = 1.04f;
// The share of the framed box's width, about its middle, that holds the head and the torso.
constexpr float kCore = 0.5f;
// The head and the torso: from this share of the body's height up, and this share of its reach
// to the side.
constexpr float kCoreFrom = 0.45f, kCoreReach = 0.8f;
// Where the weights go: from this share of the body's height up to the top of what is framed,
// and this share of its reach.
constexpr float kWeightFrom = 0.6f, kWeightReach = 0.7f;
// The most of the screen's width the framed box takes: the rivals stand beside the player.
constexpr float kWidthShare = 0.5f;
constexpr int kTrackFrames = 4;
} // namespace

void CameraController::Start() {
    cam = gameObject().GetComponent<eng::Camera>();
    transform().localRotation = eng::Quat::Euler(pitch, 0, 0);
    FitClipPlanes();
}

void CameraController::FitClipPlanes() {
    if (!cam) return;
    // The clipping planes grow with the picture, so a giant is neither cut nor flickers.
    const float d = framed_ > 0 ? framed_ : transform().localPosition.Length() / std::max(0.001f, startPos.Length());
    cam->nearClipPlane = std::max(0.01f, 0.08f * d);
    cam->farClipPlane = 5000 + 300 * d;
}

void CameraController::OnStart() {
    gameManager = GameManager::Instance;
    gameConfig = GameConfig::Instance;
    cam = gameObject().GetComponent<eng::Camera>();
    startPos = kStartPos;
    skyMat = world().FindComponent<eng::Sky>();
}

void CameraController::LateUpdate() {
    if (world().presentation) Follow();
}

eng::Color CameraController::SkyTint(int64_t lift) const {
    if (skyColors.size() < 2) return skyColors.empty() ? eng::Color{} : skyColors[0];
    // With a maxLift of 50000000, 25000000 points give t = 0.5. A maxLift of zero or less avoids
    // the division: no points give the first colour, more give the second.
    const float t = maxLift > 0 ? eng::Clamp01(static_cast<float>(lift) / static_cast<float>(maxLift)) : (lift > 0 ? 1.0f : 0.0f);
    return eng::Lerp(skyColors[0], skyColors[1], t);
}

void CameraController::Follow() {
    if (!gameManager || !target) return;
    const float h = gameManager->CharScale(false, -1);
    const float dt = world().clock().DeltaTime();
    eng::Transform& t = transform();
    t.localPosition = eng::SmoothDamp(t.localPosition, startPos * h, velocity, dt * kSmoothFrames, dt);
    t.localRotation = eng::Quat::Euler(pitch, 0, 0);
    if (!holds[0] && !holds[1] && gameManager->charController) {
        holds[0] = gameManager->charController->liftTrans;
        holds[1] = gameManager->charController->leftLiftTrans;
    }
    CatchUp();
    // The weights are looked at every few frames: a lift takes a second or more, and what they
    // reach only ever widens the framing (gliding), so nothing of it is missed.
    if (++tracked_ >= kTrackFrames || !lensSet_) {
        tracked_ = 0;
        TrackHeld();
    }
    FitLens();
    FitClipPlanes();
    if (skyMat && gameConfig) skyMat->SetColor("_Tint", SkyTint(gameConfig->gameData.Lift()));
}

// The model reaches a new size within a few frames; the glide above takes about a second. The
// eye frames the height the glide has reached as long as that is within maxLag of the model's
// size as drawn, and that limit otherwise; it looks from viewPos times that height.
void CameraController::CatchUp() {
    if (!cam) return;
    const eng::Transform& t = transform();
    const float size = target->transform().localScale.y;
    const float unit = startPos.Length();
    if (!(size > 0) || !(unit > 0)) {
        cam->eyeOffset = {};
        framed_ = 0;
        return;
    }
    const float glide = t.localPosition.Length() / unit;
    framed_ = std::clamp(glide, size / maxLag, size * maxLag);
    const eng::Vec3 local = viewPos * framed_ - t.localPosition;
    eng::Vec3 offset = local;
    if (const eng::GameObject* parent = gameObject().Parent()) {
        const eng::Transform& p = parent->transform();
        const eng::Vec3 s = p.LossyScale();
        offset = p.Rotation().Rotate({local.x * s.x, local.y * s.y, local.z * s.z});
    }
    cam->eyeOffset = offset;
    if (eyeAnchor) eyeAnchor->transform().localPosition = t.localRotation.Inverse().Rotate(local) + eyeAnchorPos;
}

void CameraController::AddHeld(HeldBox& box, const eng::GameObject& object, eng::Vec3 origin, float scale, int depth,
                               float& lo, float& hi, float& reach) {
    if (!object.activeInHierarchy()) return;
    for (const auto& c : object.Components()) {
        const auto* r = c->As<const eng::MeshRenderer>();
        if (!r || !r->isActiveAndEnabled() || !r->mesh) continue;
        // The mesh's own box, measured once for each weight put in the hand.
        int k = 0;
        while (k < box.count && box.mesh[k] != r->mesh.get()) ++k;
        if (k == box.count) {
            if (box.count == 4) continue;
            const eng::Mesh& mesh = *eng::MakeNow(r->mesh);
            if (mesh.vertices.empty()) continue;
            const eng::Bounds bounds = eng::MeshBounds(mesh);
            box.mesh[k] = r->mesh.get();
            box.lo[k] = bounds.min;
            box.hi[k] = bounds.max;
            ++box.count;
        }
        const eng::Transform& t = r->transform();
        const eng::Vec3 p = t.Position(), s = t.LossyScale();
        const eng::Quat q = t.Rotation();
        for (int corner = 0; corner < 8; ++corner) {
            const eng::Vec3 c{corner & 1 ? box.hi[k].x : box.lo[k].x, corner & 2 ? box.hi[k].y : box.lo[k].y,
                              corner & 4 ? box.hi[k].z : box.lo[k].z};
            const eng::Vec3 w = p + q.Rotate({c.x * s.x, c.y * s.y, c.z * s.z});
            const eng::Vec3 u = (w - origin) * (1.0f / scale);
            lo = std::min(lo, u.y);
            hi = std::max(hi, u.y);
            reach = std::max(reach, std::sqrt(u.x * u.x + u.z * u.z));
        }
    }
    if (depth < 3)
        for (const eng::GameObject* child : object.Children()) AddHeld(box, *child, origin, scale, depth + 1, lo, hi, reach);
}

// What is framed: the body, and every place the weights in its hands have been since the tool
// last changed (a new weight is taken to go up over the head by its own height until a lift
// shows where it goes).
void CameraController::TrackHeld() {
    const eng::Transform& tt = target->transform();
    const float scale = tt.LossyScale().y;
    if (!(scale > 0)) return;
    const eng::Vec3 origin = tt.Position();
    bool changed = !lensSet_;
    for (int i = 0; i < 2; ++i) {
        const eng::GameObject* h = holds[i];
        const eng::GameObject* copy = h && h->activeInHierarchy() && !h->Children().empty() ? h->Children().back() : nullptr;
        if (copy != held_[i].copy) {
            held_[i] = HeldBox{};
            held_[i].copy = copy;
            changed = true;
        }
    }
    float lo = bodyBottom, hi = bodyTop, reach = bodyRadius;
    float toolLo = 1e30f, toolHi = -1e30f, toolReach = 0;
    for (int i = 0; i < 2; ++i)
        if (held_[i].copy) AddHeld(held_[i], *held_[i].copy, origin, scale, 0, toolLo, toolHi, toolReach);
    if (toolLo <= toolHi) {
        lo = std::min(lo, toolLo);
        hi = std::max(hi, toolHi);
        reach = std::max(reach, toolReach);
        if (changed) hi = std::max(hi, bodyTop + (toolHi - toolLo));
    }
    if (changed) {
        lo_ = lo, hi_ = hi, reach_ = reach;
        fitDue_ = true;
        return;
    }
    const float grain = 1e-3f * (bodyTop - bodyBottom);
    if (lo < lo_ - grain || hi > hi_ + grain || reach > reach_ + grain) {
        lo_ = std::min(lo_, lo), hi_ = std::max(hi_, hi), reach_ = std::max(reach_, reach);
        fitDue_ = true;
    }
}

eng::Vec2 CameraController::Reference(eng::Vec3 unitPoint) const {
    const eng::Vec3 v = eng::Quat::Euler(pitch, 0, 0).Inverse().Rotate(unitPoint - viewPos);
    if (!(v.z > 1e-6f)) return kCanvasCentre;
    const float f = Focal(kFramingFieldOfView);
    return {kCanvasCentre.x * (1 + f * v.x / (eng::Camera::kAspect * v.z)), kCanvasCentre.y * (1 + f * v.y / v.z)};
}

eng::Rect CameraController::FramedBox() const {
    // The upright cylinder around what is framed, by eight points on each of its two rims: the
    // character may be seen from any side as the rig turns.
    constexpr float kRim[8][2] = {{1, 0}, {0.7071f, 0.7071f}, {0, 1}, {-0.7071f, 0.7071f},
                                  {-1, 0}, {-0.7071f, -0.7071f}, {0, -1}, {0.7071f, -0.7071f}};
    eng::Rect box{{1e30f, 1e30f}, {-1e30f, -1e30f}};
    for (const float y : {lo_, hi_})
        for (const auto& rim : kRim) {
            const eng::Vec2 p = Reference({rim[0] * reach_, y, rim[1] * reach_});
            box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y)};
            box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y)};
        }
    return box;
}

eng::Rect CameraController::Seen(float y0, float y1, float r) const {
    eng::Rect box{{1e30f, 1e30f}, {-1e30f, -1e30f}};
    for (const float y : {y0, y1})
        for (const float x : {-r, r})
            for (const float z : {-r, r}) {
                const eng::Vec2 p = Reference({x, y, z});
                box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y)};
                box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y)};
            }
    return box;
}

eng::Rect CameraController::CoreBox() const {
    return Seen(bodyBottom + kCoreFrom * (bodyTop - bodyBottom), bodyTop, kCoreReach * bodyRadius);
}

eng::Rect CameraController::WeightBox() const {
    return Seen(bodyBottom + kWeightFrom * (bodyTop - bodyBottom), hi_, kWeightReach * reach_);
}

CameraController::FrameArea CameraController::DefaultFrameArea(const eng::Rect& visible) {
    // Below the counters' bar (96 + 118 pixels from the top) with room for the name over the
    // head, clear of the outer edge; above the sell button (its top 880 pixels from the bottom)
    // on a portrait screen, beside the lift-tool panel at the right on a landscape one.
    const eng::Vec2 size = visible.Size();
    const float side = 0.03f * size.x + 40;
    const eng::Rect area =
        size.x <= size.y
            ? eng::Rect{{visible.min.x + side, visible.min.y + std::min(900.0f, 0.45f * size.y)}, {visible.max.x - side, visible.max.y - 300}}
            : eng::Rect{{visible.min.x + side, visible.min.y + 0.06f * size.y}, {visible.min.x + 0.55f * size.x, visible.max.y - 300}};
    return {area, area};
}

// The lens puts the framed box, as the reference field of view sees it, in the free area, as
// large as fits. It is fitted again at once when the screen changes shape or
// the free area moves (the HUD's controls come and go, a battle opens), and gliding there when
// what is framed grows (a bigger weight goes up).
void CameraController::FitLens() {
    if (!cam) return;
    const eng::Rect visible = world().ui().VisibleCanvas();
    const FrameArea area = frameArea ? frameArea(visible) : DefaultFrameArea(visible);
    const bool reshaped = !lensSet_ || !(visible == fittedFor_) || !(area == fittedArea_);
    if (fitDue_ || reshaped) {
        const eng::Rect box = FramedBox();
        // A little room inside the area: the eye may trail the growth by maxLag, and a breath
        // or a swaying weight should not touch the top bar.
        const eng::Vec2 b = box.Size() * (maxLag * kBreathingRoom);
        const eng::Rect& whole = area.scene;
        const eng::Rect& clear = area.clear;
        const float top = std::min(whole.max.y, clear.max.y), bottom = std::max(whole.min.y, clear.min.y);
        const float height = top - bottom;
        const float widest = std::min(whole.Size().x, kWidthShare * visible.Size().x);
        const float narrow = std::min(widest, clear.Size().x / kCore);
        if (b.x > 0 && b.y > 0 && widest > 0 && height > 0) {
            // Across: the middle of the clear part, kept inside the whole. Up: standing at the
            // foot of the area (a little above its edge), so the room the box does not need is
            // left over the head, where the labels go.
            auto centreFor = [&](float zoom) {
                const float half = 0.5f * b.x * zoom;
                float x = clear.Center().x;
                if (whole.Size().x >= 2 * half) x = std::clamp(x, whole.min.x + half, whole.max.x - half);
                const float foot = std::min(0.03f * visible.Size().y, 0.5f * (height - b.y * zoom));
                return eng::Vec2{x, bottom + std::max(0.0f, foot) + 0.5f * b.y * zoom};
            };
            // As large as the whole area allows, unless a control of the HUD's columns would then
            // cover the head or the torso; at worst with those inside the clear part.
            const float low = std::clamp(std::min(narrow / b.x, height / b.y), kMinZoom, kMaxZoom);
            float zoom = std::clamp(std::min(widest / b.x, height / b.y), kMinZoom, kMaxZoom);
            const eng::Rect keep[2] = {CoreBox(), WeightBox()};
            while (zoom > low && area.taken) {
                const eng::Vec2 c = centreFor(zoom);
                bool covered = false;
                for (const eng::Rect& k : keep) {
                    const eng::Rect r{c + (k.min - box.Center()) * zoom, c + (k.max - box.Center()) * zoom};
                    for (const eng::Rect& t : *area.taken)
                        covered = covered || (t.min.x < r.max.x && r.min.x < t.max.x && t.min.y < r.max.y && r.min.y < t.max.y);
                }
                if (!covered) break;
                zoom = std::max(low, zoom * 0.95f);
            }
            if (!area.taken) zoom = low;
            zoomTarget_ = zoom;
            areaCentre_ = centreFor(zoom);
        } else if (reshaped) {
            areaCentre_ = visible.Center();
        }
        boxCentre_ = box.Center() - kCanvasCentre;
        if (reshaped) zoom_ = zoomTarget_;
        fittedFor_ = visible;
        fittedArea_ = area;
        fitDue_ = false;
        lensSet_ = true;
    }
    const float step = eng::Clamp01(world().clock().DeltaTime() * kLensSpeed);
    zoom_ += (zoomTarget_ - zoom_) * step;
    centre_ = reshaped ? areaCentre_ : centre_ + (areaCentre_ - centre_) * step;
    // A pinch or a zoom pulse changes the field of view: the picture grows about the box's middle.
    const float pinch = Focal(cam->fieldOfView) / Focal(kFramingFieldOfView);
    cam->lensZoom = zoom_;
    cam->lensShift = centre_ - kCanvasCentre - boxCentre_ * (zoom_ * pinch);
}

void CameraController::ZoomOutIn() {
    if (!cam) return;
    eng::Camera* camera = cam;
    // The way back starts from the field of view at completion, so 60 degrees go to 61 and return
    // to 60.
    world().tweens().FieldOfView(*camera, camera->fieldOfView + 1, 0.15f).OnComplete([camera]() {
        if (eng::TweenSystem* tweens = eng::TweenSystem::Current())
            tweens->FieldOfView(*camera, camera->fieldOfView - 1, 0.25f);
    });
}

CameraController* CameraController::Main(eng::World& world) {
    eng::Camera* camera = eng::Camera::Main(world);
    return camera ? camera->gameObject().GetComponent<CameraController>() : nullptr;
}
