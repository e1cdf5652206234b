/*
 * Turns rewarded advertisements into boosts, offered through side buttons, a centre card and a
 * second sell button. A tap hands MAXManager a callback, and the callback asks GameManager for the
 * boost. OnStart must run first, with the configuration loaded: it binds the side buttons, fills
 * the multipliers and replays the tools already owned through OnBuyNewItem. After that OnUpdate
 * drives the centre card and the multi-sell offer on separate clocks, with IsShowingAd and
 * IsShowingMultiSell telling it whether each is up.
 */
#include "ui/reward_ui.h"

#include "ads/max_manager.h"
#include "ads/send_events.h"
#include "core/constants.h"
#include "core/game_config.h"
#include "economy/game_manager.h"
#include "engine/services.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "services/pool.h"
#include "ui/notif_time.h"
#include "ui/ui_animation.h"
#include "ui/ui_manager.h"

#include <algorithm>

namespace {

// A missing configuration, a negative index and an index past the end of the tool list all count
// as not owned.
bool ToolOwned(int index) {
    const GameConfig* config = GameConfig::Instance;
    if (!config || index < 0) return false;
    const auto& tools = config->gameTools.liftTools;
    return static_cast<size_t>(index) < tools.size() && tools[static_cast<size_t>(index)].Owned;
}

// Without a MAXManager the callback is dropped uncalled, so no boost is granted.
void ShowRewardAds(std::function<void()> reward, const char* placement) {
    if (MAXManager::Instance) MAXManager::Instance->ShowRewardAds(std::move(reward), placement);
}

// Binds a button object's tap to exactly one action.
void Bind(eng::GameObject* buttonObject, std::function<void()> action) {
    eng::Button* b = buttonObject ? buttonObject->GetComponent<eng::Button>() : nullptr;
    if (!b) return;
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener(std::move(action));
}

} // namespace

// ---------------------------------------------------------------- the centre card

void CenterRewardAds::Setup(Helper::CenterRewardAdsIndex _centerRewardIndex, std::function<void()> _handleReward,
                            std::function<void()> callback, const std::string& _icon, const std::string& _title) {
    const size_t at = static_cast<size_t>(_centerRewardIndex);
    if (at >= rewardAdsInfors.size()) return;
    const centerRewardAdsInfor& info = rewardAdsInfors[at];
    if (Background) Background->sprite = info.background;
    if (BGProcess) BGProcess->sprite = info.bgProcess;
    if (Icon) Icon->sprite = _icon.empty() ? info.icon : _icon;
    if (txtTitle) txtTitle->text = _title.empty() ? info.tittle : _title;
    if (button) {
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener(std::move(_handleReward));
        button->onClick.AddListener([this] { DisableObject(); });
    }
    finishShowAds = std::move(callback);
    if (!process) return;
    // The bar of an earlier offer is stopped before the fill is reset, or two tweens would drive
    // the same bar.
    T.Kill();
    process->fillAmount = 1;
    // The fill is the card's time limit as well as its look: it falls evenly from 1 to 0, standing
    // at 0.5 after half of timeShowingCenterAds, and its end closes the card without the reward.
    T = world().tweens().Fill(*process, 0, Constants::timeShowingCenterAds).SetEase(eng::Ease::Linear).OnComplete([this] {
        DisableObject();
    });
}

void CenterRewardAds::DisableObject() {
    T.Kill();
    // A card that is going takes no second tap while it shrinks away.
    if (button) button->onClick.RemoveAllListeners();
    // The callback is moved out and the member emptied before the call, so a second DisableObject,
    // even one made from inside the callback, finds nothing to run.
    if (finishShowAds) {
        std::function<void()> finish = std::move(finishShowAds);
        finishShowAds = nullptr;
        finish();
    }
    if (UIAnimation* anim = gameObject().GetComponent<UIAnimation>()) anim->ShowUI(false);
    else gameObject().SetActive(false);
}

// ---------------------------------------------------------------- start and unlocks

void RewardUI::OnStart() {
    Bind(btnAutoClick, [this] { AutoClick(); });
    Bind(btnDoubleHand, [this] { DoubleHand(); });
    Bind(btnX2Muscle, [this] { X2Muscle(); });
    // Tools 6 and 10 count twice: each shows a side button here and adds a centre offer through
    // OnBuyNewItem below.
    if (btnAutoClick) btnAutoClick->SetActive(ToolOwned(kToolAutoClick));
    if (btnDoubleHand) btnDoubleHand->SetActive(ToolOwned(kToolDoubleHand));
    if (btnX2Muscle) btnX2Muscle->SetActive(ToolOwned(kToolX2Muscle));

    txtMulti = buttonMultiSell ? buttonMultiSell->gameObject().GetComponentInChildren<eng::Text>(true) : nullptr;
    multiValues = {2, 3, 4, 5, 10};
    // Two zero positions are taken to mean that PlaceSellRow has not run yet; places it has
    // already set are kept.
    if (buttonSell && sellRest_ == eng::Vec2{} && sellAside_ == eng::Vec2{})
        sellRest_ = sellAside_ = buttonSell->AnchoredPosition(); // no layout: it stays where it is

    IsPassThreeItem = ToolOwned(kToolMultiSell);
    // This order, not the order of buying, fixes the turn of the centre offers after a start. With
    // tools 3, 6 and 10 owned, an empty list becomes x5AutoClick, more5lvlLiftSpeed, next5item.
    for (int tool : {kToolMultiSell, kToolMoreLiftLevels, kToolMoreEarningLevels, kToolNext5Item})
        if (ToolOwned(tool)) OnBuyNewItem(tool);
}

void RewardUI::OnBuyNewItem(int32_t index) {
    Helper::CenterRewardAdsIndex offer;
    switch (index) {
    case kToolMultiSell:
        IsPassThreeItem = true;
        // The clock is set to its threshold, so unless an offer is already on, OnUpdate's check
        // passes whatever the frame length, and its subtraction leaves only that frame's time.
        timeShowMultiSell = Constants::timeShowMultiSell; // the offer comes on the next frame
        offer = Helper::CenterRewardAdsIndex::x5AutoClick;
        break;
    case kToolMoreLiftLevels: offer = Helper::CenterRewardAdsIndex::more5lvlLiftSpeed; break;
    case kToolMoreEarningLevels: offer = Helper::CenterRewardAdsIndex::more5lvlEarning; break;
    case kToolNext5Item: offer = Helper::CenterRewardAdsIndex::next5item; break;
    default: return;
    }
    // A tool that becomes owned again (an offer of a tool already owned) adds nothing more.
    if (std::find(lstCenterAds.begin(), lstCenterAds.end(), offer) == lstCenterAds.end()) lstCenterAds.push_back(offer);
}

// ---------------------------------------------------------------- clocks

void RewardUI::OnUpdate() {
    // Until the multi-sell tool is owned no clock here runs, so centre offers unlocked by other
    // tools wait for it too.
    if (!IsPassThreeItem) return;
    const float dt = world().clock().DeltaTime();
    // This clock stands still while a card is up, so the gap to the next card is counted from the
    // card's end.
    if (!IsShowingAd) {
        timeShowCenterAds += dt;
        if (timeShowCenterAds >= Constants::timeShowCenterAds) {
            ShowCenterAds();
            // Subtracting keeps the overshoot: passing the limit by 0.01 s starts the next gap at
            // 0.01 instead of 0.
            timeShowCenterAds -= Constants::timeShowCenterAds;
        }
    }
    if (IsShowingMultiSell) {
        timeShowingMultiSell += dt;
        if (timeShowingMultiSell >= Constants::timeShowingMultiSell) {
            ShowMultiSell(false);
            timeShowingMultiSell -= Constants::timeShowingMultiSell;
        }
    } else {
        timeShowMultiSell += dt;
        if (timeShowMultiSell >= Constants::timeShowMultiSell) {
            ShowMultiSell(true);
            timeShowMultiSell -= Constants::timeShowMultiSell;
        }
    }
}

// ---------------------------------------------------------------- the centre offers

void RewardUI::ShowCenterAds() {
    if (lstCenterAds.empty()) return;
    // The index moves on before it is used. From its initial 0, a list of three comes up as
    // entries 1, 2, 0, 1, while a single offer wraps back to entry 0 each time.
    int32_t next = indexShow + 1;
    if (next < 0 || next >= static_cast<int32_t>(lstCenterAds.size())) next = 0;
    indexShow = next;
    SetupCenterRewardAds(lstCenterAds[static_cast<size_t>(next)]);
    IsShowingAd = true;
}

void RewardUI::SetupCenterRewardAds(Helper::CenterRewardAdsIndex index) {
    if (!centerReardAds) return;
    centerReardAds->gameObject().SetActive(true);
    if (UIAnimation* anim = centerReardAds->gameObject().GetComponent<UIAnimation>()) anim->ShowUI(true);
    // A tap and a time-out both reach this callback through DisableObject; it clears IsShowingAd,
    // which lets the centre clock run again.
    auto finish = [this] { FinishShowCenterAds(); };
    switch (index) {
    case Helper::CenterRewardAdsIndex::x5AutoClick:
        centerReardAds->Setup(index, [this] { OnclickX5AutoClick(); }, finish, "", "");
        break;
    case Helper::CenterRewardAdsIndex::more5lvlLiftSpeed:
        centerReardAds->Setup(index, [this] { OnclickMore5levelLiftSpeed(); }, finish, "", "");
        break;
    case Helper::CenterRewardAdsIndex::more5lvlEarning:
        centerReardAds->Setup(index, [this] { OnclickMore5LevelEarning(); }, finish, "", "");
        break;
    case Helper::CenterRewardAdsIndex::next5item: {
        // The tool is looked up each time the offer comes round. When there is none, the empty
        // icon and title make Setup fall back on the look in its own table.
        const LiftTool* tool = GameManager::Instance ? GameManager::Instance->NextItembyTool(5) : nullptr;
        centerReardAds->Setup(index, [this] { OnClickNext5Item30s(); }, finish, tool ? tool->icon : "",
                              tool ? "Muscle Gain: " + std::to_string(tool->value) : "");
        break;
    }
    }
}

void RewardUI::FinishShowCenterAds() { IsShowingAd = false; }

void RewardUI::OnclickX5AutoClick() { ShowRewardAds([this] { RewardX5AutoClick(); }, "X5AutoClick"); }

void RewardUI::RewardX5AutoClick() {
    if (GameManager::Instance) GameManager::Instance->RewardX5AutoClick();
    ShowNotifTime(iconTimes[3], Constants::timeX5AutoClick);
}

void RewardUI::OnclickMore5levelLiftSpeed() {
    ShowRewardAds([] { if (GameManager::Instance) GameManager::Instance->RewardMore5levelLiftSpeed(); },
                  "More5levelLiftSpeed");
    ShowNotifTime(iconTimes[4], Constants::time5levelLiftSpeed);
}

void RewardUI::OnclickMore5LevelEarning() {
    ShowRewardAds([] { if (GameManager::Instance) GameManager::Instance->Reward5levelEarning(); }, "5levelEarning");
    ShowNotifTime(iconTimes[5], Constants::time5levelEarning);
}

void RewardUI::OnClickNext5Item30s() { ShowRewardAds([this] { RewardNext5item30s(); }, "Next5Item30s"); }

void RewardUI::RewardNext5item30s() {
    GameManager* gm = GameManager::Instance;
    if (!gm) return;
    gm->RewardNext5Item();
    // toolUsing is read after RewardNext5Item, so the notice carries the icon of the tool in use
    // once that call has returned.
    ShowNotifTime(gm->toolUsing ? gm->toolUsing->icon : "", Constants::timeNext5item);
}

// ---------------------------------------------------------------- reward buttons

void RewardUI::AutoClick() {
    ShowRewardAds([this] { RewardAutoClick(); }, "Reward_AutoClick");
    if (UIManager::Instance) UIManager::Instance->ShowButtonAfterClick(Constants::timeShowButtonReward, btnAutoClick);
}

void RewardUI::DoubleHand() {
    ShowRewardAds([this] { RewardDoubleHand(); }, "Reward_DoubleHand");
    if (UIManager::Instance) UIManager::Instance->ShowButtonAfterClick(Constants::timeShowButtonReward, btnDoubleHand);
}

void RewardUI::X2Muscle() {
    ShowRewardAds([this] { RewardX2Muscle(); }, "Reward_X2Muscle");
    if (UIManager::Instance) UIManager::Instance->ShowButtonAfterClick(Constants::timeShowButtonReward, btnX2Muscle);
}

void RewardUI::RewardAutoClick() {
    if (GameManager::Instance) GameManager::Instance->RewardAds(Helper::TypeReward::AutoClick);
    ShowNotifTime(iconTimes[0], Constants::timeAutoClick);
}

void RewardUI::RewardDoubleHand() {
    if (GameManager::Instance) GameManager::Instance->RewardAds(Helper::TypeReward::Doublehand);
    // Icon 2, not 1: iconTimes lists double muscle ahead of double hand, unlike the order of these
    // methods.
    ShowNotifTime(iconTimes[2], Constants::timeDoubleHand);
}

void RewardUI::RewardX2Muscle() {
    if (GameManager::Instance) GameManager::Instance->RewardAds(Helper::TypeReward::X2Muscle);
    ShowNotifTime(iconTimes[1], Constants::timeX2Muscle);
}

void RewardUI::ShowNotifTime(const std::string& icon, float time) {
    if (!Pool::Instance) return;
    NotifTime* notice = Pool::Instance->Take<NotifTime>(Helper::PoolIndex::NotifTime);
    if (!notice) return;
    notice->gameObject().SetParent(timesTrans);
    notice->transform().localScale = {1, 1, 1};
    notice->OnStart(icon, time);
}

// ---------------------------------------------------------------- multi-sell

int32_t RewardUI::Multiplier() const {
    const size_t at = static_cast<size_t>(std::clamp<int32_t>(indexMUlti, 0, static_cast<int32_t>(multiValues.size()) - 1));
    return multiValues[at];
}

// The sell button slides between its resting place and its place beside the offer, so however
// the offer's end and a tap meet it always comes back to rest.
eng::Tween RewardUI::SlideSell(eng::Vec2 to) {
    if (!buttonSell) return {};
    // The earlier slide is stopped so that a single tween moves the button. The new destination is
    // kept for PlaceSellRow to compare with.
    slide_.Kill();
    slidingTo_ = to;
    slide_ = world().tweens().AnchorMove(*buttonSell, to, kSellSlideSeconds);
    return slide_;
}

void RewardUI::PlaceSellRow(eng::Vec2 rest, eng::Vec2 aside) {
    sellRest_ = rest;
    sellAside_ = aside;
    if (!buttonSell) return;
    const eng::Vec2 to = IsShowingMultiSell ? aside : rest;
    // A slide to the same place is left to finish. If the layout has moved the goal, say from y
    // 100 to 120, the slide would end at the old spot, so it is stopped and the button placed
    // directly.
    if (slide_ && slidingTo_ == to) return;
    slide_.Kill();
    buttonSell->SetAnchoredPosition(to);
}

void RewardUI::ShowMultiSell(bool show) {
    if (show) {
        if (txtMulti) txtMulti->text = "X" + std::to_string(Multiplier()) + "\n SELL";
        eng::Tween slide = SlideSell(sellAside_);
        eng::GameObject* multi = buttonMultiSell ? &buttonMultiSell->gameObject() : nullptr;
        // Shown once the sell button is down, if the offer is still on by then.
        if (slide) slide.OnComplete([this, multi] { if (multi && IsShowingMultiSell) multi->SetActive(true); });
        else if (multi) multi->SetActive(true);
        IsShowingMultiSell = true;
        return;
    }
    if (buttonMultiSell) buttonMultiSell->gameObject().SetActive(false);
    SlideSell(sellRest_);
    // As offers end, the index climbs from 0 to 3: X2, X3, X4, X5. From index 3 or 4 the next one
    // is drawn instead: an r of 39 gives X5, 40 gives X2 and 81 gives X10. After a drawn X2 the
    // climb starts again.
    if (indexMUlti < static_cast<int32_t>(multiValues.size()) - 2) {
        ++indexMUlti;
    } else {
        const int32_t r = eng::CurrentServices().random.Range(0, 100);
        indexMUlti = r <= 39 ? 3 : r <= 80 ? 0 : 4;
    }
    IsShowingMultiSell = false;
}

// A tap ends the offer at once: the sale pays the multiplier that was on the button, whatever the
// next offer will show.
void RewardUI::MultiSell() {
    // ShowMultiSell(false) below clears this flag, so a second tap on the same offer stops here
    // and asks for no other advertisement.
    if (!IsShowingMultiSell) return;
    SendEvents::CustomEvent("button_click_sell_x5");
    const int32_t shown = Multiplier();
    ShowRewardAds([this, shown] { RewardMultiSell(shown); }, "MultiSell");
    ShowMultiSell(false);
    // A tap ends the offer before its limit, so the clock is zeroed here to give the next offer
    // its full time.
    timeShowingMultiSell = 0;
}

void RewardUI::RewardMultiSell(int32_t multiplier) {
    if (GameManager::Instance) GameManager::Instance->MultiSell(multiplier);
    // A paid sale puts the index back to 0, the X2 step.
    indexMUlti = 0;
}
