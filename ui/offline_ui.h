// offline_ui.h: the welcome-back panel. When a returning player starts the game it pays lift
// points for the time away: the lifts the automatic rhythm would have made in that time (at most
// four hours of it), times the offline-income percentage of the player's level. The player claims
// the amount, or watches a rewarded advertisement for three times as much; either way both buttons
// go dead, ten lift icons fly to the lift counter and the panel closes a second later; confetti
// bursts over the stage as it goes.
//
// A time of leaving later than now (the device clock was set back) counts as no time away: the
// panel shows 00:00:00 and pays nothing, never a negative amount.
#pragma once
#include "engine/date_time.h"
#include "engine/object.h"
#include "engine/task.h"
#include "engine/ui_fwd.h"

#include <cstdint>
#include <string>

struct OfflineData;
class UIAnimation;

// The time away that is paid, in seconds: the span from `left` to `now` (0 when `left` is later),
// at most four hours.
double OfflinePaidSeconds(const eng::DateTime& left, const eng::DateTime& now);
// The lift points for `paidSeconds` away: one lift every `timeAutoClick` + `timeLift` seconds (a
// 32-bit sum), each worth `liftReward`, times `percent` / 100, reckoned in 64-bit floats and
// truncated toward zero. An amount that is not above zero or not finite (a rhythm of 0 seconds)
// pays 0; one beyond the 64-bit range pays the largest 64-bit amount.
int64_t OfflineIncomeAmount(double paidSeconds, float timeAutoClick, float timeLift, float liftReward, float percent);
// The panel's title for the span from `left` to `now`: "Offline Time: \n" and hh:mm:ss, the hours
// within the day (whole days are dropped); a negative span reads 00:00:00.
std::string OfflineTitle(const eng::DateTime& left, const eng::DateTime& now);

class OfflineUI : public eng::Component {
public:
    eng::Text* txtitle = nullptr;
    eng::Text* txtLift = nullptr;
    eng::Button* btnAds = nullptr;
    eng::Button* btnClaim = nullptr;
    int64_t OfflineValue = 0;
    UIAnimation* uiAnimation = nullptr;

    // The advertisement pays this many times the amount.
    static constexpr int64_t kAdsMultiplier = 3;
    // Seconds of game clock between the payment and the pop-out.
    static constexpr float kHideDelay = 1;

    // Reckons and shows the amount for the time since `_offlineData`, and binds both buttons.
    void CaculationOfflineIncome(const OfflineData& _offlineData);
    void Claim();
    void WatchAds();

    // What the panel shows now, for the script driver and tests: the time away shown (seconds, 0
    // for a clock set back) and whether the amount was paid.
    double SpanSeconds() const { return spanSeconds_; }
    bool Paid() const { return paid_; }

    // A payment is answered with "Claim" and the burst of lift icons from the pressed button; the
    // confetti follows once the panel has closed, so that it never covers the card.
    void OnDisable() override;

private:
    eng::Task Hide();
    // Adds `amount` to the lift (never past the largest amount), sends the burst from `from`,
    // makes both buttons dead and starts the closing. Once per opening.
    void Pay(int64_t amount, eng::Button* from);
    double spanSeconds_ = 0;
    bool paid_ = true; // nothing to pay until an amount is reckoned
    bool confettiDue_ = false; // paid: the confetti comes as the panel closes
};
