// camera.cpp: the camera's projection onto the reference canvas.
#include "engine/camera.h"

#include "engine/world.h"

#include <cmath>

namespace eng {

namespace {
// 1 / tan(fov / 2): the focal length for a picture 2 units high.
float Focal(float fieldOfView) { return 1.0f / std::tan(fieldOfView * kDegToRad / 2.0f); }
} // namespace

Vec3 Camera::EyePosition() const { return transform().Position() + eyeOffset; }

float Camera::CanvasPixelsPerUnit() const { return Focal(fieldOfView) * lensZoom * kCanvasHeight / 2.0f; }

Vec3 Camera::WorldToCanvasPoint(Vec3 world) const {
    const Transform& t = transform();
    const Vec3 p = t.Rotation().Inverse().Rotate(world - EyePosition());
    const float f = Focal(fieldOfView) * lensZoom;
    const float ndcX = p.x * f / (kAspect * p.z);
    const float ndcY = p.y * f / p.z;
    return {(ndcX + 1) * 0.5f * kCanvasWidth + lensShift.x, (ndcY + 1) * 0.5f * kCanvasHeight + lensShift.y, p.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Vec3 c = WorldToCanvasPoint(world);
    const Vec2 s = this->world().ui().CanvasToScreen({c.x, c.y});
    return {s.x, s.y, c.z};
}

std::array<float, 16> Camera::ViewProjection() const {
    const Transform& t = transform();
    const Quat inv = t.Rotation().Inverse();
    // View, column-major (view[column][row]): the rotation's columns are the world axes seen from
    // the camera; the translation brings the camera to the origin.
    const Vec3 ax = inv.Rotate({1, 0, 0}), ay = inv.Rotate({0, 1, 0}), az = inv.Rotate({0, 0, 1});
    const Vec3 p = inv.Rotate(EyePosition());
    const float view[4][4] = {
        {ax.x, ax.y, ax.z, 0}, {ay.x, ay.y, ay.z, 0}, {az.x, az.y, az.z, 0}, {-p.x, -p.y, -p.z, 1}};
    const float f = Focal(fieldOfView) * lensZoom;
    const float n = nearClipPlane, fa = farClipPlane;
    // The lens shift moves clip x and y by a share of w (the view depth): the same shift in
    // reference pixels at every depth.
    const float shiftX = 2 * lensShift.x / kCanvasWidth, shiftY = 2 * lensShift.y / kCanvasHeight;
    const float proj[4][4] = {{f / kAspect, 0, 0, 0},
                              {0, f, 0, 0},
                              {shiftX, shiftY, (fa + n) / (fa - n), 1},
                              {0, 0, -2 * fa * n / (fa - n), 0}};
    std::array<float, 16> m{};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += proj[k][r] * view[c][k];
            m[static_cast<size_t>(c * 4 + r)] = s;
        }
    return m;
}

Camera* Camera::Main(const World& world) {
    Camera* found = nullptr;
    world.ForEachComponent<Camera>([&](Camera& c) {
        if (!found && c.isMainCamera && c.isActiveAndEnabled()) found = &c;
    });
    return found;
}

} // namespace eng
