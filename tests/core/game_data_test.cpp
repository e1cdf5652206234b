#include "core/game_data.h"

#include <gtest/gtest.h>

namespace {

TEST(GameData, ANewRecordHasEveryDefault) {
    GameData d;
    EXPECT_EQ(d.Lift(), 0);
    EXPECT_EQ(d.Gold(), 0);
    EXPECT_EQ(d.LevelLift(), 0);
    EXPECT_EQ(d.LevelEarning(), 0);
    EXPECT_EQ(d.LevelOfflineIncome(), 0);
    EXPECT_EQ(d.TimeAutoClick(), 1.0f);
    EXPECT_EQ(d.XMuscle(), 1.0f);
    EXPECT_EQ(d.GoldPerLift(), 1.0f);
    EXPECT_EQ(d.OffsetTimeLift(), 1.0f);
    EXPECT_EQ(d.OffsetTimeLiftOnTap(), 1.0f);
    EXPECT_FALSE(d.DoubleHands());
    EXPECT_EQ(d.HighScore(), 0.0f);
    EXPECT_EQ(d.Gender(), Helper::Gender::Boy);
    EXPECT_EQ(d.TutorialShowing(), UIHelper::StepTutorial::tapToPlay);
    ASSERT_TRUE(d.LeaderBoards().has_value());
    EXPECT_EQ(d.LeaderBoards()->size(), 1000u);
}

TEST(GameData, BlankNamesReadAsPlayer) {
    GameData d;
    EXPECT_EQ(d.Name(), "Player");
    // Phone keyboards type no-break and ideographic spaces too.
    for (const char* blank : {"", " ", "\t \n", "\xC2\xA0", "\xE3\x80\x80 \xE2\x80\x83"}) {
        d.SetName(std::string(blank));
        EXPECT_EQ(d.Name(), "Player") << '"' << blank << '"';
        EXPECT_EQ(*d.StoredName(), blank); // stored unchanged
    }
    for (const char* name : {" Zoë ", "\xC2\xA0x", "\xE3\x80", "\xF0\x9F\x92\xAA", "\xFF"}) {
        d.SetName(std::string(name)); // a letter, a cut or malformed sequence, an emoji: kept
        EXPECT_EQ(d.Name(), name);
    }
}

TEST(GameData, EnumerationValuesAreStable) {
    EXPECT_EQ(static_cast<int>(Helper::Gender::Girl), 1);
    EXPECT_EQ(static_cast<int>(UIHelper::StepTutorial::finish), 6);
    EXPECT_EQ(static_cast<int>(Helper::GameMode::Battle), 2);
    EXPECT_EQ(static_cast<int>(Helper::PoolIndex::HatRobot), 13);
    EXPECT_EQ(static_cast<int>(Helper::CenterRewardAdsIndex::next5item), 3);
    EXPECT_EQ(Helper::GenderName(Helper::Gender::Girl), "Girl");
}

} // namespace
