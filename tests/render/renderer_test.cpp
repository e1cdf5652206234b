// The renderer's CPU half on the real game: the main screen's draw lists, and a steady frame that
// builds them without touching the allocator.
#include "support/allocation_counter.h"
#include "core/game_config.h"
#include "core/game_events.h"
#include "platform/headless/headless_game.h"
#include "engine/camera.h"
#include "engine/mesh.h"
#include "platform/render/renderer.h"
#include "support/booted_game.h"
#include "support/fake_gl.h"

#include <atomic>
#include <gtest/gtest.h>

namespace {


struct MainScreen {
    testing_support::TempDir dir;
    std::unique_ptr<headless::Game> game;
    render::Renderer renderer;
    MainScreen() {
        game = std::make_unique<headless::Game>(testing_support::TestOptions(dir));
        game->world().input().screenWidth = 540;
        game->world().input().screenHeight = 960;
        testing_support::BootAndStart(*game, "Ada", Helper::Gender::Girl);
        game->Frames(300);
        std::string error;
        EXPECT_TRUE(renderer.LoadAssets(&error)) << error;
    }
};

TEST(MainScreenDrawLists, TheHudIsDrawnInOneBatchOfQuads) {
    MainScreen s;
    s.renderer.BuildFrame(s.game->world(), 540, 960);
    const render::FrameData& f = s.renderer.frame();
    EXPECT_EQ(f.view.width, 540);
    EXPECT_GT(f.UiQuadCount(), 20u) << "panels, icons and the letters of the counters";
    bool glyphs = false, shapes = false, sprites = false;
    for (size_t i = 0; i < f.ui.size(); i += 4) {
        glyphs = glyphs || f.ui[i].mode == static_cast<float>(render::UiMode::Glyph);
        shapes = shapes || f.ui[i].mode == static_cast<float>(render::UiMode::Shape);
        sprites = sprites || f.ui[i].mode == static_cast<float>(render::UiMode::Sprite);
    }
    EXPECT_TRUE(glyphs && shapes && sprites);
}

// A purchase's burst: round dots over the picture, on the screen, gone once the burst has ended.
TEST(MainScreenDrawLists, APurchaseBurstIsDrawnAsDotsUntilItEnds) {
    MainScreen s;
    const auto dots = [&s] {
        s.renderer.BuildFrame(s.game->world(), 540, 960);
        const render::FrameData& f = s.renderer.frame();
        int count = 0;
        for (size_t i = 0; i < f.ui.size(); i += 4) {
            const render::UiVertex& v = f.ui[i];
            if (v.mode != static_cast<float>(render::UiMode::Shape) || v.halfWidth != v.halfHeight || v.radius != v.halfWidth) continue;
            const float cx = v.x + v.halfWidth, cy = v.y + v.halfHeight; // the first corner is bottom-left
            if (cx >= f.view.canvas.min.x && cx <= f.view.canvas.max.x && cy >= f.view.canvas.min.y && cy <= f.view.canvas.max.y) ++count;
        }
        return count;
    };
    const int before = dots();
    GameEvents::OnCreateEffectMethod(Helper::TypeEffect::BuyNewItem);
    s.game->Frames(20);
    EXPECT_GT(dots() - before, 60) << "most of the confetti is in sight";
    s.game->Frames(140);
    EXPECT_EQ(dots(), before);
}

TEST(MainScreenDrawLists, ASteadyFrameBuildsWithoutAllocating) {
    testing_support::AllocationCounter counter;
    if (!counter.Available()) GTEST_SKIP() << "allocation counting needs the sanitizer build";
    MainScreen s;
    // A swelling body on the stage as well, whatever the scene holds: blend shapes every frame.
    eng::World& world = s.game->world();
    if (!eng::Camera::Main(world)) world.CreateObject("TestCamera")->AddComponent<eng::Camera>();
    auto body = std::make_shared<eng::Mesh>();
    for (int i = 0; i < 300; ++i) body->vertices.push_back({{static_cast<float>(i % 17), static_cast<float>(i / 17), 5}, {0, 0, -1}, {}});
    for (uint32_t i = 0; i + 2 < 300; ++i) body->indices.insert(body->indices.end(), {i, i + 1, i + 2});
    body->blendShapes.push_back({"Muscle", std::vector<eng::Vec3>(300, eng::Vec3{0.1f, 0, 0}), std::vector<eng::Vec3>(300, eng::Vec3{0, 0.1f, 0})});
    auto* muscles = world.CreateObject("TestBody", world.CreateObject("TestPlayer"))->AddComponent<eng::MeshRenderer>();
    muscles->mesh = body;
    muscles->SetBlendShapeWeight(0, 10);
    // The first frames make the glyphs, the mesh entries and the vectors' room.
    for (int i = 0; i < 3; ++i) {
        s.game->Frames(1);
        s.renderer.BuildFrame(s.game->world(), 540, 960);
    }
    int allocations = 0;
    for (int i = 0; i < 10; ++i) {
        s.game->Frames(1);
        muscles->blendShapeWeights[0] = static_cast<float>(20 + i);
        counter.Start();
        s.renderer.BuildFrame(s.game->world(), 540, 960);
        allocations += counter.Stop();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_FALSE(s.renderer.frame().meshes.empty());
    EXPECT_FALSE(s.renderer.frame().blobs.empty());
}

} // namespace

namespace {

// All that the first frames would make a little at a time, made in one call: every model, the
// printable ASCII glyphs of both faces; a second call finds nothing left.
TEST(MakeAllAhead, LeavesNoModelOrAsciiGlyphForTheFirstFrames) {
    MainScreen s;
    s.renderer.MakeAllAhead();
    const size_t glyphs = s.renderer.stats().glyphs;
    EXPECT_GE(glyphs, 2u * 95u);
    EXPECT_FALSE(eng::MakeWaitingMeshesUntil(std::chrono::steady_clock::now()));
    s.renderer.MakeAllAhead();
    s.renderer.BuildFrame(s.game->world(), 540, 960);
    EXPECT_EQ(s.renderer.stats().glyphs, glyphs) << "the main screen's texts need no new glyph";
}

} // namespace

namespace {

// A start behind a loading cover: the models and the stage go up while the loading screen waits,
// the main screen's first frames make what its picture needs without drawing it, and the first
// frame of play then only draws. Without either, that frame uploads what it shows.
TEST(FirstFrameOfPlay, FindsItsMeshesAndIconsOnTheGpuWhenMadeUnderTheCover) {
    struct Case {
        const char* what;
        bool madeAhead, prepared;
        bool uploadsInPlay;
    };
    const Case cases[] = {
        {"made ahead and prepared", true, true, false},
        {"prepared only", false, true, false},
        {"made ahead only: the character's meshes and the icons are left", true, false, true},
        {"neither", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MainScreen s;
        eng::World& world = s.game->world();
        if (!eng::Camera::Main(world)) world.CreateObject("TestCamera")->AddComponent<eng::Camera>();
        std::string error;
        ASSERT_TRUE(s.renderer.Init(&testing_support::FakeGl::Proc, &error)) << error;
        if (c.madeAhead) {
            s.renderer.MakeAllAhead();
            // The stage went up: the main screen's first picture finds it there, even drawn small.
            EXPECT_GE(s.renderer.stats().meshUploads, 3) << "the scenery, the ground and the platform";
        }
        if (c.prepared) s.renderer.Prepare(world, 1170, 2532);
        s.renderer.Draw(world, 1170, 2532);
        const render::Renderer::Stats drawn = s.renderer.stats();
        EXPECT_GT(drawn.drawCalls, 0);
        EXPECT_EQ(drawn.meshUploads > 0 || drawn.iconsRendered > 0, c.uploadsInPlay)
            << drawn.meshUploads << " mesh uploads, " << drawn.iconsRendered << " icons rendered";
        s.renderer.Shutdown();
    }
}

} // namespace

namespace {

// A model asked for ahead goes up with what is made ahead and stays on the GPU undrawn, longer
// than the mesh cache keeps a model nobody draws: the frame that first shows it uploads nothing
// for it, one upload fewer than the same frame without it asked for.
TEST(UploadAhead, AModelAskedForAheadIsOnTheGpuWhenFirstShownLongAfter) {
    int uploads[2] = {0, 0};
    for (const bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "asked for ahead" : "not asked for");
        MainScreen s;
        eng::World& world = s.game->world();
        if (!eng::Camera::Main(world)) world.CreateObject("TestCamera")->AddComponent<eng::Camera>();
        std::string error;
        ASSERT_TRUE(s.renderer.Init(&testing_support::FakeGl::Proc, &error)) << error;
        auto mesh = std::make_shared<eng::Mesh>();
        mesh->name = "test/ahead";
        mesh->vertices = {{{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}}};
        mesh->indices = {0, 1, 2};
        if (ahead) s.renderer.UploadAhead({mesh});
        s.renderer.MakeAllAhead();
        for (int i = 0; i < 400; ++i) s.renderer.Draw(world, 54, 96);
        world.CreateObject("Ahead")->AddComponent<eng::MeshRenderer>()->mesh = mesh;
        s.renderer.Draw(world, 54, 96);
        uploads[ahead ? 1 : 0] = s.renderer.stats().meshUploads;
        s.renderer.Shutdown();
    }
    EXPECT_EQ(uploads[0] - uploads[1], 1) << uploads[0] << " uploads without, " << uploads[1] << " with";
}

} // namespace
