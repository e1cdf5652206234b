// stage_models.cpp: the ground, the scenery around the player and the lifting platform.
//
// World units are ten feet, the unit of the characters' height scaled by 0.1: a tree is about
// three units tall, a tower block tens, the mountains hundreds. Nothing stands near the middle or
// in front of it (towards -z, where the camera looks from), so the view of the character stays
// clear at every size the camera backs away to.
#include "scenes/models/builders.h"
#include "scenes/models/palette.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace models {

using eng::Color;
using eng::Vec3;
namespace pal = palette;

namespace {

constexpr Color kGrass{0.47f, 0.78f, 0.4f, 1};
constexpr Color kGrassDark{0.4f, 0.7f, 0.35f, 1};
constexpr Color kPaving{0.86f, 0.84f, 0.78f, 1};
constexpr Color kPath{0.9f, 0.82f, 0.62f, 1};
constexpr Color kLeaf{0.3f, 0.66f, 0.3f, 1};
constexpr Color kLeafLight{0.45f, 0.76f, 0.33f, 1};
constexpr Color kHill{0.42f, 0.7f, 0.38f, 1};
constexpr Color kMountain{0.58f, 0.6f, 0.68f, 1};
constexpr Color kMountainFar{0.66f, 0.7f, 0.8f, 1};
constexpr Color kCloud{1.0f, 1.0f, 1.0f, 1};
constexpr std::array<Color, 5> kWalls = {Color{0.98f, 0.93f, 0.8f, 1}, Color{0.97f, 0.8f, 0.72f, 1},
                                         Color{0.8f, 0.9f, 0.98f, 1}, Color{0.98f, 0.97f, 0.94f, 1},
                                         Color{0.85f, 0.95f, 0.8f, 1}};
constexpr std::array<Color, 3> kRoofs = {pal::kRed, Color{0.55f, 0.35f, 0.3f, 1}, pal::kBlue};

// A small fixed random sequence, so the scenery is the same on every run.
struct Dice {
    uint32_t state;
    float Next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f;
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
};

// The paths out of the middle, by their angle from +z in degrees.
constexpr std::array<float, 3> kPathAngles = {0, 60, -60};

// A spot at distance r behind or beside the middle: angles within +-110 degrees of +z. Off the
// paths unless allowed; `clearBehind` keeps a view corridor straight behind the character.
Vec3 Spot(Dice& d, float rMin, float rMax, bool offPaths = false, float clearBehind = 0) {
    for (;;) {
        const float deg = d.Range(-110, 110);
        const float r = d.Range(rMin, rMax);
        bool ok = std::fabs(deg) >= clearBehind;
        for (float p : kPathAngles)
            if (offPaths && std::fabs(deg - p) * eng::kDegToRad * r < 2.0f + 0.04f * r) ok = false;
        if (!ok) continue;
        const float a = deg * eng::kDegToRad;
        return {std::sin(a) * r, 0, std::cos(a) * r};
    }
}

void Tree(MeshKit& k, Vec3 at, float height, bool pine) {
    k.shading = Shading::Flat;
    k.Cylinder(height * 0.06f, height * 0.4f, pal::kBrown, At(at + Vec3{0, height * 0.2f, 0}), 6);
    if (pine) {
        k.Cone(height * 0.3f, height * 0.55f, kLeaf, At(at + Vec3{0, height * 0.55f, 0}), 7);
        k.Cone(height * 0.22f, height * 0.4f, kLeafLight, At(at + Vec3{0, height * 0.8f, 0}), 7);
    } else {
        k.Sphere(height * 0.3f, kLeaf, At(at + Vec3{0, height * 0.62f, 0}), 7, 5);
        k.Sphere(height * 0.2f, kLeafLight, At(at + Vec3{height * 0.12f, height * 0.82f, -height * 0.05f}), 6, 4);
    }
}

void House(MeshKit& k, Vec3 at, float size, float yaw, Dice& d) {
    k.group = At(at, Rot(0, yaw, 0));
    k.shading = Shading::Flat;
    const Color wall = kWalls[static_cast<size_t>(d.Next() * 5) % 5];
    const Color roof = kRoofs[static_cast<size_t>(d.Next() * 3) % 3];
    const float w = size, h = size * 0.8f, depth = size * 0.9f;
    k.Box({w, h, depth}, wall, At(0, h / 2, 0));
    k.Cone(w * 0.78f, h * 0.7f, roof, At({0, h + h * 0.35f, 0}, Rot(0, 45, 0), {1, 1, depth / w}), 4);
    k.Box({w * 0.2f, h * 0.5f, 0.04f}, pal::kBrown, At(0, h * 0.25f, -depth / 2 - 0.01f));
    for (float s : {-1.0f, 1.0f}) k.Box({w * 0.2f, w * 0.2f, 0.04f}, pal::kGlass, At(s * w * 0.3f, h * 0.6f, -depth / 2 - 0.01f));
    k.Box({w * 0.12f, h * 0.5f, w * 0.12f}, pal::kDarkRed, At(w * 0.25f, h * 1.2f, depth * 0.1f));
    k.group = {};
}

void Tower(MeshKit& k, Vec3 at, float width, float height, Dice& d) {
    k.group = At(at, Rot(0, d.Range(0, 90), 0));
    k.shading = Shading::Flat;
    const Color glass = d.Next() < 0.5f ? pal::kGlass : Color{0.72f, 0.86f, 0.95f, 1};
    k.Box({width, height, width}, glass, At(0, height / 2, 0));
    const float floor = std::max(width * 0.25f, 1.2f);
    for (float y = floor; y < height - 0.5f; y += floor)
        k.Box({width * 1.01f, floor * 0.18f, width * 1.01f}, pal::kWhite, At(0, y, 0));
    k.Box({width * 1.06f, floor * 0.4f, width * 1.06f}, pal::kSilver, At(0, height, 0));
    if (d.Next() < 0.5f) k.Cylinder(width * 0.03f, height * 0.15f, pal::kSilver, At(0, height * 1.075f, 0), 6);
    k.group = {};
}

void Cloud(MeshKit& k, Vec3 at, float size, Dice& d) {
    k.shading = Shading::Smooth;
    const int puffs = 3 + static_cast<int>(d.Next() * 3);
    for (int i = 0; i < puffs; ++i) {
        const float x = (static_cast<float>(i) - static_cast<float>(puffs - 1) / 2) * size * 0.7f;
        const float r = size * d.Range(0.5f, 0.85f);
        k.Sphere(r, kCloud, At(at + Vec3{x, d.Range(0, 0.3f) * size, d.Range(-0.2f, 0.2f) * size}, {}, {1, 0.75f, 1}), 10, 7);
    }
}

} // namespace

eng::Mesh BuildGround() {
    MeshKit k;
    k.shading = Shading::Flat;
    // Layers a little apart in height, so they never fight for the same depth; the paving's top
    // is the floor the platform stands on.
    k.Cylinder(8000, 2, kGrass, At(0, -1.024f, 0), 48);
    // Paving round the middle and paths out into the park.
    k.Cylinder(3.2f, 0.03f, kPaving, At(0, -0.017f, 0), 32);
    k.Torus(3.2f, 0.08f, pal::kStone, At({0, -0.01f, 0}, {}, {1, 0.3f, 1}), 32, 4);
    for (float yaw : {0.0f, 60.0f, -60.0f, 180.0f}) { // the paths (kPathAngles and the one in front)
        k.group = At({0, 0, 0}, Rot(0, yaw, 0));
        k.Box({1.4f, 0.02f, 300}, kPath, At(0, -0.02f, 153));
    }
    k.group = {};
    // Patches of darker grass break up the field.
    Dice d{7};
    for (int i = 0; i < 40; ++i) {
        const Vec3 p = Spot(d, 12, 400);
        const float r = d.Range(6, 30);
        k.Cylinder(r, 0.01f, kGrassDark, At(p + Vec3{0, -0.023f, 0}), 10);
    }
    return k.Build("stage/ground");
}

eng::Mesh BuildScenery() {
    MeshKit k;
    Dice d{2024};
    // A park: trees near, houses a little further.
    for (int i = 0; i < 70; ++i) Tree(k, Spot(d, 4, 60, true, 8), d.Range(2.2f, 4.2f), d.Next() < 0.4f);
    for (int i = 0; i < 16; ++i) {
        const Vec3 p = Spot(d, 10, 60, true, 25);
        House(k, p, d.Range(2.0f, 3.2f), d.Range(-30, 30) + std::atan2(p.x, p.z) * eng::kRadToDeg + 180, d);
    }
    // The town: tower blocks from a hundred to four hundred feet.
    for (int i = 0; i < 14; ++i) Tower(k, Spot(d, 70, 260, true), d.Range(6, 14), d.Range(10, 42), d);
    // Hills, then mountains on the horizon.
    k.shading = Shading::Flat;
    for (int i = 0; i < 12; ++i) {
        const Vec3 p = Spot(d, 300, 800);
        const float r = d.Range(50, 130);
        k.Sphere(r, kHill, At(p, Rot(0, d.Range(0, 90), 0), {1, d.Range(0.35f, 0.6f), 1}), 9, 6);
    }
    for (int i = 0; i < 10; ++i) {
        const Vec3 p = Spot(d, 1600, 3200);
        const float h = d.Range(250, 800);
        const float yaw = d.Range(0, 60);
        const Color c = p.Length() > 2400 ? kMountainFar : kMountain;
        k.Cone(h * 1.1f, h, c, At(p + Vec3{0, h / 2, 0}, Rot(0, yaw, 0)), 7);
        k.Cone(h * 1.1f * 0.3f + 2, h * 0.3f, pal::kWhite, At(p + Vec3{0, h * 0.85f, 0}, Rot(0, yaw, 0)), 7);
    }
    // Clouds: low ones the player soon towers over, and high ones for giants.
    for (int i = 0; i < 12; ++i) {
        Vec3 p = Spot(d, 40, 300);
        p.y = d.Range(25, 90);
        Cloud(k, p, d.Range(4, 10), d);
    }
    for (int i = 0; i < 10; ++i) {
        Vec3 p = Spot(d, 500, 2000);
        p.y = d.Range(250, 700);
        Cloud(k, p, d.Range(40, 90), d);
    }
    return k.Build("stage/scenery");
}

eng::Mesh BuildPlatform() {
    MeshKit k;
    k.shading = Shading::Flat;
    constexpr float kH = 0.03f;
    k.Box({0.96f, kH, 0.6f}, pal::kDarkGrey, At(0, kH / 2, 0));
    k.Box({0.5f, 0.004f, 0.56f}, pal::kWood, At(0, kH + 0.001f, 0));
    for (int i = 1; i < 5; ++i)
        k.Box({0.004f, 0.006f, 0.56f}, pal::kBrown, At(-0.25f + 0.1f * static_cast<float>(i), kH + 0.001f, 0));
    for (float s : {-1.0f, 1.0f}) k.Box({0.2f, 0.004f, 0.56f}, pal::kCharcoal, At(s * 0.36f, kH + 0.001f, 0));
    return k.Build("stage/platform");
}

} // namespace models
