/*
 * Records render passes and texture copies into a command list without touching GL, and checks
 * calls as they come. A CommandEncoder and the RenderPass it opens share one EncoderState, whose
 * pass record holds what is bound now, so that a draw can be checked against the pipeline, groups
 * and buffers set before it. A refused draw, state change or copy reports through fail and adds no
 * command. While a pass is open the encoder takes no copy and no second pass; ending the pass
 * lifts this. finish moves the list into a CommandBuffer.
 */
#include "state.hpp"

#include <limits>

#include <gpu/command.hpp>

#include <fmt/format.h>
#include <string_view>

namespace gpu {

namespace {

// Whether a pass or a copy may use the texture: alive, of the encoder's device, of a colour format
// and made with the usage it needs.
bool usable_colour(const detail::EncoderState &e, const std::shared_ptr<detail::TextureState> &t,
                   TextureUsage usage) {
    // A texture of another device is refused because its GL object lives in that device's context.
    // The null test has to come first, as the rest reads through the pointer.
    return t && t->valid() && t->core == e.core && !is_stencil(t->format) && contains(t->usage, usage);
}

} // namespace

RenderPass::RenderPass(std::shared_ptr<detail::EncoderState> encoder) : encoder_(std::move(encoder)) {}
// The moved-from pass is left with a null encoder, so its destructor does not end the pass that
// now belongs to this object.
RenderPass::RenderPass(RenderPass &&other) noexcept : encoder_(std::move(other.encoder_)) {}
RenderPass &RenderPass::operator=(RenderPass &&other) noexcept {
    if (this != &other) {
        // The pass held so far is closed before the new one is taken. In an assignment from the
        // same encoder's begin_render_pass the right side runs first, while the old pass is still
        // open, and is refused; call end before opening the next pass.
        end();
        encoder_ = std::move(other.encoder_);
    }
    return *this;
}
RenderPass::~RenderPass() {
    end();
}

// Attachment errors do not return at once: the pass is opened and recorded even then, so that the
// caller gets a RenderPass whose end has a pass to close. Only a finished encoder or an open pass
// yields a RenderPass without an encoder, on which every method does nothing.
RenderPass CommandEncoder::begin_render_pass(const RenderPassDescriptor &d) {
    auto &e = *state_;
    if (e.finished || e.pass) {
        e.fail("begin_render_pass: the encoder is finished or a pass is open");
        return RenderPass(nullptr);
    }
    const std::string name = detail::object_name("render pass", d.label);
    detail::PassRecord pass;
    detail::BeginPassCommand command;
    bool ok = true;
    auto check_size = [&](const detail::TextureState &t) {
        // A width of 0 means that no attachment has set the size yet. The first usable one sets
        // it, and that size later bounds the viewport and the scissor rectangle.
        if (pass.width == 0) {
            pass.width = t.width;
            pass.height = t.height;
        } else if (t.width != pass.width || t.height != pass.height) {
            e.fail(name + ": attachments differ in size");
            ok = false;
        }
    };
    if (d.color_attachments.size() > e.core->limits.max_color_attachments) {
        e.fail(name + ": too many colour attachments");
        ok = false;
    }
    for (const auto &attachment : d.color_attachments) {
        if (!attachment) {
            // An absent attachment keeps its place in both lists, since set_pipeline compares
            // formats by index. With colour targets 0 and 2 in use, slot 1 holds an empty format.
            pass.color_formats.emplace_back();
            command.colors.emplace_back();
            continue;
        }
        const auto &t = attachment->view.state();
        if (!usable_colour(e, t, TextureUsage::RENDER_ATTACHMENT)) {
            e.fail(name + ": a colour attachment is not a valid colour texture with RENDER_ATTACHMENT usage");
            ok = false;
            continue;
        }
        check_size(*t);
        pass.color_formats.push_back(t->format);
        pass.attachments.push_back(t);
        command.colors.push_back(detail::BeginPassCommand::ColorTarget{t, attachment->ops});
    }
    if (d.depth_stencil_attachment) {
        const auto &t = d.depth_stencil_attachment->view.state();
        if (!t || !t->valid() || t->core != e.core || !is_stencil(t->format) ||
            !d.depth_stencil_attachment->stencil_ops) {
            e.fail(name +
                   ": the stencil attachment must be a valid Stencil8 texture with stencil operations");
            ok = false;
        } else {
            check_size(*t);
            pass.has_stencil = true;
            pass.attachments.push_back(t);
            command.stencil = t;
            command.stencil_ops = d.depth_stencil_attachment->stencil_ops;
        }
    }
    if (ok && pass.attachments.empty()) {
        e.fail(name + ": no attachments");
    }
    // The slot tables get their full size here, so the setters need only compare an index with
    // that size and the draw checks can index them directly.
    pass.groups.resize(e.core->limits.max_bind_groups);
    pass.vertex_buffers.resize(e.core->limits.max_vertex_buffers);
    e.pass = std::move(pass);
    e.commands.emplace_back(std::move(command));
    return RenderPass(state_);
}

void RenderPass::set_pipeline(const RenderPipeline &pipeline) {
    // A null encoder means that the pass was ended, moved away or never opened. Once the encoder
    // is invalid, further calls are dropped without another error. The other recording methods of
    // the pass start with the same test.
    if (!encoder_ || !encoder_->valid) {
        return;
    }
    auto &e = *encoder_;
    const auto &p = pipeline.state();
    if (!p || p->program == 0 || p->core != e.core) {
        return e.fail("set_pipeline: the pipeline is not valid");
    }
    const auto &pass = *e.pass;
    bool formats_match = p->targets.size() == pass.color_formats.size();
    // The sizes are compared first and the loop stops at the first mismatch, so neither list is
    // read past its end.
    for (std::size_t i = 0; formats_match && i < p->targets.size(); ++i) {
        formats_match = pass.color_formats[i] == p->targets[i].format;
    }
    if (!formats_match || p->depth_stencil.has_value() != pass.has_stencil) {
        return e.fail(fmt::format("set_pipeline: {} does not match the pass's attachments",
                                  detail::object_name("render pipeline", p->label)));
    }
    // The record serves the checks of later draws, and the command is what finish hands on; the
    // two have to change together.
    e.pass->pipeline = p;
    e.commands.emplace_back(detail::SetPipelineCommand{p});
}

void RenderPass::set_bind_group(std::uint32_t index, const BindGroup &group,
                                std::span<const std::uint32_t> dynamic_offsets) {
    if (!encoder_ || !encoder_->valid) {
        return;
    }
    auto &e = *encoder_;
    const auto &g = group.state();
    if (index >= e.pass->groups.size()) {
        return e.fail(fmt::format("set_bind_group: index {} is above max_bind_groups", index));
    }
    if (!g || !g->valid || g->core != e.core.get()) {
        return e.fail("set_bind_group: the bind group is not valid");
    }
    // This count must be right before the loop below, which takes each offset by dynamic_index
    // without a range check.
    if (dynamic_offsets.size() != g->layout->dynamic_count()) {
        return e.fail(fmt::format("set_bind_group: {} dynamic offsets for {} dynamic bindings",
                                  dynamic_offsets.size(), g->layout->dynamic_count()));
    }
    for (const auto &[binding, resource] : g->entries) {
        const auto *entry = g->layout->find(binding);
        const auto *type = std::get_if<BufferBindingLayout>(&entry->type);
        if (type == nullptr || !type->has_dynamic_offset) {
            continue;
        }
        const auto &b = std::get<detail::BoundBuffer>(resource);
        const std::uint64_t offset = dynamic_offsets[g->layout->dynamic_index(binding)];
        // The dynamic offset adds to the one fixed in the group. With 256 bytes bound at 256 of a
        // 1024-byte buffer, 512 just fits, as 256 + 512 + 256 is 1024.
        if (offset % e.core->limits.min_uniform_buffer_offset_alignment != 0 ||
            b.offset + offset + b.size > b.buffer->size) {
            return e.fail(fmt::format("set_bind_group: dynamic offset {} of binding {} is misaligned or "
                                      "reaches past the buffer",
                                      offset, binding));
        }
    }
    e.pass->groups[index] = g;
    e.commands.emplace_back(detail::SetBindGroupCommand{index, g, detail::DynamicOffsets(dynamic_offsets)});
}

void RenderPass::set_vertex_buffer(std::uint32_t slot, const Buffer &buffer, std::uint64_t offset,
                                   std::optional<std::uint64_t> size) {
    if (!encoder_ || !encoder_->valid) {
        return;
    }
    auto &e = *encoder_;
    const auto &b = buffer.state();
    if (slot >= e.pass->vertex_buffers.size()) {
        return e.fail(fmt::format("set_vertex_buffer: slot {} is above max_vertex_buffers", slot));
    }
    if (!b || b->id == 0 || b->core != e.core || !contains(b->usage, BufferUsage::VERTEX)) {
        return e.fail("set_vertex_buffer: the buffer is not a valid VERTEX buffer");
    }
    // An offset past the end gives length 0 instead of a wrapped difference, and the next test
    // refuses it by the offset. In that test the subtraction is reached only when the offset is
    // within the size.
    const std::uint64_t length = size.value_or(offset <= b->size ? b->size - offset : 0);
    if (offset % 4 != 0 || offset > b->size || length > b->size - offset) {
        return e.fail("set_vertex_buffer: the range is misaligned or outside the buffer");
    }
    // The command takes the offset only; the length stays in the pass record, where draw measures
    // its vertices against it.
    e.pass->vertex_buffers[slot] = {b, offset, length};
    e.commands.emplace_back(detail::SetVertexBufferCommand{slot, b, offset});
}

void RenderPass::set_viewport(float x, float y, float width, float height, float min_depth, float max_depth) {
    if (!encoder_ || !encoder_->valid) {
        return;
    }
    auto &e = *encoder_;
    const auto &pass = *e.pass;
    // Each test states what must hold, so a NaN makes it false and the viewport is refused. A
    // rectangle that ends exactly on the target's edge passes, and so does an empty one inside it.
    const bool inside = x >= 0 && y >= 0 && width >= 0 && height >= 0 && x + width <= float(pass.width) &&
                        y + height <= float(pass.height);
    const bool depth = min_depth >= 0 && max_depth <= 1 && min_depth <= max_depth;
    if (!inside || !depth) {
        return e.fail(fmt::format("set_viewport: ({}, {}, {}, {}) or its depth range lies outside the target",
                                  x, y, width, height));
    }
    e.commands.emplace_back(detail::SetViewportCommand{x, y, width, height, min_depth, max_depth});
}

void RenderPass::set_scissor_rect(std::uint32_t x, std::uint32_t y, std::uint32_t width,
                                  std::uint32_t height) {
    if (!encoder_ || !encoder_->valid) {
        return;
    }
    auto &e = *encoder_;
    // The sums are taken in 64 bits, since two 32-bit values could wrap: x 4294967295 with width 2
    // would come out as 1.
    if (std::uint64_t(x) + width > e.pass->width || std::uint64_t(y) + height > e.pass->height) {
        return e.fail("set_scissor_rect: the rectangle lies outside the target");
    }
    e.commands.emplace_back(detail::SetScissorCommand{x, y, width, height});
}

void RenderPass::set_stencil_reference(std::uint32_t reference) {
    if (encoder_ && encoder_->valid) {
        encoder_->commands.emplace_back(detail::SetStencilReferenceCommand{reference});
    }
}

void RenderPass::set_blend_constant(Color color) {
    if (encoder_ && encoder_->valid) {
        encoder_->commands.emplace_back(detail::SetBlendConstantCommand{color});
    }
}

void RenderPass::set_index_buffer(const Buffer &buffer, IndexFormat format, std::uint64_t offset,
                                  std::optional<std::uint64_t> size) {
    if (!encoder_ || !encoder_->valid) {
        return;
    }
    auto &e = *encoder_;
    const auto &b = buffer.state();
    if (!b || b->id == 0 || b->core != e.core || !contains(b->usage, BufferUsage::INDEX)) {
        return e.fail("set_index_buffer: the buffer is not a valid INDEX buffer");
    }
    const std::uint64_t length = size.value_or(offset <= b->size ? b->size - offset : 0);
    // The offset must fall on a whole index: 6 is fine for Uint16 and refused for the 4-byte
    // format.
    const std::uint64_t unit = format == IndexFormat::Uint16 ? 2 : 4;
    if (offset % unit != 0 || offset > b->size || length > b->size - offset) {
        return e.fail("set_index_buffer: the range is misaligned or outside the buffer");
    }
    e.pass->index_buffer = {b, format, offset, length};
    e.commands.emplace_back(detail::SetIndexBufferCommand{b, format, offset});
}

namespace {

// What every draw needs: a pipeline, its bind groups with large enough buffers, nothing sampled that
// is drawn into, and a vertex buffer in every slot of the pipeline.
bool check_draw(detail::EncoderState &e, std::string_view what, std::uint32_t first_instance) {
    // The order of the checks matters: the group loop proves that the groups are there and fit the
    // layout, and the two unit loops after it then read through them without a null test.
    const auto &pass = *e.pass;
    const auto &p = pass.pipeline;
    if (!p) {
        e.fail(fmt::format("{}: no pipeline is set", what));
        return false;
    }
    if (first_instance != 0) {
        e.fail(fmt::format("{}: a first instance other than 0 is not supported", what));
        return false;
    }
    const auto &groups = p->layout->groups;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (!pass.groups[i] || !pass.groups[i]->layout->compatible(*groups[i])) {
            e.fail(
                fmt::format("{}: bind group {} is missing or does not fit the pipeline's layout", what, i));
            return false;
        }
    }
    for (const auto &unit : p->uniform_units) {
        const auto *r = pass.groups[unit.group]->find(unit.binding);
        const auto &b = std::get<detail::BoundBuffer>(*r);
        // The bound size counts, not that of the whole buffer: 64 bytes bound out of a 4096-byte
        // buffer are too few for an 80-byte block.
        if (b.size < unit.block_size) {
            e.fail(fmt::format("{}: the buffer at group {} binding {} holds {} bytes, the shader reads {}",
                               what, unit.group, unit.binding, b.size, unit.block_size));
            return false;
        }
    }
    for (const auto &unit : p->texture_units) {
        const auto &t = std::get<std::shared_ptr<detail::TextureState>>(
            *pass.groups[unit.group]->find(unit.texture_binding));
        // Textures are compared by identity with the pass's colour and stencil attachments.
        // Reading a texture while rendering into it is undefined in GL.
        for (const auto &a : pass.attachments) {
            if (a == t) {
                e.fail(fmt::format("{}: a texture is both sampled and drawn into", what));
                return false;
            }
        }
    }
    for (std::size_t slot = 0; slot < p->buffers.size(); ++slot) {
        if (!pass.vertex_buffers[slot].buffer) {
            e.fail(fmt::format("{}: no vertex buffer in slot {}", what, slot));
            return false;
        }
    }
    return true;
}

} // namespace

void RenderPass::draw_indexed(std::uint32_t index_count, std::uint32_t instance_count,
                              std::uint32_t first_index, std::int32_t base_vertex,
                              std::uint32_t first_instance) {
    if (!encoder_ || !encoder_->valid) {
        return;
    }
    auto &e = *encoder_;
    if (!check_draw(e, "draw_indexed", first_instance)) {
        return;
    }
    const auto &index = e.pass->index_buffer;
    if (!index.buffer) {
        return e.fail("draw_indexed: no index buffer is set");
    }
    const std::uint64_t unit = index.format == IndexFormat::Uint16 ? 2 : 4;
    // first_index counts indices within the bound range, and index.size is the length of that
    // range in bytes. For Uint16, first_index 10 and 24 indices need 68 bytes. The 64-bit sum
    // cannot wrap.
    if ((std::uint64_t(first_index) + index_count) * unit > index.size) {
        return e.fail(fmt::format("draw_indexed: indices {} to {} reach past the index buffer", first_index,
                                  std::uint64_t(first_index) + index_count));
    }
    e.commands.emplace_back(
        detail::DrawIndexedCommand{index_count, instance_count, first_index, base_vertex});
}

void RenderPass::draw_indexed_pieces(std::uint32_t first_index, std::span<const IndexPiece> pieces,
                                     std::int32_t base_vertex) {
    if (!encoder_ || !encoder_->valid) {
        return;
    }
    // The pieces are checked as one run from first_index: pieces of 6, 12 and 6 indices make a
    // single draw of 24. The sum is 64-bit so that the limit test below sees the true total.
    std::uint64_t count = 0;
    for (const IndexPiece &piece : pieces) {
        count += piece.index_count;
    }
    if (count > std::numeric_limits<std::uint32_t>::max()) {
        return encoder_->fail("draw_indexed_pieces: more indices than one draw takes");
    }
    // draw_indexed returns nothing, so a list that has not grown is how a refusal shows. Without
    // this test the code below would change an earlier command, or std::get would throw.
    const std::size_t commands = encoder_->commands.size();
    draw_indexed(std::uint32_t(count), 1, first_index, base_vertex, 0);
    if (encoder_->commands.size() == commands) {
        return; // refused
    }
    auto &draw = std::get<detail::DrawIndexedCommand>(encoder_->commands.back());
    // first_piece is a position in the encoder's shared list and has to be read before the insert.
    // finish moves the commands and the pieces together, which keeps these positions right.
    draw.first_piece = std::uint32_t(encoder_->pieces.size());
    draw.piece_count = std::uint32_t(pieces.size());
    encoder_->pieces.insert(encoder_->pieces.end(), pieces.begin(), pieces.end());
}

void RenderPass::draw(std::uint32_t vertex_count, std::uint32_t instance_count, std::uint32_t first_vertex,
                      std::uint32_t first_instance) {
    if (!encoder_ || !encoder_->valid) {
        return;
    }
    auto &e = *encoder_;
    if (!check_draw(e, "draw", first_instance)) {
        return;
    }
    const auto &pass = *e.pass;
    const auto &p = pass.pipeline;
    for (std::size_t slot = 0; slot < p->buffers.size(); ++slot) {
        const auto &layout = p->buffers[slot];
        const auto &bound = pass.vertex_buffers[slot];
        // Per-vertex buffers must reach first_vertex + vertex_count elements, the others one per
        // instance; check_draw has already refused a first instance other than 0.
        const std::uint64_t count = layout.step_mode == VertexStepMode::Vertex
                                        ? std::uint64_t(first_vertex) + vertex_count
                                        : std::uint64_t(instance_count);
        std::uint64_t end = 0;
        for (const auto &a : layout.attributes) {
            // The result is how many bytes of one element are read, which may be less than the
            // stride. Float32x3 at 0 and Float32x2 at 12 give 20.
            end = std::max<std::uint64_t>(end, a.offset + (a.format == VertexFormat::Float32x2   ? 8
                                                           : a.format == VertexFormat::Float32x3 ? 12
                                                           : a.format == VertexFormat::Float32x4 ? 16
                                                                                                 : 4));
        }
        // The last element needs only end bytes, not a whole stride: 4 vertices with stride 32 and
        // end 20 need 3 * 32 + 20 = 116 bytes. The test for count > 0 comes first because count -
        // 1 would wrap.
        if (count > 0 && !layout.attributes.empty() && (count - 1) * layout.array_stride + end > bound.size) {
            return e.fail(fmt::format("draw: the vertex buffer in slot {} is too small", slot));
        }
    }
    e.commands.emplace_back(detail::DrawCommand{vertex_count, instance_count, first_vertex, first_instance});
}

// Can be called repeatedly, and the destructor calls it as well: the first call drops the encoder,
// and later ones return at once. EndPassCommand is recorded even when the encoder is invalid.
void RenderPass::end() {
    if (!encoder_) {
        return;
    }
    if (encoder_->pass) {
        encoder_->pass.reset();
        encoder_->commands.emplace_back(detail::EndPassCommand{});
    }
    encoder_.reset();
}

void CommandEncoder::copy_texture_to_buffer(const ImageCopyTexture &source,
                                            const ImageCopyBuffer &destination, Extent3d size) {
    auto &e = *state_;
    if (e.finished || e.pass) {
        return e.fail("copy_texture_to_buffer: the encoder is finished or a pass is open");
    }
    const auto &t = source.texture.state();
    const auto &b = destination.buffer.state();
    if (!usable_colour(e, t, TextureUsage::COPY_SRC)) {
        return e.fail("copy_texture_to_buffer: the source is not a valid colour texture with COPY_SRC usage");
    }
    if (!b || b->id == 0 || b->core != e.core || !contains(b->usage, BufferUsage::COPY_DST)) {
        return e.fail("copy_texture_to_buffer: the destination is not a valid buffer with COPY_DST usage");
    }
    if (source.mip_level != 0 || source.origin.z != 0 || size.depth_or_array_layers != 1 ||
        source.aspect == TextureAspect::DepthOnly || source.aspect == TextureAspect::StencilOnly) {
        return e.fail("copy_texture_to_buffer: only level 0, layer 0 and all aspects can be copied");
    }
    if (std::uint64_t(source.origin.x) + size.width > t->width ||
        std::uint64_t(source.origin.y) + size.height > t->height) {
        return e.fail("copy_texture_to_buffer: the region lies outside the texture");
    }
    const std::uint32_t texel = bytes_per_texel(t->format);
    const std::uint64_t row = std::uint64_t(size.width) * texel;
    if (!destination.layout.bytes_per_row && size.height > 1) {
        return e.fail("copy_texture_to_buffer: bytes_per_row is needed for more than one row");
    }
    // Only a copy of at most one row gets here without a value, and the row length is then rounded
    // up to the alignment of 256: 100 texels of 4 bytes are 400, which becomes 512.
    const std::uint32_t bytes_per_row = destination.layout.bytes_per_row.value_or(
        std::uint32_t((row + COPY_BYTES_PER_ROW_ALIGNMENT - 1) / COPY_BYTES_PER_ROW_ALIGNMENT *
                      COPY_BYTES_PER_ROW_ALIGNMENT));
    if (bytes_per_row % COPY_BYTES_PER_ROW_ALIGNMENT != 0 || bytes_per_row < row ||
        destination.layout.offset % texel != 0) {
        return e.fail(
            fmt::format("copy_texture_to_buffer: bytes_per_row {} must be a multiple of 256 and hold "
                        "a row of {} bytes",
                        bytes_per_row, row));
    }
    if (size.width > 0 && size.height > 0) {
        // The last row needs no padding: 10 rows of 400 bytes at 512 per row take 9 * 512 + 400 =
        // 5008 bytes. An empty region skips this check, as height - 1 would wrap at 0, but is
        // still recorded.
        const std::uint64_t span_bytes = std::uint64_t(bytes_per_row) * (size.height - 1) + row;
        const std::uint64_t offset = destination.layout.offset;
        const std::uint64_t needed = offset > b->size ? offset : offset + span_bytes;
        if (offset > b->size || span_bytes > b->size - offset) {
            return e.fail(
                fmt::format("copy_texture_to_buffer: {} bytes needed, the buffer has {}", needed, b->size));
        }
    }
    e.commands.emplace_back(detail::CopyTextureToBufferCommand{t, source.origin, b, destination.layout.offset,
                                                               bytes_per_row, size});
}

namespace {

// The format without its sRGB encoding: copies between the two keep the bytes.
TextureFormat linear_of(TextureFormat format) {
    switch (format) {
    case TextureFormat::Rgba8UnormSrgb:
        return TextureFormat::Rgba8Unorm;
    case TextureFormat::Bgra8UnormSrgb:
        return TextureFormat::Bgra8Unorm;
    default:
        return format;
    }
}

} // namespace

void CommandEncoder::copy_texture_to_texture(const ImageCopyTexture &source,
                                             const ImageCopyTexture &destination, Extent3d size) {
    auto &e = *state_;
    if (e.finished || e.pass) {
        return e.fail("copy_texture_to_texture: the encoder is finished or a pass is open");
    }
    const auto &from = source.texture.state();
    const auto &to = destination.texture.state();
    if (!usable_colour(e, from, TextureUsage::COPY_SRC)) {
        return e.fail(
            "copy_texture_to_texture: the source is not a valid colour texture with COPY_SRC usage");
    }
    if (!usable_colour(e, to, TextureUsage::COPY_DST)) {
        return e.fail(
            "copy_texture_to_texture: the destination is not a valid colour texture with COPY_DST usage");
    }
    if (from == to) {
        return e.fail("copy_texture_to_texture: the source and the destination are the same texture");
    }
    // Rgba8UnormSrgb goes into Rgba8Unorm, but not into Bgra8Unorm, whose bytes are in another
    // order.
    if (linear_of(from->format) != linear_of(to->format)) {
        return e.fail(
            fmt::format("copy_texture_to_texture: {} cannot be copied into {}", from->format, to->format));
    }
    for (const ImageCopyTexture *side : {&source, &destination}) {
        if (side->mip_level != 0 || side->origin.z != 0 || side->aspect == TextureAspect::DepthOnly ||
            side->aspect == TextureAspect::StencilOnly) {
            return e.fail("copy_texture_to_texture: only level 0, layer 0 and all aspects can be copied");
        }
    }
    if (size.depth_or_array_layers != 1) {
        return e.fail("copy_texture_to_texture: only one layer can be copied");
    }
    auto inside = [&](const Origin3d &origin, const detail::TextureState &t) {
        return std::uint64_t(origin.x) + size.width <= t.width &&
               std::uint64_t(origin.y) + size.height <= t.height;
    };
    if (!inside(source.origin, *from) || !inside(destination.origin, *to)) {
        return e.fail(
            fmt::format("copy_texture_to_texture: {}x{} from ({}, {}) to ({}, {}) reaches outside a "
                        "texture",
                        size.width, size.height, source.origin.x, source.origin.y, destination.origin.x,
                        destination.origin.y));
    }
    e.commands.emplace_back(
        detail::CopyTextureToTextureCommand{from, source.origin, to, destination.origin, size});
}

// Errors do not stop this: a CommandBuffer always comes back, and valid is copied from the encoder
// only after the two checks have run.
CommandBuffer CommandEncoder::finish(std::string label) {
    auto &e = *state_;
    if (e.pass) {
        e.fail("finish: a render pass is still open");
    }
    if (e.finished) {
        e.fail("finish: the encoder is already finished");
    }
    e.finished = true;
    auto buffer = std::make_shared<detail::CommandBufferState>();
    buffer->core = e.core;
    buffer->label = std::move(label);
    // The lists are moved out, not copied, and finished keeps the encoder from recording a new
    // pass or copy afterwards.
    buffer->commands = std::move(e.commands);
    buffer->pieces = std::move(e.pieces);
    buffer->valid = e.valid;
    return CommandBuffer(std::move(buffer));
}

} // namespace gpu
