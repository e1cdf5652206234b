// money_popup.h: the money pop-up: a coin of a sale's burst that flies to the gold counter and
// chinks ("Money") when it is given back; a coin that flew lands then: the counter's icon pulses.
#pragma once
#include "engine/math.h"
#include "engine/ui_fwd.h"
#include "ui/popup_flight.h"

class MoneyPopup : public eng::Copyable<MoneyPopup, PopupFlight> {
public:
    eng::Image* icon = nullptr;
    eng::Color iconColor{1, 1, 1, 1}; // the template's look, put back on every take

    void RemapReferences(const eng::CloneMap& map) override;

private:
    // The coin slows as it arrives, so that it is on the icon when it is given back.
    bool Landing() const override { return true; }
    void ResetLook() override;
    // Plays "Money" (and lands the coin after a flight).
    void OnGivenBack(bool flew) override;
};
