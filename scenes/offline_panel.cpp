// offline_panel.cpp: the welcome-back panel: a card over the dimmed screen with the time away,
// the lift points it earned, and two big buttons: claim them, or watch an advertisement for three
// times as much. The close button claims the plain amount, so the income is never thrown away.
#include "ads/ads_status.h"
#include "scenes/hud_style.h"
#include "scenes/panel_fit.h"
#include "scenes/screen_parts.h"
#include "scenes/ui_build.h"
#include "ui/offline_ui.h"
#include "ui/ui_animation.h"
#include "ui/ui_manager.h"

namespace scenes {

namespace {

constexpr const char* kTitleText = "WELCOME BACK!";
constexpr const char* kEarnedText = "lift points earned while you were away";
constexpr const char* kClaimText = "CLAIM";
constexpr const char* kClaimX3Text = "CLAIM x3";
constexpr const char* kWatchAdText = "WATCH AN AD";
constexpr const char* kAdLoadingText = "AD LOADING...";

} // namespace

void BuildOfflinePanel(eng::World& w, eng::GameObject* canvas, UIManager& ui) {
    // The dimmed screen takes every tap around the card; the burst of lift icons flies over it.
    eng::GameObject* panel = ImageObj(w, canvas, "OfflineUI", Fill(), "", style::kDim, true);
    auto* offline = panel->AddComponent<OfflineUI>();
    ui.offlineUI = offline;

    // Portrait: everything in one column. Landscape: the time away, the icon and the amount on the
    // left; the two ways to claim on the right.
    const Place cardTall = At(0.5f, 0.5f, 1000, 1160, 0, 40);
    const Place cardWide = At(0.5f, 0.5f, 1800, 840, 0, 0);
    eng::GameObject* card = ImageObj(w, panel, "Card", cardTall, "ui/rounded", style::kPanelCard, true);
    auto* fit = panel->AddComponent<PanelFit>();
    fit->card = card->GetComponent<eng::RectTransform>();
    fit->Add(card, cardTall, cardWide);
    // Places on the card, from its bottom edge's middle: x, y portrait, then x, y landscape.
    const auto placed = [&](eng::GameObject* o, float width, float height, float x, float y, float xWide, float yWide) {
        fit->Add(o, At(0.5f, 0, width, height, x, y), At(0.5f, 0, width, height, xWide, yWide));
        return o;
    };
    constexpr float kLeft = -430, kRight = 440;
    TextObj(w, card, "Title", At(0.5f, 1, 700, 110, 0, -90), kTitleText, style::kHeading, style::kGold);
    CloseButton(w, card)->onClick.AddListener([offline] { offline->Claim(); });
    offline->txtitle = TextObj(w, card, "TxtTitle", At(0.5f, 0, 820, 130, 0, 960), "", style::kBody, style::kSoftWhite);
    placed(&offline->txtitle->gameObject(), 820, 130, 0, 960, kLeft, 600);

    placed(ImageObj(w, card, "IconBack", At(0.5f, 0, 200, 200, 0, 780), "ui/circle", style::kPanelLight), 200, 200, 0, 780,
           kLeft, 430);
    placed(ImageObj(w, card, "Icon", At(0.5f, 0, 140, 140, 0, 780), "ui/lift", style::kGold), 140, 140, 0, 780, kLeft, 430);
    offline->txtLift = TextObj(w, card, "TxtLift", At(0.5f, 0, 820, 140, 0, 595), "0", style::kTitle, style::kGold);
    placed(&offline->txtLift->gameObject(), 820, 140, 0, 595, kLeft, 250);
    placed(&TextObj(w, card, "Earned", At(0.5f, 0, 820, 60, 0, 500), kEarnedText, style::kSmall, style::kSoftWhite)
                ->gameObject(),
           820, 60, 0, 500, kLeft, 140);

    // Three times the amount for a rewarded advertisement, marked as one; it waits, greyed, while
    // no advertisement is ready.
    eng::Button* ads = ButtonObj(w, card, "BtnAds", At(0.5f, 0, 760, 190, 0, 335), style::kAds, "", 0, style::kWhite, "ui/pill");
    placed(&ads->gameObject(), 760, 190, 0, 335, kRight, 470);
    ImageObj(w, &ads->gameObject(), "AdIcon", At(0, 0.5f, 96, 96, 90, 0), "ui/ad", style::kWhite);
    TextObj(w, &ads->gameObject(), "Label", At(0.5f, 0.5f, 520, 80, 40, 22), kClaimX3Text, style::kButton, style::kWhite);
    TextObj(w, &ads->gameObject(), "Caption", At(0.5f, 0.5f, 520, 50, 40, -42), kWatchAdText, style::kSmall,
            style::kSoftWhite);
    // Over the button (beside it, so the greyed button does not fade the mark too).
    eng::GameObject* loading = ImageObj(w, card, "AdsLoading", At(0.5f, 0, 760, 190, 0, 335), "ui/pill", style::kPanelLight);
    placed(loading, 760, 190, 0, 335, kRight, 470);
    TextObj(w, loading, "Text", Fill(), kAdLoadingText, style::kBody, style::kSoftWhite);
    auto* status = ads->gameObject().AddComponent<AdsStatus>();
    status->button = ads;
    status->imgLoadAds = loading;
    offline->btnAds = ads;

    offline->btnClaim = ButtonObj(w, card, "BtnClaim", At(0.5f, 0, 760, 170, 0, 125), style::kSell, kClaimText,
                                  style::kButton, style::kWhite, "ui/pill");
    placed(&offline->btnClaim->gameObject(), 760, 170, 0, 125, kRight, 240);

    // The card pops in and out; the dimmed screen behind it simply shows and hides.
    panel->AddComponent<UIAnimation>()->content = &card->transform();
    panel->SetActive(false);
}

} // namespace scenes
