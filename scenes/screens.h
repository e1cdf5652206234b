// screens.h: the screens of the game, built in code: the loading screen, the onboarding screen
// and the main HUD with its lift-tool panel. Each builder lays out one screen; the look is in
// hud_style.h.
#pragma once
#include "engine/world.h"

class UIManager;

namespace scenes {

// The loading screen: title, tagline and a bar that fills while the game loads (a root canvas of
// the loading scene, gone with it). A broken balance table shows its message here.
void BuildLoadingScreen(eng::World& world);

// The kept canvas under `parent` with the onboarding screen, the main HUD and the lift-tool
// panel, wired into the screen hub.
void BuildKeptScreens(eng::World& world, eng::GameObject* parent, UIManager& ui);

} // namespace scenes
