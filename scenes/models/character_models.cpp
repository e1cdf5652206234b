// character_models.cpp: the character's body parts with their muscle shape, and the hats and hair
// of the skins.
#include "scenes/models/character_models.h"

#include "scenes/models/builders.h"
#include "scenes/models/mesh_kit.h"
#include "scenes/models/models.h"
#include "scenes/models/palette.h"

#include <array>
#include <cmath>
#include <mutex>

namespace models {

using eng::Color;
using eng::Vec3;
namespace pal = palette;

namespace {

struct Outfit {
    Color top, topTrim, shorts, shortsTrim, shoe, sole, band, badge;
};

Outfit OutfitOf(bool girl) {
    if (girl) return {pal::kPink, pal::kWhite, pal::kPurple, pal::kWhite, pal::kWhite, pal::kPink, pal::kYellow, pal::kWhite};
    return {pal::kBlue, pal::kWhite, pal::kNavy, pal::kWhite, pal::kRed, pal::kWhite, pal::kRed, pal::kYellow};
}

float Smooth01(float e0, float e1, float x) {
    const float t = eng::Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// A direction from the centre of the head: yaw 0 looks forward (-z), positive yaw to the
// character's left (+x); pitch up is positive.
Vec3 HeadDir(float yawDeg, float pitchDeg) {
    const float y = yawDeg * eng::kDegToRad, p = pitchDeg * eng::kDegToRad;
    return {std::sin(y) * std::cos(p), std::sin(p), -std::cos(y) * std::cos(p)};
}

constexpr Vec3 kHeadShape{1.05f, 0.97f, 1.0f};

// A point on the head's surface (head-centre frame).
Vec3 OnHead(float yawDeg, float pitchDeg, float lift = 0) {
    const Vec3 d = HeadDir(yawDeg, pitchDeg);
    return d * kHeadShape * (body::kHeadRadius + lift);
}

// A bump of height 1 at `centre`, half gone `width` away.
float Bump(float x, float centre, float width) {
    const float d = (x - centre) / width;
    return std::exp(-0.693f * d * d);
}

// A limb's muscle along its bone from a to b (straight down the bone's -y): points move away from
// the bone, most at `peak` of the way and not at all at either end; `side` scales the move along
// x, `front` towards -z and `back` towards +z (the character faces -z).
Vec3 LimbSwell(Vec3 p, float x, float top, float bottom, float peak, float side, float front, float back) {
    const float t = (top - p.y) / (top - bottom);
    if (t <= 0 || t >= 1) return {};
    const float s = t < peak ? t / peak : (1 - t) / (1 - peak);
    const float profile = s * s * (3 - 2 * s);
    return {(p.x - x) * side * profile, 0, p.z * (p.z < 0 ? front : back) * profile};
}

// ---------------------------------------------------------------- body parts

void BuildHips(MeshKit& k, const Outfit& o) {
    // The thighs swell away from their bones, the quadriceps most at the front; the calves bulge
    // behind the shins and out to the sides, the knees and ankles left slim. Each leg's field
    // stops at the middle so the legs do not push each other.
    k.swell = [](Vec3 p) {
        Vec3 d{};
        for (float side : {-1.0f, 1.0f}) {
            const float w = Smooth01(0.0f, 0.035f, side * p.x);
            if (w <= 0) continue;
            const float x = side * 0.08f;
            d = d + (LimbSwell(p, x, 0.0f, -0.23f, 0.42f, 0.62f, 0.78f, 0.55f) +
                     LimbSwell(p, x, -0.215f, -0.335f, 0.36f, 0.5f, 0.12f, 0.95f)) * w;
        }
        return d;
    };
    k.RoundedBox({0.29f, 0.13f, 0.19f}, 0.06f, o.shorts, At(0, 0, 0));
    // The trim and the soles never swell: their flat sides need no more than their corners.
    k.RoundedBox({0.296f, 0.032f, 0.196f}, 0.016f, o.shortsTrim, At(0, 0.05f, 0), 3, 0.1f);
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * 0.08f;
        k.Frustum(0.079f, 0.085f, 0.13f, o.shorts, At(x, -0.07f, 0), 16);
        k.Torus(0.079f, 0.006f, o.shortsTrim, At(x, -0.135f, 0), 16, 5);
        k.Capsule(0.06f, 0.16f, pal::kSkin, At(x, -0.12f, 0), 14, 4);
        k.Capsule(0.047f, 0.15f, pal::kSkin, At(x, -0.275f, 0), 12, 3);
        k.Cylinder(0.05f, 0.05f, pal::kWhite, At(x, -0.34f, 0), 12);
        k.RoundedBox({0.1f, 0.07f, 0.17f}, 0.032f, o.shoe, At(x, -0.38f, -0.025f));
        k.RoundedBox({0.106f, 0.022f, 0.176f}, 0.01f, o.sole, At(x, -0.409f, -0.025f), 3, 0.1f);
    }
    k.swell = nullptr;
}

// The torso's muscles at full weight: the point's move, in the torso's frame (y up from the spine
// bone, the front at -z). `u` runs from the waist (0) to the top of the shoulders (1).
Vec3 TorsoSwell(Vec3 p) {
    const float u = eng::Clamp01((p.y - 0.02f) / 0.24f);
    const float w = u * u * (3 - 2 * u);
    const float ax = std::fabs(p.x);
    // Lats: wider towards the top, a V down to the waist.
    Vec3 d{p.x * 0.36f * w, 0, 0};
    // Traps: a slope up from the collar to the shoulders.
    d.y = 0.05f * Bump(ax, 0.115f, 0.05f) * Smooth01(0.19f, 0.262f, p.y);
    // A small rise of the collar with the neck.
    d.y += 0.02f * w * Smooth01(0.1f, 0.0f, ax);
    if (p.z < 0) {
        // Pectorals: a broad shelf across the chest (the badge rides on it without bending) with a
        // firm lower edge that curves down to the armpits; below them the abdomen with its six
        // blocks (two columns, three rows), the waist kept in.
        const float edge = 0.13f - 0.035f * Smooth01(0.04f, 0.13f, ax);
        const float pec = Smooth01(0.165f, 0.1f, ax) * Smooth01(edge - 0.03f, edge + 0.035f, p.y) *
                          (1 - 0.45f * Smooth01(0.23f, 0.27f, p.y));
        const float column = Smooth01(0.004f, 0.018f, ax) * Smooth01(0.068f, 0.05f, ax);
        const float row = 0.5f + 0.5f * std::cos(2 * eng::kPi * (p.y - 0.035f) / 0.04f);
        const float belly = (0.1f + 0.16f * column * row) * Smooth01(0.005f, 0.03f, p.y) * Smooth01(0.15f, 0.115f, p.y);
        d.z = p.z * (0.2f * w + 0.62f * pec + belly);
    } else {
        // The back: the lats and the muscles along the spine thicken it.
        d.z = p.z * (0.3f * w + 0.08f);
    }
    return d;
}

void BuildTorso(MeshKit& k, const Outfit& o) {
    k.swell = TorsoSwell;
    k.RoundedBox({0.31f, 0.27f, 0.19f}, 0.085f, o.top, At(0, 0.13f, 0), 5, 0.012f);
    k.Sphere(1, pal::kSkin, At({0, 0.243f, -0.04f}, {}, {0.075f, 0.04f, 0.06f}), 12, 6);
    // Badge on the chest.
    k.Cylinder(0.042f, 0.012f, o.topTrim, At({0, 0.155f, -0.093f}, Rot(90, 0, 0)), 14);
    k.Cylinder(0.03f, 0.016f, o.badge, At({0, 0.155f, -0.095f}, Rot(90, 0, 0)), 5);
    k.swell = nullptr;
}

void BuildHead(MeshKit& k, bool girl) {
    const Vec3 c = body::kHeadCentre;
    // The neck thickens with the muscles; the head and face above it keep their size.
    k.swell = [](Vec3 p) { return Vec3{p.x * 0.5f, 0, p.z * 0.5f}; };
    k.Cylinder(0.052f, 0.09f, pal::kSkin, At(0, 0.015f, 0), 12);
    k.swell = nullptr;
    k.Sphere(body::kHeadRadius, pal::kSkin, At(c, {}, kHeadShape), 20, 13);
    // Ears and nose.
    for (float side : {-1.0f, 1.0f})
        k.Sphere(0.036f, pal::kSkinShade, At(c + Vec3{side * 0.158f, -0.005f, 0.005f}, {}, {0.55f, 1, 0.85f}), 10, 6);
    k.Sphere(0.017f, pal::kSkinShade, At(c + OnHead(0, -9, -0.004f)), 8, 5);
    // Eyes with a glint, brows, cheeks.
    for (float side : {-1.0f, 1.0f}) {
        const float yaw = side * 21;
        k.Sphere(1, pal::kEye, Facing(c + OnHead(yaw, -1, -0.006f), HeadDir(yaw, -1), {0.022f, 0.031f, 0.014f}), 10, 6);
        k.Sphere(0.0075f, pal::kWhite, At(c + OnHead(yaw + side * 3, 3, 0.004f)), 6, 4);
        k.Box({0.046f, 0.011f, 0.012f}, pal::kHairBoy,
              Facing(c + OnHead(side * 22, 17, -0.002f), HeadDir(side * 22, 17), {1, 1, 1}, side * 10));
        k.Sphere(1, pal::kCheek, Facing(c + OnHead(side * 40, -13, -0.006f), HeadDir(side * 40, -13), {0.03f, 0.019f, 0.01f}), 10, 5);
        if (girl)
            for (int l = 0; l < 2; ++l)
                k.Box({0.016f, 0.005f, 0.006f}, pal::kEye,
                      Facing(c + OnHead(yaw + side * (9 + 3 * static_cast<float>(l)), 5 + 3 * static_cast<float>(l), 0.0f),
                             HeadDir(yaw + side * 10, 6), {1, 1, 1}, side * (25 + 20 * static_cast<float>(l))));
    }
    // A happy open mouth: a half disc, flat side up.
    k.Dome(1, 90, pal::kMouth, Compose(Facing(c + OnHead(0, -23, -0.008f), HeadDir(0, -23), {1, 1, 1}),
                                       At({0, 0, 0}, Rot(0, 0, 180), {0.036f, 0.026f, 0.012f})), 12, 4);
}

void BuildUpperArm(MeshKit& k) {
    // The deltoid rounds the shoulder; the biceps and triceps bulge either side of the bone (the
    // sides that face up and down when the arm is out in the double-biceps pose), less to the
    // front and back.
    k.swell = [](Vec3 p) {
        return SwellAround(p, {0, -0.012f, 0}, 0.5f, 0.115f) + LimbSwell(p, 0, 0, -0.15f, 0.5f, 1.1f, 0.62f, 0.62f);
    };
    k.Sphere(0.064f, pal::kSkin, At(0, -0.012f, 0), 14, 9);
    k.Capsule(0.046f, 0.15f, pal::kSkin, At(0, -0.075f, 0), 12, 4);
    k.swell = nullptr;
}

void BuildForearm(MeshKit& k, const Outfit& o) {
    // Thick near the elbow, tapering to the wrist.
    k.swell = [](Vec3 p) { return LimbSwell(p, 0, 0.01f, -0.13f, 0.28f, 0.62f, 0.5f, 0.5f); };
    k.Capsule(0.042f, 0.13f, pal::kSkin, At(0, -0.065f, 0), 12, 4);
    k.Torus(0.044f, 0.017f, o.band, At(0, -0.118f, 0), 14, 6);
    k.swell = nullptr;
}

void BuildHand(MeshKit& k) {
    k.RoundedBox({0.088f, 0.088f, 0.085f}, 0.036f, pal::kSkin, At(0, 0, 0), 3);
    k.Capsule(0.018f, 0.03f, pal::kSkin, At({0, 0.012f, -0.046f}, Rot(70, 0, 0)), 8, 3);
}

// ---------------------------------------------------------------- hair and hats

void BoyHair(MeshKit& k, Color hair) {
    k.Dome(0.166f, 80, hair, At({0, 0.004f, 0.004f}, Rot(28, 0, 0), {1.06f, 1.0f, 1.04f}), 18, 7);
    k.Sphere(1, hair, At({0.03f, 0.103f, -0.112f}, Rot(-25, 0, -12), {0.12f, 0.045f, 0.06f}), 12, 6);
    k.Cone(0.045f, 0.09f, hair, At({-0.02f, 0.17f, 0.0f}, Rot(-25, 0, 20)), 8);
    k.Cone(0.04f, 0.08f, hair, At({0.04f, 0.165f, 0.02f}, Rot(-10, 0, -25)), 8);
}

// The girl's hair at the back and her pigtails (also under hats that cover the top).
void GirlHairBack(MeshKit& k) {
    k.Sphere(1, pal::kHairGirl, At({0, -0.05f, 0.065f}, Rot(-10, 0, 0), {0.17f, 0.19f, 0.115f}), 14, 9);
    for (float side : {-1.0f, 1.0f}) {
        k.Sphere(0.064f, pal::kHairGirl, At(side * 0.165f, -0.03f, 0.055f), 12, 8);
        k.Sphere(0.05f, pal::kHairGirl, At(side * 0.185f, -0.115f, 0.065f), 10, 7);
        // A bow at the root of each pigtail.
        for (float lobe : {-1.0f, 1.0f})
            k.Cone(0.028f, 0.05f, pal::kPink, At({side * 0.155f, 0.035f, 0.07f + lobe * 0.024f}, Rot(lobe * -90, 0, 0)), 8);
        k.Sphere(0.014f, pal::kPink, At(side * 0.155f, 0.035f, 0.07f), 8, 5);
    }
}

void GirlHair(MeshKit& k) {
    k.Dome(0.168f, 92, pal::kHairGirl, At({0, 0.004f, 0.006f}, Rot(20, 0, 0), {1.06f, 1.0f, 1.04f}), 18, 7);
    k.Sphere(1, pal::kHairGirl, At({0, 0.098f, -0.115f}, Rot(-28, 0, 0), {0.14f, 0.05f, 0.065f}), 12, 6);
    GirlHairBack(k);
}

void CatHood(MeshKit& k, bool girl) {
    if (girl) GirlHairBack(k);
    k.Dome(0.172f, 84, pal::kOrange, At({0, 0.004f, 0.004f}, Rot(24, 0, 0), {1.06f, 1.0f, 1.04f}), 18, 7);
    for (float side : {-1.0f, 1.0f}) {
        k.Cone(0.058f, 0.1f, pal::kOrange, At({side * 0.095f, 0.17f, 0.01f}, Rot(0, 0, -side * 22)), 10);
        k.Cone(0.036f, 0.07f, pal::kPink, At({side * 0.093f, 0.165f, -0.018f}, Rot(0, 0, -side * 22)), 10);
        // Whiskers.
        for (int w = -1; w <= 1; ++w) {
            const float fw = static_cast<float>(w);
            k.Box({0.075f, 0.004f, 0.004f}, pal::kCharcoal,
                  At({side * 0.14f, -0.045f + 0.012f * fw, -0.112f}, Rot(0, side * 25, side * 8.0f * fw)));
        }
    }
    // Stripes over the crown of the hood, and a pink nose.
    for (int s = -1; s <= 1; ++s) {
        const float fs = static_cast<float>(s);
        k.Box({0.024f, 0.02f, 0.13f}, pal::kDarkRed, At({0.06f * fs, 0.168f - 0.012f * std::fabs(fs), 0.03f}, Rot(12, 0, -fs * 20)));
    }
    k.Sphere(0.02f, pal::kPink, At(OnHead(0, -9, 0.004f)), 8, 5);
}

void HardHat(MeshKit& k, bool girl) {
    if (girl) GirlHairBack(k);
    k.Dome(0.18f, 90, pal::kYellow, At({0, 0.03f, 0.0f}, Rot(8, 0, 0), {1.05f, 0.92f, 1.07f}), 18, 6);
    k.Cylinder(0.205f, 0.018f, pal::kYellow, At({0, 0.035f, -0.02f}, Rot(8, 0, 0), {1.0f, 1, 1.08f}), 20);
    k.RoundedBox({0.04f, 0.03f, 0.33f}, 0.014f, pal::kOrange, At({0, 0.195f, 0.0f}, Rot(8, 0, 0)), 2);
    k.Box({0.06f, 0.035f, 0.012f}, pal::kWhite, At({0, 0.12f, -0.17f}, Rot(-30, 0, 0)));
}

void RobotFace(MeshKit& k) {
    k.RoundedBox({0.37f, 0.34f, 0.35f}, 0.06f, pal::kSilver, At(0, 0.005f, 0), 3);
    k.RoundedBox({0.29f, 0.11f, 0.03f}, 0.02f, pal::kCharcoal, At(0, 0.03f, -0.168f), 2);
    for (float side : {-1.0f, 1.0f}) {
        k.Sphere(1, pal::kTeal, At({side * 0.07f, 0.03f, -0.183f}, {}, {0.035f, 0.03f, 0.012f}), 10, 6);
        k.Cylinder(0.04f, 0.04f, pal::kOrange, At({side * 0.19f, 0.0f, 0}, Rot(0, 0, 90)), 12);
    }
    for (int g = -1; g <= 1; ++g)
        k.Box({0.026f, 0.04f, 0.012f}, pal::kDarkGrey, At(0.045f * static_cast<float>(g), -0.085f, -0.176f));
    k.Cylinder(0.01f, 0.08f, pal::kDarkGrey, At(0, 0.21f, 0), 8);
    k.Sphere(0.026f, pal::kRed, At(0, 0.255f, 0), 10, 6);
}

void PirateHat(MeshKit& k, bool girl) {
    if (girl) GirlHairBack(k);
    k.Dome(0.165f, 80, pal::kRed, At({0, 0.01f, 0.004f}, Rot(22, 0, 0), {1.07f, 1.0f, 1.05f}), 18, 6);
    // The bicorne: a crown and a wide brim turned up at the front and back.
    k.Cylinder(0.24f, 0.03f, pal::kCharcoal, At({0, 0.115f, 0}, Rot(0, 0, 0), {1.0f, 1, 0.62f}), 20);
    k.Sphere(1, pal::kCharcoal, At({0, 0.15f, 0}, {}, {0.2f, 0.11f, 0.12f}), 16, 8);
    k.Torus(0.155f, 0.008f, pal::kGold, At({0, 0.13f, 0}, {}, {1.0f, 1, 0.62f}), 20, 4);
    k.Sphere(0.024f, pal::kWhite, At(0, 0.18f, -0.118f), 10, 6);
    for (float side : {-1.0f, 1.0f})
        k.Box({0.05f, 0.008f, 0.006f}, pal::kWhite, At({0, 0.15f, -0.118f}, Rot(0, 0, side * 35)));
    // Eye patch over the right eye and its strap.
    k.Sphere(1, pal::kCharcoal, Facing(OnHead(-21, -1, 0.002f), HeadDir(-21, -1), {0.036f, 0.036f, 0.01f}), 12, 6);
    k.Torus(0.163f, 0.005f, pal::kCharcoal, At({0, 0.01f, 0}, Rot(0, 0, -28), {1.0f, 1, 0.98f}), 24, 4);
}

void FunnyHair(MeshKit& k) {
    constexpr std::array<Color, 6> kRainbow = {pal::kRed, pal::kOrange, pal::kYellow, pal::kGreen, pal::kBlue, pal::kPurple};
    int n = 0;
    for (int ring = 0; ring < 3; ++ring) {
        const float pitch = 72.0f - 30.0f * static_cast<float>(ring);
        const int count = 5 + 3 * ring;
        for (int i = 0; i < count; ++i) {
            const float yaw = 360.0f * static_cast<float>(i) / static_cast<float>(count) + 17.0f * static_cast<float>(ring);
            // Leave the face open: the low rings skip the front.
            const float facing = std::fmod(yaw + 360.0f, 360.0f);
            const float open = ring == 0 ? 0.0f : ring == 1 ? 40.0f : 65.0f;
            if (facing < open || facing > 360 - open) continue;
            k.Sphere(0.078f - 0.008f * static_cast<float>(ring), kRainbow[static_cast<size_t>(n++ % 6)],
                     At(HeadDir(yaw, pitch) * 0.17f + Vec3{0, 0.02f, 0}), 10, 7);
        }
    }
    k.Sphere(0.085f, kRainbow[2], At(0, 0.2f, 0.01f), 10, 7);
    // A fringe of small puffs over the forehead.
    for (int i = -2; i <= 2; ++i)
        k.Sphere(0.04f, kRainbow[static_cast<size_t>(i + 2)], At(HeadDir(15.0f * static_cast<float>(i), 38) * 0.168f), 8, 6);
}

void Crown(MeshKit& k, bool girl) {
    if (girl) {
        GirlHair(k);
    } else {
        BoyHair(k, pal::kHairBoy);
    }
    k.Frustum(0.125f, 0.14f, 0.065f, pal::kGold, At(0, 0.175f, 0.01f), 16);
    for (int i = 0; i < 6; ++i) {
        const float a = 2 * eng::kPi * static_cast<float>(i) / 6.0f;
        k.Cone(0.032f, 0.07f, pal::kGold, At(std::sin(a) * 0.12f, 0.24f, 0.01f - std::cos(a) * 0.12f), 8);
        k.Sphere(0.011f, pal::kYellow, At(std::sin(a) * 0.12f, 0.277f, 0.01f - std::cos(a) * 0.12f), 6, 4);
    }
    k.Sphere(1, pal::kRed, At({0, 0.175f, -0.128f}, {}, {0.024f, 0.024f, 0.012f}), 10, 6);
    for (float side : {-1.0f, 1.0f})
        k.Sphere(1, pal::kBlue, At({side * 0.08f, 0.175f, -0.102f}, Rot(0, side * 38, 0), {0.016f, 0.016f, 0.01f}), 8, 5);
}

void VikingHelmet(MeshKit& k) {
    k.Dome(0.178f, 88, pal::kSilver, At({0, 0.01f, 0.0f}, Rot(10, 0, 0), {1.05f, 1.0f, 1.05f}), 18, 7);
    k.Torus(0.172f, 0.016f, pal::kGold, At({0, 0.035f, 0.0f}, Rot(10, 0, 0), {1.05f, 1, 1.05f}), 22, 5);
    k.Box({0.022f, 0.1f, 0.015f}, pal::kSilver, At({0, 0.02f, -0.175f}, Rot(-8, 0, 0)));
    for (float side : {-1.0f, 1.0f}) {
        // Horns: out and up, the tips bending upright.
        const Vec3 root{side * 0.165f, 0.08f, 0};
        const Vec3 out{side * 0.82f, 0.57f, 0};
        k.Frustum(0.036f, 0.022f, 0.12f, pal::kCream, At(root + out * 0.06f, Rot(0, 0, -side * 55)), 10);
        k.Cone(0.022f, 0.08f, pal::kCream, At(root + out * 0.12f + Vec3{side * 0.012f, 0.036f, 0}, Rot(0, 0, -side * 18)), 10);
    }
    // A big ginger beard and moustache.
    k.Sphere(1, pal::kOrange, At({0, -0.11f, -0.09f}, Rot(20, 0, 0), {0.13f, 0.11f, 0.09f}), 14, 8);
    for (float side : {-1.0f, 1.0f})
        k.Capsule(0.018f, 0.05f, pal::kOrange, At({side * 0.035f, -0.045f, -0.148f}, Rot(0, 0, side * 70)), 8, 3);
}

void Headband(MeshKit& k, bool girl) {
    if (girl) {
        GirlHair(k);
    } else {
        BoyHair(k, pal::kHairBoy);
    }
    k.Torus(0.165f, 0.02f, pal::kRed, At({0, 0.06f, 0.0f}, Rot(14, 0, 0), {1.05f, 1.1f, 1.03f}), 24, 6);
    for (float side : {-1.0f, 1.0f})
        k.Box({0.035f, 0.11f, 0.01f}, pal::kRed, At({side * 0.03f, 0.0f, 0.185f}, Rot(20, 0, side * 20)));
}

} // namespace

bool HatKnown(std::string_view name) {
    static constexpr std::string_view kNames[] = {"HatBoy",    "HatGirl", "Default",    "Cat",      "HatCat",  "Helmet",
                                                  "HatHelmet", "Robot Face", "HatRobot", "Pirate", "HatPirate",
                                                  "Funny Hair", "HatFunny", "Crown",    "Viking",   "Headband"};
    for (std::string_view n : kNames)
        if (n == name) return true;
    return false;
}

float HatTop(std::string_view name) {
    // Measured on the built hats (the higher of the boy's and the girl's; a test checks them).
    struct Top {
        std::string_view name;
        float top;
    };
    static constexpr Top kTops[] = {{"HatBoy", 0.209f},     {"HatGirl", 0.172f},    {"Default", 0.209f},   {"Cat", 0.217f},
                                    {"HatCat", 0.217f},     {"Helmet", 0.231f},     {"HatHelmet", 0.231f}, {"Robot Face", 0.281f},
                                    {"HatRobot", 0.281f},   {"Pirate", 0.26f},      {"HatPirate", 0.26f},  {"Funny Hair", 0.285f},
                                    {"HatFunny", 0.285f},   {"Crown", 0.288f},      {"Viking", 0.223f},    {"Headband", 0.209f}};
    for (const Top& t : kTops)
        if (t.name == name) return t.top;
    return 0;
}

std::optional<eng::Mesh> BuildHat(std::string_view name, bool girl) {
    MeshKit k;
    if (name == "HatBoy") {
        BoyHair(k, pal::kHairBoy);
    } else if (name == "HatGirl") {
        GirlHair(k);
    } else if (name == "Default") {
        if (girl) GirlHair(k);
        else BoyHair(k, pal::kHairBoy);
    } else if (name == "Cat" || name == "HatCat") {
        CatHood(k, girl);
    } else if (name == "Helmet" || name == "HatHelmet") {
        HardHat(k, girl);
    } else if (name == "Robot Face" || name == "HatRobot") {
        RobotFace(k);
    } else if (name == "Pirate" || name == "HatPirate") {
        PirateHat(k, girl);
    } else if (name == "Funny Hair" || name == "HatFunny") {
        FunnyHair(k);
    } else if (name == "Crown") {
        Crown(k, girl);
    } else if (name == "Viking") {
        VikingHelmet(k);
    } else if (name == "Headband") {
        Headband(k, girl);
    } else {
        return std::nullopt;
    }
    return k.Build(std::string("hat/") + std::string(name));
}

namespace {

const char* BodyPartName(BodyPart part) {
    switch (part) {
    case BodyPart::Hips: return "body/hips";
    case BodyPart::Torso: return "body/torso";
    case BodyPart::Head: return "body/head";
    case BodyPart::UpperArm: return "body/upper_arm";
    case BodyPart::Forearm: return "body/forearm";
    case BodyPart::Hand: return "body/hand";
    }
    return "";
}

eng::Mesh BuildBodyPart(BodyPart part, bool girl) {
    MeshKit k;
    const Outfit o = OutfitOf(girl);
    switch (part) {
    case BodyPart::Hips: BuildHips(k, o); break;
    case BodyPart::Torso: BuildTorso(k, o); break;
    case BodyPart::Head: BuildHead(k, girl); break;
    case BodyPart::UpperArm: BuildUpperArm(k); break;
    case BodyPart::Forearm: BuildForearm(k, o); break;
    case BodyPart::Hand: BuildHand(k); break;
    }
    return k.Build(BodyPartName(part));
}

} // namespace

bool BodyPartSwells(BodyPart part) { return part != BodyPart::Hand; }

std::shared_ptr<const eng::Mesh> BodyPartMesh(BodyPart part, bool girl, Make make) {
    static std::mutex mutex;
    static std::array<std::shared_ptr<const eng::Mesh>, 12> cache;
    const size_t slot = static_cast<size_t>(part) * 2 + (girl ? 1 : 0);
    std::shared_ptr<const eng::Mesh> mesh;
    {
        std::lock_guard lock(mutex);
        if (slot >= cache.size()) return nullptr;
        if (!cache[slot]) {
            eng::Mesh outline;
            outline.name = BodyPartName(part);
            if (BodyPartSwells(part)) outline.blendShapes.push_back(eng::BlendShape{"Muscle", {}, {}});
            cache[slot] = eng::MeshMadeLater(std::move(outline), [part, girl] { return BuildBodyPart(part, girl); });
        }
        mesh = cache[slot];
    }
    if (make == Make::Now) eng::MakeNow(mesh);
    return mesh;
}

} // namespace models
