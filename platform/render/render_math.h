// render_math.h: the small matrix helpers of the renderer. Matrices are column-major like GL's
// (m[column * 4 + row]); they follow the engine's conventions (left-handed, y up, +z forward).
#pragma once
#include <algorithm>
#include <cmath>
#include "engine/math.h"

#include <array>

namespace render {

struct Mat4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float& at(int row, int column) { return m[static_cast<size_t>(column * 4 + row)]; }
    float at(int row, int column) const { return m[static_cast<size_t>(column * 4 + row)]; }
};

// Column-major 3x3, for normals.
struct Mat3 {
    std::array<float, 9> m{1, 0, 0, 0, 1, 0, 0, 0, 1};
};

inline Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a.at(row, k) * b.at(k, c);
            r.at(row, c) = s;
        }
    return r;
}

inline Mat4 FromArray(const std::array<float, 16>& columnMajor) {
    Mat4 r;
    r.m = columnMajor;
    return r;
}

// Translation, then rotation, then scale, as Transform::TransformPoint applies them to a point.
inline Mat4 TranslationRotationScale(eng::Vec3 t, eng::Quat q, eng::Vec3 s) {
    const eng::Vec3 x = q.Rotate({1, 0, 0}), y = q.Rotate({0, 1, 0}), z = q.Rotate({0, 0, 1});
    Mat4 r;
    r.m = {x.x * s.x, x.y * s.x, x.z * s.x, 0, y.x * s.y, y.y * s.y, y.z * s.y, 0,
           z.x * s.z, z.y * s.z, z.z * s.z, 0, t.x,       t.y,       t.z,       1};
    return r;
}

// The matrix that turns normals of a TRS-transformed object: rotation times inverse scale,
// times the largest scale, so the normals keep a length of 1 or more however large the object
// grows (the shader normalises them; a character millions of feet tall must not lose its
// shading to tiny normals). A zero scale component gives a zero column; such objects are not
// drawn anyway.
inline Mat3 NormalMatrix(eng::Quat q, eng::Vec3 s) {
    const float largest = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    auto inv = [largest](float v) { return v != 0 ? largest / v : 0.0f; };
    const eng::Vec3 x = q.Rotate({1, 0, 0}) * inv(s.x), y = q.Rotate({0, 1, 0}) * inv(s.y),
                    z = q.Rotate({0, 0, 1}) * inv(s.z);
    Mat3 r;
    r.m = {x.x, x.y, x.z, y.x, y.y, y.z, z.x, z.y, z.z};
    return r;
}

inline eng::Vec3 TransformPoint(const Mat4& a, eng::Vec3 p) {
    return {a.at(0, 0) * p.x + a.at(0, 1) * p.y + a.at(0, 2) * p.z + a.at(0, 3),
            a.at(1, 0) * p.x + a.at(1, 1) * p.y + a.at(1, 2) * p.z + a.at(1, 3),
            a.at(2, 0) * p.x + a.at(2, 1) * p.y + a.at(2, 2) * p.z + a.at(2, 3)};
}

// Clip-space position (x, y, z, w) of a point.
inline std::array<float, 4> TransformClip(const Mat4& a, eng::Vec3 p) {
    std::array<float, 4> r{};
    for (int row = 0; row < 4; ++row)
        r[static_cast<size_t>(row)] = a.at(row, 0) * p.x + a.at(row, 1) * p.y + a.at(row, 2) * p.z + a.at(row, 3);
    return r;
}

// View matrix of a camera at `position` turned by `rotation` (it looks along its +z).
inline Mat4 ViewMatrix(eng::Vec3 position, eng::Quat rotation) {
    const eng::Quat inv = rotation.Inverse();
    const Mat4 r = TranslationRotationScale({}, inv, {1, 1, 1});
    Mat4 t;
    t.at(0, 3) = -position.x;
    t.at(1, 3) = -position.y;
    t.at(2, 3) = -position.z;
    return r * t;
}

// Orthographic projection of a view-space box onto clip space (GL depth -1..1, near first).
inline Mat4 Orthographic(float left, float right, float bottom, float top, float nearZ, float farZ) {
    Mat4 r;
    r.at(0, 0) = 2 / (right - left);
    r.at(1, 1) = 2 / (top - bottom);
    r.at(2, 2) = 2 / (farZ - nearZ); // left-handed: +z goes into the screen
    r.at(0, 3) = -(right + left) / (right - left);
    r.at(1, 3) = -(top + bottom) / (top - bottom);
    r.at(2, 3) = -(farZ + nearZ) / (farZ - nearZ);
    return r;
}

} // namespace render
