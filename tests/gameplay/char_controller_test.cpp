// The player's character on the real main scene: growth towards the height, muscles, the
// weights in hand following the tool and double-hand events, the tapping hands of the
// automatic-lift boosts, the hats of the skins and the default skin of each gender.
#include "gameplay/char_controller.h"

#include "support/allocation_counter.h"

#include "core/game_config.h"
#include "core/game_events.h"
#include "economy/game_manager.h"
#include "engine/animator.h"
#include "engine/camera.h"
#include "engine/mesh.h"
#include "engine/world.h"
#include "gameplay/ais_manager.h"
#include "gameplay/camera_controller.h"
#include "gameplay/hair.h"
#include "gameplay/hand_click.h"
#include "gameplay/lifting_controller.h"
#include "gameplay/model_infor.h"
#include "platform/headless/headless_game.h"
#include "scenes/models/models.h"
#include "services/pool_classes.h"
#include "support/booted_game.h"

#include <gtest/gtest.h>

namespace {

using testing_support::TempDir;

// A booted game past the onboarding; the lift controller is switched off so no lift of its own
// (the automatic-lift countdown) changes the lift points a test sets.
class CharControllerTest : public testing::TestWithParam<Helper::Gender> {
protected:
    // Brings the game to the state just after onboarding, in the order the card uses: boot frames,
    // the gender event, one frame, then StartGame. The pointers the tests use are fetched after
    // that, once the character and its model exist. Everything else in the fixture relies on Boot
    // having run.
    void Boot(Helper::Gender gender) {
        game_ = std::make_unique<headless::Game>(testing_support::TestOptions(dir_));
        // As the onboarding card does: the gender button first, then the start button.
        game_->Frames(testing_support::kBootFrames);
        GameEvents::OnChangeGenderMethod(gender, false);
        game_->Frames(1);
        GameConfig::Instance->StartGame("Ada", gender);
        config_ = GameConfig::Instance;
        manager_ = GameManager::Instance;
        player_ = manager_->charController;
        ASSERT_NE(player_, nullptr);
        if (auto* lifts = game_->world().FindComponent<LiftingController>()) lifts->SetEnabled(false);
        game_->Frames(1);
        info_ = player_->modelInfor;
        ASSERT_NE(info_, nullptr);
    }
    // Reads the scale the model shows now, which eases towards its target over several frames. The
    // target itself is player_->scale, so the two differ while the character is growing.
    float ModelScale() const { return player_->modelTrans->transform().localScale.y; }
    // The weights the holder shows at the end of the frame.
    static std::vector<eng::GameObject*> Held(eng::GameObject* holder) {
        // A weight destroyed during this frame is still among the holder's children until the
        // frame ends, so a plain child count right after a tool change could include the old one.
        // Skipping those pending destruction lets a test check the hand without running a frame
        // first.
        std::vector<eng::GameObject*> held;
        for (eng::GameObject* c : holder->Children())
            if (!c->PendingDestroy()) held.push_back(c);
        return held;
    }
    // Gives null for a null object or one without a mesh renderer, so a missing weight or hat
    // shows up as a failed comparison with the expected mesh instead of a crash.
    static const eng::Mesh* MeshOf(eng::GameObject* o) {
        auto* r = o ? o->GetComponentInChildren<eng::MeshRenderer>(true) : nullptr;
        return r ? r->mesh.get() : nullptr;
    }

    // Declared before game_ on purpose: members are destroyed in reverse order, so the game shuts
    // down while its directory still exists.
    TempDir dir_;
    std::unique_ptr<headless::Game> game_;
    // These four are borrowed, not owned: they are set by Boot and belong to the running game, so
    // they must not be used once game_ is gone.
    GameConfig* config_ = nullptr;
    GameManager* manager_ = nullptr;
    CharController* player_ = nullptr;
    ModelInfor* info_ = nullptr;
};

// Runs once for each gender in the instantiation below. The default skin is models[0] for a boy
// and models[1] for a girl.
TEST_P(CharControllerTest, AFirstRunWearsTheGendersDefaultSkinAndItsHat) {
    Boot(GetParam());
    const bool girl = GetParam() == Helper::Gender::Girl;
    const Model* using_ = manager_->GetModelUsing();
    ASSERT_NE(using_, nullptr);
    EXPECT_EQ(using_, &config_->gameTools.models[girl ? 1 : 0]);
    // Exactly one hat, from the gender's pool.
    int hats = 0;
    // Counts what is really visible: a child that is hidden, or that has no Hair component, is not
    // a worn hat.
    for (eng::GameObject* c : info_->HairPos->Children())
        if (c->activeSelf() && c->GetComponent<Hair>()) ++hats;
    EXPECT_EQ(hats, 1);
    eng::GameObject* hat = info_->WornHat();
    ASSERT_NE(hat, nullptr);
    // Both branches are cast to the pool interface so that the conditional has one type and the
    // comparison with Orgin is between pointers of the same base.
    EXPECT_EQ(hat->GetComponent<Hair>()->Orgin(), girl ? static_cast<IObjectPool*>(Pool::Instance->HatGirl)
                                                       : static_cast<IObjectPool*>(Pool::Instance->HatBoy));
    EXPECT_EQ(MeshOf(hat), models::HatMesh(girl ? "HatGirl" : "HatBoy").get());
}

INSTANTIATE_TEST_SUITE_P(BothGenders, CharControllerTest, testing::Values(Helper::Gender::Boy, Helper::Gender::Girl));

// Uses the same fixture without its parameter: tests written with TEST_F get a boy from SetUp and
// must not call GetParam, which has no value here.
class CharControllerBoyTest : public CharControllerTest {
protected:
    void SetUp() override { Boot(Helper::Gender::Boy); }
};

TEST_F(CharControllerBoyTest, ASkinChangeGivesTheOldHatBackBeforeTakingTheNext) {
    auto& skins = config_->gameTools.models;
    struct Case {
        const char* skin;
        // A pointer to a member, not a pool: it is resolved against Pool::Instance at the check,
        // so the table can be built without touching the pools.
        HairPool* Pool::*pool; // nullptr: no hat
    };
    eng::GameObject* previous = info_->WornHat();
    // The order matters. It covers hat to hat (Cat to Pirate), hat to none (Crown), none to hat
    // (Robot Face) and the return to the default. After Crown there is no previous hat, so the
    // Robot Face step skips the check of the old one.
    for (const Case c : {Case{"Cat", &Pool::hatCat}, Case{"Pirate", &Pool::HatPirate}, Case{"Crown", nullptr},
                         Case{"Robot Face", &Pool::HatRobot}, Case{"Default", &Pool::HatBoy}}) {
        const int32_t i = manager_->GetModelIndexByName(c.skin);
        // Confirms that the lookup found the record asked for, so that a renamed skin stops the
        // test here instead of letting it equip some other skin.
        ASSERT_EQ(skins[static_cast<size_t>(i)].name, c.skin);
        skins[static_cast<size_t>(i)].Owned = true;
        // No frame runs between this call and the checks below, so the whole exchange of hats has
        // to happen inside EquipModel.
        manager_->EquipModel(skins[static_cast<size_t>(i)]);
        // The old hat is idle in its pool, hidden, off the head.
        if (previous) {
            EXPECT_FALSE(previous->activeSelf()) << c.skin;
            EXPECT_NE(previous->Parent(), info_->HairPos) << c.skin;
        }
        eng::GameObject* now = info_->WornHat();
        if (!c.pool) {
            EXPECT_EQ(now, nullptr) << c.skin;
            previous = now;
            continue;
        }
        ASSERT_NE(now, nullptr) << c.skin;
        EXPECT_EQ(now->GetComponent<Hair>()->Orgin(), static_cast<IObjectPool*>(Pool::Instance->*c.pool)) << c.skin;
        // A pooled hat may come back with the transform of its last use; on the head it must sit
        // exactly at the HairPos anchor, at scale one.
        EXPECT_EQ(now->transform().localPosition, eng::Vec3{}) << c.skin;
        EXPECT_EQ(now->transform().localScale, (eng::Vec3{1, 1, 1})) << c.skin;
        previous = now;
    }
}

TEST_F(CharControllerBoyTest, ChangingTheGenderEquipsItsDefaultSkinWhateverWasWorn) {
    auto& skins = config_->gameTools.models;
    // Index 4 is neither gender's default, so the switch to a girl has to replace a skin the
    // player chose, not just swap one default for the other.
    skins[4].Owned = true;
    manager_->EquipModel(skins[4]);
    ASSERT_EQ(manager_->GetModelUsing(), &skins[4]);
    GameEvents::OnChangeGenderMethod(Helper::Gender::Girl, false);
    game_->Frames(1);
    EXPECT_EQ(config_->gameData.Gender(), Helper::Gender::Girl);
    EXPECT_EQ(manager_->GetModelUsing(), &skins[1]);
    // The body mesh changes along with the skin: genderMaterials uses the same order as the
    // default skins, 0 for the boy and 1 for the girl.
    EXPECT_EQ(info_->genderMeshs[0]->mesh, info_->genderMaterials[1].meshes[0]);
    GameEvents::OnChangeGenderMethod(Helper::Gender::Boy, false);
    game_->Frames(1);
    EXPECT_EQ(manager_->GetModelUsing(), &skins[0]);
    EXPECT_EQ(info_->genderMeshs[0]->mesh, info_->genderMaterials[0].meshes[0]);
}

// Each lift point adds 4 to the weight, capped at 75: 5 gives 20, 18 gives 72, and 19 would give
// 76 and stops at 75. Going from 19 to 18 and from 400 to 0 also checks that the muscles come down
// again from the cap.
TEST_F(CharControllerBoyTest, MusclesFollowTheLiftPointsUpToTheCap) {
    struct Case {
        int64_t lift;
        float weight;
    };
    for (const Case c : {Case{5, 20}, Case{19, 75}, Case{18, 72}, Case{400, 75}, Case{0, 0}}) {
        config_->SetLift(c.lift);
        game_->Frames(90);
        EXPECT_NEAR(info_->Muscle(), c.weight, 0.01f) << c.lift;
        // blendShape holds the target weight, while Muscle() is the eased value that the renderers
        // receive; after 90 frames the two have met.
        EXPECT_FLOAT_EQ(info_->blendShape, c.weight) << c.lift;
        for (eng::MeshRenderer* r : info_->skinneds) EXPECT_FLOAT_EQ(r->GetBlendShapeWeight(0), info_->Muscle());
    }
    // One frame covers a third of the way at 60 frames a second.
    config_->SetLift(10);
    game_->Frames(1);
    // The last case left the muscles at 0, and 10 points aim at 40, so one frame brings them to 40
    // / 3, about 13.33.
    EXPECT_NEAR(info_->Muscle(), 40.0f / 3, 0.01f);
}

// In a battle the score counts one for one, without the factor of 4: 30 gives 30, and 200 stops at
// the same cap of 75. The saved lift of 1 would give 4, so a value of 30 can only come from the
// battle score.
TEST_F(CharControllerBoyTest, InABattleThePlayersMusclesFollowTheBattleScore) {
    config_->SetLift(1);
    config_->SetGameMode(Helper::GameMode::Battle);
    manager_->battleLift = 30;
    game_->Frames(90);
    EXPECT_NEAR(info_->Muscle(), 30, 0.01f);
    manager_->battleLift = 200;
    game_->Frames(90);
    EXPECT_NEAR(info_->Muscle(), 75, 0.01f);
    config_->SetGameMode(Helper::GameMode::Main);
}

TEST_F(CharControllerBoyTest, TheCharacterGrowsTowardsItsHeightAndShrinksAfterASale) {
    EXPECT_NEAR(ModelScale(), 4.4f, 1e-4f);
    config_->SetLift(3000);
    const float target = manager_->CharScale(false, -1);
    // Makes sure the target is far from the starting 4.4, so that a third of the way is a step
    // well above the tolerance.
    ASSERT_GT(target, 20);
    const float before = ModelScale();
    game_->Frames(1);
    EXPECT_NEAR(ModelScale(), before + (target - before) / 3, 1e-3f * target);
    game_->Frames(60);
    // Each frame leaves two thirds of the remaining distance, so after 60 more frames practically
    // nothing of it is left.
    EXPECT_NEAR(ModelScale(), target, 1e-3f * target);
    EXPECT_FLOAT_EQ(player_->scale, target);
    // The name rides above the head; the camera backs away with the height.
    EXPECT_FLOAT_EQ(player_->namePos->transform().localPosition.y, player_->AnchorHeight(ModelScale()));
    auto* camera = CameraController::Main(game_->world());
    ASSERT_NE(camera, nullptr);
    const float farAway = camera->transform().localPosition.z;
    config_->SetLift(0);
    game_->Frames(60);
    EXPECT_NEAR(ModelScale(), 4.4f, 1e-3f);
    // The camera backs away towards negative z, so coming closer to a smaller character means a
    // larger z than before.
    EXPECT_GT(camera->transform().localPosition.z, farAway);
    // Pause holds the character where it is.
    config_->SetLift(3000);
    // Set before any frame has run with the new height, so the character is still at 4.4 and any
    // growth during the pause would show.
    config_->SetGameMode(Helper::GameMode::Pause);
    game_->Frames(10);
    EXPECT_NEAR(ModelScale(), 4.4f, 1e-3f);
    config_->SetGameMode(Helper::GameMode::Main);
}

TEST_F(CharControllerBoyTest, TheWeightsInHandFollowTheToolAndTheDoubleHandBoost) {
    auto& tools = config_->gameTools.liftTools;
    // The starting state is tool 0 in the right hand, held under liftTrans, and nothing in the
    // left, under leftLiftTrans.
    ASSERT_EQ(Held(player_->liftTrans).size(), 1u);
    EXPECT_EQ(MeshOf(Held(player_->liftTrans)[0]), models::ToolMesh(0).get());
    EXPECT_TRUE(Held(player_->leftLiftTrans).empty());

    tools[3].Owned = true;
    manager_->EquipToolOwned(tools[3]);
    // Checked in the same frame as the change: the event swaps the weight at once, and Held leaves
    // out the old one that is still waiting to be destroyed.
    ASSERT_EQ(Held(player_->liftTrans).size(), 1u);
    EXPECT_EQ(MeshOf(Held(player_->liftTrans)[0]), models::ToolMesh(3).get());
    EXPECT_TRUE(Held(player_->liftTrans)[0]->activeInHierarchy());

    // A change without the event is not picked up: the hand follows the events only.
    manager_->toolUsing = &tools[7];
    game_->Frames(2);
    EXPECT_EQ(MeshOf(Held(player_->liftTrans)[0]), models::ToolMesh(3).get());
    // Put back before the boost starts, because the left hand is expected to take the same tool 3
    // as the right.
    manager_->toolUsing = &tools[3];

    manager_->RewardAds(Helper::TypeReward::Doublehand);
    ASSERT_EQ(Held(player_->leftLiftTrans).size(), 1u);
    EXPECT_EQ(MeshOf(Held(player_->leftLiftTrans)[0]), models::ToolMesh(3).get());
    // With both hands busy, a new tool goes into both.
    tools[5].Owned = true;
    manager_->EquipToolOwned(tools[5]);
    game_->Frames(1);
    // After a full frame the raw child list is checked instead of Held, which proves that the old
    // weights are really gone and not just marked for destruction.
    ASSERT_EQ(player_->leftLiftTrans->Children().size(), 1u);
    EXPECT_EQ(MeshOf(player_->leftLiftTrans->Children()[0]), models::ToolMesh(5).get());
    ASSERT_EQ(player_->liftTrans->Children().size(), 1u);
    // The boost runs out: the left hand is empty again, the right keeps its weight.
    game_->Seconds(Constants::timeDoubleHand + 0.1);
    EXPECT_FALSE(config_->gameData.DoubleHands());
    EXPECT_TRUE(player_->leftLiftTrans->Children().empty());
    EXPECT_EQ(player_->liftTrans->Children().size(), 1u);
}

TEST_F(CharControllerBoyTest, FiveTappingHandsComeOneEveryTenthOfASecondAndGoBackWhenTheBoostEnds) {
    const int idleBefore = Pool::Instance->IdleCount(Helper::PoolIndex::handClick);
    GameEvents::OnRewardX5AutoClickMethod(true);
    ASSERT_EQ(player_->handx5.size(), 1u);
    // The first hand comes with the event itself, so the second to the fifth follow at 0.1, 0.2,
    // 0.3 and 0.4 s.
    for (size_t shown = 2; shown <= 5; ++shown) {
        game_->Seconds(0.1);
        EXPECT_EQ(player_->handx5.size(), shown);
    }
    game_->Seconds(0.5);
    // Half a second past the fifth hand, there must be no sixth.
    ASSERT_EQ(player_->handx5.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        HandClick* h = player_->handx5[i];
        EXPECT_EQ(h->gameObject().Parent(), player_->modelTrans);
        // Five hands share the full circle, 360 / 5 = 72 degrees apart: 0, 72, 144, 216 and 288.
        EXPECT_NEAR(h->transform().LocalEulerAngles().y, 72.0f * static_cast<float>(i), 0.01f) << i;
        EXPECT_EQ(h->transform().localScale, (eng::Vec3{1, 1, 1}));
        EXPECT_TRUE(h->gameObject().activeInHierarchy());
    }
    EXPECT_EQ(Pool::Instance->IdleCount(Helper::PoolIndex::handClick), idleBefore - 5);
    // What is seen of them, the fists, tap beside the character (off the body, below the head),
    // each at its own spot.
    const eng::Transform& model = player_->modelTrans->transform();
    std::vector<eng::Vec3> spots;
    for (HandClick* h : player_->handx5) {
        ASSERT_NE(h->fist, nullptr);
        // Taking the fist into the model's local space removes the character's growth, so the
        // limits below hold at any height.
        const eng::Vec3 at = model.InverseTransformPoint(h->fist->transform().Position()) * 10.0f; // body units
        EXPECT_GT(std::fabs(at.x), 0.4f) << at.x;
        EXPECT_LT(at.y, 0.7f) << at.y;
        // Compares each fist with those before it, which covers every pair once.
        for (const eng::Vec3& other : spots) EXPECT_GT((at - other).Length(), 0.12f);
        spots.push_back(at);
    }
    GameEvents::OnRewardX5AutoClickMethod(false);
    EXPECT_TRUE(player_->handx5.empty());
    EXPECT_EQ(Pool::Instance->IdleCount(Helper::PoolIndex::handClick), idleBefore);

    // Ended early: only the hands already shown go back; the rest still come and stay.
    GameEvents::OnRewardX5AutoClickMethod(true);
    game_->Seconds(0.15);
    GameEvents::OnRewardX5AutoClickMethod(false);
    EXPECT_TRUE(player_->handx5.empty());
    game_->Seconds(0.5);
    // At 0.15 s two hands were out, those of 0 and 0.1 s, and went back. The other three were
    // already scheduled and arrive at 0.2, 0.3 and 0.4 s, so a second end event is needed to
    // return them.
    EXPECT_EQ(player_->handx5.size(), 3u);
    GameEvents::OnRewardX5AutoClickMethod(false);
    EXPECT_EQ(Pool::Instance->IdleCount(Helper::PoolIndex::handClick), idleBefore);
}

TEST_F(CharControllerBoyTest, TheSingleTappingHandComesAndGoesWithTheAutoLiftBoost) {
    const int idleBefore = Pool::Instance->IdleCount(Helper::PoolIndex::handClick);
    manager_->RewardAds(Helper::TypeReward::AutoClick);
    ASSERT_NE(player_->hand, nullptr);
    EXPECT_EQ(player_->hand->gameObject().Parent(), player_->modelTrans);
    // The single hand comes from the same pool as the five but is kept in its own field, hand, not
    // in handx5.
    EXPECT_EQ(Pool::Instance->IdleCount(Helper::PoolIndex::handClick), idleBefore - 1);
    game_->Seconds(Constants::timeAutoClick + 0.1);
    EXPECT_EQ(player_->hand, nullptr);
    EXPECT_EQ(Pool::Instance->IdleCount(Helper::PoolIndex::handClick), idleBefore);
}

TEST_F(CharControllerBoyTest, ABattleStepsTheCharacterAsideAndItsEndPutsItBackAtOnce) {
    // The character stands one hundredth of its model scale to the side of startPosX: at the
    // starting scale of 4.4 that is 0.044.
    const float home = player_->startPosX - 0.044f;
    EXPECT_FLOAT_EQ(player_->transform().localPosition.x, home);
    config_->SetGameMode(Helper::GameMode::Battle);
    manager_->battleState = Helper::BattleState::Playing;
    manager_->battleLift = 0;
    game_->Frames(120);
    // Read after the frames, since the expected place depends on the size the model has by then.
    const float sx = ModelScale();
    EXPECT_NEAR(player_->transform().localPosition.x, player_->startPosX - sx * 0.01f, 1e-4f);
    GameEvents::OnFinishBattleMethod();
    // No frame runs after the finish event, so the return is a jump made by the handler, not a
    // glide.
    EXPECT_FLOAT_EQ(player_->transform().localPosition.x, home);
    config_->SetGameMode(Helper::GameMode::Main);
}

TEST_F(CharControllerBoyTest, TheStageHasTheCameraRigThePlayerAndTheSky) {
    EXPECT_EQ(player_->gameObject().Name(), "Player");
    EXPECT_NE(game_->world().FindComponent<eng::Sky>(), nullptr);
    eng::Camera* camera = eng::Camera::Main(game_->world());
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->gameObject().Name(), "Main Camera");
    // Swiping turns the rig, not the camera, so the camera has to hang under it to be carried
    // round the character.
    EXPECT_EQ(camera->gameObject().Parent()->Name(), "CameraRig");
    EXPECT_EQ(manager_->cameraController, camera->gameObject().GetComponent<CameraController>());
    ASSERT_NE(manager_->aisManager, nullptr);
    EXPECT_TRUE(manager_->aisManager->started);
}

TEST_F(CharControllerBoyTest, ALiftPlaysTheLiftStateFromItsStartAtTheLiftSpeed) {
    ASSERT_NE(player_->anim, nullptr);
    eng::Animator& anim = *player_->anim;
    // Taken before the level changes, because it is the reference for LiftSpeed: the parameter is
    // the level 0 duration divided by the current one, and so exceeds 1 once lifts get shorter.
    const float level0 = manager_->TimeLiftDefault();
    ASSERT_GT(level0, 0);
    manager_->ChangeLevelLift(5);
    GameEvents::OnStartLiftingMethod();
    EXPECT_EQ(anim.CurrentStateName(1), "LiftLayer.LiftWeight");
    EXPECT_FLOAT_EQ(anim.NormalizedTime(1), 0);
    EXPECT_FLOAT_EQ(anim.GetFloat("LiftSpeed"), level0 / config_->TimeLift());
    EXPECT_GT(anim.GetFloat("LiftSpeed"), 1);
    // One lift of the current duration plays the state once through.
    anim.Advance(config_->TimeLift() * 0.5f);
    // Half the current duration at a speed of level0 / TimeLift() covers level0 / 2 seconds of the
    // animation, which is half the state only if its length at speed 1 equals the level 0 lift
    // time.
    EXPECT_NEAR(anim.NormalizedTime(1), 0.5f, 1e-4f);
    // Tapping shortens the lift and the animation follows at once.
    manager_->OffsetTimeliftOnTap(2);
    // Neither a new lift nor a frame comes between the tap and this check, so the tap offset
    // itself has to refresh the parameter.
    EXPECT_FLOAT_EQ(anim.GetFloat("LiftSpeed"), level0 / config_->TimeLift());

    config_->gameData.SetDoubleHands(true);
    GameEvents::OnStartLiftingMethod();
    // The double-hand flag is read when a lift starts, and chooses this state in place of
    // LiftWeight on the same layer.
    EXPECT_EQ(anim.CurrentStateName(1), "LiftLayer.DoubleHand");
    EXPECT_FLOAT_EQ(anim.NormalizedTime(1), 0);
}

TEST_F(CharControllerBoyTest, ADisabledCharacterHearsNoEvents) {
    // Other objects listen to these events too, so the test compares with the counts taken
    // beforehand instead of expecting fixed numbers.
    const size_t handlers = GameEvents::OnStartLifting.HandlerCount();
    const size_t genderHandlers = GameEvents::OnChangeGender.HandlerCount();
    player_->gameObject().SetActive(false);
    EXPECT_EQ(GameEvents::OnStartLifting.HandlerCount(), handlers - 1);
    EXPECT_EQ(GameEvents::OnChangeGender.HandlerCount(), genderHandlers - 1);
    // Puts the layer in a known state first, so that a start event still heard by the disabled
    // character would show as a change to a lift state.
    player_->anim->Play("LiftLayer.Empty", 1, 0);
    GameEvents::OnStartLiftingMethod();
    EXPECT_EQ(player_->anim->CurrentStateName(1), "LiftLayer.Empty");
    player_->gameObject().SetActive(true);
    EXPECT_EQ(GameEvents::OnStartLifting.HandlerCount(), handlers);
}

TEST_F(CharControllerBoyTest, AFrameOfTheStageAllocatesNothing) {
    testing_support::AllocationCounter counter;
    if (!counter.Available()) GTEST_SKIP() << "allocation counting needs the sanitizer build";
    config_->SetLift(900); // growing, with muscles
    GameEvents::OnStartLiftingMethod();
    game_->Frames(80); // the screens settle (their tweens end) and the first advertisement has loaded
    counter.Start();
    game_->Frames(10);
    // Counting stops before the checks below, so that nothing they allocate themselves is counted.
    const int allocations = counter.Stop();
    // Shows that the counted frames had the lift animation on, so the zero does not come from an
    // idle character.
    EXPECT_EQ(player_->anim->CurrentStateName(1), "LiftLayer.LiftWeight");
    EXPECT_EQ(allocations, 0);
}

} // namespace
