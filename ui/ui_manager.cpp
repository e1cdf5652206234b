/*
 * Passes calls from the rules and the buttons on to the screens, panels and labels the scene has
 * set, passing over those that are null. Work that spans frames happens in Update: it sends out
 * the waiting pop-ups, then watches the network, then lets the main screen update unless the game
 * mode is Pause. A burst starts in MoneyPopup or LiftsPopup, which send the first pop-up at once
 * and queue the rest in bursts_. oldMode carries the game mode across a lost connection, from
 * Update to internetTryAgain. Owned tools decide which buttons show: startMain reads them all at
 * the start, and OnBuyNewItem applies each purchase after that.
 */
#include "ui/ui_manager.h"

#include "ads/send_events.h"
#include "core/constants.h"
#include "core/game_config.h"
#include "core/game_events.h"
#include "economy/game_manager.h"
#include "engine/services.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "gameplay/lift_tools.h"
#include "save/save_system.h"
#include "services/pool.h"
#include "ui/leader_board_ui.h"
#include "ui/lift_popup.h"
#include "ui/main_ui.h"
#include "ui/money_popup.h"
#include "ui/popup_flight.h"
#include "ui/offline_ui.h"
#include "ui/button_battle_state.h"
#include "ui/battle_ui.h"
#include "ui/offer_ui.h"
#include "ui/reward_ui.h"
#include "ui/tutorial.h"
#include "ui/setting_ui.h"
#include "ui/ui_animation.h"
#include "ui/upgrade_ui.h"

namespace {

// Opening a panel: show its object, then its pop-in.
void OpenPanel(eng::GameObject* panel) {
    if (!panel) return;
    panel->SetActive(true);
    // The object must be active before this call: ShowUI plays the opening sound only for a panel
    // that is active in the hierarchy.
    if (UIAnimation* anim = panel->GetComponent<UIAnimation>()) anim->ShowUI(true);
}

// A missing config, a negative index or one past the table counts as not owned, so the feature
// that hangs on the tool stays off.
bool ToolOwned(int index) {
    const GameConfig* config = GameConfig::Instance;
    if (!config || index < 0) return false;
    const auto& tools = config->gameTools.liftTools;
    return static_cast<size_t>(index) < tools.size() && tools[static_cast<size_t>(index)].Owned;
}

} // namespace

void UIManager::Awake() {
    if (!ClaimInstance()) return;
    // Eight bursts can wait together before the vector has to grow.
    bursts_.reserve(8);
}

void UIManager::OnDestroy() { ReleaseInstance(); }

eng::GameObject* UIManager::MainObject() const { return mainUI ? &mainUI->gameObject() : nullptr; }

eng::GameObject* UIManager::Gameplay() const { return mainUI ? mainUI->pnlGameplay : nullptr; }

void UIManager::OnStart() {
    // Until this is set, Update still sends out bursts but neither pauses the game nor updates the
    // main screen.
    gameConfig = GameConfig::Instance;
    if (settingUI) settingUI->OnStart();
    if (tutorial) tutorial->OnSstart();
    if (gameConfig) DisplayRank(gameConfig->FindPlayerRank());
}

void UIManager::Update() {
    // Bursts run on whatever the connection does: each pop-up already taken comes out on time.
    const uint64_t frame = world().clock().frameCount;
    // The index moves on only when nothing is erased, because erasing brings the next burst into
    // place i.
    for (size_t i = 0; i < bursts_.size();) {
        // A burst started earlier in this frame has already sent one pop-up. A sale of 3 lift
        // points in frame 100 sends its coins in frames 100, 101 and 102, then leaves the list.
        if (bursts_[i].lastFrame == frame) {
            ++i;
            continue;
        }
        bursts_[i].lastFrame = frame;
        SpawnBurstPopup(bursts_[i]);
        if (--bursts_[i].remaining <= 0) bursts_.erase(bursts_.begin() + static_cast<std::ptrdiff_t>(i));
        else ++i;
    }

    eng::Reachability* net = eng::CurrentServices().reachability;
    // Checked only while the panel is hidden, so the mode is saved once per loss and the pop-in is
    // not started again each frame.
    if (net && pnlInternetState && !pnlInternetState->activeSelf() && !net->IsReachable()) {
        if (!gameConfig) return;
        // Pause itself is not saved here; otherwise trying again would return to a paused game.
        if (gameConfig->GetGameMode() != Helper::GameMode::Pause) oldMode = gameConfig->GetGameMode();
        gameConfig->SetGameMode(Helper::GameMode::Pause);
        OpenPanel(pnlInternetState);
    } else if (gameConfig && pnlInternetState && pnlInternetState->activeSelf() &&
               gameConfig->GetGameMode() != Helper::GameMode::Pause) {
        // Play that starts behind the panel (a launch without network: the panel came up during
        // loading, then the main scene set its mode) waits behind it too; that mode is the one
        // trying again returns to.
        oldMode = gameConfig->GetGameMode();
        gameConfig->SetGameMode(Helper::GameMode::Pause);
    }
    if (!gameConfig) return;
    // The mode is read again here, so the main screen already stands still in the frame that
    // opened the connection panel.
    if (gameConfig->GetGameMode() != Helper::GameMode::Pause && mainUI) mainUI->OnUpdate();
}

void UIManager::internetTryAgain() {
    // Hidden at once, not popped out: a panel still shrinking is active, and Update would answer
    // the restored mode by setting Pause again. If the network is still gone, the next Update
    // opens the panel anew.
    if (pnlInternetState) pnlInternetState->SetActive(false);
    if (GameConfig::Instance) GameConfig::Instance->SetGameMode(oldMode);
}

// ---------------------------------------------------------------- screens

void UIManager::StartGame(bool _isFirstTime) {
    if (startUI) startUI->SetActive(_isFirstTime);
    if (eng::GameObject* m = MainObject()) m->SetActive(!_isFirstTime);
    if (battleUI) battleUI->SetActive(false);
}

void UIManager::startMain() {
    // The hub's panel is handed over only when the main screen has none, and before
    // mainUI->OnStart, so that it is in place by then. Without a main screen the hub starts the
    // panel itself.
    if (mainUI && !mainUI->pnlUpgrade) mainUI->pnlUpgrade = pnlUpgrade;
    if (mainUI) mainUI->OnStart();
    else if (pnlUpgrade) pnlUpgrade->OnStart();
    const bool firstRun = GameConfig::Instance && GameConfig::Instance->IsFirstTime;
    if (mainUI) {
        mainUI->DisplayHigh(!firstRun);
        mainUI->DisplayHighScore(!firstRun);
    }
    if (txtPlayerName && GameConfig::Instance) {
        DisplayPlayerName(true);
        txtPlayerName->text = GameConfig::Instance->gameData.Name();
    }
    // Two tools govern the battle button: one makes it visible, the other sets the state passed to
    // its OnStart.
    ShowBattle(ToolOwned(Constants::IndexToolShowBattle));
    if (btnBattle) btnBattle->OnStart(ToolOwned(Constants::IndexToolEnableBattle));
    ShowShops(ToolOwned(Constants::IndexToolShowShop));
}

void UIManager::BackMain() {
    if (startUI) startUI->SetActive(false);
    if (battleUI) battleUI->SetActive(false);
    GameEvents::OnBattleMethod(false);
    if (eng::GameObject* m = MainObject()) m->SetActive(true);
    if (GameConfig::Instance) GameConfig::Instance->SetGameMode(Helper::GameMode::Main);
    DisplayPlayerName(true);
}

void UIManager::Battle() {
    if (eng::GameObject* m = MainObject()) m->SetActive(false);
    DisplayPlayerName(false);
    if (battleUI) battleUI->SetActive(true);
    // The battle screen is shown before its panel starts, and both come before the enemy notice
    // and StartBattle, which therefore find the screen up.
    if (battleUIPanel) battleUIPanel->OnStart();
    GameEvents::OnCreateEnemyMethod();
    if (GameManager::Instance) GameManager::Instance->StartBattle();
}

void UIManager::FinishBattle(bool win) {
    if (battleUIPanel) battleUIPanel->FinishBattle(win);
}

// ---------------------------------------------------------------- rank badge

void UIManager::DisplayRank(int32_t rank) {
    // Recorded even when there is no label to show it on.
    shownRank = rank;
    if (!txtRank) return;
    txtRank->text = "#" + std::to_string(rank);
    eng::GameObject* badge = txtRank->gameObject().Parent();
    if (!badge) return;
    eng::TweenSystem& tweens = world().tweens();
    tweens.Kill(*badge); // a bump cut short by the next starts again from the unit scale
    badge->transform().localScale = {1, 1, 1};
    tweens.Scale(badge->transform(), kRankBumpScale, kRankBumpUpSeconds).SetEase(eng::Ease::Linear).OnComplete([badge] {
        badge->world().tweens().Scale(badge->transform(), 1.0f, kRankBumpDownSeconds).SetEase(eng::Ease::Linear);
    });
}

// ---------------------------------------------------------------- pop-ups

void UIManager::LiftPopup(float _liftRewardValue, eng::Vec3 _charPos) {
    if (!Pool::Instance) return;
    LiftPopUp* popup = Pool::Instance->Take<LiftPopUp>(Helper::PoolIndex::LiftPopup);
    if (!popup) return;
    eng::GameObject& o = popup->gameObject();
    o.SetParent(Gameplay());
    // Set after the change of parent, so the pop-up has unit scale there whatever scale it brought
    // from the pool.
    o.transform().localScale = {1, 1, 1};
    eng::Random& random = eng::CurrentServices().random;
    // Both offsets lie between 20 and 40 units on the negative side, so the pop-up stands off the
    // point itself.
    const float dx = random.Range(-40.0f, -20.0f);
    const float dy = random.Range(-40.0f, -20.0f);
    // When the point cannot be placed, the pop-up goes to the zero position and does not stay
    // where its last use left it.
    if (!PlaceAtWorldPoint(o, _charPos, {dx, dy})) o.transform().SetPosition({});
    popup->OnStart(static_cast<double>(_liftRewardValue));
}

void UIManager::MoneyPopup(eng::Vec3 _charPos) {
    // Counts the request even when there is no lift to sell and no coin comes out.
    ++moneyPopups;
    const int64_t lift = GameConfig::Instance ? GameConfig::Instance->Lift() : 0;
    // Compared as 64-bit values before narrowing: 7 lift points give 7 coins, and 5,000,000,000
    // give 10, not a cut-off int.
    const int n = lift < kMoneyBurstMax ? static_cast<int>(lift) : kMoneyBurstMax;
    if (n <= 0) return;
    // The lift is read and the parent fixed now, so the coins still to come do not depend on the
    // lift being cleared by the sale.
    Burst burst{Helper::PoolIndex::MoneyPopup, n, _charPos, Gameplay(), world().clock().frameCount};
    SpawnBurstPopup(burst);
    if (--burst.remaining > 0) bursts_.push_back(burst);
}

void UIManager::LiftsPopup(eng::Vec3 _pos, eng::GameObject* _parent) {
    Burst burst{Helper::PoolIndex::LiftPopup, kLiftBurstCount, _pos, _parent, world().clock().frameCount};
    SpawnBurstPopup(burst);
    // Ten icons means one now and nine queued, one for each later frame.
    if (--burst.remaining > 0) bursts_.push_back(burst);
}

eng::Vec3 UIManager::IconTarget(eng::GameObject* icon) const {
    eng::GameObject* gameplay = Gameplay();
    // Without an icon or a gameplay panel the flight heads for the zero point.
    if (!icon || !gameplay) return {};
    return gameplay->transform().InverseTransformPoint(icon->transform().Position());
}

namespace {
// The counter a burst's pop-up flies to: a coin to the gold counter, a lift icon to the lift's.
eng::GameObject* CounterIcon(const MainUI* mainUI, const PopupFlight& popup) {
    if (!mainUI) return nullptr;
    // The type of the pop-up decides, not the burst's kind: whatever is not a money pop-up goes to
    // the lift counter.
    return dynamic_cast<const ::MoneyPopup*>(&popup) ? mainUI->iconMoney : mainUI->iconLift;
}
} // namespace

void UIManager::SpawnBurstPopup(const Burst& burst) {
    // A pop-up that cannot be taken is dropped, not retried: the callers count it as sent either
    // way, so a burst always runs out.
    if (!Pool::Instance) return;
    const bool money = burst.kind == Helper::PoolIndex::MoneyPopup;
    auto* popup = dynamic_cast<PopupFlight*>(Pool::Instance->GetPrefabInstance(burst.kind));
    if (!popup) return;
    eng::GameObject& o = popup->gameObject();
    o.SetParent(burst.parent);
    o.transform().localScale = {0.1f, 0.1f, 0.1f};
    eng::Random& random = eng::CurrentServices().random;
    // Each pop-up gets its own scatter, up to 100 units either way on both axes, so that a burst
    // does not come out as one stack.
    const float dx = static_cast<float>(random.Range(-100, 100));
    const float dy = static_cast<float>(random.Range(-100, 100));
    if (money) {
        // The coins burst out of the sell button (from the character when it is not shown).
        eng::Vec3 start{};
        if (mainUI && mainUI->CoinStart({dx, dy}, start)) o.transform().SetPosition(start);
        else if (!PlaceAtWorldPoint(o, burst.position, {dx, dy})) o.transform().SetPosition({});
    } else {
        // The position is used as it stands, without the PlaceAtWorldPoint step a coin's fallback
        // takes, so callers must give a point in the space of the interface.
        o.transform().SetPosition({burst.position.x + dx, burst.position.y + dy, burst.position.z});
    }
    // Grow past full size, settle, then fly to the counter; the give-back runs on the hub.
    world().tweens().Scale(o.transform(), 1.2f, 0.15f).SetEase(eng::Ease::Linear).OnComplete([this, popup] {
        world().tweens().Scale(popup->transform(), 1.0f, 0.1f).SetEase(eng::Ease::Linear).OnComplete([this, popup] {
            // The target is worked out when the flight starts, 0.25 s after the spawn (0.15
            // growing, 0.1 settling), so it is where the counter stands then. OnStart must come
            // before IEReturnToPool, which runs the flight's end.
            popup->OnStart(IconTarget(CounterIcon(mainUI, *popup)));
            popup->IEReturnToPool(*this);
        });
    });
}

int UIManager::PopupsInFlight() const {
    int n = 0;
    world().ForEachComponent<LiftPopUp>([&n](const LiftPopUp& p) { n += p.InFlight() ? 1 : 0; });
    // The leading :: is needed: inside this class the plain name means the method MoneyPopup,
    // which hides the type.
    world().ForEachComponent<::MoneyPopup>([&n](const ::MoneyPopup& p) { n += p.InFlight() ? 1 : 0; });
    return n;
}

eng::Task UIManager::ShowButtonLater(float time, eng::GameObject* buttonGO) {
    // The button is used again after the wait without a check, so it must outlive it.
    co_await eng::WaitSeconds{time};
    buttonGO->SetActive(true);
}

void UIManager::ShowButtonAfterClick(float time, eng::GameObject* buttonGO) {
    if (!buttonGO) return;
    buttonGO->SetActive(false);
    StartTask(ShowButtonLater(time, buttonGO));
}

// ---------------------------------------------------------------- labels and the lift tool

void UIManager::UpdateHigh(eng::Vec3 _highPos) {
    if (mainUI) mainUI->UpdateHigh(_highPos);
}

void UIManager::UpdateHighScore(eng::Vec3 _pos, bool _IsHideHigh) {
    if (mainUI) mainUI->UpdateHighScore(_pos, _IsHideHigh);
}

void UIManager::UpdateTextName(eng::Vec3 _namePos) {
    // The label is moved clear of other things only when the point could be placed; otherwise it
    // is left as it was.
    if (txtPlayerName && PlaceAtWorldPoint(txtPlayerName->gameObject(), _namePos))
        KeepInFreeSpace(txtPlayerName->gameObject()); // clear of the weight held overhead
}

void UIManager::DisplayPlayerName(bool enable) {
    if (txtPlayerName) txtPlayerName->gameObject().SetActive(enable);
}

void UIManager::StartLifting() {
    // Any mode but Main, and a missing config too, leads to the battle lift tool.
    const bool main = GameConfig::Instance && GameConfig::Instance->GetGameMode() == Helper::GameMode::Main;
    if (main) {
        if (liftingTool) liftingTool->StartLifting();
    } else if (battleLiftTool) {
        battleLiftTool->StartLifting();
    }
}

void UIManager::SetUpToolUsing() {
    if (liftingTool) liftingTool->SetUp();
}

int32_t UIManager::TotalUpgrade() const {
    // The main screen answers when it holds a panel, else the hub's own panel does; with neither
    // the count is 0, which hides the badge.
    if (mainUI && mainUI->pnlUpgrade) return mainUI->TotalUpgrade();
    return pnlUpgrade ? pnlUpgrade->TotalUpgrade() : 0;
}

// ---------------------------------------------------------------- unlocks by tools

void UIManager::OnBuyNewItem(int32_t index) {
    // The same unlocks as in startMain, applied at the purchase so that they need no restart of
    // the screen.
    if (index == Constants::IndexToolEnableBattle) {
        if (btnBattle) btnBattle->OnStart(true);
    } else if (index == Constants::IndexToolShowBattle) {
        ShowBattle(true);
    } else if (index == Constants::IndexToolShowShop) {
        ShowShops(true);
    }
    // These two hear of every purchase, not just of the three tools above.
    if (offerUI) offerUI->OnBuyNewItem(index, true);
    if (rewardUI) rewardUI->OnBuyNewItem(index);
}

void UIManager::ShowBattle(bool _isEnable) {
    if (btnBattle) btnBattle->gameObject().SetActive(_isEnable);
}

void UIManager::EnableBattle(bool enable) {
    if (btnBattle) btnBattle->OnStart(enable);
}

void UIManager::ShowShops(bool _IsEnable) {
    for (eng::GameObject* o : shopUIs)
        if (o) o->SetActive(_IsEnable);
}

// ---------------------------------------------------------------- controls

void UIManager::ShowHighScore() {
    if (mainUI) mainUI->DisplayHighScore(true);
}

void UIManager::OpenPnlUpgrade() {
    // Sent before the panel opens; the tutorial's hand follows into the panel after its own delay
    // of 0.3 s, by which time the pop-in is under way.
    GameEvents::OnShowTutorialMethod(Helper::LocationTutorial::ButtonOpenUpgrade);
    if (mainUI) mainUI->OpenPnlUpgrade();
}

void UIManager::OpenPnlBag() {
    if (mainUI) mainUI->OpenPnlBag();
}

void UIManager::OpenSetting() {
    if (settingUI) OpenPanel(&settingUI->gameObject());
}

void UIManager::ShowLeaderBoard() {
    SendEvents::CustomEvent("Open_Leaderboard");
    if (!leaderBoardUI) return;
    // The panel is made active first and filled after, so the filling works on a shown object.
    OpenPanel(&leaderBoardUI->gameObject());
    leaderBoardUI->ShowLeaderBoad();
}

void UIManager::OpenOfflineUI() {
    const std::optional<OfflineData> left = SaveSystem::LoadTimeOffline();
    // No stored time away means no offline income to show, so the panel stays closed.
    if (!left || !offlineUI) return;
    OpenPanel(&offlineUI->gameObject());
    offlineUI->CaculationOfflineIncome(*left);
}

void UIManager::ShowTimeShowInterAds() {
    // A call while the panel is already up changes nothing.
    if (timeShowInterAds && !timeShowInterAds->activeSelf()) timeShowInterAds->SetActive(true);
}

void UIManager::AutoClick() {
    if (rewardUI) rewardUI->AutoClick();
}

void UIManager::DoubleHand() {
    if (rewardUI) rewardUI->DoubleHand();
}

void UIManager::X2Muscle() {
    if (rewardUI) rewardUI->X2Muscle();
}

void UIManager::OfferItem() {
    if (GameManager::Instance) GameManager::Instance->OfferItem();
}

eng::GameObject* UIManager::AutoClickTrans() const { return rewardUI ? rewardUI->btnAutoClick : nullptr; }
eng::GameObject* UIManager::X2MuscleTrans() const { return rewardUI ? rewardUI->btnX2Muscle : nullptr; }
eng::GameObject* UIManager::DoubleHandTrans() const { return rewardUI ? rewardUI->btnDoubleHand : nullptr; }
