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
    eng::GameObject* pill = ImageObj(world, root, "Fps", At(0.5f, 1, 330, 100, 0, -150), "ui/rounded_small", style::kPanel);
    auto* fps = pill->AddComponent<ShowFps>();
    fps->txtFps = TextObj(world, pill, "Text", At(0.5f, 1, 310, 48, 0, -26), "fps: ", style::kMinText, style::kWhite);
    auto* counts = pill->AddComponent<DrawCounts>();
    counts->text = TextObj(world, pill, "Draws", At(0.5f, 0, 310, 44, 0, 26), "", style::kMinText, style::kSoftWhite);
}

void ShowDrawCounts(eng::World& world, int drawCalls, int64_t triangles) {
    DrawCounts* counts = world.FindComponent<DrawCounts>();
    if (!counts || !counts->text) return;
    char line[48];
    if (triangles < 10000)
        std::snprintf(line, sizeof line, "%d draws %lld tris", drawCalls, static_cast<long long>(triangles));
    else
        std::snprintf(line, sizeof line, "%d draws %.1fk tris", drawCalls, static_cast<double>(triangles) / 1000.0);
    if (counts->text->text != line) counts->text->text = line;
}

} // namespace scenes
