// particles.h: the scene's particle sets as round soft dots, projected from the main camera and
// drawn over the whole picture with the UI's shape quads (no texture, no extra draw call).
#pragma once
#include "platform/render/frame.h"
#include "platform/render/world_scan.h"

#include <vector>

namespace render {

// Appends a circle per visible particle of scan.particles to `out` (the frame's UI quads), seen
// through frame.viewProjection on frame.view. Particles behind the camera or fully faded are
// left out.
void BuildParticles(const WorldScan& scan, const FrameData& frame, std::vector<UiVertex>& out);

} // namespace render
