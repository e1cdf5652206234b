// The player's stand-in controller on the real main scene: growth towards the height, muscles,
// the weight in hand, the lift animation and the camera that follows.
#include "support/allocation_counter.h"
#include "scenes/character_standin.h"

#include "core/game_config.h"
#include "core/game_events.h"
#include "economy/game_manager.h"
#include "engine/animator.h"
#include "engine/camera.h"
#include "engine/mesh.h"
#include "platform/headless/headless_game.h"
#include "scenes/character_rig.h"
#include "scenes/models/models.h"
#include "support/booted_game.h"

#include <atomic>
#include <gtest/gtest.h>

namespace {


using testing_support::TempDir;

// A booted game past the onboarding, with the main stage, held still in the pause mode.
class StandInTest : public testing::Test {
protected:
    // Boots the game with its files under dir_ and starts it as a boy named Ada. The steps run in
    // order: the singletons and the world are read only after the boot, and the rig is taken from
    // the player's own object once a frame has run.
    StandInTest() : game_(testing_support::TestOptions(dir_)) {
        testing_support::BootAndStart(game_, "Ada", Helper::Gender::Boy);
        config_ = GameConfig::Instance;
        manager_ = GameManager::Instance;
        player_ = game_.world().FindComponent<scenes::CharacterStandIn>();
        // The boot may already have put the player on stage. The stage is added only when none is
        // found, and the search is then repeated because player_ is still null.
        if (!player_) {
            scenes::AddPlayerStage(game_.world());
            player_ = game_.world().FindComponent<scenes::CharacterStandIn>();
        }
        game_.Frames(1);
        rig_ = player_->gameObject().GetComponent<scenes::CharacterRig>();
        // No lifts of their own (the auto-click timer) while a test sets the lift points.
        config_->SetGameMode(Helper::GameMode::Pause);
    }
    // Reads the height axis alone, the one the tests compare with CharScale.
    float ModelScale() const { return rig_->modelTrans->transform().localScale.y; }

    // Must stay declared before game_: members are built in this order and destroyed in reverse,
    // so the folder exists before the boot and outlives the game.
    TempDir dir_;
    headless::Game game_;
    // These four point at objects owned elsewhere and are filled in by the constructor body, after
    // game_ is built.
    GameConfig* config_ = nullptr;
    GameManager* manager_ = nullptr;
    scenes::CharacterStandIn* player_ = nullptr;
    scenes::CharacterRig* rig_ = nullptr;
};

TEST_F(StandInTest, TheStageHasTheCameraRigThePlayerAndTheSky) {
    ASSERT_NE(player_, nullptr);
    ASSERT_NE(rig_, nullptr);
    EXPECT_EQ(player_->gameObject().Name(), "Player");
    EXPECT_NE(game_.world().FindComponent<eng::Sky>(), nullptr);
    eng::Camera* camera = eng::Camera::Main(game_.world());
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->gameObject().Name(), "Main Camera");
    EXPECT_EQ(camera->gameObject().Parent()->Name(), "CameraRig");
}

TEST_F(StandInTest, TheCharacterGrowsTowardsItsHeightAndShrinksAfterASale) {
    // The starting size with no lift points; the test comes back to this same value at its end.
    EXPECT_NEAR(ModelScale(), 4.4f, 1e-4f);
    config_->SetLift(3000);
    // Read after SetLift, since the target depends on the lift points. It must lie well above 4.4
    // for the one-frame step below to be measurable.
    const float target = manager_->CharScale(false, -1);
    ASSERT_GT(target, 20);
    const float before = ModelScale();
    game_.Frames(1);
    // One frame covers SCALESPEED x frame time of the way (a third at 60 frames a second).
    EXPECT_NEAR(ModelScale(), before + (target - before) / 3, 1e-3f * target);
    // Each frame leaves two thirds of the gap, so after 61 frames about (2/3)^61 of it remains,
    // far below the tolerance.
    game_.Frames(60);
    EXPECT_NEAR(ModelScale(), target, 1e-3f * target);
    EXPECT_FLOAT_EQ(player_->Scale(), ModelScale());
    // The labels ride on the head and the camera backs away with the height.
    EXPECT_FLOAT_EQ(rig_->namePos->transform().localPosition.y, scenes::LabelAnchorHeight(ModelScale()));
    eng::Camera* camera = eng::Camera::Main(game_.world());
    auto* follow = camera->gameObject().GetComponent<scenes::StageCamera>();
    ASSERT_NE(follow, nullptr);
    EXPECT_NEAR(camera->transform().localPosition.z, follow->offsetPerFoot.z * ModelScale(), 1e-3f * target);
    // Kept as a number before the shrink, because the same transform is read again afterwards. The
    // offset is negative in z, so a larger z later means a nearer camera.
    const float farAway = camera->transform().localPosition.z;
    config_->SetLift(0);
    game_.Frames(60);
    EXPECT_NEAR(ModelScale(), 4.4f, 1e-3f);
    EXPECT_GT(camera->transform().localPosition.z, farAway);
}

TEST_F(StandInTest, MusclesFollowTheLiftPointsUpToTheCap) {
    struct Case {
        int64_t lift;
        float weight;
    };
    // The expected weights fit four per lift point with a cap of 75: 5 gives 20, while 19 would
    // give 76 and stops at 75. The cases share one character, so the last one also checks that the
    // muscles go back down from the cap.
    for (const Case c : {Case{5, 20}, Case{19, 75}, Case{400, 75}, Case{0, 0}}) {
        config_->SetLift(c.lift);
        game_.Frames(90);
        EXPECT_NEAR(rig_->Muscle(), c.weight, 0.01f) << c.lift;
        // Compared with the rig's own value rather than c.weight, so every mesh must agree exactly
        // even if the easing is a hair short of its goal.
        for (eng::MeshRenderer* r : rig_->muscleMeshes) EXPECT_FLOAT_EQ(r->GetBlendShapeWeight(0), rig_->Muscle());
    }
}

TEST_F(StandInTest, TheToolInUseIsTheWeightInHandAndChangesWithIt) {
    // A reference into the live config: setting Owned below changes the tool the game itself sees.
    auto& tools = config_->gameTools.liftTools;
    ASSERT_NE(player_->RightWeight(), nullptr);
    EXPECT_EQ(player_->ToolShown(), 0);
    EXPECT_EQ(player_->RightWeight()->mesh, models::ToolMesh(0));
    EXPECT_EQ(player_->RightWeight()->gameObject().Parent(), rig_->liftTrans);
    EXPECT_TRUE(player_->RightWeight()->gameObject().activeInHierarchy());
    // The left weight object exists from the start and is merely inactive, so it can be read
    // before a double-hand lift.
    EXPECT_FALSE(player_->LeftWeight()->gameObject().activeInHierarchy());

    tools[3].Owned = true;
    manager_->EquipToolOwned(tools[3]);
    EXPECT_EQ(player_->ToolShown(), 3); // at once, on the equip event
    EXPECT_EQ(player_->RightWeight()->mesh, models::ToolMesh(3));

    // A tool lent for a while is shown too; the per-frame check catches any other change.
    manager_->toolUsing = &tools[7];
    // Writing the pointer directly skips the equip call, so the new tool shows only after a frame
    // has run.
    game_.Frames(1);
    EXPECT_EQ(player_->RightWeight()->mesh, models::ToolMesh(7));

    manager_->DoubleHand(true);
    game_.Frames(1);
    EXPECT_TRUE(player_->LeftWeight()->gameObject().activeInHierarchy());
    EXPECT_EQ(player_->LeftWeight()->mesh, models::ToolMesh(7));
    EXPECT_EQ(player_->LeftWeight()->gameObject().Parent(), rig_->leftLiftTrans);
    manager_->DoubleHand(false);
    game_.Frames(1);
    EXPECT_FALSE(player_->LeftWeight()->gameObject().activeInHierarchy());
}

TEST_F(StandInTest, ALiftPlaysTheLiftStateFromItsStartAtTheLiftSpeed) {
    eng::Animator& anim = *rig_->animator;
    // Taken before the level is raised, as the base that the current lift time is divided into.
    const float level0 = manager_->TimeLiftDefault();
    ASSERT_GT(level0, 0);
    config_->gameData.SetLevelLift(5);
    game_.Frames(20);
    GameEvents::OnStartLiftingMethod();
    EXPECT_EQ(anim.CurrentStateName(scenes::kLiftLayer), "LiftLayer.LiftWeight");
    EXPECT_FLOAT_EQ(anim.NormalizedTime(scenes::kLiftLayer), 0);
    EXPECT_FLOAT_EQ(anim.GetFloat("LiftSpeed"), level0 / config_->TimeLift());
    EXPECT_GT(anim.GetFloat("LiftSpeed"), 1);
    // One lift of the current duration plays the state once through.
    const float duration = config_->TimeLift();
    // The state advances by time x LiftSpeed. With the speed at level0 / duration, half the
    // duration counts as level0 / 2 seconds of the clip, which is its middle only when the clip
    // lasts level0 seconds at speed 1.
    anim.Advance(duration * 0.5f);
    EXPECT_NEAR(anim.NormalizedTime(scenes::kLiftLayer), 0.5f, 1e-4f);
    // Tapping shortens the lift and the animation follows at once.
    manager_->OffsetTimeliftOnTap(2);
    // TimeLift is read again here because the tap changed it; duration still holds the old value.
    EXPECT_FLOAT_EQ(anim.GetFloat("LiftSpeed"), level0 / config_->TimeLift());

    config_->gameData.SetDoubleHands(true);
    // The previous lift is still half way through, so this also checks that a new start rewinds to
    // 0.
    GameEvents::OnStartLiftingMethod();
    EXPECT_EQ(anim.CurrentStateName(scenes::kLiftLayer), "LiftLayer.DoubleHand");
    EXPECT_FLOAT_EQ(anim.NormalizedTime(scenes::kLiftLayer), 0);
}

TEST_F(StandInTest, ADisabledStandInHearsNoEvents) {
    // Other listeners may be subscribed too, so the test compares against these counts instead of
    // expecting zero.
    const size_t handlers = GameEvents::OnStartLifting.HandlerCount();
    const size_t equipHandlers = GameEvents::OnEquipNewTool.HandlerCount();
    player_->gameObject().SetActive(false);
    EXPECT_EQ(GameEvents::OnStartLifting.HandlerCount(), handlers - 1);
    EXPECT_EQ(GameEvents::OnEquipNewTool.HandlerCount(), equipHandlers - 1);
    // Puts the layer in a known rest state, so that a lift started by the event below would show
    // as a change of state.
    rig_->animator->Play("LiftLayer.Empty", scenes::kLiftLayer, 0);
    GameEvents::OnStartLiftingMethod();
    EXPECT_EQ(rig_->animator->CurrentStateName(scenes::kLiftLayer), "LiftLayer.Empty");
    player_->gameObject().SetActive(true);
    EXPECT_EQ(GameEvents::OnStartLifting.HandlerCount(), handlers);
}

TEST_F(StandInTest, TheCharacterWearsTheGenderAndTheSkinInUse) {
    EXPECT_FALSE(rig_->girl);
    EXPECT_EQ(rig_->hat->mesh, models::HatMesh("Default", false));
    config_->gameData.SetGender(Helper::Gender::Girl);
    game_.Frames(1);
    EXPECT_TRUE(rig_->girl);
    EXPECT_EQ(rig_->hat->mesh, models::HatMesh("Default", true));
    auto& skins = config_->gameTools.models;
    // Marked as owned before it is equipped, as with the tools.
    skins[4].Owned = true;
    manager_->EquipModel(skins[4]); // "Robot Face"
    game_.Frames(1);
    // The gender set earlier still holds, so the hat is the girl's variant. Comparing pointers
    // works because each hat mesh is built once and shared.
    EXPECT_EQ(rig_->hat->mesh, models::HatMesh("Robot Face", true));
}

TEST_F(StandInTest, AFrameOfTheStageAllocatesNothing) {
    testing_support::AllocationCounter counter;
    if (!counter.Available()) GTEST_SKIP() << "allocation counting needs the sanitizer build";
    config_->SetLift(900); // growing, with muscles
    GameEvents::OnStartLiftingMethod();
    game_.Frames(50); // the screens settle (their tweens end)
    counter.Start();
    game_.Frames(10);
    // Stopped before the checks, so that nothing they allocate is counted.
    const int allocations = counter.Stop();
    // Shows that the lift was still playing at the end of the counted frames, so they cover an
    // animated character and not one at rest.
    EXPECT_EQ(rig_->animator->CurrentStateName(scenes::kLiftLayer), "LiftLayer.LiftWeight");
    EXPECT_EQ(allocations, 0);
}

} // namespace
