// ui_manager.h: the screen hub. It switches between the onboarding, main and battle screens and
// offers the display services the rules call: the rank badge, the money pop-ups, the name label
// that follows the character, the unlocks by owned tools.
#pragma once
#include "engine/math.h"
#include "engine/object.h"
#include "engine/single_instance.h"

namespace eng {
class Text;
}
class LiftingTool;
class BattleLiftTool;
class MainUI;
class GameConfig;
class UpgradeUI;

class UIManager : public eng::Component, public eng::SingleInstance<UIManager> {
public:

    // Screens and labels, set by the scene (any may be missing in a test world).
    eng::GameObject* startUI = nullptr;
    MainUI* mainUI = nullptr;
    eng::GameObject* battleUI = nullptr;
    eng::Text* txtPlayerName = nullptr;
    eng::Text* txtRank = nullptr; // its parent is the rank badge
    LiftingTool* liftingTool = nullptr;
    BattleLiftTool* battleLiftTool = nullptr;
    GameConfig* gameConfig = nullptr;
    UpgradeUI* pnlUpgrade = nullptr;

    // What the screens have shown; read by tests and the script driver.
    int32_t shownRank = 0;
    int32_t moneyPopups = 0;
    int32_t offlinePanelsOpened = 0;

    void OnStart();
    void StartGame(bool _isFirstTime);
    void startMain();
    void BackMain();
    void OpenOfflineUI();
    void DisplayRank(int32_t rank);
    // One lift pop-up beside the character for a lift reward.
    void LiftPopup(float _liftRewardValue, eng::Vec3 _charPos);
    void MoneyPopup(eng::Vec3 _charPos);
    // The number of upgrades the player can afford now (the upgrade badge).
    int32_t TotalUpgrade() const;
    void UpdateHigh(eng::Vec3 _highPos);
    void UpdateHighScore(eng::Vec3 _pos, bool _IsHideHigh);
    void UpdateTextName(eng::Vec3 _namePos);
    void DisplayPlayerName(bool enable);
    void StartLifting();
    void SetUpToolUsing();
    void OnBuyNewItem(int32_t index);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    eng::GameObject* MainObject() const;
};
