// game_manager_ownership.cpp: GameManager's ownership of lift tools and skins: the owned and
// unowned lists, the tool in hand, buying, offers and equipping.
#include "economy/game_manager.h"

#include "economy/game_manager_shared.h"
#include "ads/max_manager.h"
#include "ads/send_events.h"
#include "core/game_events.h"
#include "engine/log.h"
#include "gameplay/char_controller.h"
#include "ui/ui_manager.h"

#include <algorithm>

using game_manager_shared::Data;
using game_manager_shared::PlaySound;

// Keeps the Owned and Using flags of the catalogue's tools and of the models, and answers
// questions about them. The flags are the source: ToolsOwned and ToolsNotOwned are lists of
// pointers into the catalogue, filled from the flags, so after a flag changes they must be filled
// again before the queries that read them agree with it. Granting or equipping a tool moves the
// Using flag, saves the product data, raises events and runs InitGame. Tools and models are
// matched by name, and a name that is not found yields index 0.
int32_t GameManager::GetIndexToolByName(const std::string& _name) const {
    const auto& tools = Catalog();
    for (size_t i = 0; i < tools.size(); ++i)
        if (tools[i].name == _name) return static_cast<int32_t>(i);
    eng::LogLine("no Index Tool");
    return 0;
}

void GameManager::GetToolsOwned() {
    ToolsOwned.clear();
    for (LiftTool& t : Catalog())
        if (t.Owned) ToolsOwned.push_back(&t);
}

void GameManager::GetToolsNotOwned() {
    ToolsNotOwned.clear();
    for (LiftTool& t : Catalog())
        if (!t.Owned) ToolsNotOwned.push_back(&t);
}

// Searches ToolsOwned rather than the catalogue, so GetToolsOwned must have run since the last
// change of ownership.
LiftTool* GameManager::GetToolUsing() const {
    for (LiftTool* t : ToolsOwned)
        if (t->Using) return t;
    eng::LogLine("No any tool using");
    return nullptr;
}

void GameManager::SetupToolUsing() {
    GameEvents::OnChangeLiftToolMethod();
    if (uiManager) uiManager->SetUpToolUsing();
}

// Copies the owned list, then adds the first unowned tool in catalogue order, so the bag shows one
// tool still to be won.
std::vector<LiftTool*> GameManager::GetBagLiftTool() const {
    std::vector<LiftTool*> bag = ToolsOwned;
    if (!ToolsNotOwned.empty()) bag.push_back(ToolsNotOwned.front());
    return bag;
}

std::vector<LiftTool*> GameManager::GetNextTools() const {
    // Capping at the list's size keeps the end iterator below in range when fewer tools than
    // NEXTTOOLS remain.
    const size_t n = std::min<size_t>(Constants::NEXTTOOLS, ToolsNotOwned.size());
    return std::vector<LiftTool*>(ToolsNotOwned.begin(), ToolsNotOwned.begin() + static_cast<std::ptrdiff_t>(n));
}

LiftTool* GameManager::GetMaxToolValueOwned() const {
    LiftTool* best = nullptr;
    for (LiftTool* t : ToolsOwned)
        if (!best || t->value > best->value) best = t;
    return best;
}

LiftTool* GameManager::NextItembyTool(const LiftTool& _tool, int32_t _range) const {
    auto& tools = Catalog();
    if (tools.empty()) return nullptr;
    const int64_t last = static_cast<int64_t>(tools.size()) - 1;
    // The sum is made in 64 bits so that a large range cannot overflow, then held to the
    // catalogue: with 10 tools, index 8 and range 5 give 13, which becomes 9.
    const int64_t at = std::clamp<int64_t>(static_cast<int64_t>(GetIndexToolByName(_tool.name)) + _range, 0, last);
    return &tools[static_cast<size_t>(at)];
}

LiftTool* GameManager::NextItembyTool(int32_t _Range) const {
    LiftTool* best = GetMaxToolValueOwned();
    return best ? NextItembyTool(*best, _Range) : nullptr;
}

bool GameManager::EnoughGoldToBuyTool(const LiftTool& _tool) const { return Data().Gold() >= _tool.price; }

Model* GameManager::GetModelUsing() const {
    for (Model& m : GetAllModel())
        if (m.Owned && m.Using) return &m;
    return nullptr;
}

int32_t GameManager::GetModelIndexByName(const std::string& _modelName) const {
    const auto& models = GetAllModel();
    for (size_t i = 0; i < models.size(); ++i)
        if (models[i].name == _modelName) return static_cast<int32_t>(i);
    return 0;
}

std::vector<Model>& GameManager::GetAllModel() const { return GameConfig::Instance->gameTools.models; }

bool GameManager::GetNewLiftTool(LiftTool& _tool, bool /*temp*/) {
    const int32_t i = GetIndexToolByName(_tool.name);
    // The old tool is released before the new one is marked. In the other order, granting the tool
    // already in hand would leave it with Using false.
    if (toolUsing) toolUsing->Using = false;
    LiftTool& tool = Catalog()[static_cast<size_t>(i)];
    tool.Owned = true;
    tool.Using = true;
    SendEvents::CustomEvent("Unlock_weight" + tool.name);
    // Saved once both flags are set, so the stored data names the new tool as owned and in use.
    GameConfig::Instance->SaveProductData();
    GameEvents::OnEquipNewToolMethod();
    GameEvents::OnCreateEffectMethod(Helper::TypeEffect::BuyNewItem);
    if (uiManager) uiManager->OnBuyNewItem(i);
    InitGame();
    return true;
}

void GameManager::BuyNewLiftTool(LiftTool& _tool) {
    if (Data().Gold() < _tool.price) {
        eng::LogLine("have no money");
        return;
    }
    const int64_t price = _tool.price;
    // The gold is taken after the grant, so the events raised inside GetNewLiftTool still see the
    // balance from before the purchase.
    if (GetNewLiftTool(_tool, false)) {
        PlaySound("BuyItem");
        ChangeGold(-price);
        GameEvents::OnShowTutorialMethod(Helper::LocationTutorial::BuyItem);
    }
}

void GameManager::OfferItem(LiftTool& _tool, bool Equip) {
    if (Equip) {
        GetNewLiftTool(_tool, false);
        return;
    }
    // Without Equip only the ownership changes here; toolUsing and the Using flags stay as they
    // are.
    _tool.Owned = true;
    GameEvents::OnCreateEffectMethod(Helper::TypeEffect::BuyNewItem);
    if (uiManager) uiManager->OnBuyNewItem(GetIndexToolByName(_tool.name));
}

void GameManager::OfferItem() {
    if (MAXManager::Instance) MAXManager::Instance->ShowRewardAds([this] { RewardItemOffer(); }, "Next2ItemEternal");
}

void GameManager::RewardItemOffer() {
    if (!toolUsing) return;
    auto& tools = Catalog();
    // The index is taken once, before any grant, so both offers count from the tool that was in
    // hand at the start. With 10 tools and index 3, tool 4 becomes owned and tool 5 owned and
    // equipped; at index 8 only tool 9 is given and nothing is equipped.
    const size_t a = static_cast<size_t>(GetIndexToolByName(toolUsing->name));
    if (a + 1 < tools.size()) OfferItem(tools[a + 1], false);
    if (a + 2 < tools.size()) GetNewLiftTool(tools[a + 2], false);
}

void GameManager::EquipToolOwned(LiftTool& _tool) {
    const int32_t i = GetIndexToolByName(_tool.name);
    if (i < 0 || !_tool.Owned) {
        eng::LogLine("Can't find tool");
        return;
    }
    if (toolUsing) toolUsing->Using = false;
    Catalog()[static_cast<size_t>(i)].Using = true;
    GameConfig::Instance->SaveProductData();
    InitGame();
    GameEvents::OnEquipNewToolMethod();
}

void GameManager::RewardNext5Item() { StartBoost(BoostKind::next5item); }

void GameManager::BuyNewModel(Model& _model) {
    const int32_t i = GetModelIndexByName(_model.name);
    Model& m = GetAllModel()[static_cast<size_t>(i)];
    // Set before EquipModel, which saves the product data, and needed by GetModelUsing, which
    // skips models that are not owned.
    m.Owned = true;
    EquipModel(m);
}

void GameManager::EquipModel(Model& _model) {
    // Released first, so that equipping the model already in use still ends with its flag set.
    if (Model* using_ = GetModelUsing()) using_->Using = false;
    _model.Using = true;
    if (charController) charController->NewModel();
    GameEvents::OnEquipNewToolMethod();
    if (!gameConfig) gameConfig = GameConfig::Instance;
    gameConfig->SaveProductData();
}
