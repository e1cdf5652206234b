/*
 * Keeps the camera at a distance that follows the player's height and tints the sky by the lift
 * points. OnStart takes the singletons and the scene objects. LateUpdate then runs Follow, but
 * only while the world is presenting, and Follow does nothing until both gameManager and target
 * are set. Follow moves the camera first and fits the clipping planes afterwards, because they are
 * worked out from the new position.
 */
#include "gameplay/camera_controller.h"

#include "core/game_config.h"
#include "economy/game_manager.h"
#include "engine/camera.h"
#include "engine/mesh.h"
#include "engine/tween.h"
#include "engine/world.h"

#include <algorithm>

namespace {
// The smoothing time in frames: the approach takes about as many frames at any frame rate.
constexpr float kSmoothFrames = 20;
} // namespace

void CameraController::Start() {
    cam = gameObject().GetComponent<eng::Camera>();
    transform().localRotation = eng::Quat::Euler(pitch, 0, 0);
    FitClipPlanes();
}

void CameraController::FitClipPlanes() {
    if (!cam) return;
    // The clipping planes grow with the picture, so a giant is neither cut nor flickers.
    const float d = transform().localPosition.Length() / std::max(0.001f, startPos.Length());
    // d is the distance in units of the offset for one foot. A camera settled at height 10 has d =
    // 10, so the near plane is 0.8 and the far plane 8000.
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
    FitClipPlanes();
    if (skyMat && gameConfig) skyMat->SetColor("_Tint", SkyTint(gameConfig->gameData.Lift()));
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
