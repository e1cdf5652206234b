// world.cpp: the game world's objects, scenes, timed tasks and the frame loop (order in world.h).
#include "engine/world.h"

#include "engine/log.h"
#include "engine/single_instance.h"
#include "engine/tween.h"
#include "engine/ui.h"

#include <algorithm>
#include <atomic>
#include <cassert>

namespace eng {
namespace {
World* g_world = nullptr;
} // namespace

size_t detail::NextTypeSlot() {
    static std::atomic<size_t> next{0};
    return next++;
}

bool ComponentKind::Learn(size_t slot, const Component& c, bool (*test)(const Component&)) {
    if (slot >= answers_.size()) answers_.resize(slot + 1, 0);
    const bool is = test(c);
    answers_[slot] = is ? 1 : -1;
    return is;
}

World::World(Services& services) : services_(services) {
    assert(!g_world && "only one game world may exist at a time");
    if (g_world) LogLine("a second game world was made while one exists; the newer one is current");
    g_world = this;
    SetCurrentServices(&services_);
}

World::~World() {
    tearingDown_ = true;
    pendingScene_.clear();
    // Every object goes, kept ones included, the newest root first. Hooks may make new roots;
    // they go too.
    for (;;) {
        GameObject* last = nullptr;
        for (const auto& o : objects_)
            if (!o->parent_ && !o->dying_) last = o.get();
        if (!last) break;
        DestroyNow(last);
    }
    pendingDestroyObjects_.clear();
    pendingDestroyComponents_.clear();
    for (TaskEntry& t : tasks_)
        if (t.handle) t.handle.destroy();
    tasks_.clear();
    tweens_.reset();
    ui_.reset();
    objects_.clear();
    components_.clear();
    for (std::vector<Component*>* list : {&toStart_, &startLater_, &fixedUpdaters_, &updaters_, &lateUpdaters_})
        list->clear();
    builtIndexes_.clear();
    indexes_.clear();
    deferred_.clear();
    std::vector<std::function<void()>> hooks;
    hooks.swap(teardownHooks_); // a hook may add hooks; those are not run
    for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) (*it)();
    ResetAllInstances(); // no Instance field outlives its world
    SetCurrentServices(nullptr);
    if (g_world == this) g_world = nullptr;
}

World* World::Current() { return g_world; }

UiSystem& World::ui() {
    if (!ui_) ui_ = std::make_unique<UiSystem>(*this);
    return *ui_;
}

TweenSystem& World::tweens() {
    if (!tweens_) tweens_ = std::make_unique<TweenSystem>(*this);
    return *tweens_;
}

// ---------------------------------------------------------------- objects

GameObject* World::CreateObject(std::string name, GameObject* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject* o = objects_.back().get();
    o->scene_ = buildingScene_.empty() ? activeScene_ : buildingScene_;
    if (parent) o->SetParent(parent);
    return o;
}

GameObject* World::CloneTree(const GameObject& src, GameObject* parent, CloneMap& map) {
    // Counted first: copying a template under itself must not visit the copy.
    const size_t childCount = src.children_.size();
    GameObject* copy = CreateObject(src.Name(), parent);
    map.objects_.emplace_back(&src, copy);
    copy->SetActive(src.activeSelf_);
    for (size_t i = 0; i < src.components_.size(); ++i) {
        const Component* c = src.components_[i].get();
        if (c->destroyed_) continue;
        if (auto clone = c->Clone()) {
            Component* raw = clone.get();
            raw->frameHooks_ = c->frameHooks_; // the copy is of the same type
            copy->AddCloned(std::move(clone));
            map.components_.emplace_back(c, raw);
        } else {
            LogLine("Instantiate: a component of " + src.Path() + " cannot be copied");
        }
    }
    // After the components, which may set up their object when attached.
    copy->transform().localPosition = src.transform().localPosition;
    copy->transform().localRotation = src.transform().localRotation;
    copy->transform().localScale = src.transform().localScale;
    for (size_t i = 0; i < childCount; ++i) CloneTree(*src.children_[i], copy, map);
    return copy;
}

GameObject* World::Instantiate(const GameObject& templ, GameObject* parent) {
    const size_t firstDeferred = deferred_.size();
    CloneMap map;
    ++deferActivation_; // the copy's components wake together, once all exist and are remapped
    GameObject* copy = CloneTree(templ, parent, map);
    for (const auto& [from, to] : map.components_) to->RemapReferences(map);
    --deferActivation_;
    WakeDeferred(firstDeferred);
    return copy;
}

void World::Destroy(GameObject* object) {
    if (!object || object->pendingDestroy_ || object->dying_) return;
    object->pendingDestroy_ = true;
    pendingDestroyObjects_.push_back(object);
}

void World::Destroy(Component* component) {
    if (!component || component->destroyed_) return;
    if (std::find(pendingDestroyComponents_.begin(), pendingDestroyComponents_.end(), component) !=
        pendingDestroyComponents_.end())
        return;
    pendingDestroyComponents_.push_back(component);
}

std::vector<GameObject*> World::Roots() const {
    std::vector<GameObject*> roots;
    for (const auto& o : objects_)
        if (!o->parent_ && !o->dying_) roots.push_back(o.get());
    return roots;
}

GameObject* World::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view root = path.substr(0, slash);
    for (const auto& o : objects_) {
        if (o->parent_ || o->name_ != root || o->pendingDestroy_ || o->dying_) continue;
        if (slash == std::string_view::npos) return o.get();
        if (GameObject* found = o->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

namespace {
// Counts the game code running on the stack (hooks, task bodies), also between frames.
struct HookScope {
    int& depth;
    explicit HookScope(int& d) : depth(d) { ++depth; }
    ~HookScope() { --depth; }
    HookScope(const HookScope&) = delete;
    HookScope& operator=(const HookScope&) = delete;
};
} // namespace

void World::Register(Component* c) {
    components_.push_back(c);
    c->order_ = nextOrder_++;
    if (c->frameHooks_ & detail::kFixedUpdateHook) fixedUpdaters_.push_back(c);
    if (c->frameHooks_ & detail::kUpdateHook) updaters_.push_back(c);
    if (c->frameHooks_ & detail::kLateUpdateHook) lateUpdaters_.push_back(c);
    c->kind_ = KindOf(*c);
    for (TypeIndex* index : builtIndexes_)
        if (c->kind_->Is(index->slot, *c, index->test)) index->items.push_back(c);
}

ComponentKind* World::KindOf(const Component& c) {
    // Keyed by the address of the type's description: should a type have two, it gets two
    // entries, both right.
    std::unique_ptr<ComponentKind>& kind = kinds_[&typeid(c)];
    if (!kind) kind = std::make_unique<ComponentKind>();
    return kind.get();
}

World::TypeIndex& World::BuildIndex(size_t slot, bool (*test)(const Component&)) const {
    if (slot >= indexes_.size()) indexes_.resize(slot + 1);
    auto index = std::make_unique<TypeIndex>();
    index->slot = slot;
    index->test = test;
    for (Component* c : components_)
        if (c && !c->destroyed_ && c->kind_->Is(slot, *c, test)) index->items.push_back(c);
    indexes_[slot] = std::move(index);
    builtIndexes_.push_back(indexes_[slot].get());
    return *indexes_[slot];
}

void World::CompactComponentLists() {
    if (!listsHaveGaps_) return;
    listsHaveGaps_ = false;
    std::erase(components_, nullptr);
    for (std::vector<Component*>* list : {&toStart_, &fixedUpdaters_, &updaters_, &lateUpdaters_})
        std::erase(*list, nullptr);
    for (TypeIndex* index : builtIndexes_) std::erase(index->items, nullptr);
}

void World::Activate(Component* c) {
    const HookScope scope(hookDepth_);
    if (deferActivation_ > 0) {
        deferred_.push_back(c);
        return;
    }
    if (c->destroyed_ || c->owner_->dying_) return;
    if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
        if (c->destroyed_ || !c->owner_->activeInHierarchy()) return;
    }
    if (c->enabled_ && !c->enableCalled_) {
        c->enableCalled_ = true;
        if (!c->started_) toStart_.push_back(c);
        c->OnEnable();
    }
}

void World::Deactivate(Component* c) {
    const HookScope scope(hookDepth_);
    if (deferActivation_ > 0) std::erase(deferred_, c);
    if (c->enableCalled_) {
        c->enableCalled_ = false;
        c->OnDisable();
    }
    StopTasksOf(c);
}

void World::WakeDeferred(size_t firstDeferred) {
    if (deferActivation_ > 0 || firstDeferred >= deferred_.size()) return;
    std::vector<Component*> wake(deferred_.begin() + static_cast<std::ptrdiff_t>(firstDeferred), deferred_.end());
    deferred_.resize(firstDeferred);
    for (Component* c : wake)
        if (!c->destroyed_ && c->owner_->activeInHierarchy()) Activate(c);
}

namespace {
// Pre-order list of an object and everything below it.
void CollectTree(GameObject* o, std::vector<GameObject*>& out) {
    out.push_back(o);
    for (GameObject* child : o->Children()) CollectTree(child, out);
}
} // namespace

void World::DestroyNow(GameObject* object) {
    const HookScope scope(hookDepth_);
    if (object->dying_) return;
    ++destroyCount_;
    std::vector<GameObject*> tree;
    CollectTree(object, tree);
    // The subtree goes inactive first, so its hooks see it as gone and no task can start on it.
    for (GameObject* o : tree) {
        o->dying_ = true;
        o->pendingDestroy_ = true;
        o->activeInHierarchy_ = false;
    }
    // OnDisable (and the tasks stop), then OnDestroy; parents before children.
    for (GameObject* o : tree)
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->enableCalled_) {
                c->enableCalled_ = false;
                c->OnDisable();
            }
            StopTasksOf(c);
        }
    for (GameObject* o : tree)
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->destroyed_) continue;
            if (c->awoken_) c->OnDestroy();
            c->destroyed_ = true;
        }
    // Hooks may have hung new objects or components on the dying tree; they go with it unwoken.
    tree.clear();
    CollectTree(object, tree);
    for (GameObject* o : tree) {
        o->dying_ = true;
        o->activeInHierarchy_ = false;
        for (const auto& c : o->components_) c->destroyed_ = true;
    }
    ForgetDestroyed();
    if (object->parent_) std::erase(object->parent_->children_, object);
    object->parent_ = nullptr;
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->dying_; });
}

void World::DestroyComponentNow(Component* c) {
    const HookScope scope(hookDepth_);
    if (c->destroyed_ || c->owner_->dying_) return;
    if (c->enableCalled_) {
        c->enableCalled_ = false;
        c->OnDisable();
    }
    StopTasksOf(c);
    if (c->awoken_) c->OnDestroy();
    c->destroyed_ = true;
    ForgetDestroyed();
    auto& list = c->owner_->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; });
    if (it != list.end()) list.erase(it);
}

void World::ForgetDestroyed() {
    // Everything that is about to be freed leaves every list and system that points at it.
    auto gone = [](const Component* c) { return c && c->destroyed_; };
    listsHaveGaps_ = true;
    std::replace_if(components_.begin(), components_.end(), gone, nullptr);
    for (std::vector<Component*>* list : {&toStart_, &fixedUpdaters_, &updaters_, &lateUpdaters_})
        std::replace_if(list->begin(), list->end(), gone, nullptr);
    for (TypeIndex* index : builtIndexes_) std::replace_if(index->items.begin(), index->items.end(), gone, nullptr);
    std::erase_if(deferred_, gone);
    std::erase_if(pendingDestroyComponents_, gone);
    std::erase_if(pendingDestroyObjects_, [](const GameObject* o) { return o->dying_; });
    if (tweens_) tweens_->ForgetDestroyed();
    if (ui_) ui_->ForgetDestroyed();
}

void World::FlushDestroyed() {
    // Requests made by the hooks of this flush are served in the same flush.
    while (!pendingDestroyComponents_.empty() || !pendingDestroyObjects_.empty()) {
        if (!pendingDestroyComponents_.empty()) {
            Component* c = pendingDestroyComponents_.front();
            pendingDestroyComponents_.erase(pendingDestroyComponents_.begin());
            DestroyComponentNow(c);
        } else {
            GameObject* o = pendingDestroyObjects_.front();
            pendingDestroyObjects_.erase(pendingDestroyObjects_.begin());
            DestroyNow(o);
        }
    }
    CompactComponentLists();
}

// ---------------------------------------------------------------- scenes

void World::RegisterScene(std::string name, SceneBuilder builder) { scenes_[std::move(name)] = std::move(builder); }

bool World::LoadScene(const std::string& name) {
    if (!scenes_.count(name)) {
        LogLine("Scene '" + name + "' couldn't be loaded: it is not registered");
        return false;
    }
    if (tearingDown_) return false;
    pendingScene_ = name;
    return true;
}

bool World::LoadSceneNow(const std::string& name) {
    // From inside a frame or a hook the objects being replaced may still be running: the load
    // waits for the end of the (next) frame instead.
    if (inFrame_ || hookDepth_ > 0) return LoadScene(name);
    if (!scenes_.count(name)) {
        LogLine("Scene '" + name + "' couldn't be loaded: it is not registered");
        return false;
    }
    if (tearingDown_) return false;
    LoadSceneImmediately(name);
    return true;
}

void World::LoadSceneImmediately(const std::string& name) {
    const SceneBuilder builder = scenes_.find(name)->second; // a copy: the builder may register scenes
    for (GameObject* root : Roots())
        if (!root->keepOnLoad_ && !root->dying_) DestroyNow(root);
    CompactComponentLists();
    activeScene_ = name;
    buildingScene_ = name;
    const size_t firstDeferred = deferred_.size();
    ++deferActivation_; // the scene's components wake once the whole scene exists
    builder(*this);
    --deferActivation_;
    buildingScene_.clear();
    WakeDeferred(firstDeferred);
}

// ---------------------------------------------------------------- tasks

void Task::promise_type::unhandled_exception() {
    LogLine("a timed task failed with an exception and was stopped");
    done = true;
}

TaskHandle World::StartTask(Component* owner, Task task) {
    if (!owner || owner->destroyed_ || !owner->owner_->activeInHierarchy()) {
        LogLine("Coroutine couldn't be started because the game object '" +
                (owner && owner->owner_ ? owner->owner_->Path() : std::string("?")) + "' is inactive");
        return {};
    }
    Task::Handle h = task.Release();
    if (!h) return {};
    const uint32_t id = nextTaskId_++;
    tasks_.push_back(TaskEntry{id, owner, h, clock_.frameCount, 0, false, false});
    Resume(tasks_.size() - 1);
    return TaskHandle{id};
}

void World::Resume(size_t index) {
    const HookScope scope(hookDepth_);
    // Entries are only appended until CompactTasks at the end of the frame, so the index stays
    // valid while the task runs, even when it starts other tasks.
    Task::Handle h = tasks_[index].handle;
    const uint32_t id = tasks_[index].id;
    h.promise().wait = WaitKind::None;
    tasks_[index].running = true;
    const uint32_t outer = runningTask_;
    runningTask_ = id;
    h.resume();
    runningTask_ = outer;
    TaskEntry& e = tasks_[index];
    e.running = false;
    if (h.promise().done || e.stopRequested) {
        h.destroy();
        e.handle = {};
    } else {
        e.suspendedFrame = clock_.frameCount;
        if (h.promise().wait == WaitKind::Seconds) {
            const float s = h.promise().seconds;
            e.wakeTime = clock_.time + (s > 0 ? s : 0); // negative or NaN: the next frame
        }
    }
}

void World::StopTask(TaskHandle handle) {
    if (!handle) return;
    for (TaskEntry& e : tasks_) {
        if (e.id != handle.id || !e.handle) continue;
        if (e.running) {
            e.stopRequested = true; // it is on the call stack: destroyed once it suspends
        } else {
            Task::Handle h = e.handle;
            e.handle = {};
            h.destroy();
        }
        return;
    }
}

void World::StopTasksOf(const Component* owner) {
    for (size_t i = 0; i < tasks_.size(); ++i)
        if (tasks_[i].owner == owner && tasks_[i].handle) StopTask(TaskHandle{tasks_[i].id});
}

size_t World::TaskCount() const {
    return static_cast<size_t>(
        std::count_if(tasks_.begin(), tasks_.end(), [](const TaskEntry& e) { return e.handle && !e.stopRequested; }));
}

bool World::IsTaskRunning(TaskHandle handle) const {
    if (!handle) return false;
    for (const TaskEntry& e : tasks_)
        if (e.id == handle.id) return e.handle && !e.stopRequested;
    return false;
}

void World::ResumeTasks(bool endOfFrame) {
    // Tasks started while resuming are appended and wait for their own turn.
    const size_t count = tasks_.size();
    for (size_t i = 0; i < count; ++i) {
        const TaskEntry& e = tasks_[i];
        if (!e.handle || e.stopRequested) continue;
        const WaitKind wait = e.handle.promise().wait;
        bool due = false;
        if (endOfFrame)
            due = wait == WaitKind::EndOfFrame;
        else if (wait == WaitKind::NextFrame)
            due = e.suspendedFrame < clock_.frameCount;
        else if (wait == WaitKind::Seconds)
            due = e.suspendedFrame < clock_.frameCount && clock_.time >= e.wakeTime;
        if (due) Resume(i);
    }
}

void World::CompactTasks() {
    std::erase_if(tasks_, [](const TaskEntry& e) { return !e.handle; });
}

// ---------------------------------------------------------------- frame

void World::RunHook(void (Component::*hook)(), const std::vector<Component*>& list) {
    // Components created during the pass wait for the next pass.
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        if (c && c->started_ && c->isActiveAndEnabled()) (c->*hook)();
    }
}

void World::RunStarts() {
    // As a walk over every component in creation order up to the last one existing now: a
    // component enabled by a Start runs its own in the same pass when it comes later in that
    // order, else at the next frame, like components created during any other phase. Only the
    // enabled ones that have not started are visited, taken in creation order.
    if (toStart_.empty()) return;
    const uint64_t cutoff = nextOrder_;
    const auto byOrder = [](const Component* a, const Component* b) {
        return (a ? a->order_ : UINT64_MAX) < (b ? b->order_ : UINT64_MAX);
    };
    std::erase(toStart_, nullptr);
    std::sort(toStart_.begin(), toStart_.end(), byOrder);
    startLater_.clear();
    uint64_t last = 0;
    for (size_t i = 0; i < toStart_.size(); ++i) {
        Component* c = toStart_[i];
        if (!c || c->started_ || !c->isActiveAndEnabled()) continue; // started, gone or hidden again
        if (c->order_ >= cutoff || c->order_ < last) {
            startLater_.push_back(c);
            continue;
        }
        c->started_ = true;
        last = c->order_;
        const size_t before = toStart_.size();
        c->Start();
        if (toStart_.size() != before) // enabled by this Start: into the walk by their order
            std::sort(toStart_.begin() + static_cast<std::ptrdiff_t>(i) + 1, toStart_.end(), byOrder);
    }
    toStart_.swap(startLater_);
    startLater_.clear();
}

void World::Frame(float realDeltaSeconds) {
    if (inFrame_) {
        LogLine("a frame can't run inside another frame");
        return;
    }
    if (tearingDown_) return;
    inFrame_ = true;
    if (!(realDeltaSeconds >= 0)) realDeltaSeconds = 0; // also NaN
    ++clock_.frameCount;
    clock_.unscaledDeltaTime = realDeltaSeconds;
    clock_.unscaledTime += realDeltaSeconds;
    // Negative and NaN scales stop time; a scale above 100 counts as 100, so one frame stays a
    // bounded number of fixed steps.
    const float scale = clock_.timeScale > 0 ? std::min(clock_.timeScale, kMaxTimeScale) : 0;
    clock_.scaledDeltaTime = std::min(realDeltaSeconds, clock_.maximumDeltaTime) * scale;
    clock_.time += clock_.scaledDeltaTime;

    // 1. Start.
    RunStarts();
    // 2. Fixed steps.
    fixedAccumulator_ += clock_.scaledDeltaTime;
    int steps = 0;
    while (clock_.fixedDeltaTime > 0 && fixedAccumulator_ >= clock_.fixedDeltaTime) {
        if (maxFixedStepsPerFrame > 0 && steps >= maxFixedStepsPerFrame) {
            fixedAccumulator_ = 0;
            break;
        }
        ++steps;
        fixedAccumulator_ -= clock_.fixedDeltaTime;
        clock_.inFixedStep = true;
        RunHook(&Component::FixedUpdate, fixedUpdaters_);
        clock_.inFixedStep = false;
    }
    // 3. UI pointer events, Update.
    if (input_.pointerDownThisFrame || input_.pointerUpThisFrame) ui().DispatchPointer();
    RunHook(&Component::Update, updaters_);
    // 4. Tasks, tweens.
    ResumeTasks(false);
    if (tweens_) tweens_->Advance(clock_.scaledDeltaTime, clock_.unscaledDeltaTime);
    // 5. LateUpdate.
    RunHook(&Component::LateUpdate, lateUpdaters_);
    // 6. End-of-frame tasks.
    ResumeTasks(true);
    // 7. Destroyed objects leave; a requested scene loads.
    FlushDestroyed();
    CompactTasks();
    if (!pendingScene_.empty()) {
        std::string scene;
        scene.swap(pendingScene_);
        LoadSceneImmediately(scene);
        CompactTasks();
    }
    // 8.
    input_.EndFrame();
    inFrame_ = false;
}

// ---------------------------------------------------------------- application notices

void World::ApplicationPause(bool paused) {
    const size_t count = components_.size();
    for (size_t i = 0; i < count; ++i)
        if (Component* c = components_[i]; c && c->isActiveAndEnabled()) c->OnApplicationPause(paused);
}

void World::ApplicationQuit() {
    const size_t count = components_.size();
    for (size_t i = 0; i < count; ++i)
        if (Component* c = components_[i]; c && c->isActiveAndEnabled()) c->OnApplicationQuit();
}

} // namespace eng
