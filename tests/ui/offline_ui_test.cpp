// The welcome-back panel: the income for the time away, its title, and a time of leaving saved
// with each date kind the platform's serialiser writes.
#include "ui/offline_ui.h"

#include "engine/ui.h"
#include "save/save_system.h"
#include "support/rules_world.h"
#include "save/save_test_data.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <limits>

namespace {

using eng::MakeDateTime;
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

TEST(OfflineIncome, PaysTheLiftsOfTheTimeAwayAtMostFourHoursTruncated) {
    struct Case {
        double seconds;
        float timeAutoClick, timeLift, reward, percent;
        int64_t amount;
    } cases[] = {
        {3600, 1, 1, 10, 20, 3600},            // one hour: 1800 lifts of 10, 20 % of it
        {129, 0.5f, 0.5f, 1, 10, 12},          // 12.9 pays 12
        {14400, 1, 2, 1, 10, 480},             // the cap
        {1, 1, 2, 1, 10, 0},                   // a moment away
        {3600, 1, 1, 10, 0, 0},                // a 0 % level still opens the panel, paying 0
        {0, 1, 2, 1, 10, 0},                   // no time away
        {3600, 0, 0, 1, 10, 0},                // a rhythm of 0 s is no endless income
        {3600, 1, 1, -5, 10, 0},               // never a negative amount
        {14400, 1, 1, 3.0e38f, 100, kMax},     // beyond the 64-bit range: the largest amount
    };
    for (const Case& c : cases)
        EXPECT_EQ(OfflineIncomeAmount(c.seconds, c.timeAutoClick, c.timeLift, c.reward, c.percent), c.amount)
            << c.seconds << " s, reward " << c.reward << ", " << c.percent << " %";
}

TEST(OfflineIncome, TheTitleShowsTheRealSpanWithinTheDayAndTheCapOnlyLimitsThePay) {
    const eng::DateTime now = MakeDateTime(2026, 12, 23, 10, 0, 0);
    struct Case {
        eng::DateTime left;
        const char* title;
        double paid;
    } cases[] = {
        {MakeDateTime(2026, 12, 23, 4, 0, 0), "Offline Time: \n06:00:00", 14400},
        {MakeDateTime(2026, 12, 22, 8, 0, 0), "Offline Time: \n02:00:00", 14400}, // a day and two hours
        {MakeDateTime(2026, 12, 23, 9, 59, 0, 1), "Offline Time: \n00:00:59", 59.9999999},
        {MakeDateTime(2026, 12, 24, 10, 0, 0), "Offline Time: \n00:00:00", 0}, // the clock was set back
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OfflineTitle(c.left, now), c.title);
        EXPECT_DOUBLE_EQ(OfflinePaidSeconds(c.left, now), c.paid) << c.title;
    }
}

// A rules world with the panel on a canvas; the clock reads 2026-12-23 10:00:00.
struct PanelWorld : testing_support::RulesWorld {
    OfflineUI* panel = nullptr;
    PanelWorld() {
        eng::GameObject* canvas = world.CreateObject("Canvas");
        canvas->AddComponent<eng::Canvas>();
        eng::GameObject* o = world.CreateObject("OfflineUI", canvas);
        o->AddComponent<eng::RectTransform>();
        panel = o->AddComponent<OfflineUI>();
        panel->txtitle = world.CreateObject("Title", o)->AddComponent<eng::Text>();
        panel->txtLift = world.CreateObject("Lift", o)->AddComponent<eng::Text>();
        panel->btnClaim = world.CreateObject("BtnClaim", o)->AddComponent<eng::Button>();
        panel->btnAds = world.CreateObject("BtnAds", o)->AddComponent<eng::Button>();
        o->SetActive(false);
        ui->offlineUI = panel;
    }
    void PlantTimeOfLeaving(const std::string& bytes) {
        std::ofstream(SaveSystem::PathOf(SaveSystem::kTimeOfflineFile), std::ios::binary) << bytes;
    }
};

// The reference file holds 2026-12-22 21:30:15.1234567 as a local time; the platform writes the
// kind in the top two bits of the date's last byte: 0 unspecified, 1 UTC, 2 local, 3 a local time
// in a repeated daylight-saving hour. Every kind is the same moment on the player's clock.
TEST(OfflineIncome, ATimeOfLeavingOfEveryDateKindGivesTheSameSpan) {
    const std::string reference = save_test::ReadFixture("timeOffline.fun");
    ASSERT_EQ(static_cast<uint8_t>(reference[reference.size() - 2]) >> 6, 2);
    for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        PanelWorld w;
        std::string bytes = reference;
        char& top = bytes[bytes.size() - 2];
        top = static_cast<char>((static_cast<uint8_t>(top) & 0x3F) | (kind << 6));
        w.PlantTimeOfLeaving(bytes);
        w.ui->OpenOfflineUI();
        ASSERT_TRUE(w.panel->gameObject().activeSelf());
        EXPECT_DOUBLE_EQ(w.panel->SpanSeconds(), 12 * 3600 + 29 * 60 + 44.8765433);
        EXPECT_EQ(w.panel->txtitle->text, "Offline Time: \n12:29:44");
        // Four hours of one lift (1 point) every 1 + 1 s, at 10 %.
        EXPECT_EQ(w.panel->OfflineValue, 720);
        EXPECT_EQ(w.panel->txtLift->text, "720");
    }
}

TEST(OfflineIncome, TheClaimPaysOnceWithASuccessPulseAndTheFirstRunShowsNoPanel) {
    PanelWorld w;
    w.ui->OpenOfflineUI(); // no time of leaving yet
    EXPECT_FALSE(w.panel->gameObject().activeSelf());

    SaveSystem::SaveTimeOffline(MakeDateTime(2026, 12, 23, 9, 0, 0));
    w.config->SetLift(5);
    w.ui->OpenOfflineUI();
    ASSERT_EQ(w.panel->OfflineValue, 180); // 3600 s / 2 s x 1 x 10 %
    const size_t pulses = w.hs.haptics.pulses.size();
    EXPECT_TRUE(w.panel->btnClaim->Click());
    EXPECT_EQ(w.config->Lift(), 185);
    ASSERT_EQ(w.hs.haptics.pulses.size(), pulses + 1);
    EXPECT_EQ(w.hs.haptics.pulses.back(), eng::HapticPulse::Success);
    EXPECT_FALSE(w.panel->btnClaim->Click());
    EXPECT_FALSE(w.panel->btnAds->Click());
    w.panel->Claim();
    EXPECT_EQ(w.config->Lift(), 185);
    w.Frames(70); // closes a second after the claim
    EXPECT_FALSE(w.panel->gameObject().activeSelf());
}

} // namespace
