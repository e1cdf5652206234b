/*
 * Builds a canvas under the given parent with one pill at its top middle, and hands the text
 * inside that pill to a ShowFps component on the same object through txtFps.
 */
#include "scenes/fps_label.h"

#include "engine/world.h"
#include "scenes/hud_style.h"
#include "scenes/ui_build.h"
#include "services/effect.h"

namespace scenes {

void AddFrameRateLabel(eng::World& world, eng::GameObject* parent) {
    eng::GameObject* root = world.CreateObject("FpsCanvas", parent);
    root->AddComponent<eng::Canvas>()->sortingOrder = 100; // over advertisements too
    eng::GameObject* pill = ImageObj(world, root, "Fps", At(0.5f, 1, 150, 52, 0, -150), "ui/pill", style::kPanel);
    auto* fps = pill->AddComponent<ShowFps>();
    fps->txtFps = TextObj(world, pill, "Text", Fill(), "fps: ", style::kMinText, style::kWhite);
}

} // namespace scenes
