/*
 * Presents frames through an ordinary texture instead of drawing into the window directly.
 * configure checks the request and makes one texture, get_current_texture hands out that same
 * texture for each frame, and present blits it to the window and swaps. The `acquired` flag in the
 * shared surface state enforces the order: a second acquire fails until the frame is presented or
 * the surface is configured again.
 */
#include "surface_state.hpp"

#include <gpu/surface.hpp>

#include <SDL.h>
#include <algorithm>
#include <fmt/format.h>

namespace gpu {

SurfaceCapabilities Surface::get_capabilities(const Adapter &adapter) const {
    // Empty lists mean that the adapter is not this surface's; get_default_config turns them into
    // nullopt.
    if (!state_ || adapter.state() != state_->adapter) {
        return {};
    }
    return {{TextureFormat::Rgba8Unorm, TextureFormat::Bgra8Unorm, TextureFormat::Rgba8UnormSrgb,
             TextureFormat::Bgra8UnormSrgb},
            {PresentMode::Fifo, PresentMode::Immediate},
            {CompositeAlphaMode::Opaque}};
}

std::optional<SurfaceConfiguration> Surface::get_default_config(const Adapter &adapter, std::uint32_t width,
                                                                std::uint32_t height) const {
    const SurfaceCapabilities caps = get_capabilities(adapter);
    if (caps.formats.empty()) {
        return std::nullopt;
    }
    SurfaceConfiguration config;
    config.format = caps.formats.front();
    config.width = width;
    config.height = height;
    return config;
}

std::expected<void, Error> Surface::configure(const Device &device,
                                              const SurfaceConfiguration &config) const {
    auto fail = [](std::string why) { return std::unexpected(Error{ErrorKind::Surface, std::move(why)}); };
    if (!state_ || !device || device.core()->context != state_->context) {
        return fail("the device is not the one of this surface's window");
    }
    const auto caps = get_capabilities(Adapter(state_->adapter));
    if (std::ranges::find(caps.formats, config.format) == caps.formats.end()) {
        return fail(fmt::format("format {} cannot be presented", config.format));
    }
    const TextureUsage allowed = TextureUsage::RENDER_ATTACHMENT | TextureUsage::COPY_SRC |
                                 TextureUsage::COPY_DST | TextureUsage::TEXTURE_BINDING;
    // Checked both ways: the required flag must be there, and no flag outside the allowed set may
    // be.
    if (!contains(config.usage, TextureUsage::RENDER_ATTACHMENT) || !contains(allowed, config.usage)) {
        return fail("surface usage must be RENDER_ATTACHMENT, optionally with COPY_SRC, COPY_DST and "
                    "TEXTURE_BINDING");
    }
    const std::uint32_t max = device.limits().max_texture_dimension_2d;
    if (config.width == 0 || config.height == 0 || config.width > max || config.height > max) {
        return fail(fmt::format("surface size {}x{} is outside 1..{}", config.width, config.height, max));
    }
    // The texture gets every allowed usage, whichever of them the configuration asks for.
    Texture texture = device.create_texture({.label = "surface texture",
                                             .size = {config.width, config.height, 1},
                                             .format = config.format,
                                             .usage = allowed,
                                             .view_formats = {}});
    if (!texture.state()->valid()) {
        return fail("the surface texture could not be made");
    }
    detail::store_in_window_order(*texture.state());
    device.core()->surface_window_order = texture.state()->window_order;
    // The swap interval applies to the current context, so the window's is made current first. An
    // interval of 1 waits for the vertical retrace, 0 does not.
    state_->context->make_current();
    SDL_GL_SetSwapInterval(config.present_mode == PresentMode::Fifo ? 1 : 0);
    // The surface state changes only from here on, so a refused configuration leaves the previous
    // texture and settings in use.
    state_->core = device.core();
    state_->config = config;
    state_->texture = std::move(texture);
    // Forgets a frame not yet presented, so the next get_current_texture succeeds.
    state_->acquired = false;
    return {};
}

std::expected<SurfaceTexture, Error> Surface::get_current_texture() const {
    if (!state_ || !state_->config) {
        return std::unexpected(Error{ErrorKind::Surface, "the surface is not configured"});
    }
    if (state_->acquired) {
        return std::unexpected(
            Error{ErrorKind::Surface, "the previous surface texture has not been presented"});
    }
    state_->acquired = true;
    SurfaceTexture frame;
    frame.texture = state_->texture;
    frame.surface_ = state_;
    return frame;
}

void SurfaceTexture::present() {
    if (!surface_ || !surface_->acquired) {
        return;
    }
    auto &s = *surface_;
    // Cleared before anything can fail, so the next frame can be acquired even when this one is
    // not shown.
    s.acquired = false;
    if (!s.context->make_current()) {
        return;
    }
    const auto &gl = s.context->gl;
    const auto &t = *s.texture.state();
    int width = 0, height = 0;
    // The size in pixels, which can differ from the window's size on high-density displays and
    // from the texture's after a resize.
    SDL_GL_GetDrawableSize(s.window, &width, &height);
    GLuint fbo = 0;
    gl.GenFramebuffers(1, &fbo);
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    gl.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
    gl.ReadBuffer(GL_COLOR_ATTACHMENT0);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // A blit obeys the scissor test, so one left on by a pass would cut the frame.
    gl.Disable(GL_SCISSOR_TEST);
    gl.Disable(GL_FRAMEBUFFER_SRGB);
    gl.ColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Texel row 0 is the top of the frame; the window's row 0 is its bottom.
    const bool same = width == int(t.width) && height == int(t.height);
    // The destination's y runs from height down to 0, which flips the image: in a window 600 rows
    // high, texel row 0 lands in row 599. Equal sizes copy texel for texel; otherwise the frame is
    // stretched, as from 800x600 to 1600x1200, with linear filtering.
    gl.BlitFramebuffer(0, 0, GLint(t.width), GLint(t.height), 0, height, width, 0, GL_COLOR_BUFFER_BIT,
                       same ? GL_NEAREST : GL_LINEAR);
    gl.Enable(GL_FRAMEBUFFER_SRGB);
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    gl.DeleteFramebuffers(1, &fbo);
    s.context->swap();
    // Makes a second present on this object do nothing. It comes last because `s` refers to the
    // state that this may free.
    surface_.reset();
}

} // namespace gpu
