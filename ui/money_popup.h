// money_popup.h: the money pop-up: a coin of a sale's burst that flies to the gold counter and
// chinks ("Money") when it is given back; a coin that flew lands then: the counter's icon pulses.
#pragma once
#include "engine/math.h"
#include "services/pool.h"

namespace eng {
class Image;
}

class MoneyPopup : public eng::Copyable<MoneyPopup, GenericPoolableObject> {
public:
    eng::Image* icon = nullptr;
    float delayReturnToPool = 0.58f;
    eng::Color iconColor{1, 1, 1, 1}; // the template's look, put back on every take

    // The flight to the gold counter's icon (a local position under the pop-up's parent), slowing
    // as it arrives so that the coin is on the icon when it is given back.
    void OnStart(eng::Vec3 _endPos);
    // The give-back after delayReturnToPool, on a timer of `owner` (the screen hub).
    void IEReturnToPool(eng::Component& owner);

    bool InFlight() const { return inFlight_; }

    void PrepareToUse() override;
    // Plays "Money" (and lands the coin after a flight), then goes back to the pool.
    void ReturnToPool() override;
    void RemapReferences(const eng::CloneMap& map) override;

private:
    eng::Vec3 endPos_{};
    bool inFlight_ = false;
    bool flying_ = false; // on its way to the counter (not a take of the pool's filling)
};
