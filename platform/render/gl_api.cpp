// gl_api.cpp: loading the GL ES 3.0 function table through the backend's loader.
#include "platform/render/gl_api.h"

#include <cstring>

namespace render {
namespace {

// Fills the GL function table by name and reports what could not be found. LoadGl makes one Loader
// and calls it once per table entry; each call asks the backend for an address, stores it in the
// field and notes the name if the address is null. Failures collect in the Loader's string, so
// LoadGl judges the result only after the whole list has run.
struct Loader {
    GlProc getProc;
    std::string missing;

    // F is deduced from the field, so one body serves every function signature. The compiler
    // cannot check that the name belongs to the field: a wrong pairing would still build.
    template <class F>
    void operator()(F& function, const char* name) {
        void* address = getProc(name);
        // The copy below writes the size of a void pointer, so a platform with function pointers
        // of another size must fail to build rather than get a damaged pointer.
        static_assert(sizeof(F) == sizeof(void*));
        std::memcpy(&function, &address, sizeof address); // object to function pointer, as loaders hand them out
        // Names are joined by single spaces in load order: with glClear and glDepthMask absent the
        // text is "glClear glDepthMask". The field has been set to null by then.
        if (!address) missing += missing.empty() ? name : std::string(" ") + name;
    }
};

} // namespace

// error may be null when the caller wants no text, and it is left untouched on success. A null
// getProc returns before gl is changed; a later failure leaves gl partly filled, with null in the
// absent entries, so the table is usable only after true.
bool LoadGl(GlProc getProc, Gl& gl, std::string* error) {
    if (!getProc) {
        if (error) *error = "no GL loader given";
        return false;
    }
    Loader load{getProc, {}};
    // A pointer added to Gl needs its own call in this list. Without one it stays null and LoadGl
    // still returns true.
    load(gl.GetError, "glGetError");
    load(gl.GetIntegerv, "glGetIntegerv");
    load(gl.GetString, "glGetString");
    load(gl.Enable, "glEnable");
    load(gl.Disable, "glDisable");
    load(gl.Viewport, "glViewport");
    load(gl.Scissor, "glScissor");
    load(gl.ClearColor, "glClearColor");
    load(gl.ClearDepthf, "glClearDepthf");
    load(gl.Clear, "glClear");
    load(gl.BlendFuncSeparate, "glBlendFuncSeparate");
    load(gl.DepthMask, "glDepthMask");
    load(gl.DepthFunc, "glDepthFunc");
    load(gl.PixelStorei, "glPixelStorei");
    load(gl.ReadPixels, "glReadPixels");
    load(gl.CreateShader, "glCreateShader");
    load(gl.ShaderSource, "glShaderSource");
    load(gl.CompileShader, "glCompileShader");
    load(gl.GetShaderiv, "glGetShaderiv");
    load(gl.GetShaderInfoLog, "glGetShaderInfoLog");
    load(gl.DeleteShader, "glDeleteShader");
    load(gl.CreateProgram, "glCreateProgram");
    load(gl.AttachShader, "glAttachShader");
    load(gl.LinkProgram, "glLinkProgram");
    load(gl.GetProgramiv, "glGetProgramiv");
    load(gl.GetProgramInfoLog, "glGetProgramInfoLog");
    load(gl.DeleteProgram, "glDeleteProgram");
    load(gl.UseProgram, "glUseProgram");
    load(gl.GetUniformLocation, "glGetUniformLocation");
    load(gl.Uniform1i, "glUniform1i");
    load(gl.Uniform1f, "glUniform1f");
    load(gl.Uniform2f, "glUniform2f");
    load(gl.Uniform3f, "glUniform3f");
    load(gl.Uniform4f, "glUniform4f");
    load(gl.UniformMatrix3fv, "glUniformMatrix3fv");
    load(gl.UniformMatrix4fv, "glUniformMatrix4fv");
    load(gl.GenBuffers, "glGenBuffers");
    load(gl.DeleteBuffers, "glDeleteBuffers");
    load(gl.BindBuffer, "glBindBuffer");
    load(gl.BufferData, "glBufferData");
    load(gl.BufferSubData, "glBufferSubData");
    load(gl.GenVertexArrays, "glGenVertexArrays");
    load(gl.DeleteVertexArrays, "glDeleteVertexArrays");
    load(gl.BindVertexArray, "glBindVertexArray");
    load(gl.EnableVertexAttribArray, "glEnableVertexAttribArray");
    load(gl.VertexAttribPointer, "glVertexAttribPointer");
    load(gl.DrawArrays, "glDrawArrays");
    load(gl.DrawElements, "glDrawElements");
    load(gl.GenTextures, "glGenTextures");
    load(gl.DeleteTextures, "glDeleteTextures");
    load(gl.BindTexture, "glBindTexture");
    load(gl.ActiveTexture, "glActiveTexture");
    load(gl.TexImage2D, "glTexImage2D");
    load(gl.TexSubImage2D, "glTexSubImage2D");
    load(gl.TexParameteri, "glTexParameteri");
    load(gl.GenFramebuffers, "glGenFramebuffers");
    load(gl.DeleteFramebuffers, "glDeleteFramebuffers");
    load(gl.BindFramebuffer, "glBindFramebuffer");
    load(gl.FramebufferTexture2D, "glFramebufferTexture2D");
    load(gl.FramebufferRenderbuffer, "glFramebufferRenderbuffer");
    load(gl.CheckFramebufferStatus, "glCheckFramebufferStatus");
    load(gl.GenRenderbuffers, "glGenRenderbuffers");
    load(gl.DeleteRenderbuffers, "glDeleteRenderbuffers");
    load(gl.BindRenderbuffer, "glBindRenderbuffer");
    load(gl.RenderbufferStorageMultisample, "glRenderbufferStorageMultisample");
    load(gl.BlitFramebuffer, "glBlitFramebuffer");
    // Tested once at the end so that one message names every absent function.
    if (!load.missing.empty()) {
        if (error) *error = "GL ES 3.0 functions missing: " + load.missing;
        return false;
    }
    return true;
}

} // namespace render
