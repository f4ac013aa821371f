// Per-draw uniform slots, bind groups and pipelines of one frame.
#include <pictor/renderer/gpu.hpp>

#include <algorithm>
#include <cstring>

#include <pictor/image_store.hpp>

namespace pictor::renderer::gpu::pipeline {

namespace {

// 224 rounded up to the device's uniform offset alignment (never 0).
std::uint64_t slot_stride_of(const ::gpu::Device &device) {
    const std::uint64_t alignment =
        std::max<std::uint64_t>(1, device.limits().min_uniform_buffer_offset_alignment);
    return alignment * ((UniformArray::size + alignment - 1) / alignment);
}

::gpu::StencilState default_stencil() {
    return ::gpu::StencilState{};
}

// Whether a vertex of the command's ranges has texture coordinates outside the stroke mask's range.
bool has_texcoord_outliers(const Command &command, std::span<const Vertex> vertices) {
    auto outside = [&](const std::optional<VertexRange> &range) {
        if (!range || range->first > vertices.size()) {
            return false;
        }
        bool inside = true;
        // Tested without branches: outliers are rare and come at no predictable place.
        for (const Vertex &v :
             vertices.subspan(range->first, std::min(range->count, vertices.size() - range->first))) {
            inside &= (v.u >= 0.0f) & (v.u <= 1.0f) & (v.v >= 0.0f);
        }
        return !inside;
    };
    if (outside(command.triangles_range)) {
        return true;
    }
    return std::any_of(
        command.vertex_ranges.begin(), command.vertex_ranges.end(),
        [&](const VertexRanges &r) { return outside(r.fill_range) || outside(r.stroke_range); });
}

// The largest power of two of blocks that fits one binding, at most a buffer's slots.
std::uint32_t window_of(const ::gpu::Device &device, std::uint64_t stride) {
    const std::uint64_t fit = device.limits().max_uniform_buffer_binding_size / stride;
    std::uint32_t window = 1;
    while (window * 2 <= fit && window * 2 <= CommandToPipelineAndBindGroupMapper::SLOTS_PER_BUFFER) {
        window *= 2;
    }
    return window;
}

} // namespace

CommandToPipelineAndBindGroupMapper::CommandToPipelineAndBindGroupMapper(
    const ::gpu::Device &device, ::gpu::Texture empty_texture, ::gpu::ShaderModule shader,
    ::gpu::BindGroupLayout per_draw_layout, ::gpu::PipelineLayout pipeline_layout,
    std::shared_ptr<PipelineCache> pipeline_cache, FrameObjects *kept)
    : device_(device), empty_texture_(std::move(empty_texture)), shader_(std::move(shader)),
      per_draw_layout_(std::move(per_draw_layout)), pipeline_layout_(std::move(pipeline_layout)),
      pipeline_cache_(std::move(pipeline_cache)), kept_(kept), stride_(slot_stride_of(device)),
      window_(window_of(device, slot_stride_of(device))) {
    if (kept_ != nullptr) {
        bind_groups_.swap(kept_->frame_groups);
    }
}

CommandToPipelineAndBindGroupMapper::~CommandToPipelineAndBindGroupMapper() {
    if (kept_ != nullptr) {
        bind_groups_.clear();
        bind_groups_.swap(kept_->frame_groups);
    }
}

::gpu::BindGroup
CommandToPipelineAndBindGroupMapper::bind_group_for(std::size_t buffer_index, const image::ImageStore &images,
                                                    const std::optional<ImageOrTexture> &image,
                                                    GlyphTexture glyph_texture) {
    std::optional<ImageOrTexture> glyph_image;
    if (glyph_texture.kind != GlyphTexture::Kind::None) {
        glyph_image = glyph_texture.image;
    }
    const auto [texture, flags] = RenderPassBuilder::bound_texture(images, image, empty_texture_);
    const auto [glyph, glyph_flags] = RenderPassBuilder::bound_texture(images, glyph_image, empty_texture_);
    const ::gpu::Buffer &buffer = uniform_buffers_[buffer_index];
    if (kept_ != nullptr) {
        for (FrameObjects::Group &g : kept_->groups) {
            if (g.buffer == buffer && g.image == texture && g.image_flags == flags && g.glyph == glyph &&
                g.glyph_flags == glyph_flags) {
                g.used = true;
                return g.group;
            }
        }
    }
    auto [image_view, image_sampler] =
        RenderPassBuilder::create_texture_view_and_sampler(device_, texture, flags);
    auto [glyph_view, glyph_sampler] =
        RenderPassBuilder::create_texture_view_and_sampler(device_, glyph, glyph_flags);
    ::gpu::BindGroup group =
        device_.create_bind_group({"",
                                   per_draw_layout_,
                                   {{0, ::gpu::BufferBinding{buffer, 0, window_ * stride_}},
                                    {1, image_view},
                                    {2, image_sampler},
                                    {3, glyph_view},
                                    {4, glyph_sampler}}});
    if (kept_ != nullptr) {
        kept_->groups.push_back({buffer, texture, flags, glyph, glyph_flags, group});
    }
    return group;
}

std::uint64_t CommandToPipelineAndBindGroupMapper::append_block(const UniformArray &block) {
    const std::uint64_t slot = uniforms_.bytes.size() / stride_;
    uniforms_.bytes.insert(uniforms_.bytes.end(), block.bytes.begin(), block.bytes.end());
    uniforms_.bytes.resize(stride_ * (slot + 1), 0);
    return slot;
}

std::uint64_t CommandToPipelineAndBindGroupMapper::slot_of(const UniformArray &block) {
    // The passes of a command, and neighbouring commands, use the same few blocks in turn: the
    // slots of the last two are compared with first, which costs less than hashing.
    for (const std::optional<std::uint64_t> &recent : recent_slots_) {
        if (recent && std::memcmp(uniforms_.bytes.data() + *recent * stride_, block.bytes.data(),
                                  UniformArray::size) == 0) {
            return *recent;
        }
    }
    std::uint64_t slot = 0;
    if (auto found = uniforms_.slots.find(block, uniforms_.bytes, stride_)) {
        slot = *found;
    } else {
        slot = append_block(block);
        uniforms_.slots.set(block, slot, uniforms_.bytes, stride_);
    }
    recent_slots_[next_recent_] = slot;
    next_recent_ = (next_recent_ + 1) % recent_slots_.size();
    return slot;
}

void CommandToPipelineAndBindGroupMapper::pair(const params::Params &first, const params::Params &second) {
    // The pair may give its blocks other slots than the ones last used.
    forget_recent_slots();
    const UniformArray a = UniformArray::from(first);
    const UniformArray b = UniformArray::from(second);
    if (auto found = uniforms_.pairs.find(a, uniforms_.bytes, stride_)) {
        const std::uint64_t slot = *found;
        if (std::equal(b.bytes.begin(), b.bytes.end(),
                       uniforms_.bytes.begin() + std::ptrdiff_t((slot + 1) * stride_))) {
            uniforms_.slots.set(a, slot, uniforms_.bytes, stride_);
            uniforms_.slots.set(b, slot + 1, uniforms_.bytes, stride_);
            return;
        }
    }
    // Both in one window: a pair never starts on a window's last slot.
    if ((uniforms_.bytes.size() / stride_) % window_ == window_ - 1) {
        uniforms_.bytes.resize(uniforms_.bytes.size() + stride_, 0);
    }
    const std::uint64_t slot = append_block(a);
    append_block(b);
    uniforms_.pairs.set(a, slot, uniforms_.bytes, stride_);
    uniforms_.slots.set(a, slot, uniforms_.bytes, stride_);
    uniforms_.slots.set(b, slot + 1, uniforms_.bytes, stride_);
}

void CommandToPipelineAndBindGroupMapper::update_renderpass(
    RenderPassBuilder &builder, const std::optional<::gpu::BlendState> &blend,
    ::gpu::PrimitiveTopology topology, const std::optional<::gpu::StencilState> &stencil,
    std::optional<::gpu::Face> cull_mode, const params::Params &params, const image::ImageStore &images,
    const std::optional<ImageOrTexture> &image, GlyphTexture glyph_texture, DrawHints hints) {
    if (!builder.pass_open_) {
        return;
    }
    const std::uint64_t slot = slot_of(UniformArray::from(params));

    const std::size_t buffer_index = std::size_t(slot / SLOTS_PER_BUFFER);
    // The window of blocks the draw can reach begins at a multiple of the window size.
    const auto offset = std::uint32_t((slot % SLOTS_PER_BUFFER) / window_ * window_ * stride_);
    while (uniform_buffers_.size() < buffer_index + 1) {
        uniform_buffers_.push_back(
            device_.create_buffer({"Fragment Uniform Buffer", stride_ * SLOTS_PER_BUFFER,
                                   ::gpu::BufferUsage::UNIFORM | ::gpu::BufferUsage::COPY_DST}));
    }

    const TextureBinding binding{image, glyph_texture};
    std::size_t group_index = bind_groups_.size();
    for (std::size_t i = 0; i < bind_groups_.size(); ++i) {
        if (bind_groups_[i].buffer_index == buffer_index && bind_groups_[i].binding == binding) {
            group_index = i;
            break;
        }
    }
    if (group_index == bind_groups_.size()) {
        bind_groups_.push_back(
            {binding, buffer_index, bind_group_for(buffer_index, images, image, glyph_texture)});
    }

    PipelineState key;
    key.format = builder.format_;
    key.blend = blend;
    if (builder.target_stencil_) {
        key.stencil = stencil ? *stencil : default_stencil();
    }
    key.write_mask = stencil && !blend ? ::gpu::ColorWrites::NONE : ::gpu::ColorWrites::ALL;
    key.topology = topology;
    key.cull_mode = cull_mode;
    key.glyph_texture = params.glyph_texture_type != 0;
    key.shader_type = params.shader_type;
    key.to_texture = builder.to_texture_;
    key.stroke_discard = may_discard(params);
    key.scissor = scissors(params);
    if (lean_) {
        using namespace params;
        const auto t = params.shader_type;
        // Only the shader types that apply the stroke mask, and the gradient ones, have such code.
        key.full_coverage = hints.full_coverage && t != SHADER_TYPE_TextureCopyUnclipped &&
                            t != SHADER_TYPE_FillColorUnclipped && t != SHADER_TYPE_FilterImage &&
                            t != SHADER_TYPE_Stencil;
        key.linear_gradient =
            hints.linear_gradient && (t == SHADER_TYPE_FillGradient || t == SHADER_TYPE_FillImageGradient);
        // A mask of 1 against a threshold of at most 1 discards nothing.
        key.stroke_discard = key.stroke_discard && !key.full_coverage;
        if (opaque_colour(key, params)) {
            key.blend.reset();
        }
    }

    builder.prepared_ = RenderPassBuilder::DrawState{
        key, {}, bind_groups_[group_index].group, group_index, offset, 0, std::nullopt};
    builder.prepared_slot_ = slot;
    builder.bound_group_ = RenderPassBuilder::BoundGroup{group_index, offset};
    builder.current_pipeline_ = key;
}

::gpu::RenderPipeline CommandToPipelineAndBindGroupMapper::pipeline_for(const PipelineState &key) {
    PipelineCache &cache = *pipeline_cache_;
    auto entry = cache.find(key);
    if (entry == cache.end()) {
        entry = cache
                    .emplace(key, CachedPipeline{create_pipeline(device_, shader_, pipeline_layout_, key,
                                                                 window_, stride_),
                                                 0})
                    .first;
    }
    entry->second.age = 0;
    return entry->second.pipeline;
}

bool CommandToPipelineAndBindGroupMapper::may_discard(const params::Params &params) const {
    using namespace params;
    const auto t = params.shader_type;
    if (t == SHADER_TYPE_TextureCopyUnclipped || t == SHADER_TYPE_FillColorUnclipped ||
        t == SHADER_TYPE_FilterImage) {
        return false; // no stroke mask
    }
    if (!frame_vertices_ || command_ == nullptr) {
        return true;
    }
    // With u in [0, 1], v not negative and a multiplier in [0, 1000] the stroke mask lies in
    // [0, 1]; interpolation strays from the vertices' range only by rounding, far less than 1.
    // A threshold of -1 or below then discards nothing.
    if (!(params.stroke_thr <= -1.0f) || !(params.stroke_mult >= 0.0f && params.stroke_mult <= 1000.0f)) {
        return true;
    }
    if (!command_outliers_) {
        command_outliers_ = has_texcoord_outliers(*command_, *frame_vertices_);
    }
    return *command_outliers_;
}

bool CommandToPipelineAndBindGroupMapper::opaque_colour(const PipelineState &key, const params::Params &params) {
    using namespace params;
    // The fragment colour is the block's colour, or a mix of its two colours, times factors of exactly
    // 1. With alpha exactly 1 (a mix of 1 and 1 is 1 however it is rounded: 1 + t(1 - 1), or
    // (1 - t) + t, whose rounding error stays below half an ulp of 1) the source-over blend takes the
    // destination times 1 - 1 = 0 and the source times 1, which is the source as it stands, so a
    // draw without blending writes the same bytes to a unorm target.
    const auto t = key.shader_type;
    const bool whole = key.full_coverage && !key.scissor && !key.glyph_texture;
    const bool exact = t == SHADER_TYPE_FillColorUnclipped || (t == SHADER_TYPE_FillColor && whole) ||
                       (t == SHADER_TYPE_FillGradient && whole && params.outer_col[3] == 1.0f);
    return exact && params.inner_col[3] == 1.0f && key.blend == ::gpu::BlendState::premultiplied_alpha_blending() &&
           key.write_mask == ::gpu::ColorWrites::ALL &&
           (key.format == ::gpu::TextureFormat::Rgba8Unorm || key.format == ::gpu::TextureFormat::Bgra8Unorm);
}

bool CommandToPipelineAndBindGroupMapper::scissors(const params::Params &params) {
    // With a zero matrix the factor is clamp(0.5 + ext x scale) per axis, 1 once ext x scale >= 1.
    const bool zero_matrix =
        std::all_of(params.scissor_mat.begin(), params.scissor_mat.end(), [](float x) { return x == 0.0f; });
    return !(zero_matrix && params.scissor_ext[0] * params.scissor_scale[0] >= 1.0f &&
             params.scissor_ext[1] * params.scissor_scale[1] >= 1.0f);
}

void CommandToPipelineAndBindGroupMapper::upload_uniforms(const ::gpu::Queue &queue) {
    const std::uint64_t chunk = stride_ * SLOTS_PER_BUFFER;
    const std::uint64_t length = uniforms_.bytes.size();
    const std::uint64_t chunks = (length + chunk - 1) / chunk;
    for (std::uint64_t i = 0; i < uniform_buffers_.size() && i < chunks; ++i) {
        const std::uint64_t begin = i * chunk;
        const std::uint64_t end = std::min(begin + chunk, length);
        queue.write_buffer(uniform_buffers_[i], 0,
                           std::as_bytes(std::span(uniforms_.bytes).subspan(begin, end - begin)));
    }
    uniforms_.bytes.clear();
    forget_recent_slots();
    uniforms_.slots.clear();
    uniforms_.pairs.clear();
}

void FrameObjects::end_frame() {
    auto sweep = [](auto &entries) {
        std::erase_if(entries, [](const auto &e) { return !e.used; });
        for (auto &e : entries) {
            e.used = false;
        }
    };
    sweep(groups);
    sweep(viewports);
}

::gpu::RenderPipeline create_pipeline(const ::gpu::Device &device, const ::gpu::ShaderModule &shader,
                                      const ::gpu::PipelineLayout &layout, const PipelineState &key,
                                      std::uint32_t window_slots, std::uint64_t slot_stride) {
    ::gpu::RenderPipelineDescriptor descriptor;
    descriptor.layout = layout;
    descriptor.vertex = {shader,
                         key.to_texture ? "vs_main_texture" : "vs_main",
                         {{20,
                           ::gpu::VertexStepMode::Vertex,
                           {{::gpu::VertexFormat::Float32x3, 0, 0}, {::gpu::VertexFormat::Float32x2, 12, 1}}},
                          // The slot of each vertex's parameter block.
                          {4, ::gpu::VertexStepMode::Vertex, {{::gpu::VertexFormat::Uint32, 0, 2}}}},
                         vertex_constants(key, window_slots, slot_stride)};
    descriptor.primitive = {key.topology, key.to_texture ? ::gpu::FrontFace::Cw : ::gpu::FrontFace::Ccw,
                            key.cull_mode};
    if (key.stencil) {
        descriptor.depth_stencil = ::gpu::DepthStencilState{::gpu::TextureFormat::Stencil8, false,
                                                            ::gpu::CompareFunction::Always, *key.stencil};
    }
    descriptor.fragment = ::gpu::FragmentState{
        shader, "fs_main", {{key.format, key.blend, key.write_mask}}, fragment_constants(key)};
    return device.create_render_pipeline(descriptor);
}

namespace {

// Stencil-only pipelines that discard nothing read no parameters.
bool reads_parameters(const PipelineState &key) {
    return key.write_mask != ::gpu::ColorWrites::NONE || key.stroke_discard;
}

} // namespace

std::vector<::gpu::ConstantEntry> vertex_constants(const PipelineState &key, std::uint32_t window_slots,
                                                   std::uint64_t slot_stride) {
    if (!reads_parameters(key)) {
        // So that every such pipeline shares one program.
        return {};
    }
    // The shader's block array: window_slots blocks, each padded with vec4s to the slot stride.
    return {{"PARAM_SLOTS", double(window_slots)},
            {"PARAM_PAD", double((slot_stride - 208) / 16)},
            {"PARAM_OFFSET", double(key.param_offset)}};
}

std::vector<::gpu::ConstantEntry> fragment_constants(const PipelineState &key) {
    if (!reads_parameters(key)) {
        // Every stencil-only pipeline that discards nothing shares one trivial fragment stage.
        return {{"COLOR_OUTPUT", 0.0}, {"STROKE_DISCARD", 0.0}};
    }
    return {{"SHADER_TYPE", double(key.shader_type)},
            {"GLYPH_TEXTURE", key.glyph_texture ? 1.0 : 0.0},
            {"STROKE_DISCARD", key.stroke_discard ? 1.0 : 0.0},
            {"COLOR_OUTPUT", key.write_mask != ::gpu::ColorWrites::NONE ? 1.0 : 0.0},
            {"SCISSOR", key.scissor ? 1.0 : 0.0},
            {"FULL_COVERAGE", key.full_coverage ? 1.0 : 0.0},
            {"LINEAR_GRADIENT", key.linear_gradient ? 1.0 : 0.0}};
}

} // namespace pictor::renderer::gpu::pipeline
