// icon_cache.h: the 3D icons of lift tools and skins ("tool/<i>", "skin/<i>"). Each is rendered
// once from its model (models::IconMesh) into a cell of the icon atlas, in a lit 3/4 view framed
// to fit, and kept (the atlas's texture grows a row of cells at a time, as cells are taken);
// when every cell is taken the least recently shown icon gives its cell up.
// This part decides cells and framing on the CPU; the renderer draws the pending ones.
#pragma once
#include "engine/mesh.h"
#include "platform/render/render_math.h"
#include "platform/render/sprite_shapes.h"

#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace render {

using IconMeshSource = std::function<std::shared_ptr<const eng::Mesh>(std::string_view spriteId)>;
// The game's models, drawn as icons.
IconMeshSource DefaultIconMeshSource();

class IconCache {
public:
    // 160-texel cells: sharp at the icons' sizes on screen; 64 of them cover every tool and skin.
    static constexpr int kCell = 160;
    static constexpr int kAtlasSize = 1280;
    static constexpr int kColumns = kAtlasSize / kCell;
    static constexpr int kCells = kColumns * kColumns;

    explicit IconCache(IconMeshSource source = DefaultIconMeshSource()) : source_(std::move(source)) {}

    // The cell showing this icon (asking for it to be rendered when new); -1 when the sprite has
    // no model or every cell is in use this frame.
    int CellFor(std::string_view spriteId, const SpriteInfo& info, uint64_t frame);
    // Texel rectangle of a cell: x, y of its top-left corner in the atlas (rows top to bottom).
    static void CellOrigin(int cell, int& x, int& y) {
        x = (cell % kColumns) * kCell;
        y = (cell / kColumns) * kCell;
    }

    struct Cell {
        uint64_t key = 0;
        std::shared_ptr<const eng::Mesh> mesh;
        uint64_t lastUsed = 0;
        bool rendered = false;
    };
    const Cell& cell(int index) const { return cells_[static_cast<size_t>(index)]; }
    // Cells waiting to be rendered; the renderer clears the list after drawing them.
    std::vector<int>& pending() { return pending_; }
    void MarkRendered(int index) { cells_[static_cast<size_t>(index)].rendered = true; }
    // Every icon must be drawn again (the GL context was lost).
    void Invalidate();
    // Rows of cells handed out so far: the atlas's texture need not be taller (cells are given
    // row by row, so a game showing a few icons keeps a short texture).
    int RowsInUse() const { return (used_ + kColumns - 1) / kColumns; }

private:
    IconMeshSource source_;
    std::vector<Cell> cells_ = std::vector<Cell>(kCells);
    std::unordered_map<uint64_t, int> byKey_; // -1: known to have no model
    std::vector<int> pending_;
    int used_ = 0;
};

// The camera for an icon of this mesh: a 3/4 view from above front-left, orthographic, framed so
// the model fills the cell with a small margin. Column-major view-projection.
Mat4 IconViewProjection(const eng::Mesh& mesh);
// How the icon camera is turned (it looks along its +z).
inline eng::Quat IconViewRotation() { return eng::Quat::Euler(28, 35, 0); }
// The icon's light direction in world space (towards the light).
inline constexpr eng::Vec3 kIconLight{-0.45f, 0.75f, -0.5f};

} // namespace render
