// The rivals of the main scene on a booted game: their sayings in turn, the talk loop's timing,
// the growth when the player nears their height, the reset after a sale, and hiding them for a
// battle.
#include "platform/headless/headless_game.h"

#include "battle/ai_controller.h"
#include "core/game_config.h"
#include "core/game_events.h"
#include "economy/game_manager.h"
#include "engine/camera.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "gameplay/ais_manager.h"
#include "scenes/character_rig.h"
#include "support/booted_game.h"
#include "ui/battle_ui.h"
#include "ui/ui_manager.h"

#include <gtest/gtest.h>

namespace {
using testing_support::TempDir;

struct RivalsGame : testing_support::StartedGame {
    RivalsGame() : StartedGame("Rivals", Helper::Gender::Girl) {}
    AIsManager& manager() { return *gm().aisManager; }
    AIController& rival(size_t i) { return *manager().ais.at(i); }
};

TEST(TalkBox, SaysItsSayingsInOrderAndWrapsAround) {
    RivalsGame b;
    auto* box = b.game.world().CreateObject("Box")->AddComponent<TalkBox>();
    box->txtTalk = box->gameObject().AddComponent<eng::Text>();
    box->sayings = {"a", "b", "c"};
    for (const char* expected : {"a", "b", "c", "a", "b"}) {
        box->Talk();
        EXPECT_EQ(box->txtTalk->text, expected);
    }
    box->indexSaying = 7; // beyond the list: starts over
    box->Talk();
    EXPECT_EQ(box->txtTalk->text, "a");
}

TEST(Rivals, StartWithTheGameAtTheirRestingHeightAndTalkThreeSecondsInNine) {
    RivalsGame b;
    ASSERT_GE(b.manager().ais.size(), 2u);
    for (AIController* ai : b.manager().ais) {
        EXPECT_TRUE(ai->talking);
        EXPECT_FALSE(ai->IsDoingAnimation);
        ASSERT_NE(ai->talkBox, nullptr);
        EXPECT_NEAR(ai->model->transform().localScale.x, ai->RestHeight(), 1e-3);
    }
    AIController& ai = b.rival(0);
    ai.Talk();
    const std::string first = ai.talkBox->txtTalk->text;
    EXPECT_TRUE(ai.talkBox->gameObject().activeInHierarchy());
    b.game.Seconds(2.9);
    EXPECT_TRUE(ai.bubbleShown);
    b.game.Seconds(0.2);
    EXPECT_FALSE(ai.bubbleShown);
    EXPECT_FALSE(ai.talkBox->gameObject().activeSelf());
    b.game.Seconds(5.8);
    EXPECT_FALSE(ai.bubbleShown);
    b.game.Seconds(0.2);
    EXPECT_TRUE(ai.bubbleShown);
    EXPECT_NE(ai.talkBox->txtTalk->text, first); // the next saying
}

TEST(Rivals, GrowFourStepsOnceThePlayerReachesTwoThirdsOfTheirHeightAndShrinkAfterASale) {
    struct Case {
        float ofRest; // the player's height as a share of the rival's resting height
        bool grows;
    };
    for (const Case c : {Case{0.5f, false}, Case{0.66f, false}, Case{0.6667f, true}, Case{2.0f, true}}) {
        SCOPED_TRACE(c.ofRest);
        RivalsGame b;
        AIController& ai = b.rival(0);
        const float rest = ai.RestHeight();
        GameEvents::OnCheckHighAIMethod(rest * c.ofRest);
        EXPECT_EQ(ai.IsDoingAnimation, c.grows);
        b.game.Seconds(6);
        const float height = ai.model->transform().localScale.x;
        if (!c.grows) {
            EXPECT_NEAR(height, rest, 1e-3);
            continue;
        }
        EXPECT_NEAR(height, ai.StepHeight(4), 1e-3);
        EXPECT_NEAR(ai.StepHeight(4), b.game.world().FindComponent<GameManager>()->CharScale(true, 8 * ai.LiftValue), 1e-4);
        GameEvents::OnCheckHighAIMethod(rest * 10); // once between two sales
        EXPECT_EQ(ai.growthStep, 0);
        GameEvents::OnResetAIMethod();
        EXPECT_FALSE(ai.IsDoingAnimation);
        b.game.Seconds(1.5);
        EXPECT_NEAR(ai.model->transform().localScale.x, rest, 1e-3);
    }
}

// Each growth step is a press the rival is seen to make, not a line in the log.
TEST(Rivals, EachGrowthStepPlaysTheRivalsPress) {
    RivalsGame b;
    AIController& ai = b.rival(0);
    ASSERT_NE(ai.anim, nullptr);
    eng::TakeLogLines();
    GameEvents::OnCheckHighAIMethod(ai.RestHeight());
    EXPECT_EQ(ai.anim->CurrentStateName(0), "LiftWeight.LiftWeight");
    b.game.Seconds(3);
    for (const std::string& line : eng::TakeLogLines())
        EXPECT_EQ(line.find("Animator"), std::string::npos) << line;
}

TEST(Rivals, TheGrowthStepsArriveAfterHalfASecondThenEveryOnePointOne) {
    RivalsGame b;
    AIController& ai = b.rival(1);
    GameEvents::OnCheckHighAIMethod(ai.RestHeight());
    EXPECT_EQ(ai.growthStep, 1);
    b.game.Seconds(0.5);
    EXPECT_EQ(ai.growthStep, 1);
    b.game.Seconds(0.1);
    EXPECT_EQ(ai.growthStep, 2);
    b.game.Seconds(1.0);
    EXPECT_EQ(ai.growthStep, 2);
    b.game.Seconds(0.15);
    EXPECT_EQ(ai.growthStep, 3);
    b.game.Seconds(2.3);
    EXPECT_EQ(ai.growthStep, 0);
}

TEST(Rivals, HideForABattleAndComeBackTalkingAfterIt) {
    RivalsGame b;
    AIController& ai = b.rival(0);
    GameEvents::OnCheckHighAIMethod(ai.RestHeight()); // a growth under way ends when hidden
    GameEvents::OnBattleMethod(true);
    for (AIController* r : b.manager().ais) {
        EXPECT_FALSE(r->gameObject().activeSelf());
        EXPECT_FALSE(r->uiTalk->activeSelf());
    }
    EXPECT_EQ(ai.growthStep, 0);
    const int32_t next = ai.talkBox->indexSaying;
    GameEvents::OnBattleMethod(false);
    for (AIController* r : b.manager().ais) {
        EXPECT_TRUE(r->gameObject().activeSelf());
        EXPECT_TRUE(r->bubbleShown);
    }
    EXPECT_EQ(ai.talkBox->indexSaying, next + 1); // the sayings go on from where they were
    EXPECT_TRUE(ai.IsDoingAnimation);             // still grown until the next sale
}

// On the main screen the rivals stand in sight behind the player, their heads under the counters
// along the top edge, for a new player and a grown one alike (the camera sits back as the
// player grows; the rivals' places spread with it).
TEST(Rivals, StandInSightBehindThePlayerAndUnderTheCounters) {
    RivalsGame b;
    eng::World& world = b.game.world();
    const float countersBottom = world.ui().CanvasRect(*world.Find("Game/Canvas/MainUI/Gold")).min.y;
    eng::GameObject* player = world.Find("Player");
    for (const int64_t lift : {0, 60, 600, 9000}) {
        SCOPED_TRACE(lift);
        GameConfig::Instance->SetLift(lift);
        b.game.Seconds(3);
        const eng::Camera& cam = *eng::Camera::Main(world);
        const float playerDepth = cam.WorldToCanvasPoint(player->transform().Position()).z;
        for (AIController* r : b.manager().ais) {
            auto* rig = r->gameObject().GetComponent<scenes::CharacterRig>();
            ASSERT_NE(rig, nullptr);
            // The body model is about one unit of body scale tall, standing on its origin.
            const eng::Vec3 top = rig->modelTrans->transform().TransformPoint({0, scenes::kCharacterBodyScale, 0});
            const eng::Vec3 head = cam.WorldToCanvasPoint(top);
            const eng::Vec3 feet = cam.WorldToCanvasPoint(r->gameObject().transform().Position());
            EXPECT_GT(feet.z, playerDepth); // behind the player
            EXPECT_LT(head.y, countersBottom);
            for (const eng::Vec3& p : {head, feet}) {
                EXPECT_GT(p.x, 0);
                EXPECT_LT(p.x, eng::kCanvasWidth);
                EXPECT_GT(p.y, 0);
            }
        }
    }
}

} // namespace
