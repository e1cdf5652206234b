/*
 * Puts two pills on one canvas: ShowFps is handed the first one's text, and the second is filled
 * from outside. ShowDrawCounts keeps no pointer to its label but looks the DrawCounts component up
 * in the world on each call, so it does nothing where AddFrameRateLabel has not run.
 */
#include "scenes/fps_label.h"

#include "engine/ui.h"
#include "engine/world.h"
#include "scenes/hud_style.h"
#include "scenes/ui_build.h"
#include "services/effect.h"

#include <cstdio>
#include <cstring>

namespace scenes {

namespace {

// The label's second line, told by the backend after each frame it draws.
class DrawCounts : public eng::Component {
public:
    eng::Text* text = nullptr;
};

} // namespace

void AddFrameRateLabel(eng::World& world, eng::GameObject* parent) {
    eng::GameObject* root = world.CreateObject("FpsCanvas", parent);
    root->AddComponent<eng::Canvas>()->sortingOrder = 100; // over advertisements too
    eng::GameObject* pill = ImageObj(world, root, "Fps", At(0.5f, 1, 150, 52, 0, -150), "ui/pill", style::kPanel);
    auto* fps = pill->AddComponent<ShowFps>();
    fps->txtFps = TextObj(world, pill, "Text", Fill(), "fps: ", style::kMinText, style::kWhite);
    // Under the height readout, where the stage leaves room.
    eng::GameObject* costs = ImageObj(world, root, "Draws", At(0.5f, 1, 330, 52, 0, -300), "ui/pill", style::kPanel);
    auto* counts = costs->AddComponent<DrawCounts>();
    counts->text = TextObj(world, costs, "Text", Fill(), "", style::kMinText, style::kSoftWhite);
}

void ShowDrawCounts(eng::World& world, int drawCalls, int64_t triangles) {
    DrawCounts* counts = world.FindComponent<DrawCounts>();
    if (!counts || !counts->text) return;
    // The longest line fits: 11 characters of int, 20 of count and 12 of words make 43, plus the
    // terminator.
    char line[48];
    // 9999 is written in full, 18400 as "18.4k".
    if (triangles < 10000)
        std::snprintf(line, sizeof line, "%d draws %lld tris", drawCalls, static_cast<long long>(triangles));
    else
        std::snprintf(line, sizeof line, "%d draws %.1fk tris", drawCalls, static_cast<double>(triangles) / 1000.0);
    // Rounding also spares updates: 18410 and 18440 triangles both read "18.4k", so the text stays
    // untouched.
    if (counts->text->text != line) counts->text->text = line;
}

} // namespace scenes
