#include "bands.hpp"
#include "state.hpp"

#include <gpu/device.hpp>

#include <algorithm>
#include <fmt/format.h>
#include <malloc.h>
#include <utility>

namespace gpu {
namespace detail {

namespace {

// The software driver allocates and frees its per-frame memory in every frame, on this thread and on
// its rasteriser threads. By default the allocator hands freed memory back to the system and the next
// frame faults every page in again; these settings keep it in the process instead. They are the
// process's allocator settings, the same for every device, so setting them again changes nothing.
void keep_freed_memory() {
    // Blocks up to the largest size the allocator allows come from its heaps, not from fresh mappings.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    // Free memory at the top of a heap is returned only beyond this much.
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
    // A heap grows by this much more than asked, so that a frame's growth takes few system calls.
    mallopt(M_TOP_PAD, 64 * 1024 * 1024);
}

// How many dropped programs a device with a crew keeps before it makes its crew anew: a few
// canvases' worth, so that a process that makes canvas after canvas stays small.
constexpr std::size_t RETIRED_PROGRAMS_PER_CREW = 64;

} // namespace

DeviceCore::DeviceCore(std::shared_ptr<Context> ctx, Limits lim) : context(std::move(ctx)), limits(lim) {
    keep_freed_memory();
    if (make_current()) {
        gl().GenVertexArrays(1, &vertex_array);
        gl().BindVertexArray(vertex_array);
        // Writes to sRGB textures encode, as in WebGPU; other formats are unaffected.
        gl().Enable(GL_FRAMEBUFFER_SRGB);
    }
}

DeviceCore::~DeviceCore() {
    auto pending = std::move(pending_maps);
    for (auto &map : pending) {
        if (auto buffer = map.buffer.lock()) {
            buffer->map_state = MapState::Unmapped;
        }
        if (map.callback) {
            map.callback(
                std::unexpected(Error{ErrorKind::Map, "the device was dropped before the mapping finished"}));
        }
    }
    crew.reset();
    delete_retired_programs();
    if (make_current()) {
        if (vertex_array != 0) {
            gl().DeleteVertexArrays(1, &vertex_array);
        }
        if (sampled_fence != nullptr) {
            gl().DeleteSync(sampled_fence);
        }
    }
}

void DeviceCore::delete_program(GLuint program) {
    if (!crew) {
        if (make_current()) {
            gl().DeleteProgram(program);
        }
        return;
    }
    retired_programs.push_back(program);
    if (retired_programs.size() < RETIRED_PROGRAMS_PER_CREW) {
        return;
    }
    const std::uint32_t helpers = crew->helpers();
    crew.reset();
    delete_retired_programs();
    auto fresh = std::make_unique<BandCrew>(*context, helpers);
    if (fresh->helpers() > 0) {
        crew = std::move(fresh);
    }
    make_current();
}

void DeviceCore::delete_retired_programs() {
    if (make_current()) {
        for (const GLuint program : retired_programs) {
            gl().DeleteProgram(program);
        }
    }
    retired_programs.clear();
}

void DeviceCore::settle_sampling(const TextureState &texture) {
    if (sampled_fence == nullptr) {
        return;
    }
    const bool pending = std::ranges::any_of(
        sampled, [&](const std::weak_ptr<TextureState> &t) { return t.lock().get() == &texture; });
    if (!pending) {
        return;
    }
    while (gl().ClientWaitSync(sampled_fence, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000) ==
           GL_TIMEOUT_EXPIRED) {
    }
    gl().DeleteSync(sampled_fence);
    sampled_fence = nullptr;
    sampled.clear();
}

} // namespace detail

const Limits &Device::limits() const {
    return core_->limits;
}

std::uint64_t Device::draw_calls() const {
    return core_->draw_calls;
}

std::uint32_t Device::replay_threads() const {
    return core_->crew ? core_->crew->helpers() + 1 : 1;
}

std::vector<Error> Device::take_errors() const {
    return std::exchange(core_->errors, {});
}

void Device::push_error_scope() const {
    core_->scopes.emplace_back();
}

std::optional<Error> Device::pop_error_scope() const {
    if (core_->scopes.empty()) {
        return Error{ErrorKind::Validation, "pop_error_scope: no scope is open"};
    }
    auto scope = std::move(core_->scopes.back());
    core_->scopes.pop_back();
    if (scope.empty()) {
        return std::nullopt;
    }
    return std::move(scope.front());
}

CommandEncoder Device::create_command_encoder() const {
    auto state = std::make_shared<detail::EncoderState>();
    state->core = core_;
    state->commands = std::move(core_->spare_commands);
    core_->spare_commands.clear();
    state->pieces = std::move(core_->spare_pieces);
    core_->spare_pieces.clear();
    return CommandEncoder(std::move(state));
}

std::expected<void, Error> Device::poll(bool wait) const {
    if (!core_->make_current()) {
        return std::unexpected(
            Error{ErrorKind::Device, "the device's OpenGL context cannot be made current"});
    }
    if (wait) {
        core_->gl().Finish();
    } else {
        core_->gl().Flush();
    }
    auto pending = std::exchange(core_->pending_maps, {});
    std::vector<std::pair<MapCallback, std::expected<void, Error>>> done;
    for (auto &map : pending) {
        auto buffer = map.buffer.lock();
        if (!buffer || buffer->map_state != MapState::Pending) {
            done.emplace_back(
                std::move(map.callback),
                std::unexpected(Error{ErrorKind::Map,
                                      "the buffer was unmapped or released before the mapping finished"}));
            continue;
        }
        const auto &gl = core_->gl();
        if (buffer->map_size == 0) {
            buffer->mapped = nullptr;
            buffer->map_state = MapState::Mapped;
            done.emplace_back(std::move(map.callback), std::expected<void, Error>{});
            continue;
        }
        detail::settle_zero(*buffer);
        gl.BindBuffer(GL_COPY_READ_BUFFER, buffer->id);
        void *pointer = gl.MapBufferRange(GL_COPY_READ_BUFFER, GLintptr(buffer->map_offset),
                                          GLsizeiptr(buffer->map_size), GL_MAP_READ_BIT);
        gl.BindBuffer(GL_COPY_READ_BUFFER, 0);
        if (pointer == nullptr) {
            buffer->map_state = MapState::Unmapped;
            done.emplace_back(
                std::move(map.callback),
                std::unexpected(
                    Error{ErrorKind::Map, fmt::format("glMapBufferRange failed (0x{:04x})", gl.GetError())}));
            continue;
        }
        buffer->mapped = static_cast<const std::byte *>(pointer);
        buffer->map_state = MapState::Mapped;
        done.emplace_back(std::move(map.callback), std::expected<void, Error>{});
    }
    for (auto &[callback, result] : done) {
        if (callback) {
            callback(std::move(result));
        }
    }
    return {};
}

} // namespace gpu
