// tutorial_hand.h: the new player's guiding hand on the kept screens.
#pragma once
#include "engine/world.h"

class UIManager;

namespace scenes {

// The hand on the main screen, its target spot beside each control it leads to and the tutorial
// that moves it, wired into the screen hub. After the main HUD, the lift-tool panel and the
// upgrade panel, whose controls it points at.
void BuildTutorial(eng::World& w, eng::GameObject* canvas, UIManager& ui);

} // namespace scenes
