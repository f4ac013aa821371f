#pragma once
// Pipeline keys, render passes and the per-draw binding of the GPU renderer.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include <gpu/command.hpp>
#include <gpu/device.hpp>
#include <gpu/resources.hpp>

#include <pictor/image.hpp>
#include <pictor/renderer/params.hpp>
#include <pictor/renderer/renderer.hpp>

namespace pictor::image {
class ImageStore;
}

namespace pictor::renderer::gpu {

struct GpuRenderOutput;

// A texture of the store's images, as the GPU renderer makes it.
class GpuTexture : public renderer::Texture {
public:
    explicit GpuTexture(::gpu::Texture texture) : texture(std::move(texture)) {}
    ::gpu::Texture texture;
};

// The texture of an image of the store, or nothing when the image is not there.
const ::gpu::Texture *texture_of(const image::ImageStore &images, image::ImageId id);

struct CachedPipeline {
    ::gpu::RenderPipeline pipeline;
    // Frames since the pipeline was last set; 0 when set.
    std::uint32_t age = 0;
};

namespace pipeline {

struct PipelineState {
    ::gpu::TextureFormat format = ::gpu::TextureFormat::Rgba8Unorm;
    std::optional<::gpu::BlendState> blend;
    ::gpu::ColorWrites write_mask = ::gpu::ColorWrites::ALL;
    ::gpu::PrimitiveTopology topology = ::gpu::PrimitiveTopology::TriangleList;
    std::optional<::gpu::Face> cull_mode;
    std::optional<::gpu::StencilState> stencil;
    bool glyph_texture = false;
    bool to_texture = false;
    std::uint8_t shader_type = 0;
    // False when no fragment of the draws can fall below the stroke threshold, so the pipeline's
    // fragment stage has no discard (the driver may then test the stencil before shading).
    bool stroke_discard = true;
    // False when the parameter block's scissor factor is 1 for every fragment (no scissor).
    bool scissor = true;

    friend bool operator==(const PipelineState &, const PipelineState &) = default;
};

struct PipelineStateHash {
    std::size_t operator()(const PipelineState &state) const;
};

using PipelineCache = std::unordered_map<PipelineState, CachedPipeline, PipelineStateHash>;

// An image of the store, or a raw texture (the blur's intermediate one).
using ImageOrTexture = std::variant<image::ImageId, ::gpu::Texture>;

struct TextureBinding {
    std::optional<ImageOrTexture> image;
    GlyphTexture glyph_texture;

    friend bool operator==(const TextureBinding &, const TextureBinding &) = default;
};

// The frame's uniform bytes and the slot of every distinct 224-byte block.
struct UniformStorage {
    struct BlockHash {
        std::size_t operator()(const UniformArray &block) const;
    };
    std::vector<std::uint8_t> bytes;
    std::unordered_map<UniformArray, std::uint64_t, BlockHash> slots;
};

// The blend state of a command: its four factors, each with the add operation.
::gpu::BlendState blend_state(const Command &command);
::gpu::BlendFactor blend_factor(BlendFactor factor);

// The stencil states of the draw passes (reference 0 throughout).
::gpu::StencilState count_windings();
::gpu::StencilState outside_only(FillRule fill_rule);
::gpu::StencilState cover_and_reset(FillRule fill_rule);
::gpu::StencilState stroke_base();
::gpu::StencilState stroke_fringe();
::gpu::StencilState stroke_reset();

using ColorLoad = ::gpu::LoadOp<::gpu::Color>;

// Opens and switches the render passes of one frame; caches what the open pass has bound.
class RenderPassBuilder {
public:
    RenderPassBuilder(const ::gpu::Device &device, ::gpu::CommandEncoder &encoder,
                      std::array<float, 2> view_size, const ::gpu::BindGroupLayout &viewport_layout,
                      ::gpu::Buffer vertex_buffer, const GpuRenderOutput &output,
                      std::optional<::gpu::Texture> output_stencil, bool depth_buffer);
    RenderPassBuilder(const RenderPassBuilder &) = delete;
    RenderPassBuilder &operator=(const RenderPassBuilder &) = delete;
    ~RenderPassBuilder();

    void set_render_target_screen();
    // False, switching nothing, when the image is not in the store. The image's stencil comes
    // from (or is added to) `image_stencils`.
    bool set_render_target_image(const image::ImageStore &images, image::ImageId id, ColorLoad load,
                                 std::unordered_map<::gpu::Texture, ::gpu::Texture> &image_stencils);
    void set_render_target_texture(const ::gpu::Texture &texture, std::optional<::gpu::Texture> stencil,
                                   ColorLoad load);
    void recreate_render_pass(ColorLoad load);
    // Ends the open pass, if any.
    void end_pass();

    static ::gpu::BindGroup create_viewport_bind_group(const ::gpu::Device &device, float width, float height,
                                                       const ::gpu::BindGroupLayout &layout);
    static std::pair<::gpu::TextureView, ::gpu::Sampler>
    create_texture_view_and_sampler(const ::gpu::Device &device, const image::ImageStore &images,
                                    const std::optional<ImageOrTexture> &image,
                                    const ::gpu::Texture &empty_texture);

    // Draws vertices [first, first + count) with one instance on the open pass.
    void draw(const VertexRange &range);

    // What the open pass has bound.
    struct BoundGroup {
        std::size_t index = 0;
        std::uint32_t offset = 0;
        friend bool operator==(const BoundGroup &, const BoundGroup &) = default;
    };
    const std::optional<BoundGroup> &bound_group() const { return bound_group_; }
    const std::optional<PipelineState> &current_pipeline() const { return current_pipeline_; }
    bool has_stencil() const { return target_stencil_.has_value(); }
    bool to_texture() const { return to_texture_; }
    ::gpu::TextureFormat format() const { return format_; }
    std::array<float, 2> view_size() const { return view_size_; }
    bool pass_open() const { return pass_.has_value(); }
    const ::gpu::Texture &target_texture() const { return target_texture_; }

private:
    friend class CommandToPipelineAndBindGroupMapper;
    void switch_view_size(std::array<float, 2> size);

    ::gpu::Device device_;
    ::gpu::CommandEncoder *encoder_;
    std::optional<::gpu::RenderPass> pass_;
    ::gpu::TextureView output_view_;
    ::gpu::Texture output_texture_;
    std::optional<::gpu::Texture> output_stencil_;
    ::gpu::TextureView target_view_;
    ::gpu::Texture target_texture_;
    std::optional<::gpu::Texture> target_stencil_;
    std::array<float, 2> view_size_{};
    std::array<float, 2> output_size_{};
    ::gpu::BindGroupLayout viewport_layout_;
    ::gpu::BindGroup viewport_group_;
    ::gpu::Buffer vertex_buffer_;
    ::gpu::TextureFormat format_;
    ::gpu::TextureFormat output_format_;
    bool to_texture_ = false;
    bool depth_buffer_ = false;
    std::optional<BoundGroup> bound_group_;
    std::optional<std::uint32_t> stencil_reference_;
    std::optional<PipelineState> current_pipeline_;
};

// Turns each draw's state into a uniform slot, a bind group and a pipeline, per frame.
class CommandToPipelineAndBindGroupMapper {
public:
    CommandToPipelineAndBindGroupMapper(const ::gpu::Device &device, ::gpu::Texture empty_texture,
                                        ::gpu::ShaderModule shader, ::gpu::BindGroupLayout per_draw_layout,
                                        ::gpu::PipelineLayout pipeline_layout,
                                        std::shared_ptr<PipelineCache> pipeline_cache);

    static constexpr std::uint64_t SLOTS_PER_BUFFER = 1024;

    // Prepares the open pass for one draw: stencil reference, uniform slot, bind group, pipeline.
    void update_renderpass(RenderPassBuilder &builder, const std::optional<::gpu::BlendState> &blend,
                           ::gpu::PrimitiveTopology topology,
                           const std::optional<::gpu::StencilState> &stencil,
                           std::optional<::gpu::Face> cull_mode, const params::Params &params,
                           const image::ImageStore &images, const std::optional<ImageOrTexture> &image,
                           GlyphTexture glyph_texture);
    // Writes the frame's uniform blocks, one write per buffer, and forgets them.
    void upload_uniforms(const ::gpu::Queue &queue);

    // The ascending indices of the frame's vertices whose texture coordinates leave the stroke
    // mask's range (u outside [0, 1], v below 0, or not a number). Until it is given, and for
    // draws outside a command, every draw is prepared as one whose fragments may be discarded.
    void set_texcoord_outliers(std::vector<std::size_t> outliers);
    // The command whose draws come next, or none.
    void set_current_command(const Command *command) { command_ = command; }
    // Whether a draw of the current command with these parameters may discard fragments.
    bool may_discard(const params::Params &params) const;
    // Whether the parameters' scissor factor can be below 1 anywhere.
    static bool scissors(const params::Params &params);

    std::uint64_t slot_stride() const { return stride_; }
    const std::vector<::gpu::Buffer> &uniform_buffers() const { return uniform_buffers_; }
    std::size_t bind_group_count() const { return bind_groups_.size(); }
    std::size_t uniform_bytes() const { return uniforms_.bytes.size(); }

private:
    struct BindGroupEntry {
        TextureBinding binding;
        std::size_t buffer_index = 0;
        ::gpu::BindGroup group;
    };

    ::gpu::Device device_;
    ::gpu::Texture empty_texture_;
    ::gpu::ShaderModule shader_;
    ::gpu::BindGroupLayout per_draw_layout_;
    ::gpu::PipelineLayout pipeline_layout_;
    std::shared_ptr<PipelineCache> pipeline_cache_;
    std::vector<BindGroupEntry> bind_groups_;
    std::vector<::gpu::Buffer> uniform_buffers_;
    UniformStorage uniforms_;
    std::uint64_t stride_ = 0;
    std::optional<std::vector<std::size_t>> outliers_;
    const Command *command_ = nullptr;
};

// The fragment constants of a key (see the shader source).
std::vector<::gpu::ConstantEntry> fragment_constants(const PipelineState &key);

// The render pipeline of a key.
::gpu::RenderPipeline create_pipeline(const ::gpu::Device &device, const ::gpu::ShaderModule &shader,
                                      const ::gpu::PipelineLayout &layout, const PipelineState &key);

} // namespace pipeline
} // namespace pictor::renderer::gpu
