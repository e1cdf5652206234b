// tween.h: the tween service: animate a value of an object to a target over a duration with an
// easing curve, then call a completion callback.
//
//   world().tweens().Scale(content->transform(), 1.2f, 0.15f).SetEase(eng::Ease::InOutFlash)
//       .OnComplete([this] { ... });
//
// Rules:
// - The start value is the target's value when the tween is made; every advance sets the value
//   from start, end and the eased progress (the end value exactly at the end).
// - Tweens advance in the tween phase of the frame (world.h) by the scaled frame time, so they
//   stand still while the time scale is 0, unless set to ignore the time scale (then the real
//   frame time). A tween made before the phase advances in it; one made during the phase (in a
//   callback) first advances in the next frame. A duration of 0 or less ends at the first
//   advance.
// - A tween is bound to its target's object: it keeps running while the object is hidden, and
//   dies without its callback when the object or the target component is destroyed, so it never
//   touches a destroyed target. Kill stops it (with complete: jumps to the end and calls the
//   callback). Two tweens on the same value both apply, in the order they were made.
// - A Tween handle is a small value; it goes stale (IsActive false, calls do nothing) once the
//   tween ended. Handles work on the current world only.
#pragma once
#include "engine/math.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace eng {

class World;
class GameObject;
class Component;
class Transform;
class RectTransform;
class Image;
class Camera;

// Easing curves: progress 0..1 in, eased progress out; each starts at 0 and ends at 1.
//   Linear      t
//   OutQuad     1 - (1 - t)^2: fast start, gentle stop. The default ease.
//   InOutFlash  2t^2 for t < 1/2, else 1 - 2(1 - t)^2: a gentle start, a quick flash through the
//               middle and a gentle stop (the panels' pop-in and pop-out).
enum class Ease : uint8_t { Linear, OutQuad, InOutFlash };
inline constexpr Ease kDefaultEase = Ease::OutQuad;
float Evaluate(Ease ease, float t);

class Tween {
public:
    Tween() = default;
    Tween& SetEase(Ease ease);
    Tween& OnComplete(std::function<void()> callback);
    Tween& SetIgnoreTimeScale(bool ignore = true);
    // Stops the tween where it is; with complete, sets the end value and calls the callback.
    void Kill(bool complete = false);
    bool IsActive() const;
    explicit operator bool() const { return IsActive(); }

private:
    friend class TweenSystem;
    Tween(uint32_t slot, uint64_t serial) : slot_(slot), serial_(serial) {}
    uint32_t slot_ = 0;
    uint64_t serial_ = 0; // unique in the process; 0: no tween
};

class TweenSystem {
public:
    explicit TweenSystem(World& world) : world_(world) {}
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    // World position (Transform::SetPosition), local position, anchored position of a UI
    // rectangle, local scale, fill amount of an image, field of view of a camera.
    Tween Move(Transform& target, Vec3 worldPosition, float duration);
    Tween LocalMove(Transform& target, Vec3 localPosition, float duration);
    Tween AnchorMove(RectTransform& target, Vec2 anchoredPosition, float duration);
    Tween Scale(Transform& target, Vec3 localScale, float duration);
    Tween Scale(Transform& target, float uniformScale, float duration);
    Tween Fill(Image& target, float fillAmount, float duration);
    Tween FieldOfView(Camera& target, float degrees, float duration);
    // Any float: onValue gets the eased value every advance. Bound to `bound`.
    Tween Value(GameObject& bound, float from, float to, float duration, std::function<void(float)> onValue);

    // Kills the tweens bound to an object; answers how many.
    int Kill(const GameObject& bound, bool complete = false);
    void KillAll();
    size_t ActiveCount() const { return active_; }

    // The tween phase of a frame (called by the world). Does not allocate.
    void Advance(float scaledDeltaSeconds, float unscaledDeltaSeconds);
    // Called by the world before destroyed objects and components are freed.
    void ForgetDestroyed();

    // The current world's tween system, if it has one.
    static TweenSystem* Current();

private:
    friend class Tween;
    enum class Kind : uint8_t { Move, LocalMove, AnchorMove, Scale, Fill, FieldOfView, Value };
    struct Entry {
        uint64_t serial = 0; // 0: free slot
        Kind kind = Kind::Move;
        Ease ease = kDefaultEase;
        bool ignoreTimeScale = false;
        bool fresh = false; // made during this advance
        bool completing = false; // a Kill with complete is jumping it to its end
        GameObject* object = nullptr;
        Component* component = nullptr; // the target component, when the target is one
        Vec3 from{}, to{};
        float duration = 0, elapsed = 0;
        std::function<void()> onComplete;
        std::function<void(float)> onValue;
    };
    Tween Add(Kind kind, GameObject& object, Component* component, Vec3 from, Vec3 to, float duration);
    Entry* Find(uint32_t slot, uint64_t serial);
    const Entry* Find(uint32_t slot, uint64_t serial) const;
    // Sets the value at progress t; may run game code (Value) that changes the tween list.
    void Apply(size_t slot, float t);
    void Release(size_t slot);
    void Finish(size_t slot, bool callback);
    // Jumps to the end, then ends with the callback. A kill from inside that jump (a Value
    // callback killing its own tween) is left to the outer one.
    void Complete(size_t slot);

    World& world_;
    std::vector<Entry> entries_;
    std::vector<uint32_t> free_;
    size_t active_ = 0;
    bool advancing_ = false;
};

} // namespace eng
