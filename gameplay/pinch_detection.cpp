/*
 * Turns pinches and wheel notches into field-of-view steps, and moves its object between two
 * framings on battle events. Both inputs shift a target through StepTarget, and FollowTarget eases
 * the camera to it. Update polls the touch controls, whose second-finger callbacks start and stop
 * the ZoomDetection task. A starting pinch cancels a wheel zoom in progress.
 */
#include "gameplay/pinch_detection.h"

#include "core/game_events.h"
#include "engine/camera.h"
#include "engine/tween.h"
#include "engine/world.h"

#include <cmath>

namespace {
// The framings change at once: a hundredth of a second, linear.
constexpr float kFramingMove = 0.01f;

// The direction of a finger's movement; none for a movement of 0.00001 or less.
eng::Vec2 Direction(eng::Vec2 d) {
    // A still finger yields the zero vector, whose dot product is 0, so ZoomDetection takes no
    // step unless both fingers move.
    const float length = d.Length();
    return length > 0.00001f ? d * (1.0f / length) : eng::Vec2{};
}
} // namespace

void PinchDetection::OnEnable() {
    controls.Enable(world().input());
    GameEvents::OnCreateEnemy.Add(this, &PinchDetection::OnStartBattle);
    GameEvents::OnBattle.Add(this, &PinchDetection::OnBattle);
}

void PinchDetection::OnDisable() {
    controls.Disable();
    GameEvents::OnCreateEnemy.Remove(this, &PinchDetection::OnStartBattle);
    GameEvents::OnBattle.Remove(this, &PinchDetection::OnBattle);
}

void PinchDetection::Start() {
    cam = eng::Camera::Main(world());
    // Added in Start rather than OnEnable, so switching the component off and on does not add the
    // callbacks twice.
    controls.SecondaryTouchContact.started.push_back([this] { ZoomStart(); });
    controls.SecondaryTouchContact.canceled.push_back([this] { ZoomEnd(); });
}

void PinchDetection::Update() {
    const eng::Input& in = world().input();
    controls.Update(in);
    if (!cam) return;
    if (in.wheel != 0 && std::isfinite(in.wheel)) {
        // Each notch is a pinch step: rolling away spreads (in), rolling back closes (out).
        if (!wheelZooming_) wheelTarget_ = cam->fieldOfView;
        wheelZooming_ = true;
        // Rounds to whole notches: 2.4 gives 2, 50 is capped at 20, and 0.3 gives 0, which the
        // loop raises to 1.
        const int notches = static_cast<int>(std::min(20.0f, std::abs(in.wheel)) + 0.5f);
        for (int i = 0; i < std::max(1, notches); ++i)
            wheelTarget_ = in.wheel > 0 ? StepTarget(wheelTarget_, 1, 0) : StepTarget(wheelTarget_, 0, 1);
    }
    if (wheelZooming_) {
        FollowTarget(wheelTarget_);
        // Easing only closes in on the target, so the last hundredth of a degree is snapped to end
        // the zoom.
        if (std::abs(cam->fieldOfView - wheelTarget_) < 0.01f) {
            cam->fieldOfView = wheelTarget_;
            wheelZooming_ = false;
        }
    }
}

// The limit is tested before the step, so a target of 45.5 still goes to 44.5 and then stops.
float PinchDetection::StepTarget(float target, float distance, float previousDistance) const {
    if (distance > previousDistance && target > minCamFOV) return target - fovSpeed;
    if (distance < previousDistance && target < maxCamFOV) return target + fovSpeed;
    return target;
}

// At speed 4 and a 1/60 s frame, about a fifteenth of the gap closes: 60 heading for 50 becomes
// roughly 59.3. Callers check cam first.
void PinchDetection::FollowTarget(float target) {
    const float t = eng::Clamp01(cameraSpeed * world().clock().DeltaTime());
    cam->fieldOfView = cam->fieldOfView + (target - cam->fieldOfView) * t;
}

void PinchDetection::ZoomStart() {
    if (ZoomCoroutine) StopTask(ZoomCoroutine);
    wheelZooming_ = false;
    ZoomCoroutine = StartTask(ZoomDetection());
}

void PinchDetection::ZoomEnd() {
    if (ZoomCoroutine) StopTask(ZoomCoroutine);
    ZoomCoroutine = {};
}

eng::Task PinchDetection::ZoomDetection() {
    // On the first pass both directions are measured from the origin, so fingers at non-negative
    // coordinates cannot look opposed and no step is taken.
    float previousDistance = 0;
    eng::Vec2 oldPrimary{}, oldSecondary{};
    float target = cam ? cam->fieldOfView : 60;
    // Has no exit of its own; ZoomEnd stops it, or ZoomStart before starting another.
    for (;;) {
        const eng::Vec2 p = controls.PrimaryFingerPosition.ReadValue();
        const eng::Vec2 s = controls.SecondaryFingerPosition.ReadValue();
        const eng::Vec2 dp = Direction(p - oldPrimary), ds = Direction(s - oldSecondary);
        const float distance = (p - s).Length();
        // Only fingers moving in opposite directions pinch; a two-finger drag does not.
        if (eng::Dot(dp, ds) < 0) target = StepTarget(target, distance, previousDistance);
        if (cam) FollowTarget(target);
        previousDistance = distance;
        oldPrimary = controls.PrimaryFingerPosition.ReadValue();
        oldSecondary = controls.SecondaryFingerPosition.ReadValue();
        co_await eng::NextFrame{};
    }
}

void PinchDetection::OnStartBattle() {
    world().tweens().Move(transform(), battlePos, kFramingMove).SetEase(eng::Ease::Linear);
}

void PinchDetection::OnBattle(bool start) {
    // A battle start moves nothing here, since the battle framing is tied to OnCreateEnemy.
    if (start) return;
    world().tweens().Move(transform(), mainPos, kFramingMove).SetEase(eng::Ease::Linear);
}
