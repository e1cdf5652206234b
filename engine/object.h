// object.h: scene objects, their transforms and the components that give them behaviour.
//
// A GameObject has a name, a parent and children, an active flag and a transform. It is "active
// in hierarchy" when it and every ancestor are active; only then do its enabled components run.
// Hiding an object disables every component below it (OnDisable, parents before children) and
// stops their timed tasks; showing it again enables them (Awake first for one that never ran).
// Components receive the life-cycle hooks below from the World, in the frame order documented in
// world.h. Objects and components are owned by the world; World::Destroy removes them at the end
// of the frame.
#pragma once
#include "engine/math.h"
#include "engine/task.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace eng {

class World;
class GameObject;
class Component;

// Cheap type tests for components. Every component type that is looked up (GetComponent<T>,
// World::FindComponents<T>, ...) gets a small number, its slot; every dynamic type of component
// in a world keeps the answers "is it a T?" by slot, learned once with a dynamic_cast. A lookup
// then costs one array read per component instead of a walk over the class hierarchy.
namespace detail {
size_t NextTypeSlot();
template <class T>
size_t TypeSlot() {
    static const size_t slot = NextTypeSlot();
    return slot;
}
template <class T>
bool IsOfType(const Component& c);
// Lookups by slot work for classes derived (without a virtual base) from Component itself.
template <class T>
constexpr bool kSlotted = std::is_base_of_v<Component, T> && !std::is_same_v<T, Component>;

// The per-frame hooks a component type gives a body of its own, so that the world calls each
// hook only on the components that have one. A hook the type does not declare is still
// Component's empty one; a type whose hook cannot be named here counts as having one.
enum : unsigned char { kFixedUpdateHook = 1, kUpdateHook = 2, kLateUpdateHook = 4, kEveryHook = 7 };
template <class T>
constexpr unsigned char FrameHooksOf() {
    constexpr bool fixed = !requires { requires std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>; };
    constexpr bool update = !requires { requires std::is_same_v<decltype(&T::Update), void (Component::*)()>; };
    constexpr bool late = !requires { requires std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>; };
    return static_cast<unsigned char>((fixed ? kFixedUpdateHook : 0) | (update ? kUpdateHook : 0) |
                                      (late ? kLateUpdateHook : 0));
}
} // namespace detail

// What one dynamic type of component is, per type slot (learned as it is asked).
class ComponentKind {
public:
    bool Is(size_t slot, const Component& c, bool (*test)(const Component&)) {
        if (slot < answers_.size() && answers_[slot] != 0) return answers_[slot] > 0;
        return Learn(slot, c, test);
    }

private:
    bool Learn(size_t slot, const Component& c, bool (*test)(const Component&));
    std::vector<signed char> answers_; // 0 not asked yet, 1 it is one, -1 it is not
};

// Position, rotation and scale relative to the parent object. A child's world point p is
// parent.TransformPoint(p): scaled by the parent's local scale, rotated by its local rotation and
// moved by its local position, up to the root.
class Transform {
public:
    Vec3 localPosition{};
    Quat localRotation{};
    Vec3 localScale{1, 1, 1};

    Vec3 Position() const;   // world position
    Quat Rotation() const;   // world rotation
    Vec3 LossyScale() const; // world scale (component-wise product up the chain)
    void SetPosition(Vec3 world);
    void SetRotation(Quat world);
    // A point in this object's local space, in world space, and back. A zero scale on the way
    // maps every world point to the local origin.
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    // A point in the parent's local space (world space for a root), in this object's: the last
    // step of InverseTransformPoint, for walks down a tree.
    Vec3 FromParentSpace(Vec3 parentSpace) const {
        // Most of the UI has no turn or scale to undo (a division by 1 changes nothing).
        const Quat& r = localRotation;
        const Vec3 d = r.x == 0 && r.y == 0 && r.z == 0 ? parentSpace - localPosition
                                                        : r.Inverse().Rotate(parentSpace - localPosition);
        if (localScale.x == 1 && localScale.y == 1 && localScale.z == 1) return d;
        auto div = [](float a, float s) { return s != 0 ? a / s : 0.0f; };
        return {div(d.x, localScale.x), div(d.y, localScale.y), div(d.z, localScale.z)};
    }
    // Local rotation as Euler angles in degrees (each 0..360), and back.
    Vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(Vec3 degrees);

    GameObject& gameObject() const { return *owner_; }

private:
    friend class GameObject;
    const Transform* ParentTransform() const;
    GameObject* owner_ = nullptr;
};

// Translates references inside a copied template: a pointer to an object or component of the
// template becomes the pointer to its copy; any other pointer is left as it is.
class CloneMap {
public:
    template <class T>
    void Remap(T*& pointer) const {
        if constexpr (std::is_base_of_v<GameObject, T>)
            pointer = static_cast<T*>(Find(static_cast<const GameObject*>(pointer)));
        else
            pointer = static_cast<T*>(Find(static_cast<const Component*>(pointer)));
    }
    GameObject* Find(const GameObject* original) const;
    Component* Find(const Component* original) const;

private:
    friend class World;
    std::vector<std::pair<const GameObject*, GameObject*>> objects_;
    std::vector<std::pair<const Component*, Component*>> components_;
};

class Component {
public:
    Component() = default;
    // A copy takes only the settings, never the runtime state of the original.
    Component(const Component& other) : enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    World& world() const;

    bool enabled() const { return enabled_; }
    // Disabling runs OnDisable but does not stop the component's timed tasks (hiding does).
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    // Destroyed at the end of a frame: no hook runs any more and no system reaches it.
    bool destroyed() const { return destroyed_; }

    // This component as a T, or nullptr when it is not one (a dynamic_cast, answered from the
    // world's cache of type tests once the component is on an object).
    template <class T>
    T* As() {
        using U = std::remove_cv_t<T>;
        if constexpr (detail::kSlotted<U>) {
            if (kind_) return kind_->Is(detail::TypeSlot<U>(), *this, &detail::IsOfType<U>) ? static_cast<U*>(this) : nullptr;
        }
        return dynamic_cast<T*>(this);
    }
    template <class T>
    const T* As() const {
        return const_cast<Component*>(this)->As<const T>();
    }

    // Starts a timed task owned by this component (see task.h). Answers an empty handle (and
    // logs) when the object is not active in hierarchy.
    TaskHandle StartTask(Task task);
    void StopTask(TaskHandle handle);
    void StopAllTasks();

    // Copy for Instantiate; components that can be part of a template override it (Copyable).
    virtual std::unique_ptr<Component> Clone() const { return nullptr; }
    // After a template is copied, before any hook of the copy runs: point references to parts of
    // the template at the matching parts of the copy (map.Remap(field) for each such field).
    virtual void RemapReferences(const CloneMap& /*map*/) {}

    // Life-cycle hooks, called by the world.
    virtual void Awake() {}       // created (first time the object is active)
    virtual void OnEnable() {}    // became active and enabled
    virtual void OnDisable() {}   // stops being active and enabled
    virtual void Start() {}       // scene start: before the first frame it runs in
    virtual void FixedUpdate() {} // every fixed step
    virtual void Update() {}      // every frame
    virtual void LateUpdate() {}  // after every frame's updates and tasks
    virtual void OnDestroy() {}   // only for components that had their Awake
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

protected:
    // Called once when the component is put on its object, before Awake (even on an inactive
    // object). For engine components that set up their object; game code uses Awake.
    virtual void OnAttached() {}

private:
    friend class World;
    friend class GameObject;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableCalled_ = false; // OnEnable ran and OnDisable is owed
    bool started_ = false;
    bool destroyed_ = false;
    ComponentKind* kind_ = nullptr; // set by the world when the component is put on an object
    unsigned char frameHooks_ = detail::kEveryHook; // known from the type when it was added
    uint64_t order_ = 0;                            // creation order in its world
};

template <class T>
bool detail::IsOfType(const Component& c) {
    return dynamic_cast<const T*>(&c) != nullptr;
}

// Makes a component copyable into templates: struct Spin : eng::Copyable<Spin> { ... };
// Base lets a copyable component derive from another component class.
template <class T, class Base = Component>
class Copyable : public Base {
public:
    std::unique_ptr<Component> Clone() const override { return std::make_unique<T>(static_cast<const T&>(*this)); }
};

class GameObject {
public:
    GameObject(World& world, std::string name);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // Path from the root: "Root/Child/Leaf".
    std::string Path() const;

    World& world() const { return *world_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    GameObject* Parent() const { return parent_; }
    const std::vector<GameObject*>& Children() const { return children_; }
    // Re-parents (nullptr: to the root). keepWorldPosition keeps the world position, rotation and
    // scale; otherwise the local ones are kept. The object joins the end of the new parent's
    // children. Parenting under itself or a descendant is refused (and logged).
    void SetParent(GameObject* parent, bool keepWorldPosition = false);
    // Finds a descendant by relative path "Child/Leaf" (inactive ones included).
    GameObject* Find(std::string_view path) const;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // Kept when another scene is loaded (only meaningful on a root object).
    void DontDestroyOnLoad() { keepOnLoad_ = true; }
    bool KeptOnLoad() const { return keepOnLoad_; }
    const std::string& SceneName() const { return scene_; }
    // Destroy was called; the object goes at the end of the frame.
    bool PendingDestroy() const { return pendingDestroy_; }
    // The world is removing it now (its OnDisable and OnDestroy hooks are running).
    bool IsBeingDestroyed() const { return dying_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        static_cast<Component*>(raw)->frameHooks_ = detail::FrameHooksOf<T>();
        Attach(std::move(c));
        return raw;
    }
    void AddCloned(std::unique_ptr<Component> c) { Attach(std::move(c)); }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (!c->destroyed_)
                if (T* t = c->template As<T>()) return t;
        return nullptr;
    }
    // This object's component or the first one found depth-first below it.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (GameObject* child : children_)
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    // This object's component or the nearest ancestor's.
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

private:
    friend class World;
    friend class Component;
    void Attach(std::unique_ptr<Component> c);
    void RefreshActive();
    void SetHierarchyFlag(bool active);
    void RunActivationHooks(bool active);

    World* world_;
    std::string name_;
    std::string scene_;
    Transform transform_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool keepOnLoad_ = false;
    bool pendingDestroy_ = false;
    bool dying_ = false; // being destroyed now: hooks of its components are running
};

inline bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && owner_ && owner_->activeInHierarchy();
}

} // namespace eng
