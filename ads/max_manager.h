// max_manager.h: the game's advertisement manager. Every purchase made with an advertisement goes
// through ShowRewardAds: when no rewarded advertisement is ready nothing happens; the reward
// action runs once, when the advertisement reports the reward.
#pragma once
#include "engine/object.h"
#include "engine/single_instance.h"

#include <functional>
#include <string>

class MAXManager : public eng::Component, public eng::SingleInstance<MAXManager> {
public:
    bool started = false;

    void OnStart();
    void ShowRewardAds(std::function<void()> rewardAction, const std::string& placement);

    void Awake() override;
    void OnDestroy() override;
};
