/*
 * Runs the advertisements from one per-frame Update: its timers start loads and the interstitial
 * count-down, and the SDK's answers come back as notices that the same Update collects and hands
 * to the handlers. OnStart has to run first, because it arms the SDK start and the interstitial
 * cycle. Readiness of the rewarded advertisement spreads by game event, while ShowAds passes the
 * on-screen state to GameConfig. The interstitial cycle is held by showInterstitial, set when the
 * count-down opens and cleared when the interstitial closes, fails to display or was not ready.
 */
#include "ads/max_manager.h"

#include "ads/send_events.h"
#include "core/game_config.h"
#include "core/game_events.h"
#include "engine/log.h"
#include "engine/world.h"
#include "ui/ui_manager.h"

#include <utility>

void MAXManager::Awake() { ClaimInstance(); }

void MAXManager::OnDestroy() { ReleaseInstance(); }

eng::AdsSdk* MAXManager::Sdk() const { return world().services().ads; }

void MAXManager::OnStart() {
    const bool firstRun = GameConfig::Instance && GameConfig::Instance->IsFirstTime;
    // The interval is 90 s by default, so a first run waits 180 s for its first interstitial and
    // later runs 90; the loading of the interstitials is put off in the same way, by 40 s instead
    // of 10.
    timeWait = timeShowInterstitialAds + (firstRun ? 90.0f : 0.0f);
    setupStep_ = firstRun ? 40.0f : 10.0f;
    started = true;
    initFrames_ = 1; // the SDK starts one frame later
}

void MAXManager::InitializeSdk() {
    eng::AdsSdk* sdk = Sdk();
    if (!sdk) {
        eng::LogLine("no advertisement SDK");
        return;
    }
    sdk->SetSdkKey(key);
    sdk->SetUserId(userId);
    sdk->Initialize();
}

void MAXManager::OnSdkInitialized() {
    sdkInitialized_ = true;
    // The loads are spread out: the rewarded one at once, the interstitial after setupStep_ and
    // the banner setupStep_ + 10 later. That is 10 s and 30 s after this notice on a normal run,
    // 40 s and 90 s on a first one.
    LoadRewardedAd();
    setupStage_ = 1;
    setupWait_ = setupStep_;
}

void MAXManager::LoadRewardedAd() {
    // Listeners hear false before the load begins and hear true again from the Loaded notice, so
    // their buttons stay off in between.
    GameEvents::OnRewardAdsReadyMethod(false);
    if (eng::AdsSdk* sdk = Sdk()) sdk->LoadAd(eng::AdFormat::Rewarded, adUnitId);
}

void MAXManager::LoadInterstitial() {
    if (eng::AdsSdk* sdk = Sdk()) sdk->LoadAd(eng::AdFormat::Interstitial, interstitialsAdUnitId);
}

void MAXManager::SetupBanner() {
    if (eng::AdsSdk* sdk = Sdk()) sdk->CreateBanner(bannerAdUnitId, 0.5f, 0.5f, 0.5f, 1.0f);
}

bool MAXManager::IsRewardedAdReady() const {
    eng::AdsSdk* sdk = Sdk();
    return sdkInitialized_ && sdk && sdk->IsAdReady(eng::AdFormat::Rewarded, adUnitId);
}

void MAXManager::ShowRewardAds(std::function<void()> _rewardAction, const std::string& _plance) {
    if (!IsRewardedAdReady()) return;
    SendEvents::CustomEvent("ad_reward_shown_" + _plance);
    // Stored before the showing, so the action is in place when the reward notice arrives.
    rewardAction = std::move(_rewardAction);
    Sdk()->ShowAd(eng::AdFormat::Rewarded, adUnitId);
    ShowAds(true);
}

void MAXManager::ShowInterstitialsAds() {
    eng::AdsSdk* sdk = Sdk();
    if (sdkInitialized_ && sdk && sdk->IsAdReady(eng::AdFormat::Interstitial, interstitialsAdUnitId)) {
        sdk->ShowAd(eng::AdFormat::Interstitial, interstitialsAdUnitId);
        ShowAds(true);
        return;
    }
    // Nothing will be shown, so no Hidden notice will come to restart the cycle; it restarts here.
    // With 15 s set and the panel opening at 3, the next try begins 12 s later.
    timeWait = kWaitAfterNoInter;
    showInterstitial = false;
}

void MAXManager::ShowAds(bool show) {
    adOnScreen_ = show;
    if (GameConfig::Instance) GameConfig::Instance->OnShowAds(show);
}

void MAXManager::Update() {
    const float dt = world().clock().DeltaTime();
    if (initFrames_ > 0 && --initFrames_ == 0) {
        initFrames_ = -1;
        InitializeSdk();
    }
    if (eng::AdsSdk* sdk = Sdk()) {
        sdk->TakeNotices(dt, notices_);
        for (const eng::AdNotice& n : notices_) Handle(n);
    }
    if (setupStage_ == 1 || setupStage_ == 2) {
        setupWait_ -= dt;
        if (setupWait_ <= 0) {
            if (setupStage_ == 1) {
                LoadInterstitial();
                setupWait_ = setupStep_ + 10;
            } else {
                SetupBanner();
            }
            ++setupStage_;
        }
    }
    // The first test keeps an idle timer at -1 from counting; a running one is parked at -1 before
    // the load, and a new failure arms it again.
    if (rewardedRetry_ >= 0 && (rewardedRetry_ -= dt) <= 0) {
        rewardedRetry_ = -1;
        LoadRewardedAd();
    }
    if (interRetry_ >= 0 && (interRetry_ -= dt) <= 0) {
        interRetry_ = -1;
        LoadInterstitial();
    }
    if (started) UpdateInterstitialCycle(dt);
}

void MAXManager::UpdateInterstitialCycle(float dt) {
    if (showInterstitial) return;
    timeWait -= dt;
    // With 90 s to wait the panel opens after 87. From then on showInterstitial stops this cycle's
    // clock until one of the ways out clears it and sets a new timeWait.
    if (timeWait > kCountDown) return;
    showInterstitial = true;
    if (UIManager::Instance) UIManager::Instance->ShowTimeShowInterAds();
}

void MAXManager::Handle(const eng::AdNotice& n) {
    // Start-up and revenue notices are told by kind alone, so they are dealt with before the
    // switch on the format.
    if (n.kind == eng::AdNoticeKind::Initialized) {
        OnSdkInitialized();
        return;
    }
    if (n.kind == eng::AdNoticeKind::RevenuePaid) {
        OnAdRevenuePaidEvent(n.info);
        return;
    }
    switch (n.format) {
    case eng::AdFormat::Rewarded: HandleRewarded(n); break;
    case eng::AdFormat::Interstitial: HandleInterstitial(n); break;
    case eng::AdFormat::Banner:
        if (n.kind == eng::AdNoticeKind::Loaded)
            if (eng::AdsSdk* sdk = Sdk()) sdk->ShowBanner(bannerAdUnitId);
        break;
    }
}

void MAXManager::HandleRewarded(const eng::AdNotice& n) {
    switch (n.kind) {
    case eng::AdNoticeKind::Loaded: GameEvents::OnRewardAdsReadyMethod(true); break;
    case eng::AdNoticeKind::LoadFailed: OnRewardedAdLoadFailedEvent(n); break;
    case eng::AdNoticeKind::DisplayFailed: OnRewardedAdFailedToDisplayEvent(n); break;
    case eng::AdNoticeKind::Hidden:
        LoadRewardedAd();
        ShowAds(false);
        break;
    case eng::AdNoticeKind::RewardReceived:
        if (rewardAction) {
            // Forgotten before it runs, so an action that asks for another advertisement keeps it.
            std::function<void()> action = std::move(rewardAction);
            rewardAction = nullptr;
            action();
        }
        break;
    default: break;
    }
}

void MAXManager::HandleInterstitial(const eng::AdNotice& n) {
    switch (n.kind) {
    case eng::AdNoticeKind::LoadFailed: OnInterstitialLoadFailedEvent(n); break;
    case eng::AdNoticeKind::Displayed: OnInterstitialDisplayedEvent(); break;
    case eng::AdNoticeKind::Clicked: OnInterstitialClickedEvent(); break;
    case eng::AdNoticeKind::Hidden:
        showInterstitial = false;
        timeWait = timeShowInterstitialAds;
        LoadInterstitial();
        ShowAds(false);
        break;
    case eng::AdNoticeKind::DisplayFailed: OnInterstitialAdFailedToDisplayEvent(n); break;
    default: break;
    }
}

void MAXManager::OnRewardedAdLoadFailedEvent(const eng::AdNotice& n) {
    SendEvents::CustomEvent("Ad_Reward_Load_failed_" + n.errorName);
    rewardedRetry_ = kRetryDelay;
}

// The stored reward action stays until the next shown advertisement replaces it.
void MAXManager::OnRewardedAdFailedToDisplayEvent(const eng::AdNotice& n) {
    SendEvents::CustomEvent("Ad_Reward_failed_diplay_" + n.errorName + "_" + n.info.networkName);
    // Loads again at once; the retry delay applies only when a load itself fails.
    LoadRewardedAd();
    // Takes back the on-screen state that ShowRewardAds set before the failure was known.
    ShowAds(false);
}

void MAXManager::OnInterstitialLoadFailedEvent(const eng::AdNotice& n) {
    SendEvents::CustomEvent("Ad_fs_Load_failed_" + n.errorName);
    interRetry_ = kRetryDelay;
}

void MAXManager::OnInterstitialAdFailedToDisplayEvent(const eng::AdNotice& n) {
    SendEvents::CustomEvent("Ad_fs_failed_diplay_" + n.errorName + "_" + n.info.networkName);
    LoadInterstitial();
    ShowAds(false);
    timeWait = kWaitAfterNoInter;
    showInterstitial = false;
}

void MAXManager::OnInterstitialDisplayedEvent() { SendEvents::CustomEvent("ad_fs_shown"); }

void MAXManager::OnInterstitialClickedEvent() { SendEvents::CustomEvent("ad_fs_clicked"); }

void MAXManager::OnAdRevenuePaidEvent(const eng::AdInfo& info) {
    eng::AdsSdk* sdk = Sdk();
    eng::AnalyticsSink* analytics = world().services().analytics;
    if (!analytics) return;
    analytics->LogEvent("ad_impression", {
                                             {"ad_platform", std::string(sdk ? sdk->PlatformName() : "")},
                                             {"ad_source", info.networkName},
                                             {"ad_unit_name", info.adUnitId},
                                             {"ad_format", info.format},
                                             {"value", info.revenue},
                                             {"currency", std::string("USD")},
                                         });
}
