// animator.cpp: playing, advancing and blending the procedural states of an Animator.
#include "engine/animator.h"

#include "engine/log.h"
#include "engine/world.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace eng {

namespace {

// Shortest-way blend of two rotations, renormalised (the angles of a pose are small enough for
// a normalised lerp to look the same as a slerp).
Quat Blend(Quat a, Quat b, float t) {
    // q and -q describe the same rotation, so a negative dot product means b lies on the far side;
    // flipping its signs makes the lerp take the shorter arc.
    if (a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0) b = {-b.x, -b.y, -b.z, -b.w};
    Quat q{Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t), Lerp(a.w, b.w, t)};
    const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (n <= 0) return b;
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}

const Pose::Bone& Identity() {
    static const Pose::Bone bone{};
    return bone;
}

} // namespace

// ---------------------------------------------------------------- Pose

const Pose::Bone& Pose::Rest(int bone) const {
    // `rest_` is null until the first Evaluate points it at the animator's rest list.
    if (!rest_ || bone < 0 || static_cast<size_t>(bone) >= rest_->size()) return Identity();
    return (*rest_)[static_cast<size_t>(bone)];
}

void Pose::SetRotation(int bone, Quat localRotation) {
    if (!Valid(bone)) return;
    // The flag marks just this channel as written, so Evaluate blends the rotation and leaves the
    // position and scale from the layers below. An invalid index is ignored.
    bones_[static_cast<size_t>(bone)].rotation = localRotation;
    written_[static_cast<size_t>(bone)] |= kRotation;
}

void Pose::RotateFromRest(int bone, Quat delta) { SetRotation(bone, Rest(bone).rotation * delta); }

void Pose::SetPosition(int bone, Vec3 localPosition) {
    if (!Valid(bone)) return;
    bones_[static_cast<size_t>(bone)].position = localPosition;
    written_[static_cast<size_t>(bone)] |= kPosition;
}

void Pose::OffsetFromRest(int bone, Vec3 offset) { SetPosition(bone, Rest(bone).position + offset); }

void Pose::SetScale(int bone, Vec3 localScale) {
    if (!Valid(bone)) return;
    bones_[static_cast<size_t>(bone)].scale = localScale;
    written_[static_cast<size_t>(bone)] |= kScale;
}

bool Pose::Writes(int bone) const { return Valid(bone) && written_[static_cast<size_t>(bone)] != 0; }

const Pose::Bone& Pose::Get(int bone) const {
    return Valid(bone) ? bones_[static_cast<size_t>(bone)] : Identity();
}

float Pose::Float(std::string_view name) const { return animator_ ? animator_->GetFloat(name) : 0.0f; }

// ---------------------------------------------------------------- set-up

int Animator::AddLayer(std::string name, float weight) {
    Layer layer;
    layer.name = std::move(name);
    layer.weight = weight;
    layers_.push_back(std::move(layer));
    return static_cast<int>(layers_.size()) - 1;
}

void Animator::AddState(int layer, State state) {
    if (layer < 0 || layer >= LayerCount()) {
        LogLine(fmt::format("Animator: no layer {} for state \"{}\"", layer, state.name));
        return;
    }
    layers_[static_cast<size_t>(layer)].states.push_back(std::move(state));
}

// `bones_`, `rest_` and `result_` grow together, so one index serves all three. The object itself
// is looked up later, by ResolveBones; until then the rest entry is the identity.
int Animator::AddBone(std::string path) {
    BoneRef ref;
    ref.path = std::move(path);
    bones_.push_back(std::move(ref));
    rest_.push_back({});
    result_.push_back({});
    return static_cast<int>(bones_.size()) - 1;
}

bool Animator::SetStateLength(std::string_view fullName, float seconds) {
    int l = 0, s = 0;
    if (!Locate(fullName, -1, l, s)) return false;
    // Layer time is a fraction of the length, so a state in mid-play keeps its place: halfway
    // through 2 seconds, a new length of 4 leaves 2 seconds to run at speed 1.
    layers_[static_cast<size_t>(l)].states[static_cast<size_t>(s)].length = seconds;
    return true;
}

// ---------------------------------------------------------------- playing

bool Animator::Locate(std::string_view name, int layerHint, int& layer, int& state) const {
    // Text before the first dot counts as a layer only if a layer has that name; otherwise the
    // whole string, dot included, is compared with the short names. On failure `layer` and `state`
    // are left untouched.
    std::string_view shortName = name;
    int wanted = layerHint;
    if (const size_t dot = name.find('.'); dot != std::string_view::npos) {
        const int named = GetLayerIndex(name.substr(0, dot));
        if (named >= 0) {
            // The prefix and the caller's layer disagree, so nothing matches.
            if (wanted >= 0 && wanted != named) return false;
            wanted = named;
            shortName = name.substr(dot + 1);
        }
    }
    for (int l = 0; l < LayerCount(); ++l) {
        if (wanted >= 0 && l != wanted) continue;
        const auto& states = layers_[static_cast<size_t>(l)].states;
        for (size_t s = 0; s < states.size(); ++s)
            if (states[s].name == shortName) {
                layer = l;
                state = static_cast<int>(s);
                return true;
            }
    }
    return false;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    int l = 0, s = 0;
    if (!Locate(stateName, layer, l, s)) {
        LogLine(fmt::format("Animator: no state \"{}\" on layer {}", stateName, layer));
        return;
    }
    Layer& target = layers_[static_cast<size_t>(l)];
    // The switch is immediate, with no cross-fade from the state that was playing. The clamp would
    // let NaN through, hence the finite check, which starts such a request at 0.
    target.current = s;
    target.time = std::isfinite(normalizedTime) ? std::clamp(normalizedTime, 0.0f, 1.0f) : 0.0f;
}

void Animator::SetFloat(std::string_view name, float value) {
    for (Parameter& p : parameters_)
        if (p.name == name) {
            p.value = value;
            return;
        }
    parameters_.push_back({std::string(name), value});
}

float Animator::GetFloat(std::string_view name) const {
    for (const Parameter& p : parameters_)
        if (p.name == name) return p.value;
    return 0;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (layer < 0 || layer >= LayerCount()) return;
    layers_[static_cast<size_t>(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
}

float Animator::GetLayerWeight(int layer) const {
    return layer >= 0 && layer < LayerCount() ? layers_[static_cast<size_t>(layer)].weight : 0.0f;
}

// ---------------------------------------------------------------- reading

int Animator::GetLayerIndex(std::string_view layerName) const {
    for (int l = 0; l < LayerCount(); ++l)
        if (layers_[static_cast<size_t>(l)].name == layerName) return l;
    return -1;
}

std::string Animator::CurrentStateName(int layer) const {
    if (layer < 0 || layer >= LayerCount()) return {};
    const Layer& l = layers_[static_cast<size_t>(layer)];
    if (l.states.empty()) return {};
    return l.name + "." + l.states[static_cast<size_t>(l.current)].name;
}

float Animator::NormalizedTime(int layer) const {
    return layer >= 0 && layer < LayerCount() ? layers_[static_cast<size_t>(layer)].time : 0.0f;
}

bool Animator::IsInState(int layer, std::string_view stateName) const {
    int l = 0, s = 0;
    // Comparing `l` with `layer` means a layer of -1 answers false, although Locate itself takes
    // -1 as a search of every layer.
    return Locate(stateName, layer, l, s) && l == layer && layers_[static_cast<size_t>(l)].current == s;
}

bool Animator::HasState(std::string_view fullName) const {
    int l = 0, s = 0;
    return Locate(fullName, -1, l, s);
}

// ---------------------------------------------------------------- advancing

float Animator::StateSpeed(const State& s) const {
    float speed = s.speed;
    // An unset parameter leaves the speed as it is.
    if (!s.speedParameter.empty())
        for (const Parameter& p : parameters_)
            if (p.name == s.speedParameter) speed *= p.value;
    // Zero, negative and non-finite products all freeze the state, so it never runs backwards.
    // With speed 1.5 and a parameter of 2 the result is 3; with the parameter at 0 the state
    // stands still.
    return std::isfinite(speed) && speed > 0 ? speed : 0.0f;
}

void Animator::Step(Layer& layer, float seconds) {
    if (layer.states.empty()) return;
    const State& s = layer.states[static_cast<size_t>(layer.current)];
    // A state without length is at its end at once, which also avoids the division below. Even
    // when marked as looping it does not wrap, but goes on to `next` or holds.
    if (s.length <= 0) {
        layer.time = 1;
    } else {
        // For a length of 2 seconds at speed 1, a step of 0.5 seconds adds 0.25.
        layer.time += seconds * StateSpeed(s) / s.length;
    }
    if (layer.time < 1) return;
    if (s.loop && s.length > 0) {
        // Keeps the overshoot so a loop does not drift: 1.25 becomes 0.25, and several laps in one
        // long step collapse the same way.
        layer.time -= std::floor(layer.time);
        return;
    }
    if (!s.next.empty()) {
        for (size_t i = 0; i < layer.states.size(); ++i)
            if (layer.states[i].name == s.next) {
                layer.current = static_cast<int>(i);
                // The successor starts at exactly 0: time left over from the step is dropped, and
                // at most one change of state happens per step. If no state of this layer has the
                // name, the last pose is held.
                layer.time = 0;
                return;
            }
    }
    layer.time = 1; // holds its last pose
}

void Animator::ResolveBones() {
    for (size_t i = 0; i < bones_.size(); ++i) {
        BoneRef& b = bones_[i];
        // The rest transform is read once, before Evaluate first writes to the bone; reading it
        // again later would take an animated pose for the rest pose. Bones not found yet are tried
        // again on each call.
        if (b.resolved) continue;
        b.object = b.path.empty() ? &gameObject() : gameObject().Find(b.path);
        if (!b.object) continue;
        b.resolved = true;
        const Transform& t = b.object->transform();
        rest_[i] = {t.localPosition, t.localRotation, t.localScale};
    }
}

void Animator::Advance(float seconds) {
    // Written as a negated test so that NaN, like a negative step, becomes 0.
    if (!(seconds > 0)) seconds = 0;
    for (Layer& layer : layers_) Step(layer, seconds);
    Evaluate();
}

void Animator::Evaluate() {
    ResolveBones();
    const size_t n = bones_.size();
    // Starting again from rest stops poses from accumulating, and returns a bone to rest once no
    // layer writes it.
    result_ = rest_;
    // Set on every call because these pointers refer to this animator's own members; a plain copy
    // of `scratch_` would still point at the animator it came from.
    scratch_.rest_ = &rest_;
    scratch_.animator_ = this;
    scratch_.bones_.resize(n);
    scratch_.written_.resize(n);
    for (const Layer& layer : layers_) {
        if (layer.states.empty() || layer.weight <= 0) continue;
        const State& s = layer.states[static_cast<size_t>(layer.current)];
        if (!s.pose) continue;
        // Each layer starts with a fresh scratch pose, so a pose function sees rest values, not
        // what a lower layer wrote, and old flags cannot leak into this layer.
        std::copy(rest_.begin(), rest_.end(), scratch_.bones_.begin());
        std::fill(scratch_.written_.begin(), scratch_.written_.end(), static_cast<unsigned char>(0));
        s.pose(layer.time, scratch_);
        // AddLayer stores its weight unclamped, so the upper limit is applied here.
        const float w = std::min(layer.weight, 1.0f);
        for (size_t i = 0; i < n; ++i) {
            const unsigned char flags = scratch_.written_[i];
            if (!flags) continue;
            const Pose::Bone& p = scratch_.bones_[i];
            Pose::Bone& r = result_[i];
            // Channels blend separately over the lower layers' result: 2 below and 4 here at
            // weight 0.25 give 2.5.
            if (flags & Pose::kPosition) r.position = Lerp(r.position, p.position, w);
            if (flags & Pose::kRotation) r.rotation = w >= 1 ? p.rotation : Blend(r.rotation, p.rotation, w);
            if (flags & Pose::kScale) r.scale = Lerp(r.scale, p.scale, w);
        }
    }
    for (size_t i = 0; i < n; ++i) {
        if (!bones_[i].resolved || !bones_[i].object) continue;
        Transform& t = bones_[i].object->transform();
        // All three channels are written for each resolved bone, so a local transform set
        // elsewhere lasts only until the next evaluation.
        t.localPosition = result_[i].position;
        t.localRotation = result_[i].rotation;
        t.localScale = result_[i].scale;
    }
}

void Animator::Update() {
    const float seconds = world().clock().DeltaTime();
    if (world().presentation) return Advance(seconds);
    // Unwatched: the states still run their time (what plays, and how far through), the bones
    // are left as they are.
    for (Layer& layer : layers_) Step(layer, seconds > 0 ? seconds : 0);
}

void Animator::RemapReferences(const CloneMap& map) {
    // Only the object pointers go through the map. `resolved` and `rest_` stay as they are, so a
    // character copied in mid-movement does not take that pose as its rest.
    for (BoneRef& b : bones_)
        if (b.object) map.Remap(b.object);
}

} // namespace eng
