/*
 * Keeps a single list of OpenGL functions and expands it wherever one piece of code per function
 * is needed: here into the members of a pointer table, and in load into the lookups that fill it.
 * A caller creates an Api, hands it to load with a loader callback, and makes its GL calls through
 * the members once load has answered nullptr. The callback is a plain function pointer with no
 * user data argument, so a capturing lambda can't serve as one. Since the table and the lookups
 * come from the same rows, they can't drift apart.
 */
#pragma once
// The OpenGL 3.3 core entry points this layer calls, loaded per context (no GL library linked).
#define GL_GLEXT_PROTOTYPES 0
#include <GL/glcorearb.h>

namespace gpu::gl {

// Each row holds a function name without its gl prefix and the matching pointer type from
// glcorearb.h. A new function needs just one row here, and both its member and its lookup follow.
// The type has to be the right one for the name, because load converts the loader's void pointer
// with reinterpret_cast, and the compiler would accept a mismatched pair. Every row is mandatory:
// if the loader answers null for one, load fails as a whole, so a function that some contexts may
// lack doesn't belong in this list.
#define GPU_GL_FUNCTIONS(X)                                                                                  \
    X(GetError, PFNGLGETERRORPROC)                                                                           \
    X(GetString, PFNGLGETSTRINGPROC)                                                                         \
    X(GetStringi, PFNGLGETSTRINGIPROC)                                                                       \
    X(GetIntegerv, PFNGLGETINTEGERVPROC)                                                                     \
    X(Enable, PFNGLENABLEPROC)                                                                               \
    X(Disable, PFNGLDISABLEPROC)                                                                             \
    X(Enablei, PFNGLENABLEIPROC)                                                                             \
    X(Disablei, PFNGLDISABLEIPROC)                                                                           \
    X(Finish, PFNGLFINISHPROC)                                                                               \
    X(Flush, PFNGLFLUSHPROC)                                                                                 \
    X(FenceSync, PFNGLFENCESYNCPROC)                                                                         \
    X(ClientWaitSync, PFNGLCLIENTWAITSYNCPROC)                                                               \
    X(DeleteSync, PFNGLDELETESYNCPROC)                                                                       \
    X(Viewport, PFNGLVIEWPORTPROC)                                                                           \
    X(Scissor, PFNGLSCISSORPROC)                                                                             \
    X(DepthRange, PFNGLDEPTHRANGEPROC)                                                                       \
    X(ColorMaski, PFNGLCOLORMASKIPROC)                                                                       \
    X(BlendFuncSeparate, PFNGLBLENDFUNCSEPARATEPROC)                                                         \
    X(BlendEquationSeparate, PFNGLBLENDEQUATIONSEPARATEPROC)                                                 \
    X(BlendColor, PFNGLBLENDCOLORPROC)                                                                       \
    X(CullFace, PFNGLCULLFACEPROC)                                                                           \
    X(FrontFace, PFNGLFRONTFACEPROC)                                                                         \
    X(StencilFuncSeparate, PFNGLSTENCILFUNCSEPARATEPROC)                                                     \
    X(StencilOpSeparate, PFNGLSTENCILOPSEPARATEPROC)                                                         \
    X(StencilMaskSeparate, PFNGLSTENCILMASKSEPARATEPROC)                                                     \
    X(ClearBufferfv, PFNGLCLEARBUFFERFVPROC)                                                                 \
    X(ClearBufferiv, PFNGLCLEARBUFFERIVPROC)                                                                 \
    X(PixelStorei, PFNGLPIXELSTOREIPROC)                                                                     \
    X(ReadPixels, PFNGLREADPIXELSPROC)                                                                       \
    X(ReadBuffer, PFNGLREADBUFFERPROC)                                                                       \
    X(DrawBuffers, PFNGLDRAWBUFFERSPROC)                                                                     \
    X(GenBuffers, PFNGLGENBUFFERSPROC)                                                                       \
    X(DeleteBuffers, PFNGLDELETEBUFFERSPROC)                                                                 \
    X(BindBuffer, PFNGLBINDBUFFERPROC)                                                                       \
    X(BufferData, PFNGLBUFFERDATAPROC)                                                                       \
    X(BufferSubData, PFNGLBUFFERSUBDATAPROC)                                                                 \
    X(BindBufferRange, PFNGLBINDBUFFERRANGEPROC)                                                             \
    X(MapBufferRange, PFNGLMAPBUFFERRANGEPROC)                                                               \
    X(UnmapBuffer, PFNGLUNMAPBUFFERPROC)                                                                     \
    X(GenTextures, PFNGLGENTEXTURESPROC)                                                                     \
    X(DeleteTextures, PFNGLDELETETEXTURESPROC)                                                               \
    X(BindTexture, PFNGLBINDTEXTUREPROC)                                                                     \
    X(TexImage2D, PFNGLTEXIMAGE2DPROC)                                                                       \
    X(TexSubImage2D, PFNGLTEXSUBIMAGE2DPROC)                                                                 \
    X(TexParameteri, PFNGLTEXPARAMETERIPROC)                                                                 \
    X(ActiveTexture, PFNGLACTIVETEXTUREPROC)                                                                 \
    X(GenRenderbuffers, PFNGLGENRENDERBUFFERSPROC)                                                           \
    X(DeleteRenderbuffers, PFNGLDELETERENDERBUFFERSPROC)                                                     \
    X(BindRenderbuffer, PFNGLBINDRENDERBUFFERPROC)                                                           \
    X(RenderbufferStorage, PFNGLRENDERBUFFERSTORAGEPROC)                                                     \
    X(GenFramebuffers, PFNGLGENFRAMEBUFFERSPROC)                                                             \
    X(DeleteFramebuffers, PFNGLDELETEFRAMEBUFFERSPROC)                                                       \
    X(BindFramebuffer, PFNGLBINDFRAMEBUFFERPROC)                                                             \
    X(FramebufferTexture2D, PFNGLFRAMEBUFFERTEXTURE2DPROC)                                                   \
    X(FramebufferRenderbuffer, PFNGLFRAMEBUFFERRENDERBUFFERPROC)                                             \
    X(CheckFramebufferStatus, PFNGLCHECKFRAMEBUFFERSTATUSPROC)                                               \
    X(BlitFramebuffer, PFNGLBLITFRAMEBUFFERPROC)                                                             \
    X(GenSamplers, PFNGLGENSAMPLERSPROC)                                                                     \
    X(DeleteSamplers, PFNGLDELETESAMPLERSPROC)                                                               \
    X(BindSampler, PFNGLBINDSAMPLERPROC)                                                                     \
    X(SamplerParameteri, PFNGLSAMPLERPARAMETERIPROC)                                                         \
    X(SamplerParameterf, PFNGLSAMPLERPARAMETERFPROC)                                                         \
    X(CreateShader, PFNGLCREATESHADERPROC)                                                                   \
    X(ShaderSource, PFNGLSHADERSOURCEPROC)                                                                   \
    X(CompileShader, PFNGLCOMPILESHADERPROC)                                                                 \
    X(GetShaderiv, PFNGLGETSHADERIVPROC)                                                                     \
    X(GetShaderInfoLog, PFNGLGETSHADERINFOLOGPROC)                                                           \
    X(DeleteShader, PFNGLDELETESHADERPROC)                                                                   \
    X(CreateProgram, PFNGLCREATEPROGRAMPROC)                                                                 \
    X(AttachShader, PFNGLATTACHSHADERPROC)                                                                   \
    X(LinkProgram, PFNGLLINKPROGRAMPROC)                                                                     \
    X(GetProgramiv, PFNGLGETPROGRAMIVPROC)                                                                   \
    X(GetProgramInfoLog, PFNGLGETPROGRAMINFOLOGPROC)                                                         \
    X(DeleteProgram, PFNGLDELETEPROGRAMPROC)                                                                 \
    X(UseProgram, PFNGLUSEPROGRAMPROC)                                                                       \
    X(GetUniformLocation, PFNGLGETUNIFORMLOCATIONPROC)                                                       \
    X(Uniform1i, PFNGLUNIFORM1IPROC)                                                                         \
    X(GetUniformBlockIndex, PFNGLGETUNIFORMBLOCKINDEXPROC)                                                   \
    X(UniformBlockBinding, PFNGLUNIFORMBLOCKBINDINGPROC)                                                     \
    X(GetActiveUniformBlockiv, PFNGLGETACTIVEUNIFORMBLOCKIVPROC)                                             \
    X(GenVertexArrays, PFNGLGENVERTEXARRAYSPROC)                                                             \
    X(DeleteVertexArrays, PFNGLDELETEVERTEXARRAYSPROC)                                                       \
    X(BindVertexArray, PFNGLBINDVERTEXARRAYPROC)                                                             \
    X(VertexAttribPointer, PFNGLVERTEXATTRIBPOINTERPROC)                                                     \
    X(VertexAttribIPointer, PFNGLVERTEXATTRIBIPOINTERPROC)                                                   \
    X(EnableVertexAttribArray, PFNGLENABLEVERTEXATTRIBARRAYPROC)                                             \
    X(DisableVertexAttribArray, PFNGLDISABLEVERTEXATTRIBARRAYPROC)                                           \
    X(VertexAttribDivisor, PFNGLVERTEXATTRIBDIVISORPROC)                                                     \
    X(DrawArraysInstanced, PFNGLDRAWARRAYSINSTANCEDPROC)                                                     \
    X(DrawElementsInstancedBaseVertex, PFNGLDRAWELEMENTSINSTANCEDBASEVERTEXPROC)                             \
    X(MultiDrawElementsBaseVertex, PFNGLMULTIDRAWELEMENTSBASEVERTEXPROC)

// One table of function pointers, called as api.Enable(...) and so on. It owns nothing, so copying
// it copies only addresses and destroying it releases no GL object. After a failed load the table
// is partly filled: if glGetStringi were missing from a fresh Api, GetError and GetString would be
// set, GetStringi would be null, and GetIntegerv and everything after it would still hold their
// initial null. Use the table only when load has reported success, as the members themselves are
// not checked when called.
struct Api {
// Turns the row for GetError into the member declaration PFNGLGETERRORPROC GetError = nullptr;
// with the semicolon supplied here, because the rows carry no separators of their own. The initial
// null gives every pointer a defined value before load runs, and also after a load that stopped
// early. The PFN types bring along the calling convention the platform's GL functions expect,
// which a hand-written pointer type could easily miss.
#define GPU_GL_MEMBER(name, type) type name = nullptr;
    // Members are declared in row order, the same order in which load looks them up, so reordering
    // the rows changes both the layout of the struct and which missing function is reported first.
    // A name listed twice fails to compile here as a repeated member. The helper macro is
    // undefined right after use so that it doesn't leak into the sources that include this header,
    // while GPU_GL_FUNCTIONS stays defined because load needs it.
    GPU_GL_FUNCTIONS(GPU_GL_MEMBER)
#undef GPU_GL_MEMBER
};

using ProcLoader = void *(*)(const char *name);

// Loads every entry point; answers the name of the first one missing, or nullptr.
const char *load(Api &api, ProcLoader loader);

} // namespace gpu::gl
