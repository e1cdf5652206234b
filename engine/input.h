// input.h: the pointer and touch state of one frame, filled by a backend before the frame runs
// and cleared after it (World::Frame calls EndFrame last).
//
// Positions are screen pixels with the origin at the bottom-left corner of the screen and y up
// (a backend whose window system counts from the top flips y). The UI maps them to its reference
// canvas (ui.h).
#pragma once
#include "engine/math.h"

#include <algorithm>
#include <vector>

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{};
    TouchPhase phase = TouchPhase::Began;
    // The touch slot the finger holds while it is down: the lowest free one when it went down.
    // A second finger keeps slot 1 when the first one lifts; the next new finger takes slot 0.
    int slot = 0;
};

struct Input {
    // Size of the screen in pixels.
    float screenWidth = 1080;
    float screenHeight = 1920;
    // Primary pointer (first mouse button or first touch).
    Vec2 pointerPosition{};
    bool pointerDownThisFrame = false;
    bool pointerUpThisFrame = false;
    bool pointerHeld = false;
    // Mouse-wheel notches of this frame: positive rolls away from the player (zoom in).
    float wheel = 0;
    // Touches of this frame, in the order the fingers went down (see Touch::slot for a stable
    // index). A finger that ended or was cancelled is listed in that frame and gone in the next.
    std::vector<Touch> touches;

    // --- what a backend calls while it collects a frame's events
    void PointerDown(Vec2 position) {
        pointerPosition = position;
        pointerDownThisFrame = true;
        pointerHeld = true;
    }
    void PointerMove(Vec2 position) { pointerPosition = position; }
    void PointerUp(Vec2 position) {
        pointerPosition = position;
        pointerUpThisFrame = true;
        pointerHeld = false;
    }
    // Sets one finger's state for this frame; a new finger joins the end of the list.
    void SetTouch(int fingerId, Vec2 position, TouchPhase phase) {
        for (Touch& t : touches)
            if (t.fingerId == fingerId) {
                t.position = position;
                t.phase = phase;
                return;
            }
        int slot = 0;
        while (TouchInSlot(slot)) ++slot;
        touches.push_back(Touch{fingerId, position, phase, slot});
    }
    const Touch* TouchInSlot(int slot) const {
        for (const Touch& t : touches)
            if (t.slot == slot) return &t;
        return nullptr;
    }
    const Touch* FindTouch(int fingerId) const {
        for (const Touch& t : touches)
            if (t.fingerId == fingerId) return &t;
        return nullptr;
    }
    int TouchCount() const { return static_cast<int>(touches.size()); }

    // After the frame: the per-frame flags clear, ended and cancelled touches leave, the others
    // rest (Stationary) until the backend moves them. Does not allocate.
    void EndFrame() {
        pointerDownThisFrame = false;
        pointerUpThisFrame = false;
        wheel = 0;
        std::erase_if(touches,
                      [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
        for (Touch& t : touches) t.phase = TouchPhase::Stationary;
    }
};

} // namespace eng
