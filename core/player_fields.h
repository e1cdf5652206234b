// player_fields.h: every field of the player record, listed once.
//
// The record (GameData), its save record (PlayerData), the save writer's view, the reader, the
// loader's copy at start-up and the script driver's `state` and `set` all follow these lists, so a
// new field is one line here; a field whose type one of them cannot handle yet stops the build
// instead of being saved but forgotten elsewhere.
//
// Columns of each X(...) entry:
//   type    the field's type (no commas: use the aliases below)
//   member  the member's name; for saved fields also its name in the save file
//   getter  GameData's read accessor: the value as the game shows and saves it
//   setter  GameData's write accessor
//   init    the value the record starts with
//   event   what a change announces (PlayerFieldEvent), raised right after the field is set
//           from outside play: by the loader at start-up and by the script driver
//   access  plain: GameData gets a plain getter and setter; custom: GameData writes its own
#pragma once
#include "core/catalog.h"
#include "core/constants.h"
#include "core/enums.h"

#include <optional>
#include <string>
#include <vector>

inline constexpr int kLeaderBoardSize = 1000;

// A text that may be missing in a save (written as the null record).
using OptionalText = std::optional<std::string>;
// The rivals of the leaderboard; an empty optional stands for a missing (null) array.
using RivalBoard = std::optional<Helper::LeaderBoard>;

// Saved in "lamb.fun", in this order. The order and the member names are the file's layout:
// changing either makes old saves unreadable.
#define TALLORDER_PLAYER_SAVED_FIELDS(X)                                                                          \
    X(int64_t, lift, Lift, SetLift, 0, LiftChange, plain)                                                        \
    X(int64_t, gold, Gold, SetGold, 0, GoldChange, plain)                                                        \
    X(int32_t, levelLift, LevelLift, SetLevelLift, 0, None, plain)                                               \
    X(int32_t, levelEarning, LevelEarning, SetLevelEarning, 0, None, plain)                                      \
    X(int32_t, levelOfflineIncomes, LevelOfflineIncome, SetLevelOfflineIncome, 0, None, plain)                   \
    X(float, highScore, HighScore, SetHighScore, 0, None, custom)                                                \
    X(Helper::Gender, gender, Gender, SetGender, Helper::Gender::Boy, None, plain)                               \
    X(OptionalText, name, Name, SetName, std::nullopt, None, custom)                                             \
    X(RivalBoard, leaderBoardScores, LeaderBoards, SetLeaderBoards, NewRivalBoard(), None, custom)               \
    X(UIHelper::StepTutorial, tutorialShowing, TutorialShowing, SetTutorialShowing,                              \
      UIHelper::StepTutorial::tapToPlay, None, plain)

// Kept only while the game runs: the boosts start from these values on every launch.
#define TALLORDER_PLAYER_LIVE_FIELDS(X)                                                                           \
    X(float, timeAutoClick, TimeAutoClick, SetTimeAutoClick, Constants::TIMEAUTOCLICK, None, plain)              \
    X(float, xMuscle, XMuscle, SetXMuscle, Constants::XMUSCLE, None, plain)                                      \
    X(bool, doubleHand, DoubleHands, SetDoubleHands, false, None, plain)                                         \
    X(float, goldPerLift, GoldPerLift, SetGoldPerLift, Constants::XPERLIFTDEFAULT, None, plain)                  \
    X(float, offsetTimeLift, OffsetTimeLift, SetOffsetTimeLift, 1, None, plain)                                  \
    X(float, offsetTimeLiftOnTap, OffsetTimeLiftOnTap, SetOffsetTimeLiftOnTap,                                   \
      Constants::offsetTimeliftOnTapDefault, None, plain)

#define TALLORDER_PLAYER_FIELDS(X) TALLORDER_PLAYER_SAVED_FIELDS(X) TALLORDER_PLAYER_LIVE_FIELDS(X)

// The leaderboard a new record starts with: every rival blank, to be generated.
inline RivalBoard NewRivalBoard() { return Helper::LeaderBoard(kLeaderBoardSize); }

// What a change of a field announces on the event bus.
enum class PlayerFieldEvent { None, LiftChange, GoldChange };
void RaisePlayerFieldEvent(PlayerFieldEvent event);
