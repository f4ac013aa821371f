#pragma once
// One window with its GPU surface, device, queue and surface configuration.
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string_view>

#include <gpu/gpu.hpp>

#include <hostloop/active_loop.hpp>
#include <hostloop/error.hpp>
#include <hostloop/window.hpp>

namespace hostloop {

// The text of a surface that offers no configuration for the adapter.
inline constexpr std::string_view surface_not_supported = "surface is not supported by the adapter";

struct WindowData {
    // Declared first so that it is released last: the surface and every object of the device need it.
    std::shared_ptr<Window> window;
    gpu::Surface surface;
    gpu::Device device;
    gpu::Queue queue;
    gpu::SurfaceConfiguration config;

    // Opens a window and sets up its surface, adapter, device and queue, and configures the surface with the
    // first format that is not sRGB. Fails with the window library's or the GPU layer's text.
    static std::expected<WindowData, Error> new_gpu(ActiveEventLoop &loop,
                                                    const WindowAttributes &attributes);

    WindowId id() const { return window->id(); }
    void set_title(std::string_view title) { window->set_title(title); }
    void set_fullscreen(bool fullscreen) { window->set_fullscreen(fullscreen); }
    // Takes the new size into the configuration and configures the surface with it. A failure leaves the
    // surface as it was; the next frame then finds no texture and says so.
    void reconfigure(std::uint32_t width, std::uint32_t height);

    // The texture to draw the next frame into; none when the surface gives none.
    std::optional<gpu::SurfaceTexture> next_texture() const;
    // Runs a frame's commands; a frame that recorded nothing has none.
    void submit(const std::optional<gpu::CommandBuffer> &commands) const;
    void present(gpu::SurfaceTexture texture) const { texture.present(); }
};

// The first format that is not sRGB, else the first; none for an empty list.
std::optional<gpu::TextureFormat> surface_format(const std::vector<gpu::TextureFormat> &formats);

// The device limits a window asks for: the WebGL2-class table with the adapter's texture dimensions.
gpu::Limits window_limits(const gpu::Limits &adapter);

} // namespace hostloop
