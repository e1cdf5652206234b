// lift_tool_ui.h: one item of the bag's grid of lift tools: a tool the player owns, the next tool
// for sale, or an empty slot. Items are borrowed from the pool for as long as the bag is built.
#pragma once
#include "engine/task.h"
#include "engine/ui.h"
#include "services/pool.h"

struct LiftTool;
class BagUI;

class LiftToolUI : public eng::Copyable<LiftToolUI, GenericPoolableObject> {
public:
    eng::Image* imgBackground = nullptr;
    eng::GameObject* content = nullptr; // everything inside the item; hidden for an empty slot
    eng::Text* txtName = nullptr;
    eng::Image* icon = nullptr;
    eng::Image* TitleBackground = nullptr;
    eng::Text* txtTitle = nullptr;
    eng::Image* imgMoneyIcon = nullptr; // the coin beside a price
    LiftTool* tool = nullptr;           // none for an empty slot
    eng::Button* button = nullptr;
    BagUI* bagUI = nullptr;

    // Shows the item for a tool, or as an empty slot when there is none.
    void SetUp(BagUI* _bagUI, LiftTool* _tool);
    // The item's click action: selects it and fills the details panel.
    void ShowInforTool();
    // The three actions handed to the details panel.
    void EquipItem();
    void BuyItem();
    void WatchAds();

    // Event handlers.
    void OnEquipNewTool();
    void OnEnableButton();

    void PrepareToUse() override;
    void ReturnToPool() override;
    void OnEnable() override;
    void OnDisable() override;
    void RemapReferences(const eng::CloneMap& map) override;

private:
    // The in-use or owned look of an owned tool, with the delayed selection of the tool in use.
    void ShowOwnedState();
    eng::Task SelectLater();
    eng::ListenerId clickListener_ = 0;
};
