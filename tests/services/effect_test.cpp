// The frame-rate label of --show-fps on the real game: absent without the option, an average over
// the last 50 frames with it; a burst taken again from its pool lives its full time again; and the
// tool just obtained pops into the hand.
#include "services/effect.h"

#include "core/game_config.h"
#include "core/game_events.h"
#include "economy/game_manager.h"
#include "gameplay/char_controller.h"
#include "engine/mesh.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "platform/headless/headless_game.h"
#include "services/pool_classes.h"
#include "support/booted_game.h"

#include <gtest/gtest.h>

namespace {

std::string FpsText(headless::Game& game) {
    eng::GameObject* o = game.world().Find("Game/FpsCanvas/Fps/Text");
    return o ? o->GetComponent<eng::Text>()->text : "(none)";
}

TEST(ShowFps, OnlyWithTheOptionAndTheAverageOfTheLastFiftyFrames) {
    testing_support::TempDir dir;
    {
        headless::Game plain(testing_support::TestOptions(dir));
        plain.Frames(60);
        EXPECT_EQ(FpsText(plain), "(none)");
    }
    host::Options o = testing_support::TestOptions(dir);
    o.showFps = true;
    headless::Game game(o);
    game.Frames(49);
    EXPECT_EQ(FpsText(game), "fps: 61") << "the ring still holds a zero: 50 over 49 frames' time";
    game.Frames(1);
    EXPECT_EQ(FpsText(game), "fps: 60");
    // An advertisement stops the game clock, not the frames: the label keeps the real rate.
    game.world().clock().timeScale = 0;
    game.Frames(60);
    EXPECT_EQ(FpsText(game), "fps: 60");
}

TEST(Effect, ABurstTakenAgainLivesItsWholeTimeAndThrowsItsParticles) {
    testing_support::TempDir dir;
    headless::Game game(testing_support::TestOptions(dir));
    testing_support::BootAndStart(game, "Ada", Helper::Gender::Girl);
    game.Frames(2);
    Pool& pool = *Pool::Instance;
    GameEvents::OnCreateEffectMethod(Helper::TypeEffect::BuyNewItem);
    auto* first = pool.effectBuyNewItemPool->prefab; // template: never handed out
    game.Frames(151);                                // 2.5 s: given back
    ASSERT_EQ(pool.IdleCount(Helper::PoolIndex::buyNewItemEffect), 1);
    Effect* effect = pool.Take<Effect>(Helper::PoolIndex::buyNewItemEffect);
    ASSERT_NE(effect, nullptr);
    EXPECT_NE(effect, first);
    EXPECT_FLOAT_EQ(effect->timeAlive, Effect::kLifeTime);
    ASSERT_NE(effect->particles, nullptr);
    EXPECT_EQ(effect->particles->particles.size(), static_cast<size_t>(effect->look.count));
    EXPECT_NE(effect->particles, first->particles) << "each copy has its own particles";
    game.Frames(149);
    EXPECT_EQ(pool.IdleCount(Helper::PoolIndex::buyNewItemEffect), 0);
    game.Frames(2);
    EXPECT_EQ(pool.IdleCount(Helper::PoolIndex::buyNewItemEffect), 1);
    EXPECT_FALSE(effect->gameObject().activeSelf());
}

} // namespace

namespace {

// The celebration's other half: the tool just obtained scales into the hand, then stays at its
// size; equipping a tool already owned just puts it there.
TEST(Effect, AToolObtainedPopsIntoTheHand) {
    testing_support::TempDir dir;
    headless::Game game(testing_support::TestOptions(dir));
    testing_support::BootAndStart(game, "Ada", Helper::Gender::Girl);
    game.Frames(2);
    CharController* player = GameManager::Instance->charController;
    ASSERT_NE(player, nullptr);
    const auto held = [player]() -> eng::GameObject* {
        for (eng::GameObject* c : player->liftTrans->Children())
            if (!c->PendingDestroy()) return c;
        return nullptr;
    };
    const auto rest = [player](const char* name) {
        for (eng::GameObject* t : player->toolTemplates->Children())
            if (t->Name() == name) return t->transform().localScale.x;
        return -1.0f;
    };
    GameManager::Instance->GetNewLiftTool(GameConfig::Instance->gameTools.liftTools[1], false);
    ASSERT_NE(held(), nullptr);
    EXPECT_LT(held()->transform().localScale.x, rest("tool/1") * 0.5f);
    game.Frames(16);
    EXPECT_GT(held()->transform().localScale.x, rest("tool/1"));
    game.Frames(30);
    EXPECT_FLOAT_EQ(held()->transform().localScale.x, rest("tool/1"));
    GameManager::Instance->EquipToolOwned(GameConfig::Instance->gameTools.liftTools[0]);
    EXPECT_FLOAT_EQ(held()->transform().localScale.x, rest("tool/0"));
}

} // namespace
