// The settings panel drawn from the saved switches, and its switches saving what they show.
#include "ui/setting_ui.h"

#include "core/game_config.h"
#include "engine/services_headless.h"
#include "engine/ui.h"
#include "save/save_system.h"
#include "support/booted_game.h"
#include "ui/ui_manager.h"

#include <gtest/gtest.h>

namespace {

using testing_support::TempDir;

void WriteSettings(const TempDir& dir, bool music, bool haptic) {
    eng::HeadlessServices hs(TALLORDER_SOURCE_DATA_DIR, dir.str(), eng::MakeDateTime(2026, 1, 1, 0, 0, 0), 1);
    eng::SetCurrentServices(&hs.services);
    SaveSystem::SaveSettingsData(music, haptic);
    eng::SetCurrentServices(nullptr);
}

// Whether a switch is drawn on: the knob to the right, the track's on look; -1 when the look is
// neither (the knob elsewhere, or the track not matching the knob).
int DrawnOn(const SettingUI& s, const eng::Image* track, const eng::Image* knob) {
    const float x = knob->transform().localPosition.x;
    const size_t look = x == SettingUI::kKnobX ? 0 : x == -SettingUI::kKnobX ? 1 : 2;
    if (look == 2 || track->sprite != s.spriteButtons[look] || !(track->color == s.trackColors[look])) return -1;
    return look == 0 ? 1 : 0;
}

TEST(SettingUI, OpensShowingTheSavedSwitchesAndRedrawsAFlip) {
    struct Case {
        bool music, haptic;
    };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(testing::Message() << "music " << c.music << " haptic " << c.haptic);
        TempDir dir;
        WriteSettings(dir, c.music, c.haptic);
        headless::Game game(testing_support::TestOptions(dir));
        game.Frames(testing_support::kBootFrames);
        SettingUI& s = *UIManager::Instance->settingUI;
        EXPECT_FALSE(s.gameObject().activeSelf()); // hidden until opened
        UIManager::Instance->OpenSetting();
        game.Frames(2);
        EXPECT_EQ(DrawnOn(s, s.backgroundMusic, s.iconMusic), c.music);
        EXPECT_EQ(DrawnOn(s, s.backgroundHaptic, s.iconHaptic), c.haptic);

        // Twice back to the start, saved each time; the knob arrives in the next frame.
        for (int flip = 1; flip <= 2; ++flip) {
            s.ChangeMusicState();
            s.ChangeHapticState();
            game.Frames(1);
            const bool music = flip == 1 ? !c.music : c.music, haptic = flip == 1 ? !c.haptic : c.haptic;
            EXPECT_EQ(DrawnOn(s, s.backgroundMusic, s.iconMusic), music);
            EXPECT_EQ(DrawnOn(s, s.backgroundHaptic, s.iconHaptic), haptic);
            const std::optional<SettingsData> saved = SaveSystem::LoadSettingsData();
            ASSERT_TRUE(saved);
            EXPECT_EQ(saved->isMusicOn, music);
            EXPECT_EQ(saved->isHapticOn, haptic);
        }
    }
}

} // namespace
