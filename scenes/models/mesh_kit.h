// mesh_kit.h: a small kit for building the game's low-poly models in code. Parts (boxes, rounded
// boxes, spheres, domes, capsules, cylinders, cones, tori) are placed with a transform, coloured
// flat and merged into one eng::Mesh. A part can carry a swell field: the offset each of its
// points moves by at full weight of the mesh's blend shape 0 (the muscles); normals of the
// swollen shape are worked out from the field, so the lighting follows the bulge.
//
// Every primitive is centred on its origin and built around the y axis; normals point out of the
// shape and triangles wind counter-clockwise seen from outside (the engine's convention).
#pragma once
#include "engine/math.h"
#include "engine/mesh.h"

#include <functional>
#include <string>
#include <vector>

namespace models {

// Where a part goes: scaled, then rotated, then moved.
struct Place {
    eng::Vec3 position{};
    eng::Quat rotation{};
    eng::Vec3 scale{1, 1, 1};
};

inline Place At(float x, float y, float z) { return Place{{x, y, z}, {}, {1, 1, 1}}; }
inline Place At(eng::Vec3 p, eng::Quat r = {}, eng::Vec3 s = {1, 1, 1}) { return Place{p, r, s}; }
// Euler angles in degrees (the engine's order).
inline eng::Quat Rot(float xDeg, float yDeg, float zDeg) { return eng::Quat::Euler(xDeg, yDeg, zDeg); }
// Where `inner` lands when placed inside `outer`.
Place Compose(const Place& outer, const Place& inner);
eng::Vec3 Apply(const Place& p, eng::Vec3 point);

// Offset of a point (in the mesh's space) at full muscle weight.
using SwellField = std::function<eng::Vec3(eng::Vec3 point)>;

enum class Shading { Smooth, Flat };

class MeshKit {
public:
    // Shading of the parts added from now on: Smooth shares vertices and normals across a curved
    // surface; Flat gives every triangle its own normal (the faceted look).
    Shading shading = Shading::Smooth;
    // Muscle field of the parts added from now on (empty: they do not swell).
    SwellField swell;
    // Placement applied on top of every part added from now on (a group transform).
    Place group{};

    void Box(eng::Vec3 size, eng::Color color, const Place& at = {});
    // A box with rounded edges and corners; `radius` at most half the smallest side. The flat
    // middles are cut into pieces about `flatSpacing` long (0: the radius), finer for a part
    // that swells smoothly.
    void RoundedBox(eng::Vec3 size, float radius, eng::Color color, const Place& at = {}, int steps = 3,
                    float flatSpacing = 0);
    void Sphere(float radius, eng::Color color, const Place& at = {}, int segments = 14, int rings = 9);
    // The top of a sphere down to `angleDeg` from its pole (90: a hemisphere), open at the rim.
    void Dome(float radius, float angleDeg, eng::Color color, const Place& at = {}, int segments = 14, int rings = 6);
    // A capsule along y: the two cap centres `length` apart (total length + 2 radius). The
    // straight part is split into rings about 0.7 radius apart, so it can bulge when it swells.
    void Capsule(float radius, float length, eng::Color color, const Place& at = {}, int segments = 12, int capRings = 4);
    // A cylinder along y from -height/2 to +height/2, radii at the bottom and top (a cone when
    // the top radius is 0), closed with flat caps; the side split into rings like a capsule's.
    void Frustum(float radiusBottom, float radiusTop, float height, eng::Color color, const Place& at = {},
                 int segments = 14);
    void Cylinder(float radius, float height, eng::Color color, const Place& at = {}, int segments = 14) {
        Frustum(radius, radius, height, color, at, segments);
    }
    void Cone(float radius, float height, eng::Color color, const Place& at = {}, int segments = 14) {
        Frustum(radius, 0, height, color, at, segments);
    }
    // A ring around the y axis in the xz plane.
    void Torus(float majorRadius, float minorRadius, eng::Color color, const Place& at = {}, int segments = 18,
               int sides = 8);
    // A wedge: a box whose top face slopes from full height at -x to `topFraction` of it at +x.
    void Wedge(eng::Vec3 size, float topFraction, eng::Color color, const Place& at = {});
    // Another mesh's triangles, placed (its colours multiplied by `tint`).
    void Append(const eng::Mesh& mesh, const Place& at = {}, eng::Color tint = {});

    size_t VertexCount() const { return positions_.size(); }
    bool HasSwell() const { return hasSwell_; }
    // The merged mesh; blend shape 0 "Muscle" when any part swells.
    eng::Mesh Build(std::string name) const;

private:
    struct Shape {
        std::vector<eng::Vec3> positions;
        std::vector<eng::Vec3> normals;
        std::vector<uint32_t> triangles;
    };
    void Emit(const Shape& shape, eng::Color color, const Place& at);

    std::vector<eng::Vec3> positions_;
    std::vector<eng::Vec3> normals_;
    std::vector<eng::Color> colors_;
    std::vector<eng::Vec3> positionDeltas_;
    std::vector<eng::Vec3> normalDeltas_;
    std::vector<uint32_t> indices_;
    std::vector<eng::Vec3> scratchPositions_, scratchNormals_;
    bool hasSwell_ = false;
};

// Swell fields for limbs and round muscles, to combine in a part's field.
// Points move away from the segment a-b, most at `peak` (0 at a, 1 at b) and not at all beyond
// the ends; `gain` is the fraction of their distance to the axis added at the peak.
eng::Vec3 SwellAlong(eng::Vec3 point, eng::Vec3 a, eng::Vec3 b, float gain, float peak = 0.5f);
// Points move away from `centre` by `gain` of their distance, fading out to nothing at `reach`.
eng::Vec3 SwellAround(eng::Vec3 point, eng::Vec3 centre, float gain, float reach);

// Size of the box around every vertex of a mesh.
using eng::Bounds;
using eng::MeshBounds;

} // namespace models
