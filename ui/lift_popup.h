// lift_popup.h: the lift pop-up: a "+N" that rises beside the hand that lifted, or a lift icon
// of the offline-income burst that flies to the lift counter.
#pragma once
#include "engine/math.h"
#include "engine/ui_fwd.h"
#include "ui/popup_flight.h"

class LiftPopUp : public eng::Copyable<LiftPopUp, PopupFlight> {
public:
    eng::Text* txtLift = nullptr; // the "+N"; hidden for the flying icon
    eng::Color textColor{1, 1, 1, 1}; // the template's look, put back on every take

    // The floating number: "+" and the short form of the reward, rising 15 to 30 pixels and
    // drifting up to 20 sideways over 2 seconds, then back to the pool. A number that would land
    // on one still floating moves to the nearest free place above or below it.
    void OnStart(double _lift);
    // The flight to the lift counter's icon, with the number hidden.
    using PopupFlight::OnStart;

    void RemapReferences(const eng::CloneMap& map) override;

    // The box the floating number covers, around its local position (its parent's units).
    struct Box {
        float left, bottom, right, top;
    };
    Box FloatingBox(eng::Vec3 at) const;

private:
    void ResetLook() override;
    void BeforeFlight() override;
    void OnGivenBack(bool flew) override;
    // Moves this number off the floating numbers beside it (its siblings under the same parent).
    void KeepClearOfOthers();
    static constexpr float kHalfIcon = 46; // half the icon's height, with its outline
    static constexpr float kTopBar = 260;  // the counters' strip along the top of the screen
    bool floating_ = false; // a floating number (not the flying icon) on its way
};
