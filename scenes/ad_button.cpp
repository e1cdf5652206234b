#include "scenes/ad_button.h"

#include "ads/ads_status.h"
#include "ads/max_manager.h"
#include "scenes/hud_style.h"
#include "scenes/ui_build.h"

namespace scenes {

namespace {
constexpr eng::Color kLoadingTag{0.04f, 0.05f, 0.12f, 1.0f};
constexpr const char* kLoadingAd = "LOADING…";
} // namespace

void NeedsRewardedAd(eng::World& w, eng::Button* button) {
    if (!button) return;
    eng::GameObject& o = button->gameObject();
    // Over the button's face, in place of its label: the button itself greys out while it cannot
    // be pressed. Its letters stay readable on the weights panel drawn smaller beside a landscape
    // scene.
    eng::GameObject* tag = ImageObj(w, &o, "Loading", Fill(), "ui/pill", kLoadingTag);
    // Opaque over the label below it: the greyed button's see-through tint would let the label
    // show through the tag's letters.
    tag->GetComponent<eng::Image>()->ownLook = true;
    eng::Text* label = TextObj(w, tag, "Text", Fill(6), kLoadingAd, style::kSmall, style::kSoftWhite);
    label->minFontSize = style::kMinText + 5;
    auto* status = o.AddComponent<AdsStatus>();
    status->button = button;
    status->imgLoadAds = tag;
    // Applied now (the manager may already have one ready); the status follows every change
    // from here on while the button is shown, and looks again each time it is shown.
    status->IsRewardedAdReady(MAXManager::Instance && MAXManager::Instance->IsRewardedAdReady());
}

} // namespace scenes
