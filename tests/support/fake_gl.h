// fake_gl.h: a GL that draws nothing and keeps only what the renderer's accounts read back: object
// names, the bound buffer, texture and render target (the element buffer per vertex array), and
// answers that say yes (shaders compile, targets are complete). With it the renderer runs its whole
// GL half anywhere, and what our objects would hold on a GPU is counted the same on every machine.
#pragma once
#include "platform/render/gl_api.h"

#include <cstring>
#include <unordered_map>

namespace testing_support {

struct FakeGl {
    static inline GLuint next = 1;
    static inline GLuint arrayBuffer = 0, texture = 0, renderbuffer = 0, vertexArray = 0;
    static inline std::unordered_map<GLuint, GLuint> elementBuffers; // by vertex array
    static inline GLint maxSamples = 4; // what a phone's GPU offers

    static void Gen(GLsizei n, GLuint* ids) {
        for (GLsizei i = 0; i < n; ++i) ids[i] = next++;
    }
    static void BindBuffer(GLenum target, GLuint id) {
        if (target == GL_ARRAY_BUFFER) arrayBuffer = id;
        if (target == GL_ELEMENT_ARRAY_BUFFER) elementBuffers[vertexArray] = id;
    }
    static void BindVertexArray(GLuint id) { vertexArray = id; }
    static void BindTexture(GLenum, GLuint id) { texture = id; }
    static void BindRenderbuffer(GLenum, GLuint id) { renderbuffer = id; }
    static void GetIntegerv(GLenum name, GLint* value) {
        switch (name) {
        case GL_ARRAY_BUFFER_BINDING: *value = static_cast<GLint>(arrayBuffer); break;
        case GL_ELEMENT_ARRAY_BUFFER_BINDING: *value = static_cast<GLint>(elementBuffers[vertexArray]); break;
        case GL_TEXTURE_BINDING_2D: *value = static_cast<GLint>(texture); break;
        case GL_RENDERBUFFER_BINDING: *value = static_cast<GLint>(renderbuffer); break;
        case GL_MAX_SAMPLES: *value = maxSamples; break;
        default: *value = 0; break;
        }
    }
    static const GLubyte* GetString(GLenum) { return reinterpret_cast<const GLubyte*>("a GL that draws nothing"); }
    static void Yes(GLuint, GLenum, GLint* value) { *value = 1; }
    static GLenum Complete(GLenum) { return GL_FRAMEBUFFER_COMPLETE; }

    // Every other function does nothing and answers zero.
    template <class F>
    struct Nothing;
    template <class R, class... A>
    struct Nothing<R (*)(A...)> {
        static R Call(A...) { return R(); }
    };

    static void* Proc(const char* name) {
        const auto is = [name](const char* n) { return std::strcmp(name, n) == 0; };
        if (is("glGenBuffers") || is("glGenTextures") || is("glGenVertexArrays") || is("glGenFramebuffers") ||
            is("glGenRenderbuffers"))
            return reinterpret_cast<void*>(&Gen);
        if (is("glCreateShader")) return reinterpret_cast<void*>(static_cast<GLuint (*)(GLenum)>([](GLenum) { return next++; }));
        if (is("glCreateProgram")) return reinterpret_cast<void*>(static_cast<GLuint (*)()>([] { return next++; }));
        if (is("glBindBuffer")) return reinterpret_cast<void*>(&BindBuffer);
        if (is("glBindVertexArray")) return reinterpret_cast<void*>(&BindVertexArray);
        if (is("glBindTexture")) return reinterpret_cast<void*>(&BindTexture);
        if (is("glBindRenderbuffer")) return reinterpret_cast<void*>(&BindRenderbuffer);
        if (is("glGetIntegerv")) return reinterpret_cast<void*>(&GetIntegerv);
        if (is("glGetString")) return reinterpret_cast<void*>(&GetString);
        if (is("glGetShaderiv") || is("glGetProgramiv")) return reinterpret_cast<void*>(&Yes);
        if (is("glCheckFramebufferStatus")) return reinterpret_cast<void*>(&Complete);
#define TALLORDER_FAKE_GL(fn) \
    if (is("gl" #fn)) return reinterpret_cast<void*>(&Nothing<decltype(render::Gl::fn)>::Call);
        TALLORDER_GL_FUNCTIONS(TALLORDER_FAKE_GL)
#undef TALLORDER_FAKE_GL
        return nullptr;
    }
};

} // namespace testing_support
