// upgrade_ui.h: the upgrade panel: lift speed, earning per lift and offline income, each bought
// with gold or with an advertisement, one row each; and the badge on the main screen's upgrade
// button that counts the upgrades the player can afford now.
//
// The rules of buying (price, top level, effects) live in GameManager; the panel shows them and
// forwards the player's taps. The rows read the player record through GameConfig::Instance.
#pragma once
#include "core/catalog.h"
#include "core/enums.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/task.h"
#include "engine/ui.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class GameConfig;

// One look of a row's buy button: the button's sprite and tint, and the mark drawn on it (a coin
// to pay with, a lock while the gold is short).
struct UpgradeButtonLook {
    std::string sprite;
    eng::Color color{};
    std::string mark;
};

// One row of the panel: what the current level gives, what the next one costs, and the two ways
// to get it.
class UpgradeItem : public eng::Component {
public:
    eng::Text* txtDescriptions = nullptr;
    eng::Text* txtPriceNextLevel = nullptr;
    eng::Button* btnBuy = nullptr;
    eng::Button* btnAds = nullptr;
    // [0] the buy button's look when affordable, [1] when not.
    std::array<UpgradeButtonLook, 2> iconsButtonBuy{};
    // The look once the top level is reached: nothing is left to buy.
    UpgradeButtonLook maxedLook{};
    eng::Image* btnBuyImage = nullptr; // looked up on btnBuy by SetUp
    eng::Image* btnBuyMark = nullptr;  // the mark on the buy button (scene)
    eng::Image* imgIcon = nullptr;     // the row's icon (scene)
    eng::Text* txtNextValue = nullptr; // what the next level gives, or that none is left (scene)
    // The description's lines laid out on the row's card (scene, optional): the title, the value
    // big and its unit small (SplitUpgradeDescription), filled when both the title and the value
    // are set; txtDescriptions keeps the whole text (a scene that lays out the lines leaves it
    // disabled).
    eng::Text* txtTitle = nullptr;
    eng::Text* txtValue = nullptr;
    eng::Text* txtUnit = nullptr;
    Helper::IndexUpgradeItem index = Helper::IndexUpgradeItem::TimeLift;

    // The player's gold covers the price of the current level's row.
    bool IsInteractable() const;
    // The level is the last row of its table.
    bool IsMaxLevel() const;

    void SetUp(const Helper::UpgradeItemInfor& _itemInfor, std::function<void()> _buttonAction,
               std::function<void()> _adsAction, Helper::IndexUpgradeItem _index);
    void UpdateLevel(const Helper::UpgradeItemInfor& _itemInfor, Helper::IndexUpgradeItem _index);
    void DisplayButtonBuy(bool interactable);

    // Handler of OnGoldChange.
    void OnChangeGold();

    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowTexts(const Helper::UpgradeItemInfor& _itemInfor);
    // The listeners SetUp added, so a second set-up replaces them instead of doubling each tap.
    eng::ListenerId buyListener_ = 0;
    eng::ListenerId adsListener_ = 0;
};

// The lines of a row's description as its card shows them: the lines that are not blank, trimmed,
// are the title, the value and the unit, in that order. "Lift Speed \n \n2\n SECOND" reads title
// "Lift Speed", value "2", unit "SECOND"; "Offline Income \n \n %10" reads title "Offline Income",
// value "%10" and no unit. Lines past the third join the unit.
struct UpgradeLines {
    std::string title;
    std::string value;
    std::string unit;
};
UpgradeLines SplitUpgradeDescription(const std::string& description);

class UpgradeUI : public eng::Component {
public:
    static constexpr int32_t maxItem = 3;

    UpgradeItem* itemPrefab = nullptr;
    eng::GameObject* contentTrans = nullptr;
    // The three rows, in IndexUpgradeItem order.
    std::vector<UpgradeItem*> upgradeItems;
    // Row icons: [0] lift speed, [1] earning, [2] offline income.
    std::array<std::string, maxItem> sprites{};
    std::array<std::function<void()>, maxItem> buttonActions;
    std::array<std::function<void()>, maxItem> adsActions;
    std::array<Helper::UpgradeItemInfor, maxItem> itemInfors;
    GameConfig* gameConfig = nullptr;

    // Once per game start, while the panel is still hidden: the rows' actions and texts.
    void OnStart();
    // The number of upgrades the player can afford now (0 to 3).
    int32_t TotalUpgrade() const;

    // Rebuild one row from the current level.
    void DisPlayUpdradeSpeed();
    void DisPlayUpdradeEarning();
    void DisplayOfflineIncome();

    // Show and hide the panel.
    void Open();
    void Exit();

    // The rows' buttons.
    void UpgradeSpeed();
    void UpgradeEarning();
    void UpgradeOfflineIncome();
    void AdsToUpgradeSpeed();
    void AdsToUpgradeEarning();
    void AdsToUpgradeOfflineIncome();
    // What a watched advertisement grants.
    void RewardUpgradeSpeed();
    void RewardUpgradeEarning();
    void RewardUpgradeOfflineIncome();

    // The texts of one row at the player's current level.
    Helper::UpgradeItemInfor ItemInfor(Helper::IndexUpgradeItem _index) const;

    void OnEnable() override;
    void OnDisable() override;

    // How much the burst over a bought row is of the purchase confetti's size.
    static constexpr float kRowBurstScale = 0.35f;

private:
    void Display(Helper::IndexUpgradeItem _index);
    // Buys (or grants) a level through `buy`; when the level went up, the row answers: a sparkle
    // bursts over it and "Upgrade" plays.
    template <class Buy> void Upgrade(Helper::IndexUpgradeItem _index, Buy buy);
    void Celebrate(Helper::IndexUpgradeItem _index);
};

// The badge on the main screen's upgrade button: the count of affordable upgrades, hidden at 0.
// It sits on the button (always shown), not on the badge it hides.
class UpgradeState : public eng::Component {
public:
    eng::GameObject* notif = nullptr;
    eng::Text* txtNotif = nullptr;
    // The number the badge shows (0 while it is hidden).
    int32_t shown = 0;

    // What the badge of the world shows (0 when there is none).
    static int32_t Shown(const eng::World& world);

    // Event handler.
    void OnCheckGoldState();

    void OnEnable() override;
    void OnDisable() override;

private:
    void LateUpdate() override;
    bool pending_ = false; // a count waits for the end of this frame
};
