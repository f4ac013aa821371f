#pragma once
#include <gpu/command.hpp>
#include <gpu/limits.hpp>
#include <gpu/resources.hpp>

#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace gpu {

namespace detail {
struct DeviceCore;
}

// The queue: writes take effect at once, in queue order; submitted command buffers run in order.
class Queue {
public:
    Queue() = default;
    explicit Queue(std::shared_ptr<detail::DeviceCore> core) : core_(std::move(core)) {}

    void write_buffer(const Buffer &buffer, std::uint64_t offset, std::span<const std::byte> data) const;
    void write_texture(const ImageCopyTexture &destination, std::span<const std::byte> data,
                       const ImageDataLayout &layout, Extent3d size) const;
    void submit(std::span<const CommandBuffer> buffers) const;
    void submit(const CommandBuffer &buffer) const { submit(std::span(&buffer, 1)); }

private:
    std::shared_ptr<detail::DeviceCore> core_{};
};

class Device {
public:
    Device() = default;
    explicit Device(std::shared_ptr<detail::DeviceCore> core) : core_(std::move(core)) {}

    const Limits &limits() const;

    Buffer create_buffer(const BufferDescriptor &descriptor) const;
    Buffer create_buffer_init(const BufferInitDescriptor &descriptor) const;
    Texture create_texture(const TextureDescriptor &descriptor) const;
    Sampler create_sampler(const SamplerDescriptor &descriptor) const;
    BindGroupLayout create_bind_group_layout(const BindGroupLayoutDescriptor &descriptor) const;
    BindGroup create_bind_group(const BindGroupDescriptor &descriptor) const;
    PipelineLayout create_pipeline_layout(const PipelineLayoutDescriptor &descriptor) const;
    ShaderModule create_shader_module(const ShaderModuleDescriptor &descriptor) const;
    RenderPipeline create_render_pipeline(const RenderPipelineDescriptor &descriptor) const;
    CommandEncoder create_command_encoder() const;

    // Waits until all submitted work is done (wait) and runs the callbacks of finished mappings.
    std::expected<void, Error> poll(bool wait = true) const;

    // Validation errors since the last call, oldest first. A call that failed validation had no
    // effect, or made an object that does nothing. At most 1024 are kept; later ones are dropped.
    std::vector<Error> take_errors() const;
    // Validation errors between a push and its pop go to that scope instead of the list above;
    // pop answers the first of them.
    void push_error_scope() const;
    std::optional<Error> pop_error_scope() const;

    // Draw calls handed to the driver since the device was made (empty draws are not handed on).
    std::uint64_t draw_calls() const;
    // How many threads replay a large render pass of this device, each into a band of its rows.
    std::uint32_t replay_threads() const;

    const std::shared_ptr<detail::DeviceCore> &core() const { return core_; }
    explicit operator bool() const { return core_ != nullptr; }

private:
    std::shared_ptr<detail::DeviceCore> core_{};
};

} // namespace gpu
