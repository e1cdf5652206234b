// task.h: timed tasks, written as C++20 coroutines and owned by a component.
//
//   eng::Task Blink(Lamp* lamp) {
//       for (;;) { lamp->Toggle(); co_await eng::WaitSeconds{0.5f}; }
//   }
//   handle = StartTask(Blink(this));   // a Component member
//
// A task runs synchronously until its first wait. Waits on seconds measure the game clock, so
// they stand still while the time scale is 0; a wait of 0 (or less) seconds resumes on the next
// frame. Frame waits resume on the next frame whatever the scale. When each wait resumes is part
// of the frame order (world.h). A task stops when it returns, when StopTask is called with its
// handle, or when its owner is hidden (its object or an ancestor made inactive) or destroyed;
// disabling the component alone does not stop it. A task that stops itself runs on to its next
// wait and ends there. Pointers and references a task holds must outlive it; its owner does.
#pragma once
#include "engine/coro.h"

#include <cstdint>

namespace eng {

enum class WaitKind : uint8_t { None, Seconds, NextFrame, EndOfFrame };

struct TaskHandle {
    uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(TaskHandle, TaskHandle) = default;
};

class Task {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        float seconds = 0;
        bool done = false;
        Task get_return_object() { return Task(co::coroutine_handle<promise_type>::from_promise(*this)); }
        co::suspend_always initial_suspend() noexcept { return {}; }
        co::suspend_always final_suspend() noexcept {
            done = true;
            return {};
        }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = co::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : h_(h) {}
    Task(Task&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() {
        if (h_) h_.destroy();
    }
    // Hands the coroutine over to the scheduler.
    Handle Release() {
        Handle h = h_;
        h_ = {};
        return h;
    }

private:
    Handle h_{};
};

// co_await WaitSeconds{s}: resume once s seconds of game clock have passed.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept {
        h.promise().wait = WaitKind::Seconds;
        h.promise().seconds = seconds;
    }
    void await_resume() const noexcept {}
};

// co_await NextFrame{}: resume in the task phase of the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept { h.promise().wait = WaitKind::NextFrame; }
    void await_resume() const noexcept {}
};

// co_await EndOfFrame{}: resume at the end of this frame, after every after-update hook.
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept { h.promise().wait = WaitKind::EndOfFrame; }
    void await_resume() const noexcept {}
};

} // namespace eng
