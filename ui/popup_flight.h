// popup_flight.h: what the lift and money pop-ups share: the flight to a counter's icon and the
// delayed give-back that runs on the screen hub, so it outlives the pop-up's own panel being
// hidden.
#pragma once
#include "engine/math.h"
#include "engine/object.h"

class IPoolable;

namespace popup {

inline constexpr float kHoldSeconds = 0.4f;       // still, before the flight
inline constexpr float kFlySeconds = 0.2f;        // to the counter, linear
inline constexpr float kReturnDelaySeconds = 0.58f; // give-back, just before the flight ends
inline constexpr float kFloatSeconds = 2.0f;      // the floating number's rise

// Holds the object still for a moment, then flies its local position to *endPos: at an even pace,
// or `landing`: fast at first and slowing down, so that it is all but there (99 %) by the give-back
// at kReturnDelaySeconds. endPos lives in the pop-up (read when the flight starts).
void FlyTo(eng::Transform& transform, const eng::Vec3* endPos, bool landing = false);
// Gives the pop-up back after `seconds` of game clock, on a timer bound to `owner`'s object.
void ReturnToPoolAfter(IPoolable& popup, eng::Component& owner, float seconds);

} // namespace popup
