// tool_models.cpp: the forty lift tools, from the dumbbell to the black hole. Each is about one
// unit across, long side along x, front towards -z. Hand weights have their grip at the origin;
// everything heavier rests on the palm, its base kPalm above the origin (the fist's centre).
#include "scenes/models/builders.h"
#include "scenes/models/models.h"
#include "scenes/models/palette.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace models {

using eng::Color;
using eng::Vec3;
namespace pal = palette;

namespace {

// BuildTool lifts each onPalm model by this amount, and ToolGripOf measures its raise against it.
// The rows of kHeldSizes already include it: the anvil's foot is modelled at y 0 and its row reads
// 0.095. A new value therefore needs that table worked out again.
constexpr float kPalm = 0.095f;
constexpr Color kMint{0.62f, 0.9f, 0.83f, 1};
constexpr Color kMoonGrey{0.84f, 0.84f, 0.82f, 1};
constexpr Color kCraterGrey{0.64f, 0.64f, 0.63f, 1};
constexpr Color kRock{0.55f, 0.48f, 0.42f, 1};
constexpr Color kRockDark{0.4f, 0.35f, 0.31f, 1};
constexpr Color kSandDark{0.84f, 0.68f, 0.42f, 1};
constexpr Color kSmoke{0.8f, 0.8f, 0.83f, 1};
constexpr Color kVoid{0.05f, 0.04f, 0.08f, 1};

// A quarter turn about z sends +y to -x, so a cone turned this way points to -x, the front of the
// vehicles. A cone that must point to +x takes Rot(0, 0, -90) instead, as the submarine's tail
// does. The primitive's own x axis ends up vertical, which matters when a scale is given along
// with the turn.
const eng::Quat kAlongX = Rot(0, 0, 90); // turns a y-axis primitive to lie along x
const eng::Quat kAlongZ = Rot(90, 0, 0); // ... along z (facing the camera)

// How much larger than in one hand the tools held in both hands are shown: the bar spans both
// fists and the shoulders, and what is held overhead is wider than the fists' spread.
constexpr float kBarScale = 1.6f;
// An upper limit, not a fixed size: ToolGripOf uses it only while the enlarged tool stays within
// kOverheadHeight. That holds up to a top of 1.05 / 1.25 = 0.84; taller tools get a smaller scale.
constexpr float kOverheadScale = 1.25f;

// A road wheel: tyre and hub, axle along z.
void Wheel(MeshKit& k, Vec3 centre, float radius, float width, Color hub = pal::kSilver) {
    // The centre is the middle of the axle, so a wheel stands on y 0 when centre.y equals its
    // radius.
    k.Cylinder(radius, width, pal::kCharcoal, At(centre, kAlongZ), 16);
    // The hub is 0.012 longer than the tyre is wide, so it stands 0.006 proud on both sides. With
    // equal lengths the two end faces would share a plane and flicker.
    k.Cylinder(radius * 0.55f, width + 0.012f, hub, At(centre, kAlongZ), 12);
}

// Four wheels at +-x, +-z.
void Wheels(MeshKit& k, float x, float y, float z, float radius, float width) {
    // x and z are half the wheelbase and half the track, measured to the wheel centres, so the
    // outer face lies at z + width / 2. For the car that is 0.2 + 0.04 = 0.24, just outside its
    // body's half depth of 0.23.
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f}) Wheel(k, {sx * x, y, sz * z}, radius, width);
}

// A pointed bow at -x for boats: a cone squashed to the hull's height.
void Bow(MeshKit& k, float x, float y, float halfHeight, float halfWidth, float length, Color c) {
    // x is where the cone's base meets the hull, and the tip lies at x - length. For the yacht,
    // -0.32 - 0.24 gives a tip at -0.56. The scale acts before the turn, on the cone's own x axis,
    // which kAlongX makes vertical: 0.13 * (0.08 / 0.13) leaves a half height of 0.08, and the
    // half width across z stays 0.13.
    k.Cone(halfWidth, length, c, At({x - length / 2, y, 0}, kAlongX, {halfHeight / halfWidth, 1, 1}), 12);
}

// A shallow crater on a sphere of `radius` centred at `centre`, in direction `dir`.
void Crater(MeshKit& k, Vec3 centre, float radius, Vec3 dir, float size, Color floor, Color rim) {
    // The direction may have any length, as it is normalised here, but it must not be zero,
    // because the next line divides by its length.
    const float l = dir.Length();
    const Vec3 d = dir * (1.0f / l);
    // This is a frame on the sphere's surface with its z axis along the direction. Floor and rim
    // are both composed onto it, so they stay together. Its origin is sunk 0.004 below the surface
    // to bed them in.
    const Place at = Facing(centre + d * (radius - 0.004f), d, {1, 1, 1});
    // A unit ball is squashed to a disc of radius `size` and half thickness 0.018. Its middle lies
    // 0.004 deep, so 0.014 of it shows above the surface.
    k.Sphere(1, floor, Compose(at, At({0, 0, 0}, {}, {size, size, 0.018f})), 12, 6);
    // The torus is made as a ring round y. The quarter turn about x makes it a ring round the
    // frame's z axis, so it lies flat on the sphere around the floor.
    k.Torus(size, size * 0.22f, rim, Compose(at, At({0, 0, 0}, Rot(-90, 0, 0))), 14, 5);
}

// A flat patch lying on a sphere (continents, clouds).
void Patch(MeshKit& k, Vec3 centre, float radius, Vec3 dir, Vec3 size, Color c, float spin = 0) {
    // As in Crater, the direction may have any length except zero.
    const float l = dir.Length();
    const Vec3 d = dir * (1.0f / l);
    // size.x and size.y are half extents along the surface and size.z is half the thickness.
    // `radius` is where the patch's middle lies, so it is chosen close to the ball's own radius:
    // land at 0.415 on the planet's 0.42 ball with a half thickness of 0.03 rises 0.025 above the
    // water.
    k.Sphere(1, c, Facing(centre + d * radius, d, size, spin), 10, 6);
}

// ---------------------------------------------------------------- hand weights

void Dumbbell(MeshKit& k) {
    // The bar is added before the shading changes, because a shading set on the kit applies to the
    // parts that follow it. The round bar keeps the kit's initial shading and the six-sided heads
    // get flat faces.
    k.Cylinder(0.045f, 0.46f, pal::kSilver, At({0, 0, 0}, kAlongX), 12);
    k.shading = Shading::Flat;
    for (float s : {-1.0f, 1.0f}) {
        k.Cylinder(0.07f, 0.04f, pal::kDarkGrey, At({s * 0.245f, 0, 0}, kAlongX), 12);
        // The factor on the right acts first: the hexagon turns 30 degrees about its own axis and
        // is then laid along x. That puts flats, not corners, at top and bottom, so the half
        // height is 0.19 * cos 30 = 0.165, the figure in row 0 of kHeldSizes.
        k.Cylinder(0.19f, 0.2f, pal::kRed, At({s * 0.36f, 0, 0}, kAlongX * Rot(0, 30, 0)), 6);
        k.Cylinder(0.12f, 0.03f, pal::kDarkRed, At({s * 0.475f, 0, 0}, kAlongX * Rot(0, 30, 0)), 6);
    }
}

// The model hangs below the origin. The handle ring has radius 0.15 and its centre at y -0.15, so
// the top of the ring passes through y 0, where the fist closes. The lower part of the ring sinks
// into the ball, whose top is at -0.2.
void Kettlebell(MeshKit& k) {
    k.Torus(0.15f, 0.038f, pal::kCharcoal, At({0, -0.15f, 0}, Rot(90, 0, 0)), 20, 8);
    k.Sphere(0.3f, pal::kOrange, At(0, -0.5f, 0), 18, 12);
    k.Cylinder(0.2f, 0.04f, pal::kOrange, At(0, -0.79f, 0), 16);
    k.Cylinder(0.085f, 0.02f, pal::kWhite, At({0, -0.5f, -0.295f}, kAlongZ), 14);
    // The ball ends at z -0.3, the white disc at -0.305, and this mark covers -0.315 to -0.305.
    // Each part lies in front of the last, so none is hidden.
    k.Box({0.05f, 0.05f, 0.01f}, pal::kCharcoal, At(0, -0.5f, -0.31f));
}

// A long bar, so that held in both hands the fists close on it well inside the plates.
void Barbell(MeshKit& k) {
    // The bar reaches 0.68 to either side, which is the half width in row 2 of kHeldSizes and the
    // value HandWeightGrip passes on. Lengthening the bar means changing that row too.
    k.Cylinder(0.025f, 1.36f, pal::kSilver, At({0, 0, 0}, kAlongX), 10);
    for (float s : {-1.0f, 1.0f}) {
        k.Cylinder(0.042f, 0.24f, pal::kSilver, At({s * 0.56f, 0, 0}, kAlongX), 12);
        k.Cylinder(0.06f, 0.03f, pal::kDarkGrey, At({s * 0.44f, 0, 0}, kAlongX), 12);
        // The three plates sit side by side with tiny gaps: 0.46 to 0.51, 0.5105 to 0.5555 and
        // 0.556 to 0.596. Moving or thickening one makes it cut into its neighbour.
        k.Cylinder(0.24f, 0.05f, pal::kRed, At({s * 0.485f, 0, 0}, kAlongX), 22);
        k.Cylinder(0.2f, 0.045f, pal::kBlue, At({s * 0.533f, 0, 0}, kAlongX), 20);
        k.Cylinder(0.15f, 0.04f, pal::kYellow, At({s * 0.576f, 0, 0}, kAlongX), 18);
    }
}

// ---------------------------------------------------------------- strongman and household

void Tyre(MeshKit& k) {
    const Vec3 c{0, 0.42f, 0};
    k.Torus(0.29f, 0.13f, pal::kCharcoal, At(c, Rot(90, 0, 0)), 24, 10);
    k.Cylinder(0.19f, 0.16f, pal::kSilver, At(c, kAlongZ), 18);
    k.Cylinder(0.07f, 0.18f, pal::kDarkGrey, At(c, kAlongZ), 10);
    for (int i = 0; i < 5; ++i) {
        const float a = 2 * eng::kPi * static_cast<float>(i) / 5;
        k.Cylinder(0.018f, 0.19f, pal::kDarkGrey, At(c + Vec3{0.12f * std::cos(a), 0.12f * std::sin(a), 0}, kAlongZ), 6);
    }
    // The tread blocks should look hard-edged while the rubber ring and rim stay smooth, so the
    // shading changes only after those are added.
    k.shading = Shading::Flat;
    for (int i = 0; i < 18; ++i) {
        const float a = 360.0f * static_cast<float>(i) / 18;
        const float r = a * eng::kDegToRad;
        // Turning by a - 90 points the block's thin y side away from the wheel's centre; at 90
        // degrees, the top of the tyre, no turn is needed. The blocks reach a little past the
        // ring's outer radius of 0.42, which takes the model just below y 0 and gives row 3 a
        // bottom of 0.085.
        k.Box({0.07f, 0.04f, 0.22f}, pal::kBlack, At(c + Vec3{0.41f * std::cos(r), 0.41f * std::sin(r), 0}, Rot(0, 0, a - 90)));
    }
}

// The horn reaches x -0.65 but the heel stops at 0.42, so the bounds are centred on -0.115 with a
// half width of 0.535. Those are this tool's entries in kBaseCentres and kHeldSizes, and moving
// either end changes both.
void Anvil(MeshKit& k) {
    k.Box({0.46f, 0.1f, 0.3f}, pal::kDarkGrey, At(0, 0.05f, 0));
    k.Box({0.36f, 0.08f, 0.24f}, pal::kDarkGrey, At(0, 0.14f, 0));
    k.Box({0.24f, 0.17f, 0.18f}, pal::kDarkGrey, At(0, 0.265f, 0));
    k.Box({0.62f, 0.16f, 0.3f}, pal::kGrey, At(0, 0.42f, 0));
    k.Box({0.6f, 0.012f, 0.28f}, pal::kSilver, At(0, 0.502f, 0));
    k.shading = Shading::Flat;
    k.Cone(0.08f, 0.34f, pal::kGrey, At({-0.48f, 0.44f, 0}, kAlongX, {1, 1, 1.3f}), 8);
    k.Box({0.12f, 0.1f, 0.18f}, pal::kGrey, At(0.36f, 0.45f, 0));
}

// The ball has radius 0.4 but its centre is at 0.39, so it dips 0.01 below y 0. ToolGripOf makes
// up for this through the 0.085 bottom in kHeldSizes.
void AtlasStone(MeshKit& k) {
    k.shading = Shading::Flat;
    k.Sphere(0.4f, pal::kStone, At(0, 0.39f, 0), 11, 8);
    k.Sphere(1, pal::kGrey, At({0.12f, 0.5f, -0.33f}, Rot(0, 20, 0), {0.09f, 0.06f, 0.05f}), 6, 4);
    k.Sphere(1, pal::kGrey, At({-0.2f, 0.3f, -0.3f}, Rot(0, -30, 0), {0.07f, 0.05f, 0.05f}), 6, 4);
}

void OilDrum(MeshKit& k) {
    k.Cylinder(0.3f, 0.86f, pal::kBlue, At(0, 0.43f, 0), 22);
    for (float y : {0.015f, 0.3f, 0.56f, 0.845f}) k.Torus(0.3f, 0.018f, pal::kNavy, At(0, y, 0), 22, 5);
    k.Cylinder(0.04f, 0.025f, pal::kSilver, At(0.16f, 0.87f, 0.05f), 10);
    // A square plate turned 45 degrees makes the diamond. The dark square in it is set further
    // forward and is slightly thicker, so its face at z -0.309 clears the yellow one at -0.305.
    k.Box({0.2f, 0.2f, 0.03f}, pal::kYellow, At({0, 0.43f, -0.29f}, Rot(0, 0, 45)));
    k.Box({0.08f, 0.08f, 0.034f}, pal::kCharcoal, At({0, 0.43f, -0.292f}, Rot(0, 0, 45)));
}

// The front of the body is at z -0.33, and the panel, door and knobs are placed on or just before
// that plane. The feet are centred on y 0, so they reach -0.015, and the table's bottom is 0.095 -
// 0.015 = 0.080.
void WashingMachine(MeshKit& k) {
    k.RoundedBox({0.7f, 0.78f, 0.66f}, 0.06f, pal::kWhite, At(0, 0.4f, 0));
    k.Box({0.66f, 0.13f, 0.02f}, pal::kSilver, At(0, 0.7f, -0.33f));
    k.Cylinder(0.045f, 0.04f, pal::kDarkGrey, At({0.22f, 0.7f, -0.345f}, kAlongZ), 12);
    k.Box({0.1f, 0.04f, 0.02f}, pal::kTeal, At(-0.2f, 0.7f, -0.342f));
    k.Box({0.04f, 0.04f, 0.02f}, pal::kRed, At(0.06f, 0.7f, -0.342f));
    k.Torus(0.2f, 0.045f, pal::kSilver, At({0, 0.34f, -0.335f}, Rot(90, 0, 0)), 22, 8);
    k.Cylinder(0.19f, 0.02f, pal::kGlass, At({0, 0.34f, -0.33f}, kAlongZ), 20);
    k.Sphere(1, pal::kBlue, At({0.03f, 0.28f, -0.325f}, {}, {0.12f, 0.07f, 0.02f}), 10, 5);
    for (float x : {-0.28f, 0.28f}) k.Box({0.07f, 0.03f, 0.07f}, pal::kCharcoal, At(x, 0.0f, -0.26f));
}

// Handles, magnets and the note straddle the front face at z -0.25, half sunk into the door. The
// feet reach y -0.005, which gives the 0.090 bottom in kHeldSizes.
void Fridge(MeshKit& k) {
    k.RoundedBox({0.56f, 1.0f, 0.5f}, 0.07f, kMint, At(0, 0.52f, 0));
    k.Box({0.5f, 0.014f, 0.02f}, pal::kDarkGrey, At(0, 0.68f, -0.25f));
    k.Capsule(0.02f, 0.12f, pal::kSilver, At(-0.2f, 0.84f, -0.27f), 8, 3);
    k.Capsule(0.02f, 0.2f, pal::kSilver, At(-0.2f, 0.5f, -0.27f), 8, 3);
    k.Box({0.12f, 0.03f, 0.02f}, pal::kSilver, At(0.1f, 0.93f, -0.255f));
    k.Sphere(0.03f, pal::kRed, At(0.08f, 0.42f, -0.25f), 8, 5);
    k.Sphere(0.028f, pal::kYellow, At(0.16f, 0.5f, -0.25f), 8, 5);
    k.Box({0.08f, 0.1f, 0.02f}, pal::kWhite, At({0.12f, 0.3f, -0.254f}, Rot(0, 0, 8)));
    for (float x : {-0.22f, 0.22f}) k.Box({0.06f, 0.03f, 0.06f}, pal::kCharcoal, At(x, 0.01f, -0.18f));
}

void Piano(MeshKit& k) {
    k.Box({1.0f, 0.06f, 0.36f}, pal::kCharcoal, At(0, 0.03f, 0.05f));
    k.RoundedBox({1.0f, 0.66f, 0.32f}, 0.035f, pal::kCharcoal, At(0, 0.55f, 0.06f));
    k.Box({0.94f, 0.3f, 0.28f}, pal::kCharcoal, At(0, 0.2f, 0.06f));
    k.Box({1.04f, 0.03f, 0.36f}, pal::kBlack, At(0, 0.895f, 0.06f));
    k.Box({0.92f, 0.06f, 0.22f}, pal::kCharcoal, At(0, 0.39f, -0.16f));
    k.Box({0.86f, 0.03f, 0.15f}, pal::kWhite, At(0, 0.435f, -0.195f));
    // Black keys in groups of two and three.
    const std::array<int, 7> pattern = {1, 1, 0, 1, 1, 1, 0};
    // The pattern repeats after seven white keys, as in an octave, and a 0 leaves a gap. The steps
    // 2, 6 and 9 are skipped, so the groups run two, three, two and then the first two of the next
    // three.
    for (int i = 0; i < 12; ++i) {
        if (!pattern[static_cast<size_t>(i % 7)]) continue;
        // White keys are 0.068 apart, and the extra 0.034 is half of that, which puts each black
        // key over the join between two white ones. The first lands at x -0.356.
        k.Box({0.03f, 0.025f, 0.085f}, pal::kBlack, At(-0.39f + 0.068f * static_cast<float>(i) + 0.034f, 0.46f, -0.16f));
    }
    k.Box({0.36f, 0.12f, 0.012f}, pal::kBrown, At({0, 0.6f, -0.12f}, Rot(-12, 0, 0)));
    for (float x : {-0.43f, 0.43f}) k.Cylinder(0.026f, 0.34f, pal::kCharcoal, At(x, 0.2f, -0.22f), 10);
    for (float x : {-0.05f, 0.05f}) k.Box({0.04f, 0.015f, 0.06f}, pal::kGold, At(x, 0.07f, -0.14f));
    k.Cylinder(0.02f, 0.08f, pal::kGold, At(0.42f, 0.95f, 0.06f), 8);
}

// ---------------------------------------------------------------- vehicles

void Motorbike(MeshKit& k) {
    // The front wheel is at -x. Both wheels have their centre at a height equal to their radius,
    // 0.17, so they touch y 0 together even though the rear one is wider.
    Wheel(k, {-0.34f, 0.17f, 0}, 0.17f, 0.08f);
    Wheel(k, {0.34f, 0.17f, 0}, 0.17f, 0.1f);
    k.RoundedBox({0.28f, 0.18f, 0.14f}, 0.03f, pal::kDarkGrey, At(0.02f, 0.27f, 0));
    k.Sphere(1, pal::kRed, At({-0.07f, 0.42f, 0}, Rot(0, 0, -8), {0.18f, 0.085f, 0.1f}), 14, 8);
    k.RoundedBox({0.26f, 0.05f, 0.12f}, 0.02f, pal::kBlack, At(0.17f, 0.43f, 0));
    k.RoundedBox({0.24f, 0.04f, 0.11f}, 0.015f, pal::kRed, At({0.33f, 0.38f, 0}, Rot(0, 0, -20)));
    // The tilt about z leans the top of the fork back towards the seat and brings its lower end
    // close to the front axle at x -0.34. Moving the front wheel means moving the fork as well.
    for (float z : {-0.05f, 0.05f}) k.Capsule(0.018f, 0.3f, pal::kSilver, At({-0.295f, 0.34f, z}, Rot(0, 0, -17)), 8, 2);
    k.Capsule(0.016f, 0.22f, pal::kCharcoal, At({-0.245f, 0.52f, 0}, kAlongZ), 8, 2);
    k.Sphere(0.05f, pal::kYellow, At(-0.34f, 0.45f, 0), 10, 6);
    k.Capsule(0.026f, 0.28f, pal::kSilver, At({0.15f, 0.16f, 0.09f}, kAlongX), 10, 3);
}

void Car(MeshKit& k) {
    Wheels(k, 0.3f, 0.12f, 0.2f, 0.12f, 0.08f);
    k.RoundedBox({0.95f, 0.22f, 0.46f}, 0.08f, pal::kRed, At(0, 0.22f, 0));
    k.RoundedBox({0.52f, 0.2f, 0.42f}, 0.07f, pal::kRed, At(0.04f, 0.38f, 0));
    // One glass box runs right through the cabin and shows as windows on both sides. The depths
    // step up from 0.42 for the cabin to 0.43 for the glass and 0.44 for the pillar, so each layer
    // stands 0.005 outside the one before. The same trick makes the windows of the other vehicles.
    k.Box({0.54f, 0.12f, 0.43f}, pal::kGlass, At(0.04f, 0.39f, 0));
    k.Box({0.04f, 0.13f, 0.44f}, pal::kRed, At(0.06f, 0.39f, 0));
    k.RoundedBox({0.99f, 0.05f, 0.44f}, 0.02f, pal::kSilver, At(0, 0.13f, 0));
    for (float z : {-0.14f, 0.14f}) {
        k.Sphere(1, pal::kYellow, At({-0.475f, 0.24f, z}, {}, {0.02f, 0.035f, 0.05f}), 8, 5);
        k.Box({0.02f, 0.04f, 0.08f}, pal::kDarkRed, At(0.475f, 0.25f, z));
    }
}

// Glass and stripe are 0.47 deep against the body's 0.46, so both show on either side. The
// windscreen is a separate thin box, because the side glass ends inside the body, behind the front
// face.
void Van(MeshKit& k) {
    Wheels(k, 0.3f, 0.11f, 0.2f, 0.11f, 0.08f);
    k.RoundedBox({1.0f, 0.46f, 0.46f}, 0.07f, pal::kYellow, At(0.02f, 0.37f, 0));
    k.Box({0.02f, 0.16f, 0.38f}, pal::kGlass, At(-0.475f, 0.49f, 0));
    k.Box({0.2f, 0.14f, 0.47f}, pal::kGlass, At(-0.33f, 0.49f, 0));
    k.Box({0.68f, 0.06f, 0.47f}, pal::kRed, At(0.14f, 0.33f, 0));
    k.RoundedBox({1.03f, 0.05f, 0.44f}, 0.02f, pal::kDarkGrey, At(0.02f, 0.15f, 0));
    for (float z : {-0.15f, 0.15f}) k.Sphere(1, pal::kWhite, At({-0.48f, 0.26f, z}, {}, {0.02f, 0.035f, 0.045f}), 8, 5);
}

// Big and small wheels have centre heights equal to their own radii, 0.24 and 0.13, so all four
// stand on y 0. The front pair is pulled in by the factor 0.85, to z 0.17.
void Tractor(MeshKit& k) {
    for (float z : {-0.2f, 0.2f}) {
        Wheel(k, {0.22f, 0.24f, z}, 0.24f, 0.14f, pal::kYellow);
        Wheel(k, {-0.3f, 0.13f, z * 0.85f}, 0.13f, 0.09f, pal::kYellow);
        k.Box({0.42f, 0.03f, 0.16f}, pal::kGreen, At(0.22f, 0.5f, z));
    }
    k.RoundedBox({0.5f, 0.2f, 0.24f}, 0.04f, pal::kGreen, At(-0.18f, 0.3f, 0));
    k.Box({0.02f, 0.14f, 0.18f}, pal::kDarkGrey, At(-0.43f, 0.3f, 0));
    k.RoundedBox({0.3f, 0.18f, 0.3f}, 0.03f, pal::kGreen, At(0.2f, 0.38f, 0));
    k.Box({0.38f, 0.03f, 0.38f}, pal::kGreen, At(0.2f, 0.7f, 0));
    for (float x : {0.04f, 0.36f})
        for (float z : {-0.16f, 0.16f}) k.Cylinder(0.012f, 0.24f, pal::kDarkGrey, At(x, 0.58f, z), 6);
    k.Box({0.16f, 0.04f, 0.14f}, pal::kBlack, At(0.22f, 0.49f, 0));
    k.Cylinder(0.022f, 0.24f, pal::kCharcoal, At(-0.22f, 0.5f, -0.07f), 8);
}

void Bus(MeshKit& k) {
    Wheels(k, 0.32f, 0.1f, 0.17f, 0.1f, 0.07f);
    k.RoundedBox({1.0f, 0.66f, 0.38f}, 0.06f, pal::kRed, At(0, 0.43f, 0));
    for (float y : {0.36f, 0.62f}) {
        // Each row of windows needs two boxes. This one is deeper than the body, 0.392 against
        // 0.38, and shows on the long sides; the next is longer, 1.012 against 1.0, and shows at
        // front and back. The red bars are 0.396 deep so that they cover the side glass.
        k.Box({0.88f, 0.11f, 0.392f}, pal::kGlass, At(0.02f, y, 0));
        k.Box({1.012f, 0.11f, 0.3f}, pal::kGlass, At(0, y, 0));
        for (int i = 0; i < 5; ++i)
            k.Box({0.025f, 0.12f, 0.396f}, pal::kRed, At(-0.32f + 0.16f * static_cast<float>(i), y, 0));
    }
    k.Box({1.006f, 0.03f, 0.386f}, pal::kCream, At(0, 0.49f, 0));
    k.Box({0.02f, 0.05f, 0.22f}, pal::kYellow, At(-0.505f, 0.7f, 0));
    for (float z : {-0.13f, 0.13f}) k.Sphere(1, pal::kYellow, At({-0.5f, 0.2f, z}, {}, {0.015f, 0.03f, 0.03f}), 8, 5);
}

// The cab and the load box are separate bodies on one chassis. The coloured stripes are 0.386 deep
// against the box's 0.38, so they show on both sides without sharing a plane with it.
void Lorry(MeshKit& k) {
    for (float x : {-0.35f, 0.15f, 0.34f})
        for (float z : {-0.17f, 0.17f}) Wheel(k, {x, 0.1f, z}, 0.1f, 0.07f);
    k.Box({0.98f, 0.06f, 0.3f}, pal::kCharcoal, At(0, 0.15f, 0));
    k.RoundedBox({0.26f, 0.38f, 0.36f}, 0.05f, pal::kBlue, At(-0.36f, 0.32f, 0));
    k.Box({0.02f, 0.14f, 0.3f}, pal::kGlass, At(-0.49f, 0.41f, 0));
    k.Box({0.12f, 0.12f, 0.37f}, pal::kGlass, At(-0.4f, 0.42f, 0));
    k.RoundedBox({0.72f, 0.46f, 0.38f}, 0.03f, pal::kWhite, At(0.13f, 0.4f, 0));
    k.Box({0.72f, 0.06f, 0.386f}, pal::kOrange, At(0.13f, 0.3f, 0));
    k.Box({0.72f, 0.03f, 0.386f}, pal::kGreen, At(0.13f, 0.36f, 0));
    for (float z : {-0.12f, 0.12f}) k.Sphere(1, pal::kYellow, At({-0.49f, 0.2f, z}, {}, {0.015f, 0.03f, 0.03f}), 8, 5);
}

void FireEngine(MeshKit& k) {
    for (float x : {-0.34f, 0.16f, 0.34f})
        for (float z : {-0.17f, 0.17f}) Wheel(k, {x, 0.1f, z}, 0.1f, 0.07f);
    k.RoundedBox({0.98f, 0.34f, 0.38f}, 0.04f, pal::kRed, At(0, 0.29f, 0));
    k.RoundedBox({0.28f, 0.44f, 0.38f}, 0.05f, pal::kRed, At(-0.35f, 0.34f, 0));
    k.Box({0.02f, 0.15f, 0.32f}, pal::kGlass, At(-0.49f, 0.44f, 0));
    k.Box({0.14f, 0.13f, 0.386f}, pal::kGlass, At(-0.38f, 0.44f, 0));
    k.Box({0.984f, 0.03f, 0.386f}, pal::kWhite, At(0, 0.24f, 0));
    for (int i = 0; i < 3; ++i) k.Box({0.16f, 0.14f, 0.39f}, pal::kSilver, At(-0.08f + 0.19f * static_cast<float>(i), 0.34f, 0));
    k.Box({0.06f, 0.04f, 0.1f}, pal::kBlue, At(-0.35f, 0.58f, -0.06f));
    k.Box({0.06f, 0.04f, 0.1f}, pal::kRed, At(-0.35f, 0.58f, 0.06f));
    // The ladder on its turntable.
    k.Cylinder(0.07f, 0.04f, pal::kDarkGrey, At(0.28f, 0.48f, 0), 12);
    // The ladder is drawn level round its own middle and placed as a whole by the group. The -4
    // degree tilt raises the end over the cab. Rungs are 0.07 apart and 0.16 deep, so they reach
    // the middle of both rails.
    k.group = At({0.08f, 0.53f, 0}, Rot(0, 0, -4));
    for (float z : {-0.08f, 0.08f}) k.Box({0.78f, 0.025f, 0.025f}, pal::kSilver, At(0, 0, z));
    for (int i = 0; i < 11; ++i) k.Box({0.016f, 0.02f, 0.16f}, pal::kSilver, At(-0.35f + 0.07f * static_cast<float>(i), 0, 0));
    // The group stays on the kit until it is replaced. Without this reset the yellow reel would be
    // moved and tilted along with the ladder.
    k.group = {};
    k.Cylinder(0.05f, 0.1f, pal::kYellow, At({0.3f, 0.3f, -0.2f}, kAlongZ), 12);
}

void Tank(MeshKit& k) {
    for (float z : {-0.2f, 0.2f}) {
        k.RoundedBox({0.9f, 0.17f, 0.14f}, 0.07f, pal::kCharcoal, At(0, 0.085f, z));
        for (int i = 0; i < 5; ++i)
            k.Cylinder(0.055f, 0.15f, pal::kDarkGrey, At({-0.3f + 0.15f * static_cast<float>(i), 0.085f, z}, kAlongZ), 10);
    }
    k.RoundedBox({0.86f, 0.1f, 0.48f}, 0.03f, pal::kOlive, At(0, 0.2f, 0));
    k.Box({0.74f, 0.1f, 0.34f}, pal::kOlive, At(0.02f, 0.26f, 0));
    k.RoundedBox({0.4f, 0.14f, 0.3f}, 0.06f, pal::kOlive, At(0.06f, 0.37f, 0));
    k.Cylinder(0.06f, 0.03f, pal::kDarkGreen, At(0.14f, 0.45f, 0.05f), 10);
    // The gun makes the model lopsided: with the muzzle ring it reaches x -0.675, while the tracks
    // end at 0.45. The centre is therefore -0.1125 and the half width 0.5625, as held in the two
    // tables.
    k.Cylinder(0.03f, 0.55f, pal::kOlive, At({-0.38f, 0.38f, 0}, kAlongX), 10);
    k.Cylinder(0.042f, 0.07f, pal::kDarkGreen, At({-0.64f, 0.38f, 0}, kAlongX), 10);
    k.Cylinder(0.045f, 0.01f, pal::kYellow, At({0.06f, 0.37f, -0.152f}, kAlongZ), 5);
}

void Locomotive(MeshKit& k) {
    k.Box({0.95f, 0.08f, 0.3f}, pal::kCharcoal, At(0, 0.16f, 0));
    for (float z : {-0.16f, 0.16f}) {
        for (float x : {-0.05f, 0.17f, 0.39f}) {
            k.Cylinder(0.11f, 0.04f, pal::kRed, At({x, 0.12f, z}, kAlongZ), 16);
            k.Cylinder(0.03f, 0.05f, pal::kGold, At({x, 0.12f, z}, kAlongZ), 8);
        }
        k.Cylinder(0.07f, 0.04f, pal::kRed, At({-0.33f, 0.08f, z}, kAlongZ), 12);
        // The factor 1.16 puts the rod at z 0.1856, outside the wheel faces at 0.18, so it runs
        // visibly across the wheels on both sides.
        k.Box({0.46f, 0.02f, 0.02f}, pal::kSilver, At(0.17f, 0.12f, z * 1.16f));
    }
    k.Cylinder(0.14f, 0.6f, pal::kDarkGreen, At({-0.12f, 0.33f, 0}, kAlongX), 18);
    for (float x : {-0.3f, -0.1f, 0.1f}) k.Torus(0.142f, 0.01f, pal::kGold, At({x, 0.33f, 0}, kAlongX), 18, 4);
    k.Cylinder(0.146f, 0.06f, pal::kCharcoal, At({-0.44f, 0.33f, 0}, kAlongX), 18);
    k.Sphere(0.035f, pal::kYellow, At(-0.475f, 0.36f, 0), 8, 5);
    k.Frustum(0.05f, 0.075f, 0.16f, pal::kCharcoal, At(-0.34f, 0.53f, 0), 12);
    k.Sphere(1, pal::kGold, At({-0.1f, 0.47f, 0}, {}, {0.06f, 0.05f, 0.06f}), 10, 6);
    k.RoundedBox({0.28f, 0.36f, 0.32f}, 0.03f, pal::kRed, At(0.33f, 0.38f, 0));
    k.Box({0.34f, 0.03f, 0.36f}, pal::kCharcoal, At(0.33f, 0.575f, 0));
    k.Box({0.1f, 0.1f, 0.33f}, pal::kGlass, At(0.33f, 0.45f, 0));
    // The half turn about y makes the wedge slope towards -x, the front of the engine. Its tip at
    // x -0.59 and the cab roof's end at 0.5 set the bounds of the model.
    k.Wedge({0.12f, 0.12f, 0.28f}, 0.0f, pal::kRed, At({-0.53f, 0.1f, 0}, Rot(0, 180, 0)));
    k.Sphere(0.07f, pal::kWhite, At(-0.33f, 0.68f, 0), 10, 7);
    k.Sphere(0.09f, pal::kWhite, At(-0.25f, 0.8f, 0), 10, 7);
}

// ---------------------------------------------------------------- sea and air

void Yacht(MeshKit& k) {
    k.RoundedBox({0.8f, 0.16f, 0.26f}, 0.07f, pal::kWhite, At(0.04f, 0.1f, 0));
    Bow(k, -0.32f, 0.1f, 0.08f, 0.13f, 0.24f, pal::kWhite);
    k.Box({0.78f, 0.03f, 0.27f}, pal::kBlue, At(0.05f, 0.11f, 0));
    k.Box({0.72f, 0.02f, 0.22f}, pal::kWood, At(0.04f, 0.185f, 0));
    k.RoundedBox({0.26f, 0.08f, 0.16f}, 0.03f, pal::kWhite, At(0.14f, 0.23f, 0));
    k.Box({0.18f, 0.025f, 0.165f}, pal::kNavy, At(0.14f, 0.24f, 0));
    k.Cylinder(0.014f, 0.86f, pal::kSilver, At(-0.06f, 0.62f, 0), 8);
    k.Wedge({0.36f, 0.72f, 0.012f}, 0.0f, pal::kWhite, At(0.13f, 0.6f, 0));
    // The front sail is the same kind of wedge as the main one, turned half round, so the two
    // slope away from the mast in opposite directions.
    k.Wedge({0.3f, 0.62f, 0.012f}, 0.0f, pal::kRed, At({-0.21f, 0.55f, 0}, Rot(0, 180, 0)));
    k.Box({0.08f, 0.04f, 0.006f}, pal::kRed, At(-0.02f, 1.02f, 0));
}

void JetPlane(MeshKit& k) {
    k.Capsule(0.09f, 0.76f, pal::kWhite, At({0, 0.27f, 0}, kAlongX), 14, 5);
    k.Box({0.8f, 0.03f, 0.186f}, pal::kBlue, At(0.02f, 0.24f, 0));
    for (int i = 0; i < 8; ++i)
        k.Sphere(1, pal::kNavy, At({-0.28f + 0.075f * static_cast<float>(i), 0.3f, -0.083f}, {}, {0.014f, 0.018f, 0.01f}), 6, 4);
    k.Sphere(1, pal::kNavy, At({-0.43f, 0.31f, 0}, Rot(0, 0, 30), {0.05f, 0.025f, 0.07f}), 8, 5);
    for (float s : {-1.0f, 1.0f}) {
        // The yaw changes sign with the side, so both wing tips move towards +x and the wings
        // sweep back evenly. With the same sign on both sides one wing would point forward. The
        // tailplanes below follow the same rule.
        k.Box({0.18f, 0.025f, 0.46f}, pal::kBlue, At({0.1f, 0.23f, s * 0.29f}, Rot(0, s * 25, 0)));
        k.Cylinder(0.045f, 0.16f, pal::kSilver, At({0.0f, 0.18f, s * 0.24f}, kAlongX), 12);
        // The dark core is thinner than the engine but 0.005 longer, so it peeps out at both ends
        // and looks like an open intake and exhaust.
        k.Cylinder(0.032f, 0.165f, pal::kCharcoal, At({0.0f, 0.18f, s * 0.24f}, kAlongX), 10);
        k.Box({0.1f, 0.018f, 0.2f}, pal::kBlue, At({0.45f, 0.3f, s * 0.1f}, Rot(0, s * 25, 0)));
        k.Cylinder(0.03f, 0.03f, pal::kCharcoal, At({0.06f, 0.04f, s * 0.07f}, kAlongZ), 10);
        k.Cylinder(0.008f, 0.12f, pal::kGrey, At(0.06f, 0.12f, s * 0.07f), 6);
    }
    k.Wedge({0.2f, 0.24f, 0.02f}, 0.3f, pal::kBlue, At({0.4f, 0.44f, 0}, Rot(0, 180, 0)));
    k.Cylinder(0.025f, 0.03f, pal::kCharcoal, At({-0.3f, 0.04f, 0}, kAlongZ), 10);
    k.Cylinder(0.008f, 0.14f, pal::kGrey, At(-0.3f, 0.12f, 0), 6);
}

void Submarine(MeshKit& k) {
    // The hull's centre is at y 0.22 with a radius of 0.17, which leaves its underside at 0.05.
    // Shifting the whole group down by that much brings it to y 0, like the other models, without
    // changing the heights of the single parts.
    k.group = At(0, -0.05f, 0); // the hull rests on the palm
    k.Capsule(0.17f, 0.62f, pal::kYellow, At({0, 0.22f, 0}, kAlongX), 16, 5);
    k.RoundedBox({0.22f, 0.16f, 0.12f}, 0.05f, pal::kYellow, At(-0.05f, 0.43f, 0));
    k.Cylinder(0.015f, 0.16f, pal::kSilver, At(-0.1f, 0.57f, 0), 8);
    k.Cylinder(0.015f, 0.06f, pal::kSilver, At({-0.125f, 0.64f, 0}, kAlongX), 8);
    for (int i = 0; i < 3; ++i) {
        const float x = -0.2f + 0.16f * static_cast<float>(i);
        k.Torus(0.042f, 0.012f, pal::kSilver, At({x, 0.22f, -0.165f}, Rot(90, 0, 0)), 14, 5);
        k.Cylinder(0.036f, 0.01f, pal::kGlass, At({x, 0.22f, -0.163f}, kAlongZ), 12);
    }
    k.Cone(0.06f, 0.07f, pal::kOrange, At({0.5f, 0.22f, 0}, Rot(0, 0, -90)), 10);
    // Each box is centred on the shaft and so reaches out on both sides. Three boxes 120 degrees
    // apart give six blade tips, 60 degrees apart.
    for (int b = 0; b < 3; ++b)
        k.Box({0.015f, 0.14f, 0.04f}, pal::kOrange, At({0.52f, 0.22f, 0}, Rot(120.0f * static_cast<float>(b), 0, 0)));
    k.Box({0.1f, 0.012f, 0.32f}, pal::kOrange, At(0.38f, 0.22f, 0));
    k.Box({0.1f, 0.26f, 0.012f}, pal::kOrange, At(0.38f, 0.22f, 0));
    k.group = {};
}

void Lighthouse(MeshKit& k) {
    k.shading = Shading::Flat;
    // The rock is centred at y 0.04 with a half height of 0.1, so it goes down to -0.06. With the
    // palm lift that is the 0.035 in kHeldSizes, and ToolGripOf raises the tool by the missing
    // 0.06.
    k.Sphere(1, pal::kStone, At({0, 0.04f, 0}, {}, {0.3f, 0.1f, 0.3f}), 9, 5);
    k.shading = Shading::Smooth;
    for (int i = 0; i < 4; ++i) {
        const float y0 = 0.08f + 0.175f * static_cast<float>(i);
        const float r0 = 0.17f - 0.015f * static_cast<float>(i);
        // Each ring begins with the radius and height at which the one below ends, so the wall has
        // no steps. The radii run from 0.17 to 0.11 and the top is at y 0.78, exactly where the
        // gallery's underside lies. Changing the step in y0 or r0 needs the same change in the
        // Frustum's arguments.
        k.Frustum(r0, r0 - 0.015f, 0.175f, i % 2 ? pal::kWhite : pal::kRed, At(0, y0 + 0.0875f, 0), 18);
    }
    k.RoundedBox({0.07f, 0.11f, 0.03f}, 0.03f, pal::kBrown, At(0, 0.14f, -0.165f));
    k.Box({0.04f, 0.05f, 0.02f}, pal::kNavy, At(0, 0.45f, -0.142f));
    k.Cylinder(0.15f, 0.03f, pal::kCharcoal, At(0, 0.795f, 0), 18);
    k.Torus(0.145f, 0.008f, pal::kCharcoal, At(0, 0.85f, 0), 18, 4);
    k.Cylinder(0.085f, 0.14f, pal::kYellow, At(0, 0.88f, 0), 14);
    k.Cone(0.11f, 0.11f, pal::kRed, At(0, 1.005f, 0), 14);
    k.Sphere(0.02f, pal::kCharcoal, At(0, 1.07f, 0), 8, 5);
}

void CargoShip(MeshKit& k) {
    k.RoundedBox({0.92f, 0.16f, 0.26f}, 0.04f, pal::kNavy, At(0.04f, 0.12f, 0));
    k.Box({0.9f, 0.05f, 0.24f}, pal::kRed, At(0.04f, 0.04f, 0));
    Bow(k, -0.42f, 0.12f, 0.08f, 0.13f, 0.16f, pal::kNavy);
    k.Box({0.92f, 0.012f, 0.262f}, pal::kWhite, At(0.04f, 0.195f, 0));
    constexpr std::array<Color, 6> kBoxes = {pal::kRed, pal::kBlue, pal::kGreen, pal::kOrange, pal::kYellow, pal::kTeal};
    int n = 0;
    for (int layer = 0; layer < 2; ++layer)
        for (int col = 0; col < 4; ++col)
            for (float z : {-0.06f, 0.06f}) {
                // This leaves gaps in the upper layer: columns 0 and 3 on the near side and column
                // 2 on the far side stay empty. Eight boxes below and five above remain.
                if (layer == 1 && (col + (z > 0)) % 3 == 0) continue;
                // Stepping by 5 modulo 6 walks the palette backwards: 0, 5, 4, 3, 2, 1. As n
                // counts only boxes that are placed, boxes added one after another always differ
                // in colour.
                k.Box({0.15f, 0.09f, 0.11f}, kBoxes[static_cast<size_t>((n++ * 5) % 6)],
                      At(-0.33f + 0.16f * static_cast<float>(col), 0.245f + 0.09f * static_cast<float>(layer), z));
            }
    k.RoundedBox({0.14f, 0.24f, 0.22f}, 0.02f, pal::kWhite, At(0.38f, 0.31f, 0));
    k.Box({0.145f, 0.03f, 0.225f}, pal::kNavy, At(0.38f, 0.38f, 0));
    k.Frustum(0.05f, 0.045f, 0.12f, pal::kOrange, At(0.42f, 0.48f, 0), 12);
    k.Cylinder(0.046f, 0.02f, pal::kCharcoal, At(0.42f, 0.545f, 0), 12);
}

void Rocket(MeshKit& k) {
    k.Cylinder(0.14f, 0.6f, pal::kWhite, At(0, 0.42f, 0), 20);
    k.Cone(0.14f, 0.26f, pal::kRed, At(0, 0.85f, 0), 20);
    k.Cylinder(0.142f, 0.05f, pal::kRed, At(0, 0.3f, 0), 20);
    k.Frustum(0.1f, 0.07f, 0.1f, pal::kDarkGrey, At(0, 0.08f, 0), 14);
    k.Torus(0.055f, 0.016f, pal::kSilver, At({0, 0.56f, -0.14f}, Rot(90, 0, 0)), 14, 5);
    k.Cylinder(0.05f, 0.012f, pal::kGlass, At({0, 0.56f, -0.138f}, kAlongZ), 14);
    for (int i = 0; i < 4; ++i) {
        const float a = 45.0f + 90.0f * static_cast<float>(i);
        const float r = a * eng::kDegToRad;
        // The minus sign matters: a yaw of -a turns the wedge's x axis to (cos a, sin a) in x and
        // z, straight out from the hull. Starting at 45 degrees keeps the porthole at -z midway
        // between two fins.
        k.Wedge({0.14f, 0.28f, 0.024f}, 0.25f, pal::kRed, At({0.2f * std::cos(r), 0.14f, 0.2f * std::sin(r)}, Rot(0, -a, 0)));
    }
}

void Windmill(MeshKit& k) {
    k.Cylinder(0.28f, 0.03f, pal::kGreen, At(0, 0.015f, 0), 16);
    k.shading = Shading::Flat;
    // Half of one 45 degree side is 22.5 degrees, so the turn brings flat walls to where the
    // corners were. The door and window then lie on a wall that faces -z.
    k.Frustum(0.24f, 0.15f, 0.62f, pal::kCream, At({0, 0.34f, 0}, Rot(0, 22.5f, 0)), 8);
    k.shading = Shading::Smooth;
    k.Dome(0.17f, 90, pal::kRed, At(0, 0.645f, 0), 14, 5);
    k.RoundedBox({0.09f, 0.16f, 0.03f}, 0.04f, pal::kBrown, At(0, 0.11f, -0.225f));
    k.Box({0.05f, 0.06f, 0.02f}, pal::kNavy, At(0, 0.4f, -0.195f));
    const Vec3 hub{0, 0.64f, -0.2f};
    k.Sphere(0.04f, pal::kCharcoal, At(hub), 10, 6);
    for (int i = 0; i < 4; ++i) {
        // Each pass replaces the group, so a sail is drawn once, pointing up from the hub, and
        // turned into place. The 20 degrees keep the cross from standing upright. The reset after
        // the loop takes the kit back to the model's own frame.
        k.group = At(hub, Rot(0, 0, 20.0f + 90.0f * static_cast<float>(i)));
        k.Box({0.03f, 0.42f, 0.016f}, pal::kWood, At(0, 0.23f, -0.01f));
        k.Box({0.11f, 0.3f, 0.008f}, pal::kWhite, At(0.065f, 0.27f, -0.004f));
        for (int r = 0; r < 3; ++r) k.Box({0.11f, 0.01f, 0.012f}, pal::kWood, At(0.065f, 0.15f + 0.1f * static_cast<float>(r), -0.008f));
    }
    k.group = {};
}

void OilRig(MeshKit& k) {
    for (float x : {-0.25f, 0.25f})
        for (float z : {-0.18f, 0.18f}) k.Cylinder(0.035f, 0.37f, pal::kYellow, At(x, 0.185f, z), 10);
    for (float z : {-0.18f, 0.18f}) k.Box({0.52f, 0.025f, 0.025f}, pal::kYellow, At({0, 0.18f, z}, Rot(0, 0, 33)));
    k.Box({0.72f, 0.06f, 0.5f}, pal::kGrey, At(0, 0.4f, 0));
    k.Box({0.46f, 0.12f, 0.34f}, pal::kWhite, At(0.12f, 0.49f, 0.02f));
    k.Box({0.44f, 0.025f, 0.345f}, pal::kNavy, At(0.12f, 0.5f, 0.02f));
    k.shading = Shading::Flat;
    // A four-sided frustum has its corners on the axes, so the 45 degree turn sets its sides
    // parallel to the deck. The white band takes the same turn to stay flush with the derrick.
    k.Frustum(0.13f, 0.03f, 0.54f, pal::kRed, At({-0.2f, 0.7f, 0}, Rot(0, 45, 0)), 4);
    k.Frustum(0.1f, 0.075f, 0.1f, pal::kWhite, At({-0.2f, 0.55f, 0}, Rot(0, 45, 0)), 4);
    k.shading = Shading::Smooth;
    k.Cylinder(0.13f, 0.02f, pal::kGreen, At(0.2f, 0.56f, 0.04f), 16);
    k.Box({0.015f, 0.005f, 0.09f}, pal::kWhite, At(0.17f, 0.572f, 0.04f));
    k.Box({0.015f, 0.005f, 0.09f}, pal::kWhite, At(0.23f, 0.572f, 0.04f));
    k.Box({0.06f, 0.005f, 0.015f}, pal::kWhite, At(0.2f, 0.572f, 0.04f));
    k.Cylinder(0.02f, 0.16f, pal::kOrange, At(0.3f, 0.5f, -0.18f), 8);
    k.Box({0.4f, 0.025f, 0.025f}, pal::kOrange, At({0.16f, 0.65f, -0.18f}, Rot(0, 0, -22)));
    // The tilted boom ends near x 0.583, y 0.556, and the flame cones are placed on that end by
    // hand. A new length or angle for the boom means moving them too.
    k.Box({0.3f, 0.02f, 0.02f}, pal::kGrey, At({0.46f, 0.47f, 0}, Rot(0, 0, 35)));
    k.Cone(0.04f, 0.1f, pal::kOrange, At(0.59f, 0.6f, 0), 8);
    k.Cone(0.022f, 0.07f, pal::kYellow, At(0.59f, 0.59f, -0.01f), 8);
}

void CruiseShip(MeshKit& k) {
    k.RoundedBox({0.96f, 0.2f, 0.28f}, 0.05f, pal::kWhite, At(0.04f, 0.13f, 0));
    k.Box({0.94f, 0.07f, 0.26f}, pal::kNavy, At(0.04f, 0.04f, 0));
    k.Box({0.96f, 0.02f, 0.284f}, pal::kRed, At(0.04f, 0.085f, 0));
    Bow(k, -0.44f, 0.13f, 0.1f, 0.14f, 0.16f, pal::kWhite);
    k.Box({0.9f, 0.02f, 0.286f}, pal::kNavy, At(0.04f, 0.16f, 0));
    const std::array<Vec3, 3> decks = {Vec3{0.8f, 0.09f, 0.24f}, Vec3{0.62f, 0.09f, 0.22f}, Vec3{0.42f, 0.08f, 0.2f}};
    for (size_t d = 0; d < decks.size(); ++d) {
        // Decks are stacked 0.09 apart, and each is shorter and set 0.03 further back. The front
        // edges fall at x -0.34, -0.22 and -0.09, while the rear ones move only from 0.46 to 0.40
        // and 0.33, so most of the stepping is at the bow.
        const float y = 0.275f + 0.09f * static_cast<float>(d);
        const float x = 0.06f + 0.03f * static_cast<float>(d);
        k.RoundedBox(decks[d], 0.02f, pal::kWhite, At(x, y, 0));
        // The window band is 0.006 deeper than its deck, which shows it on both sides, but 0.02
        // shorter, so its ends stay hidden inside.
        k.Box({decks[d].x - 0.02f, 0.025f, decks[d].z + 0.006f}, pal::kSky, At(x, y + 0.005f, 0));
    }
    for (float x : {0.18f, 0.32f}) {
        k.Frustum(0.05f, 0.045f, 0.14f, pal::kRed, At(x, 0.55f, 0), 12);
        k.Cylinder(0.046f, 0.02f, pal::kCharcoal, At(x, 0.625f, 0), 12);
    }
    for (int i = 0; i < 4; ++i)
        for (float z : {-0.13f, 0.13f})
            k.Capsule(0.018f, 0.05f, pal::kOrange, At({-0.22f + 0.14f * static_cast<float>(i), 0.225f, z}, kAlongX), 8, 2);
}

// ---------------------------------------------------------------- buildings and landmarks

void Castle(MeshKit& k) {
    k.Box({0.84f, 0.04f, 0.62f}, pal::kGreen, At(0, 0.02f, 0));
    for (float z : {-0.22f, 0.22f}) {
        k.Box({0.62f, 0.34f, 0.06f}, pal::kStone, At(0, 0.21f, z));
        for (int i = 0; i < 6; ++i)
            k.Box({0.05f, 0.05f, 0.07f}, pal::kStone, At(-0.25f + 0.1f * static_cast<float>(i), 0.405f, z));
    }
    for (float x : {-0.31f, 0.31f}) k.Box({0.06f, 0.34f, 0.44f}, pal::kStone, At(x, 0.21f, 0));
    k.Box({0.26f, 0.58f, 0.26f}, pal::kStone, At(0, 0.33f, 0.05f));
    k.shading = Shading::Flat;
    // Turned 45 degrees, the four-sided roof lines up with the keep. Its radius runs to the
    // corners, so half a side is 0.2 * cos 45 = 0.141, a small overhang over the keep's 0.13.
    k.Cone(0.2f, 0.22f, pal::kRed, At({0, 0.73f, 0.05f}, Rot(0, 45, 0)), 4);
    k.shading = Shading::Smooth;
    for (float x : {-0.31f, 0.31f})
        for (float z : {-0.22f, 0.22f}) {
            k.Cylinder(0.09f, 0.52f, pal::kStone, At(x, 0.3f, z), 14);
            k.Cone(0.115f, 0.2f, pal::kBlue, At(x, 0.66f, z), 14);
        }
    k.RoundedBox({0.14f, 0.2f, 0.02f}, 0.06f, pal::kBrown, At(0, 0.12f, -0.255f));
    for (float x : {-0.06f, 0.06f}) k.Box({0.035f, 0.06f, 0.02f}, pal::kCharcoal, At(x, 0.5f, -0.082f));
    k.Cylinder(0.006f, 0.16f, pal::kCharcoal, At(0, 0.92f, 0.05f), 6);
    k.Box({0.09f, 0.055f, 0.006f}, pal::kYellow, At(0.045f, 0.965f, 0.05f));
}

void Skyscraper(MeshKit& k) {
    k.shading = Shading::Flat;
    k.Box({0.46f, 0.06f, 0.46f}, pal::kGrey, At(0, 0.03f, 0));
    struct Tier {
        float width, bottom, height;
    };
    // The tiers must meet: each bottom is the bottom plus the height of the one before, 0.06 + 0.5
    // = 0.56 and 0.56 + 0.3 = 0.86. The last ends at 1.04, where the mast begins.
    const std::array<Tier, 3> tiers = {Tier{0.36f, 0.06f, 0.5f}, Tier{0.29f, 0.56f, 0.3f}, Tier{0.21f, 0.86f, 0.18f}};
    for (const Tier& t : tiers) {
        k.Box({t.width, t.height, t.width}, pal::kGlass, At(0, t.bottom + t.height / 2, 0));
        // The bands stop 0.02 short of the tier's top so that none runs into the silver plate
        // there. The second tier gets four, at 0.62, 0.69, 0.76 and 0.83.
        for (float y = t.bottom + 0.06f; y < t.bottom + t.height - 0.02f; y += 0.07f)
            k.Box({t.width + 0.008f, 0.012f, t.width + 0.008f}, pal::kWhite, At(0, y, 0));
        for (float sx : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f})
                k.Box({0.02f, t.height, 0.02f}, pal::kSilver, At(sx * t.width / 2, t.bottom + t.height / 2, sz * t.width / 2));
        k.Box({t.width + 0.03f, 0.02f, t.width + 0.03f}, pal::kSilver, At(0, t.bottom + t.height, 0));
    }
    k.shading = Shading::Smooth;
    k.Cylinder(0.012f, 0.18f, pal::kSilver, At(0, 1.13f, 0), 8);
    k.Sphere(0.015f, pal::kRed, At(0, 1.225f, 0), 8, 5);
}

void Pyramid(MeshKit& k) {
    k.shading = Shading::Flat;
    constexpr float kBase = 0.62f, kHeight = 0.6f;
    for (int i = 0; i < 5; ++i) {
        const float y0 = 0.1f * static_cast<float>(i), y1 = y0 + 0.1f;
        // The radius falls in a straight line from kBase at the ground to nothing at kHeight, so
        // the five layers form one even slope. The topmost goes from 0.207 down to 0.103, a sixth
        // of kBase, which is where the gold cap takes over.
        k.Frustum(kBase * (1 - y0 / kHeight), kBase * (1 - y1 / kHeight), 0.1f, i % 2 ? kSandDark : pal::kSand,
                  At({0, (y0 + y1) / 2, 0}, Rot(0, 45, 0)), 4);
    }
    // The cap is made 0.004 wider than the layer under it, so a thin gold lip covers the join.
    k.Cone(kBase / 6 + 0.004f, 0.1f, pal::kGold, At({0, 0.55f, 0}, Rot(0, 45, 0)), 4);
    // A palm tree beside it.
    k.shading = Shading::Smooth;
    k.Capsule(0.018f, 0.22f, pal::kBrown, At({0.42f, 0.13f, -0.3f}, Rot(0, 0, 8)), 8, 2);
    k.shading = Shading::Flat;
    for (int i = 0; i < 5; ++i) {
        const float a = 72.0f * static_cast<float>(i);
        k.Box({0.16f, 0.012f, 0.05f}, pal::kGreen, At({0.405f, 0.26f, -0.3f}, Rot(0, a, -25) * Rot(0, 0, 0)));
    }
}

void Iceberg(MeshKit& k) {
    k.Cylinder(0.46f, 0.04f, pal::kWater, At(0, 0.02f, 0), 16);
    k.shading = Shading::Flat;
    k.Cone(0.3f, 0.74f, pal::kIce, At({-0.05f, 0.41f, 0}, Rot(0, 15, 4)), 6);
    k.Cone(0.23f, 0.46f, pal::kWhite, At({0.19f, 0.27f, 0.05f}, Rot(0, 20, -10)), 5);
    k.Cone(0.2f, 0.36f, pal::kSky, At({-0.26f, 0.22f, -0.05f}, Rot(0, 10, 12)), 5);
    // This ball reaches y -0.07, below the water disc, and is the lowest part of the model. It
    // sets the 0.025 bottom in kHeldSizes, from which ToolGripOf works out a raise of 0.07.
    k.Sphere(0.2f, pal::kWhite, At(0.06f, 0.13f, -0.1f), 6, 4);
    k.Sphere(0.16f, pal::kIce, At(-0.2f, 0.1f, 0.12f), 6, 4);
}

void Volcano(MeshKit& k) {
    k.Cylinder(0.5f, 0.03f, pal::kGreen, At(0, 0.015f, 0), 18);
    k.shading = Shading::Flat;
    k.Frustum(0.47f, 0.13f, 0.5f, pal::kBrown, At(0, 0.27f, 0), 11);
    k.Frustum(0.49f, 0.42f, 0.1f, kRockDark, At(0, 0.07f, 0), 11);
    k.shading = Shading::Smooth;
    k.Cylinder(0.12f, 0.02f, pal::kOrange, At(0, 0.515f, 0), 14);
    k.Sphere(1, pal::kYellow, At({0, 0.52f, 0}, {}, {0.08f, 0.03f, 0.08f}), 10, 5);
    // Each stream is drawn on the -z side and swung round the cone by its yaw. Two of them stay
    // near the front, where the camera looks, and the third runs down the back.
    for (float yaw : {-20.0f, 35.0f, 160.0f}) {
        k.group = At({0, 0, 0}, Rot(0, yaw, 0));
        k.Capsule(0.032f, 0.3f, pal::kOrange, At({0, 0.3f, -0.29f}, Rot(-33, 0, 0), {1, 1, 0.6f}), 8, 3);
    }
    k.group = {};
    k.Sphere(0.09f, kSmoke, At(0.02f, 0.66f, 0), 10, 7);
    k.Sphere(0.11f, kSmoke, At(0.1f, 0.79f, 0.02f), 10, 7);
    k.Sphere(0.12f, kSmoke, At(-0.02f, 0.93f, 0), 10, 7);
}

void Mountain(MeshKit& k) {
    k.Cylinder(0.5f, 0.03f, pal::kGreen, At(0, 0.015f, 0), 18);
    k.shading = Shading::Flat;
    k.Cone(0.35f, 0.8f, pal::kGrey, At({-0.08f, 0.43f, 0.02f}, Rot(0, 10, 0)), 7);
    // The snow cap repeats the peak's seven sides and its turn, so the facets line up. At its
    // lower edge, y 0.505, the rock has a radius of about 0.142 against the snow's 0.147, which
    // keeps the snow outside.
    k.Cone(0.147f, 0.33f, pal::kWhite, At({-0.08f, 0.67f, 0.02f}, Rot(0, 10, 0)), 7);
    k.Cone(0.28f, 0.56f, pal::kStone, At({0.22f, 0.31f, -0.03f}, Rot(0, 40, 0)), 6);
    k.Cone(0.095f, 0.19f, pal::kWhite, At({0.22f, 0.495f, -0.03f}, Rot(0, 40, 0)), 6);
    k.Cone(0.22f, 0.3f, pal::kDarkGreen, At(-0.3f, 0.18f, -0.12f), 6);
    for (int i = 0; i < 4; ++i) {
        const float x = -0.05f + 0.1f * static_cast<float>(i);
        k.Cone(0.04f, 0.12f, pal::kDarkGreen, At(x, 0.09f, -0.36f + 0.02f * static_cast<float>(i % 2)), 6);
    }
}

// ---------------------------------------------------------------- space

void Asteroid(MeshKit& k) {
    k.shading = Shading::Flat;
    const Vec3 c{0, 0.38f, 0};
    k.Sphere(0.34f, kRock, At(c, Rot(20, 30, 10), {1.15f, 0.85f, 1.0f}), 9, 6);
    k.Sphere(0.18f, kRock, At(0.24f, 0.5f, 0.05f), 7, 5);
    k.Sphere(0.16f, kRockDark, At(-0.26f, 0.3f, -0.06f), 7, 5);
    k.Sphere(0.14f, kRock, At(0.05f, 0.14f, 0.12f), 7, 5);
    // Flat shading is for the lumps of rock. The craters come after this change, so their rims are
    // smooth.
    k.shading = Shading::Smooth;
    Crater(k, c, 0.3f, {-0.3f, 0.4f, -1}, 0.06f, kRockDark, kRock);
    Crater(k, c, 0.3f, {0.4f, -0.2f, -1}, 0.045f, kRockDark, kRock);
}

void Moon(MeshKit& k) {
    const Vec3 c{0, 0.45f, 0};
    k.Sphere(0.44f, kMoonGrey, At(c), 24, 16);
    // All the craters have a negative z in their direction, which puts them on the half turned to
    // the camera. The directions need no particular length, as Crater normalises them.
    Crater(k, c, 0.44f, {-0.35f, 0.35f, -1}, 0.09f, kCraterGrey, kMoonGrey);
    Crater(k, c, 0.44f, {0.4f, 0.1f, -1}, 0.06f, kCraterGrey, kMoonGrey);
    Crater(k, c, 0.44f, {0.05f, -0.45f, -1}, 0.07f, kCraterGrey, kMoonGrey);
    Crater(k, c, 0.44f, {0.3f, 0.75f, -0.6f}, 0.05f, kCraterGrey, kMoonGrey);
    Crater(k, c, 0.44f, {-0.8f, -0.2f, -0.5f}, 0.05f, kCraterGrey, kMoonGrey);
    Crater(k, c, 0.44f, {-0.1f, 0.05f, -1}, 0.035f, kCraterGrey, kMoonGrey);
}

void Planet(MeshKit& k) {
    const Vec3 c{0, 0.44f, 0};
    k.Sphere(0.42f, pal::kWater, At(c), 24, 16);
    Patch(k, c, 0.415f, {-0.4f, 0.3f, -1}, {0.17f, 0.13f, 0.03f}, pal::kGreen, 20);
    Patch(k, c, 0.415f, {0.35f, -0.25f, -1}, {0.14f, 0.19f, 0.03f}, pal::kGreen, -15);
    Patch(k, c, 0.415f, {0.5f, 0.45f, -0.6f}, {0.1f, 0.07f, 0.03f}, pal::kSand, 0);
    Patch(k, c, 0.415f, {-0.8f, -0.5f, -0.4f}, {0.12f, 0.09f, 0.03f}, pal::kGreen, 40);
    Patch(k, c, 0.415f, {0.9f, 0.1f, 0.3f}, {0.15f, 0.1f, 0.03f}, pal::kGreen, 10);
    // The clouds sit at 0.43, above the land's 0.415. Their tops reach 0.45 against 0.445, so a
    // cloud crossing land stays visible.
    Patch(k, c, 0.43f, {0.05f, 0.15f, -1}, {0.12f, 0.035f, 0.02f}, pal::kWhite, 5);
    Patch(k, c, 0.43f, {-0.3f, -0.55f, -1}, {0.1f, 0.03f, 0.02f}, pal::kWhite, -10);
    Patch(k, c, 0.41f, {0, 1, 0}, {0.16f, 0.16f, 0.04f}, pal::kWhite);
    // The southern cap goes slightly below y 0, which is why this row of kHeldSizes begins at
    // 0.087 and not at 0.095.
    Patch(k, c, 0.41f, {0, -1, 0}, {0.12f, 0.12f, 0.04f}, pal::kWhite);
}

void RingedPlanet(MeshKit& k) {
    const Vec3 c{0, 0.31f, 0};
    constexpr Color kBody{0.96f, 0.76f, 0.46f, 1}, kBand{0.86f, 0.55f, 0.3f, 1}, kPale{0.99f, 0.9f, 0.66f, 1};
    k.Sphere(0.3f, kBody, At(c), 22, 15);
    const std::array<float, 4> lats = {-38, -14, 10, 34};
    for (size_t i = 0; i < lats.size(); ++i) {
        const float lat = lats[i] * eng::kDegToRad;
        // A band at a given latitude is a ring of radius 0.3 * cos(lat) at height 0.3 * sin(lat),
        // which keeps its middle on the ball's surface. At -38 degrees that is a radius of 0.236,
        // 0.185 below the centre.
        k.Torus(0.3f * std::cos(lat), 0.012f, i % 2 ? kPale : kBand, At(c + Vec3{0, 0.3f * std::sin(lat), 0}), 22, 5);
    }
    const eng::Quat tilt = Rot(14, 0, 16);
    // A y scale of 0.08 presses the tube into a flat ring. It covers radii 0.43 to 0.57 and the
    // inner ring 0.37 to 0.43, so the two touch without overlapping and clear the ball at 0.3.
    // Both need the same tilt to lie in one plane.
    k.Torus(0.5f, 0.07f, kPale, At(c, tilt, {1, 0.08f, 1}), 36, 8);
    k.Torus(0.4f, 0.03f, kBand, At(c, tilt, {1, 0.08f, 1}), 32, 6);
}

void Sun(MeshKit& k) {
    const Vec3 c{0, 0.47f, 0};
    k.Sphere(0.32f, pal::kYellow, At(c), 22, 15);
    for (int i = 0; i < 12; ++i) {
        const float a = 30.0f * static_cast<float>(i);
        const float r = a * eng::kDegToRad;
        const float len = i % 2 ? 0.12f : 0.17f;
        // Adding len / 2 puts the base of long and short rays alike at 0.33, just off the ball's
        // 0.32; the tips reach 0.5 and 0.45. As with the tyre's blocks, a - 90 turns the cone's +y
        // tip outward.
        k.Cone(0.065f, len, pal::kOrange, At(c + Vec3{std::cos(r), std::sin(r), 0} * (0.33f + len / 2), Rot(0, 0, a - 90)), 8);
    }
    // A happy face.
    for (float s : {-1.0f, 1.0f}) {
        k.Sphere(1, pal::kBrown, Facing(c + Vec3{s * 0.1f, 0.07f, -0.3f}, {s * 0.3f, 0.2f, -1}, {0.03f, 0.045f, 0.02f}), 8, 5);
        k.Sphere(1, pal::kOrange, Facing(c + Vec3{s * 0.17f, -0.04f, -0.26f}, {s * 0.5f, -0.1f, -1}, {0.045f, 0.03f, 0.02f}), 8, 5);
    }
    // The inner placement flattens the dome and turns it upside down, which makes the curve of a
    // smile. Composing it with the Facing frame afterwards sets the finished mouth on the ball.
    k.Dome(1, 90, pal::kDarkRed, Compose(Facing(c + Vec3{0, -0.06f, -0.31f}, {0, -0.2f, -1}, {1, 1, 1}),
                                         At({0, 0, 0}, Rot(0, 0, 180), {0.09f, 0.06f, 0.02f})), 12, 4);
}

void BlackHole(MeshKit& k) {
    const Vec3 c{0, 0.25f, 0};
    k.Sphere(0.24f, kVoid, At(c), 18, 12);
    const eng::Quat tilt = Rot(-16, 0, 8);
    // The four tilted rings share one centre, tilt and flattening, so they read as a single disc.
    // The inner three overlap: yellow from 0.415 to 0.505, orange from 0.29 to 0.43, white from
    // 0.25 to 0.31.
    k.Torus(0.56f, 0.02f, pal::kPurple, At(c, tilt, {1, 0.15f, 1}), 34, 5);
    k.Torus(0.46f, 0.045f, pal::kYellow, At(c, tilt, {1, 0.15f, 1}), 32, 6);
    k.Torus(0.36f, 0.07f, pal::kOrange, At(c, tilt, {1, 0.15f, 1}), 30, 7);
    k.Torus(0.28f, 0.03f, pal::kWhite, At(c, tilt, {1, 0.15f, 1}), 26, 5);
    // This ring ignores the tilt and stands upright round the ball, facing along z. It reaches
    // below y 0, so ToolGripOf raises the model by 0.035.
    k.Torus(0.265f, 0.022f, pal::kOrange, At(c, Rot(90, 0, 0)), 26, 5);
}

using Builder = void (*)(MeshKit&);
// The builders are plain functions that add parts to a kit, so the table can be constexpr and
// needs no state.
struct ToolModel {
    Builder build;
    bool onPalm; // rests on the palm (its base kPalm above the grip)
};

// The position in this table is the tool's index throughout the code. kHeldSizes, kBaseCentres and
// the cases of HandWeightGrip follow the same order, so inserting or moving a tool means changing
// them together. The entries marked false are 0 to 2, the ones HandWeightGrip deals with.
constexpr std::array<ToolModel, 40> kTools = {{
    {Dumbbell, false},   {Kettlebell, false}, {Barbell, false},    {Tyre, true},       {Anvil, true},
    {AtlasStone, true},  {OilDrum, true},     {WashingMachine, true}, {Fridge, true},  {Piano, true},
    {Motorbike, true},   {Car, true},         {Van, true},         {Tractor, true},    {Bus, true},
    {Lorry, true},       {FireEngine, true},  {Tank, true},        {Locomotive, true}, {Yacht, true},
    {JetPlane, true},    {Submarine, true},   {Lighthouse, true},  {CargoShip, true},  {Rocket, true},
    {Windmill, true},    {OilRig, true},      {CruiseShip, true},  {Castle, true},     {Skyscraper, true},
    {Pyramid, true},     {Iceberg, true},     {Volcano, true},     {Mountain, true},   {Asteroid, true},
    {Moon, true},        {Planet, true},      {RingedPlanet, true}, {Sun, true},       {BlackHole, true},
}};

// The height of each tool model (lowest and highest y) and half its width (x), from the built
// models like the base centres (a test checks them), so a tool held overhead can be sized and
// gripped without its mesh.
struct HeldSize {
    // Heights are measured from the fist's centre before any scale, with the palm lift included
    // for onPalm tools. halfWidth is half the x extent of the bounds, taken from their middle and
    // not from x 0.
    float bottom, top, halfWidth;
};
// These numbers are copies of what the builders produce. A change to a part at the edge of a model
// must be carried over here, or ToolGripOf will size and raise the tool by the old shape.
constexpr std::array<HeldSize, 40> kHeldSizes = {{
    {-0.165f, 0.165f, 0.490f}, // 0
    {-0.810f, 0.038f, 0.300f}, // 1
    {-0.240f, 0.240f, 0.680f}, // 2
    {0.085f, 0.945f, 0.430f}, // 3
    {0.095f, 0.615f, 0.535f}, // 4
    {0.085f, 0.885f, 0.392f}, // 5
    {0.093f, 0.977f, 0.318f}, // 6
    {0.080f, 0.885f, 0.350f}, // 7
    {0.090f, 1.115f, 0.280f}, // 8
    {0.095f, 1.085f, 0.520f}, // 9
    {0.095f, 0.631f, 0.510f}, // 10
    {0.095f, 0.575f, 0.495f}, // 11
    {0.095f, 0.695f, 0.517f}, // 12
    {0.095f, 0.810f, 0.450f}, // 13
    {0.095f, 0.855f, 0.510f}, // 14
    {0.095f, 0.725f, 0.497f}, // 15
    {0.095f, 0.695f, 0.496f}, // 16
    {0.095f, 0.560f, 0.562f}, // 17
    {0.105f, 0.985f, 0.545f}, // 18
    {0.115f, 1.145f, 0.500f}, // 19
    {0.106f, 0.655f, 0.506f}, // 20
    {0.095f, 0.700f, 0.508f}, // 21
    {0.035f, 1.185f, 0.276f}, // 22
    {0.110f, 0.650f, 0.540f}, // 23
    {0.095f, 1.075f, 0.199f}, // 24
    {0.095f, 1.171f, 0.436f}, // 25
    {0.095f, 1.065f, 0.495f}, // 26
    {0.100f, 0.730f, 0.560f}, // 27
    {0.095f, 1.095f, 0.425f}, // 28
    {0.095f, 1.335f, 0.230f}, // 29
    {0.095f, 0.695f, 0.459f}, // 30
    {0.025f, 0.874f, 0.460f}, // 31
    {0.095f, 1.145f, 0.500f}, // 32
    {0.095f, 0.930f, 0.510f}, // 33
    {0.095f, 0.775f, 0.404f}, // 34
    {0.105f, 0.985f, 0.440f}, // 35
    {0.087f, 0.983f, 0.433f}, // 36
    {0.105f, 0.705f, 0.548f}, // 37
    {0.115f, 1.015f, 0.500f}, // 38
    {0.060f, 0.630f, 0.574f}, // 39
}};

// Held overhead, a load is shown at most this tall (one-hand units), so that even a tower stays
// within about half a body height above the head.
constexpr float kOverheadHeight = 1.05f;

// The turns of the hand weights: the dumbbell's bar along z (front to back), its plates either
// side of the fist, clear of any hair and nothing of it crossing in front of the face; the bell of the kettlebell hangs down and out
// over the back of the wrist. The barbell lies across both fists, along x.
ToolGrip HandWeightGrip(int index) {
    // ToolGripOf calls this for tools that are not onPalm, so index is 0, 1 or 2 here. Fields not
    // set below keep the defaults of ToolGrip.
    ToolGrip g;
    switch (index) {
    case 0: // dumbbell: the middle of its bar
        // Either quarter turn lays the bar along z. The opposite signs make the two hands mirror
        // images of each other.
        g.turnRight = Rot(0, -90, 0);
        g.turnLeft = Rot(0, 90, 0);
        break;
    case 1: // kettlebell: the top of its handle
        // The right-hand factor acts first: a quarter turn about y, then the swing about z, and
        // swapping them would give another pose. The swing takes the bell 62 degrees from straight
        // down, towards -x in the right hand and towards +x in the left.
        g.turnRight = Rot(0, 0, -62) * Rot(0, 90, 0);
        g.turnLeft = Rot(0, 0, 62) * Rot(0, 90, 0);
        break;
    default: // barbell: the middle of its bar, a long bar for a wide grip
        g.kind = GripKind::BothHands;
        g.scale = kBarScale;
        // The half width is passed on unscaled, next to the scale. A caller that wants the size
        // shown multiplies them: 0.68 * 1.6 = 1.088.
        g.halfWidth = kHeldSizes[2].halfWidth;
        break;
    }
    return g;
}

// The middle of each tool model's base (x and z of the centre of its bounds), worked out from the
// built models once and kept here, so placing a tool in a hand needs no mesh (a test checks these
// against the models).
constexpr std::array<std::array<float, 2>, 40> kBaseCentres = {{
    {0.0f, 0.0f}, // 0
    {0.0f, -0.00977882743f}, // 1
    {0.0f, -1.49011612e-08f}, // 2
    {0.0f, 0.0f}, // 3
    {-0.11499998f, 0.0f}, // 4
    {0.00810138881f, 0.0f}, // 5
    {0.0f, -1.49011612e-08f}, // 6
    {0.0f, -0.025000006f}, // 7
    {0.0f, -0.0200000107f}, // 8
    {0.0f, -0.0149999857f}, // 9
    {0.0f, 0.0f}, // 10
    {0.0f, -7.4505806e-09f}, // 11
    {0.0179894269f, 0.0f}, // 12
    {0.00999999046f, 0.0f}, // 13
    {-0.00450000167f, 0.0f}, // 14
    {-0.00713291764f, 0.0f}, // 15
    {-0.00399999321f, -0.0194999948f}, // 16
    {-0.112500012f, 0.0f}, // 17
    {-0.0449999869f, 0.0f}, // 18
    {-0.0600000024f, 0.0f}, // 19
    {0.0312662721f, 0.0f}, // 20
    {0.0275000185f, -0.00320634246f}, // 21
    {0.00860334933f, 1.49011612e-08f}, // 22
    {-0.0399999917f, 0.0f}, // 23
    {0.0f, -7.4505806e-09f}, // 24
    {-1.49011612e-08f, 0.0f}, // 25
    {0.13499999f, 0.0f}, // 26
    {-0.0399999917f, 0.0f}, // 27
    {0.0f, 0.0f}, // 28
    {0.0f, 0.0f}, // 29
    {0.0209986567f, -1.49011612e-08f}, // 30
    {0.0f, 0.0f}, // 31
    {0.0f, 0.0f}, // 32
    {-0.00999999046f, 0.0f}, // 33
    {0.00704531372f, 0.00688353181f}, // 34
    {0.0f, -0.00559440255f}, // 35
    {0.0134395957f, -0.012907356f}, // 36
    {0.0f, 0.0f}, // 37
    {0.0f, -0.00730197132f}, // 38
    {0.0f, 0.0f}, // 39
}};

} // namespace

eng::Vec3 ToolBaseCentre(int index) {
    // The check comes before the cast, since a negative index turned into size_t would become a
    // huge one.
    if (index < 0 || index >= static_cast<int>(kBaseCentres.size())) return {};
    const auto& c = kBaseCentres[static_cast<size_t>(index)];
    // Only x and z come from the table. Height is left at 0 because ToolGripOf deals with it
    // through the raise.
    return {c[0], 0, c[1]};
}

ToolGrip ToolGripOf(int index) {
    // An index outside the table gives a default grip, so callers get a usable value and no table
    // is read out of range.
    if (index < 0 || index >= static_cast<int>(kTools.size())) return {};
    if (!kTools[static_cast<size_t>(index)].onPalm) return HandWeightGrip(index);
    const HeldSize& size = kHeldSizes[static_cast<size_t>(index)];
    ToolGrip g;
    g.kind = GripKind::Overhead;
    // The fists go under the middle of the base, so the tool balances on them; a model with a
    // part below its base (a keel, the ice under the water) is raised to rest on that part.
    const float raise = std::max(0.0f, kPalm - size.bottom);
    // Lowering the grip point has the effect of raising the tool, because HeldPosition negates it.
    // The lighthouse bottoms at 0.035, so raise is 0.06 and its lowest part ends up at kPalm. A
    // tool whose bottom is already above kPalm gets a raise of 0 and is not pulled down.
    g.grip = ToolBaseCentre(index) - Vec3{0, raise, 0};
    // The raise counts towards the height. The anvil gives 1.05 / 0.615 = 1.71 and is held to
    // 1.25; the lighthouse gives 1.05 / (1.185 + 0.06) = 0.84 and is shown smaller than in its own
    // units.
    g.scale = std::min(kOverheadScale, kOverheadHeight / (size.top + raise));
    g.halfWidth = size.halfWidth;
    g.base = kPalm;
    return g;
}

eng::Vec3 HeldPosition(const ToolGrip& grip, bool rightHand) {
    // Solves position + rotation * grip = 0, so the grip point lands on the origin of the hand
    // once the tool is turned. The turn must be the one from HeldRotation for the same hand.
    // grip.scale is not applied here, so the result is in the model's own units.
    return HeldRotation(grip, rightHand).Rotate(grip.grip) * -1.0f;
}

eng::Quat HeldRotation(const ToolGrip& grip, bool rightHand) { return rightHand ? grip.turnRight : grip.turnLeft; }

eng::Mesh BuildTool(int index) {
    // An unknown index gives a default mesh and calls no builder.
    if (index < 0 || index >= static_cast<int>(kTools.size())) return {};
    const ToolModel& model = kTools[static_cast<size_t>(index)];
    MeshKit k;
    // Parts are placed from their base; a palm rest lifts the whole model off the fist.
    if (model.onPalm) {
        // The model is built in a kit of its own and then appended with the lift. Setting a group
        // on the outer kit would not do, because several builders assign k.group themselves and
        // clear it afterwards, which would lose the lift for part of the model.
        MeshKit inner;
        model.build(inner);
        k.Append(inner.Build(""), At(0, kPalm, 0));
    } else {
        // Hand weights are modelled round their grip at the origin, so they go in without a lift.
        model.build(k);
    }
    return k.Build("tool/" + std::to_string(index));
}

} // namespace models
