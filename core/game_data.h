// game_data.h: the player record. Only lift, gold, the three levels, the height score, gender,
// name, leaderboard and tutorial step are saved; the boost fields start at their defaults on
// every launch.
#pragma once
#include "core/catalog.h"
#include "core/constants.h"
#include "core/enums.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kLeaderBoardSize = 1000;

// The onboarding's name field takes at most this many characters (code points).
inline constexpr int kNameFieldLimit = 16;
// The longest name the record keeps, in code points: four times what the field lets a player type,
// so a longer name from a save of another build survives, while no name can grow a save past what
// the game reads back (at most 256 bytes of UTF-8).
inline constexpr size_t kMaxNameCodePoints = 4 * kNameFieldLimit;

// Whether a UTF-8 text holds nothing but white space (the Unicode white-space characters: spaces
// of every width, tabs, line breaks). Empty text is blank; malformed bytes are not.
bool IsBlankText(std::string_view utf8);

class GameData {
public:
    GameData() : leaderBoardScores(std::vector<Helper::LeaderBoardInfor>(kLeaderBoardSize)) {}

    int64_t Lift() const { return lift; }
    void SetLift(int64_t v) { lift = v; }
    int64_t Gold() const { return gold; }
    void SetGold(int64_t v) { gold = v; }
    int32_t LevelLift() const { return levelLift; }
    void SetLevelLift(int32_t v) { levelLift = v; }
    int32_t LevelEarning() const { return levelEarning; }
    void SetLevelEarning(int32_t v) { levelEarning = v; }
    int32_t LevelOfflineIncome() const { return levelOfflineIncomes; }
    void SetLevelOfflineIncome(int32_t v) { levelOfflineIncomes = v; }

    // The rivals; empty optional stands for a missing (null) array.
    std::optional<std::vector<Helper::LeaderBoardInfor>>& LeaderBoards() { return leaderBoardScores; }
    const std::optional<std::vector<Helper::LeaderBoardInfor>>& LeaderBoards() const { return leaderBoardScores; }
    void SetLeaderBoards(std::optional<std::vector<Helper::LeaderBoardInfor>> v) { leaderBoardScores = std::move(v); }

    float TimeAutoClick() const { return timeAutoClick; }
    void SetTimeAutoClick(float v) { timeAutoClick = v; }
    float XMuscle() const { return xMuscle; }
    void SetXMuscle(float v) { xMuscle = v; }
    bool DoubleHands() const { return doubleHand; }
    void SetDoubleHands(bool v) { doubleHand = v; }
    float GoldPerLift() const { return goldPerLift; }
    void SetGoldPerLift(float v) { goldPerLift = v; }
    float OffsetTimeLift() const { return offsetTimeLift; }
    void SetOffsetTimeLift(float v) { offsetTimeLift = v; }
    float OffsetTimeLiftOnTap() const { return offsetTimeLiftOnTap; }
    void SetOffsetTimeLiftOnTap(float v) { offsetTimeLiftOnTap = v; }

    float HighScore() const { return highScore; }
    // Stores the value, then raises HighScoreChange.
    void SetHighScore(float v);

    Helper::Gender Gender() const { return gender; }
    void SetGender(Helper::Gender v) { gender = v; }

    // "Player" when the stored name is missing, empty or only white space.
    std::string Name() const;
    // Keeps the name as well-formed UTF-8 of at most kMaxNameCodePoints code points, whoever sets
    // it (the onboarding, a save, a test script): malformed bytes become U+FFFD, the rest is cut.
    void SetName(std::optional<std::string> v);
    const std::optional<std::string>& StoredName() const { return _name; }

    UIHelper::StepTutorial TutorialShowing() const { return tutorialShowing; }
    void SetTutorialShowing(UIHelper::StepTutorial v) { tutorialShowing = v; }

private:
    int64_t lift = 0;
    int64_t gold = 0;
    int32_t levelLift = 0;
    int32_t levelEarning = 0;
    int32_t levelOfflineIncomes = 0;
    std::optional<std::vector<Helper::LeaderBoardInfor>> leaderBoardScores;
    float timeAutoClick = Constants::TIMEAUTOCLICK;
    float xMuscle = Constants::XMUSCLE;
    bool doubleHand = false;
    float goldPerLift = Constants::XPERLIFTDEFAULT;
    float offsetTimeLift = 1;
    float offsetTimeLiftOnTap = Constants::offsetTimeliftOnTapDefault;
    float highScore = 0;
    Helper::Gender gender = Helper::Gender::Boy;
    std::optional<std::string> _name;
    UIHelper::StepTutorial tutorialShowing = UIHelper::StepTutorial::tapToPlay;
};
