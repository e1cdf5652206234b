// hud_regions.h: the main screen's layout. Every control of the HUD belongs to a region: the top
// bar (the counters and the settings button), the left column (the rank badge, the reward buttons
// and, at its foot, the bag), the right column (the battle button, the boosts' count-downs and, at
// its foot, the upgrade button), the bottom panel (the lift-tool panel with the sell row above it)
// and the centre (the centre card). A column stacks its shown members from its top and its foot
// from its bottom, and wraps into a second column inwards when they would meet, so a control
// never covers another. On a landscape screen the bottom panel stands at the right edge as a
// side panel, with the scene beside it.
//
// The layout runs when something appears or hides, when the banner comes or goes and when the
// screen changes shape; each frame only compares a few flags with the last layout. It writes what
// it leaves to the scene into MainUI::space (the camera frames the character there; labels and
// bubbles float there).
#pragma once
#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui_fwd.h"

#include <array>
#include <cstdint>

namespace eng {
class World;
}
class MainUI;
class RewardUI;
class UIManager;

namespace scenes {

class HudLayout : public eng::Component {
public:
    MainUI* main = nullptr;
    RewardUI* reward = nullptr;
    // The top bar.
    eng::RectTransform* gold = nullptr;
    eng::RectTransform* lift = nullptr;
    eng::RectTransform* settings = nullptr;
    // The left column from the top, and its foot.
    std::array<eng::RectTransform*, 4> left{};
    eng::RectTransform* bag = nullptr;
    // The right column from the top (the count-downs follow them), and its foot.
    eng::RectTransform* battle = nullptr;
    eng::GameObject* notices = nullptr;
    eng::RectTransform* upgrade = nullptr;
    // The bottom panel and the sell row above it.
    eng::RectTransform* panel = nullptr;
    eng::RectTransform* sell = nullptr;
    eng::RectTransform* multiSell = nullptr;
    // The centre card.
    eng::RectTransform* centreCard = nullptr;
    // The advertisement's count-down over the main screen (on the screens' canvas).
    eng::RectTransform* countDown = nullptr;
    // The guiding hand's spot on the stage.
    eng::RectTransform* tapSpot = nullptr;

    void LateUpdate() override;
    // Lays the HUD out now.
    void Arrange();
    // How many times it has been laid out (for the tests: an idle frame lays nothing out).
    uint32_t arrangements = 0;

private:
    uint64_t Signature() const;
    struct Overlay {
        eng::RectTransform* rect = nullptr;
        eng::Vec2 preferred{}; // its centre where nothing is in the way, on the canvas
        eng::Rect at{}, body{}; // where it went, and the character it kept clear of
        const Overlay* other = nullptr; // the other card, which it keeps clear of too
    };
    void PlaceOverlay(Overlay& o);
    void KeepOverlayClear(Overlay& o);
    Overlay card_, countDown_;
    uint64_t signature_ = ~uint64_t{0};
    eng::Rect laidOutFor_{};
};

// Puts the layout of the main HUD on its canvas, after every builder that adds a control to it.
void BuildHudLayout(eng::World& w, UIManager& ui);

} // namespace scenes
