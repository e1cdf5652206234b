// sprite_shapes.h: the UI's procedural sprites. Rounded panels, pills and circles are drawn as
// exact signed-distance shapes by the UI shader (any size, crisp corners); the small icons
// (coin, lift points, height, lock, video, badge, shadow, pointing hand, gear, music, vibration,
// the boosts, the battle's win and loss titles, the touch ring) and
// the leaderboard's country flags are painted once on the CPU into premultiplied RGBA images for the
// UI atlas. "tool/<i>" and "skin/<i>" are 3D icons (icon_cache.h).
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace render {

enum class SpriteShape : uint8_t {
    Plain,        // no sprite, or one the renderer does not know: a rectangle
    Rounded,      // "ui/rounded"
    RoundedSmall, // "ui/rounded_small"
    Pill,         // "ui/pill"
    Circle,       // "ui/circle"
    Coin,         // "ui/coin" (own colours)
    Lift,         // "ui/lift" (own colours)
    Height,       // "ui/height"
    Lock,         // "ui/lock"
    Ad,           // "ui/ad"
    Badge,        // "ui/badge" (own colours)
    Shadow,       // "ui/shadow"
    Hand,         // "ui/hand" (own colours): a pointing hand, finger up
    Gear,         // "ui/gear"
    Music,        // "ui/music"
    Vibrate,      // "ui/vibrate"
    Battery,      // "ui/battery"
    // The boosts (own colours): auto-click, double muscle, double hand, five-times auto-click,
    // more lift-speed levels, more earning levels.
    BoostAuto,    // "ui/boost_auto"
    BoostMuscle,  // "ui/boost_muscle"
    BoostHands,   // "ui/boost_hands"
    BoostX5,      // "ui/boost_x5"
    BoostSpeed,   // "ui/boost_speed"
    BoostEarning, // "ui/boost_earning"
    // The battle's finish titles (own colours): a won battle's gold cup, a lost one's white flag.
    TitleWin,     // "ui/title_win"
    TitleLoss,    // "ui/title_loss"
    Ring,         // "ui/ring": a thin circle, the ripple of a touch
    ToolIcon,     // "tool/<i>"
    SkinIcon,     // "skin/<i>"
    Flag,         // "flag/<i>", i below kFlagCount (own colours)
};

struct SpriteInfo {
    SpriteShape shape = SpriteShape::Plain;
    int iconIndex = -1; // for tool and skin icons, and flags
};

SpriteInfo ClassifySprite(std::string_view id);

// Corner radius in reference pixels of the shader-drawn shapes for a rectangle of that size
// (0 for a plain rectangle; pills and circles round their short side fully).
float CornerRadius(SpriteShape shape, float width, float height);

// Whether the shape is a painted image of the atlas.
bool IsPaintedSprite(SpriteShape shape);
// The painted shapes, in atlas order.
inline constexpr SpriteShape kPaintedSprites[] = {
    SpriteShape::Coin,        SpriteShape::Lift,       SpriteShape::Height,  SpriteShape::Lock,
    SpriteShape::Ad,          SpriteShape::Badge,      SpriteShape::Shadow,  SpriteShape::Hand,
    SpriteShape::Gear,        SpriteShape::Music,      SpriteShape::Vibrate, SpriteShape::BoostAuto,
    SpriteShape::BoostMuscle, SpriteShape::BoostHands, SpriteShape::BoostX5, SpriteShape::BoostSpeed,
    SpriteShape::BoostEarning, SpriteShape::TitleWin, SpriteShape::TitleLoss, SpriteShape::Ring,
    SpriteShape::Battery};

// Paints a sprite into a size x size premultiplied RGBA image, rows top to bottom.
void PaintSprite(SpriteShape shape, int size, std::vector<uint8_t>& rgba);

// The country flags: fifteen countries (0 USA, 1 United Kingdom, 2 France, 3 Germany, 4 Japan,
// 5 Brazil, 6 Italy, 7 Sweden, 8 Vietnam, 9 Turkey, 10 Ukraine, 11 Netherlands, 12 Switzerland,
// 13 India, 14 Spain) and, last, the player's own banner (a gold star on navy).
inline constexpr int kFlagCount = 16;
// Paints flag `index` (3:2, centred, clear above and below) into a size x size image, as
// PaintSprite does; an index outside the list paints nothing.
void PaintFlag(int index, int size, std::vector<uint8_t>& rgba);

} // namespace render
