// camera.h: the scene camera. It looks along its object's +z (left-handed, y up) with a vertical
// field of view, and projects onto the 1080 x 1920 reference canvas (ui.h), so a world point can
// be matched with UI positions directly. The renderer uses the same projection (ViewProjection).
//
// Framing on top of the object's transform, for the picture only: the eye may stand a little off
// the object's position (eyeOffset), and the lens may zoom the picture about the reference
// canvas's centre and move it across the canvas (lensZoom, lensShift: an off-centre lens, so the
// view's direction and perspective stay as they are). Whatever moves the camera's object keeps
// doing so; the framing only changes where things land on the canvas.
#pragma once
#include "engine/object.h"
#include "engine/ui.h"

#include <array>

namespace eng {

class Camera : public Copyable<Camera> {
public:
    float fieldOfView = 60; // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool isMainCamera = true;
    Vec3 eyeOffset{};    // world units from the object's position to the eye
    float lensZoom = 1;  // picture scale about the reference canvas's centre
    Vec2 lensShift{};    // reference pixels the picture moves after the zoom

    // Width over height of the picture: the reference canvas's.
    static constexpr float kAspect = kCanvasWidth / kCanvasHeight;

    // Where the picture is taken from: the object's position plus eyeOffset.
    Vec3 EyePosition() const;
    // Reference pixels per world unit across, for something at a view depth of one.
    float CanvasPixelsPerUnit() const;

    // A world point on the reference canvas: x and y in reference pixels (bottom-left origin,
    // y up), z its distance in front of the camera along the view direction (negative behind,
    // where x and y mirror).
    Vec3 WorldToCanvasPoint(Vec3 world) const;
    // The same in screen pixels of the world's screen, through the canvas letterbox.
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // Column-major 4x4 matrix from world to clip space: clip = M (x, y, z, 1); clip.xy / clip.w
    // is -1..1 across the canvas, clip.z / clip.w is -1 at the near plane and 1 at the far one.
    std::array<float, 16> ViewProjection() const;

    // The first active, enabled main camera (nullptr when none).
    static Camera* Main(const World& world);
};

} // namespace eng
