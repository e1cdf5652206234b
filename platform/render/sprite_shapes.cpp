// sprite_shapes.cpp: which sprite id is which shape, and the CPU painter of the icon sprites.
// Icons are composed of signed-distance shapes in a -1..1 square (y up), painted back to front
// with anti-aliased edges into premultiplied RGBA.
#include "platform/render/sprite_shapes.h"

#include "engine/math.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace render {

namespace {

// Succeeds only when the whole text is one non-negative number: "12" gives 12, while "12a" fails
// because from_chars stops before the end, and "-5" parses but is turned down by the sign test.
// Six characters at most keep the value under a million, so it can't overflow an int. A failed
// call may still have written out, so read it only after true.
bool ParseIndex(std::string_view digits, int& out) {
    if (digits.empty() || digits.size() > 6) return false;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
    return ec == std::errc() && end == digits.data() + digits.size() && out >= 0;
}

} // namespace

// Settles the "ui/" names by exact match and the numbered families by prefix, so "tool/7" gives
// ToolIcon with index 7 and "ui/coin" gives Coin with index -1. Anything else gets a default
// SpriteInfo.
SpriteInfo ClassifySprite(std::string_view id) {
    struct Named {
        std::string_view id;
        SpriteShape shape;
    };
    // Searched from the top with whole-id comparison, so "ui/rounded" can't catch
    // "ui/rounded_small" and the order of rows doesn't matter.
    static constexpr Named kNamed[] = {
        {"ui/rounded", SpriteShape::Rounded}, {"ui/rounded_small", SpriteShape::RoundedSmall},
        {"ui/pill", SpriteShape::Pill},       {"ui/circle", SpriteShape::Circle},
        {"ui/coin", SpriteShape::Coin},       {"ui/lift", SpriteShape::Lift},
        {"ui/height", SpriteShape::Height},   {"ui/lock", SpriteShape::Lock},
        {"ui/ad", SpriteShape::Ad},           {"ui/badge", SpriteShape::Badge},
        {"ui/shadow", SpriteShape::Shadow},   {"ui/hand", SpriteShape::Hand},
        {"ui/gear", SpriteShape::Gear},       {"ui/music", SpriteShape::Music},
        {"ui/vibrate", SpriteShape::Vibrate},
        {"ui/battery", SpriteShape::Battery},
        {"ui/boost_auto", SpriteShape::BoostAuto}, {"ui/boost_muscle", SpriteShape::BoostMuscle},
        {"ui/boost_hands", SpriteShape::BoostHands}, {"ui/boost_x5", SpriteShape::BoostX5},
        {"ui/boost_speed", SpriteShape::BoostSpeed}, {"ui/boost_earning", SpriteShape::BoostEarning},
        {"ui/title_win", SpriteShape::TitleWin}, {"ui/title_loss", SpriteShape::TitleLoss},
        {"ui/ring", SpriteShape::Ring},
    };
    if (id.size() > 3 && id.substr(0, 3) == "ui/") {
        for (const Named& n : kNamed)
            if (n.id == id) return {n.shape, -1};
        // An unknown name under "ui/" ends here; the numbered families below are never tried for
        // it.
        return {};
    }
    // Shared by the three attempts below. A failed parse may leave a number in it, which does no
    // harm because the prefixes exclude each other and the last return doesn't use it.
    int index = 0;
    if (id.size() > 5 && id.substr(0, 5) == "tool/" && ParseIndex(id.substr(5), index)) return {SpriteShape::ToolIcon, index};
    if (id.size() > 5 && id.substr(0, 5) == "skin/" && ParseIndex(id.substr(5), index)) return {SpriteShape::SkinIcon, index};
    // Only flags have their index checked against a count here. Tool and skin numbers pass with
    // any value ParseIndex accepts, so the caller has to cope with large ones.
    if (id.size() > 5 && id.substr(0, 5) == "flag/" && ParseIndex(id.substr(5), index) && index < kFlagCount)
        return {SpriteShape::Flag, index};
    return {};
}

// The fixed radii give way to half the shorter side on small boxes, so opposite corners never
// overlap: Rounded at 200 by 100 gets 28, at 200 by 40 only 20. A negative size counts as zero,
// and shapes not listed have square corners.
float CornerRadius(SpriteShape shape, float width, float height) {
    const float half = std::max(0.0f, std::min(width, height) / 2);
    switch (shape) {
    case SpriteShape::Rounded: return std::min(28.0f, half);
    case SpriteShape::RoundedSmall: return std::min(14.0f, half);
    case SpriteShape::Pill:
    case SpriteShape::Circle: return half;
    default: return 0;
    }
}

bool IsPaintedSprite(SpriteShape shape) {
    return std::find(std::begin(kPaintedSprites), std::end(kPaintedSprites), shape) != std::end(kPaintedSprites);
}

// ---------------------------------------------------------------- distance shapes

namespace {

using eng::Vec2;

// Holds two kinds of colour: straight alpha where the painters name a colour, premultiplied in
// Painter's pixels. Painter::Fill is where one becomes the other.
struct Rgba {
    float r, g, b, a;
};

float Length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// Sets the convention for the distances below: negative inside, zero on the edge, positive
// outside. So min joins two shapes, max keeps their overlap, max(a, -b) cuts b out of a,
// subtracting a number grows a shape by that much, and fabs(d) - w leaves a band of half width w
// along its edge.
float Circle(Vec2 p, Vec2 c, float r) { return Length(p - c) - r; }

// A box of half size `half` with corners rounded by r, centred on c.
float Box(Vec2 p, Vec2 c, Vec2 half, float r) {
    // The point folded into one quadrant and measured from the centre of the corner's arc. With
    // half (0.80, 0.075) and r 0.05, the point (0.9, 0) gives q = (0.15, -0.025) and a result of
    // 0.15 - 0.05 = 0.10, its distance from the edge at 0.80. Keep r within the smaller half side,
    // or the edges fall short of half.
    const Vec2 q{std::fabs(p.x - c.x) - half.x + r, std::fabs(p.y - c.y) - half.y + r};
    const Vec2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    // The first term counts only outside the inner box and the second only inside it, so together
    // they give one signed distance.
    return Length(outside) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

// Finds the nearest edge for the size of the result and counts edge crossings for its sign, so
// concave outlines work and the points may run either way round. Neighbouring points must differ:
// an edge of no length would divide zero by zero.
template <size_t N>
float Polygon(Vec2 p, const std::array<Vec2, N>& v) {
    // Distances stay squared through the loop, so one square root at the end is enough.
    float d = eng::Dot(p - v[0], p - v[0]);
    float s = 1;
    for (size_t i = 0, j = N - 1; i < N; j = i, ++i) {
        const Vec2 e = v[j] - v[i], w = p - v[i];
        // How far along the edge the nearest point lies, held between its two ends so that a
        // corner is measured as a corner and not as an endless line.
        const float t = std::clamp(eng::Dot(w, e) / eng::Dot(e, e), 0.0f, 1.0f);
        const Vec2 b = w - e * t;
        d = std::min(d, eng::Dot(b, b));
        // Each crossing of the point's level flips the sign. One comparison includes equality and
        // the other doesn't, so a corner exactly at that level isn't counted twice where the
        // outline passes through it.
        const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

// Goes counter-clockwise from the top in steps of 36 degrees: even points lie on the outer radius,
// odd ones on the inner. The first tip is at 90 degrees and the first notch at 126.
std::array<Vec2, 10> StarPoints(Vec2 c, float outer, float inner) {
    std::array<Vec2, 10> pts{};
    for (size_t i = 0; i < pts.size(); ++i) {
        const float angle = (90.0f + 36.0f * static_cast<float>(i)) * eng::kDegToRad;
        const float r = i % 2 == 0 ? outer : inner;
        pts[i] = {c.x + std::cos(angle) * r, c.y + std::sin(angle) * r};
    }
    return pts;
}

// Turns counter-clockwise for positive degrees, about the origin. Painters mostly turn the sample
// point and not the shape, which makes the shape appear turned the opposite way.
Vec2 Rotate(Vec2 p, float degrees) {
    const float a = degrees * eng::kDegToRad, c = std::cos(a), s = std::sin(a);
    return {c * p.x - s * p.y, s * p.x + c * p.y};
}

// The clamp lets a gradient be given a plain ramp of q.y: beyond either end the end colour simply
// continues.
Rgba Mix(Rgba a, Rgba b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {eng::Lerp(a.r, b.r, t), eng::Lerp(a.g, b.g, t), eng::Lerp(a.b, b.b, t), eng::Lerp(a.a, b.a, t)};
}

// A premultiplied float image the shapes are painted onto.
class Painter {
public:
    // The pixels start as zeros, which is fully transparent, so whatever no shape covers stays
    // see-through. The size must not be negative.
    explicit Painter(int size) : size_(size), pixels_(static_cast<size_t>(size) * static_cast<size_t>(size)) {}

    // Paints where distance(p) < 0 in colour(p) (straight alpha), over what is there.
    template <class Distance, class Colour>
    void Fill(Distance distance, Colour colour) {
        // One pixel's width in shape units, as the square is 2 across: 0.03125 at size 64.
        const float pixel = 2.0f / static_cast<float>(size_);
        for (int y = 0; y < size_; ++y)
            for (int x = 0; x < size_; ++x) {
                // Samples the middle of the pixel and turns y over, since rows run down while the
                // shapes have y up. At size 64 the first pixel is sampled at about (-0.984,
                // 0.984).
                const Vec2 p{(static_cast<float>(x) + 0.5f) * pixel - 1, 1 - (static_cast<float>(y) + 0.5f) * pixel};
                // An edge through the pixel's middle gives half coverage; half a pixel further in
                // gives full, half a pixel out gives none. The blur is thus one pixel wide at any
                // image size, provided the distance is true near the edge.
                const float coverage = std::clamp(0.5f - distance(p) / pixel, 0.0f, 1.0f);
                if (coverage <= 0) continue;
                const Rgba c = colour(p);
                const float a = c.a * coverage;
                Rgba& dst = pixels_[static_cast<size_t>(y * size_ + x)];
                // Source-over with a premultiplied result: half-covering white over opaque red
                // gives r 1, g 0.5, b 0.5 and alpha 1. Since each fill lies over the earlier ones,
                // the order of the calls is the order of the layers.
                dst = {c.r * a + dst.r * (1 - a), c.g * a + dst.g * (1 - a), c.b * a + dst.b * (1 - a), a + dst.a * (1 - a)};
            }
    }
    template <class Distance>
    void Fill(Distance distance, Rgba colour) {
        // The lambda sends the call to the general overload above. A plain Rgba picks this one
        // because it is the more specialised template.
        Fill(distance, [colour](Vec2) { return colour; });
    }

    // Radial falloff painted directly (a soft blob has no edge).
    template <class Alpha>
    void Shade(Alpha alpha) {
        const float pixel = 2.0f / static_cast<float>(size_);
        for (int y = 0; y < size_; ++y)
            for (int x = 0; x < size_; ++x) {
                const Vec2 p{(static_cast<float>(x) + 0.5f) * pixel - 1, 1 - (static_cast<float>(y) + 0.5f) * pixel};
                const float a = std::clamp(alpha(p), 0.0f, 1.0f);
                // Replaces the pixel instead of blending, so it wipes out anything painted
                // earlier. Four equal channels are white in premultiplied form.
                pixels_[static_cast<size_t>(y * size_ + x)] = {a, a, a, a};
            }
    }

    // Gives four bytes a pixel, still premultiplied, top row first and without padding between
    // rows. The caller's vector is resized and wholly overwritten, so it can be used again for
    // another image.
    void Write(std::vector<uint8_t>& rgba) const {
        rgba.resize(pixels_.size() * 4);
        // Clamps before rounding, so a small overshoot from blending can't wrap round to a dark
        // byte; 0.5 becomes 128.
        auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
        for (size_t i = 0; i < pixels_.size(); ++i) {
            rgba[i * 4 + 0] = byte(pixels_[i].r);
            rgba[i * 4 + 1] = byte(pixels_[i].g);
            rgba[i * 4 + 2] = byte(pixels_[i].b);
            rgba[i * 4 + 3] = byte(pixels_[i].a);
        }
    }

private:
    int size_;
    // Premultiplied, row by row from the top: pixel (x, y) is at y * size_ + x.
    std::vector<Rgba> pixels_;
};

constexpr Rgba kWhite{1, 1, 1, 1};

// Works from the largest disc inwards, each layer leaving a border of the one below: the rim shows
// between the 0.96 disc and the 0.82 face.
void PaintCoin(Painter& p) {
    const Rgba rim{0.78f, 0.47f, 0.05f, 1}, faceTop{1.0f, 0.87f, 0.33f, 1}, faceBottom{0.97f, 0.66f, 0.12f, 1};
    const Rgba emboss{0.84f, 0.53f, 0.07f, 1};
    p.Fill([](Vec2 q) { return Circle(q, {0, 0}, 0.96f); }, rim);
    p.Fill([](Vec2 q) { return Circle(q, {0, 0.02f}, 0.82f); },
           [&](Vec2 q) { return Mix(faceBottom, faceTop, (q.y + 0.8f) / 1.6f); });
    // A raised ring from radius 0.605 to 0.675, made by taking the distance to a circle of 0.64
    // without its sign.
    p.Fill([](Vec2 q) { return std::fabs(Circle(q, {0, 0.02f}, 0.64f)) - 0.035f; }, emboss);
    const auto star = StarPoints({0, 0.0f}, 0.40f, 0.17f);
    p.Fill([&](Vec2 q) { return Polygon(q, star) - 0.02f; }, emboss);
    // A crescent of light on the upper left.
    p.Fill([](Vec2 q) { return std::max(Circle(q, {0, 0.02f}, 0.78f), -Circle(q, {0.13f, -0.11f}, 0.78f)); },
           Rgba{1, 1, 1, 0.55f});
}

// Lays one dark silhouette under everything, then the bar and plates on top. The pieces repeat the
// sizes used in the silhouette, so a change to one must be made in both or the outline goes
// uneven.
void PaintLift(Painter& p) {
    const Rgba outline{0.16f, 0.10f, 0.12f, 1}, plate{0.93f, 0.30f, 0.27f, 1}, plateLight{1.0f, 0.55f, 0.48f, 1};
    const Rgba bar{0.86f, 0.88f, 0.92f, 1};
    // Sampling at -35 degrees shows the weight turned by +35: the bar's right end, (0.80, 0) in
    // its own axes, appears near (0.66, 0.46).
    auto turned = [](Vec2 q) { return Rotate(q, -35); };
    auto plates = [&](Vec2 q) {
        q = turned(q);
        float d = Box(q, {0, 0}, {0.80f, 0.075f}, 0.05f);
        for (float s : {-1.0f, 1.0f}) {
            d = std::min(d, Box(q, {0.40f * s, 0}, {0.13f, 0.46f}, 0.09f));
            d = std::min(d, Box(q, {0.63f * s, 0}, {0.09f, 0.32f}, 0.07f));
        }
        return d;
    };
    // Grown from the joined shape and not from each piece, so the border follows the outside of
    // the whole weight.
    p.Fill([&](Vec2 q) { return plates(q) - 0.07f; }, outline);
    p.Fill([&](Vec2 q) { return Box(turned(q), {0, 0}, {0.80f, 0.075f}, 0.05f); }, bar);
    for (float s : {-1.0f, 1.0f}) {
        p.Fill([&](Vec2 q) { return Box(turned(q), {0.40f * s, 0}, {0.13f, 0.46f}, 0.09f); }, plate);
        p.Fill([&](Vec2 q) { return Box(turned(q), {0.63f * s, 0}, {0.09f, 0.32f}, 0.07f); }, plate);
        // The -0.05 isn't multiplied by s, so both plates catch the light on the same side instead
        // of mirroring each other.
        p.Fill([&](Vec2 q) { return Box(turned(q), {0.40f * s - 0.05f, 0.12f}, {0.035f, 0.24f}, 0.035f); }, plateLight);
        p.Fill([&](Vec2 q) { return Box(turned(q), {0.63f * s - 0.035f, 0.07f}, {0.025f, 0.15f}, 0.025f); }, plateLight);
    }
}

// Joins head, shaft and ground line in one distance. The shaft reaches 0.28, inside the head, and
// ends at -0.84, just where the line's top is.
void PaintHeight(Painter& p) {
    const std::array<Vec2, 3> head{Vec2{0, 0.90f}, Vec2{-0.60f, 0.24f}, Vec2{0.60f, 0.24f}};
    p.Fill([&](Vec2 q) {
        const float arrow = std::min(Polygon(q, head) - 0.05f, Box(q, {0, -0.28f}, {0.19f, 0.56f}, 0.05f));
        return std::min(arrow, Box(q, {0, -0.90f}, {0.62f, 0.06f}, 0.05f));
    }, kWhite);
}

// Combined into a single distance so the keyhole is a real hole: a later fill can only add colour,
// not take it away.
void PaintLock(Painter& p) {
    p.Fill([](Vec2 q) {
        const float ring = std::fabs(Circle(q, {0, 0.24f}, 0.36f)) - 0.11f;
        float shackle = std::max(ring, 0.24f - q.y); // upper half of the ring
        // The legs match the ring's thickness, both running from 0.25 to 0.47 off the middle. They
        // reach up past the cut at 0.24 and down into the body, whose top is at 0.10, so no gap
        // shows.
        for (float s : {-1.0f, 1.0f}) shackle = std::min(shackle, Box(q, {0.36f * s, 0.10f}, {0.11f, 0.16f}, 0));
        const float body = Box(q, {0, -0.40f}, {0.66f, 0.50f}, 0.16f);
        const float keyhole = std::min(Circle(q, {0, -0.30f}, 0.13f), Box(q, {0, -0.50f}, {0.055f, 0.17f}, 0.03f));
        return std::min(shackle, std::max(body, -keyhole));
    }, kWhite);
}

// The triangle is subtracted from the plate, leaving a transparent opening; subtracting 0.05 from
// its distance first enlarges it and rounds its corners.
void PaintAd(Painter& p) {
    const std::array<Vec2, 3> play{Vec2{-0.20f, 0.36f}, Vec2{-0.20f, -0.36f}, Vec2{0.40f, 0}};
    p.Fill([&](Vec2 q) { return std::max(Box(q, {0, 0}, {0.94f, 0.70f}, 0.22f), -(Polygon(q, play) - 0.05f)); }, kWhite);
}

void PaintBadge(Painter& p) {
    const Rgba edge{0.82f, 0.43f, 0.05f, 1}, top{1.0f, 0.88f, 0.35f, 1}, bottom{1.0f, 0.66f, 0.14f, 1};
    // Both stars have the same centre and nearly the same ratio of inner to outer radius, so the
    // edge colour shows as an even border.
    const auto outer = StarPoints({0, -0.04f}, 0.98f, 0.47f);
    const auto inner = StarPoints({0, -0.04f}, 0.74f, 0.355f);
    p.Fill([&](Vec2 q) { return Polygon(q, outer) - 0.02f; }, edge);
    p.Fill([&](Vec2 q) { return Polygon(q, inner); }, [&](Vec2 q) { return Mix(bottom, top, (q.y + 0.7f) / 1.4f); });
    // The slanted half plane keeps the light to the star's left part.
    p.Fill([&](Vec2 q) { return std::max(Polygon(q, inner), q.x + q.y * 0.3f); }, Rgba{1, 1, 1, 0.28f});
}

// Full strength to radius 0.15, then a smooth fall to nothing at 1, halfway down at 0.575. The
// curve is level at both ends, so no ring shows where the fade begins or stops.
void PaintShadow(Painter& p) {
    p.Shade([](Vec2 q) {
        const float t = std::clamp((Length(q) - 0.15f) / 0.85f, 0.0f, 1.0f);
        return 1 - t * t * (3 - 2 * t);
    });
}

// ---------------------------------------------------------------- flags

// The flag's half size in the sprite square (3:2) and its corner rounding.
constexpr float kFlagW = 0.96f, kFlagH = 0.64f, kFlagCorner = 0.07f;

// Serves as the mask that FlagPainter::Layer clips to, as well as the shape of the plain field.
float FlagBox(Vec2 q) { return Box(q, {0, 0}, {kFlagW, kFlagH}, kFlagCorner); }

// Positions on the flag as fractions: x from the left edge, y from the top edge (0 to 1).
float FX(float f) { return -kFlagW + 2 * kFlagW * f; }
// Runs downwards because fractions count from the top: 0 gives 0.64, 0.5 gives 0 and 1 gives
// -0.64.
float FY(float f) { return kFlagH - 2 * kFlagH * f; }

// Bands across the flag between two fractions: horizontal (from the top) and vertical (from the left).
float HBand(Vec2 q, float top, float bottom) { return std::max(q.y - FY(top), FY(bottom) - q.y); }
// Inside only where the point is past the left edge and short of the right one; across the other
// axis the band has no end, which is why Layer has to clip it.
float VBand(Vec2 q, float left, float right) { return std::max(FX(left) - q.x, q.x - FX(right)); }

// A band of half width w along the line through a and b.
float Line(Vec2 q, Vec2 a, Vec2 b, float w) {
    // The cross product divided by the length is the distance at right angles to the line. The
    // line goes on beyond a and b, which must not coincide.
    const Vec2 d = b - a;
    return std::fabs(d.x * (q.y - a.y) - d.y * (q.x - a.x)) / Length(d) - w;
}

// Reads red, green and blue from the top byte down, always opaque: 0xFF9933 becomes (1, 0.6, 0.2).
Rgba Hex(uint32_t rgb) {
    return {static_cast<float>((rgb >> 16) & 255) / 255.0f, static_cast<float>((rgb >> 8) & 255) / 255.0f,
            static_cast<float>(rgb & 255) / 255.0f, 1};
}

// Paints the flag's layers, each clipped to the flag's rounded rectangle.
class FlagPainter {
public:
    // Keeps a reference, so the Painter has to outlive it.
    explicit FlagPainter(Painter& p) : p_(p) {}
    template <class Distance>
    void Layer(Distance distance, Rgba colour) {
        p_.Fill([&](Vec2 q) { return std::max(FlagBox(q), distance(q)); }, colour);
    }
    // Must come before the other layers, as it covers the whole flag. The rim reaches 0.995
    // sideways, just within the square, and layers can't paint over it because they are clipped to
    // the flag.
    void Field(Rgba colour) {
        p_.Fill([](Vec2 q) { return FlagBox(q) - 0.035f; }, Rgba{0.05f, 0.06f, 0.13f, 0.55f}); // a dark rim on any row
        p_.Fill(FlagBox, colour);
    }
    // Equal stripes from the top down (or, vertical, from the hoist across).
    void Stripes(bool vertical, std::initializer_list<Rgba> colours) {
        // Stripe i covers i/n to (i + 1)/n, so the second of three runs from 1/3 to 2/3. Where two
        // stripes each half-cover a pixel, a quarter of the field still shows through, so the
        // field's colour matters even under full stripes.
        const float n = static_cast<float>(colours.size());
        float i = 0;
        for (const Rgba& c : colours) {
            Layer([&](Vec2 q) { return vertical ? VBand(q, i / n, (i + 1) / n) : HBand(q, i / n, (i + 1) / n); }, c);
            ++i;
        }
    }
    // A cross whose upright stands between two x fractions and whose bar lies between two y fractions.
    void Cross(float left, float right, float top, float bottom, Rgba colour) {
        Layer([&](Vec2 q) { return std::min(VBand(q, left, right), HBand(q, top, bottom)); }, colour);
    }

private:
    Painter& p_;
};

// Each case lays its field and then its layers from back to front. An index with no case paints
// nothing and leaves the image as it was.
void PaintFlagInto(Painter& painter, int index) {
    FlagPainter f(painter);
    const Rgba white = Hex(0xFFFFFF), red = Hex(0xD52B1E), yellow = Hex(0xFFCE1F);
    switch (index) {
    case 0: { // United States: thirteen stripes and the blue canton with rows of stars
        f.Field(white);
        for (int i = 0; i < 13; i += 2)
            f.Layer([&](Vec2 q) { return HBand(q, static_cast<float>(i) / 13, static_cast<float>(i + 1) / 13); }, Hex(0xB22234));
        // Seven thirteenths deep, so its lower edge falls on a stripe boundary. It comes after the
        // stripes to hide their left ends.
        f.Layer([](Vec2 q) { return std::max(VBand(q, 0, 0.4f), HBand(q, 0, 7.0f / 13)); }, Hex(0x3C3B6E));
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 5; ++col) {
                // Odd rows move right by 0.0375, half the column step, so their stars stand
                // between those of the rows above and below.
                const Vec2 c{FX(0.05f + 0.075f * static_cast<float>(col) + (row % 2 ? 0.0375f : 0)),
                             FY(0.07f + 0.13f * static_cast<float>(row))};
                f.Layer([&](Vec2 q) { return Circle(q, c, 0.035f); }, white);
            }
        break;
    }
    case 1: { // United Kingdom: diagonals under the cross
        f.Field(Hex(0x012169));
        const Vec2 tl{-kFlagW, kFlagH}, br{kFlagW, -kFlagH}, tr{kFlagW, kFlagH}, bl{-kFlagW, -kFlagH};
        // The white diagonals have to go under the narrower red ones, leaving 0.085 of white on
        // either side.
        f.Layer([&](Vec2 q) { return std::min(Line(q, tl, br, 0.13f), Line(q, tr, bl, 0.13f)); }, white);
        f.Layer([&](Vec2 q) { return std::min(Line(q, tl, br, 0.045f), Line(q, tr, bl, 0.045f)); }, Hex(0xC8102E));
        // Painted after the diagonals so that it hides their crossing; the narrower red cross then
        // leaves this one as a white border.
        f.Cross(0.5f - 0.1f, 0.5f + 0.1f, 0.5f - 1.0f / 6, 0.5f + 1.0f / 6, white);
        f.Cross(0.5f - 0.06f, 0.5f + 0.06f, 0.4f, 0.6f, Hex(0xC8102E));
        break;
    }
    case 2: f.Field(white); f.Stripes(true, {Hex(0x0055A4), white, Hex(0xEF4135)}); break; // France
    case 3: f.Field(Hex(0x000000)); f.Stripes(false, {Hex(0x000000), Hex(0xDD0000), Hex(0xFFCC00)}); break; // Germany
    case 4: // Japan: the red disc
        f.Field(white);
        f.Layer([](Vec2 q) { return Circle(q, {0, 0}, kFlagH * 0.6f); }, Hex(0xBC002D));
        break;
    case 5: { // Brazil: the yellow rhombus and the blue globe with its band
        f.Field(Hex(0x009C3B));
        const std::array<Vec2, 4> rhombus{Vec2{0, kFlagH * 0.83f}, Vec2{kFlagW * 0.86f, 0}, Vec2{0, -kFlagH * 0.83f},
                                          Vec2{-kFlagW * 0.86f, 0}};
        f.Layer([&](Vec2 q) { return Polygon(q, rhombus); }, Hex(0xFFDF00));
        f.Layer([](Vec2 q) { return Circle(q, {0, 0}, kFlagH * 0.5f); }, Hex(0x002776));
        f.Layer([](Vec2 q) {
            // The band is a piece of a large ring centred below and to the left, kept only where
            // it lies on the globe.
            return std::max(Circle(q, {0, 0}, kFlagH * 0.5f), std::fabs(Circle(q, {-0.25f, -0.9f}, 1.0f)) - 0.035f);
        }, white);
        break;
    }
    case 6: f.Field(white); f.Stripes(true, {Hex(0x009246), white, Hex(0xCE2B37)}); break; // Italy
    case 7: f.Field(Hex(0x006AA7)); f.Cross(5.0f / 16, 7.0f / 16, 0.4f, 0.6f, Hex(0xFECC00)); break; // Sweden
    case 8: { // Vietnam: the yellow star
        f.Field(Hex(0xDA251D));
        const auto star = StarPoints({0, 0}, kFlagH * 0.62f, kFlagH * 0.24f);
        f.Layer([&](Vec2 q) { return Polygon(q, star); }, yellow);
        break;
    }
    case 9: { // Turkey: the crescent and the star
        f.Field(Hex(0xE30A17));
        // The disc cut away ends at x = 0.12, past the outer disc's 0.10, so the crescent is open
        // on the right and 0.18 thick on the left.
        f.Layer([](Vec2 q) { return std::max(Circle(q, {-0.30f, 0}, 0.40f), -Circle(q, {-0.20f, 0}, 0.32f)); }, white);
        std::array<Vec2, 10> star = StarPoints({0, 0}, 0.17f, 0.07f);
        // Turned while still centred on the origin and only then moved. Rotate works about the
        // origin, so moving first would swing the star away from its place.
        for (Vec2& v : star) v = Rotate(v, -90) + Vec2{0.20f, 0};
        f.Layer([&](Vec2 q) { return Polygon(q, star); }, white);
        break;
    }
    case 10: f.Field(Hex(0x0057B7)); f.Stripes(false, {Hex(0x0057B7), Hex(0xFFD700)}); break; // Ukraine
    case 11: f.Field(white); f.Stripes(false, {Hex(0xAE1C28), white, Hex(0x21468B)}); break;  // Netherlands
    case 12: // Switzerland: the white cross with short arms
        f.Field(red);
        f.Layer([](Vec2 q) {
            return std::min(Box(q, {0, 0}, {0.12f, 0.42f}, 0), Box(q, {0, 0}, {0.42f, 0.12f}, 0));
        }, white);
        break;
    case 13: // India: saffron, white and green with the navy wheel
        f.Field(white);
        f.Stripes(false, {Hex(0xFF9933), white, Hex(0x138808)});
        f.Layer([](Vec2 q) { return std::fabs(Circle(q, {0, 0}, kFlagH * 0.27f)) - 0.03f; }, Hex(0x000080));
        f.Layer([](Vec2 q) { return Circle(q, {0, 0}, 0.045f); }, Hex(0x000080));
        break;
    case 14: // Spain: red, a double yellow band, red
        f.Field(Hex(0xAA151B));
        f.Layer([](Vec2 q) { return HBand(q, 0.25f, 0.75f); }, Hex(0xF1BF00));
        break;
    case 15: { // the player's banner: a gold star on navy inside a gold frame
        f.Field(Hex(0x1C2350));
        // Shifting the flag's distance by 0.07 puts the frame's middle that far inside the edge,
        // so the gold runs from 0.04 to 0.10 in.
        f.Layer([](Vec2 q) { return std::fabs(FlagBox(q) + 0.07f) - 0.03f; }, Hex(0xFFD54D));
        const auto star = StarPoints({0, -0.02f}, kFlagH * 0.66f, kFlagH * 0.27f);
        f.Layer([&](Vec2 q) { return Polygon(q, star); }, Hex(0xFFD54D));
        break;
    }
    default: break;
    }
}

// A segment from a to b, rounded by r.
float Capsule(Vec2 p, Vec2 a, Vec2 b, float r) {
    // h is the nearest point's place along the segment, 0 at a and 1 at b. The two must differ, or
    // this divides zero by zero.
    const Vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(eng::Dot(pa, ba) / eng::Dot(ba, ba), 0.0f, 1.0f);
    return Length(pa - ba * h) - r;
}

// A white glove pointing up with its index finger, a dark outline and an orange cuff; the tip of
// the finger is at (-0.22, 0.97) of the square.
void PaintHand(Painter& p) {
    const Rgba outline{0.10f, 0.11f, 0.20f, 1}, glove{1, 1, 1, 1}, shade{0.80f, 0.84f, 0.93f, 1};
    const Rgba cuff{1.0f, 0.58f, 0.12f, 1}, crease{0.55f, 0.60f, 0.72f, 1};
    auto finger = [](Vec2 q) { return Capsule(q, {-0.22f, 0.02f}, {-0.22f, 0.72f}, 0.17f); };
    auto fist = [](Vec2 q) { return Box(q, {0.10f, -0.36f}, {0.46f, 0.38f}, 0.24f); };
    auto knuckles = [](Vec2 q) {
        return std::min({Circle(q, {0.07f, -0.02f}, 0.16f), Circle(q, {0.31f, -0.06f}, 0.15f),
                         Circle(q, {0.49f, -0.14f}, 0.12f)});
    };
    auto thumb = [](Vec2 q) { return Capsule(q, {-0.50f, -0.42f}, {-0.30f, -0.12f}, 0.15f); };
    auto band = [](Vec2 q) { return Box(q, {0.10f, -0.84f}, {0.42f, 0.13f}, 0.08f); };
    auto body = [&](Vec2 q) { return std::min({finger(q), fist(q), knuckles(q), thumb(q)}); };
    // Glove and cuff share one outline, so no dark line is drawn between them.
    p.Fill([&](Vec2 q) { return std::min(body(q), band(q)) - 0.07f; }, outline);
    p.Fill(body, glove);
    // The far side of the fist in shadow, and the creases between the folded fingers.
    p.Fill([&](Vec2 q) { return std::max(fist(q), -(q.x - 0.32f)); }, shade);
    for (float x : {0.19f, 0.41f})
        p.Fill([x](Vec2 q) { return Capsule(q, {x, -0.10f}, {x, -0.30f}, 0.02f); }, crease);
    // Last, so that it covers the bottom of the fist, which reaches a little below the cuff's top.
    p.Fill(band, cuff);
}

// The settings: a cog with eight teeth and a hole.
void PaintGear(Painter& p) {
    p.Fill([](Vec2 q) {
        float d = Circle(q, {0, 0}, 0.64f);
        // Turning the sample lets one upright tooth serve for all eight, 45 degrees apart. Each
        // tooth starts at 0.52, well inside the 0.64 disc, so it joins without a seam.
        for (int i = 0; i < 8; ++i) d = std::min(d, Box(Rotate(q, -45.0f * static_cast<float>(i)), {0, 0.74f}, {0.16f, 0.22f}, 0.05f));
        return std::max(d, -Circle(q, {0, 0}, 0.27f));
    }, kWhite);
}

// Two beamed eighth notes.
void PaintMusic(Painter& p) {
    const std::array<Vec2, 4> beam{Vec2{-0.26f, 0.40f}, Vec2{0.62f, 0.58f}, Vec2{0.62f, 0.86f}, Vec2{-0.26f, 0.68f}};
    p.Fill([&](Vec2 q) {
        // Squeezing x by 0.78 before measuring a circle gives an ellipse about 0.256 by 0.2. The
        // distance is no longer exact, so the edge is slightly softer at the long ends.
        auto head = [&](Vec2 c) { return Circle(Rotate(q - c, 25) * Vec2{0.78f, 1.0f}, {0, 0}, 0.2f); };
        float d = std::min(head({-0.45f, -0.60f}), head({0.43f, -0.42f}));
        d = std::min(d, Box(q, {-0.20f, 0.04f}, {0.065f, 0.62f}, 0.03f));
        d = std::min(d, Box(q, {0.68f, 0.22f}, {0.065f, 0.62f}, 0.03f));
        return std::min(d, Polygon(q, beam) - 0.01f);
    }, kWhite);
}

// A phone shaking: its outline with a button, and two arcs on each side.
void PaintVibrate(Painter& p) {
    p.Fill([](Vec2 q) {
        const float body = Box(q, {0, 0}, {0.32f, 0.62f}, 0.12f);
        const float screen = Box(q, {0, 0.05f}, {0.21f, 0.42f}, 0.04f);
        float d = std::min(std::max(body, -screen), Circle(q, {0, -0.52f}, 0.05f));
        for (float side : {-1.0f, 1.0f})
            for (float r : {0.58f, 0.80f}) {
                const float arc = std::fabs(Length(q) - r) - 0.05f;
                // Keeps a short piece of each ring: within 0.26 of the middle height and more than
                // 0.36 out on its own side, clear of the phone's edge at 0.32.
                d = std::min(d, std::max({arc, std::fabs(q.y) - 0.26f, 0.36f - side * q.x}));
            }
        return d;
    }, kWhite);
}

// A battery lying down, its cap on the right, two of its three bars full.
void PaintBattery(Painter& p) {
    p.Fill([](Vec2 q) {
        // The inner box is subtracted to leave walls 0.14 thick around a transparent inside, to
        // which the bars are then added.
        const float shell = Box(q, {-0.08f, 0}, {0.78f, 0.46f}, 0.12f);
        const float inside = Box(q, {-0.08f, 0}, {0.64f, 0.32f}, 0.05f);
        float d = std::min(std::max(shell, -inside), Box(q, {0.80f, 0}, {0.09f, 0.19f}, 0.04f));
        for (float x : {-0.50f, -0.14f})
            d = std::min(d, Box(q, {x, 0}, {0.14f, 0.23f}, 0.02f));
        return d;
    }, kWhite);
}

// ---------------------------------------------------------------- boost icons

constexpr Rgba kInk{0.16f, 0.10f, 0.12f, 1};
constexpr Rgba kBolt{1.0f, 0.86f, 0.25f, 1};
constexpr Rgba kBoltDeep{1.0f, 0.55f, 0.10f, 1};
constexpr Rgba kSkin{1.0f, 0.78f, 0.60f, 1};
constexpr Rgba kGreen{0.35f, 0.90f, 0.45f, 1};

// A lightning bolt, scaled by s about c.
std::array<Vec2, 6> BoltPoints(Vec2 c, float s) {
    const std::array<Vec2, 6> unit{Vec2{0.22f, 0.95f}, Vec2{-0.50f, -0.08f}, Vec2{-0.02f, -0.08f},
                                   Vec2{-0.22f, -0.95f}, Vec2{0.50f, 0.12f}, Vec2{0.02f, 0.12f}};
    std::array<Vec2, 6> pts{};
    for (size_t i = 0; i < pts.size(); ++i) pts[i] = {c.x + unit[i].x * s, c.y + unit[i].y * s};
    return pts;
}

void PaintBolt(Painter& p, Vec2 c, float s, Rgba fill) {
    const auto bolt = BoltPoints(c, s);
    // The border is added after scaling, so it is 0.07 wide whatever s is.
    p.Fill([&](Vec2 q) { return Polygon(q, bolt) - 0.07f; }, kInk);
    p.Fill([&](Vec2 q) { return Polygon(q, bolt); }, fill);
}

// Auto-click: a tap ring with a bolt through it.
void PaintBoostAuto(Painter& p) {
    p.Fill([](Vec2 q) { return std::fabs(Circle(q, {0, 0}, 0.80f)) - 0.08f; }, Rgba{1, 1, 1, 0.85f});
    PaintBolt(p, {0, 0}, 0.78f, kBolt);
}

// Five-times auto-click: two bolts, one behind the other.
void PaintBoostX5(Painter& p) {
    PaintBolt(p, {-0.30f, 0.05f}, 0.72f, kBoltDeep);
    // The second bolt's own ink border is painted over the first one, which keeps the two apart
    // where they overlap.
    PaintBolt(p, {0.28f, -0.05f}, 0.72f, kBolt);
}

// A fist seen from the front: four finger knuckles over a palm, in skin colour with an outline.
float Fist(Vec2 q, Vec2 c, float s) {
    // Works in the fist's own units and multiplies the distance by s at the end. Without that, the
    // outline and the one-pixel edge would be scaled too: a local distance of 0.1 at s = 0.62 is
    // really 0.062. s must be positive.
    const Vec2 l{(q.x - c.x) / s, (q.y - c.y) / s};
    float d = Box(l, {0, -0.15f}, {0.62f, 0.50f}, 0.25f);
    for (int i = 0; i < 4; ++i) d = std::min(d, Circle(l, {-0.45f + 0.30f * static_cast<float>(i), 0.38f}, 0.20f));
    return d * s;
}

// Double hand: two fists side by side.
void PaintBoostHands(Painter& p) {
    // The two skins are less than 0.14 apart, so their 0.07 outlines meet in the middle as one
    // dark line.
    for (float x : {-0.45f, 0.45f}) {
        p.Fill([&](Vec2 q) { return Fist(q, {x, 0}, 0.62f) - 0.07f; }, kInk);
        p.Fill([&](Vec2 q) { return Fist(q, {x, 0}, 0.62f); }, kSkin);
    }
}

// Double muscle: a flexed arm (upper arm, forearm raised, the biceps bulge).
void PaintBoostMuscle(Painter& p) {
    auto arm = [](Vec2 q) {
        float d = Box(q, {-0.15f, -0.45f}, {0.62f, 0.22f}, 0.20f);                // upper arm
        d = std::min(d, Box(Rotate(q - Vec2{0.38f, 0.05f}, -15), {0, 0}, {0.20f, 0.55f}, 0.18f)); // forearm
        d = std::min(d, Circle(q, {-0.08f, -0.22f}, 0.36f));                      // biceps
        d = std::min(d, Circle(q, {0.42f, 0.66f}, 0.26f));                        // fist
        return d;
    };
    p.Fill([&](Vec2 q) { return arm(q) - 0.07f; }, kInk);
    p.Fill(arm, kSkin);
    // The overlap of the biceps with a smaller circle, so the light can't spill beyond the muscle.
    p.Fill([](Vec2 q) { return std::max(Circle(q, {-0.08f, -0.22f}, 0.36f), Circle(q, {-0.20f, -0.05f}, 0.20f)); },
           Rgba{1, 1, 1, 0.45f});
}

// More lift-speed levels: two rising chevrons.
void PaintBoostSpeed(Painter& p) {
    auto chevron = [](Vec2 q, float y) {
        // Goes round the outline from the tip, down the right arm, through the notch at y + 0.02
        // and back up the left arm. Moving y shifts the whole chevron.
        const std::array<Vec2, 6> pts{Vec2{0, y + 0.45f}, Vec2{0.75f, y - 0.20f}, Vec2{0.48f, y - 0.42f},
                                      Vec2{0, y + 0.02f}, Vec2{-0.48f, y - 0.42f}, Vec2{-0.75f, y - 0.20f}};
        return Polygon(q, pts);
    };
    for (float y : {-0.38f, 0.30f}) {
        p.Fill([&](Vec2 q) { return chevron(q, y) - 0.07f; }, kInk);
        p.Fill([&](Vec2 q) { return chevron(q, y); }, kGreen);
    }
}

// More earning levels: a stack of coins and an arrow up.
void PaintBoostEarning(Painter& p) {
    const Rgba rim{0.78f, 0.47f, 0.05f, 1}, face{1.0f, 0.80f, 0.25f, 1};
    // From the bottom up, because neighbouring coins overlap slightly and each must lie over the
    // one below. Only the top coin, i = 2, gets the bright face.
    for (int i = 0; i < 3; ++i) {
        const float y = -0.62f + 0.30f * static_cast<float>(i);
        p.Fill([&](Vec2 q) { return Box(q, {-0.25f, y}, {0.52f, 0.16f}, 0.15f) - 0.05f; }, kInk);
        p.Fill([&](Vec2 q) { return Box(q, {-0.25f, y}, {0.52f, 0.16f}, 0.15f); }, i == 2 ? face : rim);
    }
    const std::array<Vec2, 3> head{Vec2{0.62f, 0.95f}, Vec2{0.22f, 0.42f}, Vec2{1.0f, 0.42f}};
    auto arrow = [&](Vec2 q) { return std::min(Polygon(q, head), Box(q, {0.61f, 0.05f}, {0.13f, 0.42f}, 0.04f)); };
    p.Fill([&](Vec2 q) { return arrow(q) - 0.07f; }, kInk);
    p.Fill(arrow, kGreen);
}

// A won battle: a gold cup with two handles on a stepped base, a star on its bowl, rays behind.
void PaintTitleWin(Painter& p) {
    const Rgba rayColour{1.0f, 0.93f, 0.55f, 0.55f}, rim{0.78f, 0.47f, 0.05f, 1};
    const Rgba top{1.0f, 0.90f, 0.38f, 1}, bottom{0.97f, 0.64f, 0.10f, 1}, star{1, 1, 1, 0.92f};
    // The twelve rays are painted before the cup, so it hides their inner ends.
    for (int i = 0; i < 12; ++i) {
        const float a = 30.0f * static_cast<float>(i);
        p.Fill([&](Vec2 q) {
            const Vec2 r = Rotate(q - Vec2{0, 0.18f}, -a);
            // The half width grows from 0.06 at the centre to about 0.158 at the ray's end, and
            // the second part cuts it off below 0 and beyond 0.98.
            return std::max(std::fabs(r.x) - 0.06f - 0.10f * std::max(r.y, 0.0f), std::max(-r.y, r.y - 0.98f));
        }, rayColour);
    }
    auto cup = [](Vec2 q) {
        // The bowl: the lower half of a circle under a flat rim.
        float d = std::max(Circle(q, {0, 0.40f}, 0.56f), q.y - 0.62f);
        // Whole rings centred on the bowl's sides: the bowl covers their inner halves, so only the
        // outer halves read as handles.
        for (float s : {-1.0f, 1.0f}) d = std::min(d, std::fabs(Circle(q, {0.56f * s, 0.36f}, 0.20f)) - 0.07f); // handles
        d = std::min(d, Box(q, {0, -0.32f}, {0.09f, 0.22f}, 0.03f));  // stem
        d = std::min(d, Box(q, {0, -0.58f}, {0.30f, 0.07f}, 0.03f));  // collar
        d = std::min(d, Box(q, {0, -0.78f}, {0.46f, 0.12f}, 0.05f));  // base
        return d;
    };
    p.Fill([&](Vec2 q) { return cup(q) - 0.06f; }, rim);
    p.Fill(cup, [&](Vec2 q) { return Mix(bottom, top, (q.y + 0.9f) / 1.5f); });
    const auto s = StarPoints({0, 0.28f}, 0.26f, 0.11f);
    p.Fill([&](Vec2 q) { return Polygon(q, s); }, star);
    p.Fill([&](Vec2 q) { return std::max(cup(q), q.x + 0.25f); }, Rgba{1, 1, 1, 0.22f});
}

// A lost battle: a white flag hanging from a pole, its free edge rippled.
void PaintTitleLoss(Painter& p) {
    const Rgba pole{0.55f, 0.58f, 0.66f, 1}, cloth{0.95f, 0.96f, 0.98f, 1}, fold{0.78f, 0.81f, 0.88f, 1};
    auto flag = [](Vec2 q) {
        // Moves the box's centre up and down with x, so the top and bottom edges ripple together,
        // by 0.07 at most.
        const float wave = 0.07f * std::sin((q.x + 0.5f) * 7.0f);
        return std::max(Box(q, {0.16f, 0.40f + wave}, {0.56f, 0.32f}, 0.04f), -0.42f - q.x);
    };
    p.Fill([](Vec2 q) { return Box(q, {-0.52f, -0.05f}, {0.06f, 0.90f}, 0.04f) - 0.06f; }, kInk);
    p.Fill([](Vec2 q) { return Box(q, {-0.52f, -0.05f}, {0.06f, 0.90f}, 0.04f); }, pole);
    p.Fill([](Vec2 q) { return Circle(q, {-0.52f, 0.88f}, 0.10f); }, pole);
    p.Fill([&](Vec2 q) { return flag(q) - 0.06f; }, kInk);
    // Shades with the same frequency as the ripple, so the folds keep step with it, shifted by 1.2
    // radians. The sine is brought into 0 to 1 for Mix.
    p.Fill(flag, [&](Vec2 q) { return Mix(fold, cloth, 0.5f + 0.5f * std::sin((q.x + 0.5f) * 7.0f + 1.2f)); });
}

// A touch's ripple: a thin ring reaching the edges, tinted by its image's colour.
void PaintRing(Painter& p) {
    p.Fill([](Vec2 q) { return Circle(q, {0, 0}, 0.84f); }, Rgba{1, 1, 1, 0.22f});
    // The dark band spans 0.70 to 0.98 and the white one above it 0.75 to 0.93, leaving 0.05 of
    // dark on both sides so the ring shows on light backgrounds too.
    p.Fill([](Vec2 q) { return std::fabs(Circle(q, {0, 0}, 0.84f)) - 0.14f; }, Rgba{0.1f, 0.12f, 0.2f, 0.45f});
    p.Fill([](Vec2 q) { return std::fabs(Circle(q, {0, 0}, 0.84f)) - 0.09f; }, kWhite);
}

} // namespace

// Fills rgba with size * size * 4 bytes from a fresh image, so an index PaintFlagInto has no case
// for gives a fully transparent picture.
void PaintFlag(int index, int size, std::vector<uint8_t>& rgba) {
    Painter painter(size);
    PaintFlagInto(painter, index);
    painter.Write(rgba);
}

// Each call paints from scratch and replaces the contents of rgba. A shape with a painter must
// have its case here, or it comes out as the plain square of the default.
void PaintSprite(SpriteShape shape, int size, std::vector<uint8_t>& rgba) {
    Painter painter(size);
    switch (shape) {
    case SpriteShape::Coin: PaintCoin(painter); break;
    case SpriteShape::Lift: PaintLift(painter); break;
    case SpriteShape::Height: PaintHeight(painter); break;
    case SpriteShape::Lock: PaintLock(painter); break;
    case SpriteShape::Ad: PaintAd(painter); break;
    case SpriteShape::Badge: PaintBadge(painter); break;
    case SpriteShape::Shadow: PaintShadow(painter); break;
    case SpriteShape::Hand: PaintHand(painter); break;
    case SpriteShape::Gear: PaintGear(painter); break;
    case SpriteShape::Music: PaintMusic(painter); break;
    case SpriteShape::Vibrate: PaintVibrate(painter); break;
    case SpriteShape::Battery: PaintBattery(painter); break;
    case SpriteShape::BoostAuto: PaintBoostAuto(painter); break;
    case SpriteShape::BoostMuscle: PaintBoostMuscle(painter); break;
    case SpriteShape::BoostHands: PaintBoostHands(painter); break;
    case SpriteShape::BoostX5: PaintBoostX5(painter); break;
    case SpriteShape::BoostSpeed: PaintBoostSpeed(painter); break;
    case SpriteShape::BoostEarning: PaintBoostEarning(painter); break;
    case SpriteShape::TitleWin: PaintTitleWin(painter); break;
    case SpriteShape::TitleLoss: PaintTitleLoss(painter); break;
    case SpriteShape::Ring: PaintRing(painter); break;
    // Unlike an unknown flag, a shape without a painter gives solid white. The outermost pixel
    // centres lie half a pixel inside the box, so even the border is fully covered.
    default: painter.Fill([](Vec2 q) { return Box(q, {0, 0}, {1, 1}, 0); }, kWhite); break;
    }
    painter.Write(rgba);
}

} // namespace render
