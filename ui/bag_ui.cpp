/*
 * Fills and runs the bag panel: a tab of lift tools and a tab of skins, each a scrolling grid with
 * a details frame beside its hint. Opening the panel rebuilds both grids, from pooled items for
 * tools and from prefab copies for skins. Selections travel through GameEvents: the event carries
 * the chosen entry and the actions for the buttons, and the details panels, subscribed while
 * enabled, show them. Sizes must be settled in order, first the grid's height, then the card
 * around it, then the scroll offset, because each step reads the one before.
 */
#include "ui/bag_ui.h"

#include "ads/max_manager.h"
#include "ads/send_events.h"
#include "core/constants.h"
#include "core/convert_money.h"
#include "core/game_config.h"
#include "core/game_events.h"
#include "economy/game_manager.h"
#include "engine/input.h"
#include "engine/world.h"
#include "ui/lift_tool_ui.h"
#include "ui/main_ui.h"
#include "ui/ui_animation.h"
#include "ui/ui_manager.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <string>

namespace {

// Passing groups.size() matches no index and so hides every group. A null entry is skipped but
// still takes up its index.
void ShowOnly(std::vector<eng::GameObject*>& groups, size_t shown) {
    for (size_t i = 0; i < groups.size(); ++i)
        if (groups[i]) groups[i]->SetActive(i == shown);
}

// The first text under a button: its label.
void SetLabel(eng::Button* button, const std::string& text) {
    if (!button) return;
    if (auto* label = button->gameObject().GetComponentInChildren<eng::Text>(true)) label->text = text;
}

// The details buttons are shared by all items of a grid, so the previous item's action has to go
// first; otherwise one tap would act on both items.
void ReplaceClick(eng::Button* button, std::function<void()> action) {
    if (!button) return;
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(std::move(action));
}

// The equip button of an owned item: greyed and "EQUIPED" for the one in use.
void ShowEquip(eng::Button* button, bool inUse) {
    if (!button) return;
    button->interactable = !inUse;
    SetLabel(button, inUse ? kBagEquiped : kBagEquip);
}

// A reward as a whole number: cut towards zero; positive infinity gives the smallest 64-bit value.
int64_t WholeReward(float reward) {
    // The range is tested before the cast because converting a float outside the 64-bit range is
    // undefined; 9.2e18 lies just under the limit of about 9.22e18. NaN fails every comparison and
    // needs its own test. Inside the range, 12.9 gives 12 and -12.9 gives -12.
    if (std::isnan(reward) || reward >= 9.2e18f) return std::numeric_limits<int64_t>::min();
    if (reward <= -9.2e18f) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(reward);
}

// Anchors the object to its parent's top left corner with the pivot in its middle, so y is
// negative going down. CellCentre returns positions in this form, and ScrollTo relies on the
// centred pivot to find an item's edges.
void PlaceAt(eng::GameObject& object, eng::Vec2 centre, eng::Vec2 size) {
    if (auto* rect = object.GetComponent<eng::RectTransform>())
        rect->Set({0, 1}, {0, 1}, {0.5f, 0.5f}, size, centre);
}

} // namespace

std::string OwnedTitle(bool inUse) {
    std::string s = inUse ? Constants::SELECTED : Constants::OWNED;
    // Going through unsigned char matters: toupper is undefined for negative values, which a plain
    // char can hold.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

// ---------------------------------------------------------------- grid

float BagGrid::HeightFor(int items) const {
    const int cols = std::max(columns, 1);
    // Division rounded up: 7 items in 3 columns give (7 + 2) / 3 = 3 rows. Negative counts are
    // treated as none, and zero rows return early so that no negative spacing is added.
    const int rows = (std::max(items, 0) + cols - 1) / cols;
    if (rows == 0) return paddingTop + paddingBottom;
    return static_cast<float>(rows) * cellSize.y + paddingTop + paddingBottom +
           static_cast<float>(rows - 1) * spacing.y;
}

// Centres a last row that is not full, which is why the total count is needed. With 5 items in 3
// columns, cells 100 wide, spacing 10 and no left padding, index 4 is in row 1 with inRow 2: the
// shift is 55 and x is 55 + 110 + 50 = 215. Its neighbour sits at 105, so the pair is centred on
// 160, the middle of a full row.
eng::Vec2 BagGrid::CellCentre(int index, int count) const {
    const int cols = std::max(columns, 1);
    const int rowIndex = index / cols;
    const int inRow = std::clamp(count - rowIndex * cols, 1, cols);
    const float shift = static_cast<float>(cols - inRow) * (cellSize.x + spacing.x) / 2;
    const float col = static_cast<float>(index % cols);
    const float row = static_cast<float>(rowIndex);
    return {paddingLeft + shift + col * (cellSize.x + spacing.x) + cellSize.x / 2,
            -(paddingTop + row * (cellSize.y + spacing.y) + cellSize.y / 2)};
}

void ShowBagDetails(eng::GameObject* frame, eng::GameObject* hint, bool shown) {
    if (frame) frame->SetActive(shown);
    if (hint) hint->SetActive(!shown);
}

// ---------------------------------------------------------------- scrolling

namespace {
float HeightOf(const eng::GameObject* o) {
    const auto* rect = o ? o->GetComponent<eng::RectTransform>() : nullptr;
    return rect ? rect->Size().y : 0;
}
} // namespace

// Content shorter than the view gives 0, so it cannot be scrolled; content of 900 in a view of 600
// gives 300.
float BagScroll::MaxOffset() const { return std::max(HeightOf(content) - HeightOf(view), 0.0f); }

// Clamps the offset, moves the content up by it and hides the items that are not wholly within the
// view. Calling it with the present offset is how the tabs clamp again after a size change.
void BagScroll::ScrollTo(float y) {
    offset = std::clamp(y, 0.0f, MaxOffset());
    if (!content) return;
    if (auto* rect = content->GetComponent<eng::RectTransform>())
        rect->SetAnchoredPosition({rect->AnchoredPosition().x, offset});
    const float viewHeight = HeightOf(view);
    constexpr float kSlack = 1; // rounding of the grid's spacing
    for (eng::GameObject* item : content->Children()) {
        const auto* rect = item->GetComponent<eng::RectTransform>();
        if (!rect) continue;
        // Distances down from the content's top edge: a centre at y -150 with height 100 gives top
        // 100 and bottom 200. In a view 180 high at offset 0 that item is hidden, since 200 is
        // beyond 181.
        const float top = -rect->AnchoredPosition().y - rect->Size().y / 2;
        const float bottom = top + rect->Size().y;
        const bool inside = top >= offset - kSlack && bottom <= offset + viewHeight + kSlack;
        // Scaling to zero leaves the item active, so it keeps its event subscriptions while out of
        // view.
        item->transform().localScale = inside ? eng::Vec3{1, 1, 1} : eng::Vec3{0, 0, 0};
    }
}

void BagScroll::Update() {
    const eng::Input& in = world().input();
    if (!view) return;
    // Converted to canvas units, the units of the offset and the rectangles, so the content
    // follows the pointer one to one.
    const eng::Vec2 at = world().ui().ScreenToCanvas(in.pointerPosition);
    if (in.pointerDownThisFrame) {
        // A drag counts only if the press began inside the view; sliding into it from elsewhere
        // does not scroll.
        dragging_ = world().ui().CanvasRect(*view).Contains(at);
        lastY_ = at.y;
        return;
    }
    if (!dragging_) return;
    if (!in.pointerHeld) {
        dragging_ = false;
        return;
    }
    if (at.y != lastY_) ScrollTo(offset + at.y - lastY_); // dragging up shows the rows below
    // Follows the pointer even while the offset is held at an end, so turning back moves the list
    // at once.
    lastY_ = at.y;
}

// ---------------------------------------------------------------- BagUI

void BagUI::Start() { WireTabs(); }

void BagUI::WireTabs() {
    // Both Start and OnEnable come here, and OnEnable does so at each opening; without the flag
    // every opening would add another listener to the tabs.
    if (tabsWired_) return;
    tabsWired_ = true;
    if (btnShowLift) btnShowLift->onClick.AddListener([this] { ShowLiftUI(); });
    if (btnShowSkin) btnShowSkin->onClick.AddListener([this] { ShowSkinUI(); });
}

void BagUI::OnEnable() {
    WireTabs(); // opened and tapped within its first frame
    // Enabled while the scene is still being built: nothing to show yet.
    if (!GameManager::Instance || !GameConfig::Instance) return;
    OnStart();
}

void BagUI::OnStart() {
    ShowLiftUI();
    if (bottomBag) ShowBagDetails(bottomBag->frame, bottomBag->hint, false);
    _bagList = GameManager::Instance ? GameManager::Instance->GetBagLiftTool() : std::vector<LiftTool*>{};
    // Items go back to the pool before the list is cleared, as the list holds the pointers needed
    // to return them. InitLiftUI also takes each new item's index from the list's size, so it must
    // start empty.
    for (LiftToolUI* item : liftUIs)
        if (item) item->ReturnToPool();
    liftUIs.clear();
    for (LiftTool* tool : _bagList) InitLiftUI(tool);
    // A null tool makes an empty slot; these follow the real tools in the grid.
    for (int i = 0; i < kEmptySlots; ++i) InitLiftUI(nullptr);
    // Second placement, now that the total is known: InitLiftUI placed each item as if it were the
    // last one, which is wrong for a row that filled up afterwards.
    const int n = static_cast<int>(liftUIs.size());
    for (int i = 0; i < n; ++i)
        if (liftUIs[static_cast<size_t>(i)]) PlaceAt(liftUIs[static_cast<size_t>(i)]->gameObject(), _grid.CellCentre(i, n), _grid.cellSize);
    if (liftToolsTrans) {
        if (auto* rect = liftToolsTrans->GetComponent<eng::RectTransform>()) {
            const int items = static_cast<int>(_bagList.size()) + kEmptySlots;
            rect->sizeDelta = {rect->sizeDelta.x, _grid.HeightFor(items)};
        }
    }
    // Has to come after the height above, which it reads, and before ScrollTo, whose limit depends
    // on the content and the view.
    FitCard(liftToolsTrans);
    if (scroll) scroll->ScrollTo(0);
    if (skinsUI) skinsUI->SetUp();
}

// The card grows with its grid up to maxGridHeight, and beyond that the grid scrolls. With
// cardChrome 200 and a maximum of 600, a grid of 400 makes a card of 600 and a grid of 900 one of
// 800. A maximum of zero or less turns the fitting off.
void BagUI::FitCard(const eng::GameObject* grid) {
    if (!card || maxGridHeight <= 0 || !grid) return;
    const auto* rect = grid->GetComponent<eng::RectTransform>();
    if (!rect) return;
    const float height = cardChrome + std::min(rect->sizeDelta.y, maxGridHeight);
    if (height == card->sizeDelta.y) return;
    card->SetKeepingChildren(card->anchorMin, card->anchorMax, card->pivot, {card->sizeDelta.x, height},
                             card->AnchoredPosition());
}

// The open tab's own button is disabled, so it cannot be tapped again. The event is sent on each
// call, including the one OnStart makes through ShowLiftUI at every opening.
void BagUI::MarkTab(bool skins) {
    if (btnShowLift) btnShowLift->interactable = skins;
    if (btnShowSkin) btnShowSkin->interactable = !skins;
    if (markLift) markLift->SetActive(!skins);
    if (markSkin) markSkin->SetActive(skins);
    SendEvents::CustomEvent(skins ? "Show_Skin_UI" : "Show_Lift_UI");
}

void BagUI::ShowLiftUI() {
    MarkTab(false);
    if (skinsUI) skinsUI->gameObject().SetActive(false);
    if (pnlLiftUI) pnlLiftUI->SetActive(true);
    FitCard(liftToolsTrans);
    if (scroll) scroll->ScrollTo(scroll->offset); // the view may have changed with the card
}

void BagUI::ShowSkinUI() {
    MarkTab(true);
    if (pnlLiftUI) pnlLiftUI->SetActive(false);
    if (skinsUI) {
        skinsUI->gameObject().SetActive(true);
        FitCard(skinsUI->skinTrans);
        if (skinsUI->scroll) skinsUI->scroll->ScrollTo(skinsUI->scroll->offset);
    }
}

// Refits the card for whichever tab is open without switching tabs, so no tab event is sent.
void BagUI::FitCardToTab() {
    BagScroll* shown = SkinsShown() && skinsUI ? skinsUI->scroll : scroll;
    FitCard(SkinsShown() && skinsUI ? skinsUI->skinTrans : liftToolsTrans);
    if (shown) shown->ScrollTo(shown->offset);
}

bool BagUI::SkinsShown() const { return skinsUI && skinsUI->gameObject().activeSelf(); }

void BagUI::InitLiftUI(LiftTool* _tool) {
    if (!Pool::Instance) return;
    _liftTool = Pool::Instance->Take<LiftToolUI>(Helper::PoolIndex::LiftToolUI);
    if (!_liftTool) return;
    eng::GameObject& item = _liftTool->gameObject();
    item.SetName("Item" + std::to_string(liftUIs.size())); // its place in the grid, for the driver's paths
    item.SetParent(liftToolsTrans);
    // Needed for a reused item: ScrollTo may have left it scaled to zero when it was last in the
    // grid.
    item.transform().localScale = {1, 1, 1};
    PlaceAt(item, _grid.CellCentre(static_cast<int>(liftUIs.size()), static_cast<int>(liftUIs.size()) + 1),
            _grid.cellSize);
    _liftTool->SetUp(this, _tool);
    liftUIs.push_back(_liftTool);
}

// An index outside the list falls back to white. ShowState asks for 1 for the skin in use and 0
// for one merely owned.
eng::Color BagUI::GetColorTitles(int _index) const {
    if (_index < 0 || static_cast<size_t>(_index) >= colorTitles.size()) return {1, 1, 1, 1};
    return colorTitles[static_cast<size_t>(_index)];
}

void BagUI::Exit() {
    if (UIAnimation* anim = gameObject().GetComponent<UIAnimation>()) anim->ShowUI(false);
    else gameObject().SetActive(false);
}

// ---------------------------------------------------------------- BottomBag

void BottomBag::SetUpBottom(LiftTool* _tool, std::function<void()> _equipFunction, std::function<void()> _BuyFunction,
                            std::function<void()> _WatchAds) {
    if (!_tool) return;
    ShowBagDetails(frame, hint, true);
    GameManager* gm = GameManager::Instance;
    if (iconItem) iconItem->sprite = _tool->icon;
    if (txtTitle) txtTitle->text = _tool->name;
    if (txtDescription) {
        const int64_t reward = WholeReward(gm ? gm->LiftRewardByTool(*_tool) : 0.0f);
        txtDescription->text = "Muscle Gain: " + ConvertMoney::ConvertLongNumToMoneyText(reward, 2);
    }
    // Hides every group before one is chosen: group 0 serves an owned tool, group 1 one still to
    // be bought.
    ShowOnly(functions, functions.size());
    if (_tool->Owned) {
        ShowOnly(functions, 0);
        if (_equipFunction) ReplaceClick(btnEquip, std::move(_equipFunction));
        ShowEquip(btnEquip, _tool->Using);
        return;
    }
    ShowOnly(functions, 1);
    if (_BuyFunction && btnBuy) {
        ReplaceClick(btnBuy, std::move(_BuyFunction));
        SetLabel(btnBuy, ConvertMoney::ConvertLongNumToMoneyText(_tool->price, 2));
        // Whether the gold suffices is worked out when the details are shown; buyMarks holds the
        // affordable sprite at 0 and the other at 1.
        btnBuy->interactable = gm && gm->EnoughGoldToBuyTool(*_tool);
        if (buyMark) buyMark->sprite = buyMarks[btnBuy->interactable ? 0 : 1];
    }
    if (_WatchAds) ReplaceClick(btnWatchAds, std::move(_WatchAds));
}

// Add and Remove must name the same object and method, so that a disabled panel no longer receives
// selections.
void BottomBag::OnEnable() { GameEvents::OnShowToolInfor.Add(this, &BottomBag::SetUpBottom); }
void BottomBag::OnDisable() { GameEvents::OnShowToolInfor.Remove(this, &BottomBag::SetUpBottom); }

// ---------------------------------------------------------------- skins

void SkinsUI::SetUp() {
    if (skinTrans) {
        const std::vector<eng::GameObject*> children = skinTrans->Children();
        for (size_t i = children.size(); i-- > 0;) {
            children[i]->SetActive(false); // gone from the screen now, destroyed at the end of the frame
            world().Destroy(children[i]);
        }
    }
    skinUIs.clear();
    if (details) ShowBagDetails(details->frame, details->hint, false);
    if (!GameManager::Instance || !GameConfig::Instance || !skinUIPrefab || !skinTrans) return;
    const Helper::Gender gender = GameConfig::Instance->gameData.Gender();
    // A reference to the manager's own list, not a copy: each item keeps a pointer to its element,
    // so the list must not reallocate while the items are in use.
    std::vector<Model>& models = GameManager::Instance->GetAllModel();
    for (size_t i = 0; i < models.size(); ++i) {
        // Entry 0 is left out for a boy and entry 1 for a girl. With 5 models a boy gets Skin1 to
        // Skin4 in cells 0 to 3, so a name's number and its cell can differ.
        if (i == 0 && gender == Helper::Gender::Boy) continue;
        if (i == 1 && gender == Helper::Gender::Girl) continue;
        eng::GameObject* copy = world().Instantiate(skinUIPrefab->gameObject(), skinTrans);
        copy->SetName("Skin" + std::to_string(i)); // its catalog index, for the driver's paths
        copy->SetActive(true);
        auto* item = copy->GetComponent<SkinUI>();
        item->SetUp(&models[i]);
        skinUIs.push_back(item);
    }
    const int n = static_cast<int>(skinUIs.size());
    for (int i = 0; i < n; ++i) PlaceAt(skinUIs[static_cast<size_t>(i)]->gameObject(), grid.CellCentre(i, n), grid.cellSize);
    if (auto* rect = skinTrans->GetComponent<eng::RectTransform>())
        rect->sizeDelta = {rect->sizeDelta.x, grid.HeightFor(static_cast<int>(skinUIs.size()))};
    if (scroll) scroll->ScrollTo(0);
}

void SkinUI::SetUp(Model* _model) {
    model = _model;
    ShowState();
    // Uses the assigned button, else one on the object, else a new one. An existing button is
    // cleared first, so a repeated setup does not open the details twice per tap.
    if (!button) button = gameObject().GetComponent<eng::Button>();
    if (!button) button = gameObject().AddComponent<eng::Button>();
    else button->onClick.RemoveAllListeners();
    button->onClick.AddListener([this] { ShowInforSkin(); });
}

void SkinUI::ShowState() {
    if (!model) return;
    if (txtName) txtName->text = model->name;
    if (icon) icon->sprite = model->icon;
    const BagUI* bag = UIManager::Instance && UIManager::Instance->mainUI ? UIManager::Instance->mainUI->bagUI : nullptr;
    if (txtTitle) {
        if (model->Owned) {
            txtTitle->text = OwnedTitle(model->Using);
            const int index = model->Using ? 1 : 0;
            txtTitle->color = bag ? bag->GetColorTitles(index) : eng::Color{1, 1, 1, 1};
        } else {
            txtTitle->text = kBagFree;
        }
    }
    if (imgIconAds) imgIconAds->gameObject().SetActive(!model->Owned);
}

eng::Task SkinUI::SelectLater() {
    // The selection comes after a short wait, during which the model may have changed, hence the
    // second test of it.
    co_await eng::WaitSeconds{world().clock().scaledDeltaTime};
    if (model) ShowInforSkin();
}

void SkinUI::ShowInforSkin() {
    // The order matters: the event makes the subscribed skin buttons tappable again, this one
    // included, and only then is this one disabled to mark it as selected.
    GameEvents::OnEnableSkinNotSelectedMethod();
    if (button) button->interactable = false;
    // The actions capture this item, so it must outlive their stay on the details buttons.
    GameEvents::OnShowSkinInforMethod(model, [this] { EquipSkin(); }, [this] { WatchAds(); });
}

void SkinUI::EquipSkin() {
    if (!model) return;
    if (GameManager::Instance) GameManager::Instance->EquipModel(*model);
    // Sent again so that the details read the changed flags, for instance to grey the equip
    // button.
    GameEvents::OnShowSkinInforMethod(model, [this] { EquipSkin(); }, [this] { WatchAds(); });
}

void SkinUI::WatchAds() {
    if (!model || !MAXManager::Instance) return;
    MAXManager::Instance->ShowRewardAds(
        [this] {
            // Runs later than the tap, so the model is tested again. The purchase happens only in
            // this callback, and the event after it moves the details from the ad button to the
            // equip button once the skin is owned.
            if (!model) return;
            if (GameManager::Instance) GameManager::Instance->BuyNewModel(*model);
            GameEvents::OnShowSkinInforMethod(model, [this] { EquipSkin(); }, [this] { WatchAds(); });
        },
        "unlock_skin_" + model->name);
}

// Listens to OnEquipNewTool, so enabled skin items redraw on that event, including the one that
// was in use before.
void SkinUI::OnEquipNewSkin() { ShowState(); }

void SkinUI::OnEnableSkinNotSelected() {
    if (button) button->interactable = true;
}

void SkinUI::OnEnable() {
    GameEvents::OnEquipNewTool.Add(this, &SkinUI::OnEquipNewSkin);
    GameEvents::OnEnableSkinNotSelected.Add(this, &SkinUI::OnEnableSkinNotSelected);
    // The skin in use selects itself whenever its item is enabled, which fills the details without
    // a tap.
    if (model && model->Owned && model->Using) StartTask(SelectLater());
}

void SkinUI::OnDisable() {
    GameEvents::OnEquipNewTool.Remove(this, &SkinUI::OnEquipNewSkin);
    GameEvents::OnEnableSkinNotSelected.Remove(this, &SkinUI::OnEnableSkinNotSelected);
}

// Points a copy's members at its own widgets instead of the prefab's; a new widget member needs a
// line here too. The model is cleared, so OnEnable does not select anything until SetUp has
// supplied one.
void SkinUI::RemapReferences(const eng::CloneMap& map) {
    map.Remap(imgBackground);
    map.Remap(txtName);
    map.Remap(txtTitle);
    map.Remap(icon);
    map.Remap(txtOwned);
    map.Remap(imgIconAds);
    map.Remap(button);
    model = nullptr;
}

void ButtonSkins::SetUpSkin(Model* _model, std::function<void()> _Equip, std::function<void()> _WatchAds) {
    if (!_model) return;
    ShowBagDetails(frame, hint, true);
    if (iconItem) iconItem->sprite = _model->icon;
    if (txtTitle) txtTitle->text = _model->name;
    // Works like the tool details, except that group 1 offers only the ad: skins have no price in
    // gold here.
    ShowOnly(functions, functions.size());
    if (!_model->Owned) {
        ShowOnly(functions, 1);
        if (_WatchAds) ReplaceClick(btnWatchAds, std::move(_WatchAds));
        return;
    }
    ShowOnly(functions, 0);
    if (_Equip) ReplaceClick(btnEquip, std::move(_Equip));
    ShowEquip(btnEquip, _model->Using);
}

void ButtonSkins::OnEnable() { GameEvents::OnShowSkinInfor.Add(this, &ButtonSkins::SetUpSkin); }
void ButtonSkins::OnDisable() { GameEvents::OnShowSkinInfor.Remove(this, &ButtonSkins::SetUpSkin); }
