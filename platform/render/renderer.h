// renderer.h: draws a game world with OpenGL ES 3.0 (WebGL 2 on the web): the sky, the 3D scene
// from the main camera, then the UI model, over the whole framebuffer (frame.h View). The same code serves
// the desktop and web backends; it loads every GL function through the backend's loader.
//
// A frame is two steps: BuildFrame walks the world and fills vertex arrays on the CPU (no GL
// call, so a benchmark can time it alone), Submit issues the GL calls. Draw does both.
#pragma once
#include <chrono>
#include "platform/render/frame.h"
#include "platform/render/icon_cache.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {
class World;
class InputField;
} // namespace eng

namespace render {

using GlProc = void* (*)(const char* name);

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Loads the GL ES 3.0 functions through getProc, compiles the shaders (all in one place,
    // platform/render/shaders.h, GLSL ES 3.00), finds and loads the font. false + message on failure.
    bool Init(GlProc getProc, std::string* error);
    // Draws the world into the current framebuffer of that size in pixels: clear, sky gradient,
    // the 3D scene from eng::Camera::Main (every active MeshRenderer with its object's world
    // transform and blend-shape weights), then every canvas of the UI model, filling the framebuffer.
    void Draw(eng::World& world, int framebufferWidth, int framebufferHeight);
    // The same, but when the frame built is exactly the one last drawn (same size, same vertices,
    // meshes, matrices, colours and sky) and nothing waits to go up to the GPU (glyphs, icons,
    // meshes, blend shapes), no GL call is made and it answers false: the picture already on the
    // framebuffer is the right one, so the backend need not present it again.
    bool DrawIfChanged(eng::World& world, int framebufferWidth, int framebufferHeight);
    // The next DrawIfChanged draws whatever it finds (the window was uncovered, the context is new).
    void ForgetDrawn();
    // The last drawn frame, RGBA, rows top to bottom.
    bool ReadPixels(int width, int height, std::vector<uint8_t>& rgba);
    // Frees every GL object (the context must still be current).
    void Shutdown();

    // The CPU half alone. LoadAssets finds and loads the fonts and paints the sprites (Init does it
    // too); without it texts are left out.
    bool LoadAssets(std::string* error);
    // Builds this frame's draw lists from the world (no GL call; no heap allocation once the
    // screen's texts, glyphs and meshes have been seen).
    void BuildFrame(eng::World& world, int framebufferWidth, int framebufferHeight);
    // Draws the frame BuildFrame built into the current framebuffer. Needs Init.
    void Submit();
    // Builds the frame and puts what it needs on the GPU (glyphs, icons, meshes, the 3D picture's
    // targets) without drawing it: the next Draw of that screen only draws. Needs Init.
    void Prepare(eng::World& world, int framebufferWidth, int framebufferHeight);
    // Makes at once what Draw otherwise spreads over the first frames, a little each: every model
    // still waiting, the printable ASCII glyphs of both faces and the flags (for a start behind a
    // loading cover, where one long call is not seen). The next Submit uploads them.
    void MakeAllAhead();
    // The same for at most `budget`, a part each call; true once all is made.
    bool MakeAheadFor(std::chrono::microseconds budget);
    // Puts these models on the GPU ahead of their first draw, in this order, with what MakeAhead
    // does once the models are made (the models a screen about to come in shows). Each stays
    // there until drawn, then is kept as long as any model drawn.
    void UploadAhead(std::vector<std::shared_ptr<const eng::Mesh>> meshes);
    // The frame BuildFrame built.
    const FrameData& frame() const;

    // The input field that has the keyboard (nullptr: none): it shows a blinking caret.
    void SetFocusedInputField(const eng::InputField* field);
    // Where the 3D icons' models come from (the game's models unless replaced, e.g. in tests).
    void SetIconMeshSource(IconMeshSource source);

    struct Stats {
        int drawCalls = 0;     // of the last Submit
        int64_t triangles = 0; // drawn by the last Submit (icons included)
        uint64_t framesDrawn = 0;     // Submits so far
        uint64_t framesUnchanged = 0; // frames DrawIfChanged found unchanged and did not draw
        int meshUploads = 0;   // buffers uploaded by the last Submit
        int iconsRendered = 0; // by the last Submit
        size_t glyphs = 0;     // in the text atlas
    };
    Stats stats() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// DejaVu Sans (Debian fonts-dejavu-core), found at run time; nullopt when missing (the caller
// says so clearly). TALLORDER_FONT names another file of it.
std::optional<std::string> FindFontPath();
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

} // namespace render
