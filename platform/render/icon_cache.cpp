// icon_cache.cpp: cells of the icon atlas and the framing of an icon's model.
#include "platform/render/icon_cache.h"

#include "engine/log.h"
#include "scenes/models/models.h"

#include <algorithm>
#include <cfloat>
#include <string>

namespace render {

IconMeshSource DefaultIconMeshSource() {
    return [](std::string_view id) { return models::IconMesh(id); };
}

int IconCache::CellFor(std::string_view spriteId, const SpriteInfo& info, uint64_t frame) {
    const uint64_t key = (static_cast<uint64_t>(info.shape) << 32) | static_cast<uint32_t>(info.iconIndex);
    if (const auto it = byKey_.find(key); it != byKey_.end()) {
        if (it->second >= 0) cells_[static_cast<size_t>(it->second)].lastUsed = frame;
        return it->second;
    }
    std::shared_ptr<const eng::Mesh> mesh = source_ ? source_(spriteId) : nullptr;
    if (!mesh || mesh->vertices.empty() || mesh->indices.empty()) {
        byKey_[key] = -1;
        return -1;
    }
    int index = -1;
    if (used_ < kCells) {
        index = used_++;
    } else {
        // Every cell is taken: the icon shown longest ago gives its cell up (none shown this frame).
        uint64_t oldest = UINT64_MAX;
        for (int i = 0; i < kCells; ++i)
            if (cells_[static_cast<size_t>(i)].lastUsed < oldest && cells_[static_cast<size_t>(i)].lastUsed != frame) {
                oldest = cells_[static_cast<size_t>(i)].lastUsed;
                index = i;
            }
        if (index < 0) return -1;
        byKey_.erase(cells_[static_cast<size_t>(index)].key);
        std::erase(pending_, index);
    }
    Cell& c = cells_[static_cast<size_t>(index)];
    c = Cell{key, std::move(mesh), frame, false};
    byKey_[key] = index;
    pending_.push_back(index);
    return index;
}

void IconCache::Invalidate() {
    pending_.clear();
    for (int i = 0; i < used_; ++i) {
        cells_[static_cast<size_t>(i)].rendered = false;
        pending_.push_back(i);
    }
}

Mat4 IconViewProjection(const eng::Mesh& mesh) {
    // Turned so the camera sees the model's front (-z side), its left and its top.
    const Mat4 view = ViewMatrix({}, IconViewRotation());
    eng::Vec3 lo{FLT_MAX, FLT_MAX, FLT_MAX}, hi{-FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (const eng::MeshVertex& v : mesh.vertices) {
        const eng::Vec3 p = TransformPoint(view, v.position);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    if (mesh.vertices.empty()) lo = hi = {};
    // Square frame around the picture's bounds, 8% margin on each side.
    const float half = std::max({(hi.x - lo.x) / 2, (hi.y - lo.y) / 2, 1e-4f}) / 0.84f;
    const float cx = (lo.x + hi.x) / 2, cy = (lo.y + hi.y) / 2;
    const float depth = std::max(hi.z - lo.z, 1e-4f);
    return Orthographic(cx - half, cx + half, cy - half, cy + half, lo.z - depth * 0.05f, hi.z + depth * 0.05f) * view;
}

} // namespace render
