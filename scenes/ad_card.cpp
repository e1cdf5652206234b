/*
 * Puts the simulated advertisement SDK's state on the screen, as a banner strip and a full-screen
 * card with a count-down. BuildAdCard makes the objects once, hidden, and hands them to the AdCard
 * component, whose Update then polls the SDK and switches them on and off. Closing goes the other
 * way: the button tells the SDK that the advertisement is finished, and a later Update that finds
 * nothing showing hides the card.
 */
#include "scenes/ad_card.h"

#include "engine/services_headless.h"
#include "scenes/hud_style.h"
#include "scenes/panel_fit.h"
#include "scenes/ui_build.h"

#include <cmath>
#include <string>

namespace scenes {
namespace {

// Null when the world's ads service is of another kind; Close and Update then do nothing, so the
// layer stays hidden.
eng::SimulatedAdsSdk* SimulatedSdk(eng::World& world) { return dynamic_cast<eng::SimulatedAdsSdk*>(world.services().ads); }

constexpr eng::Color kAdVeil{0.04f, 0.03f, 0.10f, 1.0f};
constexpr eng::Color kBannerStrip{0.5f, 0.5f, 0.5f, 1.0f};

} // namespace

// Refuses while time is left, whatever the button's state. The card is not hidden here: shown_
// stays set until Update sees that the SDK shows nothing.
void AdCard::Close() {
    eng::SimulatedAdsSdk* sdk = SimulatedSdk(world());
    if (!sdk || left_ > 0) return;
    sdk->Finish(true);
}

// The screens keep their top edge and give up the strip along the bottom edge to the banner.
void AdCard::KeepAboveBanner(bool bannerShown) {
    for (eng::GameObject* screen : aboveBanner) {
        // A panel fitted to the screen fits itself to what the banner leaves.
        if (auto* fit = screen ? screen->GetComponent<PanelFit>() : nullptr) {
            fit->bottomInset = bannerShown ? kBannerHeight : 0;
            // The inset is stored on a hidden panel too, but only one that is active in the
            // hierarchy is laid out again at once.
            if (screen->activeInHierarchy()) fit->Refit();
            continue;
        }
        // Worked example: with a parent 1000 high and a banner of 100, the screen becomes 900 high
        // and its centre rises by 50, so its top stays at +500 from the middle and its bottom goes
        // from -500 to -400.
        auto* rect = screen ? screen->GetComponent<eng::RectTransform>() : nullptr;
        if (!rect) continue;
        // Shorter by the banner's height and moved up by half of it: the top edge stays put.
        if (bannerShown) rect->SetKeepingChildren({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -kBannerHeight}, {0, kBannerHeight / 2});
        else rect->SetKeepingChildren({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    }
}

void AdCard::Update() {
    eng::SimulatedAdsSdk* sdk = SimulatedSdk(world());
    if (!sdk) return;
    // Comparing with the strip's own state makes the screens move only when the banner changes,
    // not at each Update.
    if (banner && banner->activeSelf() != sdk->BannerShown()) {
        banner->SetActive(sdk->BannerShown());
        KeepAboveBanner(sdk->BannerShown());
    }
    const auto showing = sdk->Showing();
    if (showing && !shown_) {
        shown_ = true;
        left_ = kWatchSeconds;
        // No count is negative, so -1 makes the first pass below write its text even if it equals
        // the last one of the previous advertisement.
        lastShown_ = -1;
        if (txtKind)
            txtKind->text = *showing == eng::AdFormat::Rewarded ? "Watch to the end for your reward" : "A word from our sponsor";
        if (btnClose) btnClose->gameObject().SetActive(false);
        if (card) card->SetActive(true);
    } else if (!showing && shown_) {
        shown_ = false;
        if (card) card->SetActive(false);
    }
    if (!shown_) return;
    // The game clock stands still under an advertisement: the count-down runs on real time.
    left_ -= world().clock().unscaledDeltaTime;
    // Rounded up, so 4.2 seconds left reads 5 and 0.3 reads 1; zero comes only when left_ is used
    // up, which is also when Close starts to accept a press.
    const int whole = left_ > 0 ? static_cast<int>(std::ceil(left_)) : 0;
    if (whole == lastShown_) return;
    lastShown_ = whole;
    if (txtCount) txtCount->text = whole > 0 ? std::to_string(whole) : "";
    if (whole == 0 && btnClose) btnClose->gameObject().SetActive(true);
}

void BuildAdCard(eng::World& w, eng::GameObject* canvas) {
    eng::GameObject* layer = Rect(w, canvas, "AdLayer", Fill());
    auto* ad = layer->AddComponent<AdCard>();

    // The banner: a strip at the bottom edge that takes no taps.
    eng::GameObject* banner = ImageObj(w, layer, "Banner", Place{{0, 0}, {1, 0}, {0.5f, 0}, {0, AdCard::kBannerHeight}, {0, 0}},
                                       "", kBannerStrip, false);
    TextObj(w, banner, "Label", Fill(), "Ad  \xC2\xB7  Tall Order Gym Club", style::kBody, style::kWhite);
    banner->SetActive(false);
    ad->banner = banner;
    // Looked up once, by name: the screens must already be on the canvas, and a name not found is
    // skipped and never makes room for the banner.
    for (const char* screen : {"MainUI", "BattleUI", "StartUI", "PnlUpgrade", "PnlBag", "PnlLeaderBoard", "PnlSetting",
                               "OfflineUI"})
        if (eng::GameObject* o = canvas->Find(screen)) ad->aboveBanner.push_back(o);

    // Passes true where the banner passes false to take no taps: the card fills the layer and
    // catches them.
    eng::GameObject* card = ImageObj(w, layer, "AdCard", Fill(), "", kAdVeil, true);
    TextObj(w, card, "Mark", At(0.5f, 1, 900, 110, 0, -120), "ADVERTISEMENT", style::kHeading, style::kGold);
    ad->txtKind = TextObj(w, card, "Kind", At(0.5f, 1, 900, 80, 0, -220), "", style::kBody, style::kSoftWhite);
    // The sponsor's poster.
    eng::GameObject* poster = ImageObj(w, card, "Poster", At(0.5f, 0.5f, 860, 760, 0, 120), "ui/rounded", style::kPanelLight);
    ImageObj(w, poster, "IconBack", At(0.5f, 1, 300, 300, 0, -210), "ui/circle", style::kGold);
    ImageObj(w, poster, "Icon", At(0.5f, 1, 220, 220, 0, -210), "ui/lift", style::kWhite);
    TextObj(w, poster, "Pitch", At(0.5f, 0, 800, 200, 0, 200), "Protein shakes for giants", style::kHeading, style::kWhite);
    ImageObj(w, card, "CountBack", At(0.5f, 0, 220, 220, 0, 520), "ui/circle", style::kPanelLight);
    ad->txtCount = TextObj(w, card, "Count", At(0.5f, 0, 220, 160, 0, 520), "", style::kTitle, style::kGold);
    eng::Button* close = ButtonObj(w, card, "BtnClose", At(0.5f, 0, 480, 130, 0, 220), style::kAds, "Close",
                                   style::kButton, style::kWhite, "ui/pill");
    close->onClick.AddListener([ad] { ad->Close(); });
    // Landscape: the poster on the left, the count-down and the close button on the right.
    auto* fit = card->AddComponent<PanelFit>();
    // The first placement of each pair repeats the one the object was built with above, so the two
    // must be changed together; the second is the landscape one.
    fit->Add(poster, At(0.5f, 0.5f, 860, 760, 0, 120), At(0.5f, 0.5f, 860, 660, -420, -60));
    fit->Add(card->Find("CountBack"), At(0.5f, 0, 220, 220, 0, 520), At(0.5f, 0.5f, 220, 220, 480, 60));
    fit->Add(&ad->txtCount->gameObject(), At(0.5f, 0, 220, 160, 0, 520), At(0.5f, 0.5f, 220, 160, 480, 60));
    fit->Add(&close->gameObject(), At(0.5f, 0, 480, 130, 0, 220), At(0.5f, 0.5f, 480, 130, 480, -200));
    ad->btnClose = close;
    close->gameObject().SetActive(false);
    card->SetActive(false);
    ad->card = card;
}

} // namespace scenes
