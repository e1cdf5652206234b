// animator.h: the animation controller of a character. It plays named states on layers, each
// state a procedural pose (a function of its normalised time that sets bone rotations, positions
// and scales), advanced on the scaled game clock.
//
// Layers are evaluated in order: every bone starts from its rest transform (taken when the bone
// is first reached), layer 0 writes its pose, and each higher layer blends its pose over the
// result by the layer's weight (bones a layer does not write keep what the layers below gave).
// A state runs for `length` seconds at speed `speed` times its speed parameter (a float
// parameter such as "LiftSpeed", 1 when unset); at its end it wraps when looping, otherwise it
// moves on to its `next` state, or holds its last pose when it names none. A state without a pose
// ("Empty") leaves its layer out of the blend.
//
// States are known by "Layer.State" (for example "LiftLayer.LiftWeight") or by their short name
// within a layer. Bones are paths below the animator's object, so a copied character animates its
// own bones.
#pragma once
#include "engine/math.h"
#include "engine/object.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// What one layer asks of the bones this frame; bones it leaves alone are not written.
class Pose {
public:
    struct Bone {
        Vec3 position{};
        Quat rotation{};
        Vec3 scale{1, 1, 1};
    };
    // The bone's rest transform (its local transform when the animator first reached it).
    const Bone& Rest(int bone) const;
    void SetRotation(int bone, Quat localRotation);
    // Rest rotation followed by `delta` (a turn in the bone's own rest frame).
    void RotateFromRest(int bone, Quat delta);
    void SetPosition(int bone, Vec3 localPosition);
    // Rest position plus an offset in the parent's space.
    void OffsetFromRest(int bone, Vec3 offset);
    void SetScale(int bone, Vec3 localScale);
    bool Writes(int bone) const;
    const Bone& Get(int bone) const;
    // A float parameter of the animator that poses (0 when never set), so a pose can depend on
    // what the character holds.
    float Float(std::string_view name) const;

private:
    friend class Animator;
    enum : unsigned char { kPosition = 1, kRotation = 2, kScale = 4 };
    bool Valid(int bone) const { return bone >= 0 && static_cast<size_t>(bone) < bones_.size(); }
    const std::vector<Bone>* rest_ = nullptr;
    const class Animator* animator_ = nullptr;
    std::vector<Bone> bones_;
    std::vector<unsigned char> written_;
};

class Animator : public Copyable<Animator> {
public:
    using PoseFunction = std::function<void(float normalizedTime, Pose& pose)>;

    struct State {
        std::string name;           // short name, unique within its layer
        float length = 1;           // seconds at speed 1
        float speed = 1;            // multiplier of the playback speed
        std::string speedParameter; // float parameter that also multiplies the speed ("" none)
        bool loop = false;
        std::string next;           // short name of the state that follows the end ("" hold)
        PoseFunction pose;          // empty: the layer adds nothing while it plays this state
    };

    // --- set-up (the character rig)
    // Adds a layer; answers its index. The first state added to a layer is its default state.
    int AddLayer(std::string name, float weight = 1);
    void AddState(int layer, State state);
    // A bone by its path below this object ("" this object); answers the index pose functions use.
    int AddBone(std::string path);
    // Changes the length of a state ("Layer.State"); false when there is none.
    bool SetStateLength(std::string_view fullName, float seconds);

    // --- playing
    // Plays a state from the given normalised time (0 = its start). `layer` -1 takes the layer
    // from the "Layer." prefix, or the first layer that has the state. Unknown names are logged.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0);
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const; // 0 when never set
    void SetLayerWeight(int layer, float weight);
    float GetLayerWeight(int layer) const;

    // --- reading (tests, the character)
    int LayerCount() const { return static_cast<int>(layers_.size()); }
    int GetLayerIndex(std::string_view layerName) const; // -1 when none
    // "Layer.State" of the state playing on a layer ("" for an unknown layer).
    std::string CurrentStateName(int layer) const;
    // Time through the current state: 0 at its start, 1 at its end (a looping state wraps to 0).
    float NormalizedTime(int layer) const;
    bool IsInState(int layer, std::string_view stateName) const; // full or short name
    bool HasState(std::string_view fullName) const;

    // Advances every layer by `seconds` of game time, then writes the blended pose to the bones.
    void Advance(float seconds);
    // Writes the current pose to the bones without advancing.
    void Evaluate();

    void Update() override;
    void RemapReferences(const CloneMap& map) override;

private:
    struct Layer {
        std::string name;
        float weight = 1;
        std::vector<State> states;
        int current = 0;
        float time = 0; // normalised
    };
    struct BoneRef {
        std::string path;
        GameObject* object = nullptr;
        bool resolved = false;
    };
    struct Parameter {
        std::string name;
        float value = 0;
    };
    // Finds the layer and state of a name; false when there is none.
    bool Locate(std::string_view name, int layerHint, int& layer, int& state) const;
    float StateSpeed(const State& s) const;
    void Step(Layer& layer, float seconds);
    void ResolveBones();

    std::vector<Layer> layers_;
    std::vector<BoneRef> bones_;
    std::vector<Parameter> parameters_;
    std::vector<Pose::Bone> rest_;
    std::vector<Pose::Bone> result_;
    Pose scratch_;
};

} // namespace eng
