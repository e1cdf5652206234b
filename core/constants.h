// constants.h: the fixed rules of the game. Changing one changes every rule that reads it.
#pragma once

namespace Constants {

// Boost and reward durations, seconds.
inline constexpr float timeAutoClick = 45;
inline constexpr float timeDoubleHand = 45;
inline constexpr float timeX2Muscle = 45;
inline constexpr float timeX5AutoClick = 30;
inline constexpr float timeNext5item = 30;
inline constexpr float time5levelLiftSpeed = 30;
inline constexpr float time5levelEarning = 30;
inline constexpr float timeShowCenterAds = 20;
inline constexpr float timeShowingCenterAds = 15;
inline constexpr float timeShowMultiSell = 60;
inline constexpr float timeShowingMultiSell = 20;
inline constexpr float timeShowButtonReward = 60;
inline constexpr float maxHoursOffline = 4;

// Unlocks by catalog position of the owned lift tools.
inline constexpr int IndexToolShowBattle = 2;
inline constexpr int IndexToolEnableBattle = 5;
inline constexpr int IndexToolShowShop = 1;
inline constexpr int NEXTTOOLS = 4;
inline constexpr int XPERLIFTDEFAULT = 1;
inline constexpr int GOLDDEFAULT = 0;

// Leaderboard.
inline constexpr int maxIndexCountry = 15;
inline constexpr float OffsetRank = 1.005f;
inline constexpr float timeUpdateRank = 30;

// Player record defaults and feel.
inline constexpr float TIMEAUTOCLICK = 1;
inline constexpr float XMUSCLE = 1;
inline constexpr float SCALESPEED = 20;
inline constexpr float offsetTimeliftOnTapDefault = 1;
inline constexpr float offsetTimeliftOnTap = 2;
inline constexpr float TimeAutoShowOffer = 90;
inline constexpr float minBlendShapes = 0;
inline constexpr float maxBlendShapes = 75;
inline constexpr float bsPerLift = 4;

// Battle.
inline constexpr float offsetMoveOnBattle = 0.1f;
inline constexpr float timeBattle = 25;
inline constexpr float multiBattle = 0.7f;
inline constexpr float AdsMultiBattle = 2;

inline constexpr const char* LIFTSPEED = "LiftSpeed";
inline constexpr const char* OWNED = "Owned";
inline constexpr const char* SELECTED = "Selected";
inline constexpr int NextOffer = 2;

// Skin names that choose a hat.
inline constexpr const char* Default = "Default";
inline constexpr const char* Cat = "Cat";
inline constexpr const char* Helmet = "Helmet";
inline constexpr const char* RobotFace = "Robot Face";
inline constexpr const char* Pirate = "Pirate";
inline constexpr const char* FunnyHair = "Funny Hair";

} // namespace Constants
