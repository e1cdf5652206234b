// main_ui.h: the main screen's HUD: the gold and lift counters, the height and high-score labels
// that float beside the character, the sell button, the button that opens the upgrade panel (with
// the count of affordable upgrades on its badge), and the per-frame timers of the reward and
// offer widgets.
#pragma once
#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui_fwd.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {
class Transform;
class World;
} // namespace eng
class LiftingTool;
class GameConfig;
class UpgradeUI;
class BagUI;
class RewardUI;
class OfferUI;
class CounterPunch;

// What the main screen's HUD leaves to the scene, on the canvas in reference pixels (canvas
// space, engine/ui.h). The HUD's layout (scenes/hud_regions.h) writes it each time the screen
// changes shape, the banner comes or goes or a control of the HUD appears or hides.
struct HudSpace {
    // Where the scene shows: under the top bar and above the sell button on a portrait screen;
    // beside the lift-tool panel, which stands at the right edge as a side panel, on a landscape one.
    eng::Rect scene{};
    // The part of `scene` between the left and the right column of buttons: no control stands in it.
    eng::Rect clear{};
    bool sidePanel = false; // the lift-tool panel stands beside the scene (landscape)
    uint32_t version = 0;   // one more at each change
    // The rectangles the HUD's shown controls take (what floats over the scene keeps out of them).
    std::vector<eng::Rect> taken;
};

class MainUI : public eng::Component {
public:
    LiftingTool* liftingTool = nullptr;
    eng::GameObject* pnlGameplay = nullptr; // pop-ups go under it
    UpgradeUI* pnlUpgrade = nullptr;
    BagUI* bagUI = nullptr;
    eng::GameObject* iconMoney = nullptr;
    eng::GameObject* iconLift = nullptr;
    eng::Text* txtGold = nullptr;
    eng::Text* txtLift = nullptr;
    // How each counter answers a change of its number (on the counter's text; set by the scene).
    CounterPunch* goldPunch = nullptr;
    CounterPunch* liftPunch = nullptr;
    // The sell button: a sale's coins burst out of it.
    eng::GameObject* btnSell = nullptr;
    eng::Text* txtHigh = nullptr;      // its parent is the label's frame
    eng::Text* txtHighScore = nullptr; // likewise
    GameConfig* gameConfig = nullptr;
    RewardUI* rewardUI = nullptr;
    OfferUI* offerUI = nullptr;
    // The button that opens the upgrade panel (shown once the panel is on the screen) and its
    // badge: the number of upgrades the player can afford, hidden at 0.
    eng::GameObject* btnUpgrade = nullptr;
    eng::GameObject* upgradeBadge = nullptr;
    eng::Text* txtUpgradeBadge = nullptr;
    // Where the floating labels sit from their anchor point, in reference pixels (set by the scene).
    eng::Vec2 highLabelOffset{};
    eng::Vec2 highScoreLabelOffset{};
    // What the HUD leaves to the scene (kept by the HUD's layout).
    HudSpace space;
    // Where each floating label and bubble was last put (KeepInFreeSpace): the others keep out of it.
    struct FloatingSpot {
        const eng::GameObject* object = nullptr;
        eng::Rect rect{};
        uint64_t frame = 0; // the frame it was placed in
        bool shown = false;
        // What the place was worked out from: a label that stays where it was keeps its place.
        eng::Vec2 preferred{};
        eng::Vec2 centre{};
        uint32_t version = 0;
        eng::Rect body{};
        std::array<eng::Rect, 4> overlays{};
    };
    std::array<FloatingSpot, 8> floating{};
    uint32_t floatingSearches = 0; // places looked for (an idle frame looks for none)
    // What floats over the scene besides the labels and bubbles, which keep clear of it too: the
    // guiding hand with its caption (kept by the hand: where it taps, on the canvas; empty while it
    // is away), then the cards over the scene (set by the scene; the first entry is unused).
    eng::Rect handArea{};
    static constexpr size_t kOverlays = 4;
    std::array<const eng::GameObject*, kOverlays> overlays{};
    // What every floating label of a frame keeps clear of, worked out once a frame.
    struct FrameObstacles {
        uint64_t frame = 0, bodyFrame = 0;
        eng::Rect body{};
        std::array<eng::Rect, kOverlays> overlays{};
    } frameObstacles;

    void OnStart();
    void OnUpdate();
    // The sell button.
    void SellLift();
    void DisplayHigh(bool _IsEnable);
    void DisplayHighScore(bool _IsEnable);
    void UpdateHigh(eng::Vec3 _highPos);
    void UpdateHighScore(eng::Vec3 _pos, bool _IsHideHigh);
    // Open the upgrade panel or the bag: show it, then its pop-in.
    void OpenPnlUpgrade();
    void OpenPnlBag();
    void StartLifting();
    void SetUpToolUsing();
    int32_t TotalUpgrade() const;
    // Redraws the upgrade badge from the affordable count.
    void RefreshUpgradeBadge();

    // Where a coin of a sale starts, on the canvas: in the sell button's upper band, spread by the
    // burst's scatter (`scatter`, each -100 to 99) along it, so that the coins spill out over its top
    // edge as they grow. False while the button is not shown.
    bool CoinStart(eng::Vec2 scatter, eng::Vec3& at) const;
    // The band, in halves of the button's size: across 0.8 either side of its middle; down from
    // its top edge by 0.4, give or take 0.25.
    static constexpr float kCoinSpreadX = 0.8f, kCoinBelowTop = 0.4f, kCoinSpreadY = 0.25f;
    // A coin of a sale reached the gold counter: its icon pulses.
    void CoinLanded();
    static constexpr float kPulseScale = 1.25f;
    static constexpr float kPulseUpSeconds = 0.05f;
    static constexpr float kPulseDownSeconds = 0.12f;

    // Event handlers.
    void OnGoldChange();
    void OnLiftChange();
    void OnHighScoreChange();

    void OnEnable() override;
    void OnDisable() override;

private:
    std::string iconMoneyPath_; // found once, for the pulses told
};

// Places a UI object's origin at the screen point of a world position (through the main camera);
// answers false when there is no main camera.
bool PlaceAtWorldPoint(eng::GameObject& uiObject, eng::Vec3 worldPosition, eng::Vec2 canvasOffset = {});

// The main screen's free space (MainUI::space): the world's visible canvas as scene and clear area
// while there is no main HUD or before its first layout. The camera frames the character in it.
HudSpace MainHudSpace(const eng::World& world);
eng::Rect SceneAreaOnCanvas(const eng::World& world);
eng::Rect ClearAreaOnCanvas(const eng::World& world);

// The player character's head and torso on the canvas, through the main camera (an empty
// rectangle without a camera or a character).
eng::Rect CharacterBodyOnCanvas(const eng::World& world);

// The nearest place to `preferred` (a centre) for a rectangle of `size` inside `area` that
// overlaps none of `obstacles`; answers false when there is none.
bool FindFreeSpot(eng::Vec2 size, eng::Vec2 preferred, const eng::Rect& area, const eng::Rect* obstacles,
                  size_t obstacleCount, eng::Vec2& centre);

// For a label or a speech bubble that floats over the scene, just placed where it belongs: moves
// it to the nearest spot of the scene that keeps clear of the HUD's controls, of the character's
// head and torso and of the other floating labels, and hides it (a zero scale) while no spot is
// free. Its rectangle is its own or, for a small holder, its largest child's.
void KeepInFreeSpace(eng::GameObject& floating);
