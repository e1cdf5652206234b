// offer_panel.cpp: the main screen's two offer cards, each over a dimmed screen: the boost offer
// (icon, title, the advertisement button and the close button) and the weight offer (the weight
// in hand beside the one offered).
#include "scenes/hud_style.h"
#include "scenes/panel_fit.h"
#include "scenes/screen_parts.h"
#include "scenes/ui_build.h"
#include "ui/main_ui.h"
#include "ui/offer_ui.h"
#include "ui/ui_animation.h"
#include "ui/ui_manager.h"

namespace scenes {

namespace {

using eng::TextAlignment;

constexpr const char* kBoostHeading = "FREE BOOST!";
// The 45 seconds is fixed text that no code here ties to the boost's real length, so a change of
// that length needs this line edited too. The line break is placed by hand for the 800-wide
// caption box.
constexpr const char* kBoostCaption = "Watch a short video and\nthe boost is yours for 45 seconds.";
constexpr const char* kBoostAccept = "GET BOOST";
constexpr const char* kItemHeading = "FREE WEIGHTS!";
constexpr const char* kItemCaption = "Watch a short video: the next\ntwo weights are yours to keep.";
constexpr const char* kItemAccept = "GET THEM";
constexpr const char* kYours = "IN HAND";
constexpr const char* kOffered = "YOURS FREE";
constexpr const char* kMuscleGain = "Muscle Gain";

// By offer: auto-click, double hand, double muscle; the boosts' own pictures, as on their buttons.
constexpr const char* kIcons[ActionOffer::kOffers] = {"ui/boost_auto", "ui/boost_hands", "ui/boost_muscle"};
// Index i here must mean the same offer as index i in kIcons, because BuildOfferPanel copies both
// tables in one loop. If kOffers grows and a row is not added, the code still compiles and the
// last entry is a null pointer.
constexpr const char* kTitles[ActionOffer::kOffers] = {"AUTO CLICK", "DOUBLE HAND", "DOUBLE MUSCLE"};

// The dimmed screen that takes every tap around a card, with the card's pop-in and pop-out.
eng::GameObject* Veil(eng::World& w, eng::GameObject* parent, const std::string& name, eng::GameObject** card,
                      float width, float height) {
    // The panel is returned and the card goes out through the pointer argument. Callers put their
    // contents on the card, but fetch UIAnimation and PanelFit from the panel.
    eng::GameObject* panel = ImageObj(w, parent, name, Fill(), "", style::kDim, true);
    *card = ImageObj(w, panel, "Card", At(0.5f, 0.5f, width, height, 0, 60), "ui/rounded", style::kPanelCard, true);
    // Only the card is given to the animation as content, so the dimmed screen is not part of the
    // movement.
    panel->AddComponent<UIAnimation>()->content = &(*card)->transform();
    panel->AddComponent<PanelFit>()->card = (*card)->GetComponent<eng::RectTransform>();
    return panel;
}

// The advertisement button at the bottom of a card: the video mark and the label.
eng::Button* AdButton(eng::World& w, eng::GameObject* card, const char* label) {
    // The button's built-in label is left empty with size 0; a separate Label below makes room for
    // the video mark.
    eng::Button* b = ButtonObj(w, card, "BtnAccept", At(0.5f, 0, 600, 150, 0, 130), style::kAds, "", 0, style::kWhite,
                               "ui/pill");
    ImageObj(w, &b->gameObject(), "AdIcon", At(0, 0.5f, 84, 84, 80, 0), "ui/ad", style::kWhite);
    // Stretched over the button but 170 narrower and moved 45 right: on the 600-wide button it
    // runs from 130 to 560. The mark, 84 wide and centred at 80, ends at 122, so the two do not
    // overlap.
    TextObj(w, &b->gameObject(), "Label", Place{{0, 0}, {1, 1}, {0.5f, 0.5f}, {-170, 0}, {45, 0}}, label, style::kButton,
            style::kWhite);
    return b;
}

// One weight of the item offer: its box with a caption, the icon, the name and the muscle gain.
ItemOffer::itemDetail ItemColumn(eng::World& w, eng::GameObject* card, const char* name, const char* caption, float x,
                                 eng::Color boxColor) {
    eng::GameObject* box = ImageObj(w, card, name, At(0.5f, 0.5f, 380, 520, x, 60), "ui/rounded_small", boxColor);
    TextObj(w, box, "Caption", At(0.5f, 1, 360, 60, 0, -45), caption, style::kSmall, style::kSoftWhite);
    ImageObj(w, box, "IconBack", At(0.5f, 0.5f, 220, 220, 0, 60), "ui/circle", style::kIconBack);
    ItemOffer::itemDetail d;
    // Icon, name and value start empty and are returned in the struct, since they change with the
    // weight shown. The caption and the gain label are fixed, so no pointer to them is kept.
    d.icon = AddImage(Rect(w, box, "Icon", At(0.5f, 0.5f, 180, 180, 0, 60)), "", style::kWhite, false);
    d.name = TextObj(w, box, "Name", At(0.5f, 0, 360, 60, 0, 150), "", style::kBody, style::kWhite);
    d.name->minFontSize = style::kMinText;
    TextObj(w, box, "Gain", At(0.5f, 0, 360, 44, 0, 95), kMuscleGain, style::kTiny, style::kSoftWhite);
    d.value = TextObj(w, box, "Value", At(0.5f, 0, 360, 60, 0, 50), "", style::kBody, style::kGold);
    d.value->minFontSize = style::kMinText;
    return d;
}

} // namespace

void BuildOfferPanel(eng::World& w, UIManager& ui) {
    // Everything hangs under the main screen's object, so mainUI must be set before this call;
    // without it nothing is built and ui.offerUI is left as it was.
    if (!ui.mainUI) return;
    eng::GameObject* root = Rect(w, &ui.mainUI->gameObject(), "OfferUI", Fill());
    auto* offers = root->AddComponent<OfferUI>();
    ui.offerUI = offers;
    ui.mainUI->offerUI = offers;

    // The boost offer.
    eng::GameObject* card = nullptr;
    eng::GameObject* action = Veil(w, root, "ActionOffer", &card, 900, 980);
    // The offer component sits on the card, while its animation sits on the panel around it.
    auto* offer = card->AddComponent<ActionOffer>();
    offer->rectTransform = card->GetComponent<eng::RectTransform>();
    for (size_t i = 0; i < ActionOffer::kOffers; ++i) {
        offer->icons[i] = kIcons[i];
        offer->titles[i] = kTitles[i];
    }
    TextObj(w, card, "Heading", At(0.5f, 1, 640, 90, 0, -90), kBoostHeading, style::kBody, style::kSoftWhite);
    offer->txtTitle = TextObj(w, card, "Title", At(0.5f, 1, 760, 110, 0, -190), "", style::kHeading, style::kGold);
    offer->txtTitle->minFontSize = style::kBody;
    ImageObj(w, card, "IconBack", At(0.5f, 0.5f, 300, 300, 0, 60), "ui/circle", style::kIconBack);
    // The first picture is only a starting value; the title likewise starts empty.
    offer->icon = AddImage(Rect(w, card, "Icon", At(0.5f, 0.5f, 220, 220, 0, 60)), kIcons[0], style::kWhite, false);
    TextObj(w, card, "Caption", At(0.5f, 0, 800, 130, 0, 300), kBoostCaption, style::kSmall, style::kSoftWhite);
    offer->btnAccept = AdButton(w, card, kBoostAccept);
    offer->btnExit = CloseButton(w, card);
    offers->actionUI = action->GetComponent<UIAnimation>();
    offers->actionOffer = offer;
    action->SetActive(false);

    // The weight offer.
    eng::GameObject* itemCard = nullptr;
    eng::GameObject* item = Veil(w, root, "ItemOffer", &itemCard, 940, 1120);
    auto* itemOffer = itemCard->AddComponent<ItemOffer>();
    TextObj(w, itemCard, "Title", At(0.5f, 1, 760, 110, 0, -90), kItemHeading, style::kHeading, style::kGold)
        ->minFontSize = style::kBody;
    // Each box is 380 wide, so centres at -220 and 220 leave a gap of 60 between them and 60 to
    // each edge of the 940-wide card.
    itemOffer->items[0] = ItemColumn(w, itemCard, "InHand", kYours, -220, style::kPanelLight);
    itemOffer->items[1] = ItemColumn(w, itemCard, "Offered", kOffered, 220, style::kPanelLight);
    // Height 120 is the box centre, 60, plus the icon's own 60, which puts the arrow level with
    // the two icons. In landscape the same sum is -30 + 60 = 30.
    eng::GameObject* arrow = &TextObj(w, itemCard, "Arrow", At(0.5f, 0.5f, 80, 80, 0, 120), ">", style::kHeading, style::kGold)
                                  ->gameObject();
    eng::GameObject* caption =
        &TextObj(w, itemCard, "Caption", At(0.5f, 0, 860, 110, 0, 275), kItemCaption, style::kSmall, style::kSoftWhite)
             ->gameObject();
    itemOffer->btnAccept = AdButton(w, itemCard, kItemAccept);
    // Landscape: the two weights on the left, the caption and the button on the right.
    PanelFit* fit = item->GetComponent<PanelFit>();
    // The first place in each call is portrait and repeats the numbers used when the object was
    // built, so change both together.
    fit->Add(itemCard, At(0.5f, 0.5f, 940, 1120, 0, 60), At(0.5f, 0.5f, 1640, 860, 0, 0));
    // Find looks the box up by the name passed to ItemColumn above; renaming one means renaming
    // the other.
    fit->Add(itemCard->Find("InHand"), At(0.5f, 0.5f, 380, 520, -220, 60), At(0.5f, 0.5f, 380, 520, -560, -30));
    fit->Add(itemCard->Find("Offered"), At(0.5f, 0.5f, 380, 520, 220, 60), At(0.5f, 0.5f, 380, 520, -120, -30));
    fit->Add(arrow, At(0.5f, 0.5f, 80, 80, 0, 120), At(0.5f, 0.5f, 80, 80, -340, 30));
    fit->Add(caption, At(0.5f, 0, 860, 110, 0, 275), At(0.5f, 0.5f, 640, 130, 430, 90));
    fit->Add(&itemOffer->btnAccept->gameObject(), At(0.5f, 0, 600, 150, 0, 130), At(0.5f, 0.5f, 600, 150, 430, -110));
    UIAnimation* itemAnim = item->GetComponent<UIAnimation>();
    // The pointer is captured by value because the local variable is gone when the click comes.
    // Closing goes through ShowUI, not SetActive, so that the card can pop out.
    CloseButton(w, itemCard)->onClick.AddListener([itemAnim] { itemAnim->ShowUI(false); });
    offers->itemUI = itemAnim;
    offers->itemOffer = itemOffer;
    item->SetActive(false);
}

} // namespace scenes
