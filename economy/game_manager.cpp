/*
 * Turns finished lifts into lift points, sells those for gold, and spends gold on upgrade levels
 * and tools, with timed boosts and a battle score alongside. Numbers live in the player record
 * reached through Data(); ownership lives in the Owned and Using flags of the catalogue, and
 * InitGame rebuilds the pointer lists from those flags. A boost passes through StartBoost, a
 * waiting coroutine and EndBoost, tied together by a run id. GameConfig::Instance must exist
 * before OnStart and before any method that reads the record or the catalogue.
 */
#include "economy/game_manager.h"

#include "ads/max_manager.h"
#include "ads/send_events.h"
#include "core/game_config.h"
#include "core/game_events.h"
#include "core/haptics.h"
#include "core/numeric.h"
#include "engine/log.h"
#include "engine/services.h"
#include "engine/world.h"
#include "gameplay/ais_manager.h"
#include "gameplay/camera_controller.h"
#include "gameplay/char_controller.h"
#include "services/audio_manager.h"
#include "ui/ui_manager.h"

#include <algorithm>

namespace {
// CharScale answers with this height while gameConfig is still unset, that is before OnStart or
// EquipModel has stored it.
constexpr float kFallbackHeight = 4.4f;

// Dereferences the instance without a check, so callers must run while a GameConfig exists.
GameData& Data() { return GameConfig::Instance->gameData; }

void PlaySound(const char* name) {
    if (AudioManager::Instance) AudioManager::Instance->Play(name);
}
} // namespace

// Hands out the live vector. toolUsing, ToolsOwned, ToolsNotOwned and the lent-tool pointers all
// point into it, so adding or removing entries while they are held would leave them dangling.
std::vector<LiftTool>& GameManager::Catalog() const { return GameConfig::Instance->gameTools.liftTools; }

// ---------------------------------------------------------------- start of play

void GameManager::OnStart() {
    gameConfig = GameConfig::Instance;
    uiManager = UIManager::Instance;
    gameConfig->SetGameMode(Helper::GameMode::Main);
    if (uiManager) uiManager->startMain();
    if (charController) charController->OnStart();
    // Fills toolUsing and the tool lists, which stay empty or stale until this call.
    InitGame();
    if (uiManager) uiManager->OpenOfflineUI();
    if (cameraController) cameraController->OnStart();
    if (aisManager) aisManager->OnStart();
}

void GameManager::InitGame() {
    // The order matters: GetToolUsing searches ToolsOwned, so that list must be fresh first, and
    // SetupToolUsing announces the tool only after toolUsing has been set.
    GetToolsOwned();
    toolUsing = GetToolUsing();
    GetToolsNotOwned();
    SetupToolUsing();
}

// ---------------------------------------------------------------- rewards and selling

float GameManager::LiftRewardByTool(const LiftTool& _tool) const {
    // The product is formed in 32-bit float before rounding. With Earning 1.5, tool value 3 and
    // muscle 1 it is 4.5, an exact half, and rounds to the even 4; with muscle 2 it is 9.
    const float e = GameConfig::Instance->Earning();
    const float v = static_cast<float>(_tool.value);
    const float x = (e * v) * Data().XMuscle();
    return RoundHalfEvenByFloatSums(x);
}

// With no tool in hand a lift is worth 0.
float GameManager::LiftReward() const { return toolUsing ? LiftRewardByTool(*toolUsing) : 0.0f; }

// The game mode decides where the reward goes: Main adds it to the player record, Battle to the
// battle score alone, and Pause drops it. The float reward is cut to a whole number before the
// wrapping add.
void GameManager::FinishLift(bool /*rightHand*/) {
    const float r = LiftReward();
    switch (GameConfig::Instance->GetGameMode()) {
    case Helper::GameMode::Main:
        Data().SetLift(WrappingAdd(Data().Lift(), FloatToInt64(r)));
        GameEvents::OnLiftChangeMethod();
        GameEvents::OnShowTutorialMethod(Helper::LocationTutorial::FinishLift);
        break;
    case Helper::GameMode::Battle: Instance->battleLift = WrappingAdd(Instance->battleLift, FloatToInt64(r)); break;
    case Helper::GameMode::Pause: break;
    }
}

// The amount is worked out from the current lift points and rate before either is reset. The rate
// returns to its default after the sale, so a raised rate lasts for one sale.
void GameManager::SellLift() {
    PlaySound("btnSell");
    if (UIManager::Instance)
        UIManager::Instance->MoneyPopup(playerCharacter ? playerCharacter->transform().Position() : transform().Position());
    // The lift points pass through a 32-bit float, which holds whole numbers exactly only up to
    // 2^24; 16,777,217 points count as 16,777,216. With 100 points at a rate of 3 the sale brings
    // 300 gold.
    const float amount = Data().GoldPerLift() * static_cast<float>(Data().Lift());
    ChangeGold(FloatToInt64(amount));
    Data().SetLift(0);
    GameEvents::OnLiftChangeMethod();
    Data().SetGoldPerLift(static_cast<float>(Constants::XPERLIFTDEFAULT));
    GameEvents::OnShowTutorialMethod(Helper::LocationTutorial::SellLift);
    GameEvents::OnResetAIMethod();
}

// Sets the rate for the sale that follows at once; SellLift puts the default back.
void GameManager::MultiSell(int32_t XperLift) {
    Data().SetGoldPerLift(static_cast<float>(XperLift));
    SellLift();
}

// Takes a signed amount, negative for spending. The balance is not tested here, so UpgradeItem and
// BuyNewLiftTool compare gold with the price before calling.
void GameManager::ChangeGold(int64_t _offset) {
    Data().SetGold(WrappingAdd(Data().Gold(), _offset));
    GameEvents::OnGoldChangeMethod();
    GameEvents::OnCheckGoldStateMethod();
}

// The value replaces the old multiplier and is not multiplied into it. LiftRewardByTool uses the
// multiplier, hence the earning event.
void GameManager::ChangeXMuscle(float _value) {
    Data().SetXMuscle(_value);
    GameEvents::OnChangeEarningMethod();
}

void GameManager::DoubleHand(bool start) {
    Data().SetDoubleHands(start);
    GameEvents::OnRewardDoubleHandMethod(start);
}

float GameManager::TimeAutoClick() const { return Data().TimeAutoClick(); }

// Despite the parameter's name the value is stored as it is, not added to the current one.
void GameManager::OffsetTimelift(float _offset) {
    Data().SetOffsetTimeLift(_offset);
    GameEvents::OnChangeTimeLiftMethod();
}

void GameManager::OffsetTimeliftOnTap(float _offset) {
    Data().SetOffsetTimeLiftOnTap(_offset);
    GameEvents::OnChangeTimeLiftMethod();
}

float GameManager::OffsetTimeliftOnTap() const { return Data().OffsetTimeLiftOnTap(); }

// Reads the first row of the table, whatever level the player has; an empty table gives 0.
float GameManager::TimeLiftDefault() const {
    const auto& table = GameConfig::Instance->gameTools.TimeLifts;
    return table.empty() ? 0.0f : table[0].speed;
}

// The passed lift counts for an AI only. For the player it is replaced by the battle score during
// a battle and by the recorded lift points otherwise.
float GameManager::CharScale(bool isAI, int64_t _lift) const {
    if (!gameConfig) return kFallbackHeight;
    int64_t lift = _lift;
    if (!isAI) lift = gameConfig->GetGameMode() == Helper::GameMode::Battle ? battleLift : Data().Lift();
    return gameConfig->CharScale(lift);
}

// ---------------------------------------------------------------- upgrades

namespace {
struct UpgradeRow {
    int32_t level;
    size_t rows;
    int64_t price; // price of the row at the level
};

// Gathers what a purchase needs to know about one upgrade track. For an index outside the three
// tracks, known becomes false and the returned row must not be used.
UpgradeRow UpgradeOf(Helper::IndexUpgradeItem index, bool& known) {
    const GameConfig& c = *GameConfig::Instance;
    const GameData& d = c.gameData;
    known = true;
    // Clamps the level so that the lookup stays inside the table: with 10 rows, level 12 reads row
    // 9 and level -1 reads row 0. An empty table has no last row to clamp to and costs 0.
    auto rowPrice = [](const auto& table, int32_t level) -> int64_t {
        if (table.empty()) return 0;
        const size_t at = static_cast<size_t>(std::clamp(level, 0, static_cast<int32_t>(table.size()) - 1));
        return table[at].price;
    };
    switch (index) {
    case Helper::IndexUpgradeItem::TimeLift:
        return {d.LevelLift(), c.gameTools.TimeLifts.size(), rowPrice(c.gameTools.TimeLifts, d.LevelLift())};
    case Helper::IndexUpgradeItem::Earning:
        return {d.LevelEarning(), c.gameTools.Earnings.size(), rowPrice(c.gameTools.Earnings, d.LevelEarning())};
    case Helper::IndexUpgradeItem::OfflineIncome:
        return {d.LevelOfflineIncome(), c.gameTools.OfflineIncomes.size(),
                rowPrice(c.gameTools.OfflineIncomes, d.LevelOfflineIncome())};
    }
    known = false;
    return {0, 0, 0};
}
} // namespace

void GameManager::UpgradeItem(Helper::IndexUpgradeItem _index) {
    RequestHaptic(eng::HapticPulse::Success);
    bool known = false;
    const UpgradeRow row = UpgradeOf(_index, known);
    if (!known) return;
    // The last row is the top level: with 10 rows, level 9 is refused. An empty table makes the
    // limit -1, so level 0 is refused as well.
    if (row.level >= static_cast<int32_t>(row.rows) - 1) return;
    if (Data().Gold() < row.price) return;
    // The price belongs to the row of the current level, read before the level rises; it is what
    // leaving that level costs.
    ChangeGold(-row.price);
    switch (_index) {
    case Helper::IndexUpgradeItem::TimeLift: ChangeLevelLift(1); break;
    case Helper::IndexUpgradeItem::Earning: ChangeLevelEarning(1); break;
    case Helper::IndexUpgradeItem::OfflineIncome: ChangeLevelOfflineIncome(1); break;
    }
    GameEvents::OnShowTutorialMethod(Helper::LocationTutorial::ButtonUpgrade);
}

// Raises a level under the same top-row limit as UpgradeItem, but takes no gold and raises no
// tutorial event.
void GameManager::AdsToUpgradeItem(Helper::IndexUpgradeItem _index) {
    bool known = false;
    const UpgradeRow row = UpgradeOf(_index, known);
    if (!known || row.level >= static_cast<int32_t>(row.rows) - 1) return;
    switch (_index) {
    case Helper::IndexUpgradeItem::TimeLift: ChangeLevelLift(1); break;
    case Helper::IndexUpgradeItem::Earning: ChangeLevelEarning(1); break;
    case Helper::IndexUpgradeItem::OfflineIncome: ChangeLevelOfflineIncome(1); break;
    }
}

// The step may be negative, which is how the five-level boost takes its levels back. No range is
// checked here; callers keep the level inside the table.
void GameManager::ChangeLevelLift(int32_t _value) {
    Data().SetLevelLift(Data().LevelLift() + _value);
    GameEvents::OnChangeTimeLiftMethod();
}

void GameManager::ChangeLevelEarning(int32_t _value) {
    Data().SetLevelEarning(Data().LevelEarning() + _value);
    GameEvents::OnChangeEarningMethod();
}

void GameManager::ChangeLevelOfflineIncome(int32_t _Value) {
    Data().SetLevelOfflineIncome(Data().LevelOfflineIncome() + _Value);
}

// ---------------------------------------------------------------- ownership

int32_t GameManager::GetIndexToolByName(const std::string& _name) const {
    // The first match wins, so names have to be unique in the catalogue. An unknown name is logged
    // and gives index 0, which a caller cannot tell from the first tool.
    const auto& tools = Catalog();
    for (size_t i = 0; i < tools.size(); ++i)
        if (tools[i].name == _name) return static_cast<int32_t>(i);
    eng::LogLine("no Index Tool");
    return 0;
}

// Stores pointers to the catalogue entries, in catalogue order, so a flag changed through the list
// is changed in the catalogue too.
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

// Looks through the owned tools only, so a Using flag on a tool that is not owned is ignored. The
// result is null when no owned tool is in use.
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

// Shows the owned tools plus the next one to unlock: with A and B owned and C and D not, the bag
// is A, B, C.
std::vector<LiftTool*> GameManager::GetBagLiftTool() const {
    std::vector<LiftTool*> bag = ToolsOwned;
    if (!ToolsNotOwned.empty()) bag.push_back(ToolsNotOwned.front());
    return bag;
}

std::vector<LiftTool*> GameManager::GetNextTools() const {
    // Near the end of the catalogue fewer tools may remain than NEXTTOOLS; the smaller count keeps
    // the end iterator inside the list.
    const size_t n = std::min<size_t>(Constants::NEXTTOOLS, ToolsNotOwned.size());
    return std::vector<LiftTool*>(ToolsNotOwned.begin(), ToolsNotOwned.begin() + static_cast<std::ptrdiff_t>(n));
}

// The strict comparison keeps the earlier tool when two have equal values. Without owned tools the
// result is null.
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
    // The sum is taken in 64 bits so it cannot overflow, then clamped to the catalogue: with 10
    // tools, index 7 and a range of 5 give 12, which becomes 9.
    const int64_t at = std::clamp<int64_t>(static_cast<int64_t>(GetIndexToolByName(_tool.name)) + _range, 0, last);
    return &tools[static_cast<size_t>(at)];
}

// Counts from the owned tool with the highest value, which need not be the one in hand.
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

// An unknown name gives 0, the first model, without a log line.
int32_t GameManager::GetModelIndexByName(const std::string& _modelName) const {
    const auto& models = GetAllModel();
    for (size_t i = 0; i < models.size(); ++i)
        if (models[i].name == _modelName) return static_cast<int32_t>(i);
    return 0;
}

std::vector<Model>& GameManager::GetAllModel() const { return GameConfig::Instance->gameTools.models; }

// Gives the player a tool and puts it in hand. The flags are set on the catalogue entry found by
// name, not on the argument.
bool GameManager::GetNewLiftTool(LiftTool& _tool, bool /*temp*/) {
    const int32_t i = GetIndexToolByName(_tool.name);
    // Cleared before the new flag is set, so receiving the tool already in hand leaves it in use.
    if (toolUsing) toolUsing->Using = false;
    LiftTool& tool = Catalog()[static_cast<size_t>(i)];
    tool.Owned = true;
    tool.Using = true;
    SendEvents::CustomEvent("Unlock_weight" + tool.name);
    // Saves after both flags are set, so the stored catalogue holds the new tool as owned and in
    // use.
    GameConfig::Instance->SaveProductData();
    GameEvents::OnEquipNewToolMethod();
    GameEvents::OnCreateEffectMethod(Helper::TypeEffect::BuyNewItem);
    if (uiManager) uiManager->OnBuyNewItem(i);
    // The lists and toolUsing are refreshed here, after the events above.
    InitGame();
    return true;
}

void GameManager::BuyNewLiftTool(LiftTool& _tool) {
    if (Data().Gold() < _tool.price) {
        eng::LogLine("have no money");
        return;
    }
    // Copied before the tool is handed over, so the gold taken equals the price that was checked.
    const int64_t price = _tool.price;
    if (GetNewLiftTool(_tool, false)) {
        PlaySound("BuyItem");
        ChangeGold(-price);
        GameEvents::OnShowTutorialMethod(Helper::LocationTutorial::BuyItem);
    }
}

// Without Equip the tool becomes owned but the one in hand stays. The flag is set on the argument
// itself, so callers have to pass the catalogue entry, as RewardItemOffer does.
void GameManager::OfferItem(LiftTool& _tool, bool Equip) {
    if (Equip) {
        GetNewLiftTool(_tool, false);
        return;
    }
    _tool.Owned = true;
    GameEvents::OnCreateEffectMethod(Helper::TypeEffect::BuyNewItem);
    if (uiManager) uiManager->OnBuyNewItem(GetIndexToolByName(_tool.name));
}

void GameManager::OfferItem() {
    // The reward is handed over as a callback that captures this, so the manager must still exist
    // when it runs.
    if (MAXManager::Instance) MAXManager::Instance->ShowRewardAds([this] { RewardItemOffer(); }, "Next2ItemEternal");
}

void GameManager::RewardItemOffer() {
    if (!toolUsing) return;
    auto& tools = Catalog();
    // The index is read once, because GetNewLiftTool changes toolUsing. From index 3, tool 4
    // becomes owned and tool 5 is owned and put in hand; in a catalogue of 10, index 8 yields only
    // tool 9.
    const size_t a = static_cast<size_t>(GetIndexToolByName(toolUsing->name));
    if (a + 1 < tools.size()) OfferItem(tools[a + 1], false);
    if (a + 2 < tools.size()) GetNewLiftTool(tools[a + 2], false);
}

// Refuses a tool that is not owned, which is why StartLentTool sets Owned first.
void GameManager::EquipToolOwned(LiftTool& _tool) {
    const int32_t i = GetIndexToolByName(_tool.name);
    if (i < 0 || !_tool.Owned) {
        eng::LogLine("Can't find tool");
        return;
    }
    if (toolUsing) toolUsing->Using = false;
    Catalog()[static_cast<size_t>(i)].Using = true;
    GameConfig::Instance->SaveProductData();
    // Runs before the equip event, so listeners already find the new tool in toolUsing.
    InitGame();
    GameEvents::OnEquipNewToolMethod();
}

void GameManager::RewardNext5Item() { StartBoost(BoostKind::next5item); }

void GameManager::BuyNewModel(Model& _model) {
    const int32_t i = GetModelIndexByName(_model.name);
    Model& m = GetAllModel()[static_cast<size_t>(i)];
    // Owned is set first because GetModelUsing counts owned models only and EquipModel ends with a
    // save that has to include it. No gold is taken here.
    m.Owned = true;
    EquipModel(m);
}

void GameManager::EquipModel(Model& _model) {
    // Clears the old flag before setting the new one, so equipping the current model again keeps
    // it in use.
    if (Model* using_ = GetModelUsing()) using_->Using = false;
    _model.Using = true;
    if (charController) charController->NewModel();
    GameEvents::OnEquipNewToolMethod();
    // A model can be equipped before OnStart has stored the pointer.
    if (!gameConfig) gameConfig = GameConfig::Instance;
    gameConfig->SaveProductData();
}

// ---------------------------------------------------------------- timed boosts

// Every boost in one table, in the order of BoostKind. A boost changes the player record at its
// start; a timed task on the game clock waits its duration and takes the change back. Each start
// is a run of its own, so a boost started twice ends twice.
const GameManager::BoostRule GameManager::kBoosts[kBoostKinds] = {
    {BoostKind::AutoClick, Constants::timeAutoClick, &GameManager::StartAutoClick, &GameManager::EndAutoClick},
    {BoostKind::X2Muscle, Constants::timeX2Muscle, &GameManager::StartX2Muscle, &GameManager::EndX2Muscle},
    {BoostKind::Doublehand, Constants::timeDoubleHand, &GameManager::StartDoubleHand, &GameManager::EndDoubleHand},
    {BoostKind::x5AutoClick, Constants::timeX5AutoClick, &GameManager::StartX5AutoClick, &GameManager::EndX5AutoClick},
    {BoostKind::more5lvlLiftSpeed, Constants::time5levelLiftSpeed, &GameManager::StartMoreLiftLevels,
     &GameManager::EndMoreLiftLevels},
    {BoostKind::more5lvlEarning, Constants::time5levelEarning, &GameManager::StartMoreEarningLevels,
     &GameManager::EndMoreEarningLevels},
    {BoostKind::next5item, Constants::timeNext5item, &GameManager::StartLentTool, &GameManager::EndLentTool},
};

const char* GameManager::BoostName(BoostKind kind) {
    static constexpr const char* kNames[kBoostKinds] = {"AutoClick",         "X2Muscle",        "Doublehand", "x5AutoClick",
                                                        "more5lvlLiftSpeed", "more5lvlEarning", "next5item"};
    // The names stand in the order of BoostKind, so a new kind needs its name at the matching
    // place. A value past the end gives an empty text.
    const size_t i = static_cast<size_t>(kind);
    return i < kBoostKinds ? kNames[i] : "";
}

// Measured on the game clock and never negative, even when the end time has passed but the task
// has not yet run.
float GameManager::BoostTimeLeft(const ActiveBoost& boost) const {
    const double left = boost.endTime - world().clock().time;
    return left > 0 ? static_cast<float>(left) : 0.0f;
}

void GameManager::StartBoost(BoostKind kind) {
    const BoostRule& rule = kBoosts[static_cast<size_t>(kind)];
    ActiveBoost run{nextBoostId++, kind, world().clock().time + rule.duration, 0};
    // The start step may write into run, as the five-level boosts do with levels, so the run is
    // stored only afterwards. A refused start leaves no record and no task.
    if (!(this->*rule.apply)(run)) return;
    activeBoosts.push_back(run);
    // The first three are ended as reward types, the others as centre offers (BoostKind follows
    // TypeReward, then CenterRewardAdsIndex).
    const int32_t k = static_cast<int32_t>(kind);
    if (kind <= BoostKind::Doublehand)
        StartTask(CancelReward(static_cast<Helper::TypeReward>(k), rule.duration, run.id));
    else
        StartTask(CancelCenterReward(static_cast<Helper::CenterRewardAdsIndex>(k - 3), rule.duration, run.id));
}

// The run id alone decides which boost ends; the type plays no part.
eng::Task GameManager::CancelReward(Helper::TypeReward /*type*/, float time, uint32_t run) {
    co_await eng::WaitSeconds{time};
    EndBoost(run);
}

eng::Task GameManager::CancelCenterReward(Helper::CenterRewardAdsIndex /*_index*/, float _time, uint32_t run) {
    co_await eng::WaitSeconds{_time};
    EndBoost(run);
}

void GameManager::EndBoost(uint32_t run) {
    const auto it = std::find_if(activeBoosts.begin(), activeBoosts.end(), [run](const ActiveBoost& b) { return b.id == run; });
    // An id that is no longer listed is ignored, so a run cannot be taken back twice.
    if (it == activeBoosts.end()) return;
    // A copy is needed because erase invalidates the iterator while the end step still reads the
    // run.
    const ActiveBoost ended = *it;
    activeBoosts.erase(it); // before the end steps: what they raise sees the boost over
    (this->*kBoosts[static_cast<size_t>(ended.kind)].takeBack)(ended);
}

void GameManager::RewardAds(Helper::TypeReward _type) {
    switch (_type) {
    case Helper::TypeReward::AutoClick: StartBoost(BoostKind::AutoClick); break;
    case Helper::TypeReward::X2Muscle: StartBoost(BoostKind::X2Muscle); break;
    case Helper::TypeReward::Doublehand: StartBoost(BoostKind::Doublehand); break;
    case Helper::TypeReward::X5AutoClick: break; // the centre offer's boost, not a reward button's
    }
}

void GameManager::RewardX5AutoClick() { StartBoost(BoostKind::x5AutoClick); }
void GameManager::RewardMore5levelLiftSpeed() { StartBoost(BoostKind::more5lvlLiftSpeed); }
void GameManager::Reward5levelEarning() { StartBoost(BoostKind::more5lvlEarning); }

// The two auto-click boosts share timeAutoClick and offsetTimeLift: the later start overwrites,
// and each end restores only what the other is not using (the five-times end always resets
// offsetTimeLift).
bool GameManager::StartAutoClick(ActiveBoost&) {
    Data().SetTimeAutoClick(0);
    Data().SetOffsetTimeLift(2); // set directly: no lift-time event
    autoClicking = true;
    GameEvents::OnRewardAutoClickMethod(true);
    return true;
}

void GameManager::EndAutoClick(const ActiveBoost&) {
    // Suppose this boost starts first, the five-times one follows, and this one ends first: the
    // values 0 and 5 stay until the other ends and sets both back to 1.
    if (!X5AutoClicking) {
        Data().SetTimeAutoClick(1);
        Data().SetOffsetTimeLift(1);
    }
    autoClicking = false;
    GameEvents::OnRewardAutoClickMethod(false);
}

bool GameManager::StartX5AutoClick(ActiveBoost&) {
    Data().SetTimeAutoClick(0);
    Data().SetOffsetTimeLiftOnTap(2);
    X5AutoClicking = true;
    // Goes through the method that raises the lift-time event, after the on-tap value is set, so
    // listeners read both new values.
    OffsetTimelift(5);
    GameEvents::OnRewardX5AutoClickMethod(true);
    return true;
}

void GameManager::EndX5AutoClick(const ActiveBoost&) {
    if (!autoClicking) {
        Data().SetTimeAutoClick(1);
        Data().SetOffsetTimeLiftOnTap(1);
    }
    GameEvents::OnRewardX5AutoClickMethod(false);
    X5AutoClicking = false;
    OffsetTimelift(1);
}

bool GameManager::StartX2Muscle(ActiveBoost&) {
    // Writes 2 rather than doubling, so two overlapping runs do not reach 4.
    ChangeXMuscle(2);
    return true;
}

void GameManager::EndX2Muscle(const ActiveBoost&) { ChangeXMuscle(1); }

bool GameManager::StartDoubleHand(ActiveBoost&) {
    DoubleHand(true);
    return true;
}

void GameManager::EndDoubleHand(const ActiveBoost&) { DoubleHand(false); }

namespace {
// How many of five extra levels fit below the top row of a table.
int32_t LevelsThatFit(int32_t level, size_t rows) {
    // With 10 rows, level 7 leaves room for 2, level 9 for 0, and level 2 has room for 7 but gets
    // 5. An empty table gives a negative room, clamped to 0.
    const int32_t room = static_cast<int32_t>(rows) - 1 - level;
    return std::clamp(room, 0, 5);
}
} // namespace

// The five-level boosts take back exactly the levels they added, so a level bought meanwhile stays.
bool GameManager::StartMoreLiftLevels(ActiveBoost& run) {
    // The added count is kept in the run for the end step. From level 2 the boost leads to 7; one
    // level bought meanwhile makes 8, and taking back 5 leaves 3.
    run.levels = LevelsThatFit(Data().LevelLift(), GameConfig::Instance->gameTools.TimeLifts.size());
    ChangeLevelLift(run.levels);
    return true;
}

void GameManager::EndMoreLiftLevels(const ActiveBoost& run) { ChangeLevelLift(-run.levels); }

bool GameManager::StartMoreEarningLevels(ActiveBoost& run) {
    // The count comes from the earnings table, whose length may differ from that of the lift-time
    // table.
    run.levels = LevelsThatFit(Data().LevelEarning(), GameConfig::Instance->gameTools.Earnings.size());
    ChangeLevelEarning(run.levels);
    return true;
}

void GameManager::EndMoreEarningLevels(const ActiveBoost& run) { ChangeLevelEarning(-run.levels); }

bool GameManager::StartLentTool(ActiveBoost& run) {
    // A second lending while one lasts takes the first back (as its end would) and lends anew:
    // the first run's end then leaves the second's tool alone.
    if (tempTool && rewardLiftTool) {
        // EndLentTool acts only on the id of the current loan, so a copy of the new run is given
        // the earlier id.
        ActiveBoost earlier = run;
        earlier.id = lentToolRun;
        EndLentTool(earlier);
    }
    // Chosen after the earlier loan is handed back; otherwise the lent tool would count as owned
    // and the five steps would start from it. Near the end of the catalogue the last tool is
    // taken.
    LiftTool* t = NextItembyTool(5);
    // Returning false makes StartBoost drop the run, so no end step is scheduled.
    if (!t || !toolUsing) return false;
    // Remembered before EquipToolOwned changes toolUsing; this is the tool that comes back at the
    // end.
    tempTool = toolUsing;
    rewardLiftTool = t;
    lentToolRun = run.id;
    // A tool that is already the player's is only put in hand; taking it back leaves it owned.
    rewardToolWasOwned = t->Owned;
    t->Owned = true;
    EquipToolOwned(*t);
    return true;
}

void GameManager::EndLentTool(const ActiveBoost& run) {
    // A run whose loan was already taken back, by a later loan or by OnDisable, stops here.
    if (!tempTool || !rewardLiftTool || run.id != lentToolRun) return;
    if (!rewardToolWasOwned) rewardLiftTool->Owned = false;
    // If the lent tool is still in hand, the earlier one returns. If the player switched
    // meanwhile, the current tool is equipped again, which keeps the choice while saving and
    // rebuilding the lists without the loan.
    if (toolUsing && toolUsing->name == rewardLiftTool->name)
        EquipToolOwned(*tempTool);
    else if (toolUsing)
        EquipToolOwned(*toolUsing);
    tempTool = nullptr;
    rewardLiftTool = nullptr;
}

// ---------------------------------------------------------------- battle

void GameManager::StartBattle() {
    // Resets the clock and both scores, since FinishLift adds to whatever battleLift holds. In the
    // starting state BattleOnUpdate does not count down.
    timeBattle = Constants::timeBattle;
    if (GameConfig::Instance) GameConfig::Instance->SetGameMode(Helper::GameMode::Battle);
    battleState = Helper::BattleState::starting;
    battleLift = 0;
    battleAILift = 0;
}

// The clock runs only once the player has tapped; it is not clamped and may end a little below 0.
void GameManager::BattleOnUpdate() {
    if (battleState != Helper::BattleState::Playing) return;
    timeBattle -= world().clock().DeltaTime();
    if (timeBattle > 0) return;
    eng::LogLine("Finish Battle");
    // Leaving the Playing state makes later frames return at the first check, so the result is
    // reported once per battle.
    battleState = Helper::BattleState::Finish;
    // Equal scores count as a win for the player.
    if (UIManager::Instance) UIManager::Instance->FinishBattle(battleLift >= battleAILift);
}

float GameManager::RewardBattle(bool win) const {
    const float score = static_cast<float>(win ? battleLift : battleAILift);
    // The bonus comes on top of the score itself: a multiplier of 2 would turn 100 into 300.
    return score * Constants::multiBattle + score;
}

// Pays out the winning amount from battleLift, which is not cleared here, so each call pays again.
// Watching the ad multiplies the whole sum, and the fraction is cut off.
void GameManager::AddRewardBattle(bool watchAds) {
    float x = RewardBattle(true);
    if (watchAds) x = x * Constants::AdsMultiBattle;
    Data().SetLift(WrappingAdd(Data().Lift(), FloatToInt64(x)));
    GameEvents::OnLiftChangeMethod();
}

// ---------------------------------------------------------------- life cycle

void GameManager::Awake() { ClaimInstance(); }

void GameManager::Start() {
    // On a first launch play does not begin here; OnStart then has to be called from elsewhere.
    if (GameConfig::Instance && !GameConfig::Instance->IsFirstTime) OnStart();
}

void GameManager::OnEnable() { GameEvents::OnBattle.Add(this, &GameManager::OnBattle); }

// Restores the flags alone, without the events, save and list rebuild of EndLentTool. Clearing
// both pointers makes a later end of the same loan do nothing.
void GameManager::HandBackLentTool() {
    if (!tempTool || !rewardLiftTool) return;
    if (!rewardToolWasOwned) rewardLiftTool->Owned = false;
    rewardLiftTool->Using = false;
    tempTool->Using = true;
    tempTool = nullptr;
    rewardLiftTool = nullptr;
}

// Returns a running loan so the lent tool does not stay owned in the catalogue, then removes the
// listener that OnEnable added.
void GameManager::OnDisable() {
    HandBackLentTool();
    GameEvents::OnBattle.Remove(this, &GameManager::OnBattle);
}

void GameManager::Update() {
    // The battle clock advances in Battle mode only, so a switch to Pause stops it without losing
    // the time left.
    if (GameConfig::Instance && GameConfig::Instance->GetGameMode() == Helper::GameMode::Battle) BattleOnUpdate();
}

void GameManager::OnDestroy() { ReleaseInstance(); }

void GameManager::OnBattle(bool) {}
