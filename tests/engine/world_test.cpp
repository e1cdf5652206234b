// The game world: life cycle of components, hiding, destroying, scenes, the frame order, the
// clock's fixed steps and time scale, teardown and allocation-free idle frames.
#include "support/allocation_counter.h"
#include "engine_world.h"

#include "engine/log.h"
#include "engine/tween.h"
#include "engine/ui.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>

namespace {
using engine_test::EngineWorld;
using engine_test::Log;
using engine_test::Probe;
using engine_test::Since;

// ---------------------------------------------------------------- life cycle

TEST(WorldLifeCycle, HooksComeInOrderThroughAComponentsLife) {
    EngineWorld w;
    Log& log = w.log;
    eng::GameObject* o = w.world.CreateObject("Lamp");
    // The first step fills this in. The steps capture it by reference, so the later ones act on
    // the component that the first one added.
    Probe* p = nullptr;
    // Each step and the hooks it must cause, in order.
    struct Step {
        const char* what;
        std::function<void()> act;
        Log expected;
    } steps[] = {
        {"add", [&] { p = o->AddComponent<Probe>(&log, "p"); }, {"p:Awake", "p:OnEnable"}},
        {"first frame (one fixed step)", [&] { w.world.Frame(0.02f); },
         {"p:Start", "p:FixedUpdate", "p:Update", "p:LateUpdate"}},
        {"short frame (no fixed step)", [&] { w.world.Frame(0.001f); }, {"p:Update", "p:LateUpdate"}},
        {"disable", [&] { p->SetEnabled(false); }, {"p:OnDisable"}},
        {"frame while disabled", [&] { w.world.Frame(0.001f); }, {}},
        {"enable", [&] { p->SetEnabled(true); }, {"p:OnEnable"}},
        {"hide", [&] { o->SetActive(false); }, {"p:OnDisable"}},
        {"frame while hidden", [&] { w.world.Frame(0.001f); }, {}},
        {"show", [&] { o->SetActive(true); }, {"p:OnEnable"}},
        {"destroy waits for the end of the frame", [&] { w.world.Destroy(o); }, {}},
        {"frame: runs, then goes", [&] { w.world.Frame(0.001f); },
         {"p:Update", "p:LateUpdate", "p:OnDisable", "p:OnDestroy"}},
        {"gone", [&] { w.world.Frame(0.001f); }, {}},
    };
    // The steps share one world and build on each other, so their order matters. The first frame's
    // 0.02 s uses up one whole fixed step; the five short frames after it add up to 0.005 s, too
    // little for another, so no further FixedUpdate is expected.
    for (const Step& s : steps) {
        // The log keeps growing across steps. Remembering its length first lets Since return just
        // what this step added.
        const size_t from = log.size();
        s.act();
        EXPECT_EQ(Since(log, from), s.expected) << s.what;
    }
    EXPECT_EQ(w.world.Find("Lamp"), nullptr);
}

TEST(WorldLifeCycle, AComponentOnAHiddenObjectWakesWhenShown) {
    EngineWorld w;
    Log& log = w.log;
    eng::GameObject* parent = w.world.CreateObject("Panel");
    parent->SetActive(false);
    // The child is never hidden itself. It counts as hidden because its parent is, and that alone
    // must hold back Awake.
    eng::GameObject* child = w.world.CreateObject("Label", parent);
    child->AddComponent<Probe>(&log, "c");
    w.Frames(2, 0.001f);
    EXPECT_TRUE(log.empty()) << "no hook at all while hidden, not even Awake";
    parent->SetActive(true);
    EXPECT_EQ(log, (Log{"c:Awake", "c:OnEnable"}));
    w.world.Frame(0.001f);
    // The offset 2 skips the Awake and OnEnable already checked above.
    EXPECT_EQ(Since(log, 2), (Log{"c:Start", "c:Update", "c:LateUpdate"}));
}

TEST(WorldLifeCycle, HidingAParentDisablesEverythingBelowParentsFirst) {
    EngineWorld w;
    Log& log = w.log;
    eng::GameObject* screen = w.world.CreateObject("Screen");
    eng::GameObject* panel = w.world.CreateObject("Panel", screen);
    eng::GameObject* button = w.world.CreateObject("Button", panel);
    eng::GameObject* closed = w.world.CreateObject("Closed", panel);
    // Hidden before its probe is added, so that probe never wakes and "closed" must not turn up in
    // the log at any point below.
    closed->SetActive(false);
    Probe* ps = screen->AddComponent<Probe>(&log, "screen");
    panel->AddComponent<Probe>(&log, "panel");
    button->AddComponent<Probe>(&log, "button");
    closed->AddComponent<Probe>(&log, "closed");
    // Every hook sees the whole subtree in its new state.
    bool buttonActiveSeenByScreen = true;
    // The screen's hook runs first, before the button's own OnDisable. Reading the button's state
    // there shows that the flags of the whole subtree change before the first hook is called.
    ps->onDisable = [&] { buttonActiveSeenByScreen = button->activeInHierarchy(); };
    w.world.Frame(0.001f);

    size_t from = log.size();
    screen->SetActive(false);
    EXPECT_EQ(Since(log, from), (Log{"screen:OnDisable", "panel:OnDisable", "button:OnDisable"}));
    EXPECT_FALSE(buttonActiveSeenByScreen);
    // Hiding an ancestor leaves the panel's own flag set and changes just the combined state. This
    // is what lets showing the screen bring the panel back while "Closed" stays hidden.
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(panel->activeInHierarchy());

    from = log.size();
    w.world.Frame(0.001f);
    EXPECT_TRUE(Since(log, from).empty());

    from = log.size();
    screen->SetActive(true);
    EXPECT_EQ(Since(log, from), (Log{"screen:OnEnable", "panel:OnEnable", "button:OnEnable"}))
        << "an object hidden by itself stays hidden";
    EXPECT_FALSE(closed->activeInHierarchy());
}

TEST(WorldLifeCycle, ComponentsMadeDuringAFrameStartOnTheNextOne) {
    EngineWorld w;
    Log& log = w.log;
    eng::GameObject* o = w.world.CreateObject("Spawner");
    Probe* spawner = o->AddComponent<Probe>(&log, "spawner");
    spawner->quietFrames = true;
    bool spawned = false;
    // The flag limits this to one child, since the hook runs again on the second frame and would
    // otherwise add more entries to the log.
    spawner->onUpdate = [&] {
        if (spawned) return;
        spawned = true;
        w.world.CreateObject("Child")->AddComponent<Probe>(&log, "child");
    };
    w.world.Frame(0.001f);
    // Awake and OnEnable run inside AddComponent, in the middle of the spawner's Update. The child
    // gets neither Start nor LateUpdate in that frame, although the LateUpdate phase is still to
    // come.
    EXPECT_EQ(log, (Log{"spawner:Awake", "spawner:OnEnable", "spawner:Start", "child:Awake", "child:OnEnable"}));
    w.world.Frame(0.001f);
    // The first frame left five entries, so index 5 is where the second frame begins.
    EXPECT_EQ(Since(log, 5), (Log{"child:Start", "child:Update", "child:LateUpdate"}));
}

TEST(WorldLifeCycle, StartsComeInCreationOrderWhateverOrderTheyWereShownIn) {
    EngineWorld w;
    Log& log = w.log;
    eng::GameObject* objects[4];
    Probe* probes[4];
    for (int i = 0; i < 4; ++i) {
        objects[i] = w.world.CreateObject("O" + std::to_string(i));
        // Hiding comes before AddComponent, otherwise Awake and OnEnable would run at once and the
        // probes would be waiting for Start in plain creation order.
        objects[i]->SetActive(false);
        probes[i] = objects[i]->AddComponent<Probe>(&log, "p" + std::to_string(i));
        probes[i]->quietFrames = true;
    }
    // Shown last to first; p2 shows p3 (later in creation order: same pass) and p0 (earlier:
    // next frame); p1 is shown and hidden again before the frame and does not start.
    objects[2]->SetActive(true);
    objects[1]->SetActive(true);
    objects[1]->SetActive(false);
    // Runs in the middle of the start pass, which has reached index 2. Object 3 is still ahead of
    // the pass and is picked up; object 0 is already behind it and has to wait.
    probes[2]->onStart = [&] {
        objects[3]->SetActive(true);
        objects[0]->SetActive(true);
    };
    w.world.Frame(0.001f);
    Log starts;
    for (const std::string& line : log)
        if (line.find(":Start") != std::string::npos) starts.push_back(line);
    EXPECT_EQ(starts, (Log{"p2:Start", "p3:Start"}));
    w.world.Frame(0.001f);
    // The log is cumulative and is scanned again from its beginning, so the earlier result must be
    // dropped or the first two starts would be listed twice.
    starts.clear();
    for (const std::string& line : log)
        if (line.find(":Start") != std::string::npos) starts.push_back(line);
    EXPECT_EQ(starts, (Log{"p2:Start", "p3:Start", "p0:Start"}));
    objects[1]->SetActive(true);
    w.world.Frame(0.001f);
    // Awake and OnEnable came when the object was first shown, and quietFrames keeps the frame
    // hooks out of the log, so the late Start is the last entry.
    EXPECT_EQ(log.back(), "p1:Start");
    EXPECT_EQ(probes[1]->updates, 1);
    // Three frames have run. The probe started in the second, so it was updated in the second and
    // third.
    EXPECT_EQ(probes[0]->updates, 2) << "started at the second frame";
}

// A frame hook inherited from a parent class, not declared again, is still called; a copy of a
// template gets the same hooks.
struct CountsFrames : eng::Component {
    int fixedUpdates = 0, updates = 0, lateUpdates = 0;
    void FixedUpdate() override { ++fixedUpdates; }
    void Update() override { ++updates; }
    void LateUpdate() override { ++lateUpdates; }
};
// Declares no hooks of its own, so calls can reach it just through the overrides in CountsFrames.
// Going through Copyable also puts that parent one level further away.
struct InheritsFrames : eng::Copyable<InheritsFrames, CountsFrames> {};

TEST(WorldFrameOrder, HooksInheritedOrCopiedAreCalled) {
    EngineWorld w;
    eng::GameObject* o = w.world.CreateObject("Heir");
    InheritsFrames* heir = o->AddComponent<InheritsFrames>();
    // Copied before any frame has run, so both counters start at zero and must stay equal.
    eng::GameObject* copy = w.world.Instantiate(*o);
    // Each frame lasts exactly one fixed step of 0.02 s, which is why all three counters are
    // expected to reach 3.
    w.Frames(3, 0.02f);
    auto* copied = copy->GetComponent<InheritsFrames>();
    ASSERT_NE(copied, nullptr);
    for (const InheritsFrames* c : {heir, copied}) {
        EXPECT_EQ(c->updates, 3);
        EXPECT_EQ(c->lateUpdates, 3);
        EXPECT_EQ(c->fixedUpdates, 3);
    }
}

// ---------------------------------------------------------------- destroying

TEST(WorldDestroy, AnObjectAndItsChildrenGoAtTheEndOfTheFrame) {
    EngineWorld w;
    Log& log = w.log;
    eng::GameObject* parent = w.world.CreateObject("Parent");
    eng::GameObject* child = w.world.CreateObject("Child", parent);
    Probe* pp = parent->AddComponent<Probe>(&log, "parent");
    child->AddComponent<Probe>(&log, "child")->quietFrames = true;
    pp->quietFrames = true;
    eng::GameObject* other = w.world.CreateObject("Other");
    Probe* po = other->AddComponent<Probe>(&log, "other");
    po->quietFrames = true;
    // Gets the Start calls over with, so that the next frame logs nothing but the destruction.
    w.world.Frame(0.001f);
    // Destroyed in Update: still runs this frame; a destroy asked for by an OnDestroy is served in
    // the same flush.
    pp->onUpdate = [&] { w.world.Destroy(parent); };
    // Asked for while the end-of-frame destruction is already running. The queue therefore has to
    // accept new entries while it is being worked through.
    pp->onDestroy = [&] { w.world.Destroy(other); };
    int lateUpdatesAfterDestroy = 0;
    pp->onLateUpdate = [&] { ++lateUpdatesAfterDestroy; };
    const size_t from = log.size();
    w.world.Frame(0.001f);
    // The parent's subtree is disabled as a whole before its first OnDestroy, so an OnDestroy hook
    // finds the components below it already disabled. The object added to the queue meanwhile
    // follows as a separate round.
    EXPECT_EQ(Since(log, from), (Log{"parent:OnDisable", "child:OnDisable", "parent:OnDestroy", "child:OnDestroy",
                                     "other:OnDisable", "other:OnDestroy"}));
    EXPECT_EQ(lateUpdatesAfterDestroy, 1) << "the frame it was destroyed in still ran";
    EXPECT_TRUE(w.world.Roots().empty());
}

TEST(WorldDestroy, AComponentAloneGoesAndItsObjectStays) {
    EngineWorld w;
    Log& log = w.log;
    eng::GameObject* o = w.world.CreateObject("Holder");
    Probe* a = o->AddComponent<Probe>(&log, "a");
    o->AddComponent<Probe>(&log, "b")->quietFrames = true;
    a->quietFrames = true;
    w.world.Frame(0.001f);
    w.world.Destroy(a);
    w.world.Destroy(a); // twice is once
    const size_t from = log.size();
    w.world.Frame(0.001f);
    EXPECT_EQ(Since(log, from), (Log{"a:OnDisable", "a:OnDestroy"}));
    // The remaining component is "b". The world's own search must agree with the object's list, or
    // a destroyed component could still be found.
    ASSERT_EQ(o->Components().size(), 1u);
    EXPECT_EQ(w.world.FindComponents<Probe>().size(), 1u);
}

TEST(WorldDestroy, OnDestroyOnlyForComponentsThatWoke) {
    EngineWorld w;
    Log& log = w.log;
    eng::GameObject* o = w.world.CreateObject("Hidden");
    // Must come before AddComponent, which would otherwise run Awake immediately and make
    // OnDestroy due.
    o->SetActive(false);
    o->AddComponent<Probe>(&log, "p");
    w.world.Destroy(o);
    w.world.Frame(0.001f);
    EXPECT_TRUE(log.empty());
}

// ---------------------------------------------------------------- scenes

struct SceneWorld : EngineWorld {
    SceneWorld() {
        // The function is stored and runs at each load of the scene, not here. It captures this,
        // so the hooks of the objects it makes write to this fixture's log.
        world.RegisterScene("Loading", [this](eng::World& wd) {
            eng::GameObject* game = wd.CreateObject("Game");
            game->AddComponent<Probe>(&log, "game")->quietFrames = true;
            game->DontDestroyOnLoad();
            // Not marked as kept itself; it survives a scene change because its parent does.
            wd.CreateObject("Canvas", game);
            wd.CreateObject("LoadingUI")->AddComponent<Probe>(&log, "loadingUI")->quietFrames = true;
        });
        world.RegisterScene("Main", [this](eng::World& wd) {
            wd.CreateObject("GameManager")->AddComponent<Probe>(&log, "manager")->quietFrames = true;
        });
    }
};

TEST(WorldScenes, LoadingASceneKeepsKeptObjectsAndDestroysTheRest) {
    SceneWorld w;
    // Called between frames and outside any hook, so the scene is built before the call returns.
    ASSERT_TRUE(w.world.LoadSceneNow("Loading"));
    EXPECT_EQ(w.world.ActiveScene(), "Loading");
    EXPECT_EQ(w.log, (Log{"game:Awake", "game:OnEnable", "loadingUI:Awake", "loadingUI:OnEnable"}))
        << "a scene's components wake once the whole scene exists";
    w.world.Frame(0.001f);
    ASSERT_TRUE(w.world.LoadScene("Main"));
    size_t from = w.log.size();
    EXPECT_TRUE(Since(w.log, from).empty()) << "LoadScene waits for the end of the frame";
    w.world.Frame(0.001f);
    // The old scene is destroyed completely before the new one is built. The manager wakes at the
    // end of this frame, and its Start follows in the next one.
    EXPECT_EQ(Since(w.log, from),
              (Log{"loadingUI:OnDisable", "loadingUI:OnDestroy", "manager:Awake", "manager:OnEnable"}));
    EXPECT_EQ(w.world.ActiveScene(), "Main");
    ASSERT_NE(w.world.Find("Game/Canvas"), nullptr);
    // A kept object goes on naming the scene it was made in, even after another scene has become
    // active.
    EXPECT_EQ(w.world.Find("Game")->SceneName(), "Loading");
    EXPECT_EQ(w.world.Find("LoadingUI"), nullptr);
    from = w.log.size();
    w.world.Frame(0.001f);
    EXPECT_EQ(Since(w.log, from), (Log{"manager:Start"}));
}

TEST(WorldScenes, LoadSceneNowDuringAFrameWaitsForItsEnd) {
    SceneWorld w;
    w.world.LoadSceneNow("Loading");
    w.world.Frame(0.001f);
    bool loadingUIAliveAfterCall = false;
    Probe* trigger = w.world.Find("Game")->GetComponent<Probe>();
    trigger->onUpdate = [&] {
        trigger->onUpdate = nullptr;
        w.world.LoadSceneNow("Main");
        // Looked up right after the call, while Update is still running: the old scene must still
        // be there, or the hook could lose the object it is running on.
        loadingUIAliveAfterCall = w.world.Find("LoadingUI") != nullptr;
    };
    w.world.Frame(0.001f);
    EXPECT_TRUE(loadingUIAliveAfterCall);
    EXPECT_EQ(w.world.ActiveScene(), "Main");
    EXPECT_EQ(w.world.Find("LoadingUI"), nullptr);
}

// Between frames too (a component woken by a driver command, say): the hook's own scene stays
// until the end of the next frame.
TEST(WorldScenes, LoadSceneNowFromAHookBetweenFramesWaits) {
    SceneWorld w;
    w.world.LoadSceneNow("Loading");
    w.world.Frame(0.001f);
    eng::GameObject* late = w.world.CreateObject("Late");
    bool sceneKeptDuringHook = false;
    // Hidden first, so that Awake does not run inside AddComponent, before onAwake has been set.
    late->SetActive(false);
    auto* probe = late->AddComponent<Probe>(&w.log, "late");
    probe->onAwake = [&] {
        w.world.LoadSceneNow("Main");
        // "Late" was made while "Loading" was active, so it goes with that scene. Finding it here
        // shows that the load was only queued.
        sceneKeptDuringHook = w.world.Find("Late") != nullptr && w.world.ActiveScene() == "Loading";
    };
    late->SetActive(true); // Awake runs now, outside any frame
    EXPECT_TRUE(sceneKeptDuringHook);
    w.world.Frame(0.001f);
    EXPECT_EQ(w.world.ActiveScene(), "Main");
    EXPECT_EQ(w.world.Find("Late"), nullptr);
}

TEST(WorldScenes, AnUnknownSceneIsRefusedWithALogLine) {
    SceneWorld w;
    // Empties the log of lines left by earlier code, so that the count below covers just the two
    // refused calls.
    eng::TakeLogLines();
    EXPECT_FALSE(w.world.LoadScene("Nowhere"));
    EXPECT_FALSE(w.world.LoadSceneNow("Nowhere"));
    const auto lines = eng::TakeLogLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("Nowhere"), std::string::npos);
}

// ---------------------------------------------------------------- frame order

class OrderProbe : public eng::Component {
public:
    explicit OrderProbe(Log* log) : log_(log) {}
    void Start() override {
        log_->push_back("Start");
        // The three tasks begin in the same Start and each stops at a different kind of wait, so
        // the order of their log lines shows where in the frame each kind is resumed.
        StartTask(Frames());
        StartTask(Seconds());
        StartTask(EndOfFrames());
        // With a duration of zero the tween is finished at the first tween update, which comes
        // after Update and before LateUpdate of the same frame.
        world().tweens().Value(gameObject(), 0, 1, 0.0f, [](float) {}).OnComplete([this] {
            log_->push_back("tween done");
        });
    }
    void FixedUpdate() override { log_->push_back("FixedUpdate"); }
    void Update() override { log_->push_back("Update"); }
    void LateUpdate() override { log_->push_back("LateUpdate"); }

private:
    eng::Task Frames() {
        co_await eng::NextFrame{};
        log_->push_back("task: next frame");
    }
    eng::Task Seconds() {
        // Shorter than the 0.02 s frame, yet the task is not resumed in the frame that started it.
        // It comes back in the next one, after Update.
        co_await eng::WaitSeconds{0.01f};
        log_->push_back("task: seconds");
    }
    eng::Task EndOfFrames() {
        co_await eng::EndOfFrame{};
        log_->push_back("task: end of frame");
        // Waiting again from inside the end-of-frame phase must mean the next frame's end. If it
        // were served in the same phase, a task looping on this wait would never let the frame
        // finish.
        co_await eng::EndOfFrame{};
        log_->push_back("task: end of next frame");
    }
    Log* log_;
};

TEST(WorldFrameOrder, EveryPhaseInItsPlace) {
    EngineWorld w;
    Log& log = w.log;
    eng::GameObject* o = w.world.CreateObject("Order");
    o->AddComponent<OrderProbe>(&log);
    // Given no log, this probe writes nothing by itself; its hook below adds the single OnDestroy
    // entry.
    Probe* p = o->AddComponent<Probe>(nullptr, "quiet");
    p->onDestroy = [&] { log.push_back("OnDestroy"); };
    w.world.Frame(0.02f);
    EXPECT_EQ(log, (Log{"Start", "FixedUpdate", "Update", "tween done", "LateUpdate", "task: end of frame"}));
    log.clear();
    // The object is still due to run one whole frame, tasks included, so OnDestroy must come after
    // even the end-of-frame task.
    w.world.Destroy(o);
    w.world.Frame(0.02f);
    EXPECT_EQ(log, (Log{"FixedUpdate", "Update", "task: next frame", "task: seconds", "LateUpdate",
                        "task: end of next frame", "OnDestroy"}));
}

// ---------------------------------------------------------------- clock

TEST(WorldClock, FixedStepsComeFromAccumulatedScaledTime) {
    struct Case {
        float frameTime;
        int frames;
        float timeScale;
        int expectedSteps;
    } cases[] = {
        {1.0f / 60, 1, 1, 0},  // 16.7 ms: not a whole step yet
        {1.0f / 60, 5, 1, 4},  // 83.3 ms
        {1.0f / 60, 6, 1, 5},  // 100 ms: 5 steps per 6 frames at 60 frames per second
        {1.0f / 60, 60, 1, 50},
        {1.0f / 50, 5, 1, 5},  // one step per frame
        {1.0f / 30, 3, 1, 5},
        {1.0f / 60, 60, 0.5f, 25},
        {1.0f / 60, 60, 0, 0}, // time stands still
        {1.0f, 1, 1, 16},      // a stall counts as a third of a second
    };
    // The fixed step is 0.02 s. Five frames of 16.7 ms make 83.3 ms, so 4 steps run and 3.3 ms are
    // carried over. Six make 100 ms, exactly 5 steps, so rounding must not lose one. The
    // one-second stall is cut to 333.3 ms, which gives 16 steps.
    for (const Case& c : cases) {
        // A new world for each case, so that time left over from one case cannot add a step to the
        // next.
        EngineWorld w;
        Probe* p = w.world.CreateObject("Physics")->AddComponent<Probe>(nullptr, "p");
        w.world.clock().timeScale = c.timeScale;
        w.Frames(c.frames, c.frameTime);
        EXPECT_EQ(p->fixedUpdates, c.expectedSteps) << c.frames << " frames of " << c.frameTime << " s at scale "
                                                    << c.timeScale;
        // Update runs once per frame whatever the time scale, and also when a frame holds no fixed
        // step or many.
        EXPECT_EQ(p->updates, c.frames);
    }
}

TEST(WorldClock, DeltaTimeIsTheStepInsideAFixedStep) {
    EngineWorld w;
    Probe* p = w.world.CreateObject("Physics")->AddComponent<Probe>(nullptr, "p");
    float inFixed = 0, inUpdate = 0;
    p->onFixedUpdate = [&] { inFixed = w.world.clock().DeltaTime(); };
    p->onUpdate = [&] { inUpdate = w.world.clock().DeltaTime(); };
    // Frames of 33.3 ms are longer than a step, so FixedUpdate runs in both: once in the first and
    // twice in the second, which starts with 13.3 ms left over.
    w.Frames(2, 1.0f / 30);
    EXPECT_EQ(inFixed, 0.02f);
    EXPECT_EQ(inUpdate, 1.0f / 30);
}

TEST(WorldClock, TimeScaleZeroStopsScaledTimeButNotFrames) {
    EngineWorld w;
    eng::Clock& clock = w.world.clock();
    w.Frames(10);
    const double before = clock.time;
    clock.timeScale = 0;
    w.Frames(10);
    EXPECT_EQ(clock.time, before);
    EXPECT_EQ(clock.scaledDeltaTime, 0.0f);
    EXPECT_EQ(clock.unscaledDeltaTime, 1.0f / 60);
    EXPECT_EQ(clock.frameCount, 20u);
    // Summed over 20 frames, so small rounding errors are allowed for, unlike the single frame's
    // value above.
    EXPECT_NEAR(clock.unscaledTime, 20.0 / 60, 1e-6);
}

TEST(WorldClock, ABadFrameTimeCountsAsZero) {
    EngineWorld w;
    w.world.Frame(-1.0f);
    // One NaN added to the running time would make it NaN for good, since every later sum would be
    // NaN too. The frame itself still counts.
    w.world.Frame(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(w.world.clock().time, 0.0);
    EXPECT_EQ(w.world.clock().frameCount, 2u);
}

// ---------------------------------------------------------------- teardown

struct FrameGuard {
    int* destroyed;
    // The guard lives inside the coroutine's frame, so this counts the frame being freed even
    // though the task never gets to its end.
    ~FrameGuard() { ++*destroyed; }
};

class LongTask : public eng::Component {
public:
    explicit LongTask(int* destroyed) : destroyed_(destroyed) {}
    void Start() override { StartTask(Run(destroyed_)); }
    // Static, with the pointer passed as a parameter: the coroutine keeps its own copy of it in
    // its frame and does not need the component to write the count.
    static eng::Task Run(int* destroyed) {
        FrameGuard guard{destroyed};
        co_await eng::WaitSeconds{1000};
    }

private:
    int* destroyed_;
};

TEST(WorldTeardown, DestroysEverythingThenRunsTheHooksInReverse) {
    // Declared outside the block because the world's destructor runs hooks that write to the log
    // and the counter; both must outlive the world.
    Log log;
    int taskFramesDestroyed = 0;
    {
        EngineWorld w;
        EXPECT_EQ(eng::World::Current(), &w.world);
        eng::GameObject* kept = w.world.CreateObject("Kept");
        kept->DontDestroyOnLoad();
        kept->AddComponent<Probe>(&log, "kept")->quietFrames = true;
        kept->AddComponent<LongTask>(&taskFramesDestroyed);
        eng::GameObject* scene = w.world.CreateObject("Scene");
        scene->AddComponent<Probe>(&log, "scene")->quietFrames = true;
        w.world.CreateObject("Hidden")->SetActive(false);
        w.world.AddTeardownHook([&] { log.push_back("hook 1"); });
        w.world.AddTeardownHook([&] { log.push_back("hook 2"); });
        // Needed to run Start, which is what starts the long task. Without this frame no task
        // would be waiting at teardown.
        w.world.Frame(0.001f);
        EXPECT_EQ(w.world.TaskCount(), 1u);
        eng::Image* image = w.world.CreateObject("Img")->AddComponent<eng::Image>();
        // Still running when the block ends, so teardown also has to cope with a tween whose
        // target is being destroyed.
        w.world.tweens().Fill(*image, 0, 10);
        w.world.Destroy(scene); // still waiting for the end of a frame
        log.clear();
    }
    // "Scene" was made after "Kept" and goes first, although a Destroy was already pending for it;
    // it still gets each hook just once. The newer roots "Hidden" and "Img" carry no probe and
    // leave no trace here.
    EXPECT_EQ(log, (Log{"scene:OnDisable", "scene:OnDestroy", "kept:OnDisable", "kept:OnDestroy", "hook 2", "hook 1"}))
        << "the newest root first, then the hooks, last added first";
    EXPECT_EQ(taskFramesDestroyed, 1) << "the waiting task's frame is freed";
    EXPECT_EQ(eng::World::Current(), nullptr);
    EXPECT_FALSE(eng::HasCurrentServices());
    // A new world starts clean.
    EngineWorld fresh;
    EXPECT_TRUE(fresh.world.Roots().empty());
    EXPECT_EQ(fresh.world.TaskCount(), 0u);
    EXPECT_EQ(fresh.world.clock().frameCount, 0u);
}

// ---------------------------------------------------------------- idle frames


// Busy in every frame hook, but without allocating.
class Idler : public eng::Component {
public:
    int frames = 0;
    void Start() override {
        StartTask(Blink());
        StartTask(Forever());
    }
    void FixedUpdate() override { ++frames; }
    void Update() override { ++frames; }
    void LateUpdate() override { ++frames; }

private:
    eng::Task Blink() {
        // Each frame resumes this task twice, once for either wait, so both waiting lists are
        // emptied and filled again in all the measured frames.
        for (;;) {
            co_await eng::NextFrame{};
            co_await eng::EndOfFrame{};
        }
    }
    // Keeps an entry among the timed waits for the whole test without ever falling due.
    eng::Task Forever() { co_await eng::WaitSeconds{1e9f}; }
};

TEST(WorldIdle, AnIdleFrameDoesNotAllocate) {
    testing_support::AllocationCounter counter;
    if (!counter.Available()) GTEST_SKIP() << "allocation counting needs the sanitizer build";
    EngineWorld w;
    for (int i = 0; i < 20; ++i) w.world.CreateObject("Idle " + std::to_string(i))->AddComponent<Idler>();
    eng::GameObject* canvas = w.world.CreateObject("Canvas");
    canvas->AddComponent<eng::Canvas>();
    canvas->AddComponent<eng::Image>();
    // Asked for before the count starts, so whatever its first use may set up is not charged to
    // the idle frames.
    w.world.ui();
    // A tween that ran and ended leaves an empty tween system behind.
    w.world.tweens().Scale(canvas->transform(), 2.0f, 0.05f);
    w.world.input().SetTouch(0, {10, 10}, eng::TouchPhase::Began);
    // Half a second of warm-up: the 0.05 s tween ends, the Start hooks run and containers can grow
    // to their working size before counting.
    w.Frames(30);
    ASSERT_EQ(w.world.tweens().ActiveCount(), 0u);
    // Twenty idlers with two tasks each. If any had ended, the measured frames would do less work
    // than intended.
    ASSERT_EQ(w.world.TaskCount(), 40u);
    counter.Start();
    // At 60 frames per second five frames in six hold a fixed step, so 200 frames cover both kinds
    // many times.
    for (int i = 0; i < 200; ++i) w.world.Frame(1.0f / 60);
    // Stopped before the check, so that nothing the test macro may allocate is counted.
    const int allocations = counter.Stop();
    EXPECT_EQ(allocations, 0);
}

} // namespace
