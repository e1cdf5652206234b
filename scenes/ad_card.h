// ad_card.h: how our own advertisements look in the game: an interstitial or rewarded one is a
// full-screen card clearly marked as an advertisement, with a count-down and then a close button
// (a rewarded one pays only when watched to the end); the banner is a strip at the bottom edge.
// The card follows the simulated SDK's show and hide; the game shows again the moment it closes.
#pragma once
#include "engine/object.h"
#include "engine/ui.h"
#include "engine/world.h"

#include <vector>

namespace scenes {

class AdCard : public eng::Component {
public:
    static constexpr float kWatchSeconds = 5; // real seconds before the close button shows

    eng::GameObject* card = nullptr;
    eng::Text* txtKind = nullptr;
    eng::Text* txtCount = nullptr;
    eng::Button* btnClose = nullptr;
    eng::GameObject* banner = nullptr;
    // The screens laid out above the banner while it shows, so that it never covers a control.
    std::vector<eng::GameObject*> aboveBanner;
    static constexpr float kBannerHeight = 110; // reference pixels

    // Ends the advertisement on screen: watched to the end once the count-down is over.
    void Close();
    void Update() override;

private:
    void KeepAboveBanner(bool bannerShown);

    bool shown_ = false;
    float left_ = 0;
    int lastShown_ = -1;
};

// The card and the banner strip under `canvas`, over everything else.
void BuildAdCard(eng::World& world, eng::GameObject* canvas);

} // namespace scenes
