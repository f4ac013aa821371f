// Texture-to-texture copies keep every byte of the rectangle and touch nothing else: whole textures
// and rectangles between textures of other sizes, every colour format, sRGB or not, and between
// passes that threads replay in bands.
#include "gpu_fixture.hpp"

namespace gputest {
namespace {

using gpu::TextureFormat;
using gpu::TextureUsage;

// Bytes that take every value and differ from texel to texel. Half floats get no infinity or NaN.
std::vector<std::uint8_t> pattern(std::size_t count, std::uint32_t seed, TextureFormat format) {
    std::vector<std::uint8_t> bytes(count);
    // The generator below would stay at zero forever if it started there. Seeds 1 and 2, the ones
    // used here, start at 2654435762 and, after wrapping at 32 bits, 1013904227.
    std::uint32_t x = seed * 2654435761u + 1u;
    for (std::size_t i = 0; i < count; ++i) {
        // One xorshift step per byte, so the same seed gives the same bytes on each run; the top
        // eight bits are kept.
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes[i] = std::uint8_t(x >> 24);
        if (format == TextureFormat::Rgba16Float && i % 2 == 1) {
            // Odd bytes are the high halves of little-endian half floats. The mask clears the sign
            // and the lowest exponent bit, so 0xFF becomes 0x7B and the exponent never reaches the
            // all-ones value of infinity and NaN.
            bytes[i] &= 0x7B;
        }
    }
    return bytes;
}

// Helpers that move raw bytes in and out of textures, so the tests can compare exactly instead of
// within a tolerance.
class Copies : public GpuTest {
protected:
    // COPY_DST serves fill and the copy's target, COPY_SRC the copy's source and the read-back in
    // texels.
    gpu::Texture texture(gpu::Extent3d size, TextureFormat format) {
        return device().create_texture(
            {.label = "copied",
             .size = size,
             .format = format,
             .usage = TextureUsage::COPY_SRC | TextureUsage::COPY_DST | TextureUsage::RENDER_ATTACHMENT,
             .view_formats = {}});
    }
    // Expects tightly packed rows, as pattern and texels produce them: a 5 texel wide RGBA texture
    // has 20 bytes per row.
    void fill(const gpu::Texture &t, const std::vector<std::uint8_t> &bytes) {
        queue().write_texture({t}, bytes_of(bytes),
                              {0, t.width() * gpu::bytes_per_texel(t.format()), std::nullopt}, t.size());
    }
    // Every byte of the texture, rows top first, packed.
    std::vector<std::uint8_t> texels(const gpu::Texture &t) {
        const std::uint32_t row = t.width() * gpu::bytes_per_texel(t.format());
        // Buffer copies need rows at multiples of 256 bytes, so the length is rounded up: 20
        // becomes 256, and 256 stays 256.
        const std::uint32_t stride = (row + 255) / 256 * 256;
        auto buffer = device().create_buffer({"readback", std::uint64_t(stride) * t.height(),
                                              gpu::BufferUsage::MAP_READ | gpu::BufferUsage::COPY_DST});
        auto encoder = device().create_command_encoder();
        encoder.copy_texture_to_buffer({t}, {buffer, {0, stride, t.height()}}, t.size());
        queue().submit(encoder.finish());
        bool mapped = false;
        // The callback writes to a local by reference, so it has to run before this function
        // returns; the poll below is there to bring that about.
        buffer.map_async(gpu::MapMode::Read, 0, std::nullopt,
                         [&](auto result) { mapped = result.has_value(); });
        EXPECT_TRUE(device().poll(true).has_value());
        std::vector<std::uint8_t> out;
        // Returns no bytes after recording the failure, since the range may not be read without a
        // mapping.
        if (!mapped) {
            ADD_FAILURE() << "the read-back buffer did not map";
            return out;
        }
        const auto *bytes = reinterpret_cast<const std::uint8_t *>(buffer.get_mapped_range().data());
        // Copies only the texels of each row and skips the padding up to the stride.
        for (std::uint32_t y = 0; y < t.height(); ++y) {
            out.insert(out.end(), bytes + std::size_t(y) * stride, bytes + std::size_t(y) * stride + row);
        }
        // The pointer into the mapping is no longer valid after this; the result is already a
        // copy.
        buffer.unmap();
        return out;
    }
};

TEST_F(Copies, KeepEveryByteOfTheRectangleAndLeaveTheRestAsItWas) {
    // The origins from and to are in texels of their own texture, and size is the rectangle shared
    // by both.
    struct Case {
        const char *name;
        TextureFormat from_format, to_format;
        gpu::Extent3d from_size, to_size;
        gpu::Origin3d from, to;
        gpu::Extent3d size;
    };
    const TextureFormat rgba = TextureFormat::Rgba8Unorm, srgb = TextureFormat::Rgba8UnormSrgb;
    // Each pair of formats has the same texel size, which the byte arithmetic below relies on. The
    // rectangle between sizes lies inside both textures: it ends at 33, 22 in the 37x23 source and
    // at 50, 58 in the 64x70 destination. The last case has zero width and must change nothing
    // without raising an error.
    const Case cases[] = {
        {"whole texture", rgba, rgba, {5, 3, 1}, {5, 3, 1}, {0, 0, 0}, {0, 0, 0}, {5, 3, 1}},
        {"last texel into a 1x1", rgba, rgba, {5, 3, 1}, {1, 1, 1}, {4, 2, 0}, {0, 0, 0}, {1, 1, 1}},
        {"rectangle between sizes",
         rgba,
         rgba,
         {37, 23, 1},
         {64, 70, 1},
         {3, 5, 0},
         {20, 41, 0},
         {30, 17, 1}},
        {"one row to the last row", rgba, rgba, {9, 4, 1}, {9, 6, 1}, {0, 2, 0}, {0, 5, 0}, {9, 1, 1}},
        {"bgra",
         TextureFormat::Bgra8Unorm,
         TextureFormat::Bgra8Unorm,
         {13, 7, 1},
         {13, 7, 1},
         {},
         {},
         {13, 7, 1}},
        {"srgb", srgb, srgb, {9, 9, 1}, {9, 9, 1}, {}, {}, {9, 9, 1}},
        {"plain into srgb", rgba, srgb, {8, 4, 1}, {8, 4, 1}, {}, {}, {8, 4, 1}},
        {"srgb into plain", srgb, rgba, {8, 4, 1}, {8, 4, 1}, {}, {}, {8, 4, 1}},
        {"one channel",
         TextureFormat::R8Unorm,
         TextureFormat::R8Unorm,
         {17, 5, 1},
         {11, 9, 1},
         {6, 1, 0},
         {2, 3, 0},
         {9, 4, 1}},
        {"half floats",
         TextureFormat::Rgba16Float,
         TextureFormat::Rgba16Float,
         {6, 6, 1},
         {6, 6, 1},
         {},
         {},
         {6, 6, 1}},
        {"nothing wide", rgba, rgba, {4, 4, 1}, {4, 4, 1}, {1, 1, 0}, {0, 0, 0}, {0, 3, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto source = texture(c.from_size, c.from_format);
        const auto destination = texture(c.to_size, c.to_format);
        const std::uint32_t texel = gpu::bytes_per_texel(c.from_format);
        const auto from_bytes =
            pattern(std::size_t(c.from_size.width) * c.from_size.height * texel, 1, c.from_format);
        // Another seed than the source's, so a texel wrongly copied or wrongly left out shows.
        // This starts as the destination's old contents and receives the rectangle below.
        auto expected = pattern(std::size_t(c.to_size.width) * c.to_size.height * texel, 2, c.to_format);
        fill(source, from_bytes);
        fill(destination, expected);
        // Does the copy on the CPU, with x counting bytes rather than texels. For the last texel
        // into a 1x1, the source offset starts at (2 * 5 + 4) * 4 = 56 and the destination offset
        // at 0. No format conversion takes place, so sRGB pairs must keep their bytes too.
        for (std::uint32_t y = 0; y < c.size.height; ++y) {
            for (std::uint32_t x = 0; x < c.size.width * texel; ++x) {
                const std::size_t from =
                    (std::size_t(c.from.y + y) * c.from_size.width + c.from.x) * texel + x;
                const std::size_t to = (std::size_t(c.to.y + y) * c.to_size.width + c.to.x) * texel + x;
                expected[to] = from_bytes[from];
            }
        }
        auto encoder = device().create_command_encoder();
        encoder.copy_texture_to_texture({source, 0, c.from}, {destination, 0, c.to}, c.size);
        queue().submit(encoder.finish());
        expect_no_errors();
        EXPECT_TRUE(texels(destination) == expected);
        // The source has to survive being copied from.
        EXPECT_TRUE(texels(source) == from_bytes);
    }
}

TEST_F(Copies, ComeBetweenPassesReplayedInBandsInTheirOrder) {
    // A pass fills the source and another draws into the destination before the copy, a third draws
    // into the destination after it; on a tall target every pass is replayed in bands.
    auto run = [&] {
        // Everything is built inside the lambda, so each run uses objects of the device chosen
        // just before it.
        auto solid = pipeline({.entry = VertexEntry::Pixels});
        std::vector<Vertex> data;
        // Three quads of six vertices, given by their top and bottom rows. The second spans the
        // full height, so its colour would show in any row the copy missed.
        for (auto [y0, y1] :
             {std::pair{100.0f, 600.0f}, std::pair{0.0f, 720.0f}, std::pair{300.0f, 420.0f}}) {
            for (Vertex v : std::vector<Vertex>{{8, y0, 0, 0},
                                                {248, y0, 0, 0},
                                                {248, y1, 0, 0},
                                                {8, y0, 0, 0},
                                                {248, y1, 0, 0},
                                                {8, y1, 0, 0}}) {
                data.push_back(v);
            }
        }
        auto quads = vertices(data);
        auto params = params_buffer({{{0.2f, 0.6f, 0.1f, 1}, {0, 0, 0, 0}},
                                     {{1, 0, 1, 1}, {0, 0, 0, 0}},
                                     {{0.1f, 0.2f, 0.9f, 1}, {0, 0, 0, 0}}});
        auto group = params_group(params, white_texture());
        auto view = view_group(view_size_buffer(256, 720));
        auto source = target(256, 720);
        auto destination = target(256, 720);
        // Quad number k takes its vertices from 6 * k and its colour from k * PARAMS_STRIDE. The
        // pass goes out of scope when the lambda returns, before the encoder is used again.
        auto draw = [&](gpu::CommandEncoder &encoder, const gpu::Texture &into, std::uint32_t quad,
                        gpu::LoadOp<gpu::Color> load) {
            gpu::RenderPassDescriptor d;
            d.color_attachments.push_back(gpu::RenderPassColorAttachment{into.create_view(), {load}});
            auto pass = encoder.begin_render_pass(d);
            const std::uint32_t offset = quad * PARAMS_STRIDE;
            pass.set_pipeline(solid);
            pass.set_bind_group(0, view);
            pass.set_bind_group(1, group, std::span(&offset, 1));
            pass.set_vertex_buffer(0, quads);
            pass.draw(6, 1, quad * 6, 0);
        };
        auto encoder = device().create_command_encoder();
        // The copy covers the whole destination, so it must wipe out the second quad, and the last
        // pass must load the copied texels rather than clear them.
        draw(encoder, source, 0, gpu::LoadOp<gpu::Color>::clear({0.5, 0.5, 0.5, 1}));
        draw(encoder, destination, 1, gpu::LoadOp<gpu::Color>::clear({0, 0, 0, 0}));
        encoder.copy_texture_to_texture({source}, {destination}, source.size());
        draw(encoder, destination, 2, gpu::LoadOp<gpu::Color>::load());
        queue().submit(encoder.finish());
        expect_no_errors();
        return std::pair{read(source), read(destination)};
    };
    use_device(1);
    const auto [one_source, one] = run();
    // Row 50 lies above the source's quad and shows its clear colour, 0.5 * 255 rounded to 128.
    // Row 200 shows the copied quad, row 350 the quad drawn after the copy, and row 650 the clear
    // colour again. Magenta in any of them would mean the copy ran too early.
    EXPECT_EQ(one.at(128, 50), (Rgba{128, 128, 128, 255}));
    EXPECT_EQ(one.at(128, 200), (Rgba{51, 153, 26, 255}));
    EXPECT_EQ(one.at(128, 350), (Rgba{26, 51, 230, 255}));
    EXPECT_EQ(one.at(128, 650), (Rgba{128, 128, 128, 255}));
    // The third pass drew only into the destination, so the source keeps its own quad in this row.
    EXPECT_EQ(one_source.at(128, 350), (Rgba{51, 153, 26, 255}));
    use_device(4);
    // With fewer threads the comparison below would not test banded replay, so the test stops
    // here.
    ASSERT_EQ(device().replay_threads(), 4u);
    const auto [many_source, many] = run();
    EXPECT_TRUE(many.bytes == one.bytes);
    EXPECT_TRUE(many_source.bytes == one_source.bytes);
    use_device(0);
}

} // namespace
} // namespace gputest
