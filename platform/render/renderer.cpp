// renderer.cpp: the renderer's life cycle and its GL half: programs, buffers, the atlases, the
// offscreen targets (a multisampled 3D picture, the icon cells), and the order of a frame:
// icons due, sky and meshes into the multisampled target, its copy over the framebuffer, the UI.
#include "platform/render/renderer.h"

#include "engine/log.h"
#include "engine/world.h"
#include "platform/render/gl_api.h"
#include "platform/render/particles.h"
#include "platform/render/scene_builder.h"
#include "platform/render/shaders.h"
#include "platform/render/text_layout.h"
#include "platform/render/ui_atlas.h"
#include "platform/render/ui_builder.h"
#include "platform/render/world_scan.h"
#include "scenes/models/models.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace render {

namespace {

// Towards the scene's sun: above, a little left and in front (the camera's side).
constexpr eng::Vec3 kSceneLight{-0.38f, 0.82f, -0.43f};
// Side in pixels of a sprite or flag cell in the UI atlas. The same number sizes the allocation,
// the painting and the write, so the three must stay in step.
constexpr int kSpriteSize = 128;

// Tests by opening the file for reading, so a file that exists but may not be read counts as
// missing.
bool FileExists(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

// A vector of length zero is returned as it is, which avoids a division by zero.
eng::Vec3 Normalised(eng::Vec3 v) {
    const float len = v.Length();
    return len > 0 ? v * (1.0f / len) : v;
}

// The locations start at -1, which GL accepts and ignores in uniform calls, so a uniform the
// shader compiler dropped does no harm. DeleteAll resets the whole struct together with the
// program.
struct MeshProgram {
    GLuint id = 0;
    GLint viewProjection = -1, model = -1, normalMatrix = -1, tint = -1, light = -1, skyAmbient = -1, groundAmbient = -1,
          eye = -1, unlit = -1;
};

} // namespace

// Work made ahead of need in one frame (models, glyphs, flags): about a millisecond, one item
// after another, each far less than a frame may take.
constexpr std::chrono::microseconds kAheadPerFrame{1000};
// Frames a model put on the GPU ahead of need stays there undrawn (as good as for ever).
constexpr uint64_t kKeptAhead = uint64_t{1} << 40;

// Everything the renderer keeps between frames. BuildFrame fills the CPU side without touching GL,
// and Submit or Prepare carries it over to the GPU side. The GPU half is only valid between a
// successful Init and Shutdown, which glReady records.
struct Renderer::State {
    // ---- CPU side
    Fonts fonts;
    UiAtlas atlas;
    IconCache icons;
    // Members are initialised in the order they are declared, so fonts, atlas and icons must stay
    // above this line, whose initialiser takes them.
    UiBuilder ui{fonts, atlas, icons};
    SceneCache scene;
    ComponentKinds kinds;
    WorldScan scan;
    FrameData frame;
    FrameData drawn;         // the frame last submitted, to tell an unchanged one
    bool haveDrawn = false;  // `drawn` is on the framebuffer
    bool assetsLoaded = false;
    bool modelsAskedFor = false;
    // Goes up by one in each BuildFrame, so the first frame is number 1. It stamps the use of
    // cached meshes and keeps work ahead of need out of the first frame.
    uint64_t frameNumber = 0;
    uint32_t nextWarmGlyph = 32; // the next printable ASCII glyph to make ahead of need
    std::vector<std::array<int, 2>> flagCells; // atlas cells of the flags, by flag
    size_t nextFlag = 0;                         // flags before it are painted
    int nextStagePart = 0; // the stage's meshes before it are on the GPU (MakeAhead)
    std::vector<std::shared_ptr<const eng::Mesh>> uploadsAhead; // the last goes up first
    // One buffer serves the sprites and the flags in turn, so its storage is reused. Each picture
    // has to be handed to the atlas before the next one is painted over it.
    std::vector<uint8_t> flagImage; // a sprite or flag being painted
    // A few models, glyphs and flags before they are needed (Draw), until the deadline.
    void MakeAhead(std::chrono::steady_clock::time_point deadline);
    void PaintNextFlag(); // paints flag `nextFlag` into its cell (the caller moves nextFlag on)
    Stats stats;

    // ---- GPU side
    Gl gl;
    // Set at the end of a successful Init and cleared by Shutdown. The public methods that use GL
    // test it first, so frames can be built without a GL context.
    bool glReady = false;
    GLint target = 0; // the framebuffer Draw was called on
    GLuint skyProgram = 0, blobProgram = 0, uiProgram = 0;
    GLint skyTop = -1, skyHorizon = -1, blobViewProjection = -1, blobEye = -1, uiCanvas = -1, uiAtlas = -1, uiIcons = -1;
    MeshProgram mesh;
    // What the mesh program was last given since UseMeshProgram: DrawMesh sends only what changed
    // (a model drawn in two parts, its closed pieces culled, needs nothing again for the second).
    struct MeshSent {
        // False means the GL state is unknown and DrawMesh must send everything. UseMeshProgram
        // clears it, since another program or vertex array may have been in use meanwhile.
        bool valid = false;
        GLuint vao = 0;
        Mat4 model;
        Mat3 normal;
        eng::Color tint;
        bool unlit = false;
    } meshSent;
    // Holds no attributes. The sky triangle is drawn with it bound, because a core profile refuses
    // to draw without a vertex array.
    GLuint emptyVao = 0;
    GLuint uiVao = 0, uiVbo = 0, uiIbo = 0;
    // How many quads the index buffer on the GPU covers. Zero makes DrawUi fill it again, which is
    // why DeleteAll resets it along with the buffer.
    size_t uiIndexQuads = 0;
    std::vector<uint32_t> quadIndices;
    GLuint blobVao = 0, blobVbo = 0;
    GLuint atlasTexture = 0;
    int atlasTextureHeight = 0;
    GLuint iconTexture = 0, iconAtlasFbo = 0;
    int iconAtlasRows = 0; // the icon atlas's height in cells
    GLuint iconMsFbo = 0, iconMsColor = 0, iconMsDepth = 0, iconResolveFbo = 0, iconResolveColor = 0;
    GLuint iconVao = 0, iconVbo = 0, iconIbo = 0;
    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0, resolveFbo = 0, resolveColor = 0;
    int sceneWidth = 0, sceneHeight = 0;
    // The most samples per pixel to use, chosen once in CreateTargets. Icons use it as it is,
    // while the 3D picture may get fewer through SamplesFor.
    int samples = 0;

    bool CompilePrograms(std::string* error);
    GLuint Compile(const char* vertex, const char* fragment, const char* name, std::string* error);
    bool CreateTargets(std::string* error);
    void EnsureSceneTargets(int width, int height);
    // Whether `frame` would put exactly the picture of `drawn` on the framebuffer again.
    bool SameAsDrawn();
    void UploadAtlas();
    void GrowIconAtlas(int rows);
    void RenderIcons();
    void UploadMeshes();
    void UploadMesh(MeshEntry& e, const eng::Mesh& m, bool blended);
    void DrawScene();
    void DrawUi();
    void UseMeshProgram(const Mat4& viewProjection, eng::Vec3 light, eng::Vec3 eye);
    void DrawMesh(GLuint vao, int indexCount, const Mat4& model, const Mat3& normal, eng::Color tint, bool unlit, int firstIndex = 0,
                  bool shortIndices = false);
    static void SetMeshLayout(const Gl& gl);
    void DeleteAll();
};

// ---------------------------------------------------------------- life cycle

Renderer::Renderer() : state_(std::make_unique<State>()) {}
// Defaulted here, where State is a complete type, as its deletion requires. It makes no GL calls
// of its own: the GL objects go in Shutdown, which needs the context to be current.
Renderer::~Renderer() = default;

const FrameData& Renderer::frame() const { return state_->frame; }
void Renderer::SetFocusedInputField(const eng::InputField* field) { state_->ui.SetFocusedField(field); }
// The new cache is assigned into the existing member, so the object that was passed to ui at
// construction stays the same one.
void Renderer::SetIconMeshSource(IconMeshSource source) {
    state_->icons = IconCache(std::move(source));
}

Renderer::Stats Renderer::stats() const {
    Stats s = state_->stats;
    s.glyphs = state_->fonts.regular.GlyphCount() + state_->fonts.bold.GlyphCount();
    return s;
}

// The environment variable wins, but only if it is not empty and names a file that opens.
// Otherwise the search goes on through the list below in order, and nullopt means that none was
// found.
std::optional<std::string> FindFontPath() {
    if (const char* custom = std::getenv("TALLORDER_FONT"); custom && *custom && FileExists(custom)) return std::string(custom);
    static const char* const kCandidates[] = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", // Debian, Ubuntu
        "/usr/share/fonts/TTF/DejaVuSans.ttf",             // Arch
        "/usr/share/fonts/dejavu/DejaVuSans.ttf",          // Fedora
        "/usr/share/fonts/dejavu-sans-fonts/DejaVuSans.ttf",
        "/usr/local/share/fonts/DejaVuSans.ttf",
        "fonts/DejaVuSans.ttf", // next to the game (the web build's packaged files)
    };
    for (const char* path : kCandidates)
        if (FileExists(path)) return std::string(path);
    return std::nullopt;
}

// Needs no GL, and does nothing once it has succeeded. The flag is set at the very end, so a call
// that failed on the regular font can be tried again. A missing regular font is an error, a
// missing bold one is only logged.
bool Renderer::LoadAssets(std::string* error) {
    State& s = *state_;
    if (s.assetsLoaded) return true;
    const std::optional<std::string> regular = FindFontPath();
    if (!regular) {
        if (error) *error = "the font DejaVu Sans is missing (install fonts-dejavu-core, or set TALLORDER_FONT to DejaVuSans.ttf)";
        return false;
    }
    if (!s.fonts.regular.Load(*regular, error)) return false;
    // The bold face is looked for in the folder of the regular one:
    // "/usr/share/fonts/TTF/DejaVuSans.ttf" gives "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf". A
    // path without a slash gives the bare file name, looked up in the working directory.
    const size_t slash = regular->find_last_of('/');
    const std::string boldPath = (slash == std::string::npos ? std::string() : regular->substr(0, slash + 1)) + "DejaVuSans-Bold.ttf";
    std::string boldError;
    if (!FileExists(boldPath) || !s.fonts.bold.Load(boldPath, &boldError))
        eng::LogLine("renderer: no DejaVuSans-Bold.ttf next to " + *regular + "; large text uses the regular face");

    // The sprites are painted one by one into the atlas's writes: no other copy of them is kept.
    for (SpriteShape shape : kPaintedSprites) {
        int x = 0, y = 0;
        // When the atlas has no room left, the remaining shapes simply get no cell, and loading
        // still succeeds.
        if (!s.atlas.Allocate(kSpriteSize, kSpriteSize, x, y)) break;
        PaintSprite(shape, kSpriteSize, s.flagImage);
        s.atlas.WriteRgba(x, y, kSpriteSize, kSpriteSize, s.flagImage.data());
        s.ui.SetSpriteCell(shape, x, y, kSpriteSize);
    }
    // The flags get their cells now and their pictures from the second drawn frame on (only the
    // leaderboard shows them; see MakeAhead).
    s.flagCells.clear();
    s.nextFlag = 0;
    for (int i = 0; i < kFlagCount; ++i) {
        int x = 0, y = 0;
        // Cells are added in flag order and the loop stops at the first failure, so flagCells[i]
        // belongs to flag i. Its size is therefore the limit for nextFlag, and may be below
        // kFlagCount.
        if (!s.atlas.Allocate(kSpriteSize, kSpriteSize, x, y)) break;
        s.flagCells.push_back({x, y});
        s.ui.SetFlagCell(i, x, y, kSpriteSize);
    }
    s.assetsLoaded = true;
    return true;
}

// Needs a current GL context. The function pointers come first, since the later steps call through
// them. If the programs or targets fail, DeleteAll removes whatever was made up to then, so a
// failed Init leaves no GL objects behind. Calling it again after success does nothing.
bool Renderer::Init(GlProc getProc, std::string* error) {
    State& s = *state_;
    if (s.glReady) return true;
    if (!LoadGl(getProc, s.gl, error)) return false;
    if (!LoadAssets(error)) return false;
    if (!s.CompilePrograms(error) || !s.CreateTargets(error)) {
        s.DeleteAll();
        return false;
    }
    // Glyphs are made as texts need them; the rest of printable ASCII follows a few a frame (see
    // BuildFrame), so neither the first frame nor a later screen waits for them all.
    s.icons.Invalidate();
    s.glReady = true;
    return true;
}

// The context must still be current, as DeleteAll calls GL. Without a successful Init, or on a
// second call, it returns at once.
void Renderer::Shutdown() {
    State& s = *state_;
    if (!s.glReady) return;
    s.DeleteAll();
    s.glReady = false;
}

// Works through the stages in order and remembers its place in members, so the next call goes on
// where this one stopped. The deadline is checked before each item and not within one, so a call
// may overrun by the length of one item. Without GL the two upload loops are skipped, while glyphs
// and flags still go into the atlas.
void Renderer::State::MakeAhead(std::chrono::steady_clock::time_point deadline) {
    using Clock = std::chrono::steady_clock;
    // The models first (the main screen shows the stage, the character and its tools at once,
    // while the loading screen still runs), then the printable ASCII glyphs, then the flags.
    if (!modelsAskedFor) {
        models::AskForEveryModel();
        modelsAskedFor = true;
    }
    // A true result ends this call here, so uploads, glyphs and flags wait for a later one.
    if (eng::MakeWaitingMeshesUntil(deadline)) return;
    // The stage, on every main screen and the largest meshes of the first one, goes up to the
    // GPU with its closed pieces ordered.
    for (; glReady && nextStagePart < 3 && Clock::now() < deadline; ++nextStagePart) {
        // The counter picks the part: 0 is the scenery, 1 the ground, 2 the platform, and 3 means
        // all are done. It moves on only after the upload, so a deadline reached between parts
        // resumes at the right one.
        const std::shared_ptr<const eng::Mesh> m = nextStagePart == 0   ? models::SceneryMesh(models::Make::WhenDrawn)
                                                   : nextStagePart == 1 ? models::GroundMesh(models::Make::WhenDrawn)
                                                                        : models::PlatformMesh(models::Make::WhenDrawn);
        MeshEntry& e = scene.meshes[static_cast<size_t>(scene.MeshFor(m, frameNumber))];
        // A mesh drawn earlier may already be on the GPU. It needs sending again only when its
        // version has moved on since the upload, or when it has no vertex array yet.
        if (e.uploadedVersion != e.version || !e.vao) UploadMesh(e, *m, false);
    }
    // Then the models asked for ahead (UploadAhead), each kept on the GPU until first drawn.
    while (glReady && !uploadsAhead.empty() && Clock::now() < deadline) {
        // Moved out before pop_back destroys the element, so this pointer keeps the mesh alive
        // through the upload.
        const std::shared_ptr<const eng::Mesh> m = std::move(uploadsAhead.back());
        uploadsAhead.pop_back();
        if (!m || m->vertices.empty()) continue;
        MeshEntry& e = scene.meshes[static_cast<size_t>(scene.MeshFor(m, frameNumber))];
        if (e.uploadedVersion == e.version && e.vao) continue;
        UploadMesh(e, *m, false);
        e.lastUsed = frameNumber + kKeptAhead; // drawn, it ages from then on
    }
    // Leaves no mesh's vertex array bound. The index buffer binding belongs to the bound vertex
    // array, so a later bind would otherwise change the last mesh uploaded here.
    if (glReady) gl.BindVertexArray(0);
    // Runs over codes 32 to 126, the 95 printable ASCII characters; 127 is a control code. The
    // results of Find are dropped, since the call is made for its effect on the atlas.
    for (; nextWarmGlyph < 127 && Clock::now() < deadline; ++nextWarmGlyph) {
        fonts.regular.Find(nextWarmGlyph, atlas);
        fonts.bold.Find(nextWarmGlyph, atlas);
    }
    for (; nextFlag < flagCells.size() && Clock::now() < deadline; ++nextFlag) PaintNextFlag();
}

// The caller must have checked that nextFlag is below flagCells.size(), because nothing here does.
// The flag goes up to the GPU with the next UploadAtlas.
void Renderer::State::PaintNextFlag() {
    PaintFlag(static_cast<int>(nextFlag), kSpriteSize, flagImage);
    const auto [x, y] = flagCells[nextFlag];
    atlas.WriteRgba(x, y, kSpriteSize, kSpriteSize, flagImage.data());
}

// The queue is emptied from its back, so new meshes go in at the front in reverse. With {B, A}
// waiting, A being next, adding {C, D} gives {D, C, B, A}, which goes up as A, B, C, D: earlier
// requests first, each batch in the order given.
void Renderer::UploadAhead(std::vector<std::shared_ptr<const eng::Mesh>> meshes) {
    State& s = *state_;
    s.uploadsAhead.insert(s.uploadsAhead.begin(), std::make_move_iterator(meshes.rbegin()), std::make_move_iterator(meshes.rend()));
}

// The largest time point is never reached, so no loop in MakeAhead stops for the deadline.
void Renderer::MakeAllAhead() { state_->MakeAhead(std::chrono::steady_clock::time_point::max()); }

// Returns true when nothing of the fixed work is left, so a caller can repeat it in small slices,
// for instance behind a loading screen. The stage counts as done only after its upload, so the
// result stays false until Init has succeeded.
bool Renderer::MakeAheadFor(std::chrono::microseconds budget) {
    State& s = *state_;
    s.MakeAhead(std::chrono::steady_clock::now() + budget);
    // The glyphs and the flags come after the models: with them done, all is.
    return s.modelsAskedFor && s.nextStagePart >= 3 && s.nextWarmGlyph >= 127 && s.nextFlag >= s.flagCells.size();
}

// Draws whether or not anything changed, into the framebuffer that is bound when it is called.
// DrawIfChanged is the variant that can leave the last picture standing.
void Renderer::Draw(eng::World& world, int framebufferWidth, int framebufferHeight) {
    BuildFrame(world, framebufferWidth, framebufferHeight);
    State& s = *state_;
    // From the second frame on, after what the frame shows and before the atlas goes up: a few
    // of the models not made yet, more of the printable ASCII glyphs of both faces, and the flags
    // not painted yet.
    if (s.frameNumber >= 2) s.MakeAhead(std::chrono::steady_clock::now() + kAheadPerFrame);
    Submit();
}

// The frame is built and the work ahead done before the comparison. A glyph or flag made ahead
// leaves the atlas waiting for upload, and SameAsDrawn has to see that. On false nothing was
// drawn, and the framebuffer is expected to still hold the last picture.
bool Renderer::DrawIfChanged(eng::World& world, int framebufferWidth, int framebufferHeight) {
    BuildFrame(world, framebufferWidth, framebufferHeight);
    State& s = *state_;
    if (s.frameNumber >= 2) s.MakeAhead(std::chrono::steady_clock::now() + kAheadPerFrame);
    if (s.SameAsDrawn()) {
        ++s.stats.framesUnchanged;
        return false;
    }
    Submit();
    return true;
}

// Makes the next DrawIfChanged draw whatever it finds. It is needed when the framebuffer no longer
// holds the last picture, which the renderer cannot notice by itself.
void Renderer::ForgetDrawn() { state_->haveDrawn = false; }

// Does the uploads of a frame without drawing it on the caller's framebuffer, so that a following
// Draw finds them done. The frame counts as built, but `drawn` and haveDrawn stay as they were,
// since the picture on the framebuffer has not changed.
void Renderer::Prepare(eng::World& world, int framebufferWidth, int framebufferHeight) {
    BuildFrame(world, framebufferWidth, framebufferHeight);
    State& s = *state_;
    const FrameData& f = s.frame;
    if (!s.glReady || f.view.width <= 0 || f.view.height <= 0) return;
    s.gl.GetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &s.target);
    // The scissor rectangle clips clears and blits too, so leaving it on would spoil the copies
    // made while the atlases are updated.
    s.gl.Disable(GL_SCISSOR_TEST);
    s.gl.Disable(GL_CULL_FACE);
    s.UploadAtlas();
    s.RenderIcons();
    s.UploadMeshes();
    s.EnsureSceneTargets(f.view.width, f.view.height);
    s.gl.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(s.target));
}

namespace {

// Fit only for types without padding, whose bytes would be arbitrary; SamePicture asserts this for
// both types it passes. On floats it is stricter than ==: 0.0 and -0.0 differ, which costs one
// needless draw and nothing else.
template <typename T>
bool SameBytes(const std::vector<T>& a, const std::vector<T>& b) {
    // An empty vector may have a null data(), which memcmp must not be given even for a length of
    // zero.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

bool SameColor(eng::Color a, eng::Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Meshes and blended copies are compared by index alone. New contents behind the same index show
// in the versions and dirty flags that SameAsDrawn tests first.
bool SameMeshDraw(const MeshDraw& a, const MeshDraw& b) {
    return a.mesh == b.mesh && a.blended == b.blended && a.model.m == b.model.m && a.normal.m == b.normal.m &&
           SameColor(a.tint, b.tint) && a.unlit == b.unlit && a.transparent == b.transparent;
}

} // namespace

// Compares the cheap single values first and the long vertex lists last. A UiVertex is ten floats,
// four colour bytes and two floats: 40 + 4 + 8 = 52 bytes, the size of 13 floats. A new field must
// keep that free of padding, or equal frames could compare as different.
bool SamePicture(const FrameData& a, const FrameData& b) {
    static_assert(sizeof(UiVertex) == 13 * sizeof(float), "UiVertex has no padding: compared byte by byte");
    static_assert(sizeof(BlobVertex) == 7 * sizeof(float), "BlobVertex has no padding: compared byte by byte");
    if (a.framebufferWidth != b.framebufferWidth || a.framebufferHeight != b.framebufferHeight ||
        a.view.width != b.view.width || a.view.height != b.view.height || a.view.canvas.min.x != b.view.canvas.min.x ||
        a.view.canvas.min.y != b.view.canvas.min.y || a.view.canvas.max.x != b.view.canvas.max.x ||
        a.view.canvas.max.y != b.view.canvas.max.y || !SameColor(a.skyTop, b.skyTop) ||
        !SameColor(a.skyHorizon, b.skyHorizon) || a.hasCamera != b.hasCamera || a.viewProjection.m != b.viewProjection.m ||
        a.cameraPosition.x != b.cameraPosition.x || a.cameraPosition.y != b.cameraPosition.y ||
        a.cameraPosition.z != b.cameraPosition.z || a.meshes.size() != b.meshes.size())
        return false;
    // The counts were found equal above, so the index is within both lists.
    for (size_t i = 0; i < a.meshes.size(); ++i)
        if (!SameMeshDraw(a.meshes[i], b.meshes[i])) return false;
    return SameBytes(a.blobs, b.blobs) && SameBytes(a.ui, b.ui);
}

bool Renderer::State::SameAsDrawn() {
    // When unsure, draw: anything waiting for the GPU may change the picture by itself.
    if (!haveDrawn || !glReady || atlas.dirty() || atlas.grown() || !icons.pending().empty()) return false;
    // Objects waiting to be deleted are removed in UploadMeshes, so a frame is drawn to let that
    // happen instead of keeping them while the picture stands still.
    if (!scene.deadVertexArrays.empty() || !scene.deadBuffers.empty()) return false;
    for (const MeshDraw& d : frame.meshes) {
        // A mesh that is not on the GPU in its current version would look different once uploaded,
        // even though the draw list itself is the same as before.
        const MeshEntry& e = scene.meshes[static_cast<size_t>(d.mesh)];
        if (e.uploadedVersion != e.version || !e.vao) return false;
        if (d.blended >= 0 && scene.blended[static_cast<size_t>(d.blended)].dirty) return false;
    }
    return SamePicture(frame, drawn);
}

// The order matters. The view comes first, as the projection and the particles use its canvas.
// ScanWorld gathers what BuildScene, the UI and the particles read. The projection is fitted
// before BuildParticles projects through it, and the UI is built before the particles are appended
// to its quads, which puts them on top.
void Renderer::BuildFrame(eng::World& world, int framebufferWidth, int framebufferHeight) {
    State& s = *state_;
    ++s.frameNumber;
    s.frame.framebufferWidth = framebufferWidth;
    s.frame.framebufferHeight = framebufferHeight;
    s.frame.view = ComputeView(framebufferWidth, framebufferHeight);
    ScanWorld(world, s.kinds, s.scan);
    BuildScene(s.scan, s.scene, s.frame, s.frameNumber);
    // BuildScene's matrix is made for the reference canvas. This fits it to the visible one, and
    // must happen once per built matrix, as a second pass would shrink the picture again.
    s.frame.viewProjection = FitProjection(s.frame.viewProjection, s.frame.view.canvas);
    s.ui.Build(world, s.scan.canvases, s.frame.ui, s.frameNumber);
    // A flag on screen before its turn ahead (a leaderboard opened at once) is painted now.
    for (; static_cast<int>(s.nextFlag) <= s.ui.HighestFlagShown() && s.nextFlag < s.flagCells.size(); ++s.nextFlag)
        s.PaintNextFlag();
    // Effects glow over everything, screens included (a purchase is celebrated where it happens).
    BuildParticles(s.scan, s.frame, s.frame.ui);
}

// A window without an area, such as a minimised one, gives an empty view and no canvas is worked
// out from it. Submit and Prepare test the view's size before they draw or upload.
View ComputeView(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    return View{width, height, eng::VisibleCanvas(static_cast<float>(width), static_cast<float>(height))};
}

Mat4 FitProjection(const Mat4& viewProjection, const eng::Rect& visibleCanvas) {
    // Clip x and y of the reference picture shrink to the reference canvas's share of the view;
    // the view is centred on the reference canvas, so nothing shifts.
    const eng::Vec2 size = visibleCanvas.Size();
    // An empty canvas gives a factor of 1 instead of a division by zero. A canvas twice as wide as
    // the reference gives sx = 0.5, so a point at clip x 0.8 with w 1 lands at 0.4.
    const float sx = size.x > 0 ? eng::kCanvasWidth / size.x : 1.0f, sy = size.y > 0 ? eng::kCanvasHeight / size.y : 1.0f;
    Mat4 m = viewProjection;
    // Scaling the first two rows in every column, translation included, is the same as multiplying
    // by a scale matrix from the left. Depth and w keep their values, so depth testing and
    // perspective are unaffected.
    for (int c = 0; c < 4; ++c) {
        m.at(0, c) *= sx;
        m.at(1, c) *= sy;
    }
    return m;
}

// Reads the framebuffer that the last Submit or Prepare found bound, and returns RGBA rows from
// top to bottom. It must run while that picture is still there. False means GL is not ready, the
// size is not positive or GL reported an error.
bool Renderer::ReadPixels(int width, int height, std::vector<uint8_t>& rgba) {
    State& s = *state_;
    if (!s.glReady || width <= 0 || height <= 0) return false;
    const Gl& gl = s.gl;
    const size_t row = static_cast<size_t>(width) * 4;
    rgba.resize(row * static_cast<size_t>(height));
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(s.target));
    // Rows are packed with no filler between them, which is what the size of `rgba` and the row
    // arithmetic below assume.
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (gl.GetError() != GL_NO_ERROR) return false;
    // GL's rows run bottom to top.
    std::vector<uint8_t> swap(row);
    // Swaps rows from the outside in. With a height of 5, rows 0 and 4 and then 1 and 3 change
    // places, and row 2 stays where it is.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = &rgba[static_cast<size_t>(y) * row];
        uint8_t* b = &rgba[static_cast<size_t>(height - 1 - y) * row];
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    return true;
}

// ---------------------------------------------------------------- GL set-up

GLuint Renderer::State::Compile(const char* vertex, const char* fragment, const char* name, std::string* error) {
    // Compiles one stage and returns its shader, or 0 after deleting it and writing the compiler's
    // log to `error`, which may be null.
    auto stage = [&](GLenum type, const char* source) -> GLuint {
        const GLuint shader = gl.CreateShader(type);
        gl.ShaderSource(shader, 1, &source, nullptr);
        gl.CompileShader(shader);
        GLint ok = 0;
        gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            gl.GetShaderInfoLog(shader, sizeof log, nullptr, log);
            if (error) *error = std::string("the ") + name + (type == GL_VERTEX_SHADER ? " vertex" : " fragment") + " shader does not compile: " + log;
            gl.DeleteShader(shader);
            return 0;
        }
        return shader;
    };
    const GLuint vs = stage(GL_VERTEX_SHADER, vertex);
    if (!vs) return 0;
    const GLuint fs = stage(GL_FRAGMENT_SHADER, fragment);
    if (!fs) {
        // The vertex shader compiled, so it has to be released here, as no program has taken it
        // over yet.
        gl.DeleteShader(vs);
        return 0;
    }
    const GLuint program = gl.CreateProgram();
    gl.AttachShader(program, vs);
    gl.AttachShader(program, fs);
    gl.LinkProgram(program);
    // GL keeps a shader for as long as it is attached to a program, so deleting both now only
    // means that they go together with the program later.
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    GLint ok = 0;
    gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        gl.GetProgramInfoLog(program, sizeof log, nullptr, log);
        if (error) *error = std::string("the ") + name + " shaders do not link: " + log;
        gl.DeleteProgram(program);
        return 0;
    }
    return program;
}

// Each program is compiled only if the one before it succeeded. So `error` tells of the first
// failure, and a non-zero uiProgram means that all four exist. On false the programs already made
// stay in their members, where Init's DeleteAll finds them.
bool Renderer::State::CompilePrograms(std::string* error) {
    skyProgram = Compile(shaders::kSkyVertex, shaders::kSkyFragment, "sky", error);
    mesh.id = skyProgram ? Compile(shaders::kMeshVertex, shaders::kMeshFragment, "mesh", error) : 0;
    blobProgram = mesh.id ? Compile(shaders::kBlobVertex, shaders::kBlobFragment, "shadow", error) : 0;
    uiProgram = blobProgram ? Compile(shaders::kUiVertex, shaders::kUiFragment, "UI", error) : 0;
    if (!uiProgram) return false;
    skyTop = gl.GetUniformLocation(skyProgram, "uTop");
    skyHorizon = gl.GetUniformLocation(skyProgram, "uHorizon");
    mesh.viewProjection = gl.GetUniformLocation(mesh.id, "uViewProjection");
    mesh.model = gl.GetUniformLocation(mesh.id, "uModel");
    mesh.normalMatrix = gl.GetUniformLocation(mesh.id, "uNormalMatrix");
    mesh.tint = gl.GetUniformLocation(mesh.id, "uTint");
    mesh.light = gl.GetUniformLocation(mesh.id, "uLightDirection");
    mesh.skyAmbient = gl.GetUniformLocation(mesh.id, "uSkyAmbient");
    mesh.groundAmbient = gl.GetUniformLocation(mesh.id, "uGroundAmbient");
    mesh.eye = gl.GetUniformLocation(mesh.id, "uEye");
    mesh.unlit = gl.GetUniformLocation(mesh.id, "uUnlit");
    blobViewProjection = gl.GetUniformLocation(blobProgram, "uViewProjection");
    blobEye = gl.GetUniformLocation(blobProgram, "uEye");
    uiCanvas = gl.GetUniformLocation(uiProgram, "uCanvas");
    uiAtlas = gl.GetUniformLocation(uiProgram, "uAtlas");
    uiIcons = gl.GetUniformLocation(uiProgram, "uIcons");
    return true;
}

// The vertex array to set up must be bound, and its vertex buffer bound to GL_ARRAY_BUFFER,
// because each VertexAttribPointer call records the buffer bound at that moment. Meshes, their
// blended copies and icons share this layout, so one program draws all three.
void Renderer::State::SetMeshLayout(const Gl& gl) {
    static_assert(sizeof(eng::MeshVertex) == 40, "MeshVertex is uploaded as it is: 3 + 3 + 4 floats");
    const GLsizei stride = sizeof(eng::MeshVertex);
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(eng::MeshVertex, position)));
    gl.EnableVertexAttribArray(1);
    gl.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(eng::MeshVertex, normal)));
    gl.EnableVertexAttribArray(2);
    gl.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(eng::MeshVertex, color)));
}

namespace {

// With samples at 0 this is an ordinary single-sampled buffer, which is how the resolve targets
// are made.
GLuint NewRenderbuffer(const Gl& gl, int samples, GLenum format, int width, int height) {
    GLuint rb = 0;
    gl.GenRenderbuffers(1, &rb);
    gl.BindRenderbuffer(GL_RENDERBUFFER, rb);
    gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
    return rb;
}

// Null pixels leave the contents undefined, so the callers clear the texture before using it. The
// texture has no mipmaps, and GL's default minifying filter would need them, so the linear filter
// set here is required. It stays bound on the active texture unit.
GLuint NewTexture(const Gl& gl, int width, int height, const void* pixels) {
    GLuint t = 0;
    gl.GenTextures(1, &t);
    gl.BindTexture(GL_TEXTURE_2D, t);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    return t;
}

// Binds the framebuffer for both drawing and reading and leaves it bound, so callers have to bind
// their own target afterwards.
bool Complete(const Gl& gl, GLuint fbo, const char* name, std::string* error) {
    gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
    const GLenum status = gl.CheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE) return true;
    if (error) *error = std::string("the ") + name + " framebuffer is incomplete (status " + std::to_string(status) + ")";
    return false;
}

} // namespace

bool Renderer::State::CreateTargets(std::string* error) {
    // Set-up binds several framebuffers. The one the caller had is remembered here and bound again
    // before returning, on failure as well.
    GLint previous = 0;
    gl.GetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    GLint maxSamples = 0;
    gl.GetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    samples = std::clamp(maxSamples, 0, 4);
    // A software rasteriser pays for every sample in memory and time: without multisampling it
    // draws a frame in half the time and some 12 MB less (the window's size in samples).
    const auto* rendererName = reinterpret_cast<const char*>(gl.GetString(GL_RENDERER));
    if (rendererName && (std::strstr(rendererName, "llvmpipe") || std::strstr(rendererName, "softpipe")))
        samples = 0;

    gl.GenVertexArrays(1, &emptyVao);
    // UI: one dynamic vertex buffer and a shared quad index buffer.
    gl.GenVertexArrays(1, &uiVao);
    gl.GenBuffers(1, &uiVbo);
    gl.GenBuffers(1, &uiIbo);
    // The vertex array is bound before the buffers because it records the index buffer binding.
    // DrawUi relies on this: it binds uiVao and never names uiIbo again.
    gl.BindVertexArray(uiVao);
    gl.BindBuffer(GL_ARRAY_BUFFER, uiVbo);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo);
    const GLsizei stride = sizeof(UiVertex);
    auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(UiVertex, x)));
    gl.EnableVertexAttribArray(1);
    gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(UiVertex, u)));
    gl.EnableVertexAttribArray(2);
    gl.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(UiVertex, localX)));
    gl.EnableVertexAttribArray(3);
    gl.VertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(UiVertex, halfWidth)));
    gl.EnableVertexAttribArray(4);
    // The colour is four bytes, normalised on the way in, so 255 reaches the shader as 1.0.
    gl.VertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(UiVertex, r)));
    gl.EnableVertexAttribArray(5);
    gl.VertexAttribPointer(5, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(UiVertex, fill)));
    // Ground shadows.
    gl.GenVertexArrays(1, &blobVao);
    gl.GenBuffers(1, &blobVbo);
    gl.BindVertexArray(blobVao);
    gl.BindBuffer(GL_ARRAY_BUFFER, blobVbo);
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(BlobVertex), at(offsetof(BlobVertex, x)));
    gl.EnableVertexAttribArray(1);
    gl.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(BlobVertex), at(offsetof(BlobVertex, localX)));
    gl.EnableVertexAttribArray(2);
    gl.VertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(BlobVertex), at(offsetof(BlobVertex, lift)));
    // Icon meshes go through one scratch vertex array.
    gl.GenVertexArrays(1, &iconVao);
    gl.GenBuffers(1, &iconVbo);
    gl.GenBuffers(1, &iconIbo);
    gl.BindVertexArray(iconVao);
    gl.BindBuffer(GL_ARRAY_BUFFER, iconVbo);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, iconIbo);
    SetMeshLayout(gl);
    gl.BindVertexArray(0);

    // Icon cells: drawn multisampled, resolved, then copied into the icon atlas, which starts a
    // row of cells tall and grows as cells are taken (RenderIcons).
    gl.GenFramebuffers(1, &iconAtlasFbo);
    // The framebuffer must exist by now, since GrowIconAtlas attaches the new texture to it. The
    // completeness check follows, as there is nothing to check before that.
    GrowIconAtlas(1);
    bool ok = Complete(gl, iconAtlasFbo, "icon atlas", error);
    iconMsColor = NewRenderbuffer(gl, samples, GL_RGBA8, IconCache::kCell, IconCache::kCell);
    iconMsDepth = NewRenderbuffer(gl, samples, GL_DEPTH_COMPONENT24, IconCache::kCell, IconCache::kCell);
    gl.GenFramebuffers(1, &iconMsFbo);
    gl.BindFramebuffer(GL_FRAMEBUFFER, iconMsFbo);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, iconMsColor);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, iconMsDepth);
    // Once a check has failed, the later ones are skipped, so `error` keeps the first message. The
    // remaining objects are still created, and Init's DeleteAll removes them.
    ok = ok && Complete(gl, iconMsFbo, "icon", error);
    iconResolveColor = NewRenderbuffer(gl, 0, GL_RGBA8, IconCache::kCell, IconCache::kCell);
    gl.GenFramebuffers(1, &iconResolveFbo);
    gl.BindFramebuffer(GL_FRAMEBUFFER, iconResolveFbo);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, iconResolveColor);
    ok = ok && Complete(gl, iconResolveFbo, "icon resolve", error);
    gl.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (ok && gl.GetError() != GL_NO_ERROR) {
        if (error) *error = "GL reported an error while the renderer set up";
        ok = false;
    }
    return ok;
}

namespace {
// What the 3D picture's targets may hold. Every sample costs the picture's size again in colour
// and in depth: on a phone's full-resolution screen (1170 x 2532) four samples would be 95 MB.
// A large picture gets fewer samples, down to none.
constexpr int64_t kSceneTargetBudget = 24 * 1024 * 1024;

// Counts 4 bytes of colour and 4 of depth per sample, plus 4 for the resolved copy. At 1280 x 720
// four samples need 921,600 x 36, about 33 million bytes, which is over the budget; two need x 20,
// about 18 million, so the answer is 2. At 800 x 600 four fit. A single sample is returned as 0,
// which EnsureSceneTargets reads as no resolve step. The 64-bit count keeps large sizes from
// overflowing.
int SamplesFor(int most, int width, int height) {
    const int64_t pixels = int64_t{width} * height;
    int samples = most;
    while (samples > 1 && pixels * 8 * samples + pixels * 4 > kSceneTargetBudget) samples /= 2;
    return samples > 1 ? samples : 0;
}
} // namespace

// Rebuilds the 3D targets only when the size changed, so it is cheap to call each frame. After a
// rebuild one of the new framebuffers is still bound, so callers bind their own afterwards.
void Renderer::State::EnsureSceneTargets(int width, int height) {
    if (sceneFbo && width == sceneWidth && height == sceneHeight) return;
    if (sceneFbo) {
        gl.DeleteFramebuffers(1, &sceneFbo);
        if (resolveFbo) gl.DeleteFramebuffers(1, &resolveFbo);
        const GLuint rbs[3] = {sceneColor, sceneDepth, resolveColor};
        gl.DeleteRenderbuffers(3, rbs);
        // Must be zeroed, because a new size may need no resolve step and return before making
        // them. Submit and DrawScene take a non-zero resolveFbo as the sign that there is a
        // resolved copy.
        resolveFbo = resolveColor = 0;
    }
    sceneWidth = width;
    sceneHeight = height;
    const int sceneSamples = SamplesFor(samples, width, height);
    sceneColor = NewRenderbuffer(gl, sceneSamples, GL_RGBA8, width, height);
    sceneDepth = NewRenderbuffer(gl, sceneSamples, GL_DEPTH_COMPONENT24, width, height);
    gl.GenFramebuffers(1, &sceneFbo);
    gl.BindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
    std::string error;
    // An incomplete framebuffer is logged and the frame goes on, as there is no error to return at
    // this point.
    if (!Complete(gl, sceneFbo, "scene", &error)) eng::LogLine("renderer: " + error);
    // A single-sampled picture is copied out as it is: no resolved copy of it to keep.
    if (sceneSamples == 0) return;
    resolveColor = NewRenderbuffer(gl, 0, GL_RGBA8, width, height);
    gl.GenFramebuffers(1, &resolveFbo);
    gl.BindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor);
    if (!Complete(gl, resolveFbo, "scene resolve", &error)) eng::LogLine("renderer: " + error);
}

// Also used after a failed Init, so it copes with objects that were never made. Each name is set
// to 0 afterwards, which makes a second call harmless. The CPU side of the mesh cache is kept and
// only marked as not uploaded.
void Renderer::State::DeleteAll() {
    const GLuint programs[] = {skyProgram, mesh.id, blobProgram, uiProgram};
    for (GLuint p : programs)
        if (p) gl.DeleteProgram(p);
    skyProgram = blobProgram = uiProgram = 0;
    mesh = {};
    std::vector<GLuint> arrays = {emptyVao, uiVao, blobVao, iconVao};
    std::vector<GLuint> buffers = {uiVbo, uiIbo, blobVbo, iconVbo, iconIbo};
    for (MeshEntry& e : scene.meshes) {
        arrays.push_back(e.vao);
        buffers.push_back(e.vbo);
        buffers.push_back(e.ibo);
        e.vao = e.vbo = e.ibo = 0;
        e.uploadedVersion = 0;
    }
    for (BlendedEntry& b : scene.blended) {
        // The index buffer of a blended copy is borrowed from its mesh entry, which already put it
        // in the list above. It is therefore only forgotten here and not added a second time.
        arrays.push_back(b.vao);
        buffers.push_back(b.vbo);
        b.vao = b.vbo = b.ibo = 0;
        b.dirty = true;
    }
    arrays.insert(arrays.end(), scene.deadVertexArrays.begin(), scene.deadVertexArrays.end());
    buffers.insert(buffers.end(), scene.deadBuffers.begin(), scene.deadBuffers.end());
    scene.deadVertexArrays.clear();
    scene.deadBuffers.clear();
    // Entries that were never uploaded contributed zeros. Dropping them leaves only real names,
    // and the lists may then turn out empty.
    std::erase(arrays, 0u);
    std::erase(buffers, 0u);
    if (!arrays.empty()) gl.DeleteVertexArrays(static_cast<GLsizei>(arrays.size()), arrays.data());
    if (!buffers.empty()) gl.DeleteBuffers(static_cast<GLsizei>(buffers.size()), buffers.data());
    emptyVao = uiVao = blobVao = iconVao = uiVbo = uiIbo = blobVbo = iconVbo = iconIbo = 0;
    uiIndexQuads = 0;
    const GLuint textures[] = {atlasTexture, iconTexture};
    for (GLuint t : textures)
        if (t) gl.DeleteTextures(1, &t);
    atlasTexture = iconTexture = 0;
    atlasTextureHeight = iconAtlasRows = 0;
    const GLuint fbos[] = {iconAtlasFbo, iconMsFbo, iconResolveFbo, sceneFbo, resolveFbo};
    for (GLuint f : fbos)
        if (f) gl.DeleteFramebuffers(1, &f);
    const GLuint rbs[] = {iconMsColor, iconMsDepth, iconResolveColor, sceneColor, sceneDepth, resolveColor};
    for (GLuint r : rbs)
        if (r) gl.DeleteRenderbuffers(1, &r);
    iconAtlasFbo = iconMsFbo = iconResolveFbo = sceneFbo = resolveFbo = 0;
    iconMsColor = iconMsDepth = iconResolveColor = sceneColor = sceneDepth = resolveColor = 0;
    sceneWidth = sceneHeight = 0;
}

// ---------------------------------------------------------------- a frame on the GPU

void Renderer::Submit() {
    State& s = *state_;
    if (!s.glReady) return;
    const Gl& gl = s.gl;
    // These counters cover a single submit and start again here, while framesDrawn keeps counting.
    s.stats.drawCalls = s.stats.meshUploads = s.stats.iconsRendered = 0;
    s.stats.triangles = 0;
    // Has to be read before anything below binds a framebuffer. The uploads, the copy of the 3D
    // picture and the UI all return to this target.
    gl.GetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &s.target);
    const FrameData& f = s.frame;
    if (f.view.width <= 0 || f.view.height <= 0) return;
    ++s.stats.framesDrawn;

    gl.Disable(GL_SCISSOR_TEST);
    gl.Disable(GL_CULL_FACE); // models may be seen from inside (a giant's hand, a ship's hull)
    // What the drawing needs goes first: the atlases and icons for the UI, the meshes and targets
    // for the scene. These steps bind framebuffers of their own, which is harmless here because
    // DrawScene binds the one it needs.
    s.UploadAtlas();
    s.RenderIcons();
    s.UploadMeshes();
    s.EnsureSceneTargets(f.view.width, f.view.height);
    s.DrawScene();

    // The 3D picture copied over the whole framebuffer, then the UI on it.
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(s.target));
    gl.Viewport(0, 0, f.view.width, f.view.height);
    // With multisampling the picture was resolved into resolveFbo at the end of DrawScene; without
    // it there is no such copy, and the picture is read from where it was drawn.
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, s.resolveFbo ? s.resolveFbo : s.sceneFbo);
    gl.BlitFramebuffer(0, 0, f.view.width, f.view.height, 0, 0, f.view.width, f.view.height, GL_COLOR_BUFFER_BIT,
                       GL_NEAREST);
    gl.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(s.target));
    s.DrawUi();
    gl.BindVertexArray(0);
    gl.UseProgram(0);
    // What is on the framebuffer now (the vectors keep their storage: no allocation once grown).
    s.drawn.framebufferWidth = f.framebufferWidth;
    s.drawn.framebufferHeight = f.framebufferHeight;
    s.drawn.view = f.view;
    s.drawn.skyTop = f.skyTop;
    s.drawn.skyHorizon = f.skyHorizon;
    s.drawn.hasCamera = f.hasCamera;
    s.drawn.viewProjection = f.viewProjection;
    s.drawn.cameraPosition = f.cameraPosition;
    s.drawn.meshes.assign(f.meshes.begin(), f.meshes.end());
    s.drawn.blobs.assign(f.blobs.begin(), f.blobs.end());
    s.drawn.ui.assign(f.ui.begin(), f.ui.end());
    // Set last, once `drawn` matches the framebuffer, because SameAsDrawn compares against it from
    // now on.
    s.haveDrawn = true;
}

void Renderer::State::UploadAtlas() {
    if (!atlasTexture || atlas.grown() || atlasTextureHeight != atlas.height()) {
        // A new texture, cleared, with the rows of the old one copied over on the GPU: the image
        // is nowhere else.
        const GLuint old = atlasTexture;
        // The contents are undefined until the clear below, which also covers the rows that the
        // old texture did not have.
        atlasTexture = NewTexture(gl, atlas.width(), atlas.height(), nullptr);
        // The first framebuffer reads the old texture and the second writes the new one. Both live
        // only for this copy.
        GLuint fbos[2] = {0, 0};
        gl.GenFramebuffers(2, fbos);
        gl.BindFramebuffer(GL_FRAMEBUFFER, fbos[1]);
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, atlasTexture, 0);
        gl.Viewport(0, 0, atlas.width(), atlas.height());
        gl.ClearColor(0, 0, 0, 0);
        gl.Clear(GL_COLOR_BUFFER_BIT);
        if (old) {
            gl.BindFramebuffer(GL_READ_FRAMEBUFFER, fbos[0]);
            gl.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, old, 0);
            // Copies the rows both textures have, since a blit must not count on pixels outside
            // either one.
            const int rows = std::min(atlasTextureHeight, atlas.height());
            gl.BlitFramebuffer(0, 0, atlas.width(), rows, 0, 0, atlas.width(), rows, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        gl.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
        gl.DeleteFramebuffers(2, fbos);
        if (old) gl.DeleteTextures(1, &old);
        atlasTextureHeight = atlas.height();
    }
    // Runs after any growth, so pending writes into rows that were just added find a texture tall
    // enough.
    if (atlas.dirty()) {
        gl.BindTexture(GL_TEXTURE_2D, atlasTexture);
        gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
        for (const UiAtlas::Write& w : atlas.writes())
            gl.TexSubImage2D(GL_TEXTURE_2D, 0, w.x, w.y, w.w, w.h, GL_RGBA, GL_UNSIGNED_BYTE, atlas.staged(w));
    }
    // Tells the atlas that its writes are on the GPU, so it must follow the uploads. SameAsDrawn
    // asks the atlas the same questions, and would redraw each frame if they were still pending.
    atlas.MarkUploaded();
}

// Has to be called before the first DrawMesh of a pass, and again whenever another program was
// used in between. It sets what the whole pass shares and forgets what DrawMesh last sent.
void Renderer::State::UseMeshProgram(const Mat4& viewProjection, eng::Vec3 light, eng::Vec3 eye) {
    gl.UseProgram(mesh.id);
    meshSent.valid = false;
    gl.UniformMatrix4fv(mesh.viewProjection, 1, GL_FALSE, viewProjection.m.data());
    const eng::Vec3 l = Normalised(light);
    gl.Uniform3f(mesh.light, l.x, l.y, l.z);
    // Ambient follows the sky a little, so the scene sits in its light.
    const eng::Color top = frame.skyTop, horizon = frame.skyHorizon;
    // Each channel runs from 65% to 100% of 0.42 with the sky's own value: a top colour of 0 gives
    // 0.273 and 1 gives 0.42. The ground term below does the same with the horizon, from 0.189 to
    // 0.27.
    gl.Uniform3f(mesh.skyAmbient, 0.42f * (0.65f + 0.35f * top.r), 0.42f * (0.65f + 0.35f * top.g), 0.42f * (0.65f + 0.35f * top.b));
    gl.Uniform3f(mesh.groundAmbient, 0.27f * (0.7f + 0.3f * horizon.r), 0.27f * (0.7f + 0.3f * horizon.g),
                 0.27f * (0.7f + 0.3f * horizon.b));
    gl.Uniform3f(mesh.eye, eye.x, eye.y, eye.z);
}

void Renderer::State::DrawMesh(GLuint vao, int indexCount, const Mat4& model, const Mat3& normal, eng::Color tint, bool unlit,
                               int firstIndex, bool shortIndices) {
    // GL keeps uniforms and the bound vertex array between draws, so only values that differ from
    // the last call are sent. This holds only while nothing else changes them within the pass,
    // which is why the record is cleared in UseMeshProgram.
    MeshSent& sent = meshSent;
    const bool known = sent.valid;
    if (!known || sent.vao != vao) gl.BindVertexArray(vao);
    if (!known || std::memcmp(sent.model.m.data(), model.m.data(), sizeof model.m) != 0)
        gl.UniformMatrix4fv(mesh.model, 1, GL_FALSE, model.m.data());
    if (!known || std::memcmp(sent.normal.m.data(), normal.m.data(), sizeof normal.m) != 0)
        gl.UniformMatrix3fv(mesh.normalMatrix, 1, GL_FALSE, normal.m.data());
    if (!known || std::memcmp(&sent.tint, &tint, sizeof tint) != 0) gl.Uniform4f(mesh.tint, tint.r, tint.g, tint.b, tint.a);
    if (!known || sent.unlit != unlit) gl.Uniform1f(mesh.unlit, unlit ? 1.0f : 0.0f);
    sent = {true, vao, model, normal, tint, unlit};
    const size_t indexBytes = shortIndices ? sizeof(uint16_t) : sizeof(uint32_t);
    // With a buffer bound, the last argument is an offset in bytes and not a pointer. Starting at
    // index 600 means 1200 bytes with 16-bit indices and 2400 with 32-bit ones, so shortIndices
    // must match how UploadMesh stored them.
    gl.DrawElements(GL_TRIANGLES, indexCount, shortIndices ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                    reinterpret_cast<const void*>(static_cast<uintptr_t>(firstIndex) * indexBytes));
    ++stats.drawCalls;
    stats.triangles += indexCount / 3;
}

namespace {
// Indices that point past the vertices would make the GPU read garbage: such a mesh is skipped.
bool IndicesInRange(const eng::Mesh& m) {
    const size_t n = m.vertices.size();
    return std::all_of(m.indices.begin(), m.indices.end(), [n](uint32_t i) { return i < n; });
}
} // namespace

void Renderer::State::GrowIconAtlas(int rows) {
    // Cleared on the GPU (a zeroed copy on the CPU would cost its size in memory again), with the
    // cells drawn so far copied over from the old texture.
    const GLuint old = iconTexture;
    const int width = IconCache::kAtlasSize, height = rows * IconCache::kCell;
    iconTexture = NewTexture(gl, width, height, nullptr);
    GLuint fresh = 0;
    gl.GenFramebuffers(1, &fresh);
    gl.BindFramebuffer(GL_FRAMEBUFFER, fresh);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, iconTexture, 0);
    gl.Viewport(0, 0, width, height);
    gl.ClearColor(0, 0, 0, 0);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    if (old) {
        const int copied = std::min(iconAtlasRows, rows) * IconCache::kCell;
        // iconAtlasFbo still has the old texture attached at this point, so it serves as the
        // source while `fresh` stays bound for drawing. The old texture may be deleted only after
        // this copy.
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, iconAtlasFbo);
        gl.BlitFramebuffer(0, 0, width, copied, 0, 0, width, copied, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        gl.DeleteTextures(1, &old);
    }
    gl.DeleteFramebuffers(1, &fresh);
    gl.BindFramebuffer(GL_FRAMEBUFFER, iconAtlasFbo);
    // The framebuffer is kept and given the new texture, so RenderIcons goes on drawing into the
    // same one.
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, iconTexture, 0);
    iconAtlasRows = rows;
}

void Renderer::State::RenderIcons() {
    std::vector<int>& pending = icons.pending();
    if (pending.empty()) return;
    // The atlas grows before the loop, so that each pending cell has a place to be copied to.
    // Cells drawn earlier keep their positions, as rows are only added.
    if (icons.RowsInUse() > iconAtlasRows) GrowIconAtlas(icons.RowsInUse());
    gl.BindVertexArray(iconVao);
    gl.BindBuffer(GL_ARRAY_BUFFER, iconVbo);
    for (int cell : pending) {
        const IconCache::Cell& c = icons.cell(cell);
        if (!c.mesh || c.rendered) continue;
        const eng::Mesh& m = *c.mesh;
        gl.BindFramebuffer(GL_FRAMEBUFFER, iconMsFbo);
        gl.Viewport(0, 0, IconCache::kCell, IconCache::kCell);
        gl.ClearColor(0, 0, 0, 0);
        gl.ClearDepthf(1);
        // Clearing depth obeys the depth mask, so it must be on or the previous icon's depth would
        // remain.
        gl.DepthMask(GL_TRUE);
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // A mesh with bad indices leaves its cell transparent. It is still marked as rendered
        // below, so it is not tried again each frame.
        if (IndicesInRange(m)) {
            gl.Enable(GL_DEPTH_TEST);
            gl.DepthFunc(GL_LEQUAL);
            gl.Disable(GL_BLEND);
            gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(eng::MeshVertex)), m.vertices.data(),
                          GL_STREAM_DRAW);
            gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)), m.indices.data(),
                          GL_STREAM_DRAW);
            // The view looks along +z before rotation, so this is a point 1000 units back from the
            // origin on the icon's line of sight.
            const eng::Vec3 eye = IconViewRotation().Rotate({0, 0, -1000});
            // Called for each icon, as each has its own projection. It also makes DrawMesh send
            // everything afresh, which is needed because the same vertex array now holds another
            // mesh.
            UseMeshProgram(IconViewProjection(m), kIconLight, eye);
            DrawMesh(iconVao, static_cast<int>(m.indices.size()), Mat4{}, Mat3{}, eng::Color{}, false);
        }
        // Two copies are needed: a multisampled picture can only be resolved between equal
        // rectangles in OpenGL ES, so it is resolved at the cell's own size first and then moved
        // to its place in the atlas.
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, iconMsFbo);
        gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, iconResolveFbo);
        gl.BlitFramebuffer(0, 0, IconCache::kCell, IconCache::kCell, 0, 0, IconCache::kCell, IconCache::kCell, GL_COLOR_BUFFER_BIT,
                           GL_NEAREST);
        int x = 0, y = 0;
        IconCache::CellOrigin(cell, x, y);
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, iconResolveFbo);
        gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, iconAtlasFbo);
        gl.BlitFramebuffer(0, 0, IconCache::kCell, IconCache::kCell, x, y, x + IconCache::kCell, y + IconCache::kCell,
                           GL_COLOR_BUFFER_BIT, GL_NEAREST);
        icons.MarkRendered(cell);
        ++stats.iconsRendered;
    }
    pending.clear();
    gl.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
}

// Used for the first upload and for later versions alike; the GL objects are made once and
// refilled after that. The blended flag keeps the triangles in the mesh's own order. On return the
// entry's vertex array is still bound, and callers unbind it when they are done.
void Renderer::State::UploadMesh(MeshEntry& e, const eng::Mesh& m, bool blended) {
    if (!e.vao) {
        gl.GenVertexArrays(1, &e.vao);
        gl.GenBuffers(1, &e.vbo);
        gl.GenBuffers(1, &e.ibo);
        gl.BindVertexArray(e.vao);
        gl.BindBuffer(GL_ARRAY_BUFFER, e.vbo);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.ibo);
        SetMeshLayout(gl);
    }
    // Needed for an entry that already had its objects: the index data below goes to the buffer
    // recorded in the bound vertex array, and with another one bound it would overwrite a
    // different mesh's indices.
    gl.BindVertexArray(e.vao);
    gl.BindBuffer(GL_ARRAY_BUFFER, e.vbo);
    const bool valid = IndicesInRange(m);
    if (!valid) eng::LogLine("renderer: the mesh \"" + m.name + "\" has indices past its vertices; it is not drawn");
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(eng::MeshVertex)), m.vertices.data(),
                  GL_STATIC_DRAW);
    // Blended copies move their vertices: their triangles stay in the mesh's order, none culled.
    std::vector<uint32_t> sorted;
    const size_t closed = !blended && valid ? ClosedPiecesFirst(m, sorted) : 0;
    // A reference and not a copy: `sorted` is declared outside so that it lives until the data is
    // sent. Without closed pieces the mesh's own order is used.
    const std::vector<uint32_t>& indices = closed > 0 ? sorted : m.indices;
    // A mesh of at most 65,536 vertices keeps 16-bit indices on the GPU: half the bytes.
    e.shortIndices = m.vertices.size() <= 65536;
    // The highest index of 65,536 vertices is 65,535, which is just the largest value 16 bits can
    // hold.
    if (e.shortIndices) {
        const std::vector<uint16_t> narrow(indices.begin(), indices.end());
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(narrow.size() * sizeof(uint16_t)), narrow.data(),
                      GL_STATIC_DRAW);
    } else {
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                      GL_STATIC_DRAW);
    }
    // A count of 0 is what makes DrawScene skip a mesh with bad indices. Its version is still
    // recorded below, so the upload and the log line are not repeated until the mesh changes.
    e.indexCount = valid ? static_cast<int>(indices.size()) : 0;
    e.closedIndexCount = valid ? static_cast<int>(closed) : 0;
    e.uploadedVersion = e.version;
    ++stats.meshUploads;
}

void Renderer::State::UploadMeshes() {
    // The objects of dropped entries wait in these lists because deleting them takes a GL context.
    // Clearing the lists afterwards also lets SameAsDrawn skip frames again.
    if (!scene.deadVertexArrays.empty()) gl.DeleteVertexArrays(static_cast<GLsizei>(scene.deadVertexArrays.size()), scene.deadVertexArrays.data());
    if (!scene.deadBuffers.empty()) gl.DeleteBuffers(static_cast<GLsizei>(scene.deadBuffers.size()), scene.deadBuffers.data());
    scene.deadVertexArrays.clear();
    scene.deadBuffers.clear();
    for (const MeshDraw& d : frame.meshes) {
        MeshEntry& e = scene.meshes[static_cast<size_t>(d.mesh)];
        if (e.uploadedVersion != e.version || !e.vao) {
            // The entry does not keep its mesh alive. If the owner is gone there is nothing left
            // to upload, and DrawScene skips an entry without a vertex array.
            const std::shared_ptr<const eng::Mesh> m = e.owner.lock();
            if (!m) continue;
            UploadMesh(e, *m, d.blended >= 0);
        }
        if (d.blended < 0) continue;
        BlendedEntry& b = scene.blended[static_cast<size_t>(d.blended)];
        // A blended copy has vertices of its own, but takes its triangles from the mesh. Marking
        // it dirty makes the first upload below happen.
        if (!b.vao) {
            gl.GenVertexArrays(1, &b.vao);
            gl.GenBuffers(1, &b.vbo);
            gl.BindVertexArray(b.vao);
            gl.BindBuffer(GL_ARRAY_BUFFER, b.vbo);
            SetMeshLayout(gl);
            b.dirty = true;
        }
        // The index buffer is recorded in the copy's own vertex array, which must therefore be
        // bound first. Comparing the names notices when the copy is new or the mesh's buffer was
        // made again.
        if (b.ibo != e.ibo) {
            gl.BindVertexArray(b.vao);
            gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.ibo);
            b.ibo = e.ibo;
        }
        if (b.dirty) {
            gl.BindBuffer(GL_ARRAY_BUFFER, b.vbo);
            gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.vertices.size() * sizeof(eng::MeshVertex)), b.vertices.data(),
                          GL_DYNAMIC_DRAW);
            b.dirty = false;
            ++stats.meshUploads;
        }
    }
    // Unbound so that later index buffer binds cannot alter the last mesh's vertex array.
    gl.BindVertexArray(0);
}

void Renderer::State::DrawScene() {
    const FrameData& f = frame;
    gl.BindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    gl.Viewport(0, 0, f.view.width, f.view.height);
    // The depth clear obeys the mask, so writing must be on here whatever state the caller left.
    gl.DepthMask(GL_TRUE);
    gl.ClearDepthf(1);
    // Only depth is cleared; the colours come from the sky, which is drawn first with no depth
    // test and no blending.
    gl.Clear(GL_DEPTH_BUFFER_BIT);
    // Sky.
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_BLEND);
    gl.UseProgram(skyProgram);
    gl.Uniform3f(skyTop, f.skyTop.r, f.skyTop.g, f.skyTop.b);
    gl.Uniform3f(skyHorizon, f.skyHorizon.r, f.skyHorizon.g, f.skyHorizon.b);
    gl.BindVertexArray(emptyVao);
    gl.DrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    ++stats.triangles;

    // Without a camera the picture is the sky alone, and the UI still goes over it.
    if (f.hasCamera) {
        gl.Enable(GL_DEPTH_TEST);
        gl.DepthFunc(GL_LEQUAL);
        UseMeshProgram(f.viewProjection, kSceneLight, f.cameraPosition);
        bool culling = false; // GL's default back face: clockwise on screen
        // Goes through the whole list once for opaque and once for transparent meshes, keeping the
        // list's order within each pass. `culling` mirrors the GL state, so it is switched only
        // when it changes.
        auto drawAll = [&](bool transparent) {
            for (const MeshDraw& d : f.meshes) {
                if (d.transparent != transparent) continue;
                const MeshEntry& e = scene.meshes[static_cast<size_t>(d.mesh)];
                if (e.indexCount == 0 || !e.vao) continue;
                const GLuint vao = d.blended >= 0 ? scene.blended[static_cast<size_t>(d.blended)].vao : e.vao;
                // UploadMesh put the closed pieces first. With 900 indices of which 600 are
                // closed, the first draw covers 0 to 599 with back faces culled, and the second
                // covers 600 to 899 with both sides shown. Without culling, one draw covers all
                // 900.
                const int culled = d.cullBackFaces ? std::min(e.closedIndexCount, e.indexCount) : 0;
                if (culled > 0) {
                    if (!culling) gl.Enable(GL_CULL_FACE);
                    culling = true;
                    DrawMesh(vao, culled, d.model, d.normal, d.tint, d.unlit, 0, e.shortIndices);
                    if (culled == e.indexCount) continue;
                }
                if (culling) gl.Disable(GL_CULL_FACE);
                culling = false;
                DrawMesh(vao, e.indexCount - culled, d.model, d.normal, d.tint, d.unlit, culled, e.shortIndices);
            }
        };
        drawAll(false);
        // The last opaque mesh may have left culling on. Both the GL state and the flag are reset,
        // since the shadows are drawn next and the lambda trusts the flag.
        gl.Disable(GL_CULL_FACE);
        culling = false;
        gl.Enable(GL_BLEND);
        // The source factor is one, so colours are expected to be multiplied by their alpha
        // already.
        gl.BlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent surfaces are still hidden by opaque ones in front, but write no depth, so
        // they do not cut holes into each other.
        gl.DepthMask(GL_FALSE);
        // Ground shadows go after the opaque meshes, so the ground is there to be darkened, and
        // before the transparent ones, which then blend over them.
        if (!f.blobs.empty()) {
            gl.UseProgram(blobProgram);
            gl.UniformMatrix4fv(blobViewProjection, 1, GL_FALSE, f.viewProjection.m.data());
            gl.Uniform3f(blobEye, f.cameraPosition.x, f.cameraPosition.y, f.cameraPosition.z);
            gl.BindVertexArray(blobVao);
            gl.BindBuffer(GL_ARRAY_BUFFER, blobVbo);
            gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(f.blobs.size() * sizeof(BlobVertex)), f.blobs.data(), GL_STREAM_DRAW);
            gl.DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(f.blobs.size()));
            ++stats.drawCalls;
            stats.triangles += static_cast<int64_t>(f.blobs.size() / 3);
            // The shadows used another program and vertex array, so the mesh program has to be set
            // up again before the transparent pass.
            UseMeshProgram(f.viewProjection, kSceneLight, f.cameraPosition);
        }
        drawAll(true);
        // Turned back on because depth clears obey this mask. The UI is drawn without a depth
        // test, hence the next line.
        gl.DepthMask(GL_TRUE);
        gl.Disable(GL_DEPTH_TEST);
    }
    if (!resolveFbo) return; // single-sampled: the picture is read from where it was drawn
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo);
    // Source and destination rectangles are the same, as resolving a multisampled picture
    // requires.
    gl.BlitFramebuffer(0, 0, f.view.width, f.view.height, 0, 0, f.view.width, f.view.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void Renderer::State::DrawUi() {
    const FrameData& f = frame;
    const size_t quads = f.UiQuadCount();
    // Also avoids binding anything for a frame without a UI.
    if (quads == 0) return;
    gl.Viewport(0, 0, f.view.width, f.view.height);
    gl.Disable(GL_DEPTH_TEST);
    gl.Enable(GL_BLEND);
    gl.BlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl.UseProgram(uiProgram);
    gl.Uniform4f(uiCanvas, f.view.canvas.min.x, f.view.canvas.min.y, f.view.canvas.Size().x, f.view.canvas.Size().y);
    gl.Uniform1i(uiAtlas, 0);
    gl.Uniform1i(uiIcons, 1);
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindTexture(GL_TEXTURE_2D, atlasTexture);
    gl.ActiveTexture(GL_TEXTURE1);
    gl.BindTexture(GL_TEXTURE_2D, iconTexture);
    // Unit 0 is made active again because UploadAtlas and NewTexture bind textures on whichever
    // unit is active.
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindVertexArray(uiVao);
    // The indices follow one fixed pattern, so they are sent only when a frame has more quads than
    // before. Starting from nothing, 1500 quads give 1024, then 2048, which is 12,288 indices.
    if (quads > uiIndexQuads) {
        // The shared index pattern of quads, grown by doubling.
        size_t capacity = std::max<size_t>(uiIndexQuads * 2, 1024);
        while (capacity < quads) capacity *= 2;
        quadIndices.resize(capacity * 6);
        for (size_t q = 0; q < capacity; ++q) {
            // Each quad has four corners in a row and becomes two triangles sharing a diagonal:
            // quad 2 starts at vertex 8 and gives 8, 9, 10 and 8, 10, 11. Corners must therefore
            // go round the quad, as BuildParticles adds them.
            const uint32_t v = static_cast<uint32_t>(q * 4);
            const uint32_t pattern[6] = {v, v + 1, v + 2, v, v + 2, v + 3};
            std::copy(pattern, pattern + 6, quadIndices.begin() + static_cast<std::ptrdiff_t>(q * 6));
        }
        // Goes into uiIbo, which was recorded in uiVao, so that vertex array must be bound here.
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadIndices.size() * sizeof(uint32_t)), quadIndices.data(),
                      GL_STATIC_DRAW);
        uiIndexQuads = capacity;
    }
    gl.BindBuffer(GL_ARRAY_BUFFER, uiVbo);
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(f.ui.size() * sizeof(UiVertex)), f.ui.data(), GL_STREAM_DRAW);
    // All quads go in a single draw in list order, so later ones lie on top. That is why both
    // atlases stay bound together.
    gl.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    stats.triangles += static_cast<int64_t>(quads * 2);
    gl.Disable(GL_BLEND);
}

} // namespace render
