// world.h: one game world: its scene objects, clock, input, services and timed tasks, and the
// frame loop that drives them. Every backend runs the same frame order:
//
//   1. Start of every component that is active and enabled and has not started yet.
//   2. Fixed steps: FixedUpdate of every component for each whole fixed step in the
//      accumulated scaled time (none while the time scale is 0).
//   3. UI pointer events (a release over the button that was pressed clicks it), then Update of
//      every component.
//   4. Timed tasks whose wait is over (seconds of game clock, or one frame), in the order they
//      were started; then tweens advance by the scaled frame time (unscaled for those that ignore
//      the time scale).
//   5. LateUpdate of every component (the "after every frame's updates" hook).
//   6. Tasks waiting for the end of the frame.
//   7. Objects and components destroyed during the frame are removed (OnDisable, OnDestroy);
//      then a requested scene load happens (its objects get Awake and OnEnable now, Start at the
//      next frame).
//   8. Per-frame input is cleared (Input::EndFrame).
//
// Hooks of one phase run in the order the components were created; a component created during a
// phase waits for the next one. Only components whose Start ran get FixedUpdate, Update and
// LateUpdate. A world makes its services current while it exists; only one world exists at a
// time. Destroying it destroys every object (OnDisable, OnDestroy), the tasks and tweens, then
// runs the teardown hooks that reset global game state, so tests never leak into each other.
// An idle frame (nothing created, destroyed or started) does not allocate.
#pragma once
#include "engine/clock.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/services.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace eng {

class UiSystem;
class TweenSystem;

class World {
public:
    explicit World(Services& services);
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();

    // The world that exists now (nullptr when none).
    static World* Current();

    Services& services() { return services_; }
    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    Input& input() { return input_; }
    const Input& input() const { return input_; }

    // --- objects
    // A new active object at the end of the parent's children (or a new root).
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    // Copies a template object with its children and copyable components (see Copyable and
    // Component::RemapReferences). The copy's components get Awake and OnEnable once all exist.
    GameObject* Instantiate(const GameObject& templ, GameObject* parent = nullptr);
    // Destroys the object and its children at the end of the frame (or of the next frame when
    // called between frames). Until then it still runs.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    // Root objects in creation order.
    std::vector<GameObject*> Roots() const;
    // Goes up each time objects are destroyed (so a pointer kept from an earlier Find may be
    // stale once it moved).
    uint64_t DestroyCount() const { return destroyCount_; }
    // Finds an object by path from a root ("Canvas/MainUI/Sell"); inactive objects included.
    GameObject* Find(std::string_view path) const;
    // The first component of type T in creation order (on an active object unless asked).
    template <class T>
    T* FindComponent(bool includeInactive = false) const {
        T* found = nullptr;
        ForEachComponentWhile<T>([&](T& t) {
            if (includeInactive || t.gameObject().activeInHierarchy()) found = &t;
            return found == nullptr;
        });
        return found;
    }
    // Every component of type T in creation order.
    template <class T>
    std::vector<T*> FindComponents(bool includeInactive = false) const {
        std::vector<T*> found;
        ForEachComponent<T>([&](T& t) {
            if (includeInactive || t.gameObject().activeInHierarchy()) found.push_back(&t);
        });
        return found;
    }
    // Calls f(T&) for every live component of type T in creation order, without allocating
    // (after the first look-up of T, which builds the world's list of them). Components created
    // meanwhile are not visited.
    template <class T, class F>
    void ForEachComponent(F&& f) const {
        ForEachComponentWhile<T>([&](T& t) {
            f(t);
            return true;
        });
    }

    // --- scenes
    using SceneBuilder = std::function<void(World&)>;
    void RegisterScene(std::string name, SceneBuilder builder);
    // Loads a scene at the end of this frame: every root object not kept (DontDestroyOnLoad) is
    // destroyed, then the scene's builder runs. Answers false (and logs) for an unknown scene.
    bool LoadScene(const std::string& name);
    // Loads a scene now (to boot the first scene). Called during a frame, or from a hook or task
    // between frames, it waits for the end of the frame like LoadScene, so no running hook loses
    // its object.
    bool LoadSceneNow(const std::string& name);
    const std::string& ActiveScene() const { return activeScene_; }

    // --- the frame
    // Runs one frame of realDeltaSeconds of real time (negative or NaN counts as 0).
    void Frame(float realDeltaSeconds);
    // Most fixed steps one frame may run; the rest of the accumulated time is dropped. 0: no
    // limit (the clock's maximumDeltaTime already bounds a frame).
    int maxFixedStepsPerFrame = 0;
    // Whether what only shows is kept up to date. Off (a simulation nobody watches), components
    // that only present skip that part of their frame: bones posed by animation, labels placed
    // over the scene, layout, camera smoothing, particles and pop-ups moved, texts nobody reads.
    // Every rule runs as before in the same frame order, so the game plays out the same.
    bool presentation = true;

    // --- application notices, to every active and enabled component
    void ApplicationPause(bool paused);
    void ApplicationQuit();

    // --- global state of the game that this world must reset when it ends; run in reverse
    // order of adding, after every object is gone.
    void AddTeardownHook(std::function<void()> hook) { teardownHooks_.push_back(std::move(hook)); }

    // --- optional systems, owned by the world, created on first use
    UiSystem& ui();
    TweenSystem& tweens();
    // The tween system if one was created (no creation).
    TweenSystem* tweensIfCreated() const { return tweens_.get(); }

    // Used by Component.
    TaskHandle StartTask(Component* owner, Task task);
    void StopTask(TaskHandle handle);
    void StopTasksOf(const Component* owner);
    // Tasks that have not finished or been stopped.
    size_t TaskCount() const;
    bool IsTaskRunning(TaskHandle handle) const;

private:
    friend class GameObject;
    friend class Component;
    // The components of one type (and of the types derived from it), in creation order, kept as
    // components are added and destroyed; nullptr where one was destroyed, until the end of the
    // frame.
    struct TypeIndex {
        size_t slot = 0;
        bool (*test)(const Component&) = nullptr;
        std::vector<Component*> items;
    };
    // Visits the live components of type T while f(T&) answers true.
    template <class T, class F>
    void ForEachComponentWhile(F&& f) const {
        using U = std::remove_cv_t<T>;
        if constexpr (detail::kSlotted<U>) {
            const std::vector<Component*>& items = IndexOf(detail::TypeSlot<U>(), &detail::IsOfType<U>).items;
            const size_t count = items.size();
            for (size_t i = 0; i < count && i < items.size(); ++i)
                if (Component* c = items[i]; c && !c->destroyed_)
                    if (!f(*static_cast<U*>(c))) return;
        } else {
            const size_t count = components_.size();
            for (size_t i = 0; i < count && i < components_.size(); ++i)
                if (Component* c = components_[i]; c && !c->destroyed_)
                    if (auto* t = dynamic_cast<T*>(c))
                        if (!f(*t)) return;
        }
    }
    TypeIndex& IndexOf(size_t slot, bool (*test)(const Component&)) const {
        if (slot < indexes_.size() && indexes_[slot]) return *indexes_[slot];
        return BuildIndex(slot, test);
    }
    TypeIndex& BuildIndex(size_t slot, bool (*test)(const Component&)) const;
    ComponentKind* KindOf(const Component& c);
    void CompactComponentLists();
    struct TaskEntry {
        uint32_t id;
        Component* owner;
        Task::Handle handle;
        uint64_t suspendedFrame;
        double wakeTime;
        bool stopRequested;
        bool running; // on the call stack now
    };
    void Register(Component* c);
    void Activate(Component* c);   // awake if needed, then enable if enabled
    void Deactivate(Component* c); // disable if enabled; stop its tasks
    void RunHook(void (Component::*hook)(), const std::vector<Component*>& list);
    void RunStarts();
    void WakeDeferred(size_t firstDeferred);
    void Resume(size_t index);
    void ResumeTasks(bool endOfFrame);
    void DestroyNow(GameObject* object);
    void DestroyComponentNow(Component* c);
    void ForgetDestroyed();
    void FlushDestroyed();
    void CompactTasks();
    void LoadSceneImmediately(const std::string& name);
    GameObject* CloneTree(const GameObject& src, GameObject* parent, CloneMap& map);

    Services& services_;
    Clock clock_;
    Input input_;
    double fixedAccumulator_ = 0;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;
    // Components enabled (OnEnable ran) whose Start has not run yet, in any order; and, in
    // creation order, those whose type has a FixedUpdate, an Update or a LateUpdate of its own.
    std::vector<Component*> toStart_, startLater_;
    std::vector<Component*> fixedUpdaters_, updaters_, lateUpdaters_;
    uint64_t nextOrder_ = 1;
    std::unordered_map<const std::type_info*, std::unique_ptr<ComponentKind>> kinds_;
    mutable std::vector<std::unique_ptr<TypeIndex>> indexes_; // by type slot
    mutable std::vector<TypeIndex*> builtIndexes_;
    bool listsHaveGaps_ = false; // a component left components_ or an index since the last compaction
    std::vector<GameObject*> pendingDestroyObjects_;
    std::vector<Component*> pendingDestroyComponents_;
    std::map<std::string, SceneBuilder, std::less<>> scenes_;
    std::string activeScene_;
    std::string pendingScene_;
    std::string buildingScene_;
    int deferActivation_ = 0;
    std::vector<Component*> deferred_;
    std::vector<TaskEntry> tasks_;
    uint32_t nextTaskId_ = 1;
    uint32_t runningTask_ = 0;
    std::vector<std::function<void()>> teardownHooks_;
    std::unique_ptr<UiSystem> ui_;
    std::unique_ptr<TweenSystem> tweens_;
    bool inFrame_ = false;
    uint64_t destroyCount_ = 0;
    int hookDepth_ = 0; // hooks and task bodies on the stack
    bool tearingDown_ = false;
};

} // namespace eng
