/*
 * Binds a pooled item to a tool and draws it as in use, owned, for sale or empty. A click, or the
 * delayed task for the tool in use, goes through ShowInforTool, which hands the details panel
 * three callbacks; these pass the tool to GameManager, directly or after an advertisement. Two
 * events, subscribed while the item is enabled, redraw it and make it clickable again.
 * PrepareToUse must run before SetUp, since it clears the tool.
 */
#include "ui/lift_tool_ui.h"

#include "ads/max_manager.h"
#include "ads/send_events.h"
#include "core/catalog.h"
#include "core/convert_money.h"
#include "core/game_events.h"
#include "economy/game_manager.h"
#include "engine/world.h"
#include "ui/bag_ui.h"

#include <string>

namespace {

// Null for a missing bag or an index past its list; SetBackground then keeps the image's current
// look.
const BagBackground* Background(const BagUI* bag, size_t index) {
    return bag && index < bag->backgrounds.size() ? &bag->backgrounds[index] : nullptr;
}

void SetBackground(eng::Image* image, const BagUI* bag, size_t index) {
    const BagBackground* look = Background(bag, index);
    if (!image || !look) return;
    image->sprite = look->sprite;
    image->color = look->color;
}

eng::Color TitleColor(const BagUI* bag, int index) { return bag ? bag->GetColorTitles(index) : eng::Color{1, 1, 1, 1}; }

} // namespace

void LiftToolUI::SetUp(BagUI* _bagUI, LiftTool* _tool) {
    bagUI = _bagUI;
    tool = _tool;
    if (!_tool) {
        if (content) content->SetActive(false);
        SetBackground(imgBackground, _bagUI, 2);
        if (button) button->interactable = false;
        return;
    }
    if (content) content->SetActive(true);
    if (txtName) txtName->text = _tool->name;
    if (icon) icon->sprite = _tool->icon;
    if (_tool->Owned) {
        ShowOwnedState();
    } else {
        if (txtTitle) {
            txtTitle->text = ConvertMoney::ConvertLongNumToMoneyText(_tool->price, 2);
            txtTitle->color = TitleColor(bagUI, 2);
        }
        SetBackground(imgBackground, bagUI, 3);
        if (imgMoneyIcon) imgMoneyIcon->gameObject().SetActive(true);
    }
    if (!button) button = gameObject().GetComponent<eng::Button>();
    if (!button) button = gameObject().AddComponent<eng::Button>();
    button->interactable = true;
    // An item can be set up more than once: without dropping the old listener, one click would
    // call ShowInforTool twice.
    if (clickListener_) button->onClick.RemoveListener(clickListener_);
    clickListener_ = button->onClick.AddListener([this] { ShowInforTool(); });
}

// The tool must not be null; both callers check. Colours and backgrounds number the states the
// opposite way round: in use is title colour 1 but background 0.
void LiftToolUI::ShowOwnedState() {
    const bool inUse = tool->Using;
    if (txtTitle) {
        txtTitle->text = OwnedTitle(inUse);
        txtTitle->color = TitleColor(bagUI, inUse ? 1 : 0);
    }
    SetBackground(imgBackground, bagUI, inUse ? 0 : 1);
    if (imgMoneyIcon) imgMoneyIcon->gameObject().SetActive(false);
    if (inUse && gameObject().activeInHierarchy()) StartTask(SelectLater());
}

eng::Task LiftToolUI::SelectLater() {
    // Waits as long as the current frame lasted, then tests the tool again because it may have
    // been cleared meanwhile.
    co_await eng::WaitSeconds{world().clock().scaledDeltaTime};
    if (tool) ShowInforTool();
}

void LiftToolUI::ShowInforTool() {
    GameEvents::OnEnableButtonMethod();
    // The event above re-enables items that hold a tool, this one included, so disabling must
    // follow it to keep the selected item unclickable.
    if (button) button->interactable = false;
    GameEvents::OnShowToolInforMethod(
        tool, [this] { EquipItem(); }, [this] { BuyItem(); }, [this] { WatchAds(); });
}

void LiftToolUI::EquipItem() {
    if (!tool) return;
    SendEvents::CustomEvent("Bag_equip_weight_" + tool->name);
    if (GameManager::Instance) GameManager::Instance->EquipToolOwned(*tool);
}

void LiftToolUI::BuyItem() {
    if (tool && GameManager::Instance) GameManager::Instance->BuyNewLiftTool(*tool);
}

void LiftToolUI::WatchAds() {
    if (!tool || !MAXManager::Instance) return;
    MAXManager::Instance->ShowRewardAds(
        [this] {
            // The item may have gone back to the pool while the advertisement ran, so the tool is
            // tested again.
            if (tool && GameManager::Instance) GameManager::Instance->GetNewLiftTool(*tool, false);
        },
        "Bag_unlock_Lifttool_" + tool->name);
}

void LiftToolUI::OnEquipNewTool() {
    if (!tool) return;
    if (tool->Owned) {
        ShowOwnedState();
        return;
    }
    if (txtTitle) {
        txtTitle->text = std::to_string(tool->price);
        txtTitle->color = TitleColor(bagUI, 2);
    }
    if (imgMoneyIcon) imgMoneyIcon->gameObject().SetActive(true);
}

void LiftToolUI::OnEnableButton() {
    // The tool test keeps empty slots unclickable.
    if (button && tool) button->interactable = true;
}

void LiftToolUI::PrepareToUse() {
    tool = nullptr;
    bagUI = nullptr;
    // Ends a SelectLater left from the previous use, which could otherwise select the newly bound
    // tool.
    StopAllTasks();
    if (content) content->SetActive(true);
    if (button) button->interactable = true;
}

void LiftToolUI::ReturnToPool() {
    if (tool) {
        if (button) button->onClick.RemoveAllListeners();
        clickListener_ = 0;
        tool = nullptr;
    }
    GenericPoolableObject::ReturnToPool();
}

void LiftToolUI::OnEnable() {
    GameEvents::OnEquipNewTool.Add(this, &LiftToolUI::OnEquipNewTool);
    GameEvents::OnEnableButton.Add(this, &LiftToolUI::OnEnableButton);
}

void LiftToolUI::OnDisable() {
    GameEvents::OnEquipNewTool.Remove(this, &LiftToolUI::OnEquipNewTool);
    GameEvents::OnEnableButton.Remove(this, &LiftToolUI::OnEnableButton);
}

void LiftToolUI::RemapReferences(const eng::CloneMap& map) {
    map.Remap(imgBackground);
    map.Remap(content);
    map.Remap(txtName);
    map.Remap(icon);
    map.Remap(TitleBackground);
    map.Remap(txtTitle);
    map.Remap(imgMoneyIcon);
    map.Remap(button);
    // The copied id belongs to the source's button; zero keeps SetUp from using it to remove a
    // listener here.
    clickListener_ = 0;
}
