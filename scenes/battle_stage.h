// battle_stage.h: the computer characters on the main scene: "Enemys" (the battle opponent's
// controller and the hidden template it copies for each battle) and the rivals around the stage.
#pragma once
#include "engine/math.h"

namespace eng {
class World;
}
class AIsManager;

namespace scenes {

// How the battle's two characters are drawn side by side, per foot of the player's height (world
// units; a character is a tenth of its height tall and its platform about as wide): half a
// platform's width each, a gap between the two platforms, and how far behind the player the
// opponent stands. The opponent is drawn between these fractions of the player's height.
inline constexpr float kStageHalfWidth = 0.05f;
inline constexpr float kStageGap = 0.012f;
inline constexpr float kOpponentBehind = 0.0f;
inline constexpr float kOpponentShownMin = 0.6f;
inline constexpr float kOpponentShownMax = 1.2f;
// A figure as the battle's framing sees it, per foot of height: its platform's half width and
// depth, and the top of what it may hold over its head.
inline constexpr float kFigureHalfWidth = 0.05f;
inline constexpr float kFigureHalfDepth = 0.03f;
inline constexpr float kFigureTop = 0.17f;
// The battle's framing zooms the camera's picture of the player by at least and at most these, and
// glides to a new framing at this rate (per second).
inline constexpr float kMinFrameZoom = 0.25f;
inline constexpr float kMaxFrameZoom = 3.0f;
inline constexpr float kFrameSpeed = 6.0f;

// Where the opponent's feet go (world) and the scale its holder draws it at, for the player's feet
// and both heights (their body models' scales).
struct OpponentPlace {
    eng::Vec3 feet{};
    float scale = 1;
};
OpponentPlace PlaceOpponent(eng::Vec3 playerFeet, float playerHeight, float opponentHeight);

// "Enemys": the battle opponent's controller and the hidden template it copies for each battle,
// which stands on its own platform beside the player's.
void AddBattleOpponent(eng::World& world);
// The rivals of the main scene, under their manager, with their speech bubbles on the main HUD.
void AddRivals(eng::World& world, AIsManager& manager);
} // namespace scenes
