// game_manager_boosts.cpp: GameManager's timed boosts: the table of the seven, their runs on the
// game clock, and what each start changes and each end takes back.
#include "economy/game_manager.h"

#include "economy/game_manager_shared.h"
#include "core/game_events.h"
#include "engine/world.h"

#include <algorithm>

using game_manager_shared::Data;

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
    const size_t i = static_cast<size_t>(kind);
    return i < kBoostKinds ? kNames[i] : "";
}

float GameManager::BoostTimeLeft(const ActiveBoost& boost) const {
    const double left = boost.endTime - world().clock().time;
    return left > 0 ? static_cast<float>(left) : 0.0f;
}

void GameManager::StartBoost(BoostKind kind) {
    const BoostRule& rule = kBoosts[static_cast<size_t>(kind)];
    ActiveBoost run{nextBoostId++, kind, world().clock().time + rule.duration, 0};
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
    if (it == activeBoosts.end()) return;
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
    const int32_t room = static_cast<int32_t>(rows) - 1 - level;
    return std::clamp(room, 0, 5);
}
} // namespace

// The five-level boosts take back exactly the levels they added, so a level bought meanwhile stays.
bool GameManager::StartMoreLiftLevels(ActiveBoost& run) {
    run.levels = LevelsThatFit(Data().LevelLift(), GameConfig::Instance->gameTools.TimeLifts.size());
    ChangeLevelLift(run.levels);
    return true;
}

void GameManager::EndMoreLiftLevels(const ActiveBoost& run) { ChangeLevelLift(-run.levels); }

bool GameManager::StartMoreEarningLevels(ActiveBoost& run) {
    run.levels = LevelsThatFit(Data().LevelEarning(), GameConfig::Instance->gameTools.Earnings.size());
    ChangeLevelEarning(run.levels);
    return true;
}

void GameManager::EndMoreEarningLevels(const ActiveBoost& run) { ChangeLevelEarning(-run.levels); }

bool GameManager::StartLentTool(ActiveBoost& run) {
    // A second lending while one lasts takes the first back (as its end would) and lends anew:
    // the first run's end then leaves the second's tool alone.
    if (tempTool && rewardLiftTool) {
        ActiveBoost earlier = run;
        earlier.id = lentToolRun;
        EndLentTool(earlier);
    }
    LiftTool* t = NextItembyTool(5);
    if (!t || !toolUsing) return false;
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
    if (!tempTool || !rewardLiftTool || run.id != lentToolRun) return;
    if (!rewardToolWasOwned) rewardLiftTool->Owned = false;
    if (toolUsing && toolUsing->name == rewardLiftTool->name)
        EquipToolOwned(*tempTool);
    else if (toolUsing)
        EquipToolOwned(*toolUsing);
    tempTool = nullptr;
    rewardLiftTool = nullptr;
}
