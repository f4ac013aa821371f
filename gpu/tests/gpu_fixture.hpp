/*
 * Helpers build textures, buffers, bind groups and pipelines on the suite's device and bring
 * rendered pixels back to the CPU for comparison. use_device puts the device and queue into a
 * function-local static and fills the static layouts, shader module and sampler that the helpers
 * read, so it has to succeed before a helper is called. A test usually draws into a target,
 * submits, and hands the target to read, which goes through a padded copy into a mapped buffer.
 * Errors gather in the device until taken: expect_no_errors turns them into failures, and TearDown
 * drops what is left between tests.
 */
#pragma once
// A headless device shared by the tests of one suite, and a small test shader with the
// binding shape of the canvas renderer: group 0 the view size, group 1 per-draw parameters at a
// dynamic offset with a texture and a sampler.
#include <gpu/gpu.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

namespace gputest {

struct Rgba {
    int r, g, b, a;
    bool operator==(const Rgba &) const = default;
};

inline std::ostream &operator<<(std::ostream &os, const Rgba &p) {
    return os << "(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}

// Each channel within `tolerance`.
::testing::AssertionResult near(Rgba actual, Rgba expected, int tolerance = 1);

struct Image {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> bytes; // 4 per texel as the texture stores them, rows top first
    // x and y must lie inside the image. In an image 4 wide, texel (2, 2) starts at byte (2 * 4 +
    // 2) * 4 = 40. The bytes are not reordered, so for a Bgra8 texture r holds the blue byte.
    Rgba at(std::uint32_t x, std::uint32_t y) const {
        const std::size_t i = (std::size_t(y) * width + x) * 4;
        return {bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]};
    }
};

// Four packed floats, 16 bytes: pipeline() uses this size as the stride and reads position at
// offset 0 and uv at offset 8, so a change here has to be made there too.
struct Vertex {
    float x, y, u, v;
};

// Per-draw parameters: colour (premultiplied), mode.x = 1 to multiply by the texture.
struct Params {
    // The two members mirror the std140 block Params in the fragment shader: 16 bytes each, 32
    // together, which is the size of the window params_group binds.
    std::array<float, 4> color;
    std::array<float, 4> mode;
};
// Block i starts at byte i * 256. A dynamic offset must be a multiple of the device's uniform
// alignment, and 256 is that alignment under the WebGPU default limits.
inline constexpr std::uint32_t PARAMS_STRIDE = 256;

enum class VertexEntry { Clip, Pixels, PixelsTexture };

class GpuTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    // Makes the suite's device one of `replay_threads` threads (0: automatic) with its own objects.
    static void use_device(std::uint32_t replay_threads);
    void TearDown() override;

    static gpu::Device &device();
    static gpu::Queue &queue();
    // The shaders of the test pipelines, as a new module: its pipelines get programs of their own.
    static gpu::ShaderModule shader_module(gpu::Device &d);

    gpu::Texture target(std::uint32_t width, std::uint32_t height,
                        gpu::TextureFormat format = gpu::TextureFormat::Rgba8Unorm,
                        gpu::TextureUsage extra = gpu::TextureUsage::NONE);
    gpu::Texture stencil(std::uint32_t width, std::uint32_t height);
    Image read(const gpu::Texture &texture);

    struct PipelineOptions {
        VertexEntry entry = VertexEntry::Clip;
        gpu::TextureFormat format = gpu::TextureFormat::Rgba8Unorm;
        std::optional<gpu::BlendState> blend{};
        gpu::ColorWrites write_mask = gpu::ColorWrites::ALL;
        gpu::PrimitiveTopology topology = gpu::PrimitiveTopology::TriangleList;
        gpu::FrontFace front_face = gpu::FrontFace::Ccw;
        std::optional<gpu::Face> cull_mode{};
        std::optional<gpu::StencilState> stencil{};
    };
    gpu::RenderPipeline pipeline(const PipelineOptions &options);

    gpu::Buffer vertices(const std::vector<Vertex> &data);
    gpu::Buffer view_size_buffer(float width, float height);
    gpu::BindGroup view_group(const gpu::Buffer &view_size);
    // Group 1: the params buffer with a 32-byte window at a dynamic offset, a texture and a sampler.
    gpu::BindGroup params_group(const gpu::Buffer &params, const gpu::Texture &texture);
    gpu::Buffer params_buffer(const std::vector<Params> &blocks); // one block per 256-byte slot
    gpu::Texture white_texture();

    void expect_no_errors();

public:
    static inline gpu::BindGroupLayout view_layout_{};
    static inline gpu::BindGroupLayout params_layout_{};
    static inline gpu::PipelineLayout pipeline_layout_{};
    static inline gpu::ShaderModule shader_{};
    static inline gpu::Sampler sampler_{};
};

// The stencil states of stencil-then-cover: front faces count up and back faces down, then a cover
// draws where the count is not zero and resets it.
inline gpu::StencilState count_windings() {
    using gpu::CompareFunction;
    using gpu::StencilOperation;
    gpu::StencilState s;
    // Wrapping makes the order of the triangles irrelevant: a back face on a fresh pixel takes 0
    // to 255 and a later front face brings it back to 0. Clamping would stop at 0 and end at 1.
    s.front = {CompareFunction::Always, StencilOperation::Keep, StencilOperation::Keep,
               StencilOperation::IncrementWrap};
    s.back = {CompareFunction::Always, StencilOperation::Keep, StencilOperation::Keep,
              StencilOperation::DecrementWrap};
    return s;
}
inline gpu::StencilState cover_and_reset() {
    using gpu::CompareFunction;
    using gpu::StencilOperation;
    gpu::StencilState s;
    // NotEqual compares with the stencil reference of the pass, which has to be 0 for this to pick
    // the pixels with a count. Zero stands for each outcome, so the cover leaves zeros behind for
    // the next shape.
    s.front = {CompareFunction::NotEqual, StencilOperation::Zero, StencilOperation::Zero,
               StencilOperation::Zero};
    s.back = s.front;
    s.read_mask = 0xFF;
    s.write_mask = 0xFF;
    return s;
}

template <class T> std::span<const std::byte> bytes_of(const std::vector<T> &v) {
    return std::as_bytes(std::span(v));
}

// ---- implementation ----

inline ::testing::AssertionResult near(Rgba actual, Rgba expected, int tolerance) {
    auto off = [&](int a, int b) { return a - b > tolerance || b - a > tolerance; };
    if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b) ||
        off(actual.a, expected.a)) {
        return ::testing::AssertionFailure()
               << actual << " is not within " << tolerance << " of " << expected;
    }
    return ::testing::AssertionSuccess();
}

namespace shaders {

inline const char *VS_CLIP = R"(#version 330 core
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
out vec2 v_uv;
void main() {
    v_uv = uv;
    gl_Position = vec4(position, 0.0, 1.0);
}
)";

// Pixel y runs down while clip y runs up, hence the flip: in a view of 4 by 4, pixel (1, 1)
// becomes clip (-0.5, 0.5).
inline const char *VS_PIXELS = R"(#version 330 core
layout(std140) uniform ViewSize { vec4 view; };
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
out vec2 v_uv;
void main() {
    v_uv = uv;
    gl_Position = vec4(2.0 * position.x / view.x - 1.0, 1.0 - 2.0 * position.y / view.y, 0.0, 1.0);
}
)";

inline const char *VS_PIXELS_TEXTURE = R"(#version 330 core
layout(std140) uniform ViewSize { vec4 view; };
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
out vec2 v_uv;
void main() {
    v_uv = uv;
    gl_Position = vec4(2.0 * position.x / view.x - 1.0, 2.0 * position.y / view.y - 1.0, 0.0, 1.0);
}
)";

// mode.x arrives as a float, so it is tested against 0.5 and not for equality with 1. The uniform
// names here are the ones shader_module ties to groups and bindings.
inline const char *FS = R"(#version 330 core
layout(std140) uniform Params { vec4 color; vec4 mode; };
uniform sampler2D image;
in vec2 v_uv;
layout(location = 0) out vec4 out_color;
void main() {
    out_color = mode.x > 0.5 ? texture(image, v_uv) * color : color;
}
)";

} // namespace shaders

// Empty until use_device succeeds and again after TearDownTestSuite. Being a static local of an
// inline function, it is one object for the whole program, whichever source file includes the
// header.
inline std::optional<std::pair<gpu::Device, gpu::Queue>> &shared_device() {
    static std::optional<std::pair<gpu::Device, gpu::Queue>> device{};
    return device;
}

inline gpu::ShaderModule GpuTest::shader_module(gpu::Device &d) {
    using gpu::ShaderStage;
    // GLSL 3.30 cannot state binding numbers in the source, so the tables after the entry points
    // do it by name: ViewSize is group 0 binding 0, Params is group 1 binding 0, and image joins
    // the texture at binding 1 of group 1 with the sampler at binding 2.
    return d.create_shader_module({"test shader",
                                   {{"vs_clip", ShaderStage::VERTEX, shaders::VS_CLIP},
                                    {"vs_pixels", ShaderStage::VERTEX, shaders::VS_PIXELS},
                                    {"vs_pixels_texture", ShaderStage::VERTEX, shaders::VS_PIXELS_TEXTURE},
                                    {"fs", ShaderStage::FRAGMENT, shaders::FS}},
                                   {{"ViewSize", 0, 0}, {"Params", 1, 0}},
                                   {{"image", 1, 1, 2}}});
}

inline void GpuTest::SetUpTestSuite() {
    use_device(0);
}

inline void GpuTest::use_device(std::uint32_t replay_threads) {
    // The handles of the old device go first, so none of them is left behind if a later step
    // fails.
    TearDownTestSuite();
    gpu::Instance instance{};
    auto adapter = instance.request_adapter({});
    ASSERT_TRUE(adapter.has_value()) << adapter.error().message;
    auto device = adapter->request_device({.replay_threads = replay_threads});
    ASSERT_TRUE(device.has_value()) << device.error().message;
    shared_device() = std::move(*device);
    auto &d = shared_device()->first;
    using gpu::ShaderStage;
    view_layout_ =
        d.create_bind_group_layout({"view", {{0, ShaderStage::VERTEX, gpu::BufferBindingLayout{}}}});
    params_layout_ =
        d.create_bind_group_layout({"params",
                                    {{0, ShaderStage::FRAGMENT, gpu::BufferBindingLayout{true, 32}},
                                     {1, ShaderStage::FRAGMENT, gpu::TextureBindingLayout{}},
                                     {2, ShaderStage::FRAGMENT, gpu::SamplerBindingLayout{}}}});
    pipeline_layout_ = d.create_pipeline_layout({"", {view_layout_, params_layout_}});
    shader_ = shader_module(d);
    sampler_ = d.create_sampler({});
    // The create calls above return no status: what went wrong is collected in the device, so it
    // is asked once here. The message is built just when the assertion fails, when the list has a
    // front.
    auto errors = d.take_errors();
    ASSERT_TRUE(errors.empty()) << errors.front().message;
}

// Works with nothing set up too, which is how use_device meets it the first time. The static
// handles are let go before the device they came from.
inline void GpuTest::TearDownTestSuite() {
    view_layout_ = {};
    params_layout_ = {};
    pipeline_layout_ = {};
    shader_ = {};
    sampler_ = {};
    shared_device().reset();
}

inline void GpuTest::TearDown() {
    // There is no device if use_device failed. Taking the errors without looking at them keeps
    // them from the next test, so a test that cares must call expect_no_errors itself.
    if (shared_device()) {
        device().take_errors();
    }
}

inline gpu::Device &GpuTest::device() {
    return shared_device()->first;
}
inline gpu::Queue &GpuTest::queue() {
    return shared_device()->second;
}

inline gpu::Texture GpuTest::target(std::uint32_t width, std::uint32_t height, gpu::TextureFormat format,
                                    gpu::TextureUsage extra) {
    using gpu::TextureUsage;
    return device().create_texture(
        {.label = "target",
         .size = {width, height, 1},
         .format = format,
         .usage = TextureUsage::RENDER_ATTACHMENT | TextureUsage::COPY_SRC | TextureUsage::COPY_DST | extra,
         .view_formats = {}});
}

inline gpu::Texture GpuTest::stencil(std::uint32_t width, std::uint32_t height) {
    return device().create_texture({.label = "stencil",
                                    .size = {width, height, 1},
                                    .format = gpu::TextureFormat::Stencil8,
                                    .usage = gpu::TextureUsage::RENDER_ATTACHMENT,
                                    .view_formats = {}});
}

// The texture's bytes, row 0 first, through a copy to a mapped buffer (nothing when it does not map).
inline std::vector<std::uint8_t> read_bytes(const gpu::Device &device, const gpu::Queue &queue,
                                            const gpu::Texture &texture) {
    // Rows in a buffer copy must be a multiple of 256 bytes apart: width 4 rounds 16 up to 256,
    // width 65 rounds 260 up to 512. The factor 4 limits this to formats of 4 bytes per texel.
    const std::uint32_t row = (texture.width() * 4 + 255) / 256 * 256;
    gpu::Buffer buffer = device.create_buffer({"readback", std::uint64_t(row) * texture.height(),
                                               gpu::BufferUsage::MAP_READ | gpu::BufferUsage::COPY_DST});
    auto encoder = device.create_command_encoder();
    encoder.copy_texture_to_buffer({texture}, {buffer, {0, row, texture.height()}}, texture.size());
    queue.submit(encoder.finish());
    bool mapped = false;
    buffer.map_async(gpu::MapMode::Read, 0, std::nullopt, [&](auto result) { mapped = result.has_value(); });
    EXPECT_TRUE(device.poll(true).has_value());
    std::vector<std::uint8_t> out;
    if (!mapped) {
        ADD_FAILURE() << "the read-back buffer did not map";
        return out;
    }
    auto bytes = buffer.get_mapped_range();
    for (std::uint32_t y = 0; y < texture.height(); ++y) {
        // The padding is dropped here: at width 4, row 1 is read from byte 256 and lands at byte
        // 16 of out.
        const auto *begin = reinterpret_cast<const std::uint8_t *>(bytes.data()) + std::size_t(y) * row;
        out.insert(out.end(), begin, begin + texture.width() * 4);
    }
    buffer.unmap();
    return out;
}

inline Image GpuTest::read(const gpu::Texture &texture) {
    return Image{texture.width(), texture.height(), read_bytes(device(), queue(), texture)};
}

inline gpu::RenderPipeline GpuTest::pipeline(const PipelineOptions &o) {
    const char *entry = o.entry == VertexEntry::Clip     ? "vs_clip"
                        : o.entry == VertexEntry::Pixels ? "vs_pixels"
                                                         : "vs_pixels_texture";
    gpu::RenderPipelineDescriptor d{};
    d.label = "test pipeline";
    d.layout = pipeline_layout_;
    d.vertex = {shader_,
                entry,
                {{sizeof(Vertex),
                  gpu::VertexStepMode::Vertex,
                  {{gpu::VertexFormat::Float32x2, 0, 0}, {gpu::VertexFormat::Float32x2, 8, 1}}}}};
    d.primitive = {o.topology, o.front_face, o.cull_mode};
    if (o.stencil) {
        d.depth_stencil = gpu::DepthStencilState{gpu::TextureFormat::Stencil8, false,
                                                 gpu::CompareFunction::Always, *o.stencil};
    }
    d.fragment = gpu::FragmentState{shader_, "fs", {{o.format, o.blend, o.write_mask}}};
    return device().create_render_pipeline(d);
}

inline gpu::Buffer GpuTest::vertices(const std::vector<Vertex> &data) {
    return device().create_buffer_init({"vertices", bytes_of(data), gpu::BufferUsage::VERTEX});
}

inline gpu::Buffer GpuTest::view_size_buffer(float width, float height) {
    std::vector<float> v{width, height, 0.0f, 0.0f};
    return device().create_buffer_init(
        {"view size", bytes_of(v), gpu::BufferUsage::UNIFORM | gpu::BufferUsage::COPY_DST});
}

inline gpu::BindGroup GpuTest::view_group(const gpu::Buffer &view_size) {
    return device().create_bind_group(
        {"", view_layout_, {{0, gpu::BufferBinding{view_size, 0, std::nullopt}}}});
}

inline gpu::BindGroup GpuTest::params_group(const gpu::Buffer &params, const gpu::Texture &texture) {
    // The window stays 32 bytes; the dynamic offset given to set_bind_group slides it, so offset
    // 256 shows block 1.
    return device().create_bind_group(
        {"",
         params_layout_,
         {{0, gpu::BufferBinding{params, 0, 32}}, {1, texture.create_view()}, {2, sampler_}}});
}

inline gpu::Buffer GpuTest::params_buffer(const std::vector<Params> &blocks) {
    // An empty list still gets one zeroed slot, so that a 32-byte window can be bound to it. Two
    // blocks make 512 bytes, with the second at byte 256 and zeros between.
    std::vector<std::byte> bytes(std::max<std::size_t>(1, blocks.size()) * PARAMS_STRIDE);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        std::memcpy(bytes.data() + i * PARAMS_STRIDE, &blocks[i], sizeof(Params));
    }
    return device().create_buffer_init(
        {"params", bytes, gpu::BufferUsage::UNIFORM | gpu::BufferUsage::COPY_DST});
}

inline gpu::Texture GpuTest::white_texture() {
    auto t =
        device().create_texture({.label = "white",
                                 .size = {1, 1, 1},
                                 .format = gpu::TextureFormat::Rgba8Unorm,
                                 .usage = gpu::TextureUsage::TEXTURE_BINDING | gpu::TextureUsage::COPY_DST,
                                 .view_formats = {}});
    const std::vector<std::uint8_t> white{255, 255, 255, 255};
    queue().write_texture({t}, bytes_of(white), {0, 4, std::nullopt}, {1, 1, 1});
    return t;
}

inline void GpuTest::expect_no_errors() {
    // Taking empties the list, so a second call reports just what came after the first.
    for (const auto &e : device().take_errors()) {
        ADD_FAILURE() << "GPU validation error: " << e.message;
    }
}

} // namespace gputest
