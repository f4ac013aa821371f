#pragma once
#include <gpu/instance.hpp>

#include <expected>
#include <memory>
#include <optional>
#include <vector>

namespace gpu {

namespace detail {
struct SurfaceState;
}

struct SurfaceConfiguration {
    TextureUsage usage = TextureUsage::RENDER_ATTACHMENT;
    TextureFormat format = TextureFormat::Rgba8Unorm;
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    PresentMode present_mode = PresentMode::Fifo;
    CompositeAlphaMode alpha_mode = CompositeAlphaMode::Opaque;
};

struct SurfaceCapabilities {
    std::vector<TextureFormat> formats{};
    std::vector<PresentMode> present_modes{};
    std::vector<CompositeAlphaMode> alpha_modes{};
};

// The texture to draw the next frame into: an offscreen texture that present() copies to the
// window. It has RENDER_ATTACHMENT | COPY_SRC | COPY_DST | TEXTURE_BINDING usage.
class SurfaceTexture {
public:
    Texture texture{};
    void present();

private:
    friend class Surface;
    std::shared_ptr<detail::SurfaceState> surface_{};
};

class Surface {
public:
    Surface() = default;
    explicit Surface(std::shared_ptr<detail::SurfaceState> state) : state_(std::move(state)) {}

    // Empty when the adapter is not the one of this surface's window.
    SurfaceCapabilities get_capabilities(const Adapter &adapter) const;
    std::optional<SurfaceConfiguration> get_default_config(const Adapter &adapter, std::uint32_t width,
                                                           std::uint32_t height) const;
    std::expected<void, Error> configure(const Device &device, const SurfaceConfiguration &config) const;
    // Fails before configure and while the last texture has not been presented.
    std::expected<SurfaceTexture, Error> get_current_texture() const;

    const std::shared_ptr<detail::SurfaceState> &state() const { return state_; }

private:
    std::shared_ptr<detail::SurfaceState> state_{};
};

} // namespace gpu
