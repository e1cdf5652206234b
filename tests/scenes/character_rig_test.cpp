// The character rig: its named parts, the lift poses of its animator and its muscle meshes.
#include "scenes/character_rig.h"

#include "engine/animator.h"
#include "engine/mesh.h"
#include "engine/services_headless.h"
#include "engine/world.h"
#include "gameplay/char_controller.h"
#include "gameplay/model_infor.h"
#include "scenes/character_stage.h"
#include "scenes/models/character_models.h"
#include "scenes/models/mesh_kit.h"
#include "scenes/models/models.h"

#include <algorithm>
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

// With one load in both hands (a bar, or a load overhead) the arms move together: every lift
// state presses both fists at once, level with each other, and a double-hand lift is two presses.
TEST_F(CharacterRigTest, OneLoadInBothHandsPressesBothArmsTogether) {
    auto* rig = scenes::BuildCharacter(world_, nullptr, false)->GetComponent<scenes::CharacterRig>();
    for (float grip : {1.0f, 2.0f}) {
        rig->animator->SetFloat(kGripParameter, grip);
        const float rest = HandAt(*rig, "LiftLayer.Empty", 0, true).y;
        struct Case {
            const char* state;
            float t;
            bool pressed;
        };
        const Case cases[] = {{"LiftLayer.LiftWeight", 0.5f, true},   {"LiftLayer.LiftLeftHand", 0.5f, true},
                              {"LiftLayer.DoubleHand", 0.25f, true},  {"LiftLayer.DoubleHand", 0.5f, false},
                              {"LiftLayer.DoubleHand", 0.75f, true},  {"LiftLayer.LiftWeight", 1.0f, false}};
        for (const Case& c : cases) {
            const Vec3 r = HandAt(*rig, c.state, c.t, true), l = HandAt(*rig, c.state, c.t, false);
            EXPECT_NEAR(r.y, l.y, 1e-4f) << c.state << " " << c.t;
            EXPECT_NEAR(r.x, -l.x, 1e-4f) << c.state << " " << c.t;
            if (c.pressed) EXPECT_GT(r.y, rest + 0.01f) << grip << " " << c.state << " " << c.t;
            else EXPECT_NEAR(r.y, rest, 0.01f) << grip << " " << c.state << " " << c.t;
        }
    }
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

// Every tool of the catalog held as the game holds it (the copy of its template in the hand
// holder, its model placed by HeldTool), in the idle pose and all through the lifts: a weight of
// one hand has its grip in the fist, a bar lies across both fists, a load overhead rests on both;
// no point of a tool comes inside the head with its hair, and a load overhead stays within half
// a body height above the head.
TEST_F(CharacterRigTest, EveryToolIsHeldByItsGripAndKeepsOutOfTheHead) {
    auto* rig = scenes::BuildCharacter(world_, nullptr, true)->GetComponent<scenes::CharacterRig>();
    eng::GameObject* templates = scenes::BuildToolTemplates(world_, nullptr);
    struct Moment {
        const char* state;
        float t;
    };
    std::vector<Moment> moments = {{"LiftLayer.Empty", 0}};
    for (const char* state : {"LiftLayer.LiftWeight", "LiftLayer.DoubleHand", "LiftLayer.LiftLeftHand"})
        for (int k = 1; k < 16; ++k) moments.push_back({state, static_cast<float>(k) / 16});
    const eng::Transform& head = rig->hairPos->transform();
    // The tallest hat on the head: a load overhead clears it too.
    eng::GameObject* hat = world_.CreateObject("Crown", rig->hairPos);
    hat->AddComponent<HeadTop>()->top = models::HatTop("Crown");
    for (int i = 0; i < models::kToolCount; ++i) {
        const models::ToolGrip grip = models::ToolGripOf(i);
        const auto mesh = models::ToolMesh(i);
        ASSERT_NE(mesh, nullptr);
        eng::GameObject* templ = templates->Children()[static_cast<size_t>(i)];
        ASSERT_NE(templ, nullptr);
        const bool oneHand = grip.kind == models::GripKind::OneHand;
        EXPECT_EQ(oneHand, i < 2) << i; // the dumbbell and the kettlebell; the barbell takes both hands
        for (bool right : {true, false}) {
            if (!oneHand && !right) continue; // a load of both hands is shown by the right-hand copy
            eng::GameObject* copy = world_.Instantiate(*templ, right ? rig->liftTrans : rig->leftLiftTrans);
            copy->SetActive(true);
            auto* held = copy->GetComponent<HeldTool>();
            ASSERT_NE(held, nullptr);
            ASSERT_NE(held->model, nullptr);
            rig->animator->SetFloat(kGripParameter, static_cast<float>(held->grip));
            rig->animator->SetFloat(kGripSpreadParameter, held->spread);
            held->LateUpdate(); // the held copy tells the pose about the hat
            for (const Moment& m : moments) {
                rig->animator->Play(m.state, scenes::kLiftLayer, m.t);
                rig->animator->Evaluate();
                held->LateUpdate();
                const eng::Transform& model = held->model->transform();
                const float bodyUnit = head.LossyScale().y;
                const Vec3 r = rig->rightHand->transform().Position(), l = rig->leftHand->transform().Position();
                const Vec3 fist = right ? r : l;
                const std::string at = "tool " + std::to_string(i) + (right ? " right" : " left") + " in " + m.state +
                                       " at " + std::to_string(m.t);
                const Vec3 gripAt = model.TransformPoint(grip.grip);
                if (oneHand) {
                    EXPECT_LT((gripAt - fist).Length(), 0.03f * bodyUnit) << at;
                } else {
                    // Halfway between the fists (a load overhead may stand a little higher, clear of
                    // the hat), which stay their width apart, under the load or, for a narrow one,
                    // closing on its sides.
                    Vec3 off = gripAt - (r + l) * 0.5f;
                    if (grip.kind == models::GripKind::Overhead) off.y = std::min(off.y, 0.0f);
                    EXPECT_LT(off.Length(), 0.03f * bodyUnit) << at;
                    const float apart = 2 * (held->spread > 0 ? held->spread : 0.2f) * bodyUnit;
                    EXPECT_NEAR((r - l).Length(), apart, 0.03f * bodyUnit) << at;
                    EXPECT_LT(apart / 2, grip.halfWidth * scenes::kWeightScale * grip.scale * bodyUnit + 0.045f * bodyUnit) << at;
                }
                // The head and its hair: a ball a little larger than the head; the top of the tool.
                const float keepOut = (models::body::kHeadRadius + 0.025f) * bodyUnit;
                float nearest = 1e9f, top = -1e9f, bottom = 1e9f;
                for (const auto& v : mesh->vertices) {
                    const Vec3 w = model.TransformPoint(v.position);
                    nearest = std::min(nearest, (w - head.Position()).Length());
                    top = std::max(top, w.y);
                    bottom = std::min(bottom, w.y);
                }
                EXPECT_GT(nearest, keepOut) << at;
                if (grip.kind == models::GripKind::Overhead) {
                    const float headTop = head.Position().y + models::body::kHeadRadius * bodyUnit;
                    EXPECT_LT(top - headTop, 0.55f * models::body::kHeight * bodyUnit) << at;
                    // Upright, resting on the fists: nothing of it below their middle.
                    EXPECT_GT(model.Rotation().Rotate({0, 1, 0}).y, 0.99f) << at;
                    EXPECT_GT(bottom, std::max(r.y, l.y)) << at;
                    EXPECT_GT(bottom, head.Position().y + models::HatTop("Crown") * bodyUnit) << at;
                    // ... and rests on them, or very nearly: what the arms cannot reach is little.
                    EXPECT_LT(bottom - std::max(r.y, l.y), 0.1f * bodyUnit) << at;
                }
            }
            world_.Destroy(copy);
        }
    }
}
// A hand weight, in either hand all through the lifts, keeps out of the box around any hair or
// hat of either gender (wider than the head: the girl's hair, the pirate's hat).
TEST_F(CharacterRigTest, HandWeightsKeepOutOfEveryHairAndHat) {
    auto* rig = scenes::BuildCharacter(world_, nullptr, true)->GetComponent<scenes::CharacterRig>();
    eng::GameObject* templates = scenes::BuildToolTemplates(world_, nullptr);
    std::vector<models::Bounds> hats;
    for (const char* name : {"HatBoy", "HatGirl", "HatCat", "HatHelmet", "HatRobot", "HatPirate", "HatFunny"})
        for (bool girl : {false, true}) hats.push_back(models::MeshBounds(*models::HatMesh(name, girl)));
    for (int i = 0; i < models::kToolCount; ++i) {
        if (models::ToolGripOf(i).kind != models::GripKind::OneHand) continue;
        const auto mesh = models::ToolMesh(i);
        for (bool right : {true, false}) {
            eng::GameObject* copy = world_.Instantiate(*templates->Children()[static_cast<size_t>(i)],
                                                       right ? rig->liftTrans : rig->leftLiftTrans);
            copy->SetActive(true);
            auto* held = copy->GetComponent<HeldTool>();
            for (const char* state : {"LiftLayer.Empty", "LiftLayer.LiftWeight", "LiftLayer.DoubleHand", "LiftLayer.LiftLeftHand"})
                for (int k = 0; k < 16; ++k) {
                    rig->animator->Play(state, scenes::kLiftLayer, static_cast<float>(k) / 16);
                    rig->animator->Evaluate();
                    held->LateUpdate();
                    float deepest = -1e9f; // how far inside a hat's box (negative: outside)
                    for (const auto& v : mesh->vertices) {
                        const Vec3 p = rig->hairPos->transform().InverseTransformPoint(held->model->transform().TransformPoint(v.position));
                        for (const models::Bounds& b : hats) {
                            const float inside = std::min({p.x - b.min.x, b.max.x - p.x, p.y - b.min.y, b.max.y - p.y,
                                                           p.z - b.min.z, b.max.z - p.z});
                            deepest = std::max(deepest, inside);
                        }
                    }
                    EXPECT_LT(deepest, 0.0f) << "tool " << i << (right ? " right" : " left") << " in " << state << " at " << k;
                }
            world_.Destroy(copy);
        }
    }
}
