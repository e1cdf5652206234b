/*
 * Counts down in whole seconds on the frame clock while the bar moves on the fixed step; OnEnable
 * restarts both, so the panel can be used again after it hides itself.
 */
#include "ads/display_time_show_inter.h"

#include "ads/max_manager.h"
#include "engine/world.h"

#include <algorithm>
#include <cmath>
#include <string>

void DisplayTimeShowInter::OnEnable() {
    timeAlive = 3 + world().clock().scaledDeltaTime;
    oldTime = static_cast<int>(timeAlive);
    process = 0;
    if (timeProcess) timeProcess->fillAmount = 0;
}

void DisplayTimeShowInter::Update() {
    timeAlive -= world().clock().DeltaTime();
    // Truncated toward zero, the whole second stays 0 from 1 s left down to -1 s.
    const int whole = static_cast<int>(timeAlive);
    // Work is done only when the whole second changes: at 2.99 s left the text rounds to 3, at
    // 1.99 to 2, at 0.99 to 1, and the next change, at -1 s, ends the count.
    if (whole == oldTime) return;
    oldTime = whole;
    if (txtTime) txtTime->text = std::to_string(static_cast<long>(std::lround(timeAlive)));
    if (timeAlive <= 0) {
        if (MAXManager::Instance) MAXManager::Instance->ShowInterstitialsAds();
        gameObject().SetActive(false);
    }
}

void DisplayTimeShowInter::FixedUpdate() {
    const float step = world().clock().fixedDeltaTime;
    process += step / 3;
    if (!timeProcess) return;
    const float t = 15 * world().clock().DeltaTime();
    timeProcess->fillAmount = std::clamp(timeProcess->fillAmount + (process - timeProcess->fillAmount) * t, 0.0f, 1.0f);
}
