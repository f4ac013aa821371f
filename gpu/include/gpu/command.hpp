#pragma once
// Command encoding. Commands are recorded and run when their command buffer is submitted;
// objects a recording uses stay alive until it has run.
#include <gpu/resources.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace gpu {

namespace detail {
struct EncoderState;
}

// A run of indices whose triangles reach only the target's pixel rows [top, bottom], counted from
// the top row; rows that are not finite stand for every row.
struct IndexPiece {
    std::uint32_t index_count = 0;
    float top = 0.0f;
    float bottom = 0.0f;
};

struct RenderPassColorAttachment {
    TextureView view{};
    Operations<Color> ops{};
};

// The stencil aspect of a Stencil8 texture.
struct RenderPassDepthStencilAttachment {
    TextureView view{};
    std::optional<Operations<std::uint32_t>> stencil_ops{};
};

struct RenderPassDescriptor {
    std::string label{};
    std::vector<std::optional<RenderPassColorAttachment>> color_attachments{};
    std::optional<RenderPassDepthStencilAttachment> depth_stencil_attachment{};
};

struct ImageCopyTexture {
    Texture texture{};
    std::uint32_t mip_level = 0;
    Origin3d origin{};
    TextureAspect aspect = TextureAspect::All;
};

struct ImageDataLayout {
    std::uint64_t offset = 0;
    std::optional<std::uint32_t> bytes_per_row{};
    std::optional<std::uint32_t> rows_per_image{};
};

struct ImageCopyBuffer {
    Buffer buffer{};
    ImageDataLayout layout{};
};

// Buffer copies need rows at a multiple of this many bytes, as in WebGPU.
inline constexpr std::uint32_t COPY_BYTES_PER_ROW_ALIGNMENT = 256;

// A render pass records into its encoder until end() or its destruction.
class RenderPass {
public:
    RenderPass(RenderPass &&other) noexcept;
    RenderPass &operator=(RenderPass &&other) noexcept;
    RenderPass(const RenderPass &) = delete;
    RenderPass &operator=(const RenderPass &) = delete;
    ~RenderPass();

    void set_pipeline(const RenderPipeline &pipeline);
    void set_bind_group(std::uint32_t index, const BindGroup &group,
                        std::span<const std::uint32_t> dynamic_offsets = {});
    // size nothing: to the end of the buffer.
    void set_vertex_buffer(std::uint32_t slot, const Buffer &buffer, std::uint64_t offset = 0,
                           std::optional<std::uint64_t> size = {});
    // size nothing: to the end of the buffer. The buffer needs INDEX usage.
    void set_index_buffer(const Buffer &buffer, IndexFormat format, std::uint64_t offset = 0,
                          std::optional<std::uint64_t> size = {});
    // x and y from the top-left corner of the target, as in WebGPU.
    void set_viewport(float x, float y, float width, float height, float min_depth, float max_depth);
    void set_scissor_rect(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height);
    void set_stencil_reference(std::uint32_t reference);
    void set_blend_constant(Color color);
    void draw(std::uint32_t vertex_count, std::uint32_t instance_count = 1, std::uint32_t first_vertex = 0,
              std::uint32_t first_instance = 0);
    // Draws the indices [first_index, first_index + index_count) of the index buffer, each plus
    // base_vertex. The indices must lie inside the bound vertex buffers: they are not checked, as in
    // WebGPU.
    void draw_indexed(std::uint32_t index_count, std::uint32_t instance_count = 1,
                      std::uint32_t first_index = 0, std::int32_t base_vertex = 0,
                      std::uint32_t first_instance = 0);
    // An extension of ours: the indices from first_index on in pieces, one after another, each with
    // the rows its triangles reach. It draws as draw_indexed of all of them, once; a device that
    // replays a pass in bands of rows draws in each band only the pieces that reach its rows.
    void draw_indexed_pieces(std::uint32_t first_index, std::span<const IndexPiece> pieces,
                             std::int32_t base_vertex = 0);
    void end();

private:
    friend class CommandEncoder;
    explicit RenderPass(std::shared_ptr<detail::EncoderState> encoder);
    std::shared_ptr<detail::EncoderState> encoder_{};
};

class CommandEncoder {
public:
    CommandEncoder() = default;
    explicit CommandEncoder(std::shared_ptr<detail::EncoderState> state) : state_(std::move(state)) {}

    RenderPass begin_render_pass(const RenderPassDescriptor &descriptor);
    void copy_texture_to_buffer(const ImageCopyTexture &source, const ImageCopyBuffer &destination,
                                Extent3d copy_size);
    // Copies texels unchanged between two textures of one format (or of formats that differ only in
    // being sRGB), as in WebGPU; the source and the destination are different textures. Between
    // textures that store their texels alike (see TextureDescriptor::stored_like_surface) it is a
    // plain copy of memory on the software driver.
    void copy_texture_to_texture(const ImageCopyTexture &source, const ImageCopyTexture &destination,
                                 Extent3d copy_size);
    // Ends the recording; a recording that broke a rule gives a buffer that does nothing.
    CommandBuffer finish(std::string label = {});

private:
    std::shared_ptr<detail::EncoderState> state_{};
};

} // namespace gpu
