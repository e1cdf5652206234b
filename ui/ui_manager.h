// ui_manager.h: the screen hub. It switches between the onboarding, main and battle screens,
// pauses the game behind the connection panel while the network is gone, and offers the display
// services the rules and the character call: the rank badge, the lift and money pop-ups, the
// name label that follows the character, and the unlocks by owned tools.
#pragma once
#include "core/enums.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/single_instance.h"
#include "engine/task.h"
#include "engine/ui_fwd.h"

#include <cstdint>
#include <vector>

class LiftingTool;
class BattleLiftTool;
class MainUI;
class GameConfig;
class UpgradeUI;
class SettingUI;
class Tutorial;
class BattleUI;
class ButtonBattleState;
class RewardUI;
class OfferUI;
class LeaderBoardUI;
class OfflineUI;

class UIManager : public eng::Component, public eng::SingleInstance<UIManager> {
public:
    // Screens, panels and labels, set by the scene (any may be missing in a test world).
    SettingUI* settingUI = nullptr;
    eng::GameObject* pnlInternetState = nullptr; // the connection panel; its button: internetTryAgain
    std::vector<eng::GameObject*> shopUIs;        // shown once the second lift tool is owned
    ButtonBattleState* btnBattle = nullptr;
    MainUI* mainUI = nullptr;
    BattleUI* battleUIPanel = nullptr;
    eng::GameObject* battleUI = nullptr;
    eng::GameObject* startUI = nullptr;
    eng::Text* txtPlayerName = nullptr;
    RewardUI* rewardUI = nullptr;
    OfferUI* offerUI = nullptr;
    OfflineUI* offlineUI = nullptr;
    Tutorial* tutorial = nullptr;
    LeaderBoardUI* leaderBoardUI = nullptr;
    eng::GameObject* timeShowInterAds = nullptr; // the interstitial count-down panel
    eng::Text* txtRank = nullptr;                // its parent is the rank badge
    LiftingTool* liftingTool = nullptr;
    BattleLiftTool* battleLiftTool = nullptr;
    // The upgrade panel, when the scene hands it to the hub rather than to the main HUD.
    UpgradeUI* pnlUpgrade = nullptr;
    GameConfig* gameConfig = nullptr;
    // The mode to go back to when the connection panel is dismissed.
    Helper::GameMode oldMode = Helper::GameMode::Pause;

    // What the screens have shown; read by tests and the script driver.
    int32_t shownRank = 0;
    int32_t moneyPopups = 0;        // sales that asked for a money burst

    // The rank badge's bump: up to this scale, then back to the unit scale.
    static constexpr float kRankBumpScale = 1.1f;
    static constexpr float kRankBumpUpSeconds = 0.2f;
    static constexpr float kRankBumpDownSeconds = 0.1f;
    // Most pop-ups of a money burst, and the pop-ups of a lift burst.
    static constexpr int kMoneyBurstMax = 10;
    static constexpr int kLiftBurstCount = 10;

    void OnStart();
    void StartGame(bool _isFirstTime);
    void startMain();
    void BackMain();
    // The battle button.
    void Battle();
    void FinishBattle(bool win);
    void DisplayRank(int32_t rank);
    // One lift pop-up beside the character's hand for a lift reward.
    void LiftPopup(float _liftRewardValue, eng::Vec3 _charPos);
    // A sale's burst of coins flying to the gold counter, one a frame, as many as the lift points
    // being sold (at most ten). Called before the sale clears the lift.
    void MoneyPopup(eng::Vec3 _charPos);
    // The offline income's burst of ten lift icons from a point of `_parent` to the lift counter.
    void LiftsPopup(eng::Vec3 _pos, eng::GameObject* _parent);
    // Hides a button at once and shows it again after `time` seconds of game clock.
    void ShowButtonAfterClick(float time, eng::GameObject* buttonGO);
    // The number of upgrades the player can afford now (the upgrade badge).
    int32_t TotalUpgrade() const;
    void UpdateHigh(eng::Vec3 _highPos);
    void UpdateHighScore(eng::Vec3 _pos, bool _IsHideHigh);
    void UpdateTextName(eng::Vec3 _namePos);
    void DisplayPlayerName(bool enable);
    void StartLifting();
    void SetUpToolUsing();
    void OnBuyNewItem(int32_t index);
    void ShowBattle(bool _isEnable);
    void EnableBattle(bool enable);
    void ShowShops(bool _IsEnable);
    // Controls of the main screen.
    void ShowHighScore();
    void OpenPnlUpgrade();
    void OpenPnlBag();
    void OpenSetting();
    void ShowLeaderBoard();
    void OpenOfflineUI();
    void ShowTimeShowInterAds();
    // The connection panel's button: hides it and goes back to the mode before the loss.
    void internetTryAgain();
    void AutoClick();
    void DoubleHand();
    void X2Muscle();
    void OfferItem();
    eng::GameObject* AutoClickTrans() const;
    eng::GameObject* X2MuscleTrans() const;
    eng::GameObject* DoubleHandTrans() const;

    // Lift and money pop-ups taken and not yet given back.
    int PopupsInFlight() const;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    // A burst of pop-ups still to come, one a frame.
    struct Burst {
        Helper::PoolIndex kind = Helper::PoolIndex::MoneyPopup;
        int remaining = 0;
        eng::Vec3 position{};
        eng::GameObject* parent = nullptr;
        uint64_t lastFrame = 0; // the frame of the last pop-up: the next waits for a later one
    };
    eng::GameObject* MainObject() const;
    eng::GameObject* Gameplay() const;
    void SpawnBurstPopup(const Burst& burst);
    // The local position of a counter's icon in the gameplay panel (the flights' target).
    eng::Vec3 IconTarget(eng::GameObject* icon) const;
    eng::Task ShowButtonLater(float time, eng::GameObject* buttonGO);
    std::vector<Burst> bursts_;
};
