// palette.h: the colours of every model in the game: bright, slightly toy-like, few enough that
// the weights, the characters and the stage look like one set.
#pragma once
#include "engine/math.h"

namespace models::palette {

using eng::Color;

// Red, green and blue run from 0 to 1 and the last number is 1 throughout, so no colour here is
// see-through. Being inline constexpr, they can be shared by several source files and still fill
// constexpr tables, such as the roof colours of the stage.
inline constexpr Color kRed{0.93f, 0.25f, 0.24f, 1};
inline constexpr Color kDarkRed{0.66f, 0.13f, 0.15f, 1};
inline constexpr Color kOrange{1.0f, 0.56f, 0.16f, 1};
inline constexpr Color kYellow{1.0f, 0.82f, 0.22f, 1};
inline constexpr Color kGold{1.0f, 0.74f, 0.18f, 1};
inline constexpr Color kLime{0.62f, 0.86f, 0.3f, 1};
inline constexpr Color kGreen{0.3f, 0.72f, 0.35f, 1};
inline constexpr Color kDarkGreen{0.2f, 0.5f, 0.26f, 1};
inline constexpr Color kOlive{0.44f, 0.52f, 0.26f, 1};
inline constexpr Color kTeal{0.18f, 0.72f, 0.72f, 1};
inline constexpr Color kSky{0.55f, 0.82f, 1.0f, 1};
// Windows use this as an opaque colour: they are solid blocks standing a little proud of the wall,
// not holes with something behind them.
inline constexpr Color kGlass{0.58f, 0.84f, 0.98f, 1};
inline constexpr Color kBlue{0.22f, 0.5f, 0.95f, 1};
inline constexpr Color kNavy{0.17f, 0.23f, 0.45f, 1};
inline constexpr Color kPurple{0.58f, 0.38f, 0.88f, 1};
inline constexpr Color kPink{1.0f, 0.5f, 0.68f, 1};
inline constexpr Color kWhite{0.96f, 0.96f, 0.94f, 1};
inline constexpr Color kCream{0.98f, 0.92f, 0.78f, 1};
inline constexpr Color kSilver{0.76f, 0.79f, 0.84f, 1};
inline constexpr Color kGrey{0.56f, 0.58f, 0.63f, 1};
inline constexpr Color kDarkGrey{0.32f, 0.33f, 0.38f, 1};
inline constexpr Color kCharcoal{0.18f, 0.18f, 0.22f, 1};
inline constexpr Color kBlack{0.1f, 0.1f, 0.12f, 1};
inline constexpr Color kBrown{0.52f, 0.33f, 0.2f, 1};
inline constexpr Color kWood{0.8f, 0.56f, 0.32f, 1};
inline constexpr Color kSand{0.93f, 0.79f, 0.52f, 1};
inline constexpr Color kStone{0.7f, 0.67f, 0.6f, 1};
inline constexpr Color kIce{0.86f, 0.96f, 1.0f, 1};
inline constexpr Color kWater{0.25f, 0.6f, 0.9f, 1};

// The characters.
inline constexpr Color kSkin{1.0f, 0.8f, 0.64f, 1};
// Darker than kSkin in all three channels, and more so in green and blue (0.68 and 0.55 against
// 0.8 and 0.64), so it reads as a warm shadow on the same skin; change the two together.
inline constexpr Color kSkinShade{0.95f, 0.68f, 0.55f, 1};
inline constexpr Color kCheek{1.0f, 0.58f, 0.6f, 1};
inline constexpr Color kEye{0.13f, 0.11f, 0.14f, 1};
inline constexpr Color kMouth{0.78f, 0.27f, 0.3f, 1};
inline constexpr Color kHairBoy{0.42f, 0.26f, 0.15f, 1};
inline constexpr Color kHairGirl{0.95f, 0.6f, 0.25f, 1};

} // namespace models::palette
