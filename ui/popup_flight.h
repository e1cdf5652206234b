// popup_flight.h: the pooled flight the lift and money pop-ups share: taken from their pool, held
// still for a moment, flown along a tween to a counter's icon and given back on a timer of the
// screen hub, so that the give-back outlives the pop-up's own panel being hidden. Each pop-up
// keeps its own look (put back on every take) and what it does when it is given back.
#pragma once
#include "engine/math.h"
#include "services/pool.h"

namespace popup {

inline constexpr float kHoldSeconds = 0.4f;         // still, before the flight
inline constexpr float kFlySeconds = 0.2f;          // to the counter
inline constexpr float kReturnDelaySeconds = 0.58f; // give-back, just before the flight ends
inline constexpr float kFloatSeconds = 2.0f;        // the floating number's rise

} // namespace popup

class PopupFlight : public GenericPoolableObject {
public:
    float delayReturnToPool = popup::kReturnDelaySeconds;

    // The flight to a counter's icon (a local position under the pop-up's parent): still for
    // kHoldSeconds, then kFlySeconds to the icon.
    void OnStart(eng::Vec3 _endPos);
    // The give-back after delayReturnToPool, on a timer of `owner` (the screen hub).
    void IEReturnToPool(eng::Component& owner);

    // Taken and not yet given back.
    bool InFlight() const { return inFlight_; }

    void PrepareToUse() final;
    // Gives the pop-up back once: a second call before the next take does nothing.
    void ReturnToPool() final;

protected:
    // Whether the flight lands: fast at first and slowing down, so that the pop-up is all but on
    // the icon (99 %) by the give-back; otherwise it keeps an even pace.
    virtual bool Landing() const { return false; }
    // On every take, after the flight's own state is cleared: the pop-up's look as its template's.
    virtual void ResetLook() {}
    // As the flight starts.
    virtual void BeforeFlight() {}
    // As it is given back, before it goes to the pool; `flew`: it was on a flight to its counter
    // (not a floating number, nor a take of the pool's filling).
    virtual void OnGivenBack(bool flew) { (void)flew; }

private:
    eng::Vec3 endPos_{}; // read when the flight leaves the hold
    bool inFlight_ = false;
    bool flying_ = false;
};
