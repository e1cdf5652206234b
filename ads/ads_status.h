// ads_status.h: put on a button that needs a rewarded advertisement. While none is ready the
// button is not interactable and its loading mark shows.
#pragma once
#include "engine/object.h"
#include "engine/ui.h"

class AdsStatus : public eng::Component {
public:
    eng::GameObject* imgLoadAds = nullptr; // the loading mark
    eng::Button* button = nullptr;

    void IsRewardedAdReady(bool value);

    void OnEnable() override;
    void OnDisable() override;
};
