/*
 * Value types that descriptors and render passes are built from: sizes, blending, stencil tests,
 * and load and store choices. Nothing here calls the driver. The defaults are chosen to be
 * neutral: blending replaces the target, the stencil test passes and changes nothing, and an
 * attachment is loaded and stored. Most structs compare member by member, so equal settings can be
 * recognised without looking at where they came from.
 */
#pragma once
#include <gpu/flags.hpp>
#include <gpu/format.hpp>

#include <cstdint>
#include <optional>

namespace gpu {

struct Color {
    double r = 0.0, g = 0.0, b = 0.0, a = 0.0;
    bool operator==(const Color &) const = default;
};

// Each dimension defaults to 1 rather than 0, so {640, 480} already describes one layer of 640 by
// 480 texels.
struct Extent3d {
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    std::uint32_t depth_or_array_layers = 1;
    bool operator==(const Extent3d &) const = default;
};

struct Origin3d {
    std::uint32_t x = 0, y = 0, z = 0;
    bool operator==(const Origin3d &) const = default;
};

enum class TextureDimension { D1, D2, D3 };
enum class TextureAspect { All, StencilOnly, DepthOnly };

enum class AddressMode { ClampToEdge, Repeat, MirrorRepeat };
enum class FilterMode { Nearest, Linear };

enum class BlendFactor {
    Zero,
    One,
    Src,
    OneMinusSrc,
    SrcAlpha,
    OneMinusSrcAlpha,
    Dst,
    OneMinusDst,
    DstAlpha,
    OneMinusDstAlpha,
    SrcAlphaSaturated,
    Constant,
    OneMinusConstant,
};

enum class BlendOperation { Add, Subtract, ReverseSubtract, Min, Max };

// The default is source * 1 + destination * 0, which overwrites the target with the source.
struct BlendComponent {
    BlendFactor src_factor = BlendFactor::One;
    BlendFactor dst_factor = BlendFactor::Zero;
    BlendOperation operation = BlendOperation::Add;
    bool operator==(const BlendComponent &) const = default;
};

struct BlendState {
    BlendComponent color{};
    BlendComponent alpha{};
    bool operator==(const BlendState &) const = default;

    static constexpr BlendComponent replace_component() { return {}; }
    static BlendState replace() { return {}; }
    // Expects colour already multiplied by its alpha. A source of 0.25 with alpha 0.25 over a
    // destination of 0.8 gives 0.25 + 0.8 * (1 - 0.25) = 0.85; colour that was not premultiplied
    // would come out too bright.
    static BlendState premultiplied_alpha_blending() {
        BlendComponent c{BlendFactor::One, BlendFactor::OneMinusSrcAlpha, BlendOperation::Add};
        return {c, c};
    }
};

enum class PrimitiveTopology { PointList, LineList, LineStrip, TriangleList, TriangleStrip };
enum class FrontFace { Ccw, Cw };
enum class Face { Front, Back };

enum class CompareFunction { Never, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };

enum class StencilOperation {
    Keep,
    Zero,
    Replace,
    Invert,
    IncrementClamp,
    DecrementClamp,
    IncrementWrap,
    DecrementWrap,
};

struct StencilFaceState {
    CompareFunction compare = CompareFunction::Always;
    StencilOperation fail_op = StencilOperation::Keep;
    StencilOperation depth_fail_op = StencilOperation::Keep;
    StencilOperation pass_op = StencilOperation::Keep;
    bool operator==(const StencilFaceState &) const = default;
};

struct StencilState {
    StencilFaceState front{};
    StencilFaceState back{};
    // Every bit takes part by default; with an 8-bit stencil only the low eight bits matter.
    std::uint32_t read_mask = 0xFFFFFFFF;
    std::uint32_t write_mask = 0xFFFFFFFF;
    bool operator==(const StencilState &) const = default;
};

enum class VertexFormat { Float32, Float32x2, Float32x3, Float32x4, Uint32, Uint8x4, Unorm8x4 };
enum class VertexStepMode { Vertex, Instance };
enum class IndexFormat { Uint16, Uint32 };

enum class StoreOp { Store, Discard };

// Load the attachment's content, or clear it to `clear_value`.
template <class V> struct LoadOp {
    // An empty value means load, so a clear to zero stays distinct from no clear at all.
    std::optional<V> clear_value{};
    static LoadOp load() { return {}; }
    static LoadOp clear(V value) { return {value}; }
    bool is_clear() const { return clear_value.has_value(); }
};

template <class V> struct Operations {
    LoadOp<V> load = LoadOp<V>::load();
    StoreOp store = StoreOp::Store;
};

enum class MapMode { Read };
enum class PresentMode { Fifo, Immediate };
enum class CompositeAlphaMode { Opaque };

} // namespace gpu
