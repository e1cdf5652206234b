// effect.cpp: the particle bursts, their anchor and the frame-rate label.
#include "services/effect.h"

#include "core/game_events.h"
#include "core/numeric.h"
#include "engine/camera.h"
#include "engine/mesh.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "ui/feedback.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {
// A small hash for the bursts' scatter: cheap, and it leaves the game's random source alone.
float Unit(uint32_t& state) {
    // Unsigned arithmetic wraps, so overflow is harmless here. The low 24 bits divided by 0xFFFFFF
    // give a value from 0 to 1, both ends included.
    state = state * 1664525u + 1013904223u;
    uint32_t x = state ^ (state >> 16);
    x *= 0x7feb352du;
    x ^= x >> 15;
    return static_cast<float>(x & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}
} // namespace

// ---------------------------------------------------------------- Effect

void Effect::RemapReferences(const eng::CloneMap& map) { map.Remap(particles); }

// The life is reset before Burst, because Burst places the particles at once and their fade is
// worked out from timeAlive.
void Effect::PrepareToUse() {
    timeAlive = kLifeTime;
    Burst();
    GenericPoolableObject::PrepareToUse();
}

void Effect::Burst() {
    ++takes_;
    // The take count changes the seed even when the same effect is taken twice within one frame.
    uint32_t state = takes_ * 2654435761u ^ static_cast<uint32_t>(world().clock().frameCount * 40503u);
    // Clamped before the cast, since a negative count would become a huge size: -5 gives 0 and
    // 5000 gives 1000.
    const size_t count = static_cast<size_t>(std::max(0, std::min(look.count, 1000)));
    sparks_.resize(count);
    for (size_t i = 0; i < count; ++i) {
        Spark& s = sparks_[i];
        const float speed = eng::Lerp(look.minSpeed, look.maxSpeed, Unit(state));
        const float angle = Unit(state) * 2 * eng::kPi;
        if (look.ring) {
            // The ring is squashed to 0.55 of its height and kept thin in depth: z stays within
            // 0.05 either way, whatever the speed.
            s.velocity = {std::cos(angle) * speed, std::sin(angle) * speed * 0.55f, (Unit(state) - 0.5f) * 0.1f};
        } else {
            // Anywhere in a ball, thrown a little upwards so the gravity brings it back down.
            const float z = Unit(state) * 2 - 1, r = std::sqrt(std::max(0.0f, 1 - z * z));
            // Taking r from z keeps the direction at unit length: z = 0.6 gives r = 0.8. At speed
            // 1 and a quarter turn, y is 0.8 + 0.25 = 1.05 and depth is cut to 0.18.
            s.velocity = {std::cos(angle) * r * speed, std::sin(angle) * r * speed + 0.25f * speed, z * speed * 0.3f};
        }
        s.size = eng::Lerp(look.minSize, look.maxSize, Unit(state));
        s.phase = Unit(state) * 2 * eng::kPi;
        s.color = look.colors.empty() ? eng::Color{} : look.colors[i % look.colors.size()];
    }
    if (particles) particles->particles.resize(count);
    // At age 0 every size is 0, so nothing left from the previous take shows before the new burst
    // grows.
    Place(0);
}

// Works out each particle from its age alone instead of adding up steps, so the path does not
// depend on the frame rate.
void Effect::Place(float age) {
    if (!particles) return;
    // Drag slows each spark exponentially; gravity pulls it along y.
    const float drag = look.drag > 0.001f ? look.drag : 0.001f;
    // This is the integral of the decaying speed. With drag 2.5, a spark has covered about 0.37 of
    // its starting velocity after one second and never gets past 0.4.
    const float travelled = (1 - std::exp(-drag * age)) / drag;
    // Fading follows the time left, not the age: with a fadeTime of 1.2, 0.6 seconds left gives
    // 0.5. Zero or less means no fading and avoids the division.
    const float fade = look.fadeTime > 0 ? eng::Clamp01(timeAlive / look.fadeTime) : 1.0f;
    // Full size is reached after 1/12 of a second.
    const float grow = eng::Clamp01(age * 12); // a pop out of nothing
    for (size_t i = 0; i < sparks_.size() && i < particles->particles.size(); ++i) {
        const Spark& s = sparks_[i];
        eng::Particle& p = particles->particles[i];
        p.position = s.velocity * travelled + eng::Vec3{0, 0.5f * look.gravity * age * age, 0};
        const float twinkle = 0.75f + 0.25f * std::sin(age * 14 + s.phase);
        p.size = s.size * grow * twinkle * (0.6f + 0.4f * fade);
        p.color = {s.color.r, s.color.g, s.color.b, s.color.a * fade};
    }
}

void Effect::Update() {
    timeAlive -= world().clock().DeltaTime();
    if (timeAlive <= 0) {
        ReturnToPool();
        return;
    }
    // Without presentation only the drawing is skipped; the life still runs down and the effect
    // still goes back to its pool.
    if (world().presentation) Place(kLifeTime - timeAlive);
}

// ---------------------------------------------------------------- FxCamera

void FxCamera::OnEnable() { GameEvents::OnCreateEffect.Add(this, &FxCamera::OnCreateEffect); }
void FxCamera::OnDisable() { GameEvents::OnCreateEffect.Remove(this, &FxCamera::OnCreateEffect); }

void FxCamera::OnCreateEffect(Helper::TypeEffect typeEffect) {
    Helper::PoolIndex index;
    if (typeEffect == Helper::TypeEffect::OpenBattle) index = Helper::PoolIndex::OpenBattleEffect;
    else if (typeEffect == Helper::TypeEffect::BuyNewItem) index = Helper::PoolIndex::buyNewItemEffect;
    else return;
    if (!Throw(index)) return;
    // Told at the anchor's point on the canvas (over the character's chest).
    eng::Vec2 at{};
    if (OnCanvas(at)) fx::TellAt(fx::kBurst, at.x, at.y);
}

bool FxCamera::OnCanvas(eng::Vec2& at) const {
    const eng::Camera* cam = eng::Camera::Main(world());
    if (!cam) return false;
    const eng::Vec3 p = cam->WorldToCanvasPoint(transform().Position());
    if (!(p.z > 0)) return false;
    at = {p.x, p.y};
    return true;
}

Effect* FxCamera::Throw(Helper::PoolIndex index, float scale, const eng::Vec2* canvasPoint) {
    if (!Pool::Instance) return nullptr;
    // Over a point of the canvas: in the plane of the anchor across the view, moved so that it
    // shows over the point (across that plane the picture is the plane scaled by one factor).
    eng::Vec3 offset{};
    if (canvasPoint) {
        const eng::Camera* cam = eng::Camera::Main(world());
        if (!cam) return nullptr;
        const eng::Vec3 at = cam->WorldToCanvasPoint(transform().Position());
        const float perUnit = cam->CanvasPixelsPerUnit();
        if (!(at.z > 0) || !(perUnit > 0)) return nullptr;
        const float units = at.z / perUnit;
        offset = cam->transform().Rotation().Rotate(
            eng::Vec3{(canvasPoint->x - at.x) * units, (canvasPoint->y - at.y) * units, 0});
    }
    Effect* effect = Pool::Instance->Take<Effect>(index);
    if (!effect) return nullptr;
    eng::GameObject& o = effect->gameObject();
    o.SetParent(&gameObject(), true);
    o.transform().localPosition = {};
    o.transform().SetLocalEulerAngles({});
    o.transform().localScale = {scale, scale, scale};
    if (canvasPoint) o.transform().SetPosition(transform().Position() + offset);
    return effect;
}

FxCamera* FxCamera::Of(const eng::World& world) { return world.FindComponent<FxCamera>(); }

// ---------------------------------------------------------------- ShowFps

void ShowFps::Update() {
    if (!world().presentation) return;
    // Real time: the label tells how fast the device draws, even while the game clock stands still.
    frameDeltaTimeArray[lastFrameIndex] = world().clock().unscaledDeltaTime;
    lastFrameIndex = (lastFrameIndex + 1) % kFrames;
    float total = 0;
    for (float t : frameDeltaTimeArray) total += t;
    // Written as a negation so that a NaN total is turned away along with zero.
    if (!txtFps || !(total > 0)) return;
    // Fifty frames of 0.02 seconds add up to 1, giving 50. The cap keeps the later conversion to
    // an integer in range.
    const float fps = std::min(static_cast<float>(kFrames) / total, 1e6f);
    const std::string text = "fps: " + std::to_string(static_cast<long long>(RoundHalfEven(fps)));
    if (txtFps->text != text) txtFps->text = text;
}
