// scene_builder.cpp: walking the scene's mesh renderers into a frame's draw list.
#include "platform/render/scene_builder.h"

#include "engine/free_slots.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>

namespace render {

namespace {

// Entries not drawn for this many frames give their GPU copies back.
constexpr uint64_t kKeepFrames = 300;

// Compares control blocks rather than addresses, so a new mesh that landed on a freed mesh's
// address does not pass for the old one. The weak pointer keeps its control block allocated, so
// that block cannot be reused meanwhile. The expired test also rejects an empty weak pointer
// against a null mesh, which owner_before alone would call equal.
bool SameOwner(const std::weak_ptr<const eng::Mesh>& a, const std::shared_ptr<const eng::Mesh>& b) {
    return !a.owner_before(b) && !b.owner_before(a) && !a.expired();
}

// Bounds are in the mesh's own space and of the unblended vertices. The box starts inside out so
// the first vertex sets both ends; without vertices it collapses to a point at the origin instead
// of staying at the FLT_MAX extremes.
void ComputeBounds(MeshEntry& e) {
    eng::Vec3 lo{FLT_MAX, FLT_MAX, FLT_MAX}, hi{-FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (const eng::MeshVertex& v : e.mesh->vertices) {
        lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
        hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
    }
    if (e.mesh->vertices.empty()) lo = hi = {};
    e.boundsMin = lo;
    e.boundsMax = hi;
}

// Joins the pieces of a mesh (union-find over position ids).
uint32_t Root(std::vector<uint32_t>& parent, uint32_t i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
}

} // namespace

size_t ClosedPiecesFirst(const eng::Mesh& mesh, std::vector<uint32_t>& indices) {
    const std::vector<eng::MeshVertex>& vertices = mesh.vertices;
    indices = mesh.indices;
    if (indices.size() % 3 != 0 || vertices.size() >= UINT32_MAX) return 0;
    for (uint32_t i : indices)
        if (i >= vertices.size()) return 0;
    for (const eng::MeshVertex& v : vertices)
        if (!std::isfinite(v.position.x) || !std::isfinite(v.position.y) || !std::isfinite(v.position.z)) return 0;
    // One id per position, to a hair's breadth of the mesh's size: a seam where a ring closes on
    // itself (its last point worked out at a full turn) lands a rounding error away from the first.
    float extent = 0;
    for (const eng::MeshVertex& v : vertices)
        extent = std::max({extent, std::fabs(v.position.x), std::fabs(v.position.y), std::fabs(v.position.z)});
    const double cell = std::max(double{extent} * 1e-5, 1e-30);
    std::vector<std::array<int64_t, 3>> snapped(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i)
        snapped[i] = {std::llround(vertices[i].position.x / cell), std::llround(vertices[i].position.y / cell),
                      std::llround(vertices[i].position.z / cell)};
    auto before = [&](uint32_t a, uint32_t b) { return snapped[a] < snapped[b]; };
    std::vector<uint32_t> order(vertices.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint32_t>(i);
    std::sort(order.begin(), order.end(), before);
    std::vector<uint32_t> id(vertices.size());
    uint32_t ids = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        if (i > 0 && before(order[i - 1], order[i])) ++ids;
        id[order[i]] = ids;
    }
    ++ids;
    // The pieces: positions joined by triangles.
    std::vector<uint32_t> parent(ids);
    for (uint32_t i = 0; i < ids; ++i) parent[i] = i;
    std::vector<uint64_t> edges;
    edges.reserve(indices.size());
    for (size_t t = 0; t < indices.size(); t += 3) {
        const uint32_t a = id[indices[t]], b = id[indices[t + 1]], c = id[indices[t + 2]];
        if (a == b || b == c || c == a) continue; // no area: nothing to see from either side
        edges.push_back(uint64_t{a} << 32 | b);
        edges.push_back(uint64_t{b} << 32 | c);
        edges.push_back(uint64_t{c} << 32 | a);
        parent[Root(parent, b)] = Root(parent, a);
        parent[Root(parent, c)] = Root(parent, a);
    }
    // A piece is closed when each of its directed edges is met as often the other way round...
    std::vector<uint8_t> open(ids, 0);
    std::sort(edges.begin(), edges.end());
    for (size_t i = 0; i < edges.size();) {
        size_t j = i;
        while (j < edges.size() && edges[j] == edges[i]) ++j;
        const uint64_t reverse = (edges[i] & 0xffffffffu) << 32 | edges[i] >> 32;
        const auto range = std::equal_range(edges.begin(), edges.end(), reverse);
        if (static_cast<size_t>(range.second - range.first) != j - i) open[Root(parent, static_cast<uint32_t>(edges[i] >> 32))] = 1;
        i = j;
    }
    // ...and faces out when its triangles wind counter-clockwise seen from outside in the engine's
    // left-handed space: the volume they enclose, summed as right-handed arithmetic has it, is
    // negative then.
    std::vector<double> volume(ids, 0.0);
    for (size_t t = 0; t < indices.size(); t += 3) {
        const eng::Vec3 p = vertices[indices[t]].position, q = vertices[indices[t + 1]].position,
                        r = vertices[indices[t + 2]].position;
        const double cx = double{q.y} * r.z - double{q.z} * r.y, cy = double{q.z} * r.x - double{q.x} * r.z,
                     cz = double{q.x} * r.y - double{q.y} * r.x;
        volume[Root(parent, id[indices[t]])] += p.x * cx + p.y * cy + p.z * cz;
    }
    auto closed = [&](size_t t) {
        const uint32_t piece = Root(parent, id[indices[t]]);
        return !open[piece] && volume[piece] < 0;
    };
    // The closed pieces' triangles first, each group in its own order.
    std::vector<uint32_t> sorted;
    sorted.reserve(indices.size());
    for (int pass = 0; pass < 2; ++pass)
        for (size_t t = 0; t < indices.size(); t += 3)
            if (closed(t) == (pass == 0)) sorted.insert(sorted.end(), indices.begin() + static_cast<std::ptrdiff_t>(t),
                                                        indices.begin() + static_cast<std::ptrdiff_t>(t + 3));
    size_t closedCount = 0;
    for (size_t t = 0; t < indices.size(); t += 3)
        if (closed(t)) closedCount += 3;
    indices.swap(sorted);
    return closedCount;
}

int SceneCache::MeshFor(const std::shared_ptr<const eng::Mesh>& mesh, uint64_t frame) {
    const auto it = meshIndex_.find(mesh.get());
    if (it != meshIndex_.end()) {
        MeshEntry& e = meshes[static_cast<size_t>(it->second)];
        if (SameOwner(e.owner, mesh)) {
            e.lastUsed = frame;
            if (e.version != mesh->version) {
                e.version = mesh->version;
                ComputeBounds(e);
            }
            return it->second;
        }
        // A new mesh at the address of one that is gone: start its entry afresh.
        e.owner = mesh;
        e.version = mesh->version;
        e.uploadedVersion = 0;
        e.lastUsed = frame;
        ComputeBounds(e);
        return it->second;
    }
    const int index = eng::TakeSlot(meshes, freeMeshes_);
    MeshEntry& e = meshes[static_cast<size_t>(index)];
    e.owner = mesh;
    e.mesh = mesh.get();
    e.version = mesh->version;
    e.lastUsed = frame;
    e.live = true;
    ComputeBounds(e);
    meshIndex_[mesh.get()] = index;
    return index;
}

int SceneCache::BlendedFor(const eng::MeshRenderer& renderer, int meshEntry, uint64_t frame) {
    int index = 0;
    if (const auto it = blendedIndex_.find(&renderer); it != blendedIndex_.end()) {
        index = it->second;
    } else {
        index = eng::TakeSlot(blended, freeBlended_);
        BlendedEntry& fresh = blended[static_cast<size_t>(index)];
        fresh.renderer = &renderer;
        fresh.live = true;
        blendedIndex_[&renderer] = index;
    }
    BlendedEntry& e = blended[static_cast<size_t>(index)];
    e.lastUsed = frame;
    const eng::Mesh& mesh = *renderer.mesh;
    const bool sameMesh = SameOwner(e.owner, renderer.mesh) && e.version == mesh.version && e.mesh == meshEntry;
    if (!sameMesh || e.weights != renderer.blendShapeWeights) {
        e.owner = renderer.mesh;
        e.version = mesh.version;
        e.mesh = meshEntry;
        e.weights = renderer.blendShapeWeights; // reuses capacity once grown
        ApplyBlendShapes(mesh, e.weights, e.vertices);
        e.dirty = true;
    }
    return index;
}

// Blended entries go first, so a mesh entry that only they were holding can be dropped in the same
// pass. With 300 frames kept, an entry last used in frame 100 survives frame 400 and goes in frame
// 401. Slots are emptied in place and never removed, so the indices of other entries stay valid.
void SceneCache::Collect(uint64_t frame) {
    for (size_t i = 0; i < blended.size(); ++i) {
        BlendedEntry& e = blended[i];
        if (!e.live || (e.lastUsed + kKeepFrames >= frame && !e.owner.expired())) continue;
        blendedIndex_.erase(e.renderer);
        if (e.vao) deadVertexArrays.push_back(e.vao);
        // The index buffer is not queued here: it belongs to the mesh entry, which queues it when
        // it is dropped itself.
        if (e.vbo) deadBuffers.push_back(e.vbo);
        e = BlendedEntry{};
        freeBlended_.push_back(static_cast<int>(i));
    }
    for (size_t i = 0; i < meshes.size(); ++i) {
        MeshEntry& e = meshes[i];
        if (!e.live || (e.lastUsed + kKeepFrames >= frame && !e.owner.expired())) continue;
        // A blended copy still using it keeps it (it shares the indices).
        bool shared = false;
        for (const BlendedEntry& b : blended)
            if (b.live && b.mesh == static_cast<int>(i)) shared = true;
        if (shared) continue;
        // The pointer may already dangle; it serves as a key and is not followed. The erase has to
        // come before the entry is reset, which clears the key.
        meshIndex_.erase(e.mesh);
        if (e.vao) deadVertexArrays.push_back(e.vao);
        if (e.vbo) deadBuffers.push_back(e.vbo);
        if (e.ibo) deadBuffers.push_back(e.ibo);
        e = MeshEntry{};
        freeMeshes_.push_back(static_cast<int>(i));
    }
}

// Weights beyond the mesh's shapes are ignored: two shapes with weights 0, 0, 50 give false. On
// false BuildScene draws the shared mesh and makes no blended copy.
bool HasActiveBlendShape(const eng::Mesh& mesh, const std::vector<float>& weights) {
    const size_t n = std::min(mesh.blendShapes.size(), weights.size());
    for (size_t i = 0; i < n; ++i)
        if (weights[i] != 0) return true;
    return false;
}

// Starts from the unblended vertices each time, so repeated calls do not add up. A weight of 50
// adds half of each delta; weights are not clamped, so 150 overshoots and a negative one moves the
// other way. Delta lists shorter than the vertex list leave the remaining vertices unmoved.
void ApplyBlendShapes(const eng::Mesh& mesh, const std::vector<float>& weights, std::vector<eng::MeshVertex>& out) {
    out.assign(mesh.vertices.begin(), mesh.vertices.end());
    const size_t shapes = std::min(mesh.blendShapes.size(), weights.size());
    bool normalsMoved = false;
    for (size_t s = 0; s < shapes; ++s) {
        const float w = weights[s] / 100.0f;
        if (w == 0) continue;
        const eng::BlendShape& shape = mesh.blendShapes[s];
        const size_t n = std::min(out.size(), shape.positionDeltas.size());
        for (size_t i = 0; i < n; ++i) out[i].position = out[i].position + shape.positionDeltas[i] * w;
        const size_t nn = std::min(out.size(), shape.normalDeltas.size());
        for (size_t i = 0; i < nn; ++i) out[i].normal = out[i].normal + shape.normalDeltas[i] * w;
        normalsMoved = normalsMoved || nn > 0;
    }
    if (!normalsMoved) return;
    for (eng::MeshVertex& v : out) {
        const float len = v.normal.Length();
        // A normal that the deltas cancelled out has no direction, and dividing by its length
        // would blow it up, so it stays as it is.
        if (len > 1e-8f) v.normal = v.normal * (1.0f / len);
    }
}

namespace {

// The sky on the camera's object, or else the first in the scene.
const eng::Sky* FindSky(const WorldScan& scan) {
    if (scan.camera)
        for (const eng::Sky* s : scan.skies)
            if (&s->gameObject() == &scan.camera->gameObject()) return s;
    return scan.skies.empty() ? nullptr : scan.skies.front();
}

eng::Color Multiply(eng::Color a, eng::Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// The result serves as a character's identity when shadows are grouped, so bodies placed under one
// common parent share a single shadow.
const eng::GameObject* TopAncestor(const eng::GameObject& o) {
    const eng::GameObject* top = &o;
    while (top->Parent()) top = top->Parent();
    return top;
}

} // namespace

void BuildScene(const eng::World& world, SceneCache& cache, FrameData& frame, uint64_t frameNumber) {
    ComponentKinds kinds;
    WorldScan scan;
    ScanWorld(world, kinds, scan);
    BuildScene(scan, cache, frame, frameNumber);
}

void BuildScene(const WorldScan& scan, SceneCache& cache, FrameData& frame, uint64_t frameNumber) {
    frame.meshes.clear();
    frame.blobs.clear();
    const eng::Camera* camera = scan.camera;
    const eng::Sky* sky = FindSky(scan);
    const eng::Sky fallback;
    const eng::Sky& s = sky ? *sky : fallback;
    frame.skyTop = Multiply(s.top, s.tint);
    frame.skyHorizon = Multiply(s.horizon, s.tint);
    frame.hasCamera = camera != nullptr;
    if (!camera) return;
    frame.viewProjection = FromArray(camera->ViewProjection());
    frame.cameraPosition = camera->EyePosition();
    // Back faces are culled only with the eye well outside a mesh's box: nothing cut open by the
    // near plane, nothing seen from inside.
    const float cullMargin = 4 * std::max(camera->nearClipPlane, 0.0f);

    using ShadowGroup = SceneCache::ShadowGroup;
    std::vector<ShadowGroup>& groups = cache.shadowGroups; // a handful of characters at most
    groups.clear();
    cache.drawBounds.clear();
    for (const eng::MeshRenderer* renderer : scan.renderers) {
        const eng::MeshRenderer& r = *renderer;
        if (!r.isActiveAndEnabled() || !r.mesh) continue;
        eng::MakeNow(r.mesh); // a model handed out before anything drew it (the rest: Renderer's MakeAhead)
        if (r.mesh->vertices.empty() || r.mesh->indices.empty()) continue;
        if (r.tint.a <= 0) continue;
        const eng::Transform& t = r.transform();
        const eng::Vec3 scale = t.LossyScale();
        if (scale.x == 0 || scale.y == 0 || scale.z == 0) continue;
        const eng::Quat rotation = t.Rotation();
        MeshDraw d;
        d.mesh = cache.MeshFor(r.mesh, frameNumber);
        d.model = TranslationRotationScale(t.Position(), rotation, scale);
        d.normal = NormalMatrix(rotation, scale);
        d.tint = r.tint;
        d.unlit = r.unlit;
        d.transparent = r.tint.a < 1;
        const bool blends = HasActiveBlendShape(*r.mesh, r.blendShapeWeights);
        if (blends) d.blended = cache.BlendedFor(r, d.mesh, frameNumber);
        frame.meshes.push_back(d);

        // Each drawn mesh's world bounds, for the shadows below.
        const MeshEntry& e = cache.meshes[static_cast<size_t>(d.mesh)];
        eng::Vec3 lo{FLT_MAX, FLT_MAX, FLT_MAX}, hi{-FLT_MAX, -FLT_MAX, -FLT_MAX};
        for (int corner = 0; corner < 8; ++corner) {
            const eng::Vec3 local{corner & 1 ? e.boundsMax.x : e.boundsMin.x, corner & 2 ? e.boundsMax.y : e.boundsMin.y,
                                  corner & 4 ? e.boundsMax.z : e.boundsMin.z};
            const eng::Vec3 p = TransformPoint(d.model, local);
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        cache.drawBounds.push_back({TopAncestor(r.gameObject()), lo, hi, !r.mesh->blendShapes.empty()});
        // A mirrored object turns its triangles round, and moving blend shapes may open a seam.
        const eng::Vec3 eye = frame.cameraPosition, pad = (hi - lo) * 0.01f + eng::Vec3{cullMargin, cullMargin, cullMargin};
        const bool eyeOutside = eye.x < lo.x - pad.x || eye.x > hi.x + pad.x || eye.y < lo.y - pad.y || eye.y > hi.y + pad.y ||
                                eye.z < lo.z - pad.z || eye.z > hi.z + pad.z;
        frame.meshes.back().cullBackFaces =
            !d.transparent && d.blended < 0 && scale.x * scale.y * scale.z > 0 && eyeOutside;
    }

    // Meshes with blend shapes are the characters' bodies: each character (the hierarchy they are
    // in) stands on a soft shadow as wide as its body, at its lowest point (the soles of its feet).
    for (const SceneCache::DrawBounds& b : cache.drawBounds) {
        if (!b.body) continue;
        ShadowGroup* g = nullptr;
        for (ShadowGroup& candidate : groups)
            if (candidate.root == b.root) g = &candidate;
        if (!g) {
            groups.push_back({b.root, b.lo, b.hi});
            continue;
        }
        g->lo = {std::min(g->lo.x, b.lo.x), std::min(g->lo.y, b.lo.y), std::min(g->lo.z, b.lo.z)};
        g->hi = {std::max(g->hi.x, b.hi.x), std::max(g->hi.y, b.hi.y), std::max(g->hi.z, b.hi.z)};
    }
    for (ShadowGroup& g : groups) {
        float feet = g.lo.y;
        for (const SceneCache::DrawBounds& b : cache.drawBounds)
            if (b.root == g.root) feet = std::min(feet, b.lo.y);
        const float height = g.hi.y - feet;
        const float radius = 0.7f * std::max(g.hi.x - g.lo.x, g.hi.z - g.lo.z);
        if (!(radius > 0) || !std::isfinite(radius)) continue;
        const eng::Vec3 c{(g.lo.x + g.hi.x) / 2, feet + height * 0.004f, (g.lo.z + g.hi.z) / 2};
        const float lift = radius * 0.4f;
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        const int order[6] = {0, 1, 2, 0, 2, 3};
        for (int k : order)
            frame.blobs.push_back({c.x + corners[k][0] * radius, c.y, c.z + corners[k][1] * radius, corners[k][0],
                                   corners[k][1], 0.5f, lift});
    }
    cache.Collect(frameNumber);
}

} // namespace render
