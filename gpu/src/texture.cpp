/*
 * Turns texture and sampler descriptors into OpenGL objects owned by shared state. Both create
 * functions return a handle in every case: a failed check is reported through the core, and the
 * handle then carries state whose GL names are zero, which the destructors skip. Stencil formats
 * get a renderbuffer and the others a 2D texture, so at most one of the two names is set. A
 * texture passes from validation through making the context current, allocation and an error check
 * to a clear, then on request to a second specification that needs its own clear.
 */
#include "state.hpp"

#include <gpu/device.hpp>

#include <fmt/format.h>

namespace gpu {
namespace detail {

// The names are tested first, so state left by a failed creation does not switch contexts.
// Deleting needs the device's own context, which may not be current when the last owner lets go.
TextureState::~TextureState() {
    if ((texture != 0 || renderbuffer != 0) && core->make_current()) {
        if (texture != 0) {
            core->gl().DeleteTextures(1, &texture);
        }
        if (renderbuffer != 0) {
            core->gl().DeleteRenderbuffers(1, &renderbuffer);
        }
    }
}

SamplerState::~SamplerState() {
    if (id != 0 && core->make_current()) {
        core->gl().DeleteSamplers(1, &id);
    }
}

namespace {

// New textures read as zero, as in WebGPU (GL leaves them undefined).
void clear_new_texture(const gl::Api &gl, const TextureState &t) {
    // Clears through a temporary framebuffer, so the caller must have the context current. The
    // scissor test, write mask and draw framebuffer binding are not put back afterwards.
    GLuint fbo = 0;
    gl.GenFramebuffers(1, &fbo);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
    // Buffer clears obey the scissor rectangle; one left by an earlier pass would leave the rest
    // undefined.
    gl.Disable(GL_SCISSOR_TEST);
    if (t.renderbuffer != 0) {
        gl.FramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                   t.renderbuffer);
        const GLint zero = 0;
        // Stencil clears obey the write mask, so each bit must be writable for all 8 to become
        // zero.
        gl.StencilMaskSeparate(GL_FRONT_AND_BACK, 0xFF);
        gl.ClearBufferiv(GL_STENCIL, 0, &zero);
    } else {
        gl.FramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
        const GLenum buffer = GL_COLOR_ATTACHMENT0;
        gl.DrawBuffers(1, &buffer);
        const GLfloat zero[4] = {0, 0, 0, 0};
        // The colour mask limits clears too, and a pipeline that writes no colour may have closed
        // it.
        gl.ColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        gl.ClearBufferfv(GL_COLOR, 0, zero);
    }
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gl.DeleteFramebuffers(1, &fbo);
}

GLint gl_address(AddressMode mode) {
    switch (mode) {
    case AddressMode::Repeat:
        return GL_REPEAT;
    case AddressMode::MirrorRepeat:
        return GL_MIRRORED_REPEAT;
    case AddressMode::ClampToEdge:
        break;
    }
    // ClampToEdge arrives here, and so would a value outside the enum.
    return GL_CLAMP_TO_EDGE;
}

} // namespace

// Specifies the texture again under the same GL name, with BGRA as the transfer layout. Formats
// other than the two plain 8-bit ones, and textures without a GL name, are left alone.
void store_in_window_order(TextureState &t) {
    if ((t.format != TextureFormat::Rgba8Unorm && t.format != TextureFormat::Bgra8Unorm) || t.texture == 0 ||
        !t.core->make_current()) {
        return;
    }
    const auto &gl = t.core->gl();
    gl.BindTexture(GL_TEXTURE_2D, t.texture);
    // A failed respecification leaves the texture as it was: as good, only presented by a draw.
    while (gl.GetError() != GL_NO_ERROR) {
    }
    // The null pointer uploads nothing, so the new storage has undefined contents.
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(t.width), GLsizei(t.height), 0, GL_BGRA,
                  GL_UNSIGNED_BYTE, nullptr);
    gl.BindTexture(GL_TEXTURE_2D, 0);
    // The first error decides the flag; the loop below then drains others, so they are not blamed
    // on later calls.
    t.window_order = gl.GetError() == GL_NO_ERROR;
    while (gl.GetError() != GL_NO_ERROR) {
    }
    // Runs whether or not the respecification worked, since success discards the earlier zeros.
    clear_new_texture(gl, t);
}

} // namespace detail

Texture Device::create_texture(const TextureDescriptor &d) const {
    auto state = std::make_shared<detail::TextureState>();
    state->core = core_;
    state->label = d.label;
    state->width = d.size.width;
    state->height = d.size.height;
    state->format = d.format;
    state->usage = d.usage;
    const std::string name = detail::object_name("texture", d.label);
    // The descriptor's fields are already stored, so a failed texture still answers for its size
    // and format.
    auto fail = [&](std::string why) {
        core_->error(fmt::format("{}: {}", name, why));
        return Texture(state);
    };
    if (d.dimension != TextureDimension::D2 || d.size.depth_or_array_layers != 1) {
        return fail("only 2D textures of one layer are supported");
    }
    if (d.mip_level_count != 1 || d.sample_count != 1) {
        return fail("only one mip level and one sample are supported");
    }
    const std::uint32_t max = core_->limits.max_texture_dimension_2d;
    // Both ends are included: with a limit of 4096, a width of 4096 passes while 0 and 4097 fail.
    if (d.size.width == 0 || d.size.height == 0 || d.size.width > max || d.size.height > max) {
        return fail(fmt::format("size {}x{} is outside 1..{}", d.size.width, d.size.height, max));
    }
    if (d.usage == TextureUsage::NONE) {
        return fail("no usage");
    }
    for (TextureFormat f : d.view_formats) {
        if (f != d.format) {
            return fail(fmt::format("view format {} differs from the texture's format", f));
        }
    }
    // Compares the whole set of flags, so RENDER_ATTACHMENT joined with anything else fails as
    // well.
    if (is_stencil(d.format) && d.usage != TextureUsage::RENDER_ATTACHMENT) {
        return fail("a Stencil8 texture can only be a render attachment");
    }
    if (!core_->make_current()) {
        return fail("the device's context cannot be made current");
    }
    const auto &gl = core_->gl();
    const detail::GlFormat f = detail::gl_format(d.format);
    // Forget errors of earlier calls, so the check below sees only this allocation's.
    while (gl.GetError() != GL_NO_ERROR) {
    }
    if (is_stencil(d.format)) {
        gl.GenRenderbuffers(1, &state->renderbuffer);
        gl.BindRenderbuffer(GL_RENDERBUFFER, state->renderbuffer);
        gl.RenderbufferStorage(GL_RENDERBUFFER, f.internal_format, GLsizei(d.size.width),
                               GLsizei(d.size.height));
        gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
    } else {
        gl.GenTextures(1, &state->texture);
        gl.BindTexture(GL_TEXTURE_2D, state->texture);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GLint(f.internal_format), GLsizei(d.size.width),
                      GLsizei(d.size.height), 0, f.format, f.type, nullptr);
        // One level: complete for every sampler filter.
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        gl.BindTexture(GL_TEXTURE_2D, 0);
    }
    if (GLenum e = gl.GetError(); e != GL_NO_ERROR) {
        if (state->texture != 0) {
            gl.DeleteTextures(1, &state->texture);
        }
        if (state->renderbuffer != 0) {
            gl.DeleteRenderbuffers(1, &state->renderbuffer);
        }
        // The returned handle shares this state; a name left here would be deleted a second time
        // by its destructor.
        state->texture = state->renderbuffer = 0;
        return fail(fmt::format("OpenGL error 0x{:04x} while allocating", e));
    }
    detail::clear_new_texture(gl, *state);
    if (d.stored_like_surface && core_->surface_window_order) {
        detail::store_in_window_order(*state);
    }
    return Texture(state);
}

const std::string &Texture::label() const {
    return state_->label;
}
std::uint32_t Texture::width() const {
    return state_->width;
}
std::uint32_t Texture::height() const {
    return state_->height;
}
// The layer count is fixed because creation refuses any other.
Extent3d Texture::size() const {
    return {state_->width, state_->height, 1};
}
TextureFormat Texture::format() const {
    return state_->format;
}
TextureUsage Texture::usage() const {
    return state_->usage;
}
TextureView Texture::create_view() const {
    return TextureView(state_);
}

Sampler Device::create_sampler(const SamplerDescriptor &d) const {
    auto state = std::make_shared<detail::SamplerState>();
    state->core = core_;
    const std::string name = detail::object_name("sampler", d.label);
    // Written as negated comparisons so that NaN fails too: NaN >= 0 is false, hence rejected. A
    // range of 0 to 32 passes, 2 to 1 does not.
    if (!(d.lod_min_clamp >= 0.0f) || !(d.lod_max_clamp >= d.lod_min_clamp) || d.anisotropy_clamp < 1) {
        core_->error(fmt::format("{}: invalid level-of-detail or anisotropy clamp", name));
        return Sampler(state);
    }
    if (!core_->make_current()) {
        core_->error(fmt::format("{}: the device's context cannot be made current", name));
        return Sampler(state);
    }
    const auto &gl = core_->gl();
    gl.GenSamplers(1, &state->id);
    const GLuint s = state->id;
    gl.SamplerParameteri(s, GL_TEXTURE_WRAP_S, detail::gl_address(d.address_mode_u));
    gl.SamplerParameteri(s, GL_TEXTURE_WRAP_T, detail::gl_address(d.address_mode_v));
    gl.SamplerParameteri(s, GL_TEXTURE_WRAP_R, detail::gl_address(d.address_mode_w));
    gl.SamplerParameteri(s, GL_TEXTURE_MAG_FILTER,
                         d.mag_filter == FilterMode::Linear ? GL_LINEAR : GL_NEAREST);
    const bool linear = d.min_filter == FilterMode::Linear;
    const bool mip_linear = d.mipmap_filter == FilterMode::Linear;
    // Each choice is a mipmap filter, which works with one-level textures because their maximum
    // level is set to 0.
    const GLint min = linear ? (mip_linear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                             : (mip_linear ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
    gl.SamplerParameteri(s, GL_TEXTURE_MIN_FILTER, min);
    gl.SamplerParameterf(s, GL_TEXTURE_MIN_LOD, d.lod_min_clamp);
    gl.SamplerParameterf(s, GL_TEXTURE_MAX_LOD, d.lod_max_clamp);
    return Sampler(state);
}

} // namespace gpu
