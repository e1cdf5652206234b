/*
 * Turns the time since the player left into a lift amount and pays it once per opening.
 * CaculationOfflineIncome has to run first: until it clears paid_, both buttons' handlers return
 * at once. Claim pays the amount directly, WatchAds through the advertisement's reward callback;
 * both end in Pay, which credits the lift, gives the feedback, disables the buttons and starts the
 * delayed close. The confetti waits for OnDisable.
 */
#include "ui/offline_ui.h"

#include "ads/ads_status.h"
#include "ads/max_manager.h"
#include "core/constants.h"
#include "core/convert_money.h"
#include "core/game_config.h"
#include "core/haptics.h"
#include "economy/game_manager.h"
#include "engine/services.h"
#include "engine/ui.h"
#include "save/save_records.h"
#include "services/audio_manager.h"
#include "services/effect.h"
#include "ui/feedback.h"
#include "ui/ui_animation.h"
#include "ui/ui_manager.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// Seconds from `left` to `now`; a clock set back counts as no time away.
double AwaySeconds(const eng::DateTime& left, const eng::DateTime& now) {
    const double s = eng::SecondsBetween(left, now);
    return s > 0 ? s : 0;
}

} // namespace

double OfflinePaidSeconds(const eng::DateTime& left, const eng::DateTime& now) {
    constexpr double kMaxSeconds = static_cast<double>(Constants::maxHoursOffline) * 3600.0;
    const double s = AwaySeconds(left, now);
    return s >= kMaxSeconds ? kMaxSeconds : s;
}

// The quotient is not rounded to whole lifts; only the final amount is truncated. For example,
// 3600 s at 1.5 + 0.5 s per lift is 1800 lifts; at 10 points each and 50 % that pays 9000.
int64_t OfflineIncomeAmount(double paidSeconds, float timeAutoClick, float timeLift, float liftReward, float percent) {
    const float cycle = timeAutoClick + timeLift;
    const double amount = paidSeconds / static_cast<double>(cycle) * static_cast<double>(liftReward) *
                          static_cast<double>(percent) / 100.0;
    // No time away, a 0 % level, and a rhythm of 0 seconds (an endless amount) pay nothing.
    if (!std::isfinite(amount) || !(amount > 0)) return 0;
    // 2^63 is exact as a double, while the largest int64_t is not. The test comes before the cast
    // because converting an out-of-range double is undefined.
    constexpr double kLimit = 9223372036854775808.0; // 2^63
    if (amount >= kLimit) return std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(amount);
}

// Shows the whole span, not the capped one that is paid: five hours away reads 05:00:00 but pays
// for four. 90061 seconds, just over 25 hours, reads 01:01:01.
std::string OfflineTitle(const eng::DateTime& left, const eng::DateTime& now) {
    const int64_t ticks = now.ticks > left.ticks ? now.ticks - left.ticks : 0;
    const int64_t seconds = ticks / eng::kTicksPerSecond;
    char clock[16];
    std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", static_cast<int>(seconds / 3600 % 24),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    return std::string("Offline Time: \n") + clock;
}

void OfflineUI::CaculationOfflineIncome(const OfflineData& _offlineData) {
    const eng::DateTime now = eng::CurrentServices().localClock->Now();
    const eng::DateTime left = _offlineData.timeOffline;
    spanSeconds_ = AwaySeconds(left, now);
    const GameConfig* config = GameConfig::Instance;
    const float reward = GameManager::Instance ? GameManager::Instance->LiftReward() : 0.0f;
    OfflineValue = config ? OfflineIncomeAmount(OfflinePaidSeconds(left, now), config->gameData.TimeAutoClick(),
                                                config->TimeLift(), reward, config->OfflineIncome())
                          : 0;
    if (txtitle) txtitle->text = OfflineTitle(left, now);
    if (txtLift) txtLift->text = ConvertMoney::ConvertLongNumToMoneyText(OfflineValue, 2);
    uiAnimation = gameObject().GetComponent<UIAnimation>();
    paid_ = false;
    // Bound afresh on every opening, so a button never pays twice.
    for (eng::Button* b : {btnAds, btnClaim}) {
        if (!b) continue;
        b->onClick.RemoveAllListeners();
        b->interactable = true;
        // The advertisement button follows the advertisement's readiness again.
        if (AdsStatus* status = b->gameObject().GetComponent<AdsStatus>()) {
            status->SetEnabled(true);
            if (MAXManager::Instance) status->IsRewardedAdReady(MAXManager::Instance->IsRewardedAdReady());
        }
    }
    if (btnAds) btnAds->onClick.AddListener([this] { WatchAds(); });
    if (btnClaim) btnClaim->onClick.AddListener([this] { Claim(); });
}

void OfflineUI::Claim() {
    if (paid_) return;
    RequestHaptic(eng::HapticPulse::Success);
    Pay(OfflineValue, btnClaim);
}

void OfflineUI::WatchAds() {
    if (paid_ || !MAXManager::Instance) return;
    MAXManager::Instance->ShowRewardAds(
        [this] {
            // Three times the amount, without passing the largest amount.
            const int64_t most = std::numeric_limits<int64_t>::max() / kAdsMultiplier;
            // The limit is tested before multiplying, since a signed overflow is undefined.
            Pay(OfflineValue > most ? std::numeric_limits<int64_t>::max() : OfflineValue * kAdsMultiplier, btnAds);
        },
        "X3 Offline");
}

void OfflineUI::Pay(int64_t amount, eng::Button* from) {
    // Tested again because the reward callback comes here after WatchAds made its own test, and a
    // claim may have paid in between.
    if (paid_) return;
    paid_ = true;
    if (GameConfig* config = GameConfig::Instance) {
        const int64_t lift = config->Lift();
        // A negative lift counts as 0 here, or the subtraction itself would overflow. With the
        // lift 5 below the maximum, an amount of 9 adds only 5.
        const int64_t room = std::numeric_limits<int64_t>::max() - (lift > 0 ? lift : 0);
        config->SetLift(lift + (amount > room ? room : amount));
    }
    if (UIManager::Instance && from) UIManager::Instance->LiftsPopup(from->transform().Position(), &gameObject());
    if (AudioManager::Instance) AudioManager::Instance->Play("Claim");
    if (from) fx::TellControl(fx::kBurst, from->gameObject().Path());
    confettiDue_ = true;
    for (eng::Button* b : {btnClaim, btnAds}) {
        if (!b) continue;
        // A new advertisement loading meanwhile must not bring the button back to life.
        if (AdsStatus* status = b->gameObject().GetComponent<AdsStatus>()) status->SetEnabled(false);
        b->interactable = false;
    }
    StartTask(Hide());
}

// Does nothing when the panel closes unpaid. The flag is cleared before the effect is tried, so a
// payment gets one attempt: without an anchor, or if the throw fails, the confetti is dropped.
void OfflineUI::OnDisable() {
    if (!confettiDue_) return;
    confettiDue_ = false;
    FxCamera* anchor = FxCamera::Of(world());
    if (!anchor || !anchor->Throw(Helper::PoolIndex::buyNewItemEffect)) return;
    eng::Vec2 at{};
    if (anchor->OnCanvas(at)) fx::TellAt(fx::kConfetti, at.x, at.y);
}

eng::Task OfflineUI::Hide() {
    co_await eng::WaitSeconds{kHideDelay};
    // Without an animation the object is switched off directly, so the panel still closes.
    if (uiAnimation) uiAnimation->ShowUI(false);
    else gameObject().SetActive(false);
}
