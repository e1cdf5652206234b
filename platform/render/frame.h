// frame.h: one frame as the renderer's CPU side builds it, before any GL call: the view,
// the sky, the list of meshes to draw with their matrices, the ground shadows and the UI's
// vertices. Renderer::BuildFrame fills it; Renderer::Submit draws it. Vectors keep their storage
// from frame to frame.
#pragma once
#include "engine/math.h"
#include "platform/render/render_math.h"

#include <cstdint>
#include <vector>

namespace render {

// The framebuffer and the part of the canvas it shows. The 3D scene and the UI fill the whole
// framebuffer: the reference canvas is fitted into it and centred, and a framebuffer taller or
// wider than 9:16 shows more of both around it (eng::VisibleCanvas).
struct View {
    int width = 0, height = 0; // framebuffer pixels
    eng::Rect canvas{};        // reference pixels shown, left to right and bottom to top
};
View ComputeView(int framebufferWidth, int framebufferHeight);
// The reference camera's projection widened to the view: the reference canvas keeps its place
// and size on the framebuffer, and the rest of the picture shows what lies around it.
Mat4 FitProjection(const Mat4& viewProjection, const eng::Rect& visibleCanvas);

// What the UI shader does with a quad.
enum class UiMode : uint8_t {
    Sprite = 0, // a painted sprite of the UI atlas
    Glyph = 1,  // a glyph's distance image: fill, outline and shadow
    Shape = 2,  // a rounded rectangle computed exactly (radius 0: a plain rectangle)
    Icon = 3,   // a cell of the 3D icon atlas
};

// One corner of a UI quad. Positions are canvas reference pixels (1080 x 1920, y up).
struct UiVertex {
    float x, y;
    float u, v;            // texels of the atlas the mode samples
    float localX, localY;  // from the shape's centre, in the element's local units
    float halfWidth, halfHeight, radius, mode;
    uint8_t r, g, b, a;    // straight colour
    float fill;            // radial fill, clockwise from 12 o'clock (1: whole)
    float outline;         // glyphs: outline width in texels (0: none)
};

struct MeshDraw {
    int mesh = -1;    // index into the mesh cache's entries
    int blended = -1; // index into the blended entries (-1: the mesh as it is)
    Mat4 model;
    Mat3 normal;
    eng::Color tint;
    bool unlit = false;
    bool transparent = false;
    bool cullBackFaces = false; // opaque, unmirrored, seen from outside its box: its closed pieces may be culled (scene_builder.h ClosedPiecesFirst)
};

// A corner of a soft ground-shadow quad. It is drawn pulled towards the camera by `lift` world
// units along the line of sight: the same place on screen, but never sunk into a mat or a step.
struct BlobVertex {
    float x, y, z;
    float localX, localY, strength;
    float lift;
};

struct FrameData {
    int framebufferWidth = 0, framebufferHeight = 0;
    View view;
    eng::Color skyTop{}, skyHorizon{};
    bool hasCamera = false;
    Mat4 viewProjection;
    eng::Vec3 cameraPosition{};
    std::vector<MeshDraw> meshes;
    std::vector<BlobVertex> blobs; // six per shadow
    std::vector<UiVertex> ui;      // four per quad
    size_t UiQuadCount() const { return ui.size() / 4; }
};

// Whether two built frames put exactly the same picture on the framebuffer, given the same
// textures and meshes on the GPU: the same size, sky, camera, mesh draws, shadows and UI
// vertices, compared bit for bit.
bool SamePicture(const FrameData& a, const FrameData& b);

} // namespace render
