// bag_ui.h: the bag shop of the main screen. Two tabs: the lift tools the player owns followed by
// the next tool for sale and four empty slots, in a four-column grid; and the character skins,
// which cost no gold and are unlocked by a rewarded advertisement. Tapping an item fills the
// details panel of its tab through the ShowToolInfor and ShowSkinInfor events.
//
// All rules of money and ownership live in GameManager; the bag shows state, forwards taps and
// reports analytics events. Every opening enables the bag, and enabling rebuilds the whole panel.
#pragma once
#include "core/catalog.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/task.h"
#include "engine/ui.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

class LiftToolUI;
class SkinsUI;
class ButtonSkins;
class BottomBag;

// One look of an item's background: the sprite and its tint.
struct BagBackground {
    std::string sprite;
    eng::Color color{1, 1, 1, 1};
};

// The grid of lift-tool items: cell size, padding, spacing; four items in a row.
struct BagGrid {
    eng::Vec2 cellSize{220, 250};
    eng::Vec2 spacing{20, 20};
    float paddingTop = 20;
    float paddingBottom = 20;
    float paddingLeft = 20;
    int columns = 4;

    // Rows x cell height + top and bottom padding + the spacings between the rows.
    float HeightFor(int items) const;
    // The centre of item `index` of `count`, from the top-left corner of the container (y down is
    // negative): full rows from the left edge, a last row with fewer items centred under them.
    eng::Vec2 CellCentre(int index, int count) const;
};

// Scrolls a tab's grid up and down by dragging inside its view. The canvas does not clip, so an
// item not wholly inside the view is hidden (drawn at zero scale) until it scrolls back in.
class BagScroll : public eng::Component {
public:
    eng::GameObject* view = nullptr;    // the visible area
    eng::GameObject* content = nullptr; // the grid's container, its top at the view's top
    float offset = 0;                   // how far the content is scrolled up, reference pixels

    // The content's height beyond the view's (0 when it fits).
    float MaxOffset() const;
    // Scrolls to `y` (kept between 0 and MaxOffset) and shows the items wholly inside the view.
    void ScrollTo(float y);

    void Update() override;
    void OnDisable() override { dragging_ = false; }

private:
    bool dragging_ = false;
    float lastY_ = 0;
};

class BagUI : public eng::Component {
public:
    static constexpr int kEmptySlots = 4;

    eng::GameObject* liftToolsTrans = nullptr; // the grid's container; its height is set here
    // Title colours: [0] owned, [1] in use, [2] price.
    std::array<eng::Color, 3> colorTitles{};
    // Item backgrounds: [0] in use, [1] owned, [2] empty slot, [3] for sale.
    std::array<BagBackground, 4> backgrounds{};
    eng::Button* btnShowLift = nullptr;
    eng::Button* btnShowSkin = nullptr;
    // The marks under the tab shown (a tab shown cannot be pressed, which greys its button).
    eng::GameObject* markLift = nullptr;
    eng::GameObject* markSkin = nullptr;
    eng::GameObject* pnlLiftUI = nullptr;
    SkinsUI* skinsUI = nullptr;
    // The card, fitted to the tab shown: `cardChrome` of title, tabs and details around a grid of
    // up to `maxGridHeight`, which scrolls beyond that (scene; none: the card keeps its size).
    eng::RectTransform* card = nullptr;
    float cardChrome = 0;
    float maxGridHeight = 0;
    BottomBag* bottomBag = nullptr; // emptied by every rebuild
    BagScroll* scroll = nullptr;    // of the lift-tools grid; back at the top on every rebuild
    std::vector<LiftToolUI*> liftUIs;
    std::vector<LiftTool*> _bagList;
    BagGrid _grid;
    LiftToolUI* _liftTool = nullptr;

    // Rebuilds the panel: the lift-tools tab, its items from the pool, the grid height, the skins.
    void OnStart();
    void ShowLiftUI();
    void ShowSkinUI();
    // Adds one grid item for a tool (none: an empty slot).
    void InitLiftUI(LiftTool* _tool);
    // Element `_index` of colorTitles; opaque white outside the array.
    eng::Color GetColorTitles(int _index) const;
    // The pop-out, which ends by hiding the bag.
    void Exit();
    // Whether the skins tab is the one shown.
    bool SkinsShown() const;
    // Fits the card to the grid of the tab shown (the screen changed shape), its scroll kept.
    void FitCardToTab();

    void Start() override;
    void OnEnable() override;

private:
    void WireTabs();
    // Greys the button of the tab shown and shows its mark, and tells which one it is.
    void MarkTab(bool skins);
    void FitCard(const eng::GameObject* grid);
    bool tabsWired_ = false;
};

// Shows a tab's details panel, or in its place the hint to tap an item (either may be missing).
void ShowBagDetails(eng::GameObject* frame, eng::GameObject* hint, bool shown);

// The details panel of the lift-tools tab.
class BottomBag : public eng::Component {
public:
    eng::Image* iconItem = nullptr;
    eng::Text* txtTitle = nullptr;
    eng::Text* txtDescription = nullptr;
    // [0] the group of the equip button, [1] the group of the buy and watch buttons.
    std::vector<eng::GameObject*> functions;
    eng::Button* btnEquip = nullptr;
    eng::Button* btnBuy = nullptr;
    eng::Button* btnWatchAds = nullptr;
    eng::GameObject* frame = nullptr; // hidden until an item fills it
    eng::GameObject* hint = nullptr;  // in its place until then
    // The mark on the buy button: [0] a coin while the gold covers the price, [1] a lock.
    eng::Image* buyMark = nullptr;
    std::array<std::string, 2> buyMarks{};

    void SetUpBottom(LiftTool* _tool, std::function<void()> _equipFunction, std::function<void()> _BuyFunction,
                     std::function<void()> _WatchAds);

    void OnEnable() override;
    void OnDisable() override;
};

// One skin item of the skins tab.
class SkinUI : public eng::Copyable<SkinUI> {
public:
    eng::Image* imgBackground = nullptr;
    eng::Text* txtName = nullptr;
    eng::Text* txtTitle = nullptr;
    eng::Image* icon = nullptr;
    eng::Text* txtOwned = nullptr;
    eng::Image* imgIconAds = nullptr; // the advertisement mark on a skin not owned
    Model* model = nullptr;
    eng::Button* button = nullptr;

    void SetUp(Model* _model);
    void ShowInforSkin();
    void EquipSkin();
    void WatchAds();

    // Event handlers.
    void OnEquipNewSkin();
    void OnEnableSkinNotSelected();

    void OnEnable() override;
    void OnDisable() override;
    void RemapReferences(const eng::CloneMap& map) override;

private:
    void ShowState();
    eng::Task SelectLater();
};

// The skins tab: one item per skin, except the other gender's default.
class SkinsUI : public eng::Component {
public:
    SkinUI* skinUIPrefab = nullptr;
    eng::GameObject* skinTrans = nullptr;
    std::vector<SkinUI*> skinUIs; // the items of the last rebuild
    BagGrid grid;
    ButtonSkins* details = nullptr; // emptied by every rebuild
    BagScroll* scroll = nullptr;

    void SetUp();
};

// The details panel of the skins tab.
class ButtonSkins : public eng::Component {
public:
    eng::Image* iconItem = nullptr;
    eng::Text* txtTitle = nullptr;
    // [0] the equip group, [1] the watch-advertisement group.
    std::vector<eng::GameObject*> functions;
    eng::Button* btnEquip = nullptr;
    eng::Button* btnWatchAds = nullptr;
    eng::GameObject* frame = nullptr; // hidden until an item fills it
    eng::GameObject* hint = nullptr;  // in its place until then

    void SetUpSkin(Model* _model, std::function<void()> _Equip, std::function<void()> _WatchAds);

    void OnEnable() override;
    void OnDisable() override;
};

// The title of an owned item: "SELECTED" for the one in use, "OWNED" otherwise.
std::string OwnedTitle(bool inUse);

// The equip button's label: "EQUIPED" for the one in use, "EQIP" otherwise.
inline constexpr const char* kBagEquiped = "EQUIPED";
inline constexpr const char* kBagEquip = "EQIP";
inline constexpr const char* kBagFree = "FREE";
