// object.cpp: transforms, components and the active-in-hierarchy bookkeeping of scene objects.
#include "engine/object.h"

#include "engine/log.h"
#include "engine/world.h"

#include <algorithm>
#include <cmath>

namespace eng {

// ---------------------------------------------------------------- Transform

const Transform* Transform::ParentTransform() const {
    const GameObject* p = owner_ ? owner_->Parent() : nullptr;
    return p ? &p->transform() : nullptr;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    // The order matters: scale, then turn, then move, after which the parent does the same to the
    // result. With no turn, a local scale of 2 and a local position of (10, 0, 0), the point (1,
    // 0, 0) becomes (12, 0, 0) in the parent's space.
    const Vec3 p = localPosition + localRotation.Rotate(localScale * local);
    const Transform* parent = ParentTransform();
    return parent ? parent->TransformPoint(p) : p;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    const Transform* parent = ParentTransform();
    // The recursion undoes the outermost ancestor first and this object's own step last: with the
    // numbers in TransformPoint, x = 12 comes back as (12 - 10) / 2 = 1.
    return FromParentSpace(parent ? parent->InverseTransformPoint(world) : world);
}


Vec3 Transform::Position() const {
    const Transform* parent = ParentTransform();
    return parent ? parent->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vec3 world) {
    const Transform* parent = ParentTransform();
    localPosition = parent ? parent->InverseTransformPoint(world) : world;
}

Quat Transform::Rotation() const {
    const Transform* parent = ParentTransform();
    return parent ? parent->Rotation() * localRotation : localRotation;
}

void Transform::SetRotation(Quat world) {
    const Transform* parent = ParentTransform();
    // Rotation() has the parent's world rotation on the left, so its inverse must stand there too:
    // parent * (parent inverse * world) = world.
    localRotation = parent ? parent->Rotation().Inverse() * world : world;
}

Vec3 Transform::LossyScale() const {
    const Transform* parent = ParentTransform();
    return parent ? parent->LossyScale() * localScale : localScale;
}

Vec3 Transform::LocalEulerAngles() const {
    // Inverse of Quat::Euler (Z, then X, then Y): read from the rotation matrix's entries.
    const Quat q = localRotation;
    float sinX = 2 * (q.w * q.x - q.y * q.z);
    // Rounding can push the sine slightly past 1 or below -1, where asin would answer NaN.
    sinX = sinX > 1 ? 1 : sinX < -1 ? -1 : sinX;
    const float x = std::asin(sinX) * kRadToDeg;
    const float y = std::atan2(2 * (q.w * q.y + q.x * q.z), 1 - 2 * (q.x * q.x + q.y * q.y)) * kRadToDeg;
    const float z = std::atan2(2 * (q.w * q.z + q.x * q.y), 1 - 2 * (q.x * q.x + q.z * q.z)) * kRadToDeg;
    auto wrap = [](float a) { return a < 0 ? a + 360.0f : a; };
    return {wrap(x), wrap(y), wrap(z)};
}

void Transform::SetLocalEulerAngles(Vec3 d) { localRotation = Quat::Euler(d.x, d.y, d.z); }

// ---------------------------------------------------------------- CloneMap

GameObject* CloneMap::Find(const GameObject* original) const {
    for (const auto& [from, to] : objects_)
        if (from == original) return to;
    // A pointer without an entry comes back unchanged, so references that lead out of the template
    // keep their target.
    return const_cast<GameObject*>(original);
}

Component* CloneMap::Find(const Component* original) const {
    for (const auto& [from, to] : components_)
        if (from == original) return to;
    return const_cast<Component*>(original);
}

// ---------------------------------------------------------------- Component

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!owner_ || !owner_->activeInHierarchy() || destroyed_) return;
    if (enabled)
        owner_->world().Activate(this);
    else if (enableCalled_) {
        // Cleared before the hook, so whatever runs inside OnDisable already finds no OnDisable
        // owed.
        enableCalled_ = false;
        OnDisable();
    }
}

TaskHandle Component::StartTask(Task task) { return owner_->world().StartTask(this, std::move(task)); }
void Component::StopTask(TaskHandle handle) { owner_->world().StopTask(handle); }
void Component::StopAllTasks() { owner_->world().StopTasksOf(this); }

// ---------------------------------------------------------------- GameObject

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {
    transform_.owner_ = this;
}

GameObject::~GameObject() = default;

std::string GameObject::Path() const { return parent_ ? parent_->Path() + "/" + name_ : name_; }

void GameObject::SetParent(GameObject* parent, bool keepWorldPosition) {
    if (parent == parent_ || dying_) return; // an object being destroyed can't be taken out of its tree
    // Walking from the new parent to the root meets this object exactly when the move would close
    // a loop, on which Path and the transform walks would never end.
    for (GameObject* p = parent; p; p = p->parent_)
        if (p == this) {
            LogLine("can't parent an object under itself or its own child: " + Path());
            return;
        }
    // The world values are read while parent_ is still the old parent, since each of them is
    // worked out through that chain.
    const Vec3 worldPos = transform_.Position();
    const Quat worldRot = transform_.Rotation();
    const Vec3 worldScale = transform_.LossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
        scene_ = parent_->scene_;
    }
    if (keepWorldPosition) {
        transform_.SetPosition(worldPos);
        transform_.SetRotation(worldRot);
        const Vec3 ps = parent_ ? parent_->transform_.LossyScale() : Vec3{1, 1, 1};
        // The local scale is the world scale divided by the new parent's: 6 under a parent of 2
        // gives 3. On a parent axis of 0 no local value can restore it, so the world value is kept
        // undivided.
        auto div = [](float a, float s) { return s != 0 ? a / s : a; };
        transform_.localScale = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
    }
    // The new parent may be hidden where the old one was not, or the reverse, so this can run
    // hooks; it comes last so that they see the finished parent and transform.
    RefreshActive();
}

GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* at = this;
    // For "Child/Leaf" the first round takes "Child" and leaves "Leaf"; the second finds no slash,
    // takes the rest and empties the path. An empty path answers this object itself. Among
    // siblings of one name, the first not pending destruction wins.
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (const GameObject* c : at->children_)
            if (c->name_ == part && !c->pendingDestroy_) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(at);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActive();
}

void GameObject::RefreshActive() {
    if (dying_) return;
    // The parent's flag already covers its own ancestors, so looking one level up is enough.
    const bool now = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    if (now == activeInHierarchy_) return;
    // First the flags of the whole subtree, so every hook sees the new state everywhere; then the
    // hooks, parents before children.
    SetHierarchyFlag(now);
    RunActivationHooks(now);
}

void GameObject::SetHierarchyFlag(bool active) {
    activeInHierarchy_ = active;
    // A child switched off by itself stays inactive whichever way its parent goes, so its whole
    // branch is left out.
    for (GameObject* child : children_)
        if (child->activeSelf_ && !child->dying_) child->SetHierarchyFlag(active);
}

void GameObject::RunActivationHooks(bool active) {
    // A hook may show or hide objects itself; those calls run their own hooks, so each component
    // is only touched while its object still has the state being applied. Index loops: a hook may
    // add components or children.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroyed_ || activeInHierarchy_ != active) continue;
        if (active)
            world_->Activate(c);
        else
            world_->Deactivate(c);
    }
    for (size_t i = 0; i < children_.size(); ++i) {
        GameObject* child = children_[i];
        if (child->activeSelf_ && !child->dying_ && child->activeInHierarchy_ == active)
            child->RunActivationHooks(active);
    }
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // The owner is set and the component stored before Register and OnAttached, so both find it in
    // place. Moving the unique_ptr does not move the component, so raw stays valid.
    raw->owner_ = this;
    components_.push_back(std::move(c));
    world_->Register(raw);
    raw->OnAttached();
    if (activeInHierarchy_ && !dying_) world_->Activate(raw);
}

} // namespace eng
