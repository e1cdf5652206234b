// mesh_kit.cpp: the primitives of the mesh kit and the merge into one mesh with its muscle shape.
#include "scenes/models/mesh_kit.h"

#include <algorithm>
#include <cmath>

namespace models {

using eng::Color;
using eng::Quat;
using eng::Vec3;

namespace {

// Builds simple solids as triangle lists and merges them into one mesh. Each primitive fills a
// local Shape around its own origin and hands it to Emit, which places it by `at` and then by
// `group`, settles the winding and appends to the kit's vertex arrays; Build copies those arrays
// out. The normals decide which side is outside, so a primitive may list its triangles in either
// direction but must give outward normals. `shading`, `swell` and `group` are read at the moment a
// part is emitted, so they have to be set before the call that adds it.
constexpr float kPi = eng::kPi;

// A vector too short to have a direction becomes straight up, so callers get a unit vector even
// from a collapsed face or a zero sum.
Vec3 Normalize(Vec3 v) {
    const float l = v.Length();
    return l > 1e-12f ? v * (1.0f / l) : Vec3{0, 1, 0};
}

// Divides per axis; an axis whose divisor is practically 0 gives 0 instead of an infinity that
// would spoil the whole normal.
Vec3 SafeDivide(Vec3 v, Vec3 s) {
    auto div = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : 0.0f; };
    return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}

// Normals take the inverse of the scale, so they stay at right angles to a stretched surface. With
// scale (2, 1, 1) the normal (0.71, 0.71, 0) becomes (0.35, 0.71, 0), then (0.45, 0.89, 0) at unit
// length: it leans away from the stretched axis.
Vec3 ApplyNormal(const Place& p, Vec3 n) { return Normalize(p.rotation.Rotate(SafeDivide(n, p.scale))); }

// How many pieces a straight stretch is cut into: about `spacing` long each, at most 12.
int PiecesAlong(float length, float spacing) {
    // Written as negated tests so that a NaN also ends up as one piece; a spacing of 0 is caught
    // here before it can divide.
    if (!(spacing > 0) || !(length > spacing)) return 1;
    // Rounds to the nearest count, so pieces can be a little longer than `spacing`: length 1 at
    // spacing 0.3 gives 3.33, hence 3 pieces.
    return std::clamp(static_cast<int>(std::lround(length / spacing)), 1, 12);
}

// The outward normal of a round shape's ring vertex: `lat` down from the north pole (radians),
// vertex k of `segments` round the y axis.
Vec3 RingNormal(float lat, int k, int segments) {
    const float lon = 2 * kPi * static_cast<float>(k) / static_cast<float>(segments);
    return {std::sin(lat) * std::cos(lon), std::cos(lat), std::sin(lat) * std::sin(lon)};
}

// The triangles of a round shape made of `count` rings of `seg` vertices each, the rings from
// vertex 1 on, north to south: a fan from the north pole (vertex 0) to the first ring, a strip
// between each ring and the next, and with `southPole` a fan from the vertex after the last ring.
void StitchRings(std::vector<uint32_t>& triangles, uint32_t seg, int count, bool southPole) {
    // The wrap k % seg lets callers pass k + 1 for the last vertex and land on the ring's first
    // one, which closes the shape without duplicate vertices.
    auto ring = [seg](int r, uint32_t k) { return 1 + static_cast<uint32_t>(r) * seg + k % seg; };
    for (uint32_t k = 0; k < seg; ++k) triangles.insert(triangles.end(), {0, ring(0, k), ring(0, k + 1)});
    // With a single ring this loop does nothing and the two fans share that ring, as in a sphere
    // of 2 rings.
    for (int r = 0; r + 1 < count; ++r)
        for (uint32_t k = 0; k < seg; ++k) {
            const uint32_t a = ring(r, k), b = ring(r, k + 1), c = ring(r + 1, k), d = ring(r + 1, k + 1);
            triangles.insert(triangles.end(), {a, c, d, a, d, b});
        }
    if (!southPole) return;
    const uint32_t south = 1 + static_cast<uint32_t>(count) * seg;
    for (uint32_t k = 0; k < seg; ++k) triangles.insert(triangles.end(), {south, ring(count - 1, k + 1), ring(count - 1, k)});
}

// Eases from 0 at e0 to 1 at e1 with no slope at either end. The two edges must differ, since
// their distance is the divisor.
float Smoothstep(float e0, float e1, float x) {
    const float t = eng::Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// The normal of a surface after moving its points by `field`: the cofactor of (I + J) turns the
// old normal, J the field's derivative (central differences).
Vec3 SwollenNormal(const SwellField& field, Vec3 p, Vec3 n) {
    // The step is in mesh units, because the field is sampled at points already placed in the
    // mesh. Each normal costs six calls of the field, two per axis.
    constexpr float h = 2e-4f;
    float a[3][3];
    const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int j = 0; j < 3; ++j) {
        // Column j of the matrix is how the moved point changes per unit step along axis j; the
        // added 1 on the diagonal is the point's own movement.
        const Vec3 d = (field(p + axes[j] * h) - field(p - axes[j] * h)) * (1.0f / (2 * h));
        a[0][j] = d.x + (j == 0 ? 1.0f : 0.0f);
        a[1][j] = d.y + (j == 1 ? 1.0f : 0.0f);
        a[2][j] = d.z + (j == 2 ? 1.0f : 0.0f);
    }
    // Cofactor matrix C (= det(A) A^-T).
    float c[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Taking the next two rows and columns cyclically builds the cofactor's alternating
            // signs in, so no separate sign factor is needed.
            const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            c[i][j] = a[i1][j1] * a[i2][j2] - a[i1][j2] * a[i2][j1];
        }
    // Expansion along the first row. A field that pushes points out by half their distance gives
    // 1.5 on the diagonal, cofactors of 2.25 and a determinant of 3.375, and leaves the normal's
    // direction as it was.
    const float det = a[0][0] * c[0][0] + a[0][1] * c[0][1] + a[0][2] * c[0][2];
    if (!(det > 1e-6f)) return n; // a folding field: keep the old normal
    // No division by the determinant is needed: it is positive here, so it only changes the
    // length, which Normalize removes.
    const Vec3 m{c[0][0] * n.x + c[0][1] * n.y + c[0][2] * n.z, c[1][0] * n.x + c[1][1] * n.y + c[1][2] * n.z,
                 c[2][0] * n.x + c[2][1] * n.y + c[2][2] * n.z};
    return Normalize(m);
}

// Counter-clockwise seen from outside in the engine's left-handed space: the cross product of the
// edges points into the shape.
bool WindsOutward(Vec3 a, Vec3 b, Vec3 c, Vec3 outward) { return eng::Dot(eng::Cross(b - a, c - a), outward) <= 0; }

// Convex polyhedron faces (each a loop of corner indices): flat normals pointing away from the
// centroid of the corners.
struct FaceList {
    std::vector<Vec3> corners;
    // The corners of a loop must follow each other round the face, in either direction: AddFaces
    // cuts the loop into a fan and turns the normal outward itself.
    std::vector<std::vector<uint32_t>> faces;
};

} // namespace

Vec3 Apply(const Place& p, Vec3 point) { return p.position + p.rotation.Rotate(point * p.scale); }

// The scales are multiplied axis by axis, so the result matches applying `inner` and then `outer`
// when `outer` scales evenly or `inner` is not rotated. A Place has no way to hold the skew that
// other combinations produce.
Place Compose(const Place& outer, const Place& inner) {
    return Place{Apply(outer, inner.position), outer.rotation * inner.rotation, outer.scale * inner.scale};
}

// ---------------------------------------------------------------- emitting

void MeshKit::Emit(const Shape& shape, Color color, const Place& at) {
    // Taken before anything is appended: it shifts the shape's own indices to where its vertices
    // land in the merged mesh.
    const size_t base = positions_.size();
    const size_t count = shape.positions.size();
    // Working storage kept between parts.
    std::vector<Vec3>& pos = scratchPositions_;
    std::vector<Vec3>& nrm = scratchNormals_;
    pos.resize(count);
    nrm.resize(count);
    for (size_t i = 0; i < count; ++i) {
        // `at` places the part inside the group, and the group then goes on top. The swell field
        // is asked about these final points, so it is written in mesh space, not in the part's
        // own.
        pos[i] = Apply(group, Apply(at, shape.positions[i]));
        nrm[i] = ApplyNormal(group, ApplyNormal(at, shape.normals[i]));
    }
    const bool swells = static_cast<bool>(swell);
    // Stays set once one part swells, even if later parts do not.
    hasSwell_ = hasSwell_ || swells;

    // Flat parts share no vertices: each triangle writes three of its own, all with the face's
    // normal, so the shape's normals only serve to tell which side is outside.
    if (shading == Shading::Flat) {
        for (size_t t = 0; t + 2 < shape.triangles.size(); t += 3) {
            uint32_t i0 = shape.triangles[t], i1 = shape.triangles[t + 1], i2 = shape.triangles[t + 2];
            Vec3 a = pos[i0], b = pos[i1], c = pos[i2];
            const Vec3 around = nrm[i0] + nrm[i1] + nrm[i2];
            Vec3 face = eng::Cross(b - a, c - a);
            if (face.Length() < 1e-14f) continue; // a collapsed triangle (a cone's tip)
            // In this space a correctly wound triangle has a cross product pointing inward. If it
            // points along the outward normals, two corners are swapped and `face` is already the
            // outward direction; otherwise the winding is right and `face` is turned round.
            if (eng::Dot(face, around) > 0) {
                std::swap(i1, i2);
                std::swap(b, c);
            } else {
                face = -face;
            }
            face = Normalize(face); // outward
            Vec3 swollen = face;
            Vec3 da{}, db{}, dc{};
            if (swells) {
                da = swell(a), db = swell(b), dc = swell(c);
                // The swollen normal comes from the three moved corners, not from the field's
                // derivative, so the facet stays exactly flat at full weight. The corners are
                // already wound correctly here, hence the fixed sign flip.
                const Vec3 f2 = eng::Cross((b + db) - (a + da), (c + dc) - (a + da)) * -1.0f;
                swollen = f2.Length() > 1e-14f ? Normalize(f2) : face;
            }
            const Vec3 corners[3] = {a, b, c};
            const Vec3 deltas[3] = {da, db, dc};
            for (int k = 0; k < 3; ++k) {
                indices_.push_back(static_cast<uint32_t>(positions_.size()));
                positions_.push_back(corners[k]);
                normals_.push_back(face);
                colors_.push_back(color);
                positionDeltas_.push_back(deltas[k]);
                // Stored as a difference from the base normal; a part without a swell gets zeros,
                // since `swollen` still equals `face`.
                normalDeltas_.push_back(swollen - face);
            }
        }
        return;
    }

    for (size_t i = 0; i < count; ++i) {
        positions_.push_back(pos[i]);
        normals_.push_back(nrm[i]);
        colors_.push_back(color);
        if (swells) {
            positionDeltas_.push_back(swell(pos[i]));
            normalDeltas_.push_back(SwollenNormal(swell, pos[i], nrm[i]) - nrm[i]);
        } else {
            // Zeros keep the delta arrays in step with the vertices, since another part may swell
            // and the blend shape covers the whole mesh.
            positionDeltas_.push_back({});
            normalDeltas_.push_back({});
        }
    }
    for (size_t t = 0; t + 2 < shape.triangles.size(); t += 3) {
        uint32_t i0 = shape.triangles[t], i1 = shape.triangles[t + 1], i2 = shape.triangles[t + 2];
        // Also handles mirrored parts: scale (-1, 1, 1) reverses the winding while the normals
        // still point out, so the test fails and two corners are swapped. Collapsed triangles give
        // 0 and are kept as they are.
        if (!WindsOutward(pos[i0], pos[i1], pos[i2], nrm[i0] + nrm[i1] + nrm[i2])) std::swap(i1, i2);
        indices_.push_back(static_cast<uint32_t>(base + i0));
        indices_.push_back(static_cast<uint32_t>(base + i1));
        indices_.push_back(static_cast<uint32_t>(base + i2));
    }
}

namespace {

// A convex polyhedron with its own vertices per face (hard edges).
void AddFaces(const FaceList& list, std::vector<Vec3>& positions, std::vector<Vec3>& normals,
              std::vector<uint32_t>& triangles) {
    // The mean of the corners lies inside a convex solid, which makes it a reference point for
    // telling outward from inward. The list must have at least one corner.
    Vec3 centroid{};
    for (const Vec3& c : list.corners) centroid = centroid + c;
    centroid = centroid * (1.0f / static_cast<float>(list.corners.size()));
    for (const auto& face : list.faces) {
        Vec3 mid{};
        for (uint32_t i : face) mid = mid + list.corners[i];
        mid = mid * (1.0f / static_cast<float>(face.size()));
        Vec3 n{};
        // Summing the cross products over the fan lets a face with a collapsed triangle still get
        // its normal from the rest, as on the sides of a wedge that tapers to nothing.
        for (size_t k = 1; k + 1 < face.size(); ++k)
            n = n + eng::Cross(list.corners[face[k]] - list.corners[face[0]], list.corners[face[k + 1]] - list.corners[face[0]]);
        if (eng::Dot(n, mid - centroid) < 0) n = -n;
        n = Normalize(n);
        // Corners are repeated for each face, so neighbouring faces keep separate normals and the
        // edge between them stays hard.
        const uint32_t start = static_cast<uint32_t>(positions.size());
        for (uint32_t i : face) {
            positions.push_back(list.corners[i]);
            normals.push_back(n);
        }
        // Fans out from the first corner: a four-sided face gives (0, 1, 2) and (0, 2, 3).
        for (uint32_t k = 1; k + 1 < face.size(); ++k) {
            triangles.push_back(start);
            triangles.push_back(start + k);
            triangles.push_back(start + k + 1);
        }
    }
}

FaceList BoxFaces(Vec3 h, float topFractionAtPlusX) {
    // Height of the top edge at +x, measured up from the bottom: with h.y = 1 and a fraction of
    // 0.25 it is -1 + 0.5 = -0.5. A fraction of 1 gives a plain box.
    const float yTopPlus = -h.y + 2 * h.y * topFractionAtPlusX;
    FaceList f;
    // Corners 0 to 3 go round the -z side and 4 to 7 repeat them at +z; only 2 and 6 are lowered
    // by the slope.
    f.corners = {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z},     {h.x, yTopPlus, -h.z}, {-h.x, h.y, -h.z},
                 {-h.x, -h.y, h.z},  {h.x, -h.y, h.z},      {h.x, yTopPlus, h.z},  {-h.x, h.y, h.z}};
    f.faces = {{0, 1, 2, 3}, {5, 4, 7, 6}, {4, 0, 3, 7}, {1, 5, 6, 2}, {3, 2, 6, 7}, {4, 5, 1, 0}};
    return f;
}

} // namespace

// ---------------------------------------------------------------- primitives

void MeshKit::Box(Vec3 size, Color color, const Place& at) {
    Shape s;
    AddFaces(BoxFaces(size * 0.5f, 1.0f), s.positions, s.normals, s.triangles);
    const Shading keep = shading;
    // The previous shading is put back after Emit, so the caller's setting still holds for the
    // next part.
    shading = Shading::Smooth; // already split per face
    Emit(s, color, at);
    shading = keep;
}

void MeshKit::Wedge(Vec3 size, float topFraction, Color color, const Place& at) {
    Shape s;
    // Clamped so the sloping top never rises above the box or drops through its bottom.
    AddFaces(BoxFaces(size * 0.5f, std::clamp(topFraction, 0.0f, 1.0f)), s.positions, s.normals, s.triangles);
    const Shading keep = shading;
    shading = Shading::Smooth;
    Emit(s, color, at);
    shading = keep;
}

// Cuts each of the six faces of the full box into a grid, then pulls every grid point onto the
// surface lying `radius` outside a smaller inner box.
void MeshKit::RoundedBox(Vec3 size, float radius, Color color, const Place& at, int steps, float flatSpacing) {
    const Vec3 h = size * 0.5f;
    // The radius must not exceed the smallest half side, or the inner box would turn inside out
    // and the clamps in `place` would have their limits reversed.
    const float r = std::clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
    steps = std::max(1, steps);
    // Samples along one axis of a face: the flat middle and, at each end, the corner arc up to
    // 45 degrees (the neighbouring face covers the rest).
    auto axisSamples = [&](float half) {
        std::vector<float> v;
        const float inner = half - r;
        // The tangent spaces the samples evenly by angle once they are pulled onto the arc: with 3
        // steps they sit at r times 1, 0.58 and 0.27 beyond the inner box, which are 45, 30 and 15
        // degrees.
        for (int k = steps; k >= 1; --k) v.push_back(-inner - r * std::tan(kPi / 4 * static_cast<float>(k) / static_cast<float>(steps)));
        v.push_back(-inner);
        // When the radius takes up the whole half side there is no flat middle, and the single
        // sample at 0 serves both arcs.
        if (inner > 1e-6f) {
            const int pieces = PiecesAlong(2 * inner, flatSpacing > 0 ? flatSpacing : r);
            for (int k = 1; k < pieces; ++k) v.push_back(-inner + 2 * inner * static_cast<float>(k) / static_cast<float>(pieces));
            v.push_back(inner);
        }
        for (int k = 1; k <= steps; ++k) v.push_back(inner + r * std::tan(kPi / 4 * static_cast<float>(k) / static_cast<float>(steps)));
        return v;
    };
    const Vec3 inner = h - Vec3{r, r, r};
    auto place = [&](Vec3 q, Vec3 faceNormal, Vec3& pos, Vec3& nrm) {
        // The nearest point of the inner box. Over a flat middle the offset runs straight along
        // the face's axis; near an edge it tilts on one more axis, near a corner on two.
        const Vec3 c{std::clamp(q.x, -inner.x, inner.x), std::clamp(q.y, -inner.y, inner.y), std::clamp(q.z, -inner.z, inner.z)};
        const Vec3 d = q - c;
        // With radius 0 the offset vanishes and the face's own normal takes over, which gives a
        // sharp box.
        nrm = d.Length() > 1e-9f ? Normalize(d) : faceNormal;
        pos = c + nrm * r;
    };
    Shape s;
    for (int axis = 0; axis < 3; ++axis)
        for (int sign = -1; sign <= 1; sign += 2) {
            const int ua = (axis + 1) % 3, va = (axis + 2) % 3;
            const float hs[3] = {h.x, h.y, h.z};
            const std::vector<float> us = axisSamples(hs[ua]), vs = axisSamples(hs[va]);
            // Each face has its own vertices, but those on a shared border work out to the same
            // place and normal as the neighbour's, so the shading runs across without a visible
            // seam.
            const uint32_t start = static_cast<uint32_t>(s.positions.size());
            for (float v : vs)
                for (float u : us) {
                    float q[3];
                    q[axis] = static_cast<float>(sign) * hs[axis];
                    q[ua] = u;
                    q[va] = v;
                    Vec3 fn{};
                    (axis == 0 ? fn.x : axis == 1 ? fn.y : fn.z) = static_cast<float>(sign);
                    Vec3 p, n;
                    place({q[0], q[1], q[2]}, fn, p, n);
                    s.positions.push_back(p);
                    s.normals.push_back(n);
                }
            const uint32_t nu = static_cast<uint32_t>(us.size());
            for (uint32_t j = 0; j + 1 < vs.size(); ++j)
                for (uint32_t i = 0; i + 1 < nu; ++i) {
                    const uint32_t a = start + j * nu + i, b = a + 1, c = a + nu, d = c + 1;
                    s.triangles.insert(s.triangles.end(), {a, b, d, a, d, c});
                }
        }
    Emit(s, color, at);
}

void MeshKit::Sphere(float radius, Color color, const Place& at, int segments, int rings) {
    segments = std::max(3, segments);
    // `rings` counts the bands from pole to pole, so there are rings - 1 circles of vertices
    // between them; the defaults give 8 * 14 + 2 = 114 vertices.
    rings = std::max(2, rings);
    Shape s;
    s.positions.push_back({0, radius, 0});
    s.normals.push_back({0, 1, 0});
    for (int r = 1; r < rings; ++r) {
        const float lat = kPi * static_cast<float>(r) / static_cast<float>(rings);
        for (int k = 0; k < segments; ++k) {
            const Vec3 n = RingNormal(lat, k, segments);
            s.positions.push_back(n * radius);
            s.normals.push_back(n);
        }
    }
    s.positions.push_back({0, -radius, 0});
    s.normals.push_back({0, -1, 0});
    StitchRings(s.triangles, static_cast<uint32_t>(segments), rings - 1, true);
    Emit(s, color, at);
}

void MeshKit::Dome(float radius, float angleDeg, Color color, const Place& at, int segments, int rings) {
    segments = std::max(3, segments);
    rings = std::max(1, rings);
    // Kept off 0 and 180 degrees, where the last ring would shrink to a point.
    const float maxLat = std::clamp(angleDeg, 1.0f, 179.0f) * eng::kDegToRad;
    Shape s;
    s.positions.push_back({0, radius, 0});
    s.normals.push_back({0, 1, 0});
    for (int r = 1; r <= rings; ++r) {
        // The last ring lies exactly on the rim: 90 degrees in 6 rings puts one every 15 degrees.
        const float lat = maxLat * static_cast<float>(r) / static_cast<float>(rings);
        for (int k = 0; k < segments; ++k) {
            const Vec3 n = RingNormal(lat, k, segments);
            s.positions.push_back(n * radius);
            s.normals.push_back(n);
        }
    }
    StitchRings(s.triangles, static_cast<uint32_t>(segments), rings, false);
    Emit(s, color, at);
}

void MeshKit::Capsule(float radius, float length, Color color, const Place& at, int segments, int capRings) {
    segments = std::max(3, segments);
    capRings = std::max(1, capRings);
    // A negative length counts as 0, which brings the two cap centres together and leaves a
    // sphere.
    const float half = std::max(0.0f, length) * 0.5f;
    Shape s;
    s.positions.push_back({0, half + radius, 0});
    s.normals.push_back({0, 1, 0});
    // Rings from the top pole down: capRings on the upper cap (the last one at the equator),
    // then the lower cap's equator and its capRings - 1 rings.
    std::vector<std::pair<float, float>> rings; // latitude, y offset
    for (int r = 1; r <= capRings; ++r) rings.push_back({kPi / 2 * static_cast<float>(r) / static_cast<float>(capRings), half});
    const int pieces = PiecesAlong(2 * half, 0.7f * radius);
    // Only the rings strictly between the two equators, which the caps supply. Radius 0.5 and
    // length 2 give a spacing of 0.35, so 6 pieces and 5 rings here.
    for (int r = 1; r < pieces; ++r) rings.push_back({kPi / 2, half - 2 * half * static_cast<float>(r) / static_cast<float>(pieces)});
    for (int r = 0; r < capRings; ++r)
        rings.push_back({kPi / 2 + kPi / 2 * static_cast<float>(r) / static_cast<float>(capRings), -half});
    for (const auto& [lat, y] : rings)
        for (int k = 0; k < segments; ++k) {
            const Vec3 n = RingNormal(lat, k, segments);
            s.positions.push_back(n * radius + Vec3{0, y, 0});
            s.normals.push_back(n);
        }
    s.positions.push_back({0, -half - radius, 0});
    s.normals.push_back({0, -1, 0});
    // The order pole, rings from top to bottom, pole is what StitchRings expects; it finds the
    // south pole right after the last ring.
    StitchRings(s.triangles, static_cast<uint32_t>(segments), static_cast<int>(rings.size()), true);
    Emit(s, color, at);
}

void MeshKit::Frustum(float radiusBottom, float radiusTop, float height, Color color, const Place& at, int segments) {
    segments = std::max(3, segments);
    const float hh = height * 0.5f;
    const uint32_t seg = static_cast<uint32_t>(segments);
    Shape s;
    // Sides: smooth around, hard against the caps.
    const int pieces = PiecesAlong(height, 0.8f * std::max(radiusBottom, radiusTop));
    for (int ring = 0; ring <= pieces; ++ring) {
        const float f = static_cast<float>(ring) / static_cast<float>(pieces);
        const float r = eng::Lerp(radiusBottom, radiusTop, f);
        const float y = -hh + height * f;
        for (int k = 0; k < segments; ++k) {
            const float lon = 2 * kPi * static_cast<float>(k) / static_cast<float>(segments);
            const float c = std::cos(lon), sn = std::sin(lon);
            s.positions.push_back({r * c, y, r * sn});
            // At right angles to the slanted side: radii 2 and 1 at height 2 give 2 outward and 1
            // up, while the side runs 1 inward for 2 up.
            s.normals.push_back(Normalize({c * height, radiusBottom - radiusTop, sn * height}));
        }
    }
    for (int ring = 0; ring < pieces; ++ring) {
        const uint32_t lo = static_cast<uint32_t>(ring) * seg, hi = lo + seg;
        // At a tip all vertices of the ring fall on one point, so one of the two triangles of each
        // side piece has no area and is left out. The tip still has a vertex per segment, each
        // with its own side normal.
        const bool tipAbove = ring == pieces - 1 && radiusTop <= 0, tipBelow = ring == 0 && radiusBottom <= 0;
        for (uint32_t k = 0; k < seg; ++k) {
            const uint32_t a = lo + k, b = lo + (k + 1) % seg, c = hi + k, d = hi + (k + 1) % seg;
            if (!tipAbove) s.triangles.insert(s.triangles.end(), {a, c, d});
            if (!tipBelow) s.triangles.insert(s.triangles.end(), {a, d, b});
        }
    }
    // Caps.
    for (int cap = 0; cap < 2; ++cap) {
        const float r = cap == 0 ? radiusBottom : radiusTop;
        // A cone's tip needs no cap.
        if (r <= 0) continue;
        const float y = cap == 0 ? -hh : hh;
        const Vec3 n{0, cap == 0 ? -1.0f : 1.0f, 0};
        const uint32_t centre = static_cast<uint32_t>(s.positions.size());
        s.positions.push_back({0, y, 0});
        s.normals.push_back(n);
        // The cap repeats the rim vertices with a straight up or down normal; sharing the side's
        // vertices would smear the shading over the edge.
        for (int k = 0; k < segments; ++k) {
            const float lon = 2 * kPi * static_cast<float>(k) / static_cast<float>(segments);
            s.positions.push_back({r * std::cos(lon), y, r * std::sin(lon)});
            s.normals.push_back(n);
        }
        for (uint32_t k = 0; k < seg; ++k) s.triangles.insert(s.triangles.end(), {centre, centre + 1 + k, centre + 1 + (k + 1) % seg});
    }
    Emit(s, color, at);
}

void MeshKit::Torus(float majorRadius, float minorRadius, Color color, const Place& at, int segments, int sides) {
    segments = std::max(3, segments);
    sides = std::max(3, sides);
    Shape s;
    for (int i = 0; i < segments; ++i) {
        const float u = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        const Vec3 centre{majorRadius * std::cos(u), 0, majorRadius * std::sin(u)};
        for (int j = 0; j < sides; ++j) {
            const float v = 2 * kPi * static_cast<float>(j) / static_cast<float>(sides);
            const Vec3 n{std::cos(v) * std::cos(u), std::sin(v), std::cos(v) * std::sin(u)};
            s.positions.push_back(centre + n * minorRadius);
            s.normals.push_back(n);
        }
    }
    const uint32_t seg = static_cast<uint32_t>(segments), sd = static_cast<uint32_t>(sides);
    for (uint32_t i = 0; i < seg; ++i)
        for (uint32_t j = 0; j < sd; ++j) {
            // Both directions wrap round by modulo, so the ring and the tube close without
            // duplicate vertices: 18 by 8 gives 144 vertices and 288 triangles.
            const uint32_t a = i * sd + j, b = i * sd + (j + 1) % sd, c = ((i + 1) % seg) * sd + j,
                           d = ((i + 1) % seg) * sd + (j + 1) % sd;
            s.triangles.insert(s.triangles.end(), {a, c, d, a, d, b});
        }
    Emit(s, color, at);
}

// The current group and swell field apply to the added mesh as well. Only its vertices and indices
// are taken over, not its blend shapes.
void MeshKit::Append(const eng::Mesh& mesh, const Place& at, Color tint) {
    // Emitted with one colour, then each vertex gets its own back.
    const Shading keep = shading;
    const size_t first = positions_.size();
    Shape s;
    for (const eng::MeshVertex& v : mesh.vertices) {
        s.positions.push_back(v.position);
        s.normals.push_back(v.normal);
    }
    s.triangles = mesh.indices;
    // The colour loop below depends on this too: Smooth adds exactly one vertex per source vertex
    // in the same order, so vertex i ends up at first + i.
    shading = Shading::Smooth; // keep the mesh's own normals
    Emit(s, Color{}, at);
    shading = keep;
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const Color c = mesh.vertices[i].color;
        colors_[first + i] = {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
    }
}

// ---------------------------------------------------------------- result

eng::Mesh MeshKit::Build(std::string name) const {
    eng::Mesh m;
    m.name = std::move(name);
    m.vertices.resize(positions_.size());
    for (size_t i = 0; i < positions_.size(); ++i) m.vertices[i] = {positions_[i], normals_[i], colors_[i]};
    m.indices = indices_;
    if (hasSwell_) m.blendShapes.push_back(eng::BlendShape{"Muscle", positionDeltas_, normalDeltas_});
    return m;
}

Vec3 SwellAlong(Vec3 point, Vec3 a, Vec3 b, float gain, float peak) {
    const Vec3 d = b - a;
    const float len2 = eng::Dot(d, d);
    // With both ends at the same point there is no axis to move away from, and the next line would
    // divide by 0.
    if (len2 <= 0) return {};
    const float t = eng::Dot(point - a, d) / len2;
    if (t <= 0 || t >= 1) return {};
    // Keeps both divisors below away from 0, even for a peak given at an end.
    peak = std::clamp(peak, 0.05f, 0.95f);
    // Rises from 0 at the start to 1 at the peak and falls back to 0 at the end. With peak 0.25, a
    // point at t = 0.625 gets 0.5.
    const float s = t < peak ? t / peak : (1 - t) / (1 - peak);
    // Smoothing the ramp removes its slope at the ends and at the peak, so the bulge meets the
    // unmoved surface without a crease.
    const float profile = s * s * (3 - 2 * s);
    // The offset from the nearest point of the axis, so points move straight out from it and a
    // point on the axis stays put.
    return (point - (a + d * t)) * (gain * profile);
}

Vec3 SwellAround(Vec3 point, Vec3 centre, float gain, float reach) {
    const Vec3 d = point - centre;
    // Full strength out to 0.6 of `reach`, then a smooth fade: with reach 1, a point 0.8 away
    // moves by half of `gain` times its distance. `reach` must be above 0.
    const float fade = 1 - Smoothstep(0.6f * reach, reach, d.Length());
    return d * (gain * fade);
}

} // namespace models
