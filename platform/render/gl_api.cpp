// gl_api.cpp: loading the GL ES 3.0 function table through the backend's loader. Every function
// is called through a small wrapper that marks the thread as inside the driver (its allocations
// are not ours, engine/heap_meter.h); those that make, fill or free textures, render targets and
// buffers also keep the account of what our objects hold (gpu_memory.h).
#include "platform/render/gl_api.h"

#include "engine/heap_meter.h"
#include "platform/render/gpu_memory.h"

#include <cstring>
#include <vector>

namespace render {
namespace {

// The driver's own functions, as loaded; the table handed to the renderer calls them through the
// wrappers below. One GL library serves the process, so one copy serves every renderer.
Gl driver;

// Declared without a body, so a table entry that is not a plain function pointer fails to compile.
// The specialisation below takes the signature apart to give Call the same one.
template <class F>
struct Wrapped;
template <class R, class... A>
struct Wrapped<R (*)(A...)> {
    using Fn = R (*)(A...);
    // The member is a template argument, not a stored value, so each GL function gets its own Call
    // with its own address and can sit in the table as an ordinary function pointer.
    template <Fn Gl::*Member>
    static R Call(A... args) {
        // Lives until the driver's call has returned, so whatever the driver allocates meanwhile
        // falls inside the scope.
        eng::heap::DriverScope inDriver;
        return (driver.*Member)(args...);
    }
};

// ---- the account of our objects' storage, by object name
struct Ledger {
    // Indexed by GL object name, holding bytes. A name past the end, or with 0 there, has no
    // counted storage.
    std::vector<int64_t> textures, renderbuffers, buffers;
    GpuMemory use;

    // Replaces the object's recorded size and moves the total by the difference: a texture going
    // from 400 bytes to 100 lowers it by 300. `total` must be a field of `use`, or the peak check
    // below would not see the change.
    void Set(std::vector<int64_t>& sizes, int64_t& total, GLuint id, int64_t bytes) {
        // Name 0 means no object is bound, and deleting 0 is legal in GL, so neither is counted.
        if (id == 0) return;
        if (sizes.size() <= id) {
            // Freeing an object that never got storage need not grow the list.
            if (bytes == 0) return;
            sizes.resize(static_cast<size_t>(id) + 1, 0);
        }
        total += bytes - sizes[id];
        sizes[id] = bytes;
        if (use.LiveBytes() > use.peakBytes) use.peakBytes = use.LiveBytes();
    }
};
Ledger ledger;

// Sized formats describe storage and unsized ones uploads; both come through here. An unlisted
// format counts as 4 bytes, so a new one of another size needs its own case.
int64_t BytesPerTexel(GLenum format) {
    switch (format) {
    case GL_R8:
    case GL_ALPHA:
    case GL_LUMINANCE:
    case GL_RED:
        return 1;
    case GL_RG8:
    case GL_RG:
    case GL_DEPTH_COMPONENT16:
    case GL_RGB565:
    case GL_RGBA4:
    case GL_RGB5_A1:
        return 2;
    case GL_RGBA16F:
        return 8;
    case GL_RGBA32F:
        return 16;
    default: // RGBA8, RGB8 (padded), DEPTH_COMPONENT24 (stored in 32 bits), DEPTH24_STENCIL8
        return 4;
    }
}

// Storage calls name a target, not an object, so the ledger asks which object is bound there. It
// uses the driver's pointer directly because its callers already hold a DriverScope.
GLuint Bound(GLenum binding) {
    GLint id = 0;
    driver.GetIntegerv(binding, &id);
    return static_cast<GLuint>(id);
}

// Gives the query that tells which buffer is bound to a target. 0 means the target is not known
// here, and CountedBufferData then records no size.
GLenum BufferBinding(GLenum target) {
    switch (target) {
    case GL_ARRAY_BUFFER: return GL_ARRAY_BUFFER_BINDING;
    case GL_ELEMENT_ARRAY_BUFFER: return GL_ELEMENT_ARRAY_BUFFER_BINDING;
    case GL_UNIFORM_BUFFER: return GL_UNIFORM_BUFFER_BINDING;
    case GL_COPY_READ_BUFFER: return GL_COPY_READ_BUFFER_BINDING;
    case GL_COPY_WRITE_BUFFER: return GL_COPY_WRITE_BUFFER_BINDING;
    case GL_PIXEL_UNPACK_BUFFER: return GL_PIXEL_UNPACK_BUFFER_BINDING;
    default: return 0;
    }
}

void GL_APIENTRY CountedTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,
                                   GLint border, GLenum format, GLenum type, const void* pixels) {
    eng::heap::DriverScope inDriver;
    driver.TexImage2D(target, level, internalformat, width, height, border, format, type, pixels);
    // Widened before multiplying so that large sizes do not overflow 32 bits. A 1280 x 1280 RGBA8
    // image gives 6,553,600 bytes.
    const int64_t bytes = int64_t{width} * height * BytesPerTexel(static_cast<GLenum>(internalformat));
    // Only the base level of a 2D texture sets its size; other levels and targets count as uploads
    // alone.
    if (target == GL_TEXTURE_2D && level == 0)
        ledger.Set(ledger.textures, ledger.use.textureBytes, Bound(GL_TEXTURE_BINDING_2D), bytes);
    // Null pixels reserve storage without sending anything.
    if (pixels) ledger.use.uploadedBytes += bytes;
}

void GL_APIENTRY CountedTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height,
                                      GLenum format, GLenum type, const void* pixels) {
    eng::heap::DriverScope inDriver;
    driver.TexSubImage2D(target, level, x, y, width, height, format, type, pixels);
    // Writes into storage that already exists, so the texture's recorded size stays as it was.
    if (pixels) ledger.use.uploadedBytes += int64_t{width} * height * (format == GL_RGBA ? 4 : BytesPerTexel(format));
}

void GL_APIENTRY CountedRenderbufferStorageMultisample(GLenum target, GLsizei samples, GLenum internalformat,
                                                       GLsizei width, GLsizei height) {
    eng::heap::DriverScope inDriver;
    driver.RenderbufferStorageMultisample(target, samples, internalformat, width, height);
    // Every sample is stored: 100 x 100 RGBA8 with 4 samples is 160,000 bytes. A sample count of 0
    // still counts as one.
    const int64_t bytes = int64_t{width} * height * BytesPerTexel(internalformat) * (samples > 1 ? samples : 1);
    ledger.Set(ledger.renderbuffers, ledger.use.renderbufferBytes, Bound(GL_RENDERBUFFER_BINDING), bytes);
}

void GL_APIENTRY CountedBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
    eng::heap::DriverScope inDriver;
    driver.BufferData(target, size, data, usage);
    if (const GLenum binding = BufferBinding(target))
        ledger.Set(ledger.buffers, ledger.use.bufferBytes, Bound(binding), static_cast<int64_t>(size));
    // Counted even for a target BufferBinding does not know, since the bytes are sent either way.
    if (data) ledger.use.uploadedBytes += static_cast<int64_t>(size);
}

void GL_APIENTRY CountedBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data) {
    eng::heap::DriverScope inDriver;
    driver.BufferSubData(target, offset, size, data);
    if (data) ledger.use.uploadedBytes += static_cast<int64_t>(size);
}

void GL_APIENTRY CountedDeleteTextures(GLsizei n, const GLuint* ids) {
    eng::heap::DriverScope inDriver;
    driver.DeleteTextures(n, ids);
    // Setting 0 takes the object's bytes off the total and clears its entry, so GL may hand the
    // name out again.
    for (GLsizei i = 0; i < n; ++i) ledger.Set(ledger.textures, ledger.use.textureBytes, ids[i], 0);
}

void GL_APIENTRY CountedDeleteRenderbuffers(GLsizei n, const GLuint* ids) {
    eng::heap::DriverScope inDriver;
    driver.DeleteRenderbuffers(n, ids);
    for (GLsizei i = 0; i < n; ++i) ledger.Set(ledger.renderbuffers, ledger.use.renderbufferBytes, ids[i], 0);
}

void GL_APIENTRY CountedDeleteBuffers(GLsizei n, const GLuint* ids) {
    eng::heap::DriverScope inDriver;
    driver.DeleteBuffers(n, ids);
    for (GLsizei i = 0; i < n; ++i) ledger.Set(ledger.buffers, ledger.use.bufferBytes, ids[i], 0);
}

// Fills the driver's table and the caller's side by side, gathering the names not found so that
// one message can list them all.
struct Loader {
    GlProc getProc;
    Gl& gl;
    std::string missing;

    template <class F>
    void Take(F Gl::*member, const char* name, F wrapper) {
        // The real address goes to `driver`, while the caller's table gets the wrapper, or null
        // when the function is absent.
        void* address = getProc(name);
        static_assert(sizeof(F) == sizeof(void*));
        // Copied as bytes because C++ does not guarantee a cast from object to function pointer;
        // the assertion above keeps the sizes equal.
        std::memcpy(&(driver.*member), &address, sizeof address); // object to function pointer, as loaders hand them out
        gl.*member = address ? wrapper : nullptr;
        if (!address) missing += missing.empty() ? name : std::string(" ") + name;
    }
};

// Expects a Loader called `load` in scope. For Enable it looks up "glEnable" and pairs it with the
// wrapper made for that member.
#define TALLORDER_LOAD_GL(name) load.Take(&Gl::name, "gl" #name, &Wrapped<decltype(Gl::name)>::Call<&Gl::name>)

} // namespace

// Returns a copy, so a caller's figures do not change as more objects are made.
GpuMemory GpuMemoryUse() { return ledger.use; }
// Leaves uploadedBytes running; a caller measuring uploads over a stretch takes the difference
// itself.
void ResetGpuMemoryPeak() { ledger.use.peakBytes = ledger.use.LiveBytes(); }

// Loads every entry first, then swaps in the counting versions. On failure the caller's table may
// be partly filled, with null where a function was absent, and must not be used for drawing.
bool LoadGl(GlProc getProc, Gl& gl, std::string* error) {
    if (!getProc) {
        if (error) *error = "no GL loader given";
        return false;
    }
    Loader load{getProc, gl, {}};
#define TALLORDER_TAKE_GL(name) TALLORDER_LOAD_GL(name);
    // Expands to one Take call for each name in the header's list.
    TALLORDER_GL_FUNCTIONS(TALLORDER_TAKE_GL)
#undef TALLORDER_TAKE_GL
    if (!load.missing.empty()) {
        if (error) *error = "GL ES 3.0 functions missing: " + load.missing;
        return false;
    }
    // The functions that make, fill and free storage keep the account too.
    gl.TexImage2D = &CountedTexImage2D;
    // These assignments must follow the loading above, which writes the plain wrapper into every
    // slot and would undo them. The counting functions still reach the driver through `driver`.
    gl.TexSubImage2D = &CountedTexSubImage2D;
    gl.RenderbufferStorageMultisample = &CountedRenderbufferStorageMultisample;
    gl.BufferData = &CountedBufferData;
    gl.BufferSubData = &CountedBufferSubData;
    gl.DeleteTextures = &CountedDeleteTextures;
    gl.DeleteRenderbuffers = &CountedDeleteRenderbuffers;
    gl.DeleteBuffers = &CountedDeleteBuffers;
    return true;
}

#undef TALLORDER_LOAD_GL

} // namespace render
