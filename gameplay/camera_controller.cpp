#include "gameplay/camera_controller.h"

#include "core/game_config.h"
#include "economy/game_manager.h"
#include "engine/camera.h"
#include "engine/tween.h"
#include "engine/world.h"

#include <algorithm>

namespace {
constexpr float kNewPlayerHeight = 4.4f;
}

void CameraController::Start() {
    cam = gameObject().GetComponent<eng::Camera>();
    Follow();
}

void CameraController::OnStart() {
    gameManager = GameManager::Instance;
    gameConfig = GameConfig::Instance;
    cam = gameObject().GetComponent<eng::Camera>();
    Follow();
}

void CameraController::LateUpdate() { Follow(); }

void CameraController::Follow() {
    const float h = target ? target->transform().localScale.y : kNewPlayerHeight;
    transform().localPosition = offsetPerFoot * h;
    transform().localRotation = eng::Quat::Euler(pitch, 0, 0);
    if (cam) {
        cam->nearClipPlane = std::max(0.01f, 0.08f * h);
        cam->farClipPlane = 5000 + 300 * h;
    }
}

void CameraController::ZoomOutIn() {
    if (!cam) return;
    eng::Camera* camera = cam;
    world().tweens().FieldOfView(*camera, camera->fieldOfView + 1, 0.15f).OnComplete([camera]() {
        if (eng::TweenSystem* tweens = eng::TweenSystem::Current())
            tweens->FieldOfView(*camera, camera->fieldOfView - 1, 0.25f);
    });
}

CameraController* CameraController::Main(eng::World& world) {
    eng::Camera* camera = eng::Camera::Main(world);
    return camera ? camera->gameObject().GetComponent<CameraController>() : nullptr;
}
