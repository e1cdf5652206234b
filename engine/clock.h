// clock.h: the game clock. Scaled time stands still while the time scale is 0: no fixed steps, no
// timed-task seconds and no tweens (except those that ignore the time scale) advance. The fixed
// step length is the physics step the lift progress uses.
#pragma once
#include <cstdint>

namespace eng {

// The largest time scale a frame honours.
inline constexpr float kMaxTimeScale = 100;

struct Clock {
    // Game code sets these.
    float timeScale = 1;         // 0 stops scaled time; negative counts as 0, above 100 as 100
    float fixedDeltaTime = 0.02f; // seconds of scaled time per fixed step
    // Longest real step one frame may take (a long stall does not fast-forward the game).
    float maximumDeltaTime = 1.0f / 3.0f;
    // Frames per second the backend aims for; -1: the platform's default. The headless backend
    // runs whatever frame time its driver asks for.
    int targetFrameRate = -1;

    // Read-only for game code; the world writes them as frames run.
    float unscaledDeltaTime = 0; // real seconds of this frame
    float scaledDeltaTime = 0;   // min(real, maximumDeltaTime) x timeScale
    double time = 0;             // scaled seconds since the world began
    double unscaledTime = 0;     // real seconds since the world began
    uint64_t frameCount = 0;     // frames begun; the first frame is 1
    bool inFixedStep = false;

    // The frame time as the running hook sees it: the fixed step length inside a fixed step.
    float DeltaTime() const { return inFixedStep ? fixedDeltaTime : scaledDeltaTime; }
};

} // namespace eng
