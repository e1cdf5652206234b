// reward_ui.h: the main screen's boosts for rewarded advertisements: three reward buttons at the
// side (auto-click, double hand, double muscle), each away for a minute after a tap; the
// multi-sell offer, where the sell button slides down and a second one sells at a multiplier; the
// centre card offering the boosts of the tools owned in turn; and the column of count-down
// notices of the boosts granted. The boosts themselves are GameManager's.
#pragma once
#include "core/enums.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/tween.h"
#include "engine/ui_fwd.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The centre card: an offer with its icon, title and a time bar that runs out in 15 seconds.
class CenterRewardAds : public eng::Component {
public:
    // The look of each offer, by CenterRewardAdsIndex.
    struct centerRewardAdsInfor {
        std::string background; // sprite
        std::string icon;       // sprite
        std::string tittle;
        std::string descriptions; // never shown
        std::string bgProcess;    // sprite
    };

    eng::Image* Background = nullptr;
    eng::Image* Icon = nullptr;
    eng::Text* txtTitle = nullptr;
    eng::Text* txtDescriptions = nullptr;
    eng::Image* BGProcess = nullptr;
    eng::Image* process = nullptr;
    eng::Button* button = nullptr;
    std::array<centerRewardAdsInfor, 4> rewardAdsInfors{};
    eng::Tween T;
    std::function<void()> finishShowAds;

    // Fills the card for an offer and starts its time bar. An empty icon or title takes the offer's own.
    void Setup(Helper::CenterRewardAdsIndex _centerRewardIndex, std::function<void()> _handleReward,
               std::function<void()> callback, const std::string& _icon, const std::string& _title);
    // Ends the card: stops the bar, tells the owner once, pops the card out.
    void DisableObject();
};

class RewardUI : public eng::Component {
public:
    // The reward buttons (their objects: the offers fly back to them).
    eng::GameObject* btnX2Muscle = nullptr;
    eng::GameObject* btnAutoClick = nullptr;
    eng::GameObject* btnDoubleHand = nullptr;
    eng::RectTransform* buttonSell = nullptr;
    eng::RectTransform* buttonMultiSell = nullptr;
    CenterRewardAds* centerReardAds = nullptr;
    eng::GameObject* timesTrans = nullptr;
    // Notice icons: 0 auto-click, 1 double muscle, 2 double hand, 3 five-times auto-click,
    // 4 more lift-speed levels, 5 more earning levels.
    std::array<std::string, 6> iconTimes{};
    eng::Text* txtMulti = nullptr;
    float timeShowMultiSell = 0;
    float timeShowingMultiSell = 0;
    float timeShowCenterAds = 0;
    bool IsPassThreeItem = false;
    bool IsShowingAd = false;
    bool IsShowingMultiSell = false;
    std::vector<Helper::CenterRewardAdsIndex> lstCenterAds; // the centre offers unlocked, in order
    int32_t indexShow = 0;
    int32_t indexMUlti = 0;
    std::array<int32_t, 5> multiValues{};

    static constexpr float kSellSlideSeconds = 0.1f;
    // The tools whose ownership unlocks each reward button.
    static constexpr int kToolAutoClick = 2, kToolDoubleHand = 6, kToolX2Muscle = 10;
    static constexpr int kToolMultiSell = 3, kToolMoreLiftLevels = 6, kToolMoreEarningLevels = 7, kToolNext5Item = 10;

    void OnStart();
    void OnUpdate();
    void OnBuyNewItem(int32_t index);
    // The reward buttons' taps.
    void AutoClick();
    void DoubleHand();
    void X2Muscle();
    // The multi-sell button's tap.
    void MultiSell();
    void SetupCenterRewardAds(Helper::CenterRewardAdsIndex index);
    void ShowCenterAds();
    void ShowMultiSell(bool show);
    void ShowNotifTime(const std::string& icon, float time);
    // The multiplier the multi-sell button offers now.
    int32_t Multiplier() const;
    // The sell button's resting anchored height.
    float SellRestY() const { return sellRest_.y; }
    // Where the HUD's layout puts the sell button: at rest, and aside while the multi-sell offer
    // stands beside it (anchored positions). It goes there at once unless it is sliding there.
    void PlaceSellRow(eng::Vec2 rest, eng::Vec2 aside);

private:
    void RewardAutoClick();
    void RewardDoubleHand();
    void RewardX2Muscle();
    void RewardX5AutoClick();
    void RewardNext5item30s();
    void RewardMultiSell(int32_t multiplier);
    void FinishShowCenterAds();
    void OnclickX5AutoClick();
    void OnclickMore5levelLiftSpeed();
    void OnclickMore5LevelEarning();
    void OnClickNext5Item30s();
    eng::Tween SlideSell(eng::Vec2 to);
    eng::Vec2 sellRest_{}, sellAside_{}, slidingTo_{};
    eng::Tween slide_;
};
