#include "ads/max_manager.h"

void MAXManager::Awake() { ClaimInstance(); }

void MAXManager::OnDestroy() { ReleaseInstance(); }

void MAXManager::OnStart() { started = true; }

// No advertisement network yet: no rewarded advertisement is ever ready, so nothing happens.
void MAXManager::ShowRewardAds(std::function<void()>, const std::string&) {}
