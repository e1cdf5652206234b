/*
 * Drives a lift from start to finish and keeps the lift-tool panels in step with it. While a lift
 * runs in a panel's own game mode, the fill grows by fixed steps, and separate mark tests raise
 * the half-lift events and finally end the lift. Both screens share this progress code and differ
 * in when they step and test. The main panel also rebuilds its next-tool cards in SetUp, then
 * refreshes texts and buttons from the earning and gold events between rebuilds.
 */
#include "gameplay/lift_tools.h"

#include "ads/max_manager.h"
#include "core/convert_money.h"
#include "core/game_config.h"
#include "core/game_events.h"
#include "core/numeric.h"
#include "economy/game_manager.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "gameplay/next_lift_ui.h"

#include <algorithm>

// The reward becomes a whole number before it is shortened, so fractions are not shown here; the
// battle panel formats the float itself.
std::string RewardText(const LiftTool& tool, float reward) {
    return tool.name + "\n" + ConvertMoney::ConvertLongNumToMoneyText(FloatToInt64(reward), 2);
}

std::string BuyText(const LiftTool& tool) {
    std::string text = "BUY " + tool.name;
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A'); // ASCII only: UTF-8 stays whole
    return text;
}

bool TestLiftMarks(LiftProgress& p, bool doubleHand) {
    if (doubleHand) {
        if (!p.IsScale && p.fillAmount >= 0.25f) {
            GameEvents::OnHalfLiftingToolMethod(true);
            p.IsScale = true;
            return false;
        }
        if (!p.IsScaleLeftHand && p.fillAmount >= 0.75f) {
            GameEvents::OnHalfLiftingToolMethod(false);
            p.IsScaleLeftHand = true;
            return false;
        }
    } else if (!p.IsScale && p.fillAmount >= 0.5f) {
        GameEvents::OnHalfLiftingToolMethod(true);
        p.IsScale = true;
        return false;
    }
    return p.fillAmount >= 1.0f;
}

// ---------------------------------------------------------------- both screens

void LiftToolDisplay::StartLifting() {
    // The fill is not touched here, since FinishLifting has already put it back to 0; clearing
    // both marks lets them be raised again.
    progress.IsLifting = true;
    progress.IsScale = false;
    progress.IsScaleLeftHand = false;
}

void LiftToolDisplay::FinishLifting() {
    // The state is reset before the event goes out, so a listener that starts the next lift at
    // once does not have its start undone here.
    progress.fillAmount = 0;
    progress.IsLifting = false;
    GameEvents::OnFinishLiftingMethod();
    SyncBar();
}

void LiftToolDisplay::SyncBar() {
    if (fillProcess) fillProcess->fillAmount = progress.fillAmount;
}

void LiftToolDisplay::Start() {
    if (!gameConfig) gameConfig = GameConfig::Instance;
}

// Also the null guard for Step and TestMarks, which use gameConfig unchecked: call them only after
// this answers true.
bool LiftToolDisplay::LiftingIn(Helper::GameMode mode) const {
    return gameConfig && gameConfig->GetGameMode() == mode && progress.IsLifting;
}

// The duration is read anew each step, so a change of speed takes effect in mid-lift. At 2 seconds
// and a step of 0.02 each call adds 0.01, about 100 calls for a full bar.
void LiftToolDisplay::Step() {
    const float duration = gameConfig->TimeLift();
    const float step = world().clock().fixedDeltaTime;
    if (duration > 0)
        progress.fillAmount = std::min(1.0f, progress.fillAmount + step / duration); // a fill amount is 0 to 1
    else
        progress.fillAmount = 1.0f; // a zero-length lift ends at once
    SyncBar();
}

void LiftToolDisplay::TestMarks() {
    if (TestLiftMarks(progress, gameConfig->gameData.DoubleHands())) FinishLifting();
}

// ---------------------------------------------------------------- main screen

void LiftingTool::OnEnable() {
    GameEvents::OnChangeEarning.Add(this, &LiftingTool::OnAnyLiftToolValueChange);
    GameEvents::OnGoldChange.Add(this, &LiftingTool::OnChangeGold);
}

void LiftingTool::OnDisable() {
    GameEvents::OnChangeEarning.Remove(this, &LiftingTool::OnAnyLiftToolValueChange);
    GameEvents::OnGoldChange.Remove(this, &LiftingTool::OnChangeGold);
}

void LiftingTool::FixedUpdate() {
    if (LiftingIn(Helper::GameMode::Main)) Step();
}

void LiftingTool::SetUp() {
    gameManager = GameManager::Instance;
    gameConfig = GameConfig::Instance;
    if (!gameManager) return;
    if (LiftTool* using_ = gameManager->toolUsing) {
        if (imgTool) imgTool->sprite = using_->icon;
        if (valueTool) valueTool->text = RewardText(*using_, gameManager->LiftReward());
    }
    if (nextliftsTrans) {
        // The children are held in a separate list, so removing them cannot disturb the loop.
        const std::vector<eng::GameObject*> old = nextliftsTrans->Children();
        for (auto it = old.rbegin(); it != old.rend(); ++it) {
            (*it)->SetActive(false); // gone from the screen now, freed at the end of the frame
            world().Destroy(*it);
        }
    }
    // The old cards are on their way out, so their pointers must go before OnChangeGold or an
    // earning event can reach them.
    lstNextLift.clear();
    const std::vector<LiftTool*> next = gameManager->GetNextTools();
    for (size_t i = 0; i < next.size(); ++i) {
        if (!nextliftPrefab || !nextliftsTrans) break;
        eng::GameObject* copy = world().Instantiate(nextliftPrefab->gameObject(), nextliftsTrans);
        copy->SetActive(true);
        auto* entry = copy->GetComponent<NextLiftUI>();
        if (!entry) continue;
        entry->Setup(next[i]->icon, RewardText(*next[i], gameManager->LiftRewardByTool(*next[i])));
        lstNextLift.push_back(entry);
    }
    if (nextTitle) nextTitle->SetActive(!next.empty());
    if (allOwned) allOwned->SetActive(next.empty());
    if (next.empty()) {
        if (btnBuy) btnBuy->gameObject().SetActive(false);
        if (btnAds) btnAds->gameObject().SetActive(false);
        return;
    }
    NextLiftTool = next.front();
    if (txtGold) txtGold->text = ConvertMoney::ConvertLongNumToMoneyText(NextLiftTool->price, 2);
    if (txtBuy) txtBuy->text = BuyText(*NextLiftTool);
    // Comes last because it needs both the new NextLiftTool and the finished list of cards.
    OnChangeGold();
}

void LiftingTool::OnChangeGold() {
    if (!NextLiftTool || !gameManager || !btnBuy) return;
    const bool enough = gameManager->EnoughGoldToBuyTool(*NextLiftTool);
    btnBuy->interactable = enough;
    if (imgBuyIcon) imgBuyIcon->sprite = enough ? "ui/coin" : "ui/lock";
    // Only the first card can be bought next; the ones after it wait behind a lock.
    for (size_t i = 0; i < lstNextLift.size(); ++i) lstNextLift[i]->SetBuyable(i == 0 && enough);
}

// Changes texts only and keeps the cards. They are matched to the tools by position, and the
// shorter list sets the end in case the two differ in length.
void LiftingTool::OnAnyLiftToolValueChange() {
    gameManager = GameManager::Instance;
    if (!gameManager) return;
    if (valueTool && gameManager->toolUsing) valueTool->text = RewardText(*gameManager->toolUsing, gameManager->LiftReward());
    const std::vector<LiftTool*> next = gameManager->GetNextTools();
    for (size_t i = 0; i < lstNextLift.size() && i < next.size(); ++i)
        if (lstNextLift[i]->txtName) lstNextLift[i]->txtName->text = RewardText(*next[i], gameManager->LiftRewardByTool(*next[i]));
}

void LiftingTool::BuyNextLiftTool() {
    if (NextLiftTool && gameManager) gameManager->BuyNewLiftTool(*NextLiftTool);
}

void LiftingTool::WatAdsToTakeNewLiftTool() {
    const std::string placement = NextLiftTool ? "unlock_Liftool_" + NextLiftTool->name : std::string();
    if (!MAXManager::Instance) return;
    MAXManager::Instance->ShowRewardAds(
        [this] {
            // Runs when the ad pays out, so the tool given is the NextLiftTool of that moment; the
            // panel must still exist then.
            if (NextLiftTool && GameManager::Instance) GameManager::Instance->GetNewLiftTool(*NextLiftTool, false);
        },
        placement);
}

// A frame can hold several fixed steps or none, but the marks are tested once. The fill waits at 1
// until the marks still due are out.
void LiftingTool::LateUpdate() {
    if (LiftingIn(Helper::GameMode::Main)) TestMarks();
}

// ---------------------------------------------------------------- battle screen

void BattleLiftTool::DisplayTool(const LiftTool& tool) {
    if (imgTool) imgTool->sprite = tool.icon;
    if (valueTool && GameManager::Instance)
        valueTool->text = tool.name + "\n" + ConvertMoney::FloatText(GameManager::Instance->LiftReward());
}

// Every frame by the fixed step length, the marks tested at once.
void BattleLiftTool::Update() {
    if (!LiftingIn(Helper::GameMode::Battle)) return;
    Step();
    TestMarks();
}
