// memory_report.h: the memory figures a backend reports (the script driver's `memory`, the line
// written at quit): our heap as the program counts it (engine/heap_meter.h), what our GL objects
// hold on the GPU (a backend that draws knows it), and what the system says of the process.
#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace host {

// What a drawing backend's GL objects hold; known stays false for one that draws nothing.
struct GpuUse {
    bool known = false;
    int64_t textureBytes = 0, renderbufferBytes = 0, bufferBytes = 0;
    int64_t peakBytes = 0;     // the most the three held together
    int64_t uploadedBytes = 0; // sent from the CPU so far
    int64_t LiveBytes() const { return textureBytes + renderbufferBytes + bufferBytes; }
};

// The figures of a renderer's own count of its GL objects (a record with the same five fields,
// render::GpuMemory), known.
template <class Figures>
GpuUse KnownGpuUse(const Figures& m) {
    GpuUse use;
    use.known = true;
    use.textureBytes = m.textureBytes;
    use.renderbufferBytes = m.renderbufferBytes;
    use.bufferBytes = m.bufferBytes;
    use.peakBytes = m.peakBytes;
    use.uploadedBytes = m.uploadedBytes;
    return use;
}

// A backend that draws says where its GPU figures come from (nullptr: it draws nothing).
using GpuReader = GpuUse (*)();
void SetGpuReader(GpuReader reader);
// The GPU figures of the backend that draws, if any.
GpuUse ReadGpu();

// {"heap": {"counted", "live", "peak", "allocations", "other"}, "gpu": {...} or null,
//  "process": {"heapInUse", "resident", "peakResident", "wasmMemory"}}: bytes; -1 or null where
// the figure is not known.
nlohmann::json MemoryJson(const GpuUse& gpu = ReadGpu());
// One line for people: "memory: ours 12.3 MB (peak 20.1 MB), ..., GPU 30.0 MB (peak 31.0 MB, 40.2 MB sent)".
std::string MemoryLine(const GpuUse& gpu = ReadGpu());

} // namespace host
