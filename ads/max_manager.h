// max_manager.h: the game's single gateway to the advertisement SDK. It starts the SDK after the
// save files are loaded, keeps one rewarded advertisement loaded, shows a banner at the bottom of
// the screen and an interstitial at a fixed interval, announced by a count-down panel. Every
// purchase made with an advertisement goes through ShowRewardAds: when no rewarded advertisement
// is ready nothing happens; the reward action runs once, when the SDK reports the reward.
// The SDK key and unit ids are build settings (TALLORDER_ADS_* in the CMake cache).
#pragma once
#include "engine/object.h"
#include "engine/services.h"
#include "engine/single_instance.h"

#include <functional>
#include <string>
#include <vector>

class MAXManager : public eng::Component, public eng::SingleInstance<MAXManager> {
public:
    std::string key = TALLORDER_ADS_SDK_KEY;
    std::string userId;
    std::string adUnitId = TALLORDER_ADS_REWARDED_UNIT;
    std::string bannerAdUnitId = TALLORDER_ADS_BANNER_UNIT;
    std::string interstitialsAdUnitId = TALLORDER_ADS_INTERSTITIAL_UNIT;
    float timeShowInterstitialAds = 90;
    float timeWait = 120;
    std::function<void()> rewardAction;
    bool showInterstitial = false;
    bool started = false;

    static constexpr float kRetryDelay = 10;        // seconds between load attempts
    static constexpr float kCountDown = 3;          // the count-down panel's length
    static constexpr float kWaitAfterNoInter = 15;  // when none was ready or it failed

    void OnStart();
    void ShowRewardAds(std::function<void()> _rewardAction, const std::string& _plance);
    bool IsRewardedAdReady() const;
    // Called by the count-down panel when it runs out.
    void ShowInterstitialsAds();
    // An interstitial or rewarded advertisement is on screen (the game clock stands still).
    bool AdOnScreen() const { return adOnScreen_; }

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    eng::AdsSdk* Sdk() const;
    void InitializeSdk();
    void OnSdkInitialized();
    void LoadRewardedAd();
    void LoadInterstitial();
    void SetupBanner();
    void Handle(const eng::AdNotice& notice);
    void HandleRewarded(const eng::AdNotice& notice);
    void HandleInterstitial(const eng::AdNotice& notice);
    // The SDK's notices that report to analytics.
    void OnRewardedAdLoadFailedEvent(const eng::AdNotice& notice);
    void OnRewardedAdFailedToDisplayEvent(const eng::AdNotice& notice);
    void OnInterstitialLoadFailedEvent(const eng::AdNotice& notice);
    void OnInterstitialAdFailedToDisplayEvent(const eng::AdNotice& notice);
    void OnInterstitialDisplayedEvent();
    void OnInterstitialClickedEvent();
    void OnAdRevenuePaidEvent(const eng::AdInfo& info);
    void ShowAds(bool show);
    void UpdateInterstitialCycle(float dt);

    int initFrames_ = -1;       // frames until the SDK is initialised; -1: not pending
    bool sdkInitialized_ = false;
    int setupStage_ = 0;        // 1: interstitials next, 2: banner next, 3: all set up
    float setupWait_ = 0;
    float setupStep_ = 10;      // the wait before the interstitials (longer on a first run)
    float rewardedRetry_ = -1;  // seconds until the next rewarded load; -1: none pending
    float interRetry_ = -1;
    bool adOnScreen_ = false;
    std::vector<eng::AdNotice> notices_; // reused every frame
};
