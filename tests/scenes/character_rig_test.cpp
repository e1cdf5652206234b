// The character rig: its named parts, the lift poses of its animator and its muscle meshes.
#include "scenes/character_rig.h"

#include "engine/animator.h"
#include "engine/mesh.h"
#include "engine/services_headless.h"
#include "engine/world.h"
#include "gameplay/model_infor.h"
#include "scenes/models/character_models.h"
#include "scenes/models/models.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using eng::Vec3;

class CharacterRigTest : public testing::Test {
protected:
    CharacterRigTest()
        : folder_(std::filesystem::temp_directory_path() / ("tallorder_rig_" + std::to_string(::getpid()))),
          hs_(TALLORDER_TEST_DIR, folder_.string(), eng::MakeDateTime(2026, 1, 1, 0, 0, 0), 1), world_(hs_.services) {}
    ~CharacterRigTest() override {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    // The world position of a hand at a time of a state of the lift layer.
    Vec3 HandAt(scenes::CharacterRig& rig, const char* state, float t, bool right) {
        rig.animator->Play(state, scenes::kLiftLayer, t);
        rig.animator->Evaluate();
        return (right ? rig.rightHand : rig.leftHand)->transform().Position();
    }

    std::filesystem::path folder_;
    eng::HeadlessServices hs_;
    eng::World world_;
};

TEST_F(CharacterRigTest, TheCharacterHasEveryNamedPartTheGameReaches) {
    eng::GameObject* holder = world_.CreateObject("Stage");
    eng::GameObject* root = scenes::BuildCharacter(world_, holder, false);
    ASSERT_EQ(root->Parent(), holder);
    for (const char* path : {"modelTrans", "modelTrans/Body", "modelTrans/Body/Spine/Head/HairPos",
                             "modelTrans/Body/Spine/ShoulderR/ElbowR/HandR/liftTrans",
                             "modelTrans/Body/Spine/ShoulderL/ElbowL/HandL/leftLiftTrans", "LabelSide/HighPos", "LabelSide/HighScorePos",
                             "NamePos", "PopupPos"})
        EXPECT_NE(root->Find(path), nullptr) << path;
    auto* rig = root->GetComponent<scenes::CharacterRig>();
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(rig->liftTrans, root->Find("modelTrans/Body/Spine/ShoulderR/ElbowR/HandR/liftTrans"));
    EXPECT_EQ(rig->rightHand, rig->liftTrans->Parent());
    EXPECT_EQ(rig->leftHand, rig->leftLiftTrans->Parent());
    EXPECT_EQ(rig->hairPos, root->Find("modelTrans/Body/Spine/Head/HairPos"));
    EXPECT_EQ(rig->animator, rig->body->GetComponent<eng::Animator>());
    for (const char* state : {"LiftLayer.LiftWeight", "LiftLayer.DoubleHand", "LiftLayer.LiftLeftHand", "LiftWeight.LiftWeight"})
        EXPECT_TRUE(rig->animator->HasState(state)) << state;
    EXPECT_EQ(rig->animator->GetLayerIndex("LiftLayer"), scenes::kLiftLayer);
    EXPECT_EQ(rig->animator->CurrentStateName(0), "LiftWeight.Idle");
    // A new player's size: about 0.1 of the model scale tall, labels above the head.
    EXPECT_FLOAT_EQ(rig->modelTrans->transform().localScale.y, scenes::kNewPlayerHeight);
    const float head = rig->hairPos->transform().Position().y;
    EXPECT_NEAR(head, 0.087f * scenes::kNewPlayerHeight, 0.02f * scenes::kNewPlayerHeight);
    EXPECT_GT(rig->namePos->transform().Position().y, head + 0.015f * scenes::kNewPlayerHeight);
    EXPECT_FLOAT_EQ(rig->namePos->transform().localPosition.y, scenes::LabelAnchorHeight(scenes::kNewPlayerHeight));
    // The body model on the animated body reaches the same hands, hat anchor and muscle meshes.
    auto* info = rig->body->GetComponent<ModelInfor>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->RightHand, rig->rightHand);
    EXPECT_EQ(info->LeftHand, rig->leftHand);
    EXPECT_EQ(info->HairPos, rig->hairPos);
    EXPECT_EQ(info->skinneds, rig->muscleMeshes);
    ASSERT_EQ(info->genderMaterials.size(), 2u);
    for (const BodyMaterial& look : info->genderMaterials) EXPECT_EQ(look.meshes.size(), info->genderMeshs.size());
    // The height and record labels hang beside the body on the character's left (+x), below the
    // hands of the idle pose (where the weights are), the record above the height.
    const Vec3 high = rig->highPos->transform().Position();
    const Vec3 record = rig->highScorePos->transform().Position();
    EXPECT_GT(high.x, 0.0f);
    EXPECT_GT(record.x, high.x);
    EXPECT_GT(record.y, high.y);
    EXPECT_LT(record.y, rig->leftHand->transform().Position().y);
}

TEST_F(CharacterRigTest, TheLiftRaisesTheHandOverTheHeadAndBack) {
    auto* rig = scenes::BuildCharacter(world_, nullptr, false)->GetComponent<scenes::CharacterRig>();
    const float top = rig->hairPos->transform().Position().y;
    const Vec3 start = HandAt(*rig, "LiftLayer.LiftWeight", 0, true);
    const Vec3 half = HandAt(*rig, "LiftLayer.LiftWeight", 0.5f, true);
    const Vec3 end = HandAt(*rig, "LiftLayer.LiftWeight", 1, true);
    EXPECT_GT(half.y, start.y + 0.04f);
    EXPECT_GT(half.y, top);
    EXPECT_NEAR(end.y, start.y, 1e-4f);
    EXPECT_LT(start.x, 0); // the right hand is on the character's right (-x)
    // The left arm rests meanwhile (the body leans a little).
    const Vec3 leftRest = HandAt(*rig, "LiftLayer.Empty", 0, false);
    EXPECT_NEAR(HandAt(*rig, "LiftLayer.LiftWeight", 0.5f, false).y, leftRest.y, 0.02f);
    // The weight keeps upright in the hand (a lean of a few degrees at most).
    HandAt(*rig, "LiftLayer.LiftWeight", 0.5f, true);
    EXPECT_GT(rig->liftTrans->transform().Rotation().Rotate({0, 1, 0}).y, 0.99f);
}

TEST_F(CharacterRigTest, TheDoubleHandLiftRaisesTheRightHandFirstThenTheLeft) {
    auto* rig = scenes::BuildCharacter(world_, nullptr, true)->GetComponent<scenes::CharacterRig>();
    const float restR = HandAt(*rig, "LiftLayer.Empty", 0, true).y, restL = HandAt(*rig, "LiftLayer.Empty", 0, false).y;
    EXPECT_GT(HandAt(*rig, "LiftLayer.DoubleHand", 0.25f, true).y, restR + 0.04f);
    EXPECT_NEAR(HandAt(*rig, "LiftLayer.DoubleHand", 0.25f, false).y, restL, 0.02f);
    EXPECT_GT(HandAt(*rig, "LiftLayer.DoubleHand", 0.75f, false).y, restL + 0.04f);
    EXPECT_NEAR(HandAt(*rig, "LiftLayer.DoubleHand", 0.75f, true).y, restR, 0.02f);
    EXPECT_GT(HandAt(*rig, "LiftLayer.LiftLeftHand", 0.5f, false).y, restL + 0.04f);
    // The whole-body lift presses both at once and returns to the idle pose.
    rig->animator->Play("LiftWeight.LiftWeight", 0, 0.5f);
    rig->animator->Play("LiftLayer.Empty", scenes::kLiftLayer, 0);
    rig->animator->Evaluate();
    EXPECT_GT(rig->rightHand->transform().Position().y, restR + 0.04f);
    EXPECT_GT(rig->leftHand->transform().Position().y, restL + 0.04f);
    rig->animator->Advance(scenes::kLiftClipSeconds);
    EXPECT_EQ(rig->animator->CurrentStateName(0), "LiftWeight.Idle");
}

TEST_F(CharacterRigTest, LiftStatesRunAtLiftSpeedAndReturnToRest) {
    auto* rig = scenes::BuildCharacter(world_, nullptr, false)->GetComponent<scenes::CharacterRig>();
    rig->animator->SetFloat("LiftSpeed", 2);
    rig->animator->Play("LiftLayer.LiftWeight", scenes::kLiftLayer, 0);
    rig->animator->Advance(scenes::kLiftClipSeconds / 4);
    EXPECT_FLOAT_EQ(rig->animator->NormalizedTime(scenes::kLiftLayer), 0.5f);
    rig->animator->Advance(scenes::kLiftClipSeconds / 4 + 0.01f);
    EXPECT_EQ(rig->animator->CurrentStateName(scenes::kLiftLayer), "LiftLayer.Empty");
}

TEST_F(CharacterRigTest, MuscleWeightAndGenderReachEveryBodyMesh) {
    auto* rig = scenes::BuildCharacter(world_, nullptr, false)->GetComponent<scenes::CharacterRig>();
    // Hips with the legs, torso, head with the neck, two upper arms and two forearms.
    ASSERT_EQ(rig->muscleMeshes.size(), 7u);
    for (eng::MeshRenderer* r : rig->muscleMeshes) {
        ASSERT_FALSE(r->mesh->blendShapes.empty());
        EXPECT_FLOAT_EQ(r->GetBlendShapeWeight(0), 0);
    }
    rig->SetMuscle(60);
    for (eng::MeshRenderer* r : rig->muscleMeshes) EXPECT_FLOAT_EQ(r->GetBlendShapeWeight(0), 60);
    EXPECT_FLOAT_EQ(rig->Muscle(), 60);

    auto* torso = rig->body->Find("Spine")->GetComponent<eng::MeshRenderer>();
    const auto boyTorso = torso->mesh;
    rig->SetGirl(true);
    EXPECT_TRUE(rig->girl);
    EXPECT_NE(torso->mesh, boyTorso);
    EXPECT_EQ(torso->mesh, models::BodyPartMesh(models::BodyPart::Torso, true));
    EXPECT_FLOAT_EQ(torso->GetBlendShapeWeight(0), 60); // the weight stays

    // The body model's girl clothes are the same meshes.
    auto* info = rig->body->GetComponent<ModelInfor>();
    info->ChangeGender(Helper::Gender::Boy, true); // an opponent's change: no skin equip
    EXPECT_EQ(torso->mesh, boyTorso);
    EXPECT_FLOAT_EQ(torso->GetBlendShapeWeight(0), 60);
}

TEST_F(CharacterRigTest, ACopiedCharacterReachesItsOwnParts) {
    eng::GameObject* original = scenes::BuildCharacter(world_, nullptr, false);
    eng::GameObject* copy = world_.Instantiate(*original);
    auto* rig = copy->GetComponent<scenes::CharacterRig>();
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(rig->liftTrans, copy->Find("modelTrans/Body/Spine/ShoulderR/ElbowR/HandR/liftTrans"));
    EXPECT_EQ(rig->animator, copy->Find("modelTrans/Body")->GetComponent<eng::Animator>());
    rig->SetMuscle(30);
    EXPECT_FLOAT_EQ(original->GetComponent<scenes::CharacterRig>()->Muscle(), 0);
    const Vec3 before = original->GetComponent<scenes::CharacterRig>()->rightHand->transform().Position();
    HandAt(*rig, "LiftLayer.LiftWeight", 0.5f, true);
    EXPECT_EQ(original->GetComponent<scenes::CharacterRig>()->rightHand->transform().Position(), before);
}

} // namespace

// Every tool of the catalog, in either hand, in the idle pose and all through the one-hand and
// two-hand lifts: the hand closes on the tool's grip, and no point of the tool comes inside the
// head with its hair.
TEST_F(CharacterRigTest, EveryToolIsHeldByItsGripAndKeepsOutOfTheHead) {
    auto* rig = scenes::BuildCharacter(world_, nullptr, true)->GetComponent<scenes::CharacterRig>();
    struct Moment {
        const char* state;
        float t;
    };
    const Moment moments[] = {{"LiftLayer.Empty", 0},        {"LiftLayer.LiftWeight", 0.25f}, {"LiftLayer.LiftWeight", 0.5f},
                              {"LiftLayer.LiftWeight", 0.75f}, {"LiftLayer.DoubleHand", 0.25f}, {"LiftLayer.DoubleHand", 0.5f},
                              {"LiftLayer.DoubleHand", 0.75f}, {"LiftLayer.LiftLeftHand", 0.5f}};
    for (int i = 0; i < models::kToolCount; ++i) {
        const models::ToolGrip grip = models::ToolGripOf(i);
        const auto mesh = models::ToolMesh(i);
        ASSERT_NE(mesh, nullptr);
        rig->animator->SetFloat("CarryRight", grip.carried ? 1.0f : 0.0f);
        rig->animator->SetFloat("CarryLeft", grip.carried ? 1.0f : 0.0f);
        for (const Moment& m : moments)
            for (bool right : {true, false}) {
                HandAt(*rig, m.state, m.t, right);
                const eng::Transform& holder = (right ? rig->liftTrans : rig->leftLiftTrans)->transform();
                const eng::Transform& hand = (right ? rig->rightHand : rig->leftHand)->transform();
                const eng::Transform& head = rig->hairPos->transform();
                const float bodyUnit = head.LossyScale().y;
                auto toWorld = [&](Vec3 p) {
                    return holder.TransformPoint(models::HeldRotation(grip, right).Rotate(p) + models::HeldPosition(grip, right));
                };
                // The grip is in the closed fist.
                EXPECT_LT((toWorld(grip.grip) - hand.Position()).Length(), 0.03f * bodyUnit) << i;
                // The head and its hair: a ball a little larger than the head.
                const float keepOut = (models::body::kHeadRadius + 0.025f) * bodyUnit;
                float nearest = 1e9f;
                for (const auto& v : mesh->vertices)
                    nearest = std::min(nearest, (toWorld(v.position) - head.Position()).Length());
                EXPECT_GT(nearest, keepOut) << "tool " << i << (right ? " right" : " left") << " in " << m.state << " at " << m.t;
            }
    }
}
