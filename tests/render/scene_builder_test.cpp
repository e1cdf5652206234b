// The 3D half of a frame: the camera's matrix against the engine's projection, mesh renderers
// with their transforms and blend shapes, the mesh cache's uploads, the sky and the shadows.
#include "engine/engine_world.h"

#include "engine/camera.h"
#include "engine/mesh.h"
#include "platform/render/icon_cache.h"
#include "platform/render/render_math.h"
#include "platform/render/scene_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Small worlds with known numbers are turned into frame data on the CPU, and the tests read the
// draws, the cache entries and the shadow vertices that come out. The cache and the frame live as
// long as their world, so a test can build several times and see what is kept, rebuilt or dropped;
// uploads are imitated by writing to the cache entries. The view and icon tests at the end need no
// world and call the render functions directly.
std::shared_ptr<eng::Mesh> Triangle() {
    auto m = std::make_shared<eng::Mesh>();
    m->vertices = {{{0, 0, 0}, {0, 0, -1}, {}}, {{1, 0, 0}, {0, 0, -1}, {}}, {{0, 2, 0.5f}, {0, 0, -1}, {}}};
    m->indices = {0, 1, 2};
    return m;
}

// The triangle with one blend shape that lifts its top vertex and tilts its normals up.
std::shared_ptr<eng::Mesh> Muscle() {
    // A fresh triangle each time, so a test may add shapes or move vertices without touching
    // another test's mesh.
    auto m = Triangle();
    // One position and one normal offset per vertex. At weight 100 the top vertex goes from y = 2
    // to 3, and at 50 to 2.5.
    m->blendShapes.push_back({"Muscle", {{0, 0, 0}, {0, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}}});
    return m;
}

// The members are made in the order they are declared: the camera object needs the rig as its
// parent, and the camera needs its object.
struct SceneWorld : engine_test::EngineWorld {
    eng::GameObject* rig = world.CreateObject("CameraRig");
    eng::GameObject* cameraObject = world.CreateObject("Main Camera", rig);
    eng::Camera* camera = cameraObject->AddComponent<eng::Camera>();
    render::SceneCache cache;
    render::FrameData frame;
    uint64_t frameNumber = 0;
    eng::MeshRenderer* Add(const char* name, std::shared_ptr<const eng::Mesh> mesh, eng::GameObject* parent = nullptr) {
        auto* r = world.CreateObject(name, parent)->AddComponent<eng::MeshRenderer>();
        r->mesh = std::move(mesh);
        return r;
    }
    // Every build gets a number of its own, starting at 1, while the cache carries over from the
    // build before.
    void Build() { render::BuildScene(world, cache, frame, ++frameNumber); }
};

TEST(SceneFrame, AProjectedVertexLandsWhereTheCameraSaysOnTheCanvas) {
    // Each level of both hierarchies gets an offset and a turn, so a matrix multiplied in the
    // wrong order shows up as a wrong canvas point.
    SceneWorld w;
    w.rig->transform().localPosition = {2, 3, -8};
    w.rig->transform().SetLocalEulerAngles({12, -20, 3});
    w.camera->fieldOfView = 45;
    eng::GameObject* holder = w.world.CreateObject("Holder");
    holder->transform().localPosition = {1, 0.5f, 2};
    holder->transform().SetLocalEulerAngles({0, 40, 0});
    holder->transform().localScale = {2, 2, 2};
    eng::MeshRenderer* r = w.Add("Weight", Triangle(), holder);
    r->transform().localPosition = {0.3f, 0.2f, 0};
    r->transform().SetLocalEulerAngles({10, 0, 25});
    r->transform().localScale = {1, 1.5f, 0.5f};
    w.Build();
    ASSERT_TRUE(w.frame.hasCamera);
    ASSERT_EQ(w.frame.meshes.size(), 1u);
    const render::MeshDraw& d = w.frame.meshes[0];
    const render::Mat4 mvp = w.frame.viewProjection * d.model;
    for (const eng::MeshVertex& v : r->mesh->vertices) {
        const eng::Vec3 world = r->transform().TransformPoint(v.position);
        const eng::Vec3 expected = w.camera->WorldToCanvasPoint(world);
        const auto clip = render::TransformClip(mvp, v.position);
        // The clip w is the depth that WorldToCanvasPoint returns as z, so dividing by it gives
        // the perspective.
        EXPECT_NEAR(clip[3], expected.z, 1e-3f);
        // After the division x runs from -1 to 1 and is mapped to 0 up to the canvas width; an x
        // of 0 lands in the middle.
        EXPECT_NEAR((clip[0] / clip[3] + 1) * 0.5f * eng::kCanvasWidth, expected.x, 0.05f);
        EXPECT_NEAR((clip[1] / clip[3] + 1) * 0.5f * eng::kCanvasHeight, expected.y, 0.05f);
    }
    // Normals turn with the object and undo its stretch.
    const eng::Vec3 n{d.normal.m[6], d.normal.m[7], d.normal.m[8]}; // the matrix's z column: where (0, 0, 1) goes
    // The uneven scale lies along the object's own axes, so a normal on its z axis changes in
    // length but still points along the turned z axis. That is why the two are compared only after
    // the length is divided out.
    const eng::Vec3 expected = r->transform().Rotation().Rotate({0, 0, 1}); // a direction
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    ASSERT_GT(length, 0.0f);
    EXPECT_NEAR(n.x / length, expected.x, 1e-4f);
    EXPECT_NEAR(n.y / length, expected.y, 1e-4f);
    EXPECT_NEAR(n.z / length, expected.z, 1e-4f);
}

TEST(SceneFrame, OnlyVisibleRenderersAreDrawn) {
    SceneWorld w;
    eng::MeshRenderer* shown = w.Add("Shown", Triangle());
    w.Add("Inactive", Triangle())->gameObject().SetActive(false);
    w.Add("Disabled", Triangle())->SetEnabled(false);
    // Zero on one axis is enough to leave the object out; the inverse scale that normals need has
    // no finite value there.
    w.Add("Flat", Triangle())->transform().localScale = {1, 0, 1};
    w.Add("NoMesh", nullptr);
    // A mesh without vertices is left out just as a missing one is.
    w.Add("Empty", std::make_shared<eng::Mesh>());
    eng::MeshRenderer* faded = w.Add("Faded", Triangle());
    // A partly faded tint keeps the draw and marks it transparent, while an alpha of 0 removes the
    // draw altogether.
    faded->tint.a = 0.5f;
    w.Add("Invisible", Triangle())->tint.a = 0;
    w.Build();
    ASSERT_EQ(w.frame.meshes.size(), 2u);
    EXPECT_FALSE(w.frame.meshes[0].transparent);
    EXPECT_TRUE(w.frame.meshes[1].transparent);
    // A draw names its mesh by its index in the cache, not by pointer.
    EXPECT_EQ(w.cache.meshes[static_cast<size_t>(w.frame.meshes[0].mesh)].mesh, shown->mesh.get());
}

// A model made later is made when a frame draws it; one on a hidden object waits (a renderer
// makes it ahead of need, a little a frame).
TEST(SceneFrame, AModelMadeLaterIsMadeWhenDrawnAndOnlyThen) {
    eng::MakeWaitingMeshes(); // meshes other tests left waiting
    SceneWorld w;
    // Returns a copy of the mesh by value, the form in which MeshMadeLater takes its maker's
    // result.
    const auto triangle = [] { return *Triangle(); };
    eng::MeshRenderer* drawn = w.Add("Drawn", eng::MeshMadeLater("drawn", triangle));
    eng::MeshRenderer* hidden = w.Add("Hidden", eng::MeshMadeLater("hidden", triangle));
    hidden->gameObject().SetActive(false);
    w.Build();
    ASSERT_EQ(w.frame.meshes.size(), 1u);
    // The renderer's pointer is the same before and after the making: the waiting mesh is filled
    // in place, so the cache entry matches it.
    EXPECT_EQ(w.cache.meshes[static_cast<size_t>(w.frame.meshes[0].mesh)].mesh, drawn->mesh.get());
    // The hidden object already holds a mesh, but one with no vertices until a build draws it.
    EXPECT_TRUE(hidden->mesh->vertices.empty());
    hidden->gameObject().SetActive(true);
    w.Build();
    EXPECT_EQ(w.frame.meshes.size(), 2u);
}

TEST(SceneFrame, TheSkyComesFromTheCameraOrTheSceneTimesItsTint) {
    SceneWorld w;
    w.Build();
    const eng::Sky defaults;
    EXPECT_EQ(w.frame.skyTop, defaults.top) << "no sky: the default colours";
    // The camera has no sky of its own yet, so one on any other object in the scene is used.
    auto* elsewhere = w.world.CreateObject("Backdrop")->AddComponent<eng::Sky>();
    elsewhere->top = {0.2f, 0.4f, 0.8f, 1};
    w.Build();
    EXPECT_EQ(w.frame.skyTop, elsewhere->top);
    auto* own = w.cameraObject->AddComponent<eng::Sky>();
    own->horizon = {1, 0.8f, 0.6f, 1};
    // The tint multiplies each channel: 1 * 0.5 = 0.5, 0.8 * 0.5 = 0.4 and 0.6 * 1 = 0.6.
    own->SetColor("_Tint", {0.5f, 0.5f, 1, 1});
    w.Build();
    EXPECT_EQ(w.frame.skyHorizon, (eng::Color{0.5f, 0.4f, 0.6f, 1})) << "the camera's own sky, tinted";
    // Switching the object off takes away the camera and the sky on it together. The backdrop's
    // sky is used again, so a frame without a camera still has its sky colours.
    w.cameraObject->SetActive(false);
    w.Build();
    EXPECT_FALSE(w.frame.hasCamera);
    EXPECT_TRUE(w.frame.meshes.empty());
    EXPECT_EQ(w.frame.skyTop, elsewhere->top);
}

// Normals keep their direction (rotation times inverse scale) and stay long enough for the shader
// to normalise, from a weight in the hand to a character millions of feet tall.
TEST(SceneFrame, NormalsStayUsableAtEveryScale) {
    const eng::Quat turn = eng::Quat::Euler(0, 90, 0);
    // A plain inverse scale would shrink the normals to about 1e-12 at the largest size and blow
    // them up at the smallest, so the matrix has to be brought to a usable length whatever the
    // size.
    for (float size : {1.0f, 0.001f, 1e7f, 1e12f}) {
        const render::Mat3 n = render::NormalMatrix(turn, {2 * size, size, size});
        // The matrix is stored by columns: x is where (1, 0, 0) goes and y where (0, 1, 0) goes.
        const eng::Vec3 x{n.m[0], n.m[1], n.m[2]}, y{n.m[3], n.m[4], n.m[5]};
        const float lx = std::sqrt(x.x * x.x + x.y * x.y + x.z * x.z);
        const float ly = std::sqrt(y.x * y.x + y.y * y.y + y.z * y.z);
        // With scales of 2 and 1 the inverses are 0.5 and 1, so 0.5 is the length expected of the
        // x column at every size.
        EXPECT_GE(lx, 0.49f) << size;
        EXPECT_NEAR(ly / lx, 2.0f, 1e-4f) << size; // the stretched axis bends normals less
        const eng::Vec3 expected = turn.Rotate({1, 0, 0});
        EXPECT_NEAR(x.x / lx, expected.x, 1e-5f) << size;
        EXPECT_NEAR(x.z / lx, expected.z, 1e-5f) << size;
    }
}

TEST(BlendShapes, WeightsAddTheirShareOfEachShape) {
    const std::shared_ptr<eng::Mesh> m = Muscle();
    // This shape has no normal offsets at all, which must leave the normals as they are.
    m->blendShapes.push_back({"Tall", {{0, 0, 0}, {0, 0, 0}, {0, 2, 0}}, {}});
    // Weights are percentages and shapes add up: {100, 50} gives 2 + 1 + 0.5 * 2 = 4. Missing
    // weights count as 0, and a negative one pushes the other way: {-100} gives 2 - 1 = 1.
    struct Case {
        std::vector<float> weights;
        float topY;
    } cases[] = {{{}, 2}, {{0}, 2}, {{50}, 2.5f}, {{100}, 3}, {{100, 50}, 4}, {{0, 100}, 4}, {{-100}, 1}};
    // One buffer serves all the cases, so each call must start again from the mesh; offsets left
    // from the last case would spoil the next height.
    std::vector<eng::MeshVertex> out;
    for (const Case& c : cases) {
        render::ApplyBlendShapes(*m, c.weights, out);
        ASSERT_EQ(out.size(), 3u);
        EXPECT_FLOAT_EQ(out[2].position.y, c.topY) << "weights " << c.weights.size();
        EXPECT_FLOAT_EQ(out[0].position.y, 0);
        // At weight 50 the sum (0, 0.5, -1) is about 1.118 long, so the result has to be
        // normalised again.
        EXPECT_NEAR(out[0].normal.Length(), 1, 1e-5f) << "normals stay unit length";
    }
    render::ApplyBlendShapes(*m, {100}, out);
    EXPECT_NEAR(out[0].normal.y, 0.7071f, 1e-3f) << "(0, 1, 0) added to (0, 0, -1): tilted up";
    // The mesh has two shapes, so the 30 and 40 belong to none of them and the two real weights
    // are 0.
    EXPECT_FALSE(render::HasActiveBlendShape(*m, {0, 0, 30, 40})) << "weights past the shapes do nothing";
    EXPECT_TRUE(render::HasActiveBlendShape(*m, {0, 1}));
}

TEST(BlendShapes, ARenderersWeightsGiveItsOwnVerticesRebuiltOnlyWhenTheyChange) {
    SceneWorld w;
    // Both renderers hold the same mesh, so blended vertices have to be kept per renderer and not
    // per mesh.
    std::shared_ptr<eng::Mesh> shared = Muscle();
    eng::MeshRenderer* a = w.Add("A", shared);
    eng::MeshRenderer* b = w.Add("B", shared);
    w.Build();
    // An index of -1 means the draw has no blended vertices of its own.
    EXPECT_EQ(w.frame.meshes[0].blended, -1) << "no weight: the mesh as it is";
    a->SetBlendShapeWeight(0, 100);
    b->SetBlendShapeWeight(0, 50);
    w.Build();
    ASSERT_GE(w.frame.meshes[0].blended, 0);
    ASSERT_GE(w.frame.meshes[1].blended, 0);
    EXPECT_EQ(w.frame.meshes[0].mesh, w.frame.meshes[1].mesh) << "one mesh entry, uploaded once";
    // Held by reference through the next builds: the same renderer keeps the same entry, and the
    // test clears its dirty mark by hand.
    render::BlendedEntry& ea = w.cache.blended[static_cast<size_t>(w.frame.meshes[0].blended)];
    const render::BlendedEntry& eb = w.cache.blended[static_cast<size_t>(w.frame.meshes[1].blended)];
    EXPECT_FLOAT_EQ(ea.vertices[2].position.y, 3);
    EXPECT_FLOAT_EQ(eb.vertices[2].position.y, 2.5f);
    EXPECT_TRUE(ea.dirty);
    ea.dirty = false; // as an upload leaves it
    w.Build();
    EXPECT_FALSE(ea.dirty) << "same weights: nothing to upload";
    a->SetBlendShapeWeight(0, 80);
    w.Build();
    EXPECT_TRUE(ea.dirty);
    // The heights are worked out from the mesh and not from the last result: 2 + 0.8 * 1 = 2.8.
    EXPECT_FLOAT_EQ(ea.vertices[2].position.y, 2.8f);
}

TEST(MeshCache, ANewMeshVersionAsksForAnotherUpload) {
    SceneWorld w;
    std::shared_ptr<eng::Mesh> mesh = Triangle();
    w.Add("Weight", mesh);
    w.Build();
    render::MeshEntry& e = w.cache.meshes[static_cast<size_t>(w.frame.meshes[0].mesh)];
    // A new entry starts with the two versions apart, which is what asks for its first upload.
    EXPECT_NE(e.uploadedVersion, e.version);
    e.uploadedVersion = e.version; // uploaded
    w.Build();
    EXPECT_EQ(e.uploadedVersion, e.version);
    mesh->vertices[2].position.y = 4;
    // Whoever edits a mesh in place raises its version; the entry takes over the new number and so
    // differs from the uploaded one again.
    ++mesh->version;
    w.Build();
    EXPECT_NE(e.uploadedVersion, e.version);
    EXPECT_FLOAT_EQ(e.boundsMax.y, 4) << "bounds follow the new data";
}

TEST(MeshCache, EntriesOfMeshesNoLongerDrawnAreDropped) {
    SceneWorld w;
    eng::MeshRenderer* r = w.Add("Weight", Triangle());
    w.Build();
    render::MeshEntry& e = w.cache.meshes[0];
    // Three different numbers, so the lists below show which handle went where.
    e.vao = 7; // as if on the GPU
    e.vbo = 8;
    e.ibo = 9;
    // The new triangle is made before the assignment lets go of the old one, so the two cannot
    // share an address and be taken for the same mesh.
    r->mesh = Triangle(); // the old mesh is gone
    w.Build();
    // The build only queues the handles for deletion, with vertex arrays and buffers in separate
    // lists because OpenGL deletes them with separate calls.
    EXPECT_EQ(w.cache.deadVertexArrays, std::vector<uint32_t>{7});
    EXPECT_EQ(w.cache.deadBuffers, (std::vector<uint32_t>{8, 9}));
    ASSERT_EQ(w.frame.meshes.size(), 1u);
}

TEST(Shadows, ACharacterStandsOnASoftShadowAtItsFeet) {
    SceneWorld w;
    eng::GameObject* player = w.world.CreateObject("Player");
    // With the player at x = 3 the body spans 3 to 4, which gives the middle of 3.5 and, at 1.4
    // times its width, the quad's 1.4.
    player->transform().localPosition = {3, 1, 5};
    eng::GameObject* model = w.world.CreateObject("modelTrans", player);
    w.Add("Body", Muscle(), model)->transform().localPosition = {0, 0.5f, 0}; // the swelling parts are above the feet
    // The shoe reaches down to y = 1 while the body starts at 1.5, so the shoe decides where the
    // ground is.
    w.Add("Shoe", Triangle(), model)->transform().localScale = {0.2f, 0.1f, 0.2f};
    eng::MeshRenderer* weight = w.Add("Weight", Triangle(), player); // a prop: no shadow of its own
    // At x = 43 the prop would drag the shadow's middle far off if it were counted.
    weight->transform().localPosition = {40, 3, 0};
    w.Add("Elsewhere", Triangle())->transform().localPosition = {0, -5, 0}; // another hierarchy: not the feet
    w.Build();
    // Six vertices make the two triangles of one quad.
    ASSERT_EQ(w.frame.blobs.size(), 6u) << "one quad";
    float minX = 1e9f, maxX = -1e9f;
    for (const render::BlobVertex& v : w.frame.blobs) {
        EXPECT_NEAR(v.y, 1, 0.02f) << "at the soles of the feet";
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
    }
    EXPECT_NEAR((minX + maxX) / 2, 3.5f, 1e-4f) << "under the body's middle, whatever the hands hold";
    EXPECT_NEAR(maxX - minX, 1.4f, 1e-4f) << "a little wider than the body";
}

// The picture fills the framebuffer: the reference canvas keeps its fitted place, and a taller or
// wider framebuffer shows more canvas (and more scene) around it.
TEST(View, TheSceneFillsTheFramebufferAroundTheFittedCanvas) {
    struct Case {
        int w, h;
        eng::Rect canvas; // shown, reference pixels
    } cases[] = {
        {540, 960, {{0, 0}, {1080, 1920}}},
        {1080, 2520, {{0, -300}, {1080, 2220}}},      // 9:21: 300 more above and below
        {1920, 1080, {{-420, 420}, {1500, 1500}}},       // landscape: the reference turned, 1:1
        {2400, 1080, {{-660, 420}, {1740, 1500}}},       // a long landscape phone: more at the sides
        {800, 900, {{-313.33f, 0}, {1393.33f, 1920}}},
    };
    for (const Case& c : cases) {
        const render::View v = render::ComputeView(c.w, c.h);
        EXPECT_EQ(v.width, c.w);
        EXPECT_EQ(v.height, c.h);
        EXPECT_NEAR(v.canvas.min.x, c.canvas.min.x, 0.01f) << c.w << "x" << c.h;
        EXPECT_NEAR(v.canvas.min.y, c.canvas.min.y, 0.01f) << c.w << "x" << c.h;
        EXPECT_NEAR(v.canvas.max.x, c.canvas.max.x, 0.01f) << c.w << "x" << c.h;
        EXPECT_NEAR(v.canvas.max.y, c.canvas.max.y, 0.01f) << c.w << "x" << c.h;
        // A point the reference projection puts at a canvas point lands on the framebuffer pixel
        // the UI shows that canvas point at, so labels stay beside what they follow.
        const render::Mat4 fitted = render::FitProjection(render::Mat4{}, v.canvas);
        const float scale = c.h / v.canvas.Size().y; // screen pixels per reference pixel
        for (const eng::Vec3 ndc : {eng::Vec3{0, 0, 0}, eng::Vec3{-1, -1, 0}, eng::Vec3{1, 1, 0}, eng::Vec3{0.5f, -0.25f, 0}}) {
            const auto clip = render::TransformClip(fitted, ndc);
            const eng::Vec2 pixel{(clip[0] / clip[3] + 1) * 0.5f * c.w, (clip[1] / clip[3] + 1) * 0.5f * c.h};
            const eng::Vec2 canvas{(ndc.x + 1) * 540, (ndc.y + 1) * 960};
            EXPECT_NEAR(pixel.x, (canvas.x - v.canvas.min.x) * scale, 0.05f) << c.w << "x" << c.h;
            EXPECT_NEAR(pixel.y, (canvas.y - v.canvas.min.y) * scale, 0.05f) << c.w << "x" << c.h;
        }
    }
    EXPECT_EQ(render::ComputeView(0, 960).width, 0);
}

TEST(Icons, TheModelFillsItsCellWithAMargin) {
    eng::Mesh m = *Triangle();
    // The far offset makes sure the framing follows the mesh's own bounds and not the origin.
    for (eng::MeshVertex& v : m.vertices) v.position = v.position * 40.0f + eng::Vec3{100, -50, 7}; // big and far away
    const render::Mat4 vp = render::IconViewProjection(m);
    float reach = 0;
    for (const eng::MeshVertex& v : m.vertices) {
        const auto c = render::TransformClip(vp, v.position);
        EXPECT_FLOAT_EQ(c[3], 1) << "orthographic";
        EXPECT_LE(std::abs(c[0]), 0.8401f);
        EXPECT_LE(std::abs(c[1]), 0.8401f);
        // Strictly inside the depth range, so the near and far planes cut nothing off.
        EXPECT_LT(std::abs(c[2]), 1);
        reach = std::max({reach, std::abs(c[0]), std::abs(c[1])});
    }
    // 0.84 of each half leaves 8% of the cell free on either side.
    EXPECT_NEAR(reach, 0.84f, 1e-3f) << "framed to fit: the longer side spans the cell less its margins";
}

TEST(Icons, EachIconGetsOneCellAndTheOldestGivesItsCellUpWhenFull) {
    int asked = 0;
    render::IconCache cache([&](std::string_view id) -> std::shared_ptr<const eng::Mesh> {
        ++asked;
        // One id without a model, to see how a failed lookup is treated.
        return id == "skin/99" ? nullptr : Triangle();
    });
    const render::SpriteInfo tool3 = render::ClassifySprite("tool/3");
    const int cell = cache.CellFor("tool/3", tool3, 1);
    EXPECT_GE(cell, 0);
    // Asking again returns the same cell and moves its last use on to frame 2.
    EXPECT_EQ(cache.CellFor("tool/3", tool3, 2), cell);
    EXPECT_EQ(cache.pending(), std::vector<int>{cell}) << "rendered once";
    EXPECT_EQ(cache.CellFor("skin/99", render::ClassifySprite("skin/99"), 2), -1) << "no model";
    // The missing model is remembered too, so this call does not reach the lookup again.
    EXPECT_EQ(cache.CellFor("skin/99", render::ClassifySprite("skin/99"), 3), -1);
    EXPECT_EQ(asked, 2) << "the models are asked once per id";

    // Takes every other cell at frame 3, which leaves tool 3 the longest unseen. The ids run up to
    // kCells - 2, so they stay clear of the missing skin/99 only while there are at most 100
    // cells.
    for (int i = 0; i < render::IconCache::kCells - 1; ++i) {
        const std::string id = "skin/" + std::to_string(i);
        EXPECT_GE(cache.CellFor(id, render::ClassifySprite(id), 3), 0);
    }
    // Empties the list as if the icons had been rendered, so that only the reused cell can appear
    // in it next.
    cache.pending().clear();
    // Full: the next icon takes the cell shown longest ago (tool 3, last seen at frame 2).
    const int reused = cache.CellFor("tool/4", render::ClassifySprite("tool/4"), 4);
    EXPECT_EQ(reused, cell);
    EXPECT_EQ(cache.pending(), std::vector<int>{cell});
    // Its old cell was used in this same frame by tool 4, so the one given up now is a cell last
    // seen at frame 3.
    EXPECT_NE(cache.CellFor("tool/3", tool3, 4), cell) << "tool 3 comes back in another cell";
}

} // namespace

namespace {
// A unit cube, each face its own four vertices (as a flat-shaded model has them), wound
// counter-clockwise from outside in the engine's left-handed space; `skipFace` leaves one face
// out, `inward` turns every triangle.
eng::Mesh Cube(eng::Vec3 centre, int skipFace = -1, bool inward = false) {
    eng::Mesh m;
    static const int kFaces[6][4][3] = {
        {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}, {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}},
        {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}}, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}, {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}};
    for (int f = 0; f < 6; ++f) {
        if (f == skipFace) continue;
        const uint32_t base = static_cast<uint32_t>(m.vertices.size());
        for (const auto& c : kFaces[f]) {
            eng::MeshVertex v;
            v.position = {centre.x + c[0] - 0.5f, centre.y + c[1] - 0.5f, centre.z + c[2] - 0.5f};
            m.vertices.push_back(v);
        }
        const uint32_t quad[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
        for (int i = 0; i < 6; ++i) m.indices.push_back(quad[inward ? i : 5 - i]);
    }
    return m;
}

eng::Mesh Merged(eng::Mesh a, const eng::Mesh& b) {
    const uint32_t base = static_cast<uint32_t>(a.vertices.size());
    a.vertices.insert(a.vertices.end(), b.vertices.begin(), b.vertices.end());
    for (uint32_t i : b.indices) a.indices.push_back(base + i);
    return a;
}
} // namespace

// Back faces are culled only where the picture cannot change: the triangles of closed pieces
// facing out come first, open or inside-out pieces after, each in its own order.
TEST(BackFaces, OnlyClosedPiecesFacingOutComeFirst) {
    const eng::Mesh closed = Cube({0, 0, 0}), open = Cube({3, 0, 0}, 2), inward = Cube({-3, 0, 0}, -1, true);
    struct Case {
        const char* what;
        eng::Mesh mesh;
        size_t closedIndices;
    } cases[] = {
        {"a cube of split faces", closed, 36},
        {"a cube with a face missing", open, 0},
        {"a cube turned inside out", inward, 0},
        {"an open cube, then a closed one", Merged(open, closed), 36},
        {"a closed cube beside an inside-out one", Merged(closed, inward), 36},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> sorted;
        EXPECT_EQ(render::ClosedPiecesFirst(c.mesh, sorted), c.closedIndices) << c.what;
        ASSERT_EQ(sorted.size(), c.mesh.indices.size()) << c.what;
        std::vector<uint32_t> a = sorted, b = c.mesh.indices;
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        EXPECT_EQ(a, b) << c.what << ": the same triangles";
    }
    // The closed cube's triangles lead, in their own order.
    std::vector<uint32_t> sorted;
    const eng::Mesh both = Merged(open, closed);
    render::ClosedPiecesFirst(both, sorted);
    const std::vector<uint32_t> tail(both.indices.end() - 36, both.indices.end());
    EXPECT_EQ(std::vector<uint32_t>(sorted.begin(), sorted.begin() + 36), tail);
}
