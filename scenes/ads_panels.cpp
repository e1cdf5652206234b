/*
 * Builds the small count-down panel shown ahead of an interstitial, ties its text and bar to a
 * DisplayTimeShowInter and leaves it hidden in the UIManager's care.
 */
#include "scenes/ads_panels.h"

#include "ads/display_time_show_inter.h"
#include "scenes/hud_style.h"
#include "scenes/ui_build.h"
#include "ui/ui_manager.h"

namespace scenes {

void BuildAdsPanels(eng::World& w, eng::GameObject* canvas, UIManager& ui) {
    // A small card at the top: the game goes on under it until the advertisement comes.
    eng::GameObject* panel = ImageObj(w, canvas, "TimeShowInterAds", At(0.5f, 1, 620, 200, 0, -260), "ui/rounded",
                                      style::kPanelLight, false);
    TextObj(w, panel, "Title", At(0.5f, 1, 600, 70, 0, -45), "Advertisement in", style::kBody, style::kSoftWhite);
    auto* time = TextObj(w, panel, "TxtTime", At(0.5f, 0.5f, 200, 80, 0, -10), "3", style::kHeading, style::kGold);
    eng::GameObject* bar = ImageObj(w, panel, "TimeProcess", At(0.5f, 0, 560, 24, 0, 30), "ui/rounded", style::kGold);
    auto* countDown = panel->AddComponent<DisplayTimeShowInter>();
    countDown->txtTime = time;
    countDown->timeProcess = bar->GetComponent<eng::Image>();
    // The bar starts empty, beside a text that starts at 3.
    countDown->timeProcess->fillAmount = 0;
    // The hub keeps the whole panel, not the component, so switching it covers the title, text and
    // bar together.
    ui.timeShowInterAds = panel;
    panel->SetActive(false);
}

} // namespace scenes
