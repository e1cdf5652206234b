// game_data.h: the player record. Its fields are listed in core/player_fields.h: the saved ones
// (lift, gold, the three levels, the height score, gender, name, leaderboard and tutorial step)
// and the boost fields, which start at their defaults on every launch.
#pragma once
#include "core/catalog.h"
#include "core/constants.h"
#include "core/enums.h"
#include "core/player_fields.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
    // The plain accessors of the fields marked so in the field lists.
#define TALLORDER_ACCESSORS_plain(type, member, getter, setter)                                                  \
    type getter() const { return member; }                                                                       \
    void setter(type v) { member = std::move(v); }
#define TALLORDER_ACCESSORS_custom(type, member, getter, setter)
#define TALLORDER_ACCESSORS(type, member, getter, setter, init, event, access)                                   \
    TALLORDER_ACCESSORS_##access(type, member, getter, setter)
    TALLORDER_PLAYER_FIELDS(TALLORDER_ACCESSORS)
#undef TALLORDER_ACCESSORS
#undef TALLORDER_ACCESSORS_custom
#undef TALLORDER_ACCESSORS_plain

    // The rivals; empty optional stands for a missing (null) array.
    RivalBoard& LeaderBoards() { return leaderBoardScores; }
    const RivalBoard& LeaderBoards() const { return leaderBoardScores; }
    void SetLeaderBoards(RivalBoard v) { leaderBoardScores = std::move(v); }

    float HighScore() const { return highScore; }
    // Stores the value, then raises HighScoreChange.
    void SetHighScore(float v);

    // "Player" when the stored name is missing, empty or only white space.
    std::string Name() const;
    // Keeps the name as well-formed UTF-8 of at most kMaxNameCodePoints code points, whoever sets
    // it (the onboarding, a save, a test script): malformed bytes become U+FFFD, the rest is cut.
    void SetName(OptionalText v);
    const OptionalText& StoredName() const { return name; }

private:
#define TALLORDER_MEMBER(type, member, getter, setter, init, ...) type member = init;
    TALLORDER_PLAYER_FIELDS(TALLORDER_MEMBER)
#undef TALLORDER_MEMBER
};
