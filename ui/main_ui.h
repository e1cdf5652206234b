// main_ui.h: the main screen's HUD: the gold and lift counters, the height and high-score labels
// that float beside the character, the sell button, the button that opens the upgrade panel (with
// the count of affordable upgrades on its badge), and the per-frame timers of the reward and
// offer widgets.
#pragma once
#include "engine/math.h"
#include "engine/object.h"

#include <cstdint>

namespace eng {
class Text;
class Transform;
} // namespace eng
class LiftingTool;
class GameConfig;
class UpgradeUI;
class BagUI;
class RewardUI;
class OfferUI;

class MainUI : public eng::Component {
public:
    LiftingTool* liftingTool = nullptr;
    eng::GameObject* pnlGameplay = nullptr; // pop-ups go under it
    UpgradeUI* pnlUpgrade = nullptr;
    BagUI* bagUI = nullptr;
    eng::GameObject* iconMoney = nullptr;
    eng::GameObject* iconLift = nullptr;
    eng::Text* txtGold = nullptr;
    eng::Text* txtLift = nullptr;
    eng::Text* txtHigh = nullptr;      // its parent is the label's frame
    eng::Text* txtHighScore = nullptr; // likewise
    GameConfig* gameConfig = nullptr;
    RewardUI* rewardUI = nullptr;
    OfferUI* offerUI = nullptr;
    // The button that opens the upgrade panel (shown once the panel is on the screen) and its
    // badge: the number of upgrades the player can afford, hidden at 0.
    eng::GameObject* btnUpgrade = nullptr;
    eng::GameObject* upgradeBadge = nullptr;
    eng::Text* txtUpgradeBadge = nullptr;
    // Where the floating labels sit from their anchor point, in reference pixels (set by the scene).
    eng::Vec2 highLabelOffset{};
    eng::Vec2 highScoreLabelOffset{};
    // Where each floating label's centre may go, in reference pixels: they stay clear of the
    // counters at the top and the panels at the bottom however tall the character grows. An
    // empty area leaves the label where the camera puts it.
    eng::Rect highLabelArea{};
    eng::Rect highScoreLabelArea{};

    void OnStart();
    void OnUpdate();
    // The sell button.
    void SellLift();
    void DisplayHigh(bool _IsEnable);
    void DisplayHighScore(bool _IsEnable);
    void UpdateHigh(eng::Vec3 _highPos);
    void UpdateHighScore(eng::Vec3 _pos, bool _IsHideHigh);
    // Open the upgrade panel or the bag: show it, then its pop-in.
    void OpenPnlUpgrade();
    void OpenPnlBag();
    void StartLifting();
    void SetUpToolUsing();
    int32_t TotalUpgrade() const;
    // Redraws the upgrade badge from the affordable count.
    void RefreshUpgradeBadge();

    // Event handlers.
    void OnGoldChange();
    void OnLiftChange();
    void OnHighScoreChange();

    void OnEnable() override;
    void OnDisable() override;
};

// Places a UI object's origin at the screen point of a world position (through the main camera);
// answers false when there is no main camera.
bool PlaceAtWorldPoint(eng::GameObject& uiObject, eng::Vec3 worldPosition, eng::Vec2 canvasOffset = {});
