// The camera's framing in the real game: on every shape of screen, at a new player's height and
// after jumps to a giant's, with a light weight and with heavy ones lifted overhead, the head,
// the torso and the weight stay in the scene's free area (below the top bar, above the sell
// button, beside the side panel) from half a second after the jump on, through a whole lift.
#include "platform/host/script_driver.h"
#include "platform/host/stage_state.h"

#include "engine/camera.h"
#include "engine/ui.h"
#include "gameplay/camera_controller.h"
#include "support/booted_game.h"
#include "ui/main_ui.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using nlohmann::json;

struct Framed : testing_support::DrivenGame {
    using DrivenGame::DrivenGame;
    void Try(const std::string& line) { driver.Execute(line); } // may answer an error (owned already)
};

// The scene's free area in screen pixels, a pixel of slack around it.
eng::Rect FreeOnScreen(eng::World& world) {
    const eng::Rect c = SceneAreaOnCanvas(world);
    const eng::Vec2 a = world.ui().CanvasToScreen(c.min), b = world.ui().CanvasToScreen(c.max);
    return {{a.x - 1, a.y - 1}, {b.x + 1, b.y + 1}};
}

// Each of the head, the torso and the weight that is drawn lies inside the free area; answers
// what does not, or nothing.
std::string Outside(eng::World& world) {
    const json stage = host::StageStateJson(world);
    const eng::Rect free = FreeOnScreen(world);
    std::string out;
    for (const char* part : {"head", "torso", "tool"}) {
        const json& r = stage[part];
        if (r.is_null()) continue;
        const float x0 = r["x"].get<float>(), y0 = r["y"].get<float>();
        const float x1 = x0 + r["width"].get<float>(), y1 = y0 + r["height"].get<float>();
        if (x0 < free.min.x || y0 < free.min.y || x1 > free.max.x || y1 > free.max.y)
            out += std::string(" ") + part + " y " + std::to_string(int(y0)) + ".." + std::to_string(int(y1)) + " x " +
                   std::to_string(int(x0)) + ".." + std::to_string(int(x1)) + " (free y " + std::to_string(int(free.min.y)) +
                   ".." + std::to_string(int(free.max.y)) + " x " + std::to_string(int(free.min.x)) + ".." +
                   std::to_string(int(free.max.x)) + ");";
    }
    return out;
}

} // namespace

TEST(CameraFraming, HeadTorsoAndWeightStayInTheFreeAreaAtEveryShapeAndHeight) {
    const std::pair<float, float> shapes[] = {{360, 640}, {390, 844}, {540, 960}, {1080, 2400},
                                              {844, 390}, {1280, 720}, {768, 1024}};
    // From a new player up to a giant, in jumps (a welcome-back claim, a battle's payout), with
    // the first weight, one lifted overhead and a huge one.
    struct Step {
        const char* lift;
        int tool;
    };
    const Step steps[] = {{"0", 0}, {"100000", 0}, {"100000", 5}, {"3000", 16}, {"50000000", 16}, {"0", 24}};
    for (const auto& [w, h] : shapes) {
        Framed b(w, h);
        b.Ok("frames 130");
        b.Ok("call StartGame Ann Girl");
        b.Ok("set tutorialShowing 6");
        b.Ok("frames 30");
        eng::World& world = b.game.world();
        for (const Step& s : steps) {
            const std::string where = std::to_string(int(w)) + "x" + std::to_string(int(h)) + ", lift " + s.lift +
                                      ", weight " + std::to_string(s.tool);
            b.Ok(std::string("set lift ") + s.lift);
            b.Try("call GetNewLiftTool " + std::to_string(s.tool));
            b.Ok("call EquipToolOwned " + std::to_string(s.tool));
            b.Ok("frames 30"); // half a second after the jump
            EXPECT_EQ(Outside(world), "") << where << ", half a second on";
            // Through a whole lift, the weight at its highest included.
            b.Ok("tap");
            for (int i = 0; i < 25; ++i) {
                b.Ok("frames 6");
                const std::string out = Outside(world);
                EXPECT_EQ(out, "") << where << ", " << (i + 1) * 0.1 << " s into the lift";
                if (!out.empty()) break;
            }
        }
    }
}

// The framing is the picture's only: the camera's object keeps the rule's glide towards its
// offset times the height, whatever the lens and the eye do; the eye keeps up with the model.
TEST(CameraFraming, TheRulesGlideIsLeftAsItIs) {
    Framed b(844, 390);
    b.Ok("frames 130");
    b.Ok("call StartGame Ann Girl");
    b.Ok("frames 30");
    b.Ok("set lift 100000");
    CameraController* follow = CameraController::Main(b.game.world());
    ASSERT_NE(follow, nullptr);
    const eng::Camera* cam = eng::Camera::Main(b.game.world());
    ASSERT_NE(cam, nullptr);
    b.Ok("frames 6");
    const eng::Transform& t = follow->transform();
    const float glide = t.localPosition.Length() / CameraController::kStartPos.Length();
    const float eye = (cam->EyePosition() - follow->gameObject().Parent()->transform().Position()).Length() / CameraController::kViewPos.Length();
    const float model = follow->target->transform().localScale.y;
    EXPECT_LT(glide, 0.8f * model) << "six frames after the jump the glide is still on its way";
    EXPECT_NEAR(eye, model, model * (follow->maxLag - 1) + 1e-3f) << "while the eye keeps up with the model";
    EXPECT_LT(cam->lensZoom, 1.6f);
    b.Ok("seconds 3");
    const float grown = follow->target->transform().localScale.y;
    EXPECT_NEAR(t.localPosition.Length() / CameraController::kStartPos.Length(), grown, 0.01f * grown);
    const eng::Vec3 settled = (CameraController::kViewPos - CameraController::kStartPos) * grown;
    EXPECT_NEAR((cam->eyeOffset - settled).Length(), 0, 0.01f * settled.Length()) << "once the glide arrives, the eye keeps to it";
}
