// lift_popup.h: the lift pop-up: a "+N" that rises beside the hand that lifted, or a lift icon
// of the offline-income burst that flies to the lift counter.
#pragma once
#include "engine/math.h"
#include "services/pool.h"

namespace eng {
class Text;
}

class LiftPopUp : public eng::Copyable<LiftPopUp, GenericPoolableObject> {
public:
    eng::Text* txtLift = nullptr; // the "+N"; hidden for the flying icon
    float delayReturnToPool = 0.58f;
    eng::Color textColor{1, 1, 1, 1}; // the template's look, put back on every take

    // The floating number: "+" and the short form of the reward, rising 15 to 30 pixels and
    // drifting up to 20 sideways over 2 seconds, then back to the pool. A number that would land
    // on one still floating moves to the nearest free place above or below it.
    void OnStart(double _lift);
    // The flight to the lift counter's icon (a local position under the pop-up's parent).
    void OnStart(eng::Vec3 _endPos);
    // The flight's give-back after delayReturnToPool, on a timer of `owner` (the screen hub).
    void IEReturnToPool(eng::Component& owner);

    // Taken and not yet given back.
    bool InFlight() const { return inFlight_; }

    void PrepareToUse() override;
    void ReturnToPool() override;
    void RemapReferences(const eng::CloneMap& map) override;

    // The box the floating number covers, around its local position (its parent's units).
    struct Box {
        float left, bottom, right, top;
    };
    Box FloatingBox(eng::Vec3 at) const;

private:
    // Moves this number off the floating numbers beside it (its siblings under the same parent).
    void KeepClearOfOthers();
    static constexpr float kHalfIcon = 46; // half the icon's height, with its outline
    static constexpr float kTopBar = 260;  // the counters' strip along the top of the screen
    eng::Vec3 endPos_{};
    bool inFlight_ = false;
    bool floating_ = false; // a floating number (not the flying icon) on its way
};
