// make_icons: draws the home-screen icon of the browser build: a lifter holding a barbell over
// their head on a warm orange ground. Everything sits inside the middle 80% circle, so the same
// picture serves as a plain and as a maskable icon (a phone may cut it to a circle or a squircle).
//   make_icons OUT_DIR            writes OUT_DIR/icon-192.png and OUT_DIR/icon-512.png
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <zlib.h>

// The PNG's pixels are packed by zlib at its best (stb's own packer leaves them half again larger).
static unsigned char* PackPixels(unsigned char* data, int length, int* packed_length, int /*quality*/) {
    uLongf size = compressBound(static_cast<uLong>(length));
    auto* out = static_cast<unsigned char*>(std::malloc(size));
    if (out == nullptr || compress2(out, &size, data, static_cast<uLong>(length), Z_BEST_COMPRESSION) != Z_OK) {
        std::free(out);
        return nullptr;
    }
    *packed_length = static_cast<int>(size);
    return out;
}
#define STBIW_ZLIB_COMPRESS PackPixels
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

struct Rgb {
    float r, g, b;
};

constexpr Rgb Hex(unsigned v) {
    return {static_cast<float>((v >> 16) & 255) / 255.0f, static_cast<float>((v >> 8) & 255) / 255.0f,
            static_cast<float>(v & 255) / 255.0f};
}

Rgb Mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Signed distances in the icon's unit square (y down): negative inside.
float Circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

float Capsule(float x, float y, float ax, float ay, float bx, float by, float r) {
    const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    const float t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(px - dx * t, py - dy * t) - r;
}

float RoundBox(float x, float y, float cx, float cy, float hw, float hh, float r) {
    const float qx = std::fabs(x - cx) - hw + r, qy = std::fabs(y - cy) - hh + r;
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}

constexpr Rgb kNavy = Hex(0x1f295c);  // the game's loading blue
constexpr Rgb kSteel = Hex(0x3b4478);
constexpr Rgb kBar = Hex(0xe9ecf7);
constexpr Rgb kWhite = Hex(0xffffff);
constexpr Rgb kWarm = Hex(0xffa228);

// The colour at one point of the picture.
Rgb Sample(float x, float y) {
    // The ground: one warm orange (flat, so the picture stays a few kilobytes).
    Rgb c = kWarm;
    // The figure is drawn around the middle at 0.8 scale, well inside the maskable circle.
    const float s = 0.8f;
    const float u = 0.5f + (x - 0.5f) / s, v = 0.5f + (y - 0.52f) / s;
    auto paint = [&](float d, Rgb colour) {
        const float edge = 0.004f / s;
        const float a = std::clamp(0.5f - d / edge, 0.0f, 1.0f);
        c = Mix(c, colour, a);
    };
    // Body: legs apart, torso, arms up to the bar.
    float body = Capsule(u, v, 0.5f, 0.535f, 0.5f, 0.64f, 0.085f);
    body = std::min(body, Capsule(u, v, 0.47f, 0.66f, 0.38f, 0.84f, 0.052f));
    body = std::min(body, Capsule(u, v, 0.53f, 0.66f, 0.62f, 0.84f, 0.052f));
    body = std::min(body, Capsule(u, v, 0.44f, 0.52f, 0.33f, 0.27f, 0.04f));
    body = std::min(body, Capsule(u, v, 0.56f, 0.52f, 0.67f, 0.27f, 0.04f));
    body = std::min(body, Circle(u, v, 0.5f, 0.36f, 0.08f));
    // A light rim around the lifter so it reads on the orange.
    paint(body - 0.014f, Hex(0xfff1c4));
    paint(body, kNavy);
    // The face: two eyes and a grin.
    paint(Circle(u, v, 0.47f, 0.35f, 0.013f), kWhite);
    paint(Circle(u, v, 0.53f, 0.35f, 0.013f), kWhite);
    {
        const float d = std::fabs(Circle(u, v, 0.5f, 0.36f, 0.038f)) - 0.009f;
        paint(v > 0.375f ? d : 1.0f, kWhite);
    }
    // The barbell: the bar through both hands, two plates a side.
    paint(Capsule(u, v, 0.14f, 0.255f, 0.86f, 0.255f, 0.02f) - 0.012f, Hex(0xfff1c4));
    paint(Capsule(u, v, 0.14f, 0.255f, 0.86f, 0.255f, 0.02f), kBar);
    for (const float side : {-1.0f, 1.0f}) {
        const float inner = 0.5f + side * 0.265f, outer = 0.5f + side * 0.325f;
        const float plates = std::min(RoundBox(u, v, inner, 0.255f, 0.03f, 0.13f, 0.022f),
                                      RoundBox(u, v, outer, 0.255f, 0.026f, 0.095f, 0.02f));
        paint(plates - 0.012f, Hex(0xfff1c4));
        paint(plates, kNavy);
        paint(RoundBox(u, v, inner, 0.255f, 0.008f, 0.09f, 0.008f), kSteel);
    }
    // Hands on the bar.
    paint(Circle(u, v, 0.33f, 0.255f, 0.036f), kNavy);
    paint(Circle(u, v, 0.67f, 0.255f, 0.036f), kNavy);
    return c;
}

bool Write(const std::string& file, int size) {
    constexpr int kGrid = 4;  // samples per pixel edge
    std::vector<unsigned char> pixels(static_cast<size_t>(size) * size * 3);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            Rgb sum{0, 0, 0};
            for (int sy = 0; sy < kGrid; ++sy) {
                for (int sx = 0; sx < kGrid; ++sx) {
                    const Rgb c = Sample((static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / kGrid) / static_cast<float>(size),
                                         (static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / kGrid) / static_cast<float>(size));
                    sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
                }
            }
            const float n = kGrid * kGrid;
            unsigned char* out = &pixels[(static_cast<size_t>(py) * size + px) * 3];
            out[0] = static_cast<unsigned char>(std::lround(std::clamp(sum.r / n, 0.0f, 1.0f) * 255.0f));
            out[1] = static_cast<unsigned char>(std::lround(std::clamp(sum.g / n, 0.0f, 1.0f) * 255.0f));
            out[2] = static_cast<unsigned char>(std::lround(std::clamp(sum.b / n, 0.0f, 1.0f) * 255.0f));
        }
    }
    return stbi_write_png(file.c_str(), size, size, 3, pixels.data(), size * 3) != 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icons OUT_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    for (const int size : {192, 512}) {
        const std::string file = dir + "/icon-" + std::to_string(size) + ".png";
        if (!Write(file, size)) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
