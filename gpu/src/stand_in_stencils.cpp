/*
 * Makes, finds and deletes the stencil renderbuffers that stand in for textures' own. The table is
 * keyed by the address of the texture's state and holds only a weak reference, so it keeps no
 * texture alive; sweep and the lookup itself both drop entries whose texture has died.
 */
#include "stand_in_stencils.hpp"

#include "state.hpp"

namespace gpu::detail {

GLuint StandInStencils::renderbuffer_for(const std::shared_ptr<TextureState> &stencil, const gl::Api &gl) {
    auto found = stand_ins_.find(stencil.get());
    // An entry left by a texture gone since, whose address a new one took, is replaced.
    if (found != stand_ins_.end() && found->second.texture.lock() == stencil) {
        return found->second.renderbuffer;
    }
    if (found != stand_ins_.end()) {
        gl.DeleteRenderbuffers(1, &found->second.renderbuffer);
        stand_ins_.erase(found);
    }
    GLuint renderbuffer = 0;
    gl.GenRenderbuffers(1, &renderbuffer);
    gl.BindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    gl.RenderbufferStorage(GL_RENDERBUFFER, gl_format(stencil->format).internal_format,
                           GLsizei(stencil->width), GLsizei(stencil->height));
    gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
    GLuint fbo = 0;
    gl.GenFramebuffers(1, &fbo);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
    gl.FramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, renderbuffer);
    // The scissor test and the stencil write mask both limit a clear. Left as they were, they
    // could leave part of the new storage undefined.
    gl.Disable(GL_SCISSOR_TEST);
    const GLint zero = 0;
    gl.StencilMaskSeparate(GL_FRONT_AND_BACK, 0xFF);
    gl.ClearBufferiv(GL_STENCIL, 0, &zero);
    // The draw framebuffer is left unbound, so a caller binds its own after this call. Deleting
    // the temporary framebuffer does not delete the renderbuffer attached to it.
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gl.DeleteFramebuffers(1, &fbo);
    stand_ins_.emplace(stencil.get(), StandIn{stencil, renderbuffer});
    return renderbuffer;
}

void StandInStencils::sweep(const gl::Api &gl) {
    std::erase_if(stand_ins_, [&](auto &entry) {
        if (!entry.second.texture.expired()) {
            return false;
        }
        gl.DeleteRenderbuffers(1, &entry.second.renderbuffer);
        return true;
    });
}

void StandInStencils::release(const gl::Api &gl) {
    for (auto &[texture, stand_in] : stand_ins_) {
        gl.DeleteRenderbuffers(1, &stand_in.renderbuffer);
    }
    stand_ins_.clear();
}

} // namespace gpu::detail
