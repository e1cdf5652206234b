// The frame pacer: the rate it chooses from what the frames show, which frames it draws, what it
// reads of the real game, the battery saver kept over a relaunch, and the same progress from the
// same play whether the frames are paced or not.
#include "core/game_config.h"
#include "engine/ui.h"
#include "platform/headless/headless_game.h"
#include "platform/host/frame_pacer.h"
#include "platform/host/script_driver.h"
#include "platform/render/renderer.h"
#include "support/booted_game.h"
#include "ui/battery_saver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using host::FramePacer;
using host::PaceReason;
using host::PaceSignals;

constexpr double kFrame = 1.0 / 60.0;

// A frame that shows only the given signals, for `seconds` of frames of 1/60 s.
void Quiet(FramePacer& pacer, const PaceSignals& frame, double seconds) {
    for (int i = 0; i < static_cast<int>(std::lround(seconds / kFrame)); ++i) pacer.Observe(frame, kFrame);
}

TEST(FramePacer, ChoosesItsRateFromWhatTheFramesShow) {
    PaceSignals touching, motion, battle, saver, saverTouching, battleSaver, nothing;
    touching.touching = true;
    motion.fastMotion = true;
    battle.battle = true;
    saver.batterySaver = true;
    saverTouching.batterySaver = saverTouching.touching = true;
    battleSaver.battle = battleSaver.batterySaver = true;
    struct Case {
        const char* what;
        PaceSignals frame; // every frame after a tap shows this
        double seconds;    // for this long
        PaceReason reason;
        int rate;
    };
    const Case cases[] = {
        {"just after a tap", nothing, 1.0, PaceReason::Input, 60},
        {"nearly the idle time after a tap", nothing, FramePacer::kIdleSeconds - 0.1, PaceReason::Input, 60},
        {"left alone past the idle time", nothing, FramePacer::kIdleSeconds + 0.1, PaceReason::Idle, 30},
        {"a finger held down for long", touching, 20, PaceReason::Input, 60},
        {"left alone while sparks fly", motion, 10, PaceReason::Motion, 60},
        {"a battle left alone", battle, 10, PaceReason::Battle, 60},
        {"the battery saver, left alone", saver, 10, PaceReason::Saver, 30},
        {"the battery saver under a finger", saverTouching, 1, PaceReason::Saver, 30},
        {"the battery saver in a battle", battleSaver, 1, PaceReason::Battle, 60},
    };
    for (const Case& c : cases) {
        FramePacer pacer;
        PaceSignals tap;
        tap.input = true;
        pacer.Observe(tap, kFrame);
        Quiet(pacer, c.frame, c.seconds);
        EXPECT_EQ(pacer.Reason(), c.reason) << c.what << ": " << host::PaceReasonName(pacer.Reason());
        EXPECT_EQ(pacer.Rate(), c.rate) << c.what;
    }
    // A tap after a long idle brings the full rate back at once.
    FramePacer pacer;
    Quiet(pacer, nothing, 10);
    ASSERT_EQ(pacer.Rate(), 30);
    PaceSignals tap;
    tap.input = true;
    pacer.Observe(tap, 1.0 / 30);
    EXPECT_EQ(pacer.Rate(), 60);
    EXPECT_EQ(pacer.SinceInput(), 0);
}

TEST(FramePacer, DrawsEveryFrameAtTheFullRateAndOneInTwoOfAScriptsFramesAtThirty) {
    PaceSignals held, nothing;
    held.touching = true;
    struct Case {
        const char* what;
        PaceSignals frame;
        double frameSeconds;
        int frames, due;
    };
    const Case cases[] = {
        {"frames of 1/60 s under a finger", held, kFrame, 120, 120},
        {"frames of 1/60 s left alone", nothing, kFrame, 120, 60},
        {"frames of 1/30 s left alone (the window's own pace)", nothing, 1.0 / 30, 60, 60},
        {"frames a little short of 1/30 s left alone", nothing, 1.0 / 31, 62, 62},
    };
    for (const Case& c : cases) {
        FramePacer pacer;
        Quiet(pacer, c.frame, 10); // settled at its rate
        while (pacer.DrawDue()) {} // whatever was owed is drawn
        int due = 0;
        for (int i = 0; i < c.frames; ++i) {
            pacer.Observe(c.frame, c.frameSeconds);
            due += pacer.DrawDue();
        }
        EXPECT_EQ(due, c.due) << c.what;
    }
    // A frame asked for (the window was uncovered) is drawn even when it is not due.
    FramePacer pacer;
    Quiet(pacer, nothing, 10);
    pacer.Observe(nothing, kFrame);
    pacer.DrawDue();
    pacer.Observe(nothing, kFrame);
    pacer.DrawSoon();
    EXPECT_TRUE(pacer.DrawDue());
    EXPECT_FALSE((pacer.Observe(nothing, kFrame), pacer.DrawDue()));
    EXPECT_EQ(pacer.draws().skipped, 1u);
}

// A returning player's main screen (no guiding hand), as the window shows it.
struct ReturningPlayer {
    testing_support::TempDir dir;
    headless::Game game{testing_support::TestOptions(dir, 540, 960)};
    host::ScriptDriver driver{game};
    ReturningPlayer() {
        testing_support::BootAndStart(game, "Ada", Helper::Gender::Girl);
        Run("set tutorialShowing 6");
        Run("pause");
        Run("restart");
        Run("frames 200");
    }
    nlohmann::json Run(const std::string& line) {
        nlohmann::json reply = driver.Execute(line);
        EXPECT_TRUE(reply.value("ok", false)) << line << ": " << reply.dump();
        return reply.contains("result") ? reply["result"] : nlohmann::json(nullptr);
    }
};

TEST(FramePacerOnTheGame, TheMainScreenMovesButStandsStillUnderAFrozenClock) {
    ReturningPlayer p;
    render::Renderer renderer;
    std::string error;
    ASSERT_TRUE(renderer.LoadAssets(&error)) << error;
    const auto changedFrames = [&](int frames) {
        render::FrameData last;
        renderer.BuildFrame(p.game.world(), 540, 960);
        last = renderer.frame();
        int changed = 0;
        for (int i = 0; i < frames; ++i) {
            p.game.Frames(1);
            renderer.BuildFrame(p.game.world(), 540, 960);
            changed += !render::SamePicture(renderer.frame(), last);
            last = renderer.frame();
        }
        return changed;
    };
    // The rivals and the character lift and breathe: every frame is a new picture.
    EXPECT_EQ(changedFrames(120), 120);
    // An advertisement stops the game clock: the same picture frame after frame.
    p.Run("call OnShowAds true");
    p.Run("frames 2");
    EXPECT_EQ(changedFrames(120), 0);
    // The same world on another screen shape is another picture.
    renderer.BuildFrame(p.game.world(), 540, 960);
    const render::FrameData portrait = renderer.frame();
    renderer.BuildFrame(p.game.world(), 960, 540);
    EXPECT_FALSE(render::SamePicture(renderer.frame(), portrait));
    renderer.BuildFrame(p.game.world(), 540, 960);
    EXPECT_TRUE(render::SamePicture(renderer.frame(), portrait));
}

TEST(FramePacerOnTheGame, ReadsTheLoadingScreenTheBattleAndTheSaverFromTheWorld) {
    testing_support::TempDir dir;
    headless::Game game(testing_support::TestOptions(dir, 540, 960));
    host::PaceWatch watch;
    PaceSignals s;
    // Frames watched one by one, as a backend does; answers the last one's signals.
    const auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            game.Frames(1);
            s = {};
            watch.AfterFrame(game.world(), s);
        }
        return s;
    };
    EXPECT_TRUE(frames(10).fastMotion) << "the loading bar fills";
    int loadedAt = 10;
    while (!GameConfig::Instance->loadingDone && loadedAt < 400) frames(1), ++loadedAt;
    ASSERT_TRUE(GameConfig::Instance->loadingDone);
    EXPECT_TRUE(frames(30).fastMotion) << "the first second of play comes in at the full rate";
    GameConfig::Instance->StartGame("Ada", Helper::Gender::Girl);
    const PaceSignals playing = frames(60);
    EXPECT_FALSE(playing.fastMotion);
    EXPECT_FALSE(playing.battle);
    EXPECT_FALSE(playing.batterySaver);
    host::ScriptDriver driver(game);
    driver.Execute("set gameMode Battle");
    watch.AfterFrame(game.world(), s);
    EXPECT_TRUE(s.battle);
    driver.Execute("set gameMode Main");
    BatterySaver::Set(true);
    watch.AfterFrame(game.world(), s);
    EXPECT_TRUE(s.batterySaver);
}

TEST(BatterySaver, IsKeptInItsOwnFileOverARelaunchAndLeavesTheSaveFilesAlone) {
    ReturningPlayer p;
    EXPECT_FALSE(BatterySaver::On()) << "off for a player who never turned it on";
    const auto settingsBytes = [&p] {
        std::ifstream in(p.dir.str() + "/SettingsData.fun", std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    };
    const std::string settings = settingsBytes();
    // The settings panel's switch turns it on and says so.
    p.Run("press Game/Canvas/MainUI/BtnSetting");
    p.Run("frames 30");
    p.Run("press Game/Canvas/PnlSetting/Card/BtnBatterySaver");
    p.Run("frames 2");
    EXPECT_TRUE(BatterySaver::On());
    const eng::GameObject* shown = p.game.world().Find("Game/Canvas/PnlSetting/Card/BtnBatterySaver/Track/State");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetComponent<eng::Text>()->text, "ON");
    p.Run("pause");
    p.Run("restart");
    p.Run("frames 130");
    EXPECT_TRUE(BatterySaver::On()) << "read back by the new world";
    std::ifstream in(p.dir.str() + "/" + std::string(BatterySaver::kFile));
    std::string word;
    in >> word;
    EXPECT_EQ(word, "on");
    EXPECT_EQ(settingsBytes(), settings);
    // A relaunched panel shows it on; turned off, it stays off.
    p.Run("press Game/Canvas/MainUI/BtnSetting");
    p.Run("frames 30");
    EXPECT_EQ(p.game.world().Find("Game/Canvas/PnlSetting/Card/BtnBatterySaver/Track/State")->GetComponent<eng::Text>()->text,
              "ON");
    p.Run("press Game/Canvas/PnlSetting/Card/BtnBatterySaver");
    p.Run("restart");
    p.Run("frames 10");
    EXPECT_FALSE(BatterySaver::On());
}

// One session of play: bursts of taps with pauses between them, long stretches left alone, sales,
// upgrades and weights bought when the gold allows; frames of 1/60 s, or, paced, frames of the
// pacer's period (1/30 s once the screen is left alone), as the window runs them.
struct Progress {
    double lift = 0, gold = 0, time = 0;
    double liftReward = 0, goldPerLift = 0; // of the lift in hand at the end
    nlohmann::json tools, levels;
};

Progress Play(bool paced) {
    testing_support::TempDir dir;
    host::Options options = testing_support::TestOptions(dir, 540, 960);
    options.ads = eng::AdOutcome::None; // no interstitial stops the clock halfway
    headless::Game game(options);
    testing_support::BootAndStart(game, "Ada", Helper::Gender::Girl);
    host::ScriptDriver driver(game);
    FramePacer pacer;
    host::PaceWatch watch;
    const auto frame = [&](double seconds, bool input) {
        PaceSignals s;
        s.input = input;
        game.Step(static_cast<float>(seconds));
        watch.AfterFrame(game.world(), s);
        pacer.Observe(s, seconds);
    };
    const auto leaveAlone = [&](double seconds) {
        double t = 0;
        while (t < seconds - 1e-9) {
            // The input comes at the same moments of the game clock in both runs.
            const double dt = std::min(paced ? pacer.Period() : kFrame, seconds - t);
            frame(dt, false);
            t += dt;
        }
    };
    const auto act = [&](const std::string& line) {
        const nlohmann::json reply = driver.Execute(line);
        frame(kFrame, true);
        return reply.contains("result") ? reply["result"] : nlohmann::json(nullptr);
    };
    for (int round = 0; round < 12; ++round) {
        for (int tap = 0; tap < 6; ++tap) {
            act("tap");
            leaveAlone(0.4);
        }
        leaveAlone(8 + round % 3 * 4);
        act("call SellLift");
        leaveAlone(5);
        if (act("call EnoughGoldUpgrade TimeLift") == true) act("call UpgradeItem TimeLift");
        if (act("call EnoughGoldUpgrade Earning") == true) act("call UpgradeItem Earning");
        const nlohmann::json next = act("call GetNextTools");
        if (next.is_array() && !next.empty() && act("call EnoughGoldToBuyTool " + next[0].dump()) == true)
            act("call BuyNewLiftTool " + next[0].dump());
        leaveAlone(20);
    }
    for (int tap = 0; tap < 6; ++tap) {
        act("tap");
        leaveAlone(0.5);
    }
    leaveAlone(6);
    const double liftReward = act("call LiftReward").get<double>();
    const nlohmann::json state = driver.State();
    Progress p;
    p.lift = state["lift"].get<double>();
    p.gold = state["gold"].get<double>();
    p.time = state["time"].get<double>();
    p.liftReward = liftReward;
    p.goldPerLift = state["goldPerLift"].get<double>();
    p.tools = state["toolsOwned"];
    p.levels = {state["levelLift"], state["levelEarning"], state["levelOfflineIncomes"]};
    return p;
}

TEST(FramePacerOnTheGame, PacedPlayMakesTheSameProgressAsUnpaced) {
    const Progress unpaced = Play(false);
    const Progress paced = Play(true);
    EXPECT_NEAR(paced.time, unpaced.time, 0.05);
    EXPECT_EQ(paced.tools, unpaced.tools);
    EXPECT_EQ(paced.levels, unpaced.levels);
    EXPECT_GT(unpaced.tools.size(), 1u) << "the play bought a weight";
    EXPECT_GT(unpaced.levels[0].get<int>() + unpaced.levels[1].get<int>(), 2) << "the play bought upgrades";
    EXPECT_GT(unpaced.lift, 0) << "the last taps lifted";
    // Within one lift's reward: in lift points, and in gold as a sale pays it.
    ASSERT_GT(unpaced.liftReward, 0);
    EXPECT_NEAR(paced.lift, unpaced.lift, unpaced.liftReward);
    EXPECT_NEAR(paced.gold, unpaced.gold, unpaced.liftReward * unpaced.goldPerLift);
}

} // namespace
