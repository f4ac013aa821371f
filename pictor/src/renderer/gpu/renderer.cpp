// The GPU renderer: the objects it owns across frames and the frame loop.
#include <pictor/renderer/gpu.hpp>

#include <bit>

#include <pictor/image_store.hpp>
#include <pictor/renderer/gpu_draw.hpp>
#include <pictor/renderer/gpu_shader.hpp>

namespace pictor::renderer::gpu {

namespace {

using ::gpu::ShaderStage;

// The command's images are all in the store (or it names none).
bool images_present(const Command &command, const image::ImageStore &images) {
    if (command.image && texture_of(images, *command.image) == nullptr) {
        return false;
    }
    // The glyph texture's image id counts as a reference when its kind is not None, so a None kind
    // passes here whatever id it holds.
    if (command.glyph_texture.kind != GlyphTexture::Kind::None &&
        texture_of(images, command.glyph_texture.image) == nullptr) {
        return false;
    }
    return true;
}

// Compares textures rather than image ids, because the target may be the screen, which has no id.
// One test then covers both kinds of target, and an image or glyph texture that is missing from
// the store counts as no match.
bool samples_target(const Command &command, const image::ImageStore &images, const ::gpu::Texture &target) {
    // These two tags are answered before any lookup, so such commands go on to the dispatch even
    // when they name the target's own texture.
    if (command.tag() == 0 || command.tag() == 7) {
        return false;
    }
    const ::gpu::Texture *image = command.image ? texture_of(images, *command.image) : nullptr;
    const ::gpu::Texture *glyph = command.glyph_texture.kind != GlyphTexture::Kind::None
                                      ? texture_of(images, command.glyph_texture.image)
                                      : nullptr;
    return (image != nullptr && *image == target) || (glyph != nullptr && *glyph == target);
}

// An absent range fits. The test subtracts instead of adding, since first + count could wrap round
// and look small; checking first beforehand keeps the subtraction from going below zero. With 100
// vertices, first 90 and count 10 fit (10 <= 10), count 11 does not, and an empty range at first
// 100 still passes.
bool range_fits(const std::optional<VertexRange> &range, std::size_t vertex_count) {
    return !range || (range->first <= vertex_count && range->count <= vertex_count - range->first);
}

// Every vertex range of the command lies inside the frame's vertices.
bool ranges_fit(const Command &command, std::size_t vertex_count) {
    for (const VertexRanges &r : command.vertex_ranges) {
        if (!range_fits(r.fill_range, vertex_count) || !range_fits(r.stroke_range, vertex_count)) {
            return false;
        }
    }
    return range_fits(command.triangles_range, vertex_count);
}

} // namespace

GpuRenderOutput GpuRenderOutput::from(const ::gpu::Texture &texture) {
    return {texture, texture.create_view(), texture.width(), texture.height(), texture.format()};
}

// Builds what does not depend on the output's size; the screen stencil waits for render(). The
// body has to use the members device_ and queue_, as the parameters have been moved from by then.
GpuRenderer::GpuRenderer(::gpu::Device device, ::gpu::Queue queue)
    : device_(std::move(device)), queue_(std::move(queue)),
      pipeline_cache_(std::make_shared<pipeline::PipelineCache>()) {
    shader_ = device_.create_shader_module(shader_module_descriptor());

    // A 1x1 texture that render() hands to the mapper each frame. COPY_DST is what permits the
    // write_texture call below to fill it.
    empty_texture_ =
        device_.create_texture({.label = "empty",
                                .size = {1, 1, 1},
                                .mip_level_count = 1,
                                .sample_count = 1,
                                .dimension = ::gpu::TextureDimension::D2,
                                .format = ::gpu::TextureFormat::Rgba8Unorm,
                                .usage = ::gpu::TextureUsage::COPY_DST | ::gpu::TextureUsage::TEXTURE_BINDING,
                                .view_formats = {}});
    // One opaque red texel in RGBA order. The 4 in the write below is the length of a row in
    // bytes: one texel of four 8-bit channels.
    const std::uint8_t texel[4] = {255, 0, 0, 255};
    queue_.write_texture({empty_texture_}, std::as_bytes(std::span(texel)), {0, 4, std::nullopt}, {1, 1, 1});

    viewport_layout_ = device_.create_bind_group_layout(
        {"Bind Group Layout for Viewport uniform", {{0, ShaderStage::VERTEX, ::gpu::BufferBindingLayout{}}}});
    // Binding 0 is a buffer seen by both shader stages; after it come two texture and sampler
    // pairs, at 1 and 2 and at 3 and 4, for the fragment stage. These numbers and stages have to
    // agree with the shader module's declarations.
    per_draw_layout_ =
        device_.create_bind_group_layout({"",
                                          {{0, ShaderStage::VERTEX | ShaderStage::FRAGMENT,
                                            ::gpu::BufferBindingLayout{true, UniformArray::size}},
                                           {1, ShaderStage::FRAGMENT, ::gpu::TextureBindingLayout{}},
                                           {2, ShaderStage::FRAGMENT, ::gpu::SamplerBindingLayout{}},
                                           {3, ShaderStage::FRAGMENT, ::gpu::TextureBindingLayout{}},
                                           {4, ShaderStage::FRAGMENT, ::gpu::SamplerBindingLayout{}}}});
    // The position in this list is the group index: the viewport is group 0 and the per-draw
    // bindings are group 1. Swapping them would break the match with the shader.
    pipeline_layout_ = device_.create_pipeline_layout({"", {viewport_layout_, per_draw_layout_}});

    // Starts at the capacity the member already holds; upload_geometry() replaces the buffer when
    // a frame needs more. COPY_DST is required by the queue writes made there.
    vertex_buffer_ = device_.create_buffer({"Vertex Buffer", vertex_buffer_capacity_,
                                            ::gpu::BufferUsage::VERTEX | ::gpu::BufferUsage::COPY_DST});
}

::gpu::Texture GpuRenderer::stencil_texture(std::uint32_t width, std::uint32_t height) const {
    // Usage is RENDER_ATTACHMENT alone, so the texture can be neither sampled nor copied. Size and
    // sample count have to match the colour target it is attached with.
    return device_.create_texture({.label = "Stencil buffer",
                                   .size = {width, height, 1},
                                   .mip_level_count = 1,
                                   .sample_count = 1,
                                   .dimension = ::gpu::TextureDimension::D2,
                                   .format = ::gpu::TextureFormat::Stencil8,
                                   .usage = ::gpu::TextureUsage::RENDER_ATTACHMENT,
                                   .view_formats = {}});
}

// Works in two stages: the commands are first recorded into the builder, the mapper and geometry_,
// and the pass is encoded once the whole frame's geometry is known and uploaded. The finished
// command buffer is returned to the caller, not submitted here.
std::optional<::gpu::CommandBuffer> GpuRenderer::render(const ::gpu::Texture &output_texture,
                                                        const image::ImageStore &images,
                                                        std::span<const Vertex> vertices,
                                                        std::vector<Command> commands) {
    // Leaves before any state changes, so after an empty frame the counters still show the
    // previous one and the cached pipelines do not age.
    if (commands.empty()) {
        return std::nullopt;
    }
    const GpuRenderOutput output = GpuRenderOutput::from(output_texture);
    clipped_commands_ = 0;
    view_size_ = {float(output.width), float(output.height)};

    // The stencil is kept while the output's size stays the same; a change of either dimension,
    // say 800x600 to 800x601, makes a new one. The reset drops the old reference before the new
    // texture is created.
    if (!screen_stencil_ || screen_stencil_->width() != output.width ||
        screen_stencil_->height() != output.height) {
        screen_stencil_.reset();
        screen_stencil_ = stencil_texture(output.width, output.height);
    }

    ::gpu::CommandEncoder encoder = device_.create_command_encoder();
    {
        // The enclosing block ends the lives of the builder and the mapper, which both hold a
        // pointer to kept_, before kept_.end_frame() and encoder.finish() run.
        pipeline::RenderPassBuilder builder(device_, encoder, view_size_, viewport_layout_, vertex_buffer_,
                                            output, screen_stencil_, depth_buffer_, &kept_);
        // Commands that come before the first SetRenderTarget draw to the screen; current_target
        // starts empty to agree with this.
        builder.set_render_target_screen();
        builder.set_turned_fans(turned_fans_);
        pipeline::CommandToPipelineAndBindGroupMapper mapper(
            device_, empty_texture_, shader_, per_draw_layout_, pipeline_layout_, pipeline_cache_, &kept_);
        // The uniform buffers and their storage are lent to the mapper for the frame and taken
        // back after upload_uniforms(), so they are reused from frame to frame. Between the two
        // points the members are moved-from and must not be read.
        mapper.adopt_uniform_buffers(std::move(uniform_buffers_));
        mapper.adopt_uniform_storage(std::move(uniform_storage_));
        mapper.set_frame_vertices(vertices);
        mapper.set_lean_pipelines(lean_pipelines_);
        geometry_.reset(vertices, mapper.window_slots());
        builder.set_frame(&geometry_, &mapper);
        std::optional<image::ImageId> current_target;
        for (const Command &command : commands) {
            // A command reaching past the frame's vertices is skipped rather than read out of bounds.
            if (ranges_fit(command, vertices.size())) {
                // The mapper holds a pointer into commands, replaced for each command and cleared
                // after the loop. A command that draw_command() skips still gets its begin and end
                // calls, so the two stay paired.
                mapper.set_current_command(&command);
                builder.begin_command();
                draw_command(command, builder, mapper, images, current_target);
                builder.end_command();
            }
        }
        mapper.set_current_command(nullptr);
        builder.end_pass();
        banded_commands_ = builder.banded_commands();
        // Has to come before encode(): it may replace the vertex, slot and index buffers with
        // larger ones, and encode() must be given the handles that hold this frame's data.
        upload_geometry();
        builder.encode(vertex_buffer_, slot_buffer_, index_buffer_);
        culled_triangles_ = builder.culled_triangles();
        mapper.upload_uniforms(queue_);
        uniform_buffers_ = mapper.release_uniform_buffers();
        uniform_storage_ = mapper.release_uniform_storage();
    }
    kept_.end_frame();
    ::gpu::CommandBuffer buffer = encoder.finish();

    // Each non-empty frame adds one to every entry's age. An entry left to age from 0 survives at
    // 256 and is erased on the next frame, at 257. Since erase() returns the following entry, the
    // iterator is advanced by hand only when nothing was erased.
    for (auto entry = pipeline_cache_->begin(); entry != pipeline_cache_->end();) {
        entry->second.age += 1;
        if (entry->second.age > 256) {
            entry = pipeline_cache_->erase(entry);
        } else {
            ++entry;
        }
    }
    return buffer;
}

namespace {

// Grows a buffer to the next power of two at or above `bytes`; it never shrinks.
void grow(const ::gpu::Device &device, ::gpu::Buffer &buffer, std::uint64_t &capacity, std::uint64_t bytes,
          const char *label, ::gpu::BufferUsage usage) {
    // Also creates the buffer when there is none yet, at 4 bytes or more even for zero `bytes`, so
    // that a frame without data still has a buffer to bind. A need of 5000 bytes over a capacity
    // of 4096 gives 8192. The old contents are not carried over, so the caller has to write
    // everything again.
    if (bytes > capacity || !buffer) {
        capacity = std::max<std::uint64_t>(capacity, std::bit_ceil(std::max<std::uint64_t>(bytes, 4)));
        buffer = device.create_buffer({label, capacity, usage | ::gpu::BufferUsage::COPY_DST});
    }
}

} // namespace

void GpuRenderer::upload_geometry() {
    // Comes before the sizes are taken and the slots written. The argument is the count of the
    // frame's own vertices, which is also the index where the extra ones begin in the buffer.
    geometry_.settle_slots(geometry_.vertices.size());
    const FrameGeometryBytes sizes{geometry_.vertex_count() * sizeof(Vertex),
                                   geometry_.slots.size() * sizeof(std::uint32_t),
                                   geometry_.indices.size() * sizeof(std::uint32_t)};
    // Rounds up to a power of two, so a slowly growing scene does not reallocate each frame: 70000
    // bytes gives 131072. The new buffer starts without the old data, which the full writes below
    // make up for.
    if (sizes.vertices > vertex_buffer_capacity_) {
        vertex_buffer_capacity_ = std::bit_ceil(sizes.vertices);
        vertex_buffer_ = device_.create_buffer({"Main Vertex Buffer", vertex_buffer_capacity_,
                                                ::gpu::BufferUsage::VERTEX | ::gpu::BufferUsage::COPY_DST});
    }
    // The frame's vertices in one write from offset 0, issued even when there are none; copies after.
    queue_.write_buffer(vertex_buffer_, 0, std::as_bytes(geometry_.vertices));
    // The extra vertices follow the frame's own directly: after 100 frame vertices, extra vertex i
    // lies at index 100 + i. The size compared above must therefore cover both groups.
    if (!geometry_.extra.empty()) {
        queue_.write_buffer(vertex_buffer_, geometry_.vertices.size_bytes(),
                            std::as_bytes(std::span(geometry_.extra)));
    }
    grow(device_, slot_buffer_, slot_buffer_capacity_, sizes.slots, "Vertex Slot Buffer",
         ::gpu::BufferUsage::VERTEX);
    queue_.write_buffer(slot_buffer_, 0, std::as_bytes(std::span(geometry_.slots)));
    grow(device_, index_buffer_, index_buffer_capacity_, sizes.indices, "Index Buffer",
         ::gpu::BufferUsage::INDEX);
    queue_.write_buffer(index_buffer_, 0, std::as_bytes(std::span(geometry_.indices)));
}

// Filters the command first, then adjusts its clipping, then dispatches on its kind. Skipped
// commands return silently. current_target is both read and updated, and carries the bound image
// from one command to the next.
void GpuRenderer::draw_command(const Command &command, pipeline::RenderPassBuilder &builder,
                               pipeline::CommandToPipelineAndBindGroupMapper &mapper,
                               const image::ImageStore &images,
                               std::optional<image::ImageId> &current_target) {
    // A command naming an image that is not in the store is skipped.
    if (command.tag() != 7 && !images_present(command, images)) {
        return;
    }
    // So is a draw that samples the texture it draws into: the target cannot be read meanwhile.
    if (samples_target(command, images, builder.target_texture())) {
        return;
    }
    // Runs before the dispatch so that the draw below sees the result in the builder. A true
    // result is merely counted for the frame; the command is still drawn, and reach_finer() runs
    // either way.
    if (clipped_scissors_) {
        if (draw::clip_to_scissor(command, builder)) {
            ++clipped_commands_;
        }
        draw::reach_finer(command, builder);
    }
    // The branches are chosen at compile time because each kind has different fields. A kind with
    // no branch here compiles to nothing and draws nothing.
    std::visit(
        [&](const auto &kind) {
            using K = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<K, kind::SetRenderTarget>) {
                if (const image::ImageId *id = kind.target.image_id()) {
                    // The target image's existing pixels are loaded, not cleared. current_target
                    // changes only when the switch succeeds; otherwise it keeps the earlier image.
                    if (builder.set_render_target_image(images, *id, pipeline::ColorLoad::load(),
                                                        image_stencils_)) {
                        current_target = *id;
                    }
                } else {
                    builder.set_render_target_screen();
                    current_target.reset();
                }
            } else if constexpr (std::is_same_v<K, kind::ClearRect>) {
                draw::clear_rect(images, kind.color, command, mapper, builder);
            } else if constexpr (std::is_same_v<K, kind::ConvexFill>) {
                draw::convex_fill(command, mapper, builder, kind.params, images);
            } else if constexpr (std::is_same_v<K, kind::ConcaveFill>) {
                draw::concave_fill(command, mapper, builder, kind.stencil_params, kind.fill_params, images);
            } else if constexpr (std::is_same_v<K, kind::Stroke>) {
                draw::stroke(command, mapper, builder, kind.params, images);
            } else if constexpr (std::is_same_v<K, kind::StencilStroke>) {
                draw::stencil_stroke(command, mapper, builder, kind.params1, kind.params2, images);
            } else if constexpr (std::is_same_v<K, kind::Triangles>) {
                draw::triangles(command, mapper, builder, kind.params, images);
            } else if constexpr (std::is_same_v<K, kind::CopyImage>) {
                // A copy that names no image copies nothing.
                if (command.image) {
                    builder.copy_to_target(*texture_of(images, *command.image));
                }
            } else if constexpr (std::is_same_v<K, kind::FilterImage>) {
                // A filter whose glyph texture names an absent image is dropped, while one without
                // a glyph texture goes ahead. The blur also receives current_target, the image
                // last bound by SetRenderTarget, or empty for the screen.
                if (command.glyph_texture.kind == GlyphTexture::Kind::None ||
                    texture_of(images, command.glyph_texture.image) != nullptr) {
                    draw::gaussian_blur_filter(device_, current_target, images, command, kind.blur_sigma,
                                               builder, mapper, kind.target, image_stencils_);
                }
            }
        },
        command.kind);
}

} // namespace pictor::renderer::gpu
