#pragma once
// The GPU objects. Every object is a reference-counted handle: copies share one object, which
// lives while any handle (or a command buffer that uses it) holds it. A default-constructed
// handle is null; using it, or an object of another device, is a validation error. Handles
// compare equal when they are the same object.
#include <gpu/error.hpp>
#include <gpu/types.hpp>

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace gpu {

namespace detail {
struct BufferState;
struct TextureState;
struct SamplerState;
struct BindGroupLayoutState;
struct BindGroupState;
struct PipelineLayoutState;
struct ShaderModuleState;
struct RenderPipelineState;
struct CommandBufferState;
} // namespace detail

// Shared parts of every handle.
template <class State> class Handle {
public:
    Handle() = default;
    explicit Handle(std::shared_ptr<State> state) : state_(std::move(state)) {}
    explicit operator bool() const { return state_ != nullptr; }
    bool operator==(const Handle &other) const { return state_ == other.state_; }
    // The object itself, for the layer's own code.
    const std::shared_ptr<State> &state() const { return state_; }
    std::size_t hash() const { return std::hash<const void *>{}(state_.get()); }

protected:
    std::shared_ptr<State> state_{};
};

enum class MapState { Unmapped, Pending, Mapped };
using MapCallback = std::function<void(std::expected<void, Error>)>;

class Buffer : public Handle<detail::BufferState> {
public:
    using Handle::Handle;
    const std::string &label() const;
    std::uint64_t size() const;
    BufferUsage usage() const;
    MapState map_state() const;
    // Asks for the range [offset, offset + size) (nothing = to the end) to be mapped; the callback
    // runs inside a later Device::poll, with an error when the mapping is refused.
    void map_async(MapMode mode, std::uint64_t offset, std::optional<std::uint64_t> size,
                   MapCallback callback) const;
    // The mapped bytes; empty unless the buffer is mapped and the range lies inside the mapping.
    std::span<const std::byte> get_mapped_range(std::uint64_t offset = 0,
                                                std::optional<std::uint64_t> size = {}) const;
    void unmap() const;
};

struct BufferDescriptor {
    std::string label{};
    std::uint64_t size = 0;
    BufferUsage usage = BufferUsage::NONE;
};

struct BufferInitDescriptor {
    std::string label{};
    std::span<const std::byte> contents{};
    BufferUsage usage = BufferUsage::NONE;
};

class TextureView;

class Texture : public Handle<detail::TextureState> {
public:
    using Handle::Handle;
    const std::string &label() const;
    std::uint32_t width() const;
    std::uint32_t height() const;
    Extent3d size() const;
    TextureFormat format() const;
    TextureUsage usage() const;
    // The default view: the whole texture in its own format.
    TextureView create_view() const;
};

struct TextureDescriptor {
    std::string label{};
    Extent3d size;
    std::uint32_t mip_level_count = 1;
    std::uint32_t sample_count = 1;
    TextureDimension dimension = TextureDimension::D2;
    TextureFormat format = TextureFormat::Rgba8Unorm;
    TextureUsage usage = TextureUsage::NONE;
    std::vector<TextureFormat> view_formats{};
    // An extension of ours: an 8-bit colour texture of a device whose surface is configured keeps its
    // texels in memory as the surface's texture does (in the window's byte order), so that copies
    // between the two are plain copies. The values, and everything that reads or writes them, are
    // the same either way; without a configured surface it changes nothing.
    bool stored_like_surface = false;
};

// A default view of a texture; it keeps the texture alive.
class TextureView : public Handle<detail::TextureState> {
public:
    using Handle::Handle;
    Texture texture() const { return Texture(state_); }
};

class Sampler : public Handle<detail::SamplerState> {
public:
    using Handle::Handle;
};

struct SamplerDescriptor {
    std::string label{};
    AddressMode address_mode_u = AddressMode::ClampToEdge;
    AddressMode address_mode_v = AddressMode::ClampToEdge;
    AddressMode address_mode_w = AddressMode::ClampToEdge;
    FilterMode mag_filter = FilterMode::Nearest;
    FilterMode min_filter = FilterMode::Nearest;
    FilterMode mipmap_filter = FilterMode::Nearest;
    float lod_min_clamp = 0.0f;
    float lod_max_clamp = 32.0f;
    std::uint16_t anisotropy_clamp = 1; // at least 1; filtering is never anisotropic here
};

// Binding types of a bind group layout entry.
struct BufferBindingLayout {
    bool has_dynamic_offset = false;
    std::optional<std::uint64_t> min_binding_size{};
    bool operator==(const BufferBindingLayout &) const = default;
};
enum class TextureSampleType { FloatFilterable, FloatUnfilterable };
enum class TextureViewDimension { D2 };
struct TextureBindingLayout {
    TextureSampleType sample_type = TextureSampleType::FloatFilterable;
    TextureViewDimension view_dimension = TextureViewDimension::D2;
    bool multisampled = false;
    bool operator==(const TextureBindingLayout &) const = default;
};
enum class SamplerBindingType { Filtering, NonFiltering };
struct SamplerBindingLayout {
    SamplerBindingType type = SamplerBindingType::Filtering;
    bool operator==(const SamplerBindingLayout &) const = default;
};
using BindingType = std::variant<BufferBindingLayout, TextureBindingLayout, SamplerBindingLayout>;

struct BindGroupLayoutEntry {
    std::uint32_t binding = 0;
    ShaderStage visibility = ShaderStage::NONE;
    BindingType type{};
};

struct BindGroupLayoutDescriptor {
    std::string label{};
    std::vector<BindGroupLayoutEntry> entries{};
};

class BindGroupLayout : public Handle<detail::BindGroupLayoutState> {
public:
    using Handle::Handle;
};

struct BufferBinding {
    Buffer buffer{};
    std::uint64_t offset = 0;
    std::optional<std::uint64_t> size; // nothing: to the end of the buffer
};
using BindingResource = std::variant<BufferBinding, TextureView, Sampler>;

struct BindGroupEntry {
    std::uint32_t binding = 0;
    BindingResource resource{};
};

struct BindGroupDescriptor {
    std::string label{};
    BindGroupLayout layout{};
    std::vector<BindGroupEntry> entries{};
};

class BindGroup : public Handle<detail::BindGroupState> {
public:
    using Handle::Handle;
};

struct PipelineLayoutDescriptor {
    std::string label{};
    std::vector<BindGroupLayout> bind_group_layouts{};
};

class PipelineLayout : public Handle<detail::PipelineLayoutState> {
public:
    using Handle::Handle;
};

// A shader module holds GLSL 330 core shaders, one per entry point, each a complete shader with
// its own main(). Vertex shaders write WebGPU clip coordinates (y up, z in 0..1); the layer maps
// them onto OpenGL's. GLSL 330 cannot place resources itself, so the module names them: each
// uniform block and each sampler2D uniform is tied to its (group, binding).
struct ShaderEntryPoint {
    std::string name{};
    ShaderStage stage = ShaderStage::VERTEX;
    std::string source{};
};
struct ShaderUniformBlock {
    std::string block_name{};
    std::uint32_t group = 0;
    std::uint32_t binding = 0;
};
// A GLSL sampler2D combines a texture binding and a sampler binding of one group.
struct ShaderSampledTexture {
    std::string uniform_name{};
    std::uint32_t group = 0;
    std::uint32_t texture_binding = 0;
    std::uint32_t sampler_binding = 0;
};
struct ShaderModuleDescriptor {
    std::string label{};
    std::vector<ShaderEntryPoint> entry_points{};
    std::vector<ShaderUniformBlock> uniform_blocks{};
    std::vector<ShaderSampledTexture> sampled_textures{};
};

class ShaderModule : public Handle<detail::ShaderModuleState> {
public:
    using Handle::Handle;
    const std::string &label() const;
};

struct VertexAttribute {
    VertexFormat format = VertexFormat::Float32x4;
    std::uint64_t offset = 0;
    std::uint32_t shader_location = 0;
};
struct VertexBufferLayout {
    std::uint64_t array_stride = 0;
    VertexStepMode step_mode = VertexStepMode::Vertex;
    std::vector<VertexAttribute> attributes{};
};
// A pipeline-overridable constant. GLSL has no such constants, so each one becomes a line
// "#define KEY VALUE" right after the entry point's #version line; a shader tests for it with
// #ifdef and uses it as a literal. Entry points compile once per distinct list of constants.
struct ConstantEntry {
    std::string key{};  // a GLSL identifier
    double value = 0.0; // finite
    bool operator==(const ConstantEntry &) const = default;
};
struct VertexState {
    ShaderModule module{};
    std::string entry_point{};
    std::vector<VertexBufferLayout> buffers{};
    std::vector<ConstantEntry> constants{};
};
struct ColorTargetState {
    TextureFormat format = TextureFormat::Rgba8Unorm;
    std::optional<BlendState> blend{};
    ColorWrites write_mask = ColorWrites::ALL;
};
struct FragmentState {
    ShaderModule module{};
    std::string entry_point{};
    std::vector<ColorTargetState> targets{};
    std::vector<ConstantEntry> constants{};
};
struct PrimitiveState {
    PrimitiveTopology topology = PrimitiveTopology::TriangleList;
    FrontFace front_face = FrontFace::Ccw;
    std::optional<Face> cull_mode{};
};
// Only the stencil aspect exists here: the format is Stencil8 and there is no depth test.
struct DepthStencilState {
    TextureFormat format = TextureFormat::Stencil8;
    bool depth_write_enabled = false;
    CompareFunction depth_compare = CompareFunction::Always;
    StencilState stencil{};
};
// Every pipeline draws with one sample.
struct RenderPipelineDescriptor {
    std::string label{};
    PipelineLayout layout{};
    VertexState vertex{};
    PrimitiveState primitive{};
    std::optional<DepthStencilState> depth_stencil{};
    std::optional<FragmentState> fragment{};
};

class RenderPipeline : public Handle<detail::RenderPipelineState> {
public:
    using Handle::Handle;
};

// A finished, recorded list of commands; it runs when submitted and can be submitted once.
class CommandBuffer : public Handle<detail::CommandBufferState> {
public:
    using Handle::Handle;
};

} // namespace gpu

#define GPU_HANDLE_HASH(T)                                                                                   \
    template <> struct std::hash<gpu::T> {                                                                   \
        std::size_t operator()(const gpu::T &handle) const { return handle.hash(); }                         \
    };
GPU_HANDLE_HASH(Buffer)
GPU_HANDLE_HASH(Texture)
GPU_HANDLE_HASH(TextureView)
GPU_HANDLE_HASH(Sampler)
GPU_HANDLE_HASH(BindGroupLayout)
GPU_HANDLE_HASH(BindGroup)
GPU_HANDLE_HASH(PipelineLayout)
GPU_HANDLE_HASH(ShaderModule)
GPU_HANDLE_HASH(RenderPipeline)
#undef GPU_HANDLE_HASH
