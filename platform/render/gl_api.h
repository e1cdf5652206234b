// gl_api.h: the OpenGL ES 3.0 functions the renderer uses, as a table of pointers loaded through
// the backend's loader (SDL_GL_GetProcAddress on the desktop, emscripten's on the web). Nothing
// links to a GL library, so the same code runs on any ES 3.0 or WebGL 2 context. Keep the list
// to what the renderer calls.
#pragma once
#include <GLES3/gl3.h>

#include <string>

namespace render {

using GlProc = void* (*)(const char* name);

// Members are named without "gl" because the loader builds the looked-up name from them. A
// function added here must also join TALLORDER_GL_FUNCTIONS, or it stays null and LoadGl does not
// report it. One that gives objects storage also needs a counting version in gl_api.cpp, or the
// memory account misses it.
struct Gl {
    // state
    PFNGLGETERRORPROC GetError = nullptr;
    // The memory account relies on this too, to find the bound object, so it must stay even if the
    // renderer stops querying.
    PFNGLGETINTEGERVPROC GetIntegerv = nullptr;
    PFNGLGETSTRINGPROC GetString = nullptr;
    PFNGLENABLEPROC Enable = nullptr;
    PFNGLDISABLEPROC Disable = nullptr;
    PFNGLVIEWPORTPROC Viewport = nullptr;
    PFNGLSCISSORPROC Scissor = nullptr;
    PFNGLCLEARCOLORPROC ClearColor = nullptr;
    PFNGLCLEARDEPTHFPROC ClearDepthf = nullptr;
    // Obeys the scissor box and the depth mask: with depth writes off, a depth clear changes
    // nothing.
    PFNGLCLEARPROC Clear = nullptr;
    PFNGLBLENDFUNCSEPARATEPROC BlendFuncSeparate = nullptr;
    PFNGLDEPTHMASKPROC DepthMask = nullptr;
    PFNGLDEPTHFUNCPROC DepthFunc = nullptr;
    // Stays in force until changed. With the default unpack alignment of 4, a row of five one-byte
    // texels is read as 8 bytes, so tightly packed rows need an alignment of 1.
    PFNGLPIXELSTOREIPROC PixelStorei = nullptr;
    PFNGLREADPIXELSPROC ReadPixels = nullptr;
    // shaders
    PFNGLCREATESHADERPROC CreateShader = nullptr;
    PFNGLSHADERSOURCEPROC ShaderSource = nullptr;
    PFNGLCOMPILESHADERPROC CompileShader = nullptr;
    // Compiling returns no result itself; success is read here, and the log explains a failure.
    PFNGLGETSHADERIVPROC GetShaderiv = nullptr;
    PFNGLGETSHADERINFOLOGPROC GetShaderInfoLog = nullptr;
    PFNGLDELETESHADERPROC DeleteShader = nullptr;
    PFNGLCREATEPROGRAMPROC CreateProgram = nullptr;
    PFNGLATTACHSHADERPROC AttachShader = nullptr;
    PFNGLLINKPROGRAMPROC LinkProgram = nullptr;
    // Link success is read the same way, separately from the shaders' own status.
    PFNGLGETPROGRAMIVPROC GetProgramiv = nullptr;
    PFNGLGETPROGRAMINFOLOGPROC GetProgramInfoLog = nullptr;
    PFNGLDELETEPROGRAMPROC DeleteProgram = nullptr;
    PFNGLUSEPROGRAMPROC UseProgram = nullptr;
    // Gives -1 for a uniform the linked program does not use, and the Uniform calls silently
    // ignore -1.
    PFNGLGETUNIFORMLOCATIONPROC GetUniformLocation = nullptr;
    // This and the other Uniform calls act on the program in use, so UseProgram comes first.
    PFNGLUNIFORM1IPROC Uniform1i = nullptr;
    PFNGLUNIFORM1FPROC Uniform1f = nullptr;
    PFNGLUNIFORM2FPROC Uniform2f = nullptr;
    PFNGLUNIFORM3FPROC Uniform3f = nullptr;
    PFNGLUNIFORM4FPROC Uniform4f = nullptr;
    PFNGLUNIFORMMATRIX3FVPROC UniformMatrix3fv = nullptr;
    PFNGLUNIFORMMATRIX4FVPROC UniformMatrix4fv = nullptr;
    // buffers and vertex layouts
    PFNGLGENBUFFERSPROC GenBuffers = nullptr;
    // Counted: also takes the buffers' bytes off the account.
    PFNGLDELETEBUFFERSPROC DeleteBuffers = nullptr;
    PFNGLBINDBUFFERPROC BindBuffer = nullptr;
    // Counted against the buffer bound to the target, so bind first. Calling it again replaces the
    // recorded size instead of adding to it.
    PFNGLBUFFERDATAPROC BufferData = nullptr;
    // Counted as an upload only.
    PFNGLBUFFERSUBDATAPROC BufferSubData = nullptr;
    PFNGLGENVERTEXARRAYSPROC GenVertexArrays = nullptr;
    PFNGLDELETEVERTEXARRAYSPROC DeleteVertexArrays = nullptr;
    // The element buffer binding belongs to the vertex array, so binding an index buffer changes
    // whichever array is bound at that moment.
    PFNGLBINDVERTEXARRAYPROC BindVertexArray = nullptr;
    PFNGLENABLEVERTEXATTRIBARRAYPROC EnableVertexAttribArray = nullptr;
    // Captures the buffer bound to GL_ARRAY_BUFFER at the time of the call; later binds do not
    // affect the attribute.
    PFNGLVERTEXATTRIBPOINTERPROC VertexAttribPointer = nullptr;
    PFNGLDRAWARRAYSPROC DrawArrays = nullptr;
    // With an element buffer bound, the last argument is a byte offset into it, not an address.
    PFNGLDRAWELEMENTSPROC DrawElements = nullptr;
    // textures
    PFNGLGENTEXTURESPROC GenTextures = nullptr;
    PFNGLDELETETEXTURESPROC DeleteTextures = nullptr;
    PFNGLBINDTEXTUREPROC BindTexture = nullptr;
    PFNGLACTIVETEXTUREPROC ActiveTexture = nullptr;
    // Counted: the base level of a 2D texture sets its recorded size, so a repeated call with new
    // dimensions corrects the account.
    PFNGLTEXIMAGE2DPROC TexImage2D = nullptr;
    PFNGLTEXSUBIMAGE2DPROC TexSubImage2D = nullptr;
    PFNGLTEXPARAMETERIPROC TexParameteri = nullptr;
    // framebuffers
    PFNGLGENFRAMEBUFFERSPROC GenFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC BindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DPROC FramebufferTexture2D = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC FramebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus = nullptr;
    PFNGLGENRENDERBUFFERSPROC GenRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC DeleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC BindRenderbuffer = nullptr;
    // The table's only way to give a renderbuffer storage, so every render target's size passes
    // through the account.
    PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC RenderbufferStorageMultisample = nullptr;
    // Copies from the read framebuffer to the draw framebuffer, which is how multisampled
    // renderbuffers are resolved into something that can be sampled or shown.
    PFNGLBLITFRAMEBUFFERPROC BlitFramebuffer = nullptr;
};

// Every function of the table by its name without "gl", for code that goes over them all.
#define TALLORDER_GL_FUNCTIONS(X) \
    X(GetError) X(GetIntegerv) X(GetString) X(Enable) X(Disable) X(Viewport) X(Scissor) X(ClearColor) \
    X(ClearDepthf) X(Clear) X(BlendFuncSeparate) X(DepthMask) X(DepthFunc) X(PixelStorei) X(ReadPixels) \
    X(CreateShader) X(ShaderSource) X(CompileShader) X(GetShaderiv) X(GetShaderInfoLog) X(DeleteShader) \
    X(CreateProgram) X(AttachShader) X(LinkProgram) X(GetProgramiv) X(GetProgramInfoLog) X(DeleteProgram) \
    X(UseProgram) X(GetUniformLocation) X(Uniform1i) X(Uniform1f) X(Uniform2f) X(Uniform3f) \
    X(Uniform4f) X(UniformMatrix3fv) X(UniformMatrix4fv) X(GenBuffers) X(DeleteBuffers) X(BindBuffer) \
    X(BufferData) X(BufferSubData) X(GenVertexArrays) X(DeleteVertexArrays) X(BindVertexArray) \
    X(EnableVertexAttribArray) X(VertexAttribPointer) X(DrawArrays) X(DrawElements) X(GenTextures) \
    X(DeleteTextures) X(BindTexture) X(ActiveTexture) X(TexImage2D) X(TexSubImage2D) X(TexParameteri) \
    X(GenFramebuffers) X(DeleteFramebuffers) X(BindFramebuffer) X(FramebufferTexture2D) X(FramebufferRenderbuffer) \
    X(CheckFramebufferStatus) X(GenRenderbuffers) X(DeleteRenderbuffers) X(BindRenderbuffer) \
    X(RenderbufferStorageMultisample) X(BlitFramebuffer)

// Fills the table through getProc. false, with the missing names in *error, when any is absent.
bool LoadGl(GlProc getProc, Gl& gl, std::string* error);

} // namespace render
