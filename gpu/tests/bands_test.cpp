// Render passes replayed by several threads, each into a band of the target's rows, draw the same
// bytes as one thread: image targets sampled by later passes, stencil counts that persist between
// frames, scissor rectangles across band edges, indexed draws in pieces, loads and clears.
#include "gpu_fixture.hpp"

#include <cmath>
#include <limits>

namespace gputest {
namespace {

using gpu::BlendState;
using gpu::CompareFunction;
using gpu::StencilOperation;

std::vector<Vertex> rect(float x0, float y0, float x1, float y1) {
    return {{x0, y0, 0, 0}, {x1, y0, 1, 0}, {x1, y1, 1, 1}, {x0, y0, 0, 0}, {x1, y1, 1, 1}, {x0, y1, 0, 1}};
}

// A concave star as a fan of triangles around its first point, and its box as two triangles.
std::vector<Vertex> star(float cx, float cy, float outer, float inner, int points) {
    std::vector<std::array<float, 2>> outline;
    for (int k = 0; k < 2 * points; ++k) {
        const float a = 3.14159265f * float(k) / float(points);
        const float r = k % 2 == 0 ? outer : inner;
        outline.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    std::vector<Vertex> fan;
    for (std::size_t i = 1; i + 1 < outline.size(); ++i) {
        for (auto p : {outline[0], outline[i], outline[i + 1]}) {
            fan.push_back({p[0], p[1], 0, 0});
        }
    }
    return fan;
}

class Bands : public GpuTest {
protected:
    struct Frame {
        Image layer;
        Image screen;
    };

    // Two frames of a layer image drawn with stencil-then-cover and a scissor, then sampled across
    // a tall target; the second frame loads what the first left.
    Frame draw_frames() {
        auto counting = pipeline({.entry = VertexEntry::PixelsTexture,
                                  .write_mask = gpu::ColorWrites::NONE,
                                  .stencil = count_windings()});
        auto covering = pipeline({.entry = VertexEntry::PixelsTexture,
                                  .blend = BlendState::premultiplied_alpha_blending(),
                                  .stencil = cover_and_reset()});
        gpu::StencilState keep;
        keep.front = {CompareFunction::Always, StencilOperation::Keep, StencilOperation::Keep,
                      StencilOperation::Keep};
        keep.back = keep.front;
        auto plain = pipeline({.entry = VertexEntry::PixelsTexture,
                               .blend = BlendState::premultiplied_alpha_blending(),
                               .stencil = keep});
        auto sampling =
            pipeline({.entry = VertexEntry::Pixels, .blend = BlendState::premultiplied_alpha_blending()});

        std::vector<Vertex> data = star(150, 200, 190, 60, 7);
        const auto star_count = std::uint32_t(data.size());
        for (auto v : rect(0, 0, 300, 400)) {
            data.push_back(v);
        }
        const std::uint32_t box = star_count;
        for (auto v : rect(0, 0, 640, 720)) {
            data.push_back(v);
        }
        const std::uint32_t screen_quad = star_count + 6;
        // Thin slivers across every band edge a four-thread replay has (rows 192, 384, 576).
        const std::uint32_t slivers = screen_quad + 6;
        for (float y : {190.0f, 383.5f, 575.0f}) {
            data.push_back({10, y - 3, 0, 0});
            data.push_back({630, y + 2.5f, 0, 0});
            data.push_back({10, y + 4, 0, 0});
        }
        // A tall thin bar whose piece says nothing of its rows.
        const std::uint32_t bar = slivers + 9;
        for (auto v : rect(300, 0, 310, 720)) {
            data.push_back(v);
        }
        auto v = vertices(data);
        std::vector<std::uint32_t> index_data;
        for (std::uint32_t i = 0; i < 15; ++i) {
            index_data.push_back(i);
        }
        auto indices =
            device().create_buffer_init({"indices", bytes_of(index_data), gpu::BufferUsage::INDEX});
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const std::vector<gpu::IndexPiece> pieces{
            {3, 187, 194}, {3, 380.5f, 386}, {3, 572, 579}, {6, nan, nan}};
        auto params = params_buffer({{{0.6f, 0.1f, 0, 0.6f}, {0, 0, 0, 0}},
                                     {{0, 0.3f, 0.3f, 0.3f}, {0, 0, 0, 0}},
                                     {{1, 1, 1, 1}, {1, 0, 0, 0}},
                                     {{0.9f, 0.9f, 0, 0.9f}, {0, 0, 0, 0}}});
        auto layer = target(300, 400, gpu::TextureFormat::Rgba8Unorm, gpu::TextureUsage::TEXTURE_BINDING);
        auto layer_stencil = stencil(300, 400);
        auto screen = target(640, 720);
        auto white = white_texture();
        auto layer_view = view_group(view_size_buffer(300, 400));
        auto screen_view = view_group(view_size_buffer(640, 720));
        auto solid = params_group(params, white);
        auto textured = params_group(params, layer);

        for (int frame = 0; frame < 2; ++frame) {
            auto encoder = device().create_command_encoder();
            {
                gpu::RenderPassDescriptor d;
                d.color_attachments.push_back(gpu::RenderPassColorAttachment{
                    layer.create_view(),
                    {frame == 0 ? gpu::LoadOp<gpu::Color>::clear({0.1, 0, 0.2, 1})
                                : gpu::LoadOp<gpu::Color>::load(),
                     gpu::StoreOp::Store}});
                d.depth_stencil_attachment = gpu::RenderPassDepthStencilAttachment{
                    layer_stencil.create_view(), gpu::Operations<std::uint32_t>{}};
                auto pass = encoder.begin_render_pass(d);
                pass.set_bind_group(0, layer_view);
                pass.set_vertex_buffer(0, v);
                const std::uint32_t first = 0, second = PARAMS_STRIDE;
                pass.set_pipeline(counting);
                pass.set_bind_group(1, solid, std::span(&first, 1));
                pass.draw(star_count, 1, 0, 0);
                pass.set_pipeline(covering);
                pass.draw(6, 1, box, 0);
                // Across the edge between the first two bands.
                pass.set_scissor_rect(20, 150, 200, 100);
                pass.set_pipeline(plain);
                pass.set_bind_group(1, solid, std::span(&second, 1));
                pass.draw(6, 1, box, 0);
            }
            {
                gpu::RenderPassDescriptor d;
                d.color_attachments.push_back(gpu::RenderPassColorAttachment{
                    screen.create_view(),
                    {gpu::LoadOp<gpu::Color>::clear({0, 0, 0.3, 1}), gpu::StoreOp::Store}});
                auto pass = encoder.begin_render_pass(d);
                pass.set_bind_group(0, screen_view);
                pass.set_vertex_buffer(0, v);
                const std::uint32_t third = 2 * PARAMS_STRIDE, fourth = 3 * PARAMS_STRIDE;
                pass.set_pipeline(sampling);
                pass.set_bind_group(1, textured, std::span(&third, 1));
                pass.draw(6, 1, screen_quad, 0);
                pass.set_bind_group(1, solid, std::span(&fourth, 1));
                pass.draw(9, 1, slivers, 0);
                // The same slivers again and the bar, in pieces that say which rows they reach.
                pass.set_index_buffer(indices, gpu::IndexFormat::Uint32);
                pass.draw_indexed_pieces(0, std::span(pieces).first(3), std::int32_t(slivers));
                pass.draw_indexed_pieces(9, std::span(pieces).last(1), std::int32_t(bar) - 9);
            }
            queue().submit(encoder.finish());
        }
        expect_no_errors();
        return {read(layer), read(screen)};
    }
};

TEST_F(Bands, DrawingIntoATextureThatAnEarlierPassSampledKeepsTheDrawing) {
    // The software driver can drop drawing into a texture while a pass that sampled it is still in
    // flight: the second frame's star lands on the first's, the centre blended twice.
    use_device(1);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        EXPECT_TRUE(near(draw_frames().layer.at(125, 100), {218, 36, 8, 255}));
    }
    use_device(0);
}

TEST_F(Bands, TwoAndFourReplayThreadsDrawWhatOneDraws) {
    use_device(1);
    EXPECT_EQ(device().replay_threads(), 1u);
    const Frame one = draw_frames();
    // The scene is not empty: the star's centre was covered, the scissored rectangle drawn.
    EXPECT_NE(one.layer.at(150, 200), one.layer.at(2, 2));
    EXPECT_NE(one.layer.at(100, 200), one.layer.at(100, 260));
    for (const std::uint32_t threads : {2u, 4u}) {
        SCOPED_TRACE(threads);
        use_device(threads);
        EXPECT_EQ(device().replay_threads(), threads);
        const Frame many = draw_frames();
        EXPECT_TRUE(many.layer.bytes == one.layer.bytes);
        EXPECT_TRUE(many.screen.bytes == one.screen.bytes);
    }
    use_device(0);
}

TEST_F(Bands, PassesAreBandedAndRightWhileManyPipelinesComeAndGo) {
    // A device with replay helpers keeps the programs of dropped pipelines until enough gather,
    // then makes its helpers anew and deletes them: through several such rounds, every pass must
    // still be replayed by both threads and draw this round's colour in both bands.
    use_device(2);
    const gpu::ShaderModule kept = shader_;
    auto v = vertices(rect(40, 60, 600, 660));
    auto screen_view = view_group(view_size_buffer(640, 720));
    auto white = white_texture();
    auto screen = target(640, 720);
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE(round);
        shader_ = shader_module(device());
        const auto red = std::uint8_t(round % 200 + 20);
        auto params = params_buffer({{{float(red) / 255.0f, 0, 0, 1}, {0, 0, 0, 0}}});
        auto solid = params_group(params, white);
        {
            auto fill = pipeline({.entry = VertexEntry::Pixels});
            auto encoder = device().create_command_encoder();
            gpu::RenderPassDescriptor d;
            d.color_attachments.push_back(gpu::RenderPassColorAttachment{
                screen.create_view(), {gpu::LoadOp<gpu::Color>::clear({0, 0, 0, 1}), gpu::StoreOp::Store}});
            auto pass = encoder.begin_render_pass(d);
            pass.set_bind_group(0, screen_view);
            pass.set_vertex_buffer(0, v);
            const std::uint32_t first = 0;
            pass.set_pipeline(fill);
            pass.set_bind_group(1, solid, std::span(&first, 1));
            pass.set_scissor_rect(0, 0, 640, 700);
            pass.draw(6, 1, 0, 0);
            pass.end();
            queue().submit(encoder.finish());
        }
        shader_ = {};
        ASSERT_EQ(device().replay_threads(), 2u);
        const Image image = read(screen);
        expect_no_errors();
        for (const std::uint32_t y : {100u, 600u}) {
            ASSERT_TRUE(near(image.at(320, y), {red, 0, 0, 255})) << "row " << y;
        }
        ASSERT_TRUE(near(image.at(10, 10), {0, 0, 0, 255}, 0));
    }
    shader_ = kept;
    use_device(0);
}

} // namespace
} // namespace gputest
