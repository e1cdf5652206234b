// next_lift_ui.h: one card of the next tools on the main screen's lift-tool panel: the tool's
// icon, its name and reward per lift, and whether the player can buy it now (a bright edge) or
// not yet (a lock over a dimmed icon).
#pragma once
#include "engine/object.h"
#include "engine/ui_fwd.h"

#include <string>

class NextLiftUI : public eng::Copyable<NextLiftUI> {
public:
    eng::Image* icon = nullptr;
    eng::Text* txtName = nullptr;
    eng::Image* back = nullptr; // the card
    eng::GameObject* edge = nullptr; // shown round a card the player can buy now
    eng::GameObject* lockMark = nullptr; // shown on a card the player cannot buy yet

    // The icon and the text under it (the name and the reward per lift).
    void Setup(const std::string& _iconSprite, const std::string& _name);
    void OnChangeLiftValue(const std::string& _newValue);
    // Ready to buy: the edge lights up; otherwise the lock shows and the card dims.
    void SetBuyable(bool buyable);

    // A copy of the card template points at its own parts.
    void RemapReferences(const eng::CloneMap& map) override;
};
