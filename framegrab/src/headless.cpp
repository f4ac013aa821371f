/*
 * Opens a GPU device without a window, makes textures to render into and reads their pixels back.
 * Creation goes from instance to adapter to device and stops at the first request that fails. Both
 * reading methods pass the object's one kept buffer to the free functions that do the work.
 */
#include <framegrab/framegrab.hpp>

namespace framegrab {

std::expected<Headless, Error> Headless::create() {
    return create(gpu::Environment::read());
}

std::expected<Headless, Error> Headless::create(const gpu::Environment &environment) {
    gpu::Instance instance(gpu::InstanceDescriptor::from_env(environment));
    // The power preference variable is read by the layer and has no effect on OpenGL.
    auto adapter = gpu::select_adapter(instance, environment, {});
    if (!adapter) {
        return std::unexpected(Error::no_adapter(adapter.error().message));
    }
    gpu::Limits limits = gpu::Limits::webgpu_default();
    // The texture sizes follow the adapter instead of the WebGPU defaults. If it reports 16384 for
    // 2D, a target 10000 pixels wide is allowed, which the default of 8192 would refuse.
    limits.max_texture_dimension_1d = adapter->limits().max_texture_dimension_1d;
    limits.max_texture_dimension_2d = adapter->limits().max_texture_dimension_2d;
    limits.max_texture_dimension_3d = adapter->limits().max_texture_dimension_3d;
    auto device = adapter->request_device({"", limits, environment.replay_threads()});
    if (!device) {
        return std::unexpected(Error::device_creation(device.error().message));
    }
    Headless headless;
    headless.instance = instance;
    headless.adapter = std::move(*adapter);
    headless.device = std::move(device->first);
    headless.queue = std::move(device->second);
    return headless;
}

Target Headless::target(std::uint32_t width, std::uint32_t height, gpu::TextureFormat format) const {
    gpu::Texture texture =
        device.create_texture({.label = "framegrab_target",
                               .size = {width, height, 1},
                               .mip_level_count = 1,
                               .sample_count = 1,
                               .dimension = gpu::TextureDimension::D2,
                               .format = format,
                               .usage = gpu::TextureUsage::COPY_SRC | gpu::TextureUsage::COPY_DST |
                                        gpu::TextureUsage::RENDER_ATTACHMENT,
                               .view_formats = {}});
    // The view has to be made before the texture is moved into the result.
    gpu::TextureView view = texture.create_view();
    return Target{std::move(texture), std::move(view), width, height, format};
}

std::expected<Image, Error> Headless::read_image(const Target &target) const {
    // readback_ is mutable, so this const method can replace or empty it; calls on one Headless
    // must not overlap.
    return framegrab::read_image(device, queue, target.texture, target.width, target.height, target.format,
                                 readback_);
}

std::expected<void, Error> Headless::read_in_place(const Target &target,
                                                   const std::function<void(const ImageView &)> &use) const {
    // `use` runs while the kept buffer may still be mapped, so it must not start another read
    // through this object.
    return framegrab::read_in_place(device, queue, target.texture, target.width, target.height, target.format,
                                    readback_, use);
}

} // namespace framegrab
