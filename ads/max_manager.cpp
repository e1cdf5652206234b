#include "ads/max_manager.h"

void MAXManager::Awake() {
    if (!Instance) Instance = this;
}

void MAXManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void MAXManager::OnStart() { started = true; }

// No advertisement network yet: no rewarded advertisement is ever ready, so nothing happens.
void MAXManager::ShowRewardAds(std::function<void()>, const std::string&) {}
