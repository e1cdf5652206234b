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
    for (const char* name : {" Zoë ", "\xC2\xA0x", "\xF0\x9F\x92\xAA"}) {
        d.SetName(std::string(name)); // a letter, an emoji: kept
        EXPECT_EQ(d.Name(), name);
    }
    for (const char* malformed : {"\xE3\x80", "\xFF"}) {
        d.SetName(std::string(malformed)); // a cut or malformed sequence is not blank either
        EXPECT_EQ(d.Name(), "\xEF\xBF\xBD");
    }
}

// Whoever sets the name (the onboarding, a save, a script), the record holds text that its save
// file can carry: well-formed UTF-8, at most kMaxNameCodePoints code points.
TEST(GameData, TheNameIsKeptAsBoundedWellFormedText) {
    const std::string fffd = "\xEF\xBF\xBD";
    const std::string longest(kMaxNameCodePoints, 'a');
    struct Case {
        std::string given;
        std::string kept;
    };
    const Case cases[] = {
        {"Zo\xC3\xAB", "Zo\xC3\xAB"},
        {std::string("a\0b", 3), std::string("a\0b", 3)}, // NUL is a character like any other
        {std::string("A\xFF") + "B", "A" + fffd + "B"},
        {"\xC0\xAF", fffd},            // overlong '/'
        {"\xED\xA0\x80x", fffd + "x"}, // a surrogate
        {"\xF4\x90\x80\x80", fffd},    // beyond U+10FFFF
        {"ab\xE2\x82", "ab" + fffd},   // cut at the end
        {longest + "b", longest},
        {std::string(kMaxNameCodePoints - 1, 'a') + "\xF0\x9F\x92\xAA\xF0\x9F\x92\xAA",
         std::string(kMaxNameCodePoints - 1, 'a') + "\xF0\x9F\x92\xAA"}, // cut between whole characters
        {std::string(9'000'000, '\xFF'),
         [&] {
             std::string s;
             for (size_t i = 0; i < kMaxNameCodePoints; ++i)
                 s += fffd;
             return s;
         }()},
    };
    for (const Case& c : cases) {
        GameData d;
        d.SetName(c.given);
        ASSERT_TRUE(d.StoredName());
        EXPECT_EQ(*d.StoredName(), c.kept) << c.given.substr(0, 80);
    }
    GameData d;
    d.SetName(std::nullopt);
    EXPECT_FALSE(d.StoredName()); // a missing name stays missing
    static_assert(kMaxNameCodePoints >= static_cast<size_t>(kNameFieldLimit));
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
