/*
 * Brings uploads and recorded commands to the device's OpenGL context. The two write calls check
 * their arguments and upload at once, while submit checks each command buffer, settles the zeros
 * its buffers are still owed and hands its commands to the replay. New buffers are zeroed late:
 * zero_pending marks one whose zeros have not been written, and it is cleared without them where a
 * write or copy covers every byte. Errors are reported through the core, and submit then goes on
 * with the next command buffer.
 */
#include "state.hpp"

#include <gpu/device.hpp>

#include <fmt/format.h>

namespace gpu {
namespace {

// Looks into four kinds of command and takes the others to use no buffer, so a new command that
// holds one needs a branch both here and in settle_zero. A state other than Unmapped counts as
// mapped, and an empty pointer does not.
bool uses_mapped_buffer(const detail::Command &command) {
    auto busy = [](const std::shared_ptr<detail::BufferState> &b) {
        return b && b->map_state != MapState::Unmapped;
    };
    if (const auto *c = std::get_if<detail::CopyTextureToBufferCommand>(&command)) {
        return busy(c->buffer);
    }
    if (const auto *c = std::get_if<detail::SetVertexBufferCommand>(&command)) {
        return busy(c->buffer);
    }
    if (const auto *c = std::get_if<detail::SetIndexBufferCommand>(&command)) {
        return busy(c->buffer);
    }
    if (const auto *c = std::get_if<detail::SetBindGroupCommand>(&command)) {
        for (const auto &[binding, resource] : c->group->entries) {
            if (const auto *b = std::get_if<detail::BoundBuffer>(&resource); b && busy(b->buffer)) {
                return true;
            }
        }
    }
    return false;
}

// Buffers that a command reads or partly writes get their zeros before it runs.
void settle_zero(const detail::Command &command) {
    auto settle = [](const std::shared_ptr<detail::BufferState> &b) {
        if (b) {
            // The qualified name picks the function for a single buffer, not this one for
            // commands.
            detail::settle_zero(*b);
        }
    };
    if (const auto *c = std::get_if<detail::CopyTextureToBufferCommand>(&command)) {
        // A copy that writes every byte of the buffer leaves nothing to zero (read-backs are such).
        if (c->buffer && c->buffer->zero_pending && c->offset == 0 && c->size.width > 0 &&
            c->size.height > 0) {
            // A copy of 64 by 16 texels of 4 bytes has rows of 256 bytes. With bytes_per_row at
            // 256 it writes 4096 bytes and so fills a buffer of exactly that size.
            const std::uint64_t row = std::uint64_t(c->size.width) * bytes_per_texel(c->texture->format);
            // With a single row there is no gap to leave behind, whatever bytes_per_row says.
            const bool gapless = c->bytes_per_row == row || c->size.height == 1;
            if (gapless && row * c->size.height == c->buffer->size) {
                // Cleared before the settle call below, so that no zeros are written just to be
                // overwritten.
                c->buffer->zero_pending = false;
            }
        }
        settle(c->buffer);
    } else if (const auto *c = std::get_if<detail::SetVertexBufferCommand>(&command)) {
        settle(c->buffer);
    } else if (const auto *c = std::get_if<detail::SetIndexBufferCommand>(&command)) {
        settle(c->buffer);
    } else if (const auto *c = std::get_if<detail::SetBindGroupCommand>(&command)) {
        for (const auto &[binding, resource] : c->group->entries) {
            if (const auto *b = std::get_if<detail::BoundBuffer>(&resource)) {
                settle(b->buffer);
            }
        }
    }
}

} // namespace

void Queue::write_buffer(const Buffer &buffer, std::uint64_t offset, std::span<const std::byte> data) const {
    const auto &b = buffer.state();
    if (!b || b->id == 0 || b->core != core_ || !contains(b->usage, BufferUsage::COPY_DST)) {
        return core_->error("write_buffer: the buffer is not a valid buffer with COPY_DST usage");
    }
    if (b->map_state != MapState::Unmapped) {
        return core_->error("write_buffer: the buffer is mapped");
    }
    // The offset is compared first, so the subtraction cannot wrap. In a buffer of 16 bytes, 12
    // bytes at offset 8 fail because only 8 remain.
    if (offset % 4 != 0 || data.size() % 4 != 0 || offset > b->size || data.size() > b->size - offset) {
        return core_->error(fmt::format("write_buffer: {} bytes at {} are misaligned or outside {}",
                                        data.size(), offset, detail::object_name("buffer", b->label)));
    }
    // Comes after the checks, so an empty write with bad arguments is still reported.
    if (data.empty() || !core_->make_current()) {
        return;
    }
    if (b->zero_pending) {
        // Only what this write leaves uncovered needs the zeros.
        b->zero_pending = false;
        // The ranges run from a start to an end: writing 8 bytes at offset 4 of a 16-byte buffer
        // zeroes 0 to 4 and 12 to 16. A write of the whole buffer leaves both empty.
        detail::zero_range(*b, 0, offset);
        detail::zero_range(*b, offset + data.size(), b->size);
    }
    const auto &gl = core_->gl();
    // This target takes no part in drawing, so the upload leaves the vertex, index and uniform
    // bindings alone.
    gl.BindBuffer(GL_COPY_WRITE_BUFFER, b->id);
    gl.BufferSubData(GL_COPY_WRITE_BUFFER, GLintptr(offset), GLsizeiptr(data.size()), data.data());
    gl.BindBuffer(GL_COPY_WRITE_BUFFER, 0);
}

void Queue::write_texture(const ImageCopyTexture &destination, std::span<const std::byte> data,
                          const ImageDataLayout &layout, Extent3d size) const {
    const auto &t = destination.texture.state();
    if (!t || !t->valid() || t->core != core_ || is_stencil(t->format) ||
        !contains(t->usage, TextureUsage::COPY_DST)) {
        return core_->error("write_texture: the texture is not a valid colour texture with COPY_DST usage");
    }
    if (destination.mip_level != 0 || destination.origin.z != 0 || size.depth_or_array_layers != 1) {
        return core_->error("write_texture: only level 0 and layer 0 can be written");
    }
    // Added in 64 bits, since an origin near the top of the 32-bit range would otherwise wrap and
    // pass.
    if (std::uint64_t(destination.origin.x) + size.width > t->width ||
        std::uint64_t(destination.origin.y) + size.height > t->height) {
        return core_->error(fmt::format("write_texture: {}x{} at ({}, {}) reaches outside {} of {}x{}",
                                        size.width, size.height, destination.origin.x, destination.origin.y,
                                        detail::object_name("texture", t->label), t->width, t->height));
    }
    const std::uint32_t texel = bytes_per_texel(t->format);
    const std::uint64_t row = std::uint64_t(size.width) * texel;
    // A missing stride is taken as tightly packed rows, which the check below allows only for a
    // single row.
    const std::uint64_t stride = layout.bytes_per_row.value_or(std::uint32_t(row));
    // Leaving here for an empty size also keeps size.height - 1 below from wrapping at 0.
    if (size.width == 0 || size.height == 0) {
        return;
    }
    if ((size.height > 1 && !layout.bytes_per_row) || stride < row) {
        return core_->error("write_texture: bytes_per_row is missing or shorter than a row");
    }
    // The offset comes from the caller: compare without overflowing.
    const std::uint64_t span_bytes = stride * (size.height - 1) + row;
    const std::uint64_t needed = layout.offset > data.size() ? layout.offset : layout.offset + span_bytes;
    if (layout.offset > data.size() || span_bytes > data.size() - layout.offset) {
        return core_->error(fmt::format("write_texture: {} bytes needed, {} given", needed, data.size()));
    }
    if (!core_->make_current()) {
        return;
    }
    core_->settle_sampling(*t);
    const auto &gl = core_->gl();
    const detail::GlFormat f = detail::gl_format(t->format);
    // With a buffer bound to this target, GL would read the data pointer as an offset into that
    // buffer.
    gl.BindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    gl.BindTexture(GL_TEXTURE_2D, t->texture);
    // The default alignment of 4 would make GL expect padding after rows whose length is not a
    // multiple of 4.
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const std::byte *base = data.data() + layout.offset;
    // The row length is counted in texels, so it can express only strides of whole texels. With
    // 4-byte texels a stride of 260 becomes 65, while 258 has to go up row by row.
    if (stride % texel == 0) {
        gl.PixelStorei(GL_UNPACK_ROW_LENGTH, GLint(stride / texel));
        gl.TexSubImage2D(GL_TEXTURE_2D, 0, GLint(destination.origin.x), GLint(destination.origin.y),
                         GLsizei(size.width), GLsizei(size.height), f.format, f.type, base);
        // The setting belongs to the context, so later uploads would inherit it if it were left in
        // place.
        gl.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    } else {
        for (std::uint32_t y = 0; y < size.height; ++y) {
            gl.TexSubImage2D(GL_TEXTURE_2D, 0, GLint(destination.origin.x), GLint(destination.origin.y + y),
                             GLsizei(size.width), 1, f.format, f.type, base + stride * y);
        }
    }
    gl.BindTexture(GL_TEXTURE_2D, 0);
}

void Queue::submit(std::span<const CommandBuffer> buffers) const {
    for (const auto &buffer : buffers) {
        const auto &b = buffer.state();
        if (!b || !b->valid || b->core != core_) {
            core_->error("submit: the command buffer is not valid");
            continue;
        }
        if (b->submitted) {
            core_->error(fmt::format("submit: {} was already submitted",
                                     detail::object_name("command buffer", b->label)));
            continue;
        }
        // Set before the mapped check, so a command buffer refused there counts as submitted too;
        // its commands are cleared below in either case.
        b->submitted = true;
        bool mapped = false;
        // The whole list is scanned before anything runs, so a mapped buffer stops the entire
        // command buffer and not just its tail.
        for (const auto &command : b->commands) {
            mapped = mapped || uses_mapped_buffer(command);
        }
        if (mapped) {
            core_->error("submit: the command buffer uses a mapped buffer");
        } else if (core_->make_current()) {
            // Keeps the recorded order: a buffer that an early command reads gets its zeros before
            // a later full copy could clear the flag.
            for (const auto &command : b->commands) {
                settle_zero(command);
            }
            detail::replay(*core_, b->commands, b->pieces);
        } else {
            core_->error("submit: the device's context cannot be made current");
        }
        // What the buffer used may be released now; the emptied list serves the next encoder.
        b->commands.clear();
        // Clearing keeps a vector's storage, and the larger of the two is kept as the spare to
        // save allocations.
        if (b->commands.capacity() > core_->spare_commands.capacity()) {
            core_->spare_commands = std::move(b->commands);
        }
        b->pieces.clear();
        if (b->pieces.capacity() > core_->spare_pieces.capacity()) {
            core_->spare_pieces = std::move(b->pieces);
        }
    }
}

} // namespace gpu
