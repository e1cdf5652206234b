// display_time_show_inter.h: the count-down panel before an interstitial: "3", "2", "1" and a
// bar that fills over three seconds; when it runs out it asks the manager for the interstitial
// and hides itself. It does not wait for input.
#pragma once
#include "engine/object.h"
#include "engine/ui.h"

class DisplayTimeShowInter : public eng::Component {
public:
    eng::Text* txtTime = nullptr;
    eng::Image* timeProcess = nullptr;
    float process = 0;
    float timeAlive = 3;
    int oldTime = 0;

    void OnEnable() override;
    void Update() override;
    void FixedUpdate() override;
};
