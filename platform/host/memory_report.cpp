// memory_report.cpp: the memory figures as JSON and as a line.
#include "platform/host/memory_report.h"

#include "engine/heap_meter.h"

#include <cstdio>

namespace host {
namespace {
// Stays null until SetGpuReader is called; a later call replaces the earlier reader, and passing
// nullptr removes it.
GpuReader gpuReader = nullptr;
}

void SetGpuReader(GpuReader reader) { gpuReader = reader; }
// Without a reader the answer is a value-initialised GpuUse, so callers need no null check.
GpuUse ReadGpu() { return gpuReader ? gpuReader() : GpuUse{}; }

nlohmann::json MemoryJson(const GpuUse& gpu) {
    using nlohmann::json;
    // Asked once, so the four figures below are either all numbers or all null; null tells "not
    // counted" apart from a true 0.
    const bool counted = eng::heap::Counted();
    json heap = {{"counted", counted},
                 {"live", counted ? json(eng::heap::LiveBytes()) : json(nullptr)},
                 {"peak", counted ? json(eng::heap::PeakBytes()) : json(nullptr)},
                 {"allocations", counted ? json(eng::heap::Allocations()) : json(nullptr)},
                 {"other", counted ? json(eng::heap::OtherLiveBytes()) : json(nullptr)}};
    // The "gpu" key is present either way, and holds null when the figures are not known.
    json gpuJson = nullptr;
    if (gpu.known)
        gpuJson = {{"live", gpu.LiveBytes()},           {"peak", gpu.peakBytes},
                   {"textures", gpu.textureBytes},      {"renderTargets", gpu.renderbufferBytes},
                   {"buffers", gpu.bufferBytes},        {"uploaded", gpu.uploadedBytes}};
    const eng::heap::ProcessMemory p = eng::heap::ReadProcessMemory();
    // A negative figure stands for one that could not be read: -1 becomes null, while 0 stays 0.
    const auto known = [](int64_t v) { return v >= 0 ? json(v) : json(nullptr); };
    json process = {{"heapInUse", known(p.heapInUse)},
                    {"resident", known(p.residentBytes)},
                    {"peakResident", known(p.peakResidentBytes)},
                    {"wasmMemory", known(p.wasmMemoryBytes)}};
    return {{"heap", heap}, {"gpu", gpuJson}, {"process", process}};
}

std::string MemoryLine(const GpuUse& gpu) {
    std::string line = "memory: " + eng::heap::Summary();
    if (gpu.known) {
        // Binary megabytes: 157286400 bytes print as 150.0 MB.
        constexpr double kMb = 1024.0 * 1024.0;
        char part[128];
        // snprintf is bounded by the buffer, so an overlong text would be cut at 127 characters.
        std::snprintf(part, sizeof part, ", GPU %.1f MB (peak %.1f MB, %.1f MB sent)", static_cast<double>(gpu.LiveBytes()) / kMb,
                      static_cast<double>(gpu.peakBytes) / kMb, static_cast<double>(gpu.uploadedBytes) / kMb);
        line += part;
    }
    return line;
}

} // namespace host
