// scene_builder.h: the 3D half of a frame on the CPU: the camera and sky, every active
// MeshRenderer with its object's world matrix, blend shapes applied into per-renderer vertex
// copies (only when the weights change), and a soft shadow blob under each character. The mesh
// cache remembers what is on the GPU (the renderer fills in the GL names) and when a mesh's
// version asks for a new upload.
#pragma once
#include "engine/mesh.h"
#include "engine/world.h"
#include "platform/render/frame.h"
#include "platform/render/world_scan.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace render {

struct MeshEntry {
    std::weak_ptr<const eng::Mesh> owner;
    const eng::Mesh* mesh = nullptr;
    uint64_t version = 0;         // of the data wanted on the GPU
    uint64_t uploadedVersion = 0; // of the data there (0: nothing yet)
    eng::Vec3 boundsMin{}, boundsMax{};
    int closedIndexCount = 0; // the first indices on the GPU, whose back faces may go undrawn (ClosedPiecesFirst)
    uint64_t lastUsed = 0;
    bool live = false;
    uint32_t vao = 0, vbo = 0, ibo = 0; // GL names, set by the renderer
    int indexCount = 0;
    bool shortIndices = false; // the GPU's copy of the indices is 16-bit
};

// A renderer's mesh with its blend-shape weights applied.
struct BlendedEntry {
    const eng::MeshRenderer* renderer = nullptr;
    std::weak_ptr<const eng::Mesh> owner;
    uint64_t version = 0;
    std::vector<float> weights;
    std::vector<eng::MeshVertex> vertices;
    bool dirty = false; // vertices changed since the GPU copy
    int mesh = -1;      // its mesh entry (for the indices)
    uint64_t lastUsed = 0;
    bool live = false;
    uint32_t vao = 0, vbo = 0;
    uint32_t ibo = 0; // the index buffer its vertex array refers to
};

class SceneCache {
public:
    std::vector<MeshEntry> meshes;
    std::vector<BlendedEntry> blended;
    // GL names of entries dropped on the CPU side, for the renderer to delete.
    std::vector<uint32_t> deadVertexArrays, deadBuffers;
    // Working storage: the bounds of each character found this frame, for its shadow.
    struct ShadowGroup {
        const eng::GameObject* root;
        eng::Vec3 lo, hi;
    };
    std::vector<ShadowGroup> shadowGroups;
    struct DrawBounds {
        const eng::GameObject* root; // the top of its hierarchy
        eng::Vec3 lo, hi;            // world bounds
        bool body;                   // a mesh with blend shapes
    };
    std::vector<DrawBounds> drawBounds;

    int MeshFor(const std::shared_ptr<const eng::Mesh>& mesh, uint64_t frame);
    int BlendedFor(const eng::MeshRenderer& renderer, int meshEntry, uint64_t frame);
    // Drops entries unused for a while or whose mesh is gone.
    void Collect(uint64_t frame);

private:
    std::unordered_map<const eng::Mesh*, int> meshIndex_;
    std::unordered_map<const eng::MeshRenderer*, int> blendedIndex_;
    std::vector<int> freeMeshes_, freeBlended_;
};

// Positions and normals of a mesh with its blend shapes added at weight / 100 (normals made unit
// again). Reuses out's storage.
void ApplyBlendShapes(const eng::Mesh& mesh, const std::vector<float>& weights, std::vector<eng::MeshVertex>& out);

// The mesh's triangles with those of its closed pieces first, answering how many indices those
// take. A piece (triangles joined through shared positions, so a seam of split normals or colours
// still joins) is closed when each of its edges is met once each way, and faces out when its
// triangles wind counter-clockwise seen from outside (the engine's convention). From outside such a piece's box
// every back face is behind one of its front faces: culling them leaves the picture as it was,
// while a rasteriser has half the triangles to hold and fill.
size_t ClosedPiecesFirst(const eng::Mesh& mesh, std::vector<uint32_t>& indices);

// Whether any weight moves a vertex.
bool HasActiveBlendShape(const eng::Mesh& mesh, const std::vector<float>& weights);

// Fills the camera, sky, mesh and shadow parts of a frame from this frame's scan of the world.
void BuildScene(const WorldScan& scan, SceneCache& cache, FrameData& frame, uint64_t frameNumber);
// The same, scanning the world first.
void BuildScene(const eng::World& world, SceneCache& cache, FrameData& frame, uint64_t frameNumber);

} // namespace render
