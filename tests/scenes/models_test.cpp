// The models built in code: every lift tool, the skin icons and hats, the stage, the muscle shape
// of the body parts, and the mesh kit's conventions.
#include "scenes/models/models.h"

#include "core/catalog_content.h"
#include "scenes/models/character_models.h"
#include "scenes/models/mesh_kit.h"

#include <cmath>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using eng::Vec3;

// Indices in range, unit normals, colours within 0..1, blend shapes sized to the vertices.
void ExpectWellFormed(const eng::Mesh& m, const std::string& what) {
    ASSERT_FALSE(m.vertices.empty()) << what;
    ASSERT_FALSE(m.indices.empty()) << what;
    EXPECT_EQ(m.indices.size() % 3, 0u) << what;
    for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size()) << what;
    for (const eng::MeshVertex& v : m.vertices) {
        ASSERT_NEAR(v.normal.Length(), 1, 1e-3) << what;
        ASSERT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y) && std::isfinite(v.position.z)) << what;
        for (float c : {v.color.r, v.color.g, v.color.b, v.color.a}) ASSERT_TRUE(c >= 0 && c <= 1) << what;
    }
    for (const eng::BlendShape& b : m.blendShapes) {
        EXPECT_EQ(b.positionDeltas.size(), m.vertices.size()) << what;
        EXPECT_TRUE(b.normalDeltas.empty() || b.normalDeltas.size() == m.vertices.size()) << what;
    }
}

float Extent(const eng::Mesh& m) {
    const Vec3 s = models::MeshBounds(m).Size();
    return std::max({s.x, s.y, s.z});
}

TEST(ToolModels, EveryToolIsAWellFormedModelAboutOneUnitAcrossHeldAtItsGrip) {
    for (int i = 0; i < models::kToolCount; ++i) {
        const auto mesh = models::ToolMesh(i);
        ASSERT_NE(mesh, nullptr) << i;
        ExpectWellFormed(*mesh, "tool " + std::to_string(i));
        EXPECT_GT(Extent(*mesh), 0.6f) << i;
        EXPECT_LT(Extent(*mesh), 1.4f) << i;
        EXPECT_TRUE(mesh->blendShapes.empty()) << i;
        // The fist is at the origin: hand weights go through it, the rest sit just above it.
        const models::Bounds b = models::MeshBounds(*mesh);
        EXPECT_LE(b.min.y, 0.15f) << i;
        EXPECT_GE(b.max.y, 0.0f) << i;
        EXPECT_LT(std::fabs(b.Centre().x), 0.25f) << i;
        EXPECT_LT(std::fabs(b.Centre().z), 0.25f) << i;
        EXPECT_GT(b.max.y - b.min.y, 0.3f) << i;
        // The kept middle of the base, which places a carried tool on the palm, is the model's.
        EXPECT_NEAR(models::ToolBaseCentre(i).x, b.Centre().x, 1e-5f) << i;
        EXPECT_NEAR(models::ToolBaseCentre(i).z, b.Centre().z, 1e-5f) << i;
    }
}

TEST(ToolModels, ModelsAreBuiltOnceAndOutOfRangeIndicesHaveNone) {
    EXPECT_EQ(models::ToolMesh(5), models::ToolMesh(5));
    EXPECT_EQ(models::ToolMesh(7, models::Make::WhenDrawn), models::ToolMesh(7)) << "made later or now, one mesh";
    EXPECT_EQ(models::SceneryMesh(models::Make::WhenDrawn), models::SceneryMesh());
    EXPECT_FALSE(models::SceneryMesh(models::Make::WhenDrawn)->vertices.empty()) << "made once asked for now";
    EXPECT_NE(models::ToolMesh(5), models::ToolMesh(6));
    EXPECT_EQ(models::ToolMesh(-1), nullptr);
    EXPECT_EQ(models::ToolMesh(models::kToolCount), nullptr);
    EXPECT_EQ(models::kToolCount, static_cast<int>(CatalogContent::kLiftTools));
}

TEST(IconModels, SpriteIdsOfToolsAndSkinsHaveMeshes) {
    EXPECT_EQ(models::IconMesh("tool/0"), models::ToolMesh(0));
    EXPECT_EQ(models::IconMesh("tool/39"), models::ToolMesh(39));
    for (int i = 0; i < models::kSkinCount; ++i) {
        const auto icon = models::IconMesh("skin/" + std::to_string(i));
        ASSERT_NE(icon, nullptr) << i;
        ExpectWellFormed(*icon, "skin icon " + std::to_string(i));
        EXPECT_EQ(icon, models::IconMesh("skin/" + std::to_string(i)));
    }
    // Each skin's icon shows something of its own.
    EXPECT_NE(models::IconMesh("skin/0")->vertices.size(), models::IconMesh("skin/4")->vertices.size());
    for (const char* id : {"tool/40", "tool/-1", "tool/", "tool/ 3", "tool/3x", "tool/03a", "skin/10", "skin/x", "ui/coin", "", "tool"})
        EXPECT_EQ(models::IconMesh(id), nullptr) << id;
}

TEST(HatModels, EverySkinNameAndHatPoolHasHeadwearAndOtherNamesNone) {
    for (const char* name : {"Default", "Cat", "Helmet", "Robot Face", "Pirate", "Funny Hair", "Crown", "Viking", "Headband",
                             "HatBoy", "HatGirl", "HatCat", "HatHelmet", "HatRobot", "HatPirate", "HatFunny"}) {
        for (bool girl : {false, true}) {
            const auto hat = models::HatMesh(name, girl);
            ASSERT_NE(hat, nullptr) << name;
            ExpectWellFormed(*hat, name);
            EXPECT_EQ(models::HatMesh(name, girl, models::Make::WhenDrawn), hat) << name;
            // Worn on the head: around the head's centre, not much bigger than the head.
            EXPECT_LT(Extent(*hat), 0.7f) << name;
            EXPECT_LT(models::MeshBounds(*hat).Centre().Length(), 0.2f) << name;
        }
        // The kept top (which keeps a load overhead clear of the hat) is the higher gender's.
        const float top = std::max(models::MeshBounds(*models::HatMesh(name, false)).max.y,
                                   models::MeshBounds(*models::HatMesh(name, true)).max.y);
        EXPECT_NEAR(models::HatTop(name), top, 0.002f) << name;
        EXPECT_GE(models::HatTop(name), top - 1e-4f) << name;
    }
    EXPECT_NE(models::HatMesh("Default", false), models::HatMesh("Default", true)); // the boy's and the girl's hair
    EXPECT_EQ(models::HatMesh("HatGirl"), models::HatMesh("HatGirl"));
    for (const char* name : {"Nothing", "default", ""}) {
        EXPECT_EQ(models::HatMesh(name), nullptr) << name;
        EXPECT_EQ(models::HatMesh(name, false, models::Make::WhenDrawn), nullptr) << name;
        EXPECT_EQ(models::HatTop(name), 0.0f) << name;
    }
}

TEST(StageModels, TheStageIsWellFormed) {
    ExpectWellFormed(*models::GroundMesh(), "ground");
    ExpectWellFormed(*models::SceneryMesh(), "scenery");
    ExpectWellFormed(*models::PlatformMesh(), "platform");
    // Nothing of the scenery stands on the stage itself.
    for (const eng::MeshVertex& v : models::SceneryMesh()->vertices)
        ASSERT_GT(std::hypot(v.position.x, v.position.z), 2.0f);
    EXPECT_NEAR(models::MeshBounds(*models::PlatformMesh()).max.y, models::kPlatformHeight, 0.005f);
    // The ground stays below the platform, however thin the platform is for a small character.
    for (const eng::MeshVertex& v : models::GroundMesh()->vertices)
        if (std::hypot(v.position.x, v.position.z) < 3) {
            ASSERT_LE(v.position.y, 0.0f);
        }
}

// ---------------------------------------------------------------- the body and its muscles

struct PartCase {
    models::BodyPart part;
    const char* name;
    bool swells;
};

TEST(BodyModels, MusclePartsSwellAtFullWeightAndTheRestDoNot) {
    const PartCase cases[] = {{models::BodyPart::Hips, "hips", true},       {models::BodyPart::Torso, "torso", true},
                              {models::BodyPart::UpperArm, "upper arm", true}, {models::BodyPart::Forearm, "forearm", true},
                              {models::BodyPart::Head, "head", true},        {models::BodyPart::Hand, "hand", false}};
    for (const PartCase& c : cases)
        for (bool girl : {false, true}) {
            const auto mesh = models::BodyPartMesh(c.part, girl);
            ASSERT_NE(mesh, nullptr) << c.name;
            ExpectWellFormed(*mesh, c.name);
            EXPECT_EQ(models::BodyPartSwells(c.part), c.swells) << c.name << ": a mesh made later has its shape from the start";
            EXPECT_EQ(models::BodyPartMesh(c.part, girl, models::Make::WhenDrawn), mesh) << c.name;
            if (!c.swells) {
                EXPECT_TRUE(mesh->blendShapes.empty()) << c.name;
                continue;
            }
            ASSERT_EQ(mesh->blendShapes.size(), 1u) << c.name;
            const eng::BlendShape& muscle = mesh->blendShapes[0];
            EXPECT_EQ(muscle.name, "Muscle");
            // The part swells: its points move outwards more than they slide along the surface or
            // move in (hidden inner sides may), and its normals stay unit length once applied.
            float most = 0, moved = 0, outwards = 0;
            for (size_t i = 0; i < mesh->vertices.size(); ++i) {
                const Vec3 d = muscle.positionDeltas[i];
                most = std::max(most, d.Length());
                moved += d.Length();
                outwards += eng::Dot(d, mesh->vertices[i].normal);
                const Vec3 n = mesh->vertices[i].normal + muscle.normalDeltas[i];
                ASSERT_NEAR(n.Length(), 1, 0.02f) << c.name;
            }
            EXPECT_GT(outwards, 0.4f * moved) << c.name;
            EXPECT_GT(most, 0.015f) << c.name;
        }
}

TEST(BodyModels, TheArmSwellsMostAtTheBicepsAndNotAtTheJoints) {
    const auto arm = models::BodyPartMesh(models::BodyPart::UpperArm, false);
    const eng::BlendShape& muscle = arm->blendShapes[0];
    float mid = 0, elbow = 0;
    for (size_t i = 0; i < arm->vertices.size(); ++i) {
        const Vec3 p = arm->vertices[i].position;
        const float d = muscle.positionDeltas[i].Length();
        if (std::fabs(p.y + 0.08f) < 0.01f) mid = std::max(mid, d);
        if (p.y < -0.15f) elbow = std::max(elbow, d);
    }
    EXPECT_GT(mid, 0.02f);
    EXPECT_LT(elbow, 0.002f); // the forearm meets it there
}

// At full weight the whole body is a bodybuilder's: each region of a part, picked by where its
// points are and which way they face, moves at least so far in its direction (the most of any of
// its points), or, for the joints and the waist, at most so far.
struct RegionCase {
    models::BodyPart part;
    const char* region;
    bool (*in)(Vec3 p, Vec3 n);
    Vec3 direction; // zero: the length of the move
    float atLeast, atMost;
};

TEST(BodyModels, AtFullWeightEveryMuscleFromTheNeckToTheCalvesSwellsAndTheJointsStaySlim) {
    using P = models::BodyPart;
    constexpr float kAny = 1e9f;
    const RegionCase cases[] = {
        {P::Torso, "chest", [](Vec3 p, Vec3 n) { return n.z < -0.8f && p.y > 0.15f && p.y < 0.22f; }, {0, 0, -1}, 0.05f, kAny},
        {P::Torso, "abdomen", [](Vec3 p, Vec3 n) { return n.z < -0.8f && p.y > 0.03f && p.y < 0.11f; }, {0, 0, -1}, 0.025f, kAny},
        {P::Torso, "back", [](Vec3 p, Vec3 n) { return n.z > 0.8f && p.y > 0.12f && p.y < 0.22f; }, {0, 0, 1}, 0.02f, kAny},
        {P::Torso, "lats", [](Vec3 p, Vec3 n) { return n.x > 0.8f && p.y > 0.15f && p.y < 0.22f; }, {1, 0, 0}, 0.04f, kAny},
        {P::Torso, "traps", [](Vec3 p, Vec3 n) { return n.y > 0.8f && std::fabs(p.x) > 0.09f && std::fabs(p.x) < 0.14f; }, {0, 1, 0}, 0.035f, kAny},
        {P::Torso, "waist", [](Vec3 p, Vec3) { return p.y < 0.02f; }, {}, 0, 0.012f},
        {P::Head, "neck", [](Vec3 p, Vec3 n) { return std::fabs(n.y) < 0.2f && p.y < 0.06f; }, {}, 0.02f, kAny},
        {P::Head, "face", [](Vec3 p, Vec3) { return p.y > 0.065f; }, {}, 0, 0},
        {P::UpperArm, "deltoid", [](Vec3 p, Vec3 n) { return n.y > 0.5f && p.y > 0; }, {0, 1, 0}, 0.022f, kAny},
        {P::UpperArm, "biceps", [](Vec3 p, Vec3 n) { return n.x > 0.8f && std::fabs(p.y + 0.075f) < 0.02f; }, {1, 0, 0}, 0.05f, kAny},
        {P::UpperArm, "triceps", [](Vec3 p, Vec3 n) { return n.x < -0.8f && std::fabs(p.y + 0.075f) < 0.02f; }, {-1, 0, 0}, 0.05f, kAny},
        {P::Forearm, "forearm", [](Vec3 p, Vec3) { return p.y < -0.01f && p.y > -0.05f; }, {}, 0.018f, kAny},
        {P::Forearm, "wrist", [](Vec3 p, Vec3) { return p.y < -0.13f; }, {}, 0, 0.001f},
        {P::Hips, "thigh", [](Vec3 p, Vec3 n) { return n.z < -0.8f && std::fabs(p.y + 0.12f) < 0.03f; }, {0, 0, -1}, 0.04f, kAny},
        {P::Hips, "calf", [](Vec3 p, Vec3 n) { return n.z > 0.8f && std::fabs(p.y + 0.26f) < 0.02f; }, {0, 0, 1}, 0.03f, kAny},
        {P::Hips, "calf, to the sides", [](Vec3 p, Vec3 n) { return std::fabs(n.x) > 0.8f && std::fabs(p.y + 0.26f) < 0.02f; }, {}, 0.02f, kAny},
        {P::Hips, "knee", [](Vec3 p, Vec3) { return std::fabs(p.y + 0.222f) < 0.004f; }, {}, 0, 0.012f},
        {P::Hips, "ankle and shoe", [](Vec3 p, Vec3) { return p.y < -0.34f; }, {}, 0, 0},
    };
    for (const RegionCase& c : cases)
        for (bool girl : {false, true}) {
            const auto mesh = models::BodyPartMesh(c.part, girl);
            ASSERT_EQ(mesh->blendShapes.size(), 1u) << c.region;
            const eng::BlendShape& muscle = mesh->blendShapes[0];
            float most = -1;
            for (size_t i = 0; i < mesh->vertices.size(); ++i) {
                const eng::MeshVertex& v = mesh->vertices[i];
                if (!c.in(v.position, v.normal)) continue;
                const Vec3 d = muscle.positionDeltas[i];
                most = std::max(most, c.direction == Vec3{} ? d.Length() : eng::Dot(d, c.direction));
            }
            ASSERT_GE(most, 0.0f) << c.region << ": no points there";
            EXPECT_GE(most, c.atLeast) << c.region << (girl ? " (girl)" : " (boy)");
            EXPECT_LE(most, c.atMost) << c.region << (girl ? " (girl)" : " (boy)");
        }
}

// The abdomen shows its blocks: down the middle of each column the front moves forward unevenly
// (the blocks and the lines between them), not as one flat slab.
TEST(BodyModels, TheAbdomenShowsItsBlocks) {
    const auto torso = models::BodyPartMesh(models::BodyPart::Torso, false);
    const eng::BlendShape& muscle = torso->blendShapes[0];
    float most = 0, least = 1;
    for (size_t i = 0; i < torso->vertices.size(); ++i) {
        const eng::MeshVertex& v = torso->vertices[i];
        if (v.normal.z > -0.8f || v.position.y < 0.04f || v.position.y > 0.1f || std::fabs(std::fabs(v.position.x) - 0.035f) > 0.008f)
            continue;
        most = std::max(most, -muscle.positionDeltas[i].z);
        least = std::min(least, -muscle.positionDeltas[i].z);
    }
    EXPECT_GT(most - least, 0.006f);
}

TEST(BodyModels, TheGenderChangesTheClothesNotTheShape) {
    const auto boy = models::BodyPartMesh(models::BodyPart::Torso, false);
    const auto girl = models::BodyPartMesh(models::BodyPart::Torso, true);
    ASSERT_EQ(boy->vertices.size(), girl->vertices.size());
    bool colourDiffers = false;
    for (size_t i = 0; i < boy->vertices.size(); ++i) {
        ASSERT_EQ(boy->vertices[i].position, girl->vertices[i].position);
        colourDiffers = colourDiffers || !(boy->vertices[i].color == girl->vertices[i].color);
    }
    EXPECT_TRUE(colourDiffers);
}

// ---------------------------------------------------------------- the kit

// Counter-clockwise seen from outside in the engine's left-handed space: the edge cross product
// points into the shape, against the vertex normals.
void ExpectOutwardWinding(const eng::Mesh& m, const char* what) {
    int wrong = 0;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        const eng::MeshVertex &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]], &c = m.vertices[m.indices[t + 2]];
        const Vec3 cross = eng::Cross(b.position - a.position, c.position - a.position);
        if (eng::Dot(cross, a.normal + b.normal + c.normal) > 1e-9f) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << what;
}

TEST(MeshKit, PrimitivesWindCounterClockwiseFromOutsideEvenWhenMirrored) {
    for (auto shading : {models::Shading::Smooth, models::Shading::Flat}) {
        models::MeshKit k;
        k.shading = shading;
        const models::Place mirrored = models::At({0, 0, 0}, models::Rot(10, 20, 30), {-1, 1, 2});
        k.Box({1, 2, 3}, {}, mirrored);
        k.RoundedBox({1, 1, 1}, 0.3f, {}, mirrored);
        k.Sphere(1, {}, mirrored);
        k.Dome(1, 80, {}, mirrored);
        k.Capsule(0.5f, 1, {}, mirrored);
        k.Frustum(1, 0.5f, 1, {}, mirrored);
        k.Cone(1, 1, {});
        k.Torus(1, 0.2f, {}, mirrored);
        k.Wedge({1, 1, 1}, 0.2f, {}, mirrored);
        const eng::Mesh m = k.Build("test");
        ExpectWellFormed(m, "kit");
        ExpectOutwardWinding(m, shading == models::Shading::Flat ? "flat" : "smooth");
        EXPECT_TRUE(m.blendShapes.empty());
    }
}

TEST(MeshKit, ASwellFieldMovesPointsAndTurnsNormalsWithTheSurface) {
    models::MeshKit k;
    // Squash a sphere to half its height: normals tilt towards the poles.
    k.swell = [](Vec3 p) { return Vec3{0, -0.5f * p.y, 0}; };
    k.Sphere(1, {}, {}, 16, 12);
    k.swell = nullptr;
    k.Box({0.2f, 0.2f, 0.2f}, {}, models::At(3, 0, 0)); // a part that does not swell
    const eng::Mesh m = k.Build("squash");
    ASSERT_EQ(m.blendShapes.size(), 1u);
    const eng::BlendShape& b = m.blendShapes[0];
    for (size_t i = 0; i < m.vertices.size(); ++i) {
        const Vec3 p = m.vertices[i].position, n = m.vertices[i].normal;
        if (p.x > 2) {
            EXPECT_EQ(b.positionDeltas[i], (Vec3{})) << i;
            continue;
        }
        EXPECT_NEAR(b.positionDeltas[i].y, -0.5f * p.y, 1e-5f);
        // The ellipsoid x^2 + (2y)^2 + z^2 = 1 has normals along (x, 4y, z).
        const Vec3 q = p + b.positionDeltas[i];
        Vec3 expected{q.x, 4 * q.y, q.z};
        expected = expected * (1.0f / expected.Length());
        const Vec3 swollen = n + b.normalDeltas[i];
        EXPECT_NEAR(eng::Dot(swollen, expected), 1, 1e-3f) << i;
    }
}

TEST(MeshKit, SwellHelpersBulgeBetweenTheirEnds) {
    using models::SwellAlong;
    const Vec3 a{0, 0, 0}, b{0, -1, 0};
    EXPECT_EQ(SwellAlong({0.1f, 0.1f, 0}, a, b, 1), (Vec3{})); // beyond the ends
    EXPECT_EQ(SwellAlong({0.1f, -1.1f, 0}, a, b, 1), (Vec3{}));
    EXPECT_NEAR(SwellAlong({0.1f, -0.5f, 0}, a, b, 1).x, 0.1f, 1e-6f); // full gain at the peak
    EXPECT_LT(SwellAlong({0.1f, -0.9f, 0}, a, b, 1).x, 0.05f);
    EXPECT_NEAR(models::SwellAround({0.5f, 0, 0}, {}, 0.2f, 1).x, 0.1f, 1e-6f);
    EXPECT_EQ(models::SwellAround({2, 0, 0}, {}, 0.2f, 1), (Vec3{}));
}

} // namespace
