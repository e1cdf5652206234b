// lift_tools.h: the progress of one lift, held by the lift-tool display on screen: the main
// screen's LiftingTool (advanced on fixed steps, marks tested after the frame's updates) and the
// battle screen's BattleLiftTool (advanced every frame by the fixed step length).
#pragma once
#include "core/enums.h"
#include "engine/object.h"
#include "engine/ui_fwd.h"

#include <string>
#include <vector>

class GameConfig;
class GameManager;
class NextLiftUI;
struct LiftTool;

// The progress of a lift and its reward marks.
struct LiftProgress {
    float fillAmount = 0; // 0 to 1: what the player sees filling up
    bool IsLifting = false;
    bool IsScale = false;         // first reward mark raised
    bool IsScaleLeftHand = false; // second reward mark raised (double hand)
};

// Tests the reward marks once: at most one mark per test, then the end of the lift. Answers true
// when the lift ended (the caller then finishes it).
bool TestLiftMarks(LiftProgress& p, bool doubleHand);

// The text under a tool: its name, a line break and its reward per lift in short form.
std::string RewardText(const LiftTool& tool, float reward);
// What the buy button says it buys: "BUY " and the tool's name in capitals.
std::string BuyText(const LiftTool& tool);

// What both lift-tool displays are: the lift in progress, the tool's picture and reward, and the
// bar that fills as the lift goes on.
class LiftToolDisplay : public eng::Component {
public:
    LiftProgress progress;
    eng::Image* imgTool = nullptr;
    eng::Text* valueTool = nullptr;
    eng::Image* fillProcess = nullptr; // shows progress.fillAmount
    GameConfig* gameConfig = nullptr;

    void StartLifting();
    void FinishLifting();

    void Start() override;

protected:
    // A lift is going on, in the game mode of the display's screen.
    bool LiftingIn(Helper::GameMode mode) const;
    // The progress of one fixed step at the current lift duration, shown on the bar.
    void Step();
    // Tests the reward marks once; the lift's end finishes it.
    void TestMarks();

private:
    void SyncBar();
};

// The main screen's panel: the tool in use with its reward, the progress bar, the next tools
// and the buttons that get the first of them.
class LiftingTool : public LiftToolDisplay {
public:
    eng::GameObject* nextliftsTrans = nullptr;
    // The heading over the next tools, and the line shown in their place once every tool is
    // owned (either may be missing).
    eng::GameObject* nextTitle = nullptr;
    eng::GameObject* allOwned = nullptr;
    NextLiftUI* nextliftPrefab = nullptr;
    eng::Text* txtGold = nullptr;    // the next tool's price on the buy button
    eng::Text* txtBuy = nullptr;     // "BUY KETTLEBELL" on the buy button
    eng::Image* imgBuyIcon = nullptr; // a coin on the buy button, a lock while the gold falls short
    eng::Button* btnBuy = nullptr;
    eng::Button* btnAds = nullptr;
    LiftTool* NextLiftTool = nullptr;
    GameManager* gameManager = nullptr;
    std::vector<NextLiftUI*> lstNextLift;

    // Rebuilds the whole panel for the tool in use.
    void SetUp();
    void OnChangeGold();
    void OnAnyLiftToolValueChange();
    void BuyNextLiftTool();
    void WatAdsToTakeNewLiftTool();

    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void LateUpdate() override;
};

// The battle screen's smaller panel.
class BattleLiftTool : public LiftToolDisplay {
public:
    void DisplayTool(const LiftTool& tool);

    void Update() override;
};
