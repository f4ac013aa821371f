#pragma once
// The objects behind the handles.
#include "context.hpp"

#include <gpu/command.hpp>
#include <gpu/limits.hpp>
#include <gpu/resources.hpp>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace gpu::detail {

struct BufferState;

struct PendingMap {
    std::weak_ptr<BufferState> buffer;
    MapCallback callback;
};

struct DeviceCore;
class BandCrew;

struct BufferState {
    std::shared_ptr<DeviceCore> core;
    std::string label;
    std::uint64_t size = 0;
    BufferUsage usage = BufferUsage::NONE;
    GLuint id = 0; // 0: the buffer failed validation
    MapState map_state = MapState::Unmapped;
    const std::byte *mapped = nullptr;
    std::uint64_t map_offset = 0;
    std::uint64_t map_size = 0;
    // A new buffer reads as zero. It is zeroed when first used, and a first write that covers it
    // whole spares that.
    bool zero_pending = false;
    ~BufferState();
};

// Zeroes [begin, end) of the buffer; its context is current.
void zero_range(const BufferState &buffer, std::uint64_t begin, std::uint64_t end);
// Zeroes the buffer if it has not been written or zeroed yet; its context is current.
void settle_zero(BufferState &buffer);

struct TextureState {
    std::shared_ptr<DeviceCore> core;
    std::string label;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    TextureFormat format = TextureFormat::Rgba8Unorm;
    TextureUsage usage = TextureUsage::NONE;
    GLuint texture = 0;      // colour formats
    GLuint renderbuffer = 0; // Stencil8
    // Whether the texels are stored in the window's byte order (see store_in_window_order).
    bool window_order = false;
    bool valid() const { return texture != 0 || renderbuffer != 0; }
    ~TextureState();
};

struct SamplerState {
    std::shared_ptr<DeviceCore> core;
    GLuint id = 0;
    ~SamplerState();
};

struct BindGroupLayoutState {
    std::string label;
    std::vector<BindGroupLayoutEntry> entries; // sorted by binding
    bool valid = true;
    const BindGroupLayoutEntry *find(std::uint32_t binding) const;
    // The position of a dynamic-offset binding among the layout's dynamic ones.
    std::uint32_t dynamic_index(std::uint32_t binding) const;
    std::uint32_t dynamic_count() const;
    // Same entries, so a group made for one fits a pipeline made with the other.
    bool compatible(const BindGroupLayoutState &other) const;
};

struct BoundBuffer {
    std::shared_ptr<BufferState> buffer;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};
using BoundResource = std::variant<BoundBuffer, std::shared_ptr<TextureState>, std::shared_ptr<SamplerState>>;

struct BindGroupState {
    const DeviceCore *core = nullptr; // the device of its resources
    std::shared_ptr<BindGroupLayoutState> layout;
    std::vector<std::pair<std::uint32_t, BoundResource>> entries; // sorted by binding
    bool valid = true;
    const BoundResource *find(std::uint32_t binding) const;
};

struct PipelineLayoutState {
    std::vector<std::shared_ptr<BindGroupLayoutState>> groups;
    bool valid = true;
};

// A linked program, shared by every pipeline of its module made from the same entry points and
// constants.
// GL uniform binding point k takes (group, binding) of uniform_units[k]; texture unit k takes
// the texture and sampler of texture_units[k].
struct UniformUnit {
    std::uint32_t group, binding;
    std::uint64_t block_size; // 0 when the block is unused by the program
};
struct TextureUnit {
    std::uint32_t group, texture_binding, sampler_binding;
};

struct ProgramState {
    std::shared_ptr<DeviceCore> core;
    GLuint program = 0;
    std::vector<UniformUnit> uniform_units;
    std::vector<TextureUnit> texture_units;
    ~ProgramState();
};

struct ShaderModuleState {
    std::shared_ptr<DeviceCore> core;
    std::string label;
    struct Entry {
        std::string name;
        ShaderStage stage;
        std::string source; // as compiled, without constants; empty when it was refused
        GLuint shader = 0;  // 0: did not compile
    };
    std::vector<Entry> entries;
    std::vector<ShaderUniformBlock> uniform_blocks;
    std::vector<ShaderSampledTexture> sampled_textures;
    // Entry points compiled with constants, keyed by entry name and the constants' #define lines.
    std::map<std::pair<std::string, std::string>, GLuint> variants;
    // Programs of pipelines whose two stages come from this module, keyed by both stages' names
    // and constants.
    std::map<std::array<std::string, 4>, std::shared_ptr<ProgramState>> programs;
    ~ShaderModuleState();
};

struct RenderPipelineState {
    std::shared_ptr<DeviceCore> core;
    std::string label;
    GLuint program = 0; // 0: the pipeline failed validation or linking
    std::shared_ptr<ProgramState> program_owner;
    std::shared_ptr<PipelineLayoutState> layout;
    std::vector<VertexBufferLayout> buffers;
    PrimitiveState primitive;
    std::optional<DepthStencilState> depth_stencil;
    std::vector<ColorTargetState> targets;
    std::vector<UniformUnit> uniform_units;
    std::vector<TextureUnit> texture_units;
    ~RenderPipelineState();
};

// Recorded commands. Each holds what it uses, so the objects outlive the recording.
struct BeginPassCommand {
    struct ColorTarget {
        std::shared_ptr<TextureState> texture;
        Operations<Color> ops;
    };
    std::vector<std::optional<ColorTarget>> colors;
    std::shared_ptr<TextureState> stencil;
    std::optional<Operations<std::uint32_t>> stencil_ops;
};
struct EndPassCommand {};
struct SetPipelineCommand {
    std::shared_ptr<RenderPipelineState> pipeline;
};
// The dynamic offsets of one bind group, held in place: a layout has at most
// MAX_DYNAMIC_OFFSETS of them, so that recording a bind group allocates nothing.
inline constexpr std::size_t MAX_DYNAMIC_OFFSETS = 8;
struct DynamicOffsets {
    std::array<std::uint32_t, MAX_DYNAMIC_OFFSETS> values{};
    std::uint32_t count = 0;

    DynamicOffsets() = default;
    // At most MAX_DYNAMIC_OFFSETS are kept.
    explicit DynamicOffsets(std::span<const std::uint32_t> offsets)
        : count(std::uint32_t(std::min(offsets.size(), MAX_DYNAMIC_OFFSETS))) {
        std::copy_n(offsets.begin(), count, values.begin());
    }
    std::uint32_t operator[](std::size_t i) const { return values[i]; }
};
struct SetBindGroupCommand {
    std::uint32_t index;
    std::shared_ptr<BindGroupState> group;
    DynamicOffsets dynamic_offsets;
};
struct SetVertexBufferCommand {
    std::uint32_t slot;
    std::shared_ptr<BufferState> buffer;
    std::uint64_t offset;
};
struct SetIndexBufferCommand {
    std::shared_ptr<BufferState> buffer;
    IndexFormat format;
    std::uint64_t offset;
};
struct SetViewportCommand {
    float x, y, width, height, min_depth, max_depth;
};
struct SetScissorCommand {
    std::uint32_t x, y, width, height;
};
struct SetStencilReferenceCommand {
    std::uint32_t reference;
};
struct SetBlendConstantCommand {
    Color color;
};
struct DrawCommand {
    std::uint32_t vertex_count, instance_count, first_vertex, first_instance;
};
struct DrawIndexedCommand {
    std::uint32_t index_count, instance_count, first_index;
    std::int32_t base_vertex;
    // The draw's pieces in the buffer's list of pieces; none: one piece that reaches every row.
    std::uint32_t first_piece = 0, piece_count = 0;
};
struct CopyTextureToBufferCommand {
    std::shared_ptr<TextureState> texture;
    Origin3d origin;
    std::shared_ptr<BufferState> buffer;
    std::uint64_t offset;
    std::uint32_t bytes_per_row;
    Extent3d size;
};
struct CopyTextureToTextureCommand {
    std::shared_ptr<TextureState> source;
    Origin3d source_origin;
    std::shared_ptr<TextureState> destination;
    Origin3d destination_origin;
    Extent3d size;
};
using Command =
    std::variant<BeginPassCommand, EndPassCommand, SetPipelineCommand, SetBindGroupCommand,
                 SetVertexBufferCommand, SetIndexBufferCommand, SetViewportCommand, SetScissorCommand,
                 SetStencilReferenceCommand, SetBlendConstantCommand, DrawCommand, DrawIndexedCommand,
                 CopyTextureToBufferCommand, CopyTextureToTextureCommand>;

// What every object of one device shares: its context, limits and error list.
struct DeviceCore {
    std::shared_ptr<Context> context;
    Limits limits;
    std::vector<Error> errors;
    std::vector<std::vector<Error>> scopes; // innermost last
    std::vector<PendingMap> pending_maps;
    GLuint vertex_array = 0;
    std::uint64_t draw_calls = 0;
    // Whether the texture of the surface last configured with this device keeps its texels in the
    // window's byte order; textures stored like the surface's then do too.
    bool surface_window_order = false;
    // The command and piece lists of the last submitted buffer, emptied, for the next encoder to
    // record into: a steady frame then records without growing a list anew.
    std::vector<Command> spare_commands;
    std::vector<IndexPiece> spare_pieces;
    // Textures that passes of this context sampled since the fence after the last of them. The
    // software driver can lose drawing into a texture that a pass still in flight samples, so a pass
    // or an upload into one of them waits for the fence first.
    std::vector<std::weak_ptr<TextureState>> sampled;
    GLsync sampled_fence = nullptr;
    // Waits until what sampled `texture` is done, when something may still be.
    void settle_sampling(const TextureState &texture);
    // Programs dropped while the crew stands, not yet deleted (see delete_program).
    std::vector<GLuint> retired_programs;
    // Threads that replay large render passes in bands with this device; none replays on the
    // calling thread alone. Last, so that it stops first.
    std::unique_ptr<BandCrew> crew;

    DeviceCore(std::shared_ptr<Context> context, Limits limits);
    ~DeviceCore();
    DeviceCore(const DeviceCore &) = delete;
    DeviceCore &operator=(const DeviceCore &) = delete;

    // Deletes a program that nothing draws with any more. A helper's context keeps the driver's
    // copies of every program it drew with, and deleting one under it crashed the driver in the
    // helper's next band; so with a crew, programs gather, and once enough have, the crew is made
    // anew (its contexts, and what the driver kept in them, go with the old one) and they are
    // deleted.
    void delete_program(GLuint program);
    // Deletes the retired programs; the crew is gone.
    void delete_retired_programs();
    const gl::Api &gl() const { return context->gl; }
    bool make_current() { return context->make_current(); }
    // Kept errors are bounded: a fault repeated every frame must not grow the list forever.
    static constexpr std::size_t MAX_ERRORS = 1024;
    void error(std::string message) {
        auto &list = scopes.empty() ? errors : scopes.back();
        if (list.size() < MAX_ERRORS) {
            list.push_back(Error{ErrorKind::Validation, std::move(message)});
        }
    }
};

struct CommandBufferState {
    std::shared_ptr<DeviceCore> core;
    std::string label;
    std::vector<Command> commands;
    std::vector<IndexPiece> pieces;
    bool valid = true;
    bool submitted = false;
};

// What the encoder knows of the open pass, to check each command as it is recorded.
struct PassRecord {
    std::vector<std::optional<TextureFormat>> color_formats;
    std::vector<std::shared_ptr<TextureState>> attachments;
    bool has_stencil = false;
    std::uint32_t width = 0, height = 0;
    std::shared_ptr<RenderPipelineState> pipeline;
    std::vector<std::shared_ptr<BindGroupState>> groups;
    struct Vertex {
        std::shared_ptr<BufferState> buffer;
        std::uint64_t offset = 0, size = 0;
    };
    std::vector<Vertex> vertex_buffers;
    struct Index {
        std::shared_ptr<BufferState> buffer;
        IndexFormat format = IndexFormat::Uint32;
        std::uint64_t offset = 0, size = 0;
    };
    Index index_buffer;
};

struct EncoderState {
    std::shared_ptr<DeviceCore> core;
    std::vector<Command> commands;
    std::vector<IndexPiece> pieces;
    bool valid = true;
    bool finished = false;
    std::optional<PassRecord> pass;
    void fail(std::string message) {
        valid = false;
        core->error(std::move(message));
    }
};

// Runs a command buffer on its device's context.
void replay(DeviceCore &core, const std::vector<Command> &commands, std::span<const IndexPiece> pieces);

// GL formats of a texture format.
struct GlFormat {
    GLenum internal_format;
    GLenum format;
    GLenum type;
};
GlFormat gl_format(TextureFormat format);
// Stores a new 8-bit colour texture's texels in the byte order of a window's framebuffer (blue
// first) where the driver lets an unsized format follow its transfer format, so that presenting it
// is a plain copy instead of a draw over the window; the values and what reads them are unchanged.
// Its texels read as zero again. sRGB textures keep their storage.
void store_in_window_order(TextureState &texture);

std::string object_name(const std::string &kind, const std::string &label);

} // namespace gpu::detail
