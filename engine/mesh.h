// mesh.h: 3D shapes of the scene. A Mesh is plain vertex data (built in code by the scenes);
// a MeshRenderer shows one on its object with the object's world transform, a tint and the
// weights of its blend shapes; a Sky gives the camera's background its colours. A renderer
// draws them; the game only sets fields.
#pragma once
#include "engine/math.h"
#include "engine/object.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

struct MeshVertex {
    Vec3 position{};
    Vec3 normal{0, 1, 0};
    Color color{};
};

// A blend shape: per-vertex offsets that are added scaled by weight / 100.
struct BlendShape {
    std::string name;
    std::vector<Vec3> positionDeltas; // one per vertex
    std::vector<Vec3> normalDeltas;   // one per vertex, or empty
};

struct Mesh {
    std::string name;
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices; // triangles, counter-clockwise seen from outside
    std::vector<BlendShape> blendShapes;
    // Changes whenever the data changes, so a renderer knows to upload it again.
    uint64_t version = 1;
};

// The box around every vertex of a mesh (all zero for a mesh without vertices).
struct Bounds {
    Vec3 min{}, max{};
    Vec3 Size() const { return max - min; }
    Vec3 Centre() const { return (min + max) * 0.5f; }
};
Bounds MeshBounds(const Mesh& mesh);

// Meshes whose data is only made once something draws them: a game without a renderer never
// pays for the vertices of its scenery. MeshMadeLater answers an empty mesh of that name at
// once (or the outline given: a name and the names of its blend shapes, so code that asks which
// shapes a mesh has gets the same answer before and after); `build` fills it, in place, the first
// time MakeNow or MakeWaitingMeshes reaches it (its version moves on then, so a renderer uploads
// it). Called from the thread that draws.
std::shared_ptr<const Mesh> MeshMadeLater(std::string name, std::function<Mesh()> build);
std::shared_ptr<const Mesh> MeshMadeLater(Mesh outline, std::function<Mesh()> build);
// Fills this mesh now if it is still waiting; answers it.
const std::shared_ptr<const Mesh>& MakeNow(const std::shared_ptr<const Mesh>& mesh);
// Fills every mesh still waiting (a renderer calls it before it reads mesh data); next to free
// when none waits.
void MakeWaitingMeshes();
// Fills waiting meshes one at a time, the oldest first, until the deadline has passed (at least
// one when any waits): work spread over frames before the meshes are needed. Answers whether any
// still waits.
bool MakeWaitingMeshesUntil(std::chrono::steady_clock::time_point deadline);

class MeshRenderer : public Copyable<MeshRenderer> {
public:
    std::shared_ptr<const Mesh> mesh;
    Color tint{};                  // multiplies the vertex colours
    std::vector<float> blendShapeWeights; // 0 to 100 each, by blend-shape index
    bool unlit = false;            // drawn in its plain colours, without lighting

    float GetBlendShapeWeight(int index) const {
        return index >= 0 && static_cast<size_t>(index) < blendShapeWeights.size()
                   ? blendShapeWeights[static_cast<size_t>(index)]
                   : 0.0f;
    }
    void SetBlendShapeWeight(int index, float weight) {
        if (index < 0) return;
        if (static_cast<size_t>(index) >= blendShapeWeights.size()) blendShapeWeights.resize(static_cast<size_t>(index) + 1, 0.0f);
        blendShapeWeights[static_cast<size_t>(index)] = weight;
    }
};

// Round glowing dots (sparks, confetti) drawn over the picture: each at a point of its object's
// local space, `size` world units across (scaled with the object), in its colour (alpha fades it).
struct Particle {
    Vec3 position{};
    float size = 0;
    Color color{};
};
class ParticleSet : public Copyable<ParticleSet> {
public:
    std::vector<Particle> particles;
};

// The sky behind everything: a vertical gradient from the horizon colour to the top colour,
// both multiplied by the material's "_Tint".
class Sky : public Copyable<Sky> {
public:
    Color top{0.35f, 0.62f, 0.95f, 1};
    Color horizon{0.85f, 0.93f, 1.0f, 1};
    Color tint{};
    // Material-style access to the tint by its property name ("_Tint").
    void SetColor(const std::string& property, Color c) {
        if (property == "_Tint") tint = c;
    }
    Color GetColor(const std::string& property) const { return property == "_Tint" ? tint : Color{}; }
};

} // namespace eng
