// Timed tasks: waits on the game clock and on frames, stopping by handle (also from inside),
// and the tasks' life bound to their owner.
#include "engine_world.h"

#include "engine/log.h"

#include <gtest/gtest.h>

namespace {
using engine_test::EngineWorld;
using engine_test::Log;

// A component that only hosts tasks.
class Host : public eng::Component {};

// Members initialise in declaration order after the EngineWorld base, so the world exists before
// object, and object before host. The frame count is 0 before the first frame and n after
// Frames(n).
struct TaskWorld : EngineWorld {
    eng::GameObject* object = world.CreateObject("Host");
    Host* host = object->AddComponent<Host>();
    uint64_t frame() const { return world.clock().frameCount; }
};

// Counts how many coroutine frames were freed: a local of a task that ran.
struct FrameGuard {
    int* freed;
    // Runs when the frame is destroyed, whether the body finished or was stopped at a wait. A task
    // whose body never ran has no such local and is not counted.
    ~FrameGuard() { ++*freed; }
};

// The same as a parameter, which lives in the frame from its creation.
struct FreeCounter {
    int* freed;
    explicit FreeCounter(int* f) : freed(f) {}
    // The argument is moved into the coroutine frame. Clearing the source leaves one holder of the
    // pointer, so the moved-from temporary does not count as a freed frame.
    FreeCounter(FreeCounter&& o) noexcept : freed(o.freed) { o.freed = nullptr; }
    ~FreeCounter() {
        if (freed) ++*freed;
    }
};

TEST(TaskWaits, SecondsFollowTheGameClock) {
    TaskWorld w;
    uint64_t resumedAt = 0;
    // The lambda takes pointers as parameters because those are copied into the coroutine frame,
    // while captures would stay in the closure object and depend on its lifetime.
    auto task = [](TaskWorld* tw, uint64_t* at) -> eng::Task {
        co_await eng::WaitSeconds{0.5f};
        *at = tw->frame();
    };
    w.host->StartTask(task(&w, &resumedAt));
    w.Frames(29);
    EXPECT_EQ(resumedAt, 0u) << "29 frames of 1/60 s are not half a second yet";
    // 30 / 60 = 0.5 s, so the wait has to end in frame 30 itself. Rounding in the summed frame
    // times must not push it to frame 31.
    w.Frames(1);
    EXPECT_EQ(resumedAt, 30u);
}

TEST(TaskWaits, TimeScaleZeroHoldsSecondsButNotFrames) {
    TaskWorld w;
    int seconds = 0, frames = 0;
    auto waitSeconds = [](int* n) -> eng::Task {
        co_await eng::WaitSeconds{0.1f};
        ++*n;
    };
    auto everyFrame = [](int* n) -> eng::Task {
        for (;;) {
            co_await eng::NextFrame{};
            ++*n;
        }
    };
    w.world.clock().timeScale = 0;
    w.host->StartTask(waitSeconds(&seconds));
    w.host->StartTask(everyFrame(&frames));
    w.Frames(120);
    EXPECT_EQ(seconds, 0);
    EXPECT_EQ(frames, 120);
    w.world.clock().timeScale = 1;
    // 6 / 60 = 0.1 s, the whole wait: the 120 held frames added nothing to it and took nothing
    // away.
    w.Frames(6);
    EXPECT_EQ(seconds, 1);
}

TEST(TaskWaits, ZeroOrNegativeSecondsWaitOneFrame) {
    for (float s : {0.0f, -1.0f}) {
        TaskWorld w;
        uint64_t at = 0;
        auto task = [](TaskWorld* tw, uint64_t* a, float secs) -> eng::Task {
            co_await eng::WaitSeconds{secs};
            *a = tw->frame();
        };
        // Starting in frame 1 rather than 0 keeps the untouched value of at (0) distinct from any
        // frame the task could record. It starts in frame 1 and must resume in frame 2.
        w.Frames(1);
        w.host->StartTask(task(&w, &at, s));
        EXPECT_EQ(at, 0u);
        w.Frames(1);
        EXPECT_EQ(at, 2u) << s;
    }
}

class Sequencer : public eng::Component {
public:
    explicit Sequencer(Log* log) : log_(log) {}
    void Update() override {
        // Only the first Update logs and starts the task, which is why frame 2 contributes no
        // update entry.
        if (started_) return;
        started_ = true;
        log_->push_back("update " + std::to_string(world().clock().frameCount));
        // The body runs inside this call up to its first co_await, so "runs at once" lands before
        // LateUpdate of the same frame.
        StartTask(Run());
    }
    void LateUpdate() override { log_->push_back("late " + std::to_string(world().clock().frameCount)); }

private:
    eng::Task Run() {
        log_->push_back("runs at once");
        co_await eng::EndOfFrame{};
        log_->push_back("end of frame " + std::to_string(world().clock().frameCount));
        // Awaited at the end of frame 1, this resumes in frame 2 ahead of LateUpdate, hence "next
        // frame 2" before "late 2".
        co_await eng::NextFrame{};
        log_->push_back("next frame " + std::to_string(world().clock().frameCount));
    }
    Log* log_;
    bool started_ = false;
};

TEST(TaskWaits, EndOfFrameAndNextFrameResumeWhereTheFrameOrderSays) {
    EngineWorld w;
    w.world.CreateObject("Seq")->AddComponent<Sequencer>(&w.log);
    w.Frames(2);
    EXPECT_EQ(w.log, (Log{"update 1", "runs at once", "late 1", "end of frame 1", "next frame 2", "late 2"}));
}

TEST(TaskWaits, DueTasksResumeInTheOrderTheyStarted) {
    TaskWorld w;
    Log order;
    auto bySeconds = [](Log* log) -> eng::Task {
        // Shorter than one frame of 1/60 s, so all three tasks fall due in frame 1 and only their
        // start order can decide the sequence.
        co_await eng::WaitSeconds{0.001f};
        log->push_back("seconds");
    };
    auto byFrame = [](Log* log) -> eng::Task {
        co_await eng::NextFrame{};
        log->push_back("frame");
    };
    w.host->StartTask(byFrame(&order));
    w.host->StartTask(bySeconds(&order));
    w.host->StartTask(byFrame(&order));
    w.Frames(1);
    EXPECT_EQ(order, (Log{"frame", "seconds", "frame"}));
}

TEST(TaskStop, ByHandleFreesTheTaskAndItNeverResumes) {
    TaskWorld w;
    int resumes = 0, freed = 0;
    auto task = [](int* n, int* f) -> eng::Task {
        FrameGuard guard{f};
        for (;;) {
            co_await eng::NextFrame{};
            ++*n;
        }
    };
    const eng::TaskHandle h = w.host->StartTask(task(&resumes, &freed));
    ASSERT_TRUE(h);
    w.Frames(3);
    EXPECT_TRUE(w.world.IsTaskRunning(h));
    w.host->StopTask(h);
    // No frame has run since StopTask: a task suspended at a wait is freed within the call.
    EXPECT_EQ(freed, 1);
    EXPECT_FALSE(w.world.IsTaskRunning(h));
    EXPECT_EQ(w.world.TaskCount(), 0u);
    w.Frames(3);
    EXPECT_EQ(resumes, 3);
    w.host->StopTask(h); // a stale handle is harmless
    w.host->StopTask({});
}

TEST(TaskStop, FromInsideItselfTheTaskEndsAtItsNextWait) {
    TaskWorld w;
    Log log;
    // Filled only when StartTask returns. The task reads it through a pointer after its first
    // wait, by which time the assignment is done; before that wait it would still see an empty
    // handle.
    eng::TaskHandle self;
    auto task = [](Host* host, eng::TaskHandle* me, Log* l) -> eng::Task {
        co_await eng::NextFrame{};
        // The task is executing in the frame it asks to end, so that frame has to survive until
        // the next co_await. The lines in between still run.
        host->StopTask(*me);
        l->push_back("after stop");
        co_await eng::NextFrame{};
        l->push_back("never");
    };
    self = w.host->StartTask(task(w.host, &self, &log));
    w.Frames(3);
    EXPECT_EQ(log, (Log{"after stop"}));
    EXPECT_EQ(w.world.TaskCount(), 0u);
}

TEST(TaskStop, ATaskMayStopTheTaskThatStartedIt) {
    // The outer task is on the call stack while the inner one stops it.
    TaskWorld w;
    Log log;
    eng::TaskHandle outer;
    auto inner = [](Host* host, eng::TaskHandle* o, Log* l) -> eng::Task {
        host->StopTask(*o);
        l->push_back("inner stopped outer");
        co_await eng::NextFrame{};
        l->push_back("inner resumed");
    };
    auto outerTask = [](Host* host, eng::TaskHandle* o, Log* l, decltype(inner) in) -> eng::Task {
        co_await eng::NextFrame{};
        // The inner body runs nested in this call and stops the outer task, whose frame control
        // still returns to. Freeing it there would break the next line, so the stop takes effect
        // at the outer task's next wait.
        host->StartTask(in(host, o, l));
        l->push_back("outer goes on to its wait");
        co_await eng::NextFrame{};
        l->push_back("outer never resumes");
    };
    outer = w.host->StartTask(outerTask(w.host, &outer, &log, inner));
    w.Frames(3);
    EXPECT_EQ(log, (Log{"inner stopped outer", "outer goes on to its wait", "inner resumed"}));
}

TEST(TaskOwner, HidingTheOwnersParentStopsItsTasksDisablingDoesNot) {
    TaskWorld w;
    eng::GameObject* panel = w.world.CreateObject("Panel");
    eng::GameObject* child = w.world.CreateObject("Child", panel);
    Host* hidden = child->AddComponent<Host>();
    int ticksHidden = 0, ticksDisabled = 0, freed = 0;
    auto ticker = [](int* n, int* f) -> eng::Task {
        FrameGuard guard{f};
        for (;;) {
            // Less than a frame of 1/60 s, so each ticker counts once per frame: 2 for the hidden
            // owner, 2 + 3 + 3 = 8 for the disabled one.
            co_await eng::WaitSeconds{0.01f};
            ++*n;
        }
    };
    const eng::TaskHandle h = hidden->StartTask(ticker(&ticksHidden, &freed));
    w.host->StartTask(ticker(&ticksDisabled, &freed));
    w.Frames(2);
    panel->SetActive(false);
    w.host->SetEnabled(false);
    EXPECT_FALSE(w.world.IsTaskRunning(h));
    EXPECT_EQ(freed, 1);
    w.Frames(3);
    panel->SetActive(true); // showing again does not bring the task back
    w.Frames(3);
    EXPECT_EQ(ticksHidden, 2);
    EXPECT_EQ(ticksDisabled, 8);
}

TEST(TaskOwner, DestroyingTheOwnerStopsItsTasks) {
    TaskWorld w;
    int freed = 0, ticks = 0;
    auto ticker = [](int* n, int* f) -> eng::Task {
        FrameGuard guard{f};
        for (;;) {
            co_await eng::NextFrame{};
            ++*n;
        }
    };
    w.host->StartTask(ticker(&ticks, &freed));
    w.Frames(1);
    // Destruction is completed during the next frame, not in this call. The task ticks once before
    // it and once more in that frame, giving 2.
    w.world.Destroy(w.object);
    w.Frames(1);
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(ticks, 2) << "it still ran in the frame its owner was destroyed";
    EXPECT_EQ(w.world.TaskCount(), 0u);
}

TEST(TaskOwner, AnInactiveOwnerCannotStartATask) {
    TaskWorld w;
    int freed = 0;
    bool ran = false;
    auto task = [](bool* r, FreeCounter) -> eng::Task {
        *r = true;
        co_return;
    };
    w.object->SetActive(false);
    // Empties the log so that the single line expected below can only come from the refused start.
    eng::TakeLogLines();
    // The coroutine frame and its parameter exist before StartTask can refuse, though the body has
    // not begun. That is why a parameter counts the release here and a FrameGuard local could not.
    const eng::TaskHandle h = w.host->StartTask(task(&ran, FreeCounter(&freed)));
    EXPECT_FALSE(h);
    EXPECT_FALSE(ran);
    EXPECT_EQ(freed, 1) << "the refused task is freed, not leaked";
    const auto lines = eng::TakeLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("inactive"), std::string::npos);
}

TEST(TaskOwner, ATaskThatEndsAtOnceLeavesNothingBehind) {
    TaskWorld w;
    auto task = []() -> eng::Task { co_return; };
    const eng::TaskHandle h = w.host->StartTask(task());
    // A true handle says the start was accepted, not that the task is still running.
    EXPECT_TRUE(h);
    EXPECT_FALSE(w.world.IsTaskRunning(h));
    EXPECT_EQ(w.world.TaskCount(), 0u);
}

} // namespace
