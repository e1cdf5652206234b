// ads_panels.h: the advertisement panels of the kept canvas: the count-down shown before an
// interstitial.
#pragma once
#include "engine/world.h"

class UIManager;

namespace scenes {

// The interstitial count-down panel under `canvas`, hidden, wired into the screen hub.
void BuildAdsPanels(eng::World& world, eng::GameObject* canvas, UIManager& ui);

} // namespace scenes
