// screen_parts.h: the builders of the parts of the kept screens, each in its own file.
#pragma once
#include "engine/ui.h"
#include "engine/world.h"

#include <string>

class UIManager;
class LiftingTool;

namespace scenes {

// screens.cpp
// The round close button in the top-right corner of a panel's card, the same on every panel.
eng::Button* CloseButton(eng::World& w, eng::GameObject* card);
// A square button along the bottom of the main screen that opens a panel: its icon over a short
// label, at `x` reference pixels from the edge of `anchorX` (0 the left, 1 the right).
eng::Button* OpenButton(eng::World& w, eng::GameObject* mainUI, const std::string& name, float anchorX, float x,
                        eng::Color color, const std::string& icon, const std::string& label);
// main_hud.cpp
eng::Text* Counter(eng::World& w, eng::GameObject* parent, const std::string& name, float anchorX, float x,
                   const std::string& icon, eng::GameObject** iconOut);
eng::Text* FloatingLabel(eng::World& w, eng::GameObject* parent, const std::string& name, float width, float height,
                         int fontSize, eng::Color textColor);
// The battle screen, and the main screen's battle button.
void BuildBattleScreen(eng::World& w, eng::GameObject* canvas, UIManager& ui);
void BuildBattleButton(eng::World& w, eng::GameObject* parent, UIManager& ui);
void BuildMainHud(eng::World& w, eng::GameObject* canvas, UIManager& ui);
void BuildConnectionPanel(eng::World& w, eng::GameObject* canvas, UIManager& ui);
// The card that tells the player about their saves, over every screen but an advertisement.
void BuildSaveNotice(eng::World& w, eng::GameObject* canvas);
// lift_tool_panel.cpp
void BuildNextToolTemplate(eng::World& w, eng::GameObject* panel, LiftingTool& tool);
void BuildLiftToolPanel(eng::World& w, eng::GameObject* mainUI, UIManager& ui);
// onboarding_card.cpp
void BuildOnboarding(eng::World& w, eng::GameObject* canvas, UIManager& ui);
// offer_panel.cpp (after every builder that adds to the main HUD: the offer cards go over it)
void BuildOfferPanel(eng::World& w, UIManager& ui);
// bag_panel.cpp (after the main HUD: its open button joins the HUD and the shops)
// The parts of a bag item card of the grid's cell size: rounded background with its button, and
// inside it the icon, the name and the state line.
struct BagCard {
    eng::Image* background = nullptr;
    eng::Button* button = nullptr;
    eng::GameObject* content = nullptr;
    eng::Image* icon = nullptr;
    eng::Text* name = nullptr;
    eng::Image* titleBack = nullptr;
    eng::Text* title = nullptr;
};
BagCard DressBagCard(eng::World& w, eng::GameObject* o);
void BuildBagPanel(eng::World& w, eng::GameObject* canvas, UIManager& ui);
// leaderboard_panel.cpp (after the main HUD: the rank badge opens it)
void BuildLeaderBoardPanel(eng::World& w, eng::GameObject* canvas, UIManager& ui);
// upgrade_panel.cpp (after the main HUD: its open button joins the HUD)
void BuildUpgradePanel(eng::World& w, eng::GameObject* canvas, UIManager& ui);
// offline_panel.cpp: the welcome-back panel with the income for the time away
void BuildOfflinePanel(eng::World& w, eng::GameObject* canvas, UIManager& ui);
// settings_panel.cpp (after the main HUD: its open button joins the HUD)
void BuildSettingsPanel(eng::World& w, eng::GameObject* canvas, UIManager& ui);
// touch_layer.cpp (first on the canvas: the ripples lie under every screen)
void BuildTouchLayer(eng::World& w, eng::GameObject* canvas);
// reward_panel.cpp (after the main HUD: it moves the sell button)
void BuildRewardPanel(eng::World& w, eng::GameObject* mainObj, UIManager& ui);

} // namespace scenes
