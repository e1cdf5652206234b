// bag_panel.cpp: the bag shop (a card over a dimmed screen with the lift-tools and skins tabs, a
// grid of rounded item cards and a details panel under each grid), the template of the pooled
// lift-tool item, and the main screen's "BAG" button.
#include "scenes/ad_button.h"
#include "scenes/hud_style.h"
#include "scenes/panel_fit.h"
#include "scenes/screen_parts.h"
#include "scenes/ui_build.h"
#include "ui/bag_ui.h"
#include "ui/main_ui.h"
#include "ui/ui_animation.h"
#include "ui/ui_manager.h"

namespace scenes {

namespace {

using eng::Color;

constexpr Color kTab{0.14f, 0.16f, 0.30f, 1.0f};     // the tab not shown: dim
constexpr Color kTabShown{0.30f, 0.55f, 1.0f, 1.0f}; // the tab shown: bright
constexpr Color kHintBack{0.05f, 0.06f, 0.13f, 0.45f};
constexpr Color kTransparent{0, 0, 0, 0};
constexpr Color kInUse{0.20f, 0.66f, 0.32f, 1.0f};
constexpr Color kOwned{0.22f, 0.27f, 0.50f, 1.0f};
// The only item background with an alpha below 1, so the card shows through it.
constexpr Color kEmpty{0.05f, 0.06f, 0.13f, 0.55f};
constexpr Color kForSale{0.45f, 0.25f, 0.08f, 1.0f};
constexpr Color kTitleBack{0.0f, 0.0f, 0.0f, 0.30f};

constexpr const char* kTitleText = "BAG";
constexpr const char* kOpenLabel = "BAG";
constexpr const char* kToolsTab = "WEIGHTS";
constexpr const char* kSkinsTab = "SKINS";
constexpr const char* kUnlock = "UNLOCK";
constexpr const char* kToolsHint = "Tap a weight to see it here";
constexpr const char* kSkinsHint = "Tap a skin to see it here";

// The card: 1000 wide; the tabs under the title, the grid under the tabs, the details at the bottom.
constexpr float kCardWidth = 1000;
constexpr float kCardHeight = 1560;
// Measured down from the card's top edge. The content is moved down and shortened by the same 290,
// so its bottom stays on the card's bottom: 1560 - 290 leaves 1270.
constexpr float kGridTop = -290;
// Shared by the details frame and GridView, so a taller frame shortens the grid's view by itself.
constexpr float kDetailsHeight = 330;

// One source of measures for both tabs and for DressBagCard, which takes its card size from here.
// The tabs' width sums write out 4 columns and 3 gaps, so a change of columns has to be made there
// too.
BagGrid ItemGrid() {
    BagGrid g;
    g.cellSize = {215, 250};
    g.spacing = {20, 20};
    g.paddingTop = 20;
    g.paddingBottom = 20;
    g.paddingLeft = 20;
    g.columns = 4;
    return g;
}

// Portrait: the details panel under the grid. Landscape: the grid on the card's left half, the
// details panel (or its hint) centred on the right half.
const Place kDetailsTall{{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {940, kDetailsHeight}, {0, 30}};
const Place kDetailsWide = At(1, 0.5f, 840, kDetailsHeight, -440, 0);
const Place kViewTall{{0, 0}, {1, 1}, {0.5f, 1}, {0, -(kDetailsHeight + 50)}, {0, 0}};
const Place kViewWide{{0, 0}, {0, 1}, {0, 1}, {980, -30}, {0, 0}};

// The details panel's common part: the icon on its disc and the name, the disc clear of the
// buttons along the bottom.
eng::GameObject* DetailsFrame(eng::World& w, eng::GameObject* parent, const char* name, eng::Image** icon,
                              eng::Text** title) {
    eng::GameObject* frame = ImageObj(w, parent, name, kDetailsTall, "ui/rounded_small", style::kPanelLight, true);
    ImageObj(w, frame, "IconBack", At(0, 1, 150, 150, 120, -100), "ui/circle", style::kIconBack);
    *icon = ImageObj(w, frame, "Icon", At(0, 1, 126, 126, 120, -100), "", style::kWhite)->GetComponent<eng::Image>();
    *title = TextObj(w, frame, "Title", Place{{0, 1}, {0, 1}, {0, 0.5f}, {580, 70}, {250, -70}}, "", style::kBody,
                     style::kWhite, eng::TextAlignment::MiddleLeft);
    (*title)->minFontSize = style::kMinText;
    return frame;
}

// A strip 130 high, 20 above the frame's bottom edge. Groups of one frame get the same place, so
// two shown together would lie on top of each other.
eng::GameObject* Group(eng::World& w, eng::GameObject* frame, const char* name) {
    return Rect(w, frame, name, Place{{0, 0}, {1, 0}, {0.5f, 0}, {0, 130}, {0, 20}});
}

// The details panel's buttons: the equip button, alone in its group, and the advertisement's
// button with its mark.
eng::Button* EquipButton(eng::World& w, eng::GameObject* group) {
    return ButtonObj(w, group, "BtnEquip", At(0.5f, 0.5f, 520, 120), style::kSell, kBagEquip, style::kButtonSmall,
                     style::kWhite, "ui/pill");
}
eng::Button* WatchAdsButton(eng::World& w, eng::GameObject* group, const Place& p, const char* label) {
    eng::Button* button = ButtonObj(w, group, "BtnWatchAds", p, style::kAds, label, style::kButtonSmall, style::kWhite,
                                    "ui/pill");
    ImageObj(w, &button->gameObject(), "AdIcon", At(0, 0.5f, 70, 70, 62, 0), "ui/ad", style::kWhite);
    NeedsRewardedAd(w, button);
    return button;
}

// In the details panel's place until an item fills it: what to do.
eng::GameObject* DetailsHint(eng::World& w, eng::GameObject* parent, const char* text) {
    eng::GameObject* hint = ImageObj(w, parent, "Hint", kDetailsTall, "ui/rounded_small", kHintBack);
    TextObj(w, hint, "Text", Fill(30), text, style::kBody, style::kSoftWhite)->minFontSize = style::kMinText;
    return hint;
}

// A tab: the dim pill, the bright one over it while its tab is shown (the mark), the label, and
// over them all the button, itself clear: a tab shown cannot be pressed, and its greyed button
// would otherwise dim the tab the player is looking at.
// Portrait: under the title, side by side. Landscape: over the details panel on the right, so
// the grid on the left has the card's height for three rows.
eng::Button* Tab(eng::World& w, eng::GameObject* card, PanelFit& fit, const char* name, const char* label, float x,
                 float xWide, eng::GameObject** mark) {
    const Place p = At(0.5f, 1, 440, 120, x, -215);
    const Place wide = At(0.5f, 1, 400, 120, xWide, -240);
    fit.Add(ImageObj(w, card, std::string(name) + "Back", p, "ui/pill", kTab), p, wide);
    *mark = ImageObj(w, card, std::string("Mark") + (x < 0 ? "Lift" : "Skin"), p, "ui/pill", kTabShown);
    fit.Add(*mark, p, wide);
    fit.Add(&TextObj(w, card, std::string(name) + "Label", p, label, style::kButtonSmall, style::kWhite)->gameObject(), p,
            wide);
    eng::Button* button = ButtonObj(w, card, name, p, kTransparent, "", 0, style::kWhite, "ui/pill");
    fit.Add(&button->gameObject(), p, wide);
    return button;
}

// The area a tab's grid shows: from the tab's top down to its details panel.
eng::GameObject* GridView(eng::World& w, eng::GameObject* tab) {
    return Rect(w, tab, "View", kViewTall);
}

// The parts of a tab that move with the screen's shape.
// A tab's details panel (BottomBag or ButtonSkins) on its holder, with its hint, both fitted with
// the tab's grid `view` to the screen's shape.
template <class Details>
Details* DetailsPanel(eng::World& w, eng::GameObject* tab, PanelFit& fit, eng::GameObject* view, const char* name,
                      const char* hint) {
    eng::GameObject* frame = Rect(w, tab, std::string(name) + "Holder", Fill());
    auto* details = frame->AddComponent<Details>();
    details->frame = DetailsFrame(w, frame, name, &details->iconItem, &details->txtTitle);
    details->hint = DetailsHint(w, frame, hint);
    fit.Add(view, kViewTall, kViewWide);
    fit.Add(details->frame, kDetailsTall, kDetailsWide);
    fit.Add(details->hint, kDetailsTall, kDetailsWide);
    return details;
}

void BuildToolsTab(eng::World& w, eng::GameObject* content, BagUI& bag, PanelFit& fit) {
    eng::GameObject* tab = Rect(w, content, "PnlLift", Fill());
    bag.pnlLiftUI = tab;
    bag._grid = ItemGrid();
    const float gridWidth = 4 * bag._grid.cellSize.x + 3 * bag._grid.spacing.x + 2 * bag._grid.paddingLeft;
    eng::GameObject* view = GridView(w, tab);
    bag.liftToolsTrans = Rect(w, view, "LiftTools", Place{{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {gridWidth, 0}, {0, 0}});
    bag.scroll = view->AddComponent<BagScroll>();
    bag.scroll->view = view;
    bag.scroll->content = bag.liftToolsTrans;

    auto* details = DetailsPanel<BottomBag>(w, tab, fit, view, "BottomBag", kToolsHint);
    eng::GameObject* panel = details->frame;
    bag.bottomBag = details;
    details->txtDescription = TextObj(w, panel, "Description", Place{{0, 1}, {0, 1}, {0, 0.5f}, {580, 56}, {250, -135}},
                                      "", style::kSmall, style::kGold, eng::TextAlignment::MiddleLeft);
    eng::GameObject* equip = Group(w, panel, "Equip");
    details->btnEquip = EquipButton(w, equip);
    eng::GameObject* buy = Group(w, panel, "Buy");
    details->btnBuy = ButtonObj(w, buy, "BtnBuy", At(0.5f, 0.5f, 400, 120, -215, 0), style::kBuy, "0",
                                style::kButtonSmall, style::kWhite, "ui/pill");
    details->btnBuy->gameObject().Find("Label")->GetComponent<eng::RectTransform>()->Set(
        {0, 0}, {1, 1}, {0.5f, 0.5f}, {-110, 0}, {45, 0});
    details->buyMark = ImageObj(w, &details->btnBuy->gameObject(), "Coin", At(0, 0.5f, 80, 80, 62, 0), "ui/coin", style::kWhite)
                           ->GetComponent<eng::Image>();
    details->buyMarks = {"ui/coin", "ui/lock"};
    details->btnWatchAds = WatchAdsButton(w, buy, At(0.5f, 0.5f, 400, 120, 215, 0), kBagFree);
    details->functions = {equip, buy};
    panel->SetActive(false);
    equip->SetActive(false);
    buy->SetActive(false);
}

void BuildSkinsTab(eng::World& w, eng::GameObject* content, BagUI& bag, PanelFit& fit) {
    eng::GameObject* tab = Rect(w, content, "PnlSkin", Fill());
    auto* skins = tab->AddComponent<SkinsUI>();
    bag.skinsUI = skins;
    skins->grid = ItemGrid();
    const float gridWidth = 4 * skins->grid.cellSize.x + 3 * skins->grid.spacing.x + 2 * skins->grid.paddingLeft;
    eng::GameObject* view = GridView(w, tab);
    skins->skinTrans = Rect(w, view, "Skins", Place{{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {gridWidth, 0}, {0, 0}});
    skins->scroll = view->AddComponent<BagScroll>();
    skins->scroll->view = view;
    skins->scroll->content = skins->skinTrans;

    // The template of a skin item: a hidden child of the tab, outside the list that is rebuilt.
    eng::GameObject* templ = w.CreateObject("SkinTemplate", tab);
    auto* item = templ->AddComponent<SkinUI>();
    const BagCard card = DressBagCard(w, templ);
    item->imgBackground = card.background;
    item->imgBackground->color = kOwned;
    item->icon = card.icon;
    item->txtName = card.name;
    item->txtTitle = card.title;
    item->txtOwned = card.name;
    item->imgIconAds = ImageObj(w, card.content, "AdMark", At(1, 1, 56, 56, -34, -34), "ui/ad", style::kAds)
                           ->GetComponent<eng::Image>();
    item->button = card.button;
    skins->skinUIPrefab = item;
    templ->SetActive(false);

    auto* details = DetailsPanel<ButtonSkins>(w, tab, fit, view, "ButtonSkins", kSkinsHint);
    eng::GameObject* panel = details->frame;
    skins->details = details;
    eng::GameObject* equip = Group(w, panel, "Equip");
    details->btnEquip = EquipButton(w, equip);
    eng::GameObject* watch = Group(w, panel, "WatchAds");
    details->btnWatchAds = WatchAdsButton(w, watch, At(0.5f, 0.5f, 520, 120), kUnlock);
    details->functions = {equip, watch};
    panel->SetActive(false);
    equip->SetActive(false);
    watch->SetActive(false);
    tab->SetActive(false);
}

} // namespace

BagCard DressBagCard(eng::World& w, eng::GameObject* o) {
    const eng::Vec2 size = ItemGrid().cellSize;
    BagCard c;
    if (!o->GetComponent<eng::RectTransform>())
        o->AddComponent<eng::RectTransform>()->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, size, {0, 0});
    c.background = AddImage(o, "ui/rounded_small", kOwned, true);
    c.button = o->AddComponent<eng::Button>();
    c.content = Rect(w, o, "Content", Fill());
    // The icon on top, the name under it with room for a second line ("Washing Machine"), the
    // state on its pill at the bottom.
    ImageObj(w, c.content, "IconBack", At(0.5f, 1, 110, 110, 0, -66), "ui/circle", style::kIconBack);
    c.icon = ImageObj(w, c.content, "Icon", At(0.5f, 1, 94, 94, 0, -66), "", style::kWhite)->GetComponent<eng::Image>();
    c.name = TextObj(w, c.content, "Name", At(0.5f, 0, size.x - 14, 70, 0, 101), "", style::kTiny, style::kWhite);
    c.name->minFontSize = style::kMinText;
    c.titleBack = ImageObj(w, c.content, "TitleBack", At(0.5f, 0, size.x - 24, 54, 0, 38), "ui/pill", kTitleBack)
                      ->GetComponent<eng::Image>();
    c.title = TextObj(w, c.content, "Title", At(0.5f, 0, size.x - 40, 50, 12, 38), "", style::kTiny, style::kWhite);
    c.title->minFontSize = style::kMinText;
    return c;
}

void BuildBagPanel(eng::World& w, eng::GameObject* canvas, UIManager& ui) {
    // The panel: the dimmed screen under the card takes the taps, so none reaches the stage.
    eng::GameObject* panel = ImageObj(w, canvas, "PnlBag", Fill(), "", style::kDim, true);
    panel->SetActive(false);
    auto* bag = panel->AddComponent<BagUI>();
    bag->colorTitles = {style::kSoftWhite, style::kGold, style::kWhite};
    bag->backgrounds = {BagBackground{"ui/rounded_small", kInUse}, BagBackground{"ui/rounded_small", kOwned},
                        BagBackground{"ui/rounded_small", kEmpty}, BagBackground{"ui/rounded_small", kForSale}};

    const Place cardTall = At(0.5f, 0.5f, kCardWidth, kCardHeight, 0, 20);
    const Place cardWide = At(0.5f, 0.5f, 1860, 1000, 0, 0);
    eng::GameObject* card = ImageObj(w, panel, "Card", cardTall, "ui/rounded", style::kPanelCard, true);
    auto* fit = panel->AddComponent<PanelFit>();
    fit->card = card->GetComponent<eng::RectTransform>();
    fit->Add(card, cardTall, cardWide);
    TextObj(w, card, "Title", At(0.5f, 1, 700, 110, 0, -90), kTitleText, style::kHeading, style::kGold);
    CloseButton(w, card)->onClick.AddListener([bag] { bag->Exit(); });
    bag->btnShowLift = Tab(w, card, *fit, "BtnShowLift", kToolsTab, -230, 280, &bag->markLift);
    bag->btnShowSkin = Tab(w, card, *fit, "BtnShowSkin", kSkinsTab, 230, 700, &bag->markSkin);
    // The card grows with the tab's grid up to three rows and scrolls beyond them.
    bag->card = card->GetComponent<eng::RectTransform>();
    bag->cardChrome = -kGridTop + kDetailsHeight + 50;
    bag->maxGridHeight = kCardHeight - bag->cardChrome;

    constexpr float kGridTopWide = -130;
    eng::GameObject* content =
        Rect(w, card, "Content", Place{{0, 0}, {1, 1}, {0.5f, 1}, {0, kGridTop}, {0, kGridTop}});
    fit->Add(content, Place{{0, 0}, {1, 1}, {0.5f, 1}, {0, kGridTop}, {0, kGridTop}},
             Place{{0, 0}, {1, 1}, {0.5f, 1}, {0, kGridTopWide}, {0, kGridTopWide}});
    BuildToolsTab(w, content, *bag, *fit);
    BuildSkinsTab(w, content, *bag, *fit);
    // The wide card keeps its size: its grid scrolls on the left.
    const float maxGrid = bag->maxGridHeight;
    fit->onArrange = [bag, maxGrid](bool landscape) {
        bag->maxGridHeight = landscape ? 0 : maxGrid;
        bag->FitCardToTab();
    };
    panel->AddComponent<UIAnimation>()->content = &card->transform();
    if (!ui.mainUI) return;
    ui.mainUI->bagUI = bag;

    // The main screen's button, at the left edge across from the upgrade button; shown with the shops.
    eng::Button* open = OpenButton(w, &ui.mainUI->gameObject(), "BtnBag", 0, 120, style::kAds, "ui/lift", kOpenLabel);
    open->onClick.AddListener([] {
        if (UIManager::Instance) UIManager::Instance->OpenPnlBag();
    });
    ui.shopUIs.push_back(&open->gameObject());
    open->gameObject().SetActive(false);
}

} // namespace scenes
