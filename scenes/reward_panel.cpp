// reward_panel.cpp: the boosts of the main screen: the round reward buttons down the left side,
// the column of boost count-downs on the right, the multi-sell button that comes up over the sell
// button, and the centre card offering a boost for an advertisement.
#include "ads/ads_status.h"
#include "engine/world.h"
#include "scenes/hud_style.h"
#include "scenes/screen_parts.h"
#include "scenes/ui_build.h"
#include "ui/main_ui.h"
#include "ui/reward_ui.h"
#include "ui/ui_animation.h"
#include "ui/ui_manager.h"

namespace scenes {
namespace {

// The loading mark of a button that needs an advertisement: a dim veil with dots, shown while
// none is ready (the button is greyed then too).
void AddAdsStatus(eng::World& w, eng::GameObject* buttonObject, const std::string& veilSprite) {
    eng::GameObject* veil = ImageObj(w, buttonObject, "Loading", Fill(), veilSprite, style::kDim);
    TextObj(w, veil, "Dots", Fill(), "...", style::kButton, style::kSoftWhite);
    auto* status = buttonObject->AddComponent<AdsStatus>();
    status->button = buttonObject->GetComponent<eng::Button>();
    status->imgLoadAds = veil;
    veil->SetActive(false);
}

// A small "AD" tag: the advertisement mark and its letters on a pill.
void AdTag(eng::World& w, eng::GameObject* parent, const Place& p) {
    eng::GameObject* tag = ImageObj(w, parent, "AdTag", p, "ui/pill", style::kGold);
    ImageObj(w, tag, "Mark", Place{{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {p.size.y * 0.8f, p.size.y * 0.6f}, {8, 0}}, "ui/ad",
             style::kPanel);
    TextObj(w, tag, "Text", Place{{0, 0}, {1, 1}, {0.5f, 0.5f}, {-p.size.y, 0}, {p.size.y * 0.4f, 0}}, style::kAdTag,
            style::kSmall, style::kPanel);
}

// A round reward button: the boost's icon over a short label, with the advertisement tag.
eng::GameObject* RewardButton(eng::World& w, eng::GameObject* parent, const std::string& name, float y,
                              const std::string& icon, const char* label) {
    constexpr float kSize = 150;
    eng::Button* b = ButtonObj(w, parent, name, At(0, 0, kSize, kSize, 112, y), style::kAds, "", style::kTiny,
                               style::kWhite, "ui/circle");
    eng::GameObject* o = &b->gameObject();
    ImageObj(w, o, "Icon", At(0.5f, 0.5f, 80, 80, 0, 20), icon, style::kWhite);
    eng::Text* text = TextObj(w, o, "Label", At(0.5f, 0, kSize - 16, 40, 0, 32), label, style::kTiny, style::kWhite);
    text->minFontSize = style::kMinText;
    AdTag(w, o, At(1, 1, 86, 38, -18, -6));
    AddAdsStatus(w, o, "ui/circle");
    return o;
}

// The centre card: a rounded card with the boost's icon, its title, the advertisement tag and a
// bar that runs out while the offer lasts; a tap anywhere on it takes the offer.
CenterRewardAds* BuildCenterCard(eng::World& w, eng::GameObject* parent) {
    // Placed by the HUD's layout: at the foot of the scene, clear of the character's torso.
    eng::GameObject* holder = Rect(w, parent, "CenterRewardAds", At(0.5f, 0.5f, 480, 230, 0, 220));
    eng::Button* card = ButtonObj(w, holder, "Card", Fill(), style::kPanelCard, "", style::kBody, style::kWhite);
    eng::GameObject* c = &card->gameObject();
    auto* ads = holder->AddComponent<CenterRewardAds>();
    ads->Background = c->GetComponent<eng::Image>();
    ads->button = card;
    ImageObj(w, c, "IconBack", At(0, 0.5f, 136, 136, 84, 14), "ui/circle", style::kIconBack);
    ads->Icon = ImageObj(w, c, "Icon", At(0, 0.5f, 104, 104, 84, 14), "", style::kWhite)->GetComponent<eng::Image>();
    ads->txtTitle = TextObj(w, c, "Title", Place{{0, 1}, {0, 1}, {0, 1}, {310, 100}, {162, -18}}, "", style::kBody,
                            style::kWhite, eng::TextAlignment::MiddleLeft);
    ads->txtTitle->minFontSize = style::kMinText;
    ads->txtDescriptions = TextObj(w, c, "Descriptions", Place{{0, 1}, {0, 1}, {0, 1}, {310, 56}, {162, -120}},
                                   style::kWatchToGet, style::kSmall, style::kSoftWhite, eng::TextAlignment::MiddleLeft);
    ads->txtDescriptions->minFontSize = style::kMinText;
    AdTag(w, c, At(0, 1, 104, 46, 58, -26));
    ads->BGProcess = ImageObj(w, c, "BGProcess", Place{{0, 0}, {1, 0}, {0.5f, 0}, {-80, 26}, {0, 24}}, "ui/pill",
                              style::kBarBack)->GetComponent<eng::Image>();
    ads->process = ImageObj(w, c, "Process", Place{{0, 0}, {1, 0}, {0.5f, 0}, {-88, 18}, {0, 28}}, "ui/pill",
                            style::kGold)->GetComponent<eng::Image>();
    ads->process->fillMethod = eng::FillMethod::Horizontal;
    AddAdsStatus(w, c, "ui/rounded");
    ads->rewardAdsInfors = {{
        {"ui/rounded", "ui/boost_x5", style::kOfferX5AutoClick, "", "ui/pill"},
        {"ui/rounded", "ui/boost_speed", style::kOfferLiftSpeed, "", "ui/pill"},
        {"ui/rounded", "ui/boost_earning", style::kOfferEarning, "", "ui/pill"},
        {"ui/rounded", "", "", "", "ui/pill"}, // the lent tool: its own icon and title
    }};
    holder->AddComponent<UIAnimation>()->content = &c->transform();
    holder->SetActive(false);
    return ads;
}

} // namespace

void BuildRewardPanel(eng::World& w, eng::GameObject* mainObj, UIManager& ui) {
    eng::GameObject* root = Rect(w, mainObj, "RewardUI", Fill());
    auto* reward = root->AddComponent<RewardUI>();
    ui.rewardUI = reward;
    if (ui.mainUI) ui.mainUI->rewardUI = reward;
    reward->iconTimes = {"ui/boost_auto", "ui/boost_muscle", "ui/boost_hands",
                         "ui/boost_x5",   "ui/boost_speed",  "ui/boost_earning"};

    // Down the left side under the rank badge (the HUD's layout stacks them).
    reward->btnAutoClick = RewardButton(w, root, "BtnAutoClick", 1040, reward->iconTimes[0], style::kRewardAutoClick);
    reward->btnDoubleHand = RewardButton(w, root, "BtnDoubleHand", 1220, reward->iconTimes[2], style::kRewardDoubleHand);
    reward->btnX2Muscle = RewardButton(w, root, "BtnX2Muscle", 1400, reward->iconTimes[1], style::kRewardX2Muscle);

    // The boosts' count-downs, down the right side under the battle button (the HUD's layout
    // stacks them in the right column).
    eng::GameObject* notices = Rect(w, root, "Notices", Fill());
    reward->timesTrans = notices;

    // The multi-sell button comes up beside the sell button, which slides aside for it.
    if (eng::GameObject* sell = mainObj->Find("BtnSell")) reward->buttonSell = sell->GetComponent<eng::RectTransform>();
    eng::Button* multi = ButtonObj(w, root, "BtnMultiSell", At(0.5f, 0, 440, 150, 0, 800), style::kGold, "X2\n SELL",
                                   style::kButtonSmall, style::kPanel, "ui/pill");
    multi->onClick.AddListener([reward] { reward->MultiSell(); });
    AdTag(w, &multi->gameObject(), At(0, 1, 86, 38, 60, -4));
    AddAdsStatus(w, &multi->gameObject(), "ui/pill");
    reward->buttonMultiSell = multi->gameObject().GetComponent<eng::RectTransform>();
    multi->gameObject().SetActive(false);

    reward->centerReardAds = BuildCenterCard(w, root);
}

} // namespace scenes
