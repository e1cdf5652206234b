#include "ui/notif_time.h"

#include "engine/ui.h"
#include "engine/world.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace {
// Truncation toward zero; +infinity, NaN and values beyond the 32-bit range give the smallest.
int32_t TruncToInt32(float x) {
    if (!(x > -2147483904.0f && x < 2147483648.0f)) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(x);
}
} // namespace

std::string CountdownText(float seconds) {
    // The span is counted in whole milliseconds, rounded half away from zero; the sign is not shown.
    double ms = std::fabs(static_cast<double>(seconds)) * 1000.0 + 0.5;
    if (!(ms < 9.0e15)) ms = 0; // no span that long: a blank clock
    const long long total = static_cast<long long>(ms) / 1000;
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", static_cast<int>(total / 60 % 60), static_cast<int>(total % 60));
    return buffer;
}

void NotifTime::RemapReferences(const eng::CloneMap& map) {
    map.Remap(icon);
    map.Remap(txtTime);
}

void NotifTime::PrepareToUse() {
    totalTime = 0;
    prevShowTime = 0;
    started = false;
    if (txtTime) txtTime->text.clear();
}

void NotifTime::OnStart(const std::string& iconSprite, float _totalTime) {
    if (icon) icon->sprite = iconSprite;
    totalTime = _totalTime;
    prevShowTime = TruncToInt32(_totalTime);
    started = true;
}

void NotifTime::Update() {
    if (!started) return;
    totalTime -= world().clock().DeltaTime();
    const int32_t n = TruncToInt32(totalTime);
    if (n == prevShowTime) return;
    prevShowTime = n;
    if (txtTime) txtTime->text = CountdownText(totalTime);
    if (totalTime <= 0) {
        started = false;
        ReturnToPool();
    }
}
