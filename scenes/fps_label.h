// fps_label.h: the frame-rate label, present only when the game is started to show it.
#pragma once

namespace eng {
class World;
class GameObject;
} // namespace eng

namespace scenes {

// Puts "FpsCanvas/Fps" under `parent` (the kept object): a small "fps: N" over every screen,
// in the top middle between the two counters, taking no taps.
void AddFrameRateLabel(eng::World& world, eng::GameObject* parent);

} // namespace scenes
