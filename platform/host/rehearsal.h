// rehearsal.h: a short game played through the script driver in a throwaway world, before the
// player's own world boots. A browser compiles a page's code one function at a time, the first
// time each runs; played once behind the loading cover, the rehearsal leaves the first frames of
// real play nothing to compile (the onboarding, lifting, the panels, a battle, a boost and a
// welcome back).
#pragma once
#include <span>
#include <string_view>

namespace host {

// Seconds per frame of the rehearsal: fewer frames than at 60 a second, the same code.
inline constexpr float kRehearsalFrameTime = 0.1f;

// The rehearsal's command lines (docs/headless.md), in order. On a fresh data folder, at
// kRehearsalFrameTime, every line answers ok and none runs more than a few seconds of game time,
// so that the browser can spread them over its animation frames.
std::span<const std::string_view> RehearsalLines();

} // namespace host
