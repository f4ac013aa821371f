#pragma once
// The GPU renderer of the canvas: a stencil-then-cover vector renderer on the gpu layer.
#include <array>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include <gpu/device.hpp>
#include <gpu/resources.hpp>

#include <pictor/renderer/gpu_pipeline.hpp>
#include <pictor/renderer/renderer.hpp>

namespace pictor::renderer::gpu {

// What a frame is drawn into: a default view of the texture, its size and format.
struct GpuRenderOutput {
    ::gpu::Texture texture;
    ::gpu::TextureView view;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    ::gpu::TextureFormat format = ::gpu::TextureFormat::Rgba8Unorm;

    static GpuRenderOutput from(const ::gpu::Texture &texture);
};

class GpuRenderer : public Renderer {
public:
    using OutputTexture = ::gpu::Texture;

    GpuRenderer(::gpu::Device device, ::gpu::Queue queue);
    GpuRenderer(GpuRenderer &&) noexcept = default;
    GpuRenderer &operator=(GpuRenderer &&) noexcept = default;

    // Records the frame into one command buffer for the caller to submit; nothing for no commands.
    std::optional<::gpu::CommandBuffer> render(const ::gpu::Texture &output, const image::ImageStore &images,
                                               std::span<const Vertex> vertices,
                                               std::vector<Command> commands);

    // Whether stencil passes draw their fans turned around their centres (on by default; off draws
    // the canvas's fans as they are, which gives the same pixels).
    void set_turned_fans(bool on) { turned_fans_ = on; }
    // Whether fill triangles, cover quads and linear gradients are drawn with pipelines that leave
    // out the stroke mask and the rounded-box distance they do not need (on by default; off gives
    // the same pixels).
    void set_lean_pipelines(bool on) { lean_pipelines_ = on; }
    // Whether a scissored draw goes to the driver under a device scissor of the pixels its scissor
    // lets it change, so that the driver sets up and shades nothing of it elsewhere (on by default;
    // off gives the same pixels).
    void set_clipped_scissors(bool on) { clipped_scissors_ = on; }

    std::expected<Image, error::ErrorKind> alloc_image(const image::ImageInfo &info) override;
    std::expected<void, error::ErrorKind> update_image(Image &image, const image::ImageSource &source,
                                                       std::size_t x, std::size_t y) override;
    void delete_image(Image image) override;
    std::size_t max_image_size() const override;

    // Inspection.
    const ::gpu::Buffer &vertex_buffer() const { return vertex_buffer_; }
    const ::gpu::Buffer &index_buffer() const { return index_buffer_; }
    std::uint64_t vertex_buffer_capacity() const { return vertex_buffer_capacity_; }
    const std::optional<::gpu::Texture> &screen_stencil() const { return screen_stencil_; }
    const std::unordered_map<::gpu::Texture, ::gpu::Texture> &image_stencils() const {
        return image_stencils_;
    }
    const pipeline::PipelineCache &pipeline_cache() const { return *pipeline_cache_; }
    std::array<float, 2> view_size() const { return view_size_; }
    const ::gpu::Device &device() const { return device_; }
    const ::gpu::Queue &queue() const { return queue_; }
    const ::gpu::ShaderModule &shader() const { return shader_; }
    const ::gpu::BindGroupLayout &viewport_layout() const { return viewport_layout_; }
    const ::gpu::BindGroupLayout &per_draw_layout() const { return per_draw_layout_; }
    const ::gpu::PipelineLayout &pipeline_layout() const { return pipeline_layout_; }
    const ::gpu::Texture &empty_texture() const { return empty_texture_; }
    const std::shared_ptr<pipeline::PipelineCache> &shared_pipeline_cache() const { return pipeline_cache_; }
    const pipeline::FrameObjects &kept_objects() const { return kept_; }
    // The commands of the last frame held to their scissor's pixels.
    std::size_t clipped_commands() const { return clipped_commands_; }
    // The commands of the last frame drawn once for each rectangle of a finer reach.
    std::size_t banded_commands() const { return banded_commands_; }
    // The triangles of the last frame left out for lying wholly outside their scissor.
    std::size_t culled_triangles() const { return culled_triangles_; }

private:
    void draw_command(const Command &command, pipeline::RenderPassBuilder &builder,
                      pipeline::CommandToPipelineAndBindGroupMapper &mapper, const image::ImageStore &images,
                      std::optional<image::ImageId> &current_target);
    ::gpu::Texture stencil_texture(std::uint32_t width, std::uint32_t height) const;
    // Writes the frame's vertices, their copies, their slots and the batched draws' indices.
    void upload_geometry();
    struct FrameGeometryBytes {
        std::uint64_t vertices, slots, indices;
    };

    ::gpu::Device device_;
    ::gpu::Queue queue_;
    ::gpu::Buffer vertex_buffer_;
    std::uint64_t vertex_buffer_capacity_ = 1024;
    std::unordered_map<::gpu::Texture, ::gpu::Texture> image_stencils_;
    std::optional<::gpu::Texture> screen_stencil_;
    std::array<float, 2> view_size_{};
    ::gpu::ShaderModule shader_;
    ::gpu::BindGroupLayout per_draw_layout_;
    ::gpu::BindGroupLayout viewport_layout_;
    ::gpu::PipelineLayout pipeline_layout_;
    std::shared_ptr<pipeline::PipelineCache> pipeline_cache_;
    ::gpu::Texture empty_texture_;
    bool depth_buffer_ = false;
    bool turned_fans_ = true;
    bool lean_pipelines_ = true;
    bool clipped_scissors_ = true;
    std::size_t clipped_commands_ = 0;
    std::size_t banded_commands_ = 0;
    std::size_t culled_triangles_ = 0;
    // Kept from frame to frame, so that a steady frame allocates nothing of its own.
    pipeline::FrameGeometry geometry_;
    ::gpu::Buffer slot_buffer_;
    std::uint64_t slot_buffer_capacity_ = 0;
    ::gpu::Buffer index_buffer_;
    std::uint64_t index_buffer_capacity_ = 0;
    std::vector<::gpu::Buffer> uniform_buffers_;
    pipeline::UniformStorage uniform_storage_;
    pipeline::FrameObjects kept_;
};

} // namespace pictor::renderer::gpu
