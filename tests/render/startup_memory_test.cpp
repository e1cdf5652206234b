// What a new player's start costs in memory: the game booted, the loading screen and the first
// seconds of play drawn frame by frame, every model, glyph and flag made, the upgrade panel and the
// bag opened. Our heap and what our GL objects would hold on a GPU stay within their budgets on a
// phone's screen and the desktop's window, the atlases' textures hold about what they use, and
// closing the renderer gives every GPU byte back.
#include "engine/heap_meter.h"
#include "platform/render/gpu_memory.h"
#include "platform/render/renderer.h"
#include "support/booted_game.h"
#include "support/fake_gl.h"

#include <gtest/gtest.h>

namespace {

constexpr int64_t kMb = 1024 * 1024;
constexpr int64_t kHeapBudget = 40 * kMb;
constexpr int64_t kGpuBudget = 48 * kMb;

struct Shape {
    const char* name;
    int width, height; // pixels
};

struct StartCost {
    int64_t heapPeak = 0; // of our heap, over what was live before the game booted
    int64_t gpuPeak = 0;
    int64_t gpuLeft = 0;  // after the renderer closed
    int64_t textures = 0; // the atlases' textures at the end
};

StartCost PlayTheStart(Shape shape) {
    StartCost cost;
    const int64_t heapBefore = eng::heap::LiveBytes();
    const int64_t gpuBefore = render::GpuMemoryUse().LiveBytes();
    const int64_t texturesBefore = render::GpuMemoryUse().textureBytes;
    eng::heap::ResetPeak();
    render::ResetGpuMemoryPeak();
    {
        testing_support::TempDir dir;
        headless::Game game(testing_support::TestOptions(dir, static_cast<float>(shape.width), static_cast<float>(shape.height)));
        render::Renderer renderer;
        std::string error;
        EXPECT_TRUE(renderer.Init(&testing_support::FakeGl::Proc, &error)) << error;
        const auto play = [&](int frames) {
            for (int i = 0; i < frames; ++i) {
                game.Frames(1);
                renderer.Draw(game.world(), shape.width, shape.height);
            }
        };
        play(testing_support::kBootFrames);
        GameConfig::Instance->StartGame("Ada", Helper::Gender::Girl);
        play(120);
        renderer.MakeAllAhead();
        play(2);
        for (const char* path : {"Game/Canvas/MainUI/BtnUpgrade", "Game/Canvas/PnlUpgrade/Card/BtnClose", "Game/Canvas/MainUI/BtnBag",
                                 "Game/Canvas/PnlBag/Card/BtnClose"}) {
            if (eng::GameObject* button = game.world().Find(path))
                if (auto* b = button->GetComponent<eng::Button>()) b->Click();
            play(30);
        }
        cost.heapPeak = eng::heap::PeakBytes() - heapBefore;
        cost.gpuPeak = render::GpuMemoryUse().peakBytes - gpuBefore;
        cost.textures = render::GpuMemoryUse().textureBytes - texturesBefore;
        renderer.Shutdown();
        cost.gpuLeft = render::GpuMemoryUse().LiveBytes() - gpuBefore;
    }
    return cost;
}

TEST(StartupMemory, OurHeapAndGpuObjectsStayInTheirBudgetsOnEveryShape) {
    if (!eng::heap::Counted()) GTEST_SKIP() << "this build's allocator is the sanitizer's: our heap is not counted";
    const Shape shapes[] = {
        {"the desktop's window", 540, 960},
        {"a tall phone at three pixels a point", 1170, 2532},
        {"the same phone sideways", 2532, 1170},
        {"a tablet at two pixels a point", 1536, 2048},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        const StartCost cost = PlayTheStart(shape);
        EXPECT_LE(cost.heapPeak, kHeapBudget) << cost.heapPeak / kMb << " MB";
        EXPECT_LE(cost.gpuPeak, kGpuBudget) << cost.gpuPeak / kMb << " MB";
        // Something was counted at all: the atlases and the 3D picture's targets at the least.
        EXPECT_GE(cost.gpuPeak, 8 * kMb);
        EXPECT_GE(cost.heapPeak, 4 * kMb);
        EXPECT_EQ(cost.gpuLeft, 0) << "every texture, render target and buffer is freed with the renderer";
        // The atlases hold about what they use (5.8 MB here): the UI atlas grows in small steps,
        // the icon atlas a row of cells at a time (whole, the icon atlas alone would be 6.25 MB).
        EXPECT_LE(cost.textures, 7 * kMb) << cost.textures / kMb << " MB";
    }
}

} // namespace
