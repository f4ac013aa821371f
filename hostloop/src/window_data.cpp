/*
 * Builds the chain from window to configured surface and then serves single frames from it.
 * new_gpu runs window, surface, adapter, device and configuration in that order, as each step
 * takes results of earlier ones, and the first failure ends it with that step's text. Afterwards a
 * frame takes a texture, submits its commands and presents, while reconfigure follows size
 * changes.
 */
#include <hostloop/window_data.hpp>

#include <algorithm>
#include <string>

namespace hostloop {
namespace {

Error from_gpu(const gpu::Error &error) {
    return Error{gpu::to_string(error)};
}

gpu::PowerPreference power_of(const gpu::Environment &) {
    // The power variable is accepted and has no effect on this layer.
    return gpu::PowerPreference::None;
}

} // namespace

// For a list of one sRGB format followed by a plain one, the second is chosen; a list of sRGB
// formats only gives its first.
std::optional<gpu::TextureFormat> surface_format(const std::vector<gpu::TextureFormat> &formats) {
    const auto plain = std::ranges::find_if(formats, [](gpu::TextureFormat f) { return !gpu::is_srgb(f); });
    if (plain != formats.end()) {
        return *plain;
    }
    if (!formats.empty()) {
        return formats.front();
    }
    return std::nullopt;
}

// Only the three texture dimensions follow the adapter, so texture sizes are bounded by the
// hardware rather than by the table; the other limits keep the table's values.
gpu::Limits window_limits(const gpu::Limits &adapter) {
    auto limits = gpu::Limits::downlevel_webgl2();
    limits.max_texture_dimension_1d = adapter.max_texture_dimension_1d;
    limits.max_texture_dimension_2d = adapter.max_texture_dimension_2d;
    limits.max_texture_dimension_3d = adapter.max_texture_dimension_3d;
    return limits;
}

std::expected<WindowData, Error> WindowData::new_gpu(ActiveEventLoop &loop,
                                                     const WindowAttributes &attributes) {
    // Held in a local declared before the surface, so on an early return the surface is destroyed
    // before its window.
    auto window = Window::create(loop, attributes);
    if (!window) {
        return std::unexpected(window.error());
    }
    const auto environment = gpu::Environment::read();
    const gpu::Instance instance(gpu::InstanceDescriptor::from_env(environment));
    auto surface = instance.create_surface((*window)->sdl());
    if (!surface) {
        return std::unexpected(from_gpu(surface.error()));
    }
    // Naming the surface restricts the choice to adapters that can present to it.
    const gpu::RequestAdapterOptions options{.power_preference = power_of(environment),
                                             .force_fallback_adapter = false,
                                             .compatible_surface = &*surface};
    const auto adapter = gpu::select_adapter(instance, environment, options);
    if (!adapter) {
        return std::unexpected(from_gpu(adapter.error()));
    }
    auto device = adapter->request_device({.label = {}, .required_limits = window_limits(adapter->limits())});
    if (!device) {
        return std::unexpected(from_gpu(device.error()));
    }
    auto [width, height] = (*window)->inner_size();
    // A window that reports 0 x 0 is configured as 1 x 1, so neither side is empty.
    width = std::max<std::uint32_t>(width, 1);
    height = std::max<std::uint32_t>(height, 1);
    auto config = surface->get_default_config(*adapter, width, height);
    if (!config) {
        return std::unexpected(Error{std::string(surface_not_supported)});
    }
    // Replaces the default configuration's format; with an empty format list the default stays.
    if (const auto format = surface_format(surface->get_capabilities(*adapter).formats)) {
        config->format = *format;
    }
    if (auto configured = surface->configure(device->first, *config); !configured) {
        return std::unexpected(from_gpu(configured.error()));
    }
    return WindowData{.window = std::move(*window),
                      .surface = std::move(*surface),
                      .device = std::move(device->first),
                      .queue = std::move(device->second),
                      .config = *config};
}

void WindowData::reconfigure(std::uint32_t width, std::uint32_t height) {
    // Works on a copy, so config keeps describing the last setup the surface accepted: if going
    // from 800 x 600 to 1024 x 768 fails, it still says 800 x 600.
    auto next = config;
    next.width = width;
    next.height = height;
    if (surface.configure(device, next)) {
        config = next;
    }
}

std::optional<gpu::SurfaceTexture> WindowData::next_texture() const {
    auto texture = surface.get_current_texture();
    // The reason for the failure is dropped; the caller learns only that there is nothing to draw
    // into.
    if (!texture) {
        return std::nullopt;
    }
    return std::move(*texture);
}

void WindowData::submit(const std::optional<gpu::CommandBuffer> &commands) const {
    if (commands) {
        queue.submit(*commands);
    }
}

} // namespace hostloop
