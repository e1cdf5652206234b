// make_icons: draws the home-screen icon of the browser build: a lifter holding a barbell over
// their head on a warm orange ground. Everything sits inside the middle 80% circle, so the same
// picture serves as a plain and as a maskable icon (a phone may cut it to a circle or a squircle).
//   make_icons OUT_DIR            writes OUT_DIR/icon-192.png and OUT_DIR/icon-512.png
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <zlib.h>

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

// ---------------------------------------------------------------- an indexed PNG
//
// The picture is a few flat colours and their anti-aliased edges, so 256 colours hold it: an
// indexed PNG is a third of the size of the true-colour one (the icons are part of every first
// download). The palette is the picture's own colours when it has no more than 256; otherwise the
// most frequent ones, moved a few rounds to the mean of the colours they stand for (weighted by
// how many pixels have each), which keeps the rare edge blends within a few steps of their colour.

using Colour = std::array<int, 3>;

int Distance(const Colour& a, const Colour& b) {
    const int r = a[0] - b[0], g = a[1] - b[1], bl = a[2] - b[2];
    return r * r + g * g + bl * bl;
}

size_t Nearest(const std::vector<Colour>& palette, const Colour& c) {
    size_t best = 0;
    for (size_t i = 1; i < palette.size(); ++i)
        if (Distance(palette[i], c) < Distance(palette[best], c)) best = i;
    return best;
}

std::vector<Colour> MakePalette(const std::map<Colour, long>& counts) {
    std::vector<std::pair<long, Colour>> byCount;
    for (const auto& [c, n] : counts) byCount.emplace_back(n, c);
    std::sort(byCount.begin(), byCount.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    std::vector<Colour> palette;
    for (size_t i = 0; i < byCount.size() && i < 256; ++i) palette.push_back(byCount[i].second);
    if (byCount.size() <= 256) return palette;
    for (int round = 0; round < 8; ++round) {
        std::vector<std::array<double, 4>> sums(palette.size(), {0, 0, 0, 0});
        for (const auto& [n, c] : byCount) {
            auto& s = sums[Nearest(palette, c)];
            for (int k = 0; k < 3; ++k) s[k] += static_cast<double>(c[k]) * static_cast<double>(n);
            s[3] += static_cast<double>(n);
        }
        for (size_t i = 0; i < palette.size(); ++i)
            if (sums[i][3] > 0)
                for (int k = 0; k < 3; ++k) palette[i][k] = static_cast<int>(std::lround(sums[i][k] / sums[i][3]));
    }
    return palette;
}

void PutChunk(std::string& png, const char* type, const std::string& data) {
    auto put32 = [&](uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<char>((v >> shift) & 255));
    };
    put32(static_cast<uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    png += body;
    put32(static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

bool WriteIndexedPng(const std::string& file, int size, const std::vector<unsigned char>& rgb) {
    std::map<Colour, long> counts;
    for (size_t i = 0; i < rgb.size(); i += 3) ++counts[{rgb[i], rgb[i + 1], rgb[i + 2]}];
    const std::vector<Colour> palette = MakePalette(counts);
    std::map<Colour, unsigned char> index;
    for (const auto& [c, n] : counts) index[c] = static_cast<unsigned char>(Nearest(palette, c));
    // Each row: filter type 0 (none, the usual best for indexed pictures), then one byte a pixel.
    std::string rows;
    rows.reserve(static_cast<size_t>(size) * (size + 1));
    for (int y = 0; y < size; ++y) {
        rows.push_back(0);
        for (int x = 0; x < size; ++x) {
            const unsigned char* p = &rgb[(static_cast<size_t>(y) * size + x) * 3];
            rows.push_back(static_cast<char>(index[{p[0], p[1], p[2]}]));
        }
    }
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(rows.data()),
                  static_cast<uLong>(rows.size()), Z_BEST_COMPRESSION) != Z_OK)
        return false;
    packed.resize(packedSize);
    std::string header;
    for (int shift = 24; shift >= 0; shift -= 8) header.push_back(static_cast<char>((size >> shift) & 255));
    header += header;                                   // width, then the same height
    header += std::string("\x08\x03\x00\x00\x00", 5);   // 8 bits, indexed, deflate, no filter choice, no interlace
    std::string plte;
    for (const Colour& c : palette)
        for (int k = 0; k < 3; ++k) plte.push_back(static_cast<char>(c[k]));
    std::string png("\x89PNG\r\n\x1a\n", 8);
    PutChunk(png, "IHDR", header);
    PutChunk(png, "PLTE", plte);
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", "");
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr) return false;
    const bool wrote = std::fwrite(png.data(), 1, png.size(), out) == png.size();
    return std::fclose(out) == 0 && wrote;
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
    return WriteIndexedPng(file, size, pixels);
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
