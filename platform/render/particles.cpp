// particles.cpp: particle sets into UI circles.
#include "platform/render/particles.h"

#include "engine/ui.h"

#include <algorithm>
#include <cmath>

namespace render {
namespace {
// Maps a colour channel from 0..1 to 0..255, rounded to the nearest step: 0.5 gives 127.5 + 0.5 =
// 128. The clamp comes first because converting a float outside the range of uint8_t is undefined.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
} // namespace

void BuildParticles(const WorldScan& scan, const FrameData& frame, std::vector<UiVertex>& out) {
    if (!scan.camera || scan.particles.empty()) return;
    const eng::Rect canvas = frame.view.canvas;
    const eng::Vec2 size = canvas.Size();
    if (size.x <= 0 || size.y <= 0) return;
    // Canvas pixels per world unit at a depth of one: the focal length (lens zoom included) over
    // half the canvas.
    const float pixelsPerUnit = scan.camera->CanvasPixelsPerUnit();
    for (const eng::ParticleSet* set : scan.particles) {
        const eng::Transform& t = set->transform();
        const eng::Vec3 scale = t.LossyScale();
        const float worldScale = (std::abs(scale.x) + std::abs(scale.y) + std::abs(scale.z)) / 3.0f;
        for (const eng::Particle& p : set->particles) {
            if (p.color.a <= 0.004f || !(p.size > 0)) continue;
            const std::array<float, 4> clip = TransformClip(frame.viewProjection, t.TransformPoint(p.position));
            const float w = clip[3];
            // Points behind the camera have a negative w, and a tiny w would blow up the divisions
            // below. The negated test also drops a w that is not a number.
            if (!(w > 0.0001f)) continue;
            // The size is a diameter, hence the final half: size 2, scale 1, 500 pixels per unit
            // and w 10 give a radius of 50.
            const float radius = p.size * worldScale * pixelsPerUnit / w * 0.5f;
            if (!std::isfinite(radius) || radius < 0.25f || radius > 4000) continue;
            // Clip -1..1 becomes 0..1 of the canvas, so the matrix must already be fitted to this
            // canvas, as BuildFrame does before calling here.
            const float cx = canvas.min.x + (clip[0] / w + 1) * 0.5f * size.x;
            const float cy = canvas.min.y + (clip[1] / w + 1) * 0.5f * size.y;
            if (!std::isfinite(cx) || !std::isfinite(cy)) continue;
            const eng::Vec2 corners[4] = {{-radius, -radius}, {radius, -radius}, {radius, radius}, {-radius, radius}};
            const uint8_t r = Byte(p.color.r), g = Byte(p.color.g), b = Byte(p.color.b), a = Byte(p.color.a);
            for (const eng::Vec2& c : corners)
                out.push_back(UiVertex{cx + c.x, cy + c.y, 1.5f, 1.5f, c.x, c.y, radius, radius, radius,
                                       static_cast<float>(UiMode::Shape), r, g, b, a, 1, 0});
        }
    }
}

} // namespace render
