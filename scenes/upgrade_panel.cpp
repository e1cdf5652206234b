// upgrade_panel.cpp: the upgrade panel (a card over a dimmed screen with one row per upgrade) and
// the main screen's upgrade button with its badge.
#include "core/enums.h"
#include "core/game_events.h"
#include "scenes/ad_button.h"
#include "scenes/hud_style.h"
#include "scenes/panel_fit.h"
#include "scenes/screen_parts.h"
#include "scenes/ui_build.h"
#include "ui/main_ui.h"
#include "ui/ui_animation.h"
#include "ui/ui_manager.h"
#include "ui/upgrade_ui.h"

namespace scenes {

namespace {

using eng::Color;
using eng::TextAlignment;

constexpr Color kLocked{0.36f, 0.38f, 0.46f, 1.0f};
constexpr Color kBadge{0.92f, 0.20f, 0.22f, 1.0f};

constexpr const char* kTitleText = "UPGRADES";
constexpr const char* kOpenLabel = "UPGRADE";
constexpr const char* kFree = "FREE";

// The rows' icons: lift speed, earning, offline income.
constexpr const char* kRowIcons[UpgradeUI::maxItem] = {"ui/lift", "ui/coin", "ui/circle"};
constexpr const char* kRowNames[UpgradeUI::maxItem] = {"LiftSpeed", "Earning", "OfflineIncome"};

// One row, a card of its own: the icon on its disc at the left; the upgrade's name, its value now
// (big, with its unit small under it) and what the next level gives in the middle; the two ways
// to get the next level at the right, the gold price above the free one for an advertisement.
// Row-local x from the card's left edge: the icon's column to 190, the texts' to 570, the buttons'
// from 580 to 880.
constexpr float kRowWidth = 900;
constexpr float kRowHeight = 330;
constexpr float kTextLeft = 205;
constexpr float kTextWidth = 365;

Place LeftText(float width, float height, float y) {
    return Place{{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {width, height}, {kTextLeft, y}};
}

UpgradeItem* BuildRow(eng::World& w, eng::GameObject* content, int i, float y) {
    eng::GameObject* row = ImageObj(w, content, kRowNames[i], At(0.5f, 0.5f, kRowWidth, kRowHeight, 0, y),
                                    "ui/rounded_small", style::kPanelLight);
    auto* item = row->AddComponent<UpgradeItem>();
    item->index = static_cast<Helper::IndexUpgradeItem>(i);

    ImageObj(w, row, "IconBack", At(0, 0.5f, 160, 160, 105, 20), "ui/circle", style::kIconBack);
    eng::GameObject* icon = ImageObj(w, row, "Icon", At(0, 0.5f, 120, 120, 105, 20), kRowIcons[i],
                                     i == 2 ? style::kAds : style::kWhite);
    item->imgIcon = icon->GetComponent<eng::Image>();
    if (i == 2) TextObj(w, icon, "Moon", Fill(), "Zz", style::kBody, style::kWhite); // income while away

    // The whole description stays on the row, undrawn: its lines are laid out one by one below.
    item->txtDescriptions = TextObj(w, row, "Description", LeftText(kTextWidth, 290, 0), "", style::kSmall,
                                    style::kWhite, TextAlignment::MiddleLeft);
    item->txtDescriptions->SetEnabled(false);
    item->txtTitle = TextObj(w, row, "Title", LeftText(kTextWidth, 60, 112), "", style::kBody, style::kSoftWhite,
                             TextAlignment::MiddleLeft);
    item->txtTitle->minFontSize = style::kMinText;
    item->txtValue = TextObj(w, row, "Value", LeftText(kTextWidth, 84, 38), "", style::kHeading + 8, style::kWhite,
                             TextAlignment::MiddleLeft);
    item->txtValue->minFontSize = style::kBody;
    item->txtUnit = TextObj(w, row, "Unit", LeftText(kTextWidth, 44, -24), "", style::kTiny, style::kSoftWhite,
                            TextAlignment::MiddleLeft);
    item->txtUnit->minFontSize = style::kMinText;
    ImageObj(w, row, "NextBack", LeftText(300, 56, -104), "ui/pill", style::kBarBack);
    item->txtNextValue = TextObj(w, row, "Next", Place{{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {288, 50}, {kTextLeft + 6, -104}}, "", style::kTiny, style::kGold);
    item->txtNextValue->minFontSize = style::kMinText;

    eng::Button* buy = ButtonObj(w, row, "BtnBuy", At(1, 0.5f, 300, 130, -170, 75), style::kBuy, "", 0, style::kWhite,
                                 "ui/pill");
    item->btnBuyMark = ImageObj(w, &buy->gameObject(), "Mark", At(0, 0.5f, 80, 80, 60, 0), "ui/coin", style::kWhite)
                           ->GetComponent<eng::Image>();
    item->txtPriceNextLevel = TextObj(w, &buy->gameObject(), "Price", Place{{0, 0}, {1, 1}, {0.5f, 0.5f}, {-110, 0}, {45, 0}},
                                      "", style::kButton, style::kWhite);
    item->txtPriceNextLevel->minFontSize = style::kBody;
    item->btnBuy = buy;
    item->iconsButtonBuy = {UpgradeButtonLook{"ui/pill", style::kBuy, "ui/coin"},
                            UpgradeButtonLook{"ui/pill", kLocked, "ui/lock"}};
    item->maxedLook = UpgradeButtonLook{"ui/pill", style::kSell, "ui/height"};

    // Far enough under the buy button that the advertisement's loading tag on its top edge stays
    // clear of it.
    eng::Button* ads = ButtonObj(w, row, "BtnAds", At(1, 0.5f, 300, 120, -170, -88), style::kAds, kFree, style::kBody,
                                 style::kWhite, "ui/pill");
    ImageObj(w, &ads->gameObject(), "AdIcon", At(0, 0.5f, 70, 70, 60, 0), "ui/ad", style::kWhite);
    ads->gameObject().Find("Label")->GetComponent<eng::RectTransform>()->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {-100, 0},
                                                                              {40, 0});
    item->btnAds = ads;
    NeedsRewardedAd(w, ads);
    return item;
}

} // namespace

void BuildUpgradePanel(eng::World& w, eng::GameObject* canvas, UIManager& ui) {
    // The panel: the dimmed screen under the card takes the taps, so none reaches the stage.
    eng::GameObject* panel = ImageObj(w, canvas, "PnlUpgrade", Fill(), "", style::kDim, true);
    auto* upgrade = panel->AddComponent<UpgradeUI>();
    ui.pnlUpgrade = upgrade;
    for (int i = 0; i < UpgradeUI::maxItem; ++i) upgrade->sprites[static_cast<size_t>(i)] = kRowIcons[i];

    // Portrait: the three rows stacked. Landscape: two side by side and the third centred under them.
    const Place cardTall = At(0.5f, 0.5f, 980, 1290, 0, 60);
    const Place cardWide = At(0.5f, 0.5f, 2 * kRowWidth + 20 + 40, 960, 0, 0);
    eng::GameObject* card = ImageObj(w, panel, "Card", cardTall, "ui/rounded", style::kPanelCard, true);
    TextObj(w, card, "Title", At(0.5f, 1, 700, 110, 0, -90), kTitleText, style::kHeading, style::kGold);
    CloseButton(w, card)->onClick.AddListener([upgrade] { upgrade->Exit(); });

    const Place contentTall = At(0.5f, 0.5f, kRowWidth, 3 * kRowHeight + 2 * 30, 0, -60);
    const Place contentWide = At(0.5f, 0.5f, 2 * kRowWidth + 20, 2 * kRowHeight + 30, 0, -45);
    eng::GameObject* content = Rect(w, card, "Content", contentTall);
    upgrade->contentTrans = content;
    // The card pops in and out; the dimmed screen behind it simply shows and hides.
    panel->AddComponent<UIAnimation>()->content = &card->transform();
    auto* fit = panel->AddComponent<PanelFit>();
    fit->card = card->GetComponent<eng::RectTransform>();
    fit->Add(card, cardTall, cardWide);
    fit->Add(content, contentTall, contentWide);
    constexpr float kStep = kRowHeight + 30;
    const eng::Vec2 wide[UpgradeUI::maxItem] = {
        {-(kRowWidth + 20) / 2, kStep / 2}, {(kRowWidth + 20) / 2, kStep / 2}, {0, -kStep / 2}};
    for (int i = 0; i < UpgradeUI::maxItem; ++i) {
        const float y = kStep - kStep * static_cast<float>(i);
        UpgradeItem* row = BuildRow(w, content, i, y);
        upgrade->upgradeItems.push_back(row);
        fit->Add(&row->gameObject(), At(0.5f, 0.5f, kRowWidth, kRowHeight, 0, y),
                 At(0.5f, 0.5f, kRowWidth, kRowHeight, wide[i].x, wide[i].y));
    }
    upgrade->itemPrefab = upgrade->upgradeItems.front();
    panel->SetActive(false);

    // The main screen's button, at the right edge between the sell button and the height labels.
    if (!ui.mainUI) return;
    eng::Button* open =
        OpenButton(w, &ui.mainUI->gameObject(), "BtnUpgrade", 1, -120, style::kBuy, "ui/height", kOpenLabel);
    // Through the hub: the tutorial hears of the tap, then the panel pops in.
    open->onClick.AddListener([] {
        if (UIManager::Instance) UIManager::Instance->OpenPnlUpgrade();
    });
    ui.mainUI->pnlUpgrade = upgrade;
    eng::GameObject* badge = ImageObj(w, &open->gameObject(), "Badge", At(1, 1, 72, 72, -6, -6), "ui/circle", kBadge);
    auto* state = open->gameObject().AddComponent<UpgradeState>();
    state->notif = badge;
    state->txtNotif = TextObj(w, badge, "Count", Fill(), "", style::kBody, style::kWhite);
    badge->SetActive(false);
}

} // namespace scenes
