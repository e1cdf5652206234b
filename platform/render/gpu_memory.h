// gpu_memory.h: what our GL objects hold on the GPU, counted as the renderer makes and frees them:
// textures, render targets and vertex and index buffers, by the size of their storage, and the
// bytes sent up from the CPU into them. The driver's own memory is not in it.
#pragma once
#include <cstdint>

namespace render {

struct GpuMemory {
    int64_t textureBytes = 0;      // textures now (the atlases, the icon cells)
    int64_t renderbufferBytes = 0; // render targets now (colour and depth, every sample)
    int64_t bufferBytes = 0;       // vertex and index buffers now
    int64_t peakBytes = 0;         // the most the three held together
    int64_t uploadedBytes = 0;     // pixels and vertices sent from the CPU so far
    int64_t LiveBytes() const { return textureBytes + renderbufferBytes + bufferBytes; }
};

// Every renderer's GL objects in this process.
GpuMemory GpuMemoryUse();
// The peak starts again from what is held now (a test or benchmark measuring one stretch).
void ResetGpuMemoryPeak();

} // namespace render
