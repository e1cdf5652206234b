/*
 * Follows whether a rewarded advertisement is ready: while enabled it listens to the ready event,
 * and on enabling it asks the manager once for the current state, as earlier events went unheard.
 */
#include "ads/ads_status.h"

#include "ads/max_manager.h"
#include "core/game_events.h"

void AdsStatus::IsRewardedAdReady(bool value) {
    if (button) button->interactable = value;
    if (imgLoadAds) imgLoadAds->SetActive(!value);
}

void AdsStatus::OnEnable() {
    GameEvents::OnRewardAdsReady.Add(this, &AdsStatus::IsRewardedAdReady);
    if (MAXManager::Instance) IsRewardedAdReady(MAXManager::Instance->IsRewardedAdReady());
}

void AdsStatus::OnDisable() { GameEvents::OnRewardAdsReady.Remove(this, &AdsStatus::IsRewardedAdReady); }
