// fps_label.h: the frame-rate label, present only when the game is started to show it.
#pragma once
#include <cstdint>

namespace eng {
class World;
class GameObject;
} // namespace eng

namespace scenes {

// Puts "FpsCanvas/Fps" under `parent` (the kept object): a small "fps: N" over every screen,
// in the top middle between the two counters, taking no taps; lower down, under the height
// readout, what the renderer's last frame cost ("FpsCanvas/Draws": "41 draws 18.4k tris"), told
// by the backend that draws.
void AddFrameRateLabel(eng::World& world, eng::GameObject* parent);

// The backend drew a frame with that many draw calls and triangles: the label shows them (its
// text changes only when they do). Nothing without the label.
void ShowDrawCounts(eng::World& world, int drawCalls, int64_t triangles);

} // namespace scenes
