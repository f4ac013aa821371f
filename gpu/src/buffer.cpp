/*
 * Creates GL buffers, zeroes them lazily and runs the reading side of buffer mapping. A refused
 * buffer is still returned as a state object whose id is 0, and later calls test that id. Mapping
 * is split in two: map_async only checks a request and queues it on the device core, and
 * Device::poll maps the buffer in GL, after settling its pending zeros, and calls the callbacks.
 * map_state goes from Unmapped through Pending to Mapped, and unmap brings it back from either
 * state.
 */
#include "state.hpp"

#include <gpu/device.hpp>

#include <algorithm>
#include <array>
#include <cstring>
#include <fmt/format.h>

namespace gpu {
namespace detail {

BufferState::~BufferState() {
    if (id != 0 && core->make_current()) {
        core->gl().DeleteBuffers(1, &id);
    }
}

namespace {

std::shared_ptr<BufferState> make_buffer(const std::shared_ptr<DeviceCore> &core, const std::string &label,
                                         std::uint64_t size, BufferUsage usage, const std::byte *contents) {
    auto state = std::make_shared<BufferState>();
    state->core = core;
    state->label = label;
    state->size = size;
    state->usage = usage;
    const std::string name = object_name("buffer", label);
    if (size > core->limits.max_buffer_size) {
        core->error(
            fmt::format("{}: size {} is above max_buffer_size {}", name, size, core->limits.max_buffer_size));
        return state;
    }
    if (usage == BufferUsage::NONE) {
        core->error(fmt::format("{}: no usage", name));
        return state;
    }
    // The second test has its arguments the other way round: it asks that usage holds nothing
    // outside the pair. MAP_READ | COPY_DST passes, MAP_READ | VERTEX does not.
    if (contains(usage, BufferUsage::MAP_READ) &&
        !contains(BufferUsage::MAP_READ | BufferUsage::COPY_DST, usage)) {
        core->error(fmt::format("{}: MAP_READ combines only with COPY_DST", name));
        return state;
    }
    if (contains(usage, BufferUsage::MAP_WRITE)) {
        core->error(fmt::format("{}: MAP_WRITE buffers are not supported", name));
        return state;
    }
    if (!core->make_current()) {
        core->error(fmt::format("{}: the device's context cannot be made current", name));
        return state;
    }
    const auto &gl = core->gl();
    GLuint id = 0;
    gl.GenBuffers(1, &id);
    gl.BindBuffer(GL_COPY_WRITE_BUFFER, id);
    // New buffers read as zero, as in WebGPU: without contents the zeroing waits for the first use.
    const GLenum hint = contains(usage, BufferUsage::MAP_READ) ? GL_STREAM_READ : GL_DYNAMIC_DRAW;
    gl.BufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(size), size ? contents : nullptr, hint);
    gl.BindBuffer(GL_COPY_WRITE_BUFFER, 0);
    state->id = id;
    state->zero_pending = contents == nullptr && size > 0;
    return state;
}

} // namespace

// The device's context must already be current, as this function does not see to it. The range is
// half open, in bytes, and the binding point is left at 0.
void zero_range(const BufferState &buffer, std::uint64_t begin, std::uint64_t end) {
    if (begin >= end) {
        return;
    }
    const auto &gl = buffer.core->gl();
    gl.BindBuffer(GL_COPY_WRITE_BUFFER, buffer.id);
    void *pointer = gl.MapBufferRange(GL_COPY_WRITE_BUFFER, GLintptr(begin), GLsizeiptr(end - begin),
                                      GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
    if (pointer != nullptr) {
        std::memset(pointer, 0, std::size_t(end - begin));
        gl.UnmapBuffer(GL_COPY_WRITE_BUFFER);
    } else {
        // Without a mapping, zeros go in through a small block.
        static constexpr std::array<std::byte, 65536> zeros{};
        for (std::uint64_t at = begin; at < end; at += zeros.size()) {
            const std::uint64_t n = std::min<std::uint64_t>(zeros.size(), end - at);
            gl.BufferSubData(GL_COPY_WRITE_BUFFER, GLintptr(at), GLsizeiptr(n), zeros.data());
        }
    }
    gl.BindBuffer(GL_COPY_WRITE_BUFFER, 0);
}

void settle_zero(BufferState &buffer) {
    if (buffer.zero_pending && buffer.id != 0) {
        // Clearing the flag makes the zeroing happen once; a later call must not wipe what has
        // been written since.
        buffer.zero_pending = false;
        zero_range(buffer, 0, buffer.size);
    }
}

} // namespace detail

Buffer Device::create_buffer(const BufferDescriptor &d) const {
    return Buffer(detail::make_buffer(core_, d.label, d.size, d.usage, nullptr));
}

Buffer Device::create_buffer_init(const BufferInitDescriptor &d) const {
    return Buffer(detail::make_buffer(core_, d.label, d.contents.size(), d.usage, d.contents.data()));
}

const std::string &Buffer::label() const {
    return state_->label;
}
std::uint64_t Buffer::size() const {
    return state_->size;
}
BufferUsage Buffer::usage() const {
    return state_->usage;
}
MapState Buffer::map_state() const {
    return state_->map_state;
}

void Buffer::map_async(MapMode, std::uint64_t offset, std::optional<std::uint64_t> size,
                       MapCallback callback) const {
    auto &core = *state_->core;
    auto refuse = [&](std::string why) {
        // A refusal is queued too, so that its callback runs in poll and not inside map_async. The
        // empty weak pointer sends it down poll's failure path, and the wrapper drops the error
        // passed to it and reports this reason instead.
        core.pending_maps.push_back({std::weak_ptr<detail::BufferState>(), [callback, why](auto) {
                                         if (callback) {
                                             callback(std::unexpected(Error{ErrorKind::Map, why}));
                                         }
                                     }});
    };
    const std::string name = detail::object_name("buffer", state_->label);
    // Without a size the range runs to the end of the buffer: offset 16 of 64 gives 48. An offset
    // past the end gives 0 here rather than wrapping, and the range check below refuses it.
    const std::uint64_t length = size.value_or(offset <= state_->size ? state_->size - offset : 0);
    if (state_->id == 0) {
        return refuse(fmt::format("{} is not valid", name));
    }
    if (!contains(state_->usage, BufferUsage::MAP_READ)) {
        return refuse(fmt::format("{} has no MAP_READ usage", name));
    }
    if (state_->map_state != MapState::Unmapped) {
        return refuse(fmt::format("{} is already mapped or being mapped", name));
    }
    if (offset % 8 != 0 || length % 4 != 0 || offset > state_->size || length > state_->size - offset) {
        return refuse(
            fmt::format("{}: the range {}+{} is misaligned or outside the buffer", name, offset, length));
    }
    state_->map_state = MapState::Pending;
    state_->map_offset = offset;
    state_->map_size = length;
    core.pending_maps.push_back({state_, std::move(callback)});
}

std::span<const std::byte> Buffer::get_mapped_range(std::uint64_t offset,
                                                    std::optional<std::uint64_t> size) const {
    if (state_->map_state != MapState::Mapped) {
        return {};
    }
    // Offsets count from the start of the buffer, not of the mapping. With 32 bytes mapped at 64,
    // offset 72 gives 24 bytes that start 8 into the mapping.
    const std::uint64_t end = state_->map_offset + state_->map_size;
    const std::uint64_t length = size.value_or(offset <= end ? end - offset : 0);
    if (offset < state_->map_offset || offset > end || length > end - offset) {
        return {};
    }
    return {state_->mapped + (offset - state_->map_offset), std::size_t(length)};
}

void Buffer::unmap() const {
    auto &core = *state_->core;
    // A mapping of zero bytes has a null pointer and was never made in GL, so it has nothing to
    // unmap there.
    if (state_->map_state == MapState::Mapped && state_->mapped != nullptr && core.make_current()) {
        core.gl().BindBuffer(GL_COPY_READ_BUFFER, state_->id);
        core.gl().UnmapBuffer(GL_COPY_READ_BUFFER);
        core.gl().BindBuffer(GL_COPY_READ_BUFFER, 0);
    } else if (state_->map_state == MapState::Pending) {
        // The pending callback learns of the abort at the next poll.
        for (auto &map : core.pending_maps) {
            // Changing map_state alone would not do: a new map_async before the poll would make it
            // Pending again, and the old request would pass for a live one.
            if (map.buffer.lock() == state_) {
                map.buffer.reset();
            }
        }
    }
    state_->map_state = MapState::Unmapped;
    state_->mapped = nullptr;
}

} // namespace gpu
