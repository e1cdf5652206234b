// A main-screen frame in the middle of a lift, where only the progress bar moves, allocates
// nothing (the frame budget of a phone has no room for the allocator).
#include "support/allocation_counter.h"
#include "core/game_config.h"
#include "platform/headless/headless_game.h"
#include "support/booted_game.h"
#include "ui/ui_manager.h"
#include "gameplay/lift_tools.h"

#include <atomic>
#include <gtest/gtest.h>

namespace {


TEST(MainScreenIdle, AFrameInTheMiddleOfALiftDoesNotAllocate) {
    testing_support::AllocationCounter counter;
    if (!counter.Available()) GTEST_SKIP() << "allocation counting needs the sanitizer build";
    testing_support::TempDir dir;
    headless::Game game(testing_support::TestOptions(dir));
    testing_support::BootAndStart(game, "Idle", Helper::Gender::Boy);
    game.Frames(300);
    const LiftProgress& p = UIManager::Instance->liftingTool->progress;
    // Wait for the start of a lift, then count a stretch before its reward mark.
    int guard = 0;
    while (!(p.IsLifting && p.fillAmount > 0.05f && p.fillAmount < 0.1f) && guard++ < 2000) game.Frames(1);
    ASSERT_LT(guard, 2000);
    counter.Start();
    for (int i = 0; i < 10; ++i) game.Frames(1);
    const int allocations = counter.Stop();
    ASSERT_LT(p.fillAmount, 0.5f);
    EXPECT_EQ(allocations, 0);
}

} // namespace
