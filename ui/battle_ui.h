// battle_ui.h: the battle screen. Three panels follow one another: the start panel (both
// contestants' tools, rates and names), the battle HUD (both scores and the clock, with a
// tap-to-start prompt) and the finish panel (win or loss, the payout and the buttons to take it).
#pragma once
#include "engine/object.h"
#include "engine/ui_fwd.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct LiftTool;
class BattleLiftTool;
class GameManager;

// A counter text that glides toward its target value instead of jumping.
class DisplayNumber : public eng::Component {
public:
    eng::Text* txtNumber = nullptr;
    float speed = 10;
    float currentNumber = 0;

    // Moves the shown value toward `_target` by this frame's share of the gap.
    void OnUpdate(float _target);

private:
    // The whole number last written to the text: the text is rebuilt only when it changes.
    int64_t shown_ = INT64_MIN;
};

// The start panel: both tools, the reward and time per lift of each side, and both names.
class StartBattleUI : public eng::Component {
public:
    eng::Image* liftIcon = nullptr;
    eng::Text* txtLift = nullptr;
    eng::Text* txtTimeLift = nullptr;
    eng::Text* txtPlayerName = nullptr;
    eng::Image* liftIconAI = nullptr;
    eng::Text* txtLiftAI = nullptr;
    eng::Text* txtTimeLiftAI = nullptr;
    eng::Text* txtAIName = nullptr;

    void OnDisplayBattleUI(LiftTool* _aiLift, float _timeLiftAI, const std::string& _aiName);
};

// The battle HUD: starts the clock at the first press and keeps the three counters up to date.
class GameplayBattle : public eng::Component {
public:
    eng::GameObject* pnlTapToStart = nullptr;
    DisplayNumber* playerLift = nullptr;
    DisplayNumber* timeBattle = nullptr;
    DisplayNumber* aiLift = nullptr;
    GameManager* gameManager = nullptr;

    void Update() override;
    void LateUpdate() override;
};

// The finish panel: the result and the buttons that collect the payout.
class FinishBattle : public eng::Component {
public:
    std::array<std::string, 2> icons;      // [0] win, [1] loss
    std::array<std::string, 2> titleIcons; // [0] win title, [1] loss title
    eng::Image* icon = nullptr;
    eng::Image* title = nullptr;
    eng::Text* txtDescriptions = nullptr;
    eng::Text* txtLift = nullptr;
    eng::Text* txtX2Reward = nullptr;
    eng::Button* btnBack = nullptr;
    eng::Button* btnRewardAds = nullptr;
    eng::Button* btnTryAgain = nullptr;
    // The label of btnBack: it collects a win and only goes back after a loss.
    eng::Text* txtBack = nullptr;
    bool win = false;

    void Onfinish(bool _win);
    // Controls.
    void Back();
    void WatchAds();
    void Retry();
    // Settles the result as Back does (a loss pays nothing) and opens a new battle's start panel
    // with a new opponent, as the battle button would, without the main screen in between: the
    // scene binds it to the retry button after Retry.
    void StartAgain();
    // The advertisement's reward.
    void RewardAds();

private:
    void BackToMain();
};

// The battle screen's root: switches between its three panels.
class BattleUI : public eng::Component {
public:
    StartBattleUI* startUI = nullptr;
    eng::GameObject* pnlGameplay = nullptr;
    ::FinishBattle* finishBattle = nullptr;
    BattleLiftTool* liftTool = nullptr;

    void OnStart();
    // Controls of the start panel.
    void Fight();
    void Back();
    void StartLifting();
    void FinishBattle(bool win);

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnDisplayUIBattle(LiftTool* aiTool, float timeLift, std::string aiName);
};
