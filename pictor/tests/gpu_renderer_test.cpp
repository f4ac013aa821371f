// The GPU renderer's bookkeeping: vertex buffer growth, uniform slots, pipeline ageing, stencils.
#include "gpu_fixture.hpp"

#include <pictor/image_store.hpp>
#include <pictor/paint.hpp>
#include <pictor/renderer/gpu.hpp>

namespace gpu_test {
namespace {

using pictor::color::Color;
using pictor::paint::Paint;
using pictor::renderer::Command;
using pictor::renderer::Vertex;
using pictor::renderer::VertexRange;
using pictor::renderer::gpu::GpuRenderer;
using pictor::renderer::gpu::GpuRenderOutput;
using pictor::renderer::params::Params;
namespace pipeline = pictor::renderer::gpu::pipeline;

// Helpers to feed GpuRenderer hand-built commands and vertices, so that a test decides exactly
// which ranges and uniform blocks a frame has. Each call to renderer() makes a new one, so its
// buffers and pipeline cache start afresh; the device and queue are shared with the other tests.
class Renderer : public GpuCanvasTest {
protected:
    GpuRenderer renderer() const { return GpuRenderer(gpu().device, gpu().queue); }
    framegrab::Target target(std::uint32_t w = 16, std::uint32_t h = 16) const {
        return gpu().target(w, h, ::gpu::TextureFormat::Rgba8Unorm);
    }
    // Builds a block that paints one colour. The colour is premultiplied, so red at alpha 0.5
    // becomes (0.5, 0, 0, 0.5), and inner and outer are equal so that no blend between them can
    // show. The scissor matrix keeps its default, which the renderer takes as having no scissor.
    static Params solid(Color c) {
        Params p;
        p.inner_col = {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
        p.outer_col = p.inner_col;
        p.scissor_ext = {1, 1};
        p.scissor_scale = {1, 1};
        p.stroke_mult = 1;
        p.shader_type = pictor::renderer::params::SHADER_TYPE_FillColor;
        return p;
    }
    // A triangle list over the first `count` vertices.
    static std::vector<Command> triangles(std::size_t count, Color c = Color::rgb(1, 0, 0)) {
        Command command(pictor::renderer::kind::Triangles{solid(c)});
        command.triangles_range = VertexRange{0, count};
        std::vector<Command> commands;
        commands.push_back(std::move(command));
        return commands;
    }
    static std::vector<Command> clear(Color c) {
        Command command(pictor::renderer::kind::ClearRect{c});
        // A clear is drawn from vertices like other commands, so the span passed with it must
        // begin with the six corners that quad() makes.
        command.triangles_range = VertexRange{0, 6};
        std::vector<Command> commands;
        commands.push_back(std::move(command));
        return commands;
    }
    // Two triangles in the canvas's corner order; (u, v) = (0.5, 1) leaves the stroke mask at 1.
    static std::vector<Vertex> quad(float w, float h) {
        return {{0, 0, 0.5f, 1}, {w, h, 0.5f, 1}, {w, 0, 0.5f, 1},
                {0, 0, 0.5f, 1}, {0, h, 0.5f, 1}, {w, h, 0.5f, 1}};
    }
    // Renders one frame and reads the target back. render() only records, so its buffer must be
    // submitted before the read. When it returns nothing, nothing is submitted and the pixels show
    // the target as earlier work left it.
    testkit::Pixels run(GpuRenderer &r, const framegrab::Target &t, std::span<const Vertex> vertices,
                        std::vector<Command> commands, const pictor::image::ImageStore &images = {}) const {
        if (auto buffer = r.render(t.texture, images, vertices, std::move(commands))) {
            gpu().queue.submit(*buffer);
        }
        auto image = gpu().read_image(t);
        EXPECT_TRUE(image.has_value());
        return image ? testkit::Pixels{image->width, image->height, image->rgba} : testkit::Pixels{};
    }
};

TEST_F(Renderer, AnEmptyCommandListRecordsNothing) {
    GpuRenderer r = renderer();
    const auto t = target();
    const auto vertices = quad(16, 16);
    ASSERT_TRUE(r.render(t.texture, {}, vertices, {}) == std::nullopt);
    // No pass ran, so nothing was cleared or stored: a frame after it still loads zero texels.
    EXPECT_FALSE(r.screen_stencil().has_value());
    // One command with a range of zero vertices is not an empty list: it still gets a pass, which
    // loads the target and draws nothing over it, so the pixel shows what the texture already
    // held.
    const testkit::Pixels pixels = run(r, t, vertices, triangles(0));
    EXPECT_EQ(pixels.at(8, 8), (testkit::Pixels::Rgba{0, 0, 0, 0}));
    // A frame without vertices still writes (nothing) into the buffer and draws.
    EXPECT_TRUE(r.render(t.texture, {}, {}, triangles(0)).has_value());
}

TEST_F(Renderer, TheVertexBufferGrowsToPowersOfTwoAndNeverShrinks) {
    GpuRenderer r = renderer();
    EXPECT_EQ(r.vertex_buffer().label(), "Vertex Buffer");
    EXPECT_EQ(r.vertex_buffer_capacity(), 1024u);
    const auto t = target();
    struct Case {
        std::size_t vertices;
        std::uint64_t capacity;
        const char *label;
    };
    // The byte counts come to 20 a vertex: 51 * 20 = 1020 stays within 1024, 52 * 20 = 1040 needs
    // 2048, and 103 * 20 = 2060 needs 4096. The rows depend on their order, since one renderer
    // runs them all and its capacity carries over; the label changes with the first regrowth.
    const Case cases[] = {
        {51, 1024, "Vertex Buffer"},       // 1020 bytes fit
        {52, 2048, "Main Vertex Buffer"},  // 1040 bytes
        {100, 2048, "Main Vertex Buffer"}, // 2000 bytes fit
        {103, 4096, "Main Vertex Buffer"}, // 2060 bytes
        {3, 4096, "Main Vertex Buffer"},   // never shrinks
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.vertices);
        std::vector<Vertex> vertices(c.vertices, Vertex{0, 0, 0, 0});
        // Three vertices are drawn whatever the row, so the growth follows the length of the
        // vertex span and not the range of the command.
        run(r, t, vertices, triangles(3));
        EXPECT_EQ(r.vertex_buffer_capacity(), c.capacity);
        EXPECT_EQ(r.vertex_buffer().size(), c.capacity);
        EXPECT_EQ(r.vertex_buffer().label(), c.label);
    }
}

// Drives the pass builder and the uniform mapper directly, so that the slot and bind group of each
// draw can be read back right after it. Members are destroyed in reverse order, so the
// declarations keep the renderer, target and encoder alive longer than the builder and mapper made
// from them.
class UniformSlots : public Renderer {
protected:
    void SetUp() override {
        output = GpuRenderOutput::from(t.texture);
        builder.emplace(gpu().device, encoder, std::array<float, 2>{16, 16}, r.viewport_layout(),
                        r.vertex_buffer(), output, std::nullopt, false);
        builder->set_render_target_screen();
        mapper.emplace(gpu().device, r.empty_texture(), r.shader(), r.per_draw_layout(), r.pipeline_layout(),
                       r.shared_pipeline_cache());
    }
    // Only the uniform block varies between calls. Blending, topology, culling and the missing
    // images stay fixed, so a change of slot or bind group can come only from params.
    void draw(const Params &params) {
        mapper->update_renderpass(*builder, ::gpu::BlendState::premultiplied_alpha_blending(),
                                  ::gpu::PrimitiveTopology::TriangleList, std::nullopt, ::gpu::Face::Back,
                                  params, images, std::nullopt, pictor::renderer::GlyphTexture::none());
    }
    GpuRenderer r = renderer();
    framegrab::Target t = target();
    GpuRenderOutput output;
    ::gpu::CommandEncoder encoder = gpu().device.create_command_encoder();
    pictor::image::ImageStore images;
    // Optional because its arguments are not ready at construction: output is filled in by SetUp
    // first. It also lets a test destroy the builder before the other members.
    std::optional<pipeline::RenderPassBuilder> builder;
    std::optional<pipeline::CommandToPipelineAndBindGroupMapper> mapper;
};

// Draws bind a window of blocks at a dynamic offset; each vertex names its block's slot within it.
TEST_F(UniformSlots, EqualBlocksShareASlotAndTheSlotAfter1024OpensASecondBuffer) {
    // A slot must hold a block of 224 bytes and start at a multiple of the device's offset
    // alignment, so an alignment of 256 makes the stride at least 256.
    const std::uint64_t stride = mapper->slot_stride();
    EXPECT_GE(stride, 224u);
    EXPECT_EQ(stride % gpu().device.limits().min_uniform_buffer_offset_alignment, 0u);
    const std::uint64_t window = mapper->window_slots();
    EXPECT_GE(window, 2u);
    // The window divides 1024, so whole windows fill a buffer of 1024 slots exactly and the last
    // one does not reach past its end.
    EXPECT_EQ(1024 % window, 0u);
    EXPECT_LE(window * stride, gpu().device.limits().max_uniform_buffer_binding_size);

    draw(solid(Color::rgb(1, 0, 0)));
    EXPECT_EQ(builder->prepared_slot(), 0u);
    EXPECT_EQ(builder->bound_group(), (pipeline::RenderPassBuilder::BoundGroup{0, 0}));
    draw(solid(Color::rgb(0, 1, 0)));
    EXPECT_EQ(builder->prepared_slot(), 1u);
    EXPECT_EQ(builder->bound_group(), (pipeline::RenderPassBuilder::BoundGroup{0, 0}));
    // The first red again: its block is recognised by content and leads back to slot 0, so the
    // uniform data stays at two strides.
    draw(solid(Color::rgb(1, 0, 0)));
    EXPECT_EQ(builder->prepared_slot(), 0u);
    EXPECT_EQ(mapper->uniform_bytes(), 2 * stride);
    EXPECT_EQ(mapper->bind_group_count(), 1u);

    // Each alpha i / 2048 is exact in a float, differs from the others and stays below 0.5, so
    // none of these blocks equals an earlier one. With the two already stored, the 1022 draws fill
    // slots 2 to 1023, the last of the first buffer.
    for (int i = 2; i < 1024; ++i) {
        draw(solid(Color::rgba(1, 0, 0, float(i) / 2048.0f)));
    }
    EXPECT_EQ(mapper->uniform_buffers().size(), 1u);
    EXPECT_EQ(builder->prepared_slot(), 1023u);
    // The integer division rounds down to the first slot of the window that holds slot 1023. With
    // a window of 64 slots, 1023 / 64 * 64 is 960, and a stride of 256 makes the offset 245760
    // bytes.
    EXPECT_EQ(builder->bound_group(),
              (pipeline::RenderPassBuilder::BoundGroup{0, std::uint32_t(1023 / window * window * stride)}));
    draw(solid(Color::rgb(0, 0, 1)));
    ASSERT_EQ(mapper->uniform_buffers().size(), 2u);
    EXPECT_EQ(mapper->uniform_buffers()[1].label(), "Fragment Uniform Buffer");
    EXPECT_EQ(mapper->uniform_buffers()[1].size(), 1024 * stride);
    // The prepared slot counts on across buffers, while the bound group is a pair of buffer index
    // and byte offset. Slot 1024 is therefore the start of buffer 1.
    EXPECT_EQ(builder->prepared_slot(), 1024u);
    EXPECT_EQ(builder->bound_group(), (pipeline::RenderPassBuilder::BoundGroup{1, 0}));
    // Moving to another window changes only the dynamic offset, so 1024 slots cost a single bind
    // group; the second one comes with the second buffer.
    EXPECT_EQ(mapper->bind_group_count(), 2u);
    mapper->upload_uniforms(gpu().queue);
    EXPECT_EQ(mapper->uniform_bytes(), 0u);
    // Destroys the builder ahead of the mapper. Left to the members' reverse order, the mapper
    // would go first, while the builder still had one of its groups bound.
    builder.reset();
}

// The slot table reads blocks back from the bytes at their slots; it keeps its room when cleared.
TEST(BlockSlots, FindsMovesAndForgetsBlocksAndKeepsItsRoom) {
    constexpr std::uint64_t stride = 256;
    std::vector<std::uint8_t> bytes;
    pipeline::BlockSlots table;
    // The position i % 200 and the value 1 + i / 200 together identify i: 7 puts 1 in byte 7, and
    // 207 puts 2 there. The added 1 also means that no block is all zero, which the check against
    // zeroed bytes below relies on. Byte 223 is the last of a block and wraps at 256.
    auto block = [](int i) {
        pictor::renderer::UniformArray b;
        b.bytes[std::size_t(i % 200)] = std::uint8_t(1 + i / 200);
        b.bytes[223] = std::uint8_t(i);
        return b;
    };
    // Pads each block to the stride, so the size stays a multiple of it and the division gives the
    // next free slot.
    auto append = [&](const pictor::renderer::UniformArray &b) {
        const std::uint64_t slot = bytes.size() / stride;
        bytes.insert(bytes.end(), b.bytes.begin(), b.bytes.end());
        bytes.resize(stride * (slot + 1), 0);
        return slot;
    };
    for (int i = 0; i < 500; ++i) {
        table.set(block(i), append(block(i)), bytes, stride);
    }
    EXPECT_EQ(table.size(), 500u);
    // Room for at least twice the 500 entries, so the table is no more than half full.
    EXPECT_GE(table.capacity(), 1000u);
    for (int i : {0, 1, 255, 499}) {
        EXPECT_EQ(table.find(block(i), bytes, stride), std::uint64_t(i));
    }
    EXPECT_EQ(table.find(block(500), bytes, stride), std::nullopt);
    // Moved to a later copy of itself.
    table.set(block(7), append(block(7)), bytes, stride);
    // The second copy of block 7 was appended after slots 0 to 499 and so has slot 500. The size
    // is unchanged because set() replaced the slot of the existing entry.
    EXPECT_EQ(table.size(), 500u);
    EXPECT_EQ(table.find(block(7), bytes, stride), 500u);
    // Bytes that no longer hold the block at its slot do not match it.
    bytes.assign(bytes.size(), 0);
    EXPECT_EQ(table.find(block(3), bytes, stride), std::nullopt);
    const std::size_t room = table.capacity();
    table.clear();
    EXPECT_EQ(table.size(), 0u);
    EXPECT_EQ(table.capacity(), room);
    EXPECT_EQ(table.find(block(0), bytes, stride), std::nullopt);
}

TEST_F(Renderer, DrawsPastTheFirstUniformBufferUseTheirOwnBlocks) {
    // 1100 one-pixel-row quads of distinct colours: rows past slot 1023 read the second buffer.
    GpuRenderer r = renderer();
    const auto t = target(4, 1100);
    std::vector<Vertex> vertices;
    std::vector<Command> commands;
    for (std::size_t row = 0; row < 1100; ++row) {
        const float y = float(row);
        for (const Vertex &v : quad(4, 1)) {
            vertices.push_back(Vertex{v.x, v.y + y, v.u, v.v});
        }
        // Red and green spell out the row number, so a pixel tells which block it was drawn with:
        // row 1099 is 4 * 256 + 75, giving red 75 and green 4.
        Command command(pictor::renderer::kind::Triangles{
            solid(Color::rgb(float(row % 256) / 255.0f, float(row / 256) / 255.0f, 0))});
        command.triangles_range = VertexRange{row * 6, 6};
        commands.push_back(std::move(command));
    }
    const testkit::Pixels pixels = run(r, t, vertices, std::move(commands));
    // Rows 1023 and 1024 lie on either side of the buffer boundary and must read (255, 3) and (0,
    // 4). The tolerance is 0 because one step of red already means another row.
    for (std::uint32_t row : {0u, 1023u, 1024u, 1099u}) {
        SCOPED_TRACE(row);
        EXPECT_TRUE(near(pixels.at(2, row), {int(row % 256), int(row / 256), 0, 255}, 0));
    }
}

TEST_F(Renderer, APipelineUnusedFor256FramesIsDroppedAtTheEndOfThe256th) {
    GpuRenderer r = renderer();
    const auto t = target();
    const auto vertices = quad(16, 16);
    run(r, t, vertices, triangles(6));
    ASSERT_EQ(r.pipeline_cache().size(), 1u);
    // A copy of the key, not a reference into the cache, because the entry is erased before the
    // last lookup.
    const pipeline::PipelineState used = r.pipeline_cache().begin()->first;
    // The end of the frame that used the pipeline already counts as one, so 255 frames without it
    // bring the age to 256 with the entry still present, and one more frame drops it.
    EXPECT_EQ(r.pipeline_cache().begin()->second.age, 1u);
    // The clear's pipeline has another key; it is used every frame.
    for (int frame = 1; frame <= 255; ++frame) {
        // These frames are recorded but not submitted: ageing happens inside render(), so the
        // queue has no part in it.
        auto buffer = r.render(t.texture, {}, vertices, clear(Color::black()));
        ASSERT_TRUE(buffer.has_value());
    }
    ASSERT_TRUE(r.pipeline_cache().contains(used));
    EXPECT_EQ(r.pipeline_cache().at(used).age, 256u);
    ASSERT_TRUE(r.render(t.texture, {}, vertices, clear(Color::black())).has_value());
    EXPECT_FALSE(r.pipeline_cache().contains(used));
    EXPECT_EQ(r.pipeline_cache().size(), 1u);
}

TEST_F(Renderer, PassesFollowTheRangesACommandHas) {
    using pictor::renderer::VertexRanges;
    using namespace pictor::renderer::kind;
    const Params p = solid(Color::rgb(0, 0, 1));
    struct Case {
        const char *name;
        Command command;
        std::size_t pipelines;
    };
    // In each pair the fill range comes first and the stroke or fringe range second, so {six,
    // nullopt} gives a stroke nothing to draw. The last argument is the range of the covering
    // triangles.
    auto with = [](Command c, std::vector<VertexRanges> ranges, std::optional<VertexRange> triangles) {
        c.vertex_ranges = std::move(ranges);
        c.triangles_range = triangles;
        return c;
    };
    const VertexRange six{0, 6};
    // The number of cached pipelines stands for the passes that ran, which works because each case
    // starts with a new renderer. A concave fill needs one pipeline for the stencil and one for
    // the cover, and fringes add a third. The second row has a triangles range and still expects
    // 0: without a stroke range nothing of the command is drawn.
    Case cases[] = {
        {"a stroke without stroke ranges", with(Command(Stroke{p}), {{six, std::nullopt}}, std::nullopt), 0},
        {"a stencil stroke without stroke ranges",
         with(Command(StencilStroke{p, p}), {{six, std::nullopt}}, six), 0},
        {"a stencil stroke", with(Command(StencilStroke{p, p}), {{std::nullopt, six}}, std::nullopt), 3},
        {"a concave fill without fringes", with(Command(ConcaveFill{p, p}), {{six, std::nullopt}}, six), 2},
        {"a concave fill with fringes", with(Command(ConcaveFill{p, p}), {{six, six}}, six), 3},
        // Fill and fringe differ in topology, but both are drawn as indexed triangle lists.
        {"a convex fill of two entries", with(Command(ConvexFill{p}), {{six, six}, {six, six}}, std::nullopt),
         1},
        {"triangles without a range", with(Command(Triangles{p}), {}, std::nullopt), 0},
        {"a clear without a range", with(Command(ClearRect{Color::white()}), {}, std::nullopt), 0},
    };
    const auto t = target();
    const auto vertices = quad(16, 16);
    // Not const, because each case's command is moved into the list below.
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        GpuRenderer r = renderer();
        // The passes alone: no fill gets a lean pipeline of its own.
        r.set_lean_pipelines(false);
        std::vector<Command> commands;
        commands.push_back(std::move(c.command));
        run(r, t, vertices, std::move(commands));
        EXPECT_EQ(r.pipeline_cache().size(), c.pipelines);
    }
}

// A stencil-only pass loses its discard only where no fragment can fall below the stroke
// threshold. Fill vertices with u = 5 push the stroke mask to -8, below the threshold of -1: they
// count no windings, so the cover draws nothing.
TEST_F(Renderer, StencilPassesKeepTheStrokeDiscardWhereTheCoordinatesCallForIt) {
    using pictor::renderer::VertexRanges;
    for (const float u : {0.5f, 5.0f}) {
        SCOPED_TRACE(u);
        const auto t = target();
        const bool discards = u > 1.0f;
        Params stencil;
        stencil.scissor_ext = {1, 1};
        stencil.scissor_scale = {1, 1};
        stencil.stroke_mult = 1;
        stencil.stroke_thr = -1;
        stencil.shader_type = pictor::renderer::params::SHADER_TYPE_Stencil;
        Params fill = solid(Color::rgb(1, 0, 0));
        fill.stroke_thr = -1;
        Command command(pictor::renderer::kind::ConcaveFill{stencil, fill});
        command.vertex_ranges = {VertexRanges{VertexRange{0, 6}, std::nullopt}};
        // Start 6 and count 4: the cover's vertices come straight after the six of the fill.
        command.triangles_range = VertexRange{6, 4};
        std::vector<Vertex> vertices = quad(16, 16);
        for (Vertex &v : vertices) {
            v.u = u;
        }
        // Appended only after the loop has set u on the fill's vertices, so the cover keeps u =
        // 0.5. The corners zigzag, so that the first three and the last three form two triangles
        // that together cover the target.
        vertices.insert(vertices.end(),
                        {{16, 16, 0.5f, 1}, {16, 0, 0.5f, 1}, {0, 16, 0.5f, 1}, {0, 0, 0.5f, 1}});
        GpuRenderer r = renderer();
        std::vector<Command> commands;
        commands.push_back(std::move(command));
        const testkit::Pixels pixels = run(r, t, vertices, std::move(commands));
        EXPECT_EQ(pixels.at(8, 8),
                  discards ? (testkit::Pixels::Rgba{0, 0, 0, 0}) : (testkit::Pixels::Rgba{255, 0, 0, 255}));
        // The whole command is judged by all its vertices, but for the cover, whose own vertices give
        // a stroke mask of 1 everywhere.
        ASSERT_EQ(r.pipeline_cache().size(), 2u);
        for (const auto &[key, cached] : r.pipeline_cache()) {
            // full_coverage marks the pipeline of the cover. With u = 5 the stencil pipeline alone
            // keeps its discard; with u = 0.5 neither has one.
            EXPECT_EQ(key.stroke_discard, discards && !key.full_coverage);
        }
    }
}

// Blocks without a scissor get a fragment stage without one; a scissor still cuts the draw.
TEST_F(Renderer, OnlyBlocksWithAScissorGetTheScissoringFragmentStage) {
    for (const bool scissored : {false, true}) {
        SCOPED_TRACE(scissored);
        Params p = solid(Color::rgb(1, 0, 0));
        if (scissored) {
            // Identity, centred on (8, 8), half size 4 by 4.
            p.scissor_mat = {1, 0, 0, 0, 0, 1, 0, 0, -8, -8, 1, 0};
            // The matrix turns a position into its offset from (8, 8), and this half size bounds
            // that offset, leaving x and y from 4 to 12 visible.
            p.scissor_ext = {4, 4};
        }
        Command command(pictor::renderer::kind::Triangles{p});
        command.triangles_range = VertexRange{0, 6};
        std::vector<Command> commands;
        commands.push_back(std::move(command));
        GpuRenderer r = renderer();
        const auto t = target();
        const testkit::Pixels pixels = run(r, t, quad(16, 16), std::move(commands));
        EXPECT_EQ(pixels.at(8, 8), (testkit::Pixels::Rgba{255, 0, 0, 255}));
        // The centre of this pixel is 6.5 from (8, 8) on each axis, beyond the half size of 4,
        // while pixel (8, 8) is only 0.5 away and is painted in both cases.
        EXPECT_EQ(pixels.at(1, 1),
                  scissored ? (testkit::Pixels::Rgba{0, 0, 0, 0}) : (testkit::Pixels::Rgba{255, 0, 0, 255}));
        ASSERT_EQ(r.pipeline_cache().size(), 1u);
        EXPECT_EQ(r.pipeline_cache().begin()->first.scissor, scissored);
    }
}

TEST_F(Renderer, AResizeRecreatesTheOutputStencilOnce) {
    GpuRenderer r = renderer();
    const auto vertices = quad(16, 16);
    const auto small = target(16, 16);
    run(r, small, vertices, triangles(6));
    ASSERT_TRUE(r.screen_stencil().has_value());
    // Kept by value, since the renderer holds another texture after the resize and the two are
    // compared then.
    const ::gpu::Texture first = *r.screen_stencil();
    EXPECT_EQ(first.label(), "Stencil buffer");
    EXPECT_EQ(first.format(), ::gpu::TextureFormat::Stencil8);
    run(r, small, vertices, triangles(6));
    EXPECT_EQ(*r.screen_stencil(), first);

    const auto wide = target(24, 16);
    run(r, wide, vertices, triangles(6));
    const ::gpu::Texture second = *r.screen_stencil();
    EXPECT_NE(second, first);
    EXPECT_EQ(second.width(), 24u);
    EXPECT_EQ(second.height(), 16u);
    EXPECT_EQ(r.view_size(), (std::array<float, 2>{24, 16}));
    run(r, wide, vertices, triangles(6));
    EXPECT_EQ(*r.screen_stencil(), second);
}

TEST_F(Renderer, ImagesAndTheOutputUseTheirOwnEntryPointsAndFrontFaces) {
    testkit::GpuCanvas canvas = harness().canvas(16, 16);
    auto id = canvas.create_image({8, 8, 0, pictor::image::PixelFormat::Rgba8});
    ASSERT_TRUE(id.has_value());
    // The same square is filled into the image and then on the screen, with both recorded before
    // the single flush, so one frame must produce pipelines for both kinds of target.
    canvas.set_render_target(pictor::RenderTarget::image(*id));
    pictor::path::Path square;
    square.rounded_rect({0, 0}, {4, 4}, 0);
    canvas.fill_path(square, Paint::color(Color::rgb(0, 1, 0)));
    canvas.set_render_target(pictor::RenderTarget::screen());
    canvas.fill_path(square, Paint::color(Color::rgb(0, 0, 1)));
    flush(canvas, 16, 16);

    const auto &cache = canvas.renderer().pipeline_cache();
    bool texture_key = false;
    bool screen_key = false;
    for (const auto &[key, cached] : cache) {
        (key.to_texture ? texture_key : screen_key) = true;
    }
    EXPECT_TRUE(texture_key);
    EXPECT_TRUE(screen_key);
    // One stencil was made for the image, and deleting the image releases it.
    EXPECT_EQ(canvas.renderer().image_stencils().size(), 1u);
    // The stencil is gone as soon as the image is deleted; no further flush is needed.
    canvas.delete_image(*id);
    EXPECT_TRUE(canvas.renderer().image_stencils().empty());
}

// Bind groups (with their samplers) and the viewport's group live from frame to frame; one that a
// frame leaves unused goes at the end of the next, so that it keeps no deleted image's texture.
TEST_F(Renderer, SteadyFramesReuseTheirBindGroupsAndDropThoseLeftUnused) {
    testkit::GpuCanvas canvas = harness().canvas(16, 16);
    auto id = canvas.create_image({8, 8, 0, pictor::image::PixelFormat::Rgba8});
    ASSERT_TRUE(id.has_value());
    pictor::path::Path square;
    square.rounded_rect({0, 0}, {8, 8}, 0);
    auto frame = [&](bool with_image) {
        canvas.fill_path(square, Paint::color(Color::rgb(0, 0, 1)));
        if (with_image) {
            canvas.fill_path(square, Paint::image_tint(*id, {0, 0}, {8, 8}, 0, Color::white()));
        }
        flush(canvas, 16, 16);
    };
    // A reference to the renderer's live state, so each check below sees what the latest flush
    // left. The groups() helper copies the handles instead, to compare them across frames.
    const pipeline::FrameObjects &kept = canvas.renderer().kept_objects();
    auto groups = [&] {
        std::vector<::gpu::BindGroup> all;
        for (const auto &g : kept.groups) {
            all.push_back(g.group);
        }
        return all;
    };
    auto binds_image = [&] {
        // Looked up afresh on each call; a null result, when the image has no texture, counts as
        // no match.
        const ::gpu::Texture *texture = pictor::renderer::gpu::texture_of(canvas.images(), *id);
        return std::any_of(kept.groups.begin(), kept.groups.end(),
                           [&](const auto &g) { return texture != nullptr && g.image == *texture; });
    };
    frame(true);
    const std::vector<::gpu::BindGroup> first = groups();
    // One group serves the plain colour and the other the image.
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(kept.viewports.size(), 1u);
    const ::gpu::BindGroup viewport = kept.viewports[0].group;
    EXPECT_TRUE(binds_image());

    frame(true);
    EXPECT_EQ(groups(), first);
    ASSERT_EQ(kept.viewports.size(), 1u);
    EXPECT_EQ(kept.viewports[0].group, viewport);

    // Unused in this frame: gone at its end; the colour's group stays.
    frame(false);
    EXPECT_FALSE(binds_image());
    ASSERT_EQ(kept.groups.size(), 1u);
    EXPECT_TRUE(std::find(first.begin(), first.end(), kept.groups[0].group) != first.end());
    frame(true);
    // The image was not deleted, only left undrawn for a frame, so drawing it again makes a new
    // group beside the colour's.
    EXPECT_TRUE(binds_image());
    EXPECT_EQ(kept.groups.size(), 2u);
}

} // namespace
} // namespace gpu_test

namespace gpu_test {
namespace {

// Random command lists: kinds, ranges (some past the vertices), images (some gone), targets.
TEST_F(Renderer, RandomCommandListsDrawWithoutGpuErrors) {
    using namespace pictor::renderer::kind;
    // A fixed seed makes each run produce the same lists, so a failure can be repeated.
    std::uint64_t state = 7;
    auto next = [&] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The multiplication wraps at 2^64, and the low bits of such a generator repeat after
        // short periods, so only the top 31 bits are used.
        return std::uint32_t(state >> 33);
    };
    testkit::GpuCanvas canvas = harness().canvas(16, 16);
    auto live = canvas.create_image({8, 8, 0, pictor::image::PixelFormat::Rgba8});
    auto gone = canvas.create_image({8, 8, 0, pictor::image::PixelFormat::Gray8});
    ASSERT_TRUE(live && gone);
    // The id outlives its image and is handed to commands below, so the renderer also meets
    // references to an image that no longer exists.
    canvas.delete_image(*gone);
    const auto t = target();
    std::vector<Vertex> vertices;
    for (int i = 0; i < 60; ++i) {
        // Positions run from 0 to 19 on a target of 16, so some triangles reach outside it. Braced
        // initialisers evaluate from left to right, which fixes the order of the next() calls.
        vertices.push_back(Vertex{float(next() % 20), float(next() % 20), float(next() % 3) / 2, 1});
    }
    auto range = [&]() -> std::optional<VertexRange> {
        switch (next() % 4) {
        case 0:
            return std::nullopt;
        case 1:
            // The start goes up to 69 with only 60 vertices, and the count may be 0, so the range
            // can be empty, run past the end or start beyond it, as {65, 10} does.
            return VertexRange{next() % 70, next() % 20};
        default:
            // Half of the picks land here and stay within the vertices: the furthest end is 39 +
            // 14 = 53, below 60.
            return VertexRange{next() % 40, 3 + next() % 12};
        }
    };
    auto image = [&]() -> std::optional<pictor::image::ImageId> {
        switch (next() % 3) {
        case 0:
            return std::nullopt;
        case 1:
            return *live;
        default:
            return *gone;
        }
    };
    // One renderer draws all the frames, so buffers, pipelines and bind groups carry over from one
    // random list to the next.
    for (int frame = 0; frame < 12; ++frame) {
        std::vector<Command> commands;
        for (int i = 0; i < 20; ++i) {
            const Params p = solid(Color::rgba(0.5f, 0.2f, 0.9f, 0.5f));
            const std::uint32_t kind = next() % 9;
            Command c = kind == 0   ? Command(SetRenderTarget{next() % 2 ? pictor::RenderTarget::image(*live)
                                                                         : pictor::RenderTarget::screen()})
                        : kind == 1 ? Command(ClearRect{Color::white()})
                        : kind == 2 ? Command(ConvexFill{p})
                        : kind == 3 ? Command(ConcaveFill{p, p})
                        : kind == 4 ? Command(Stroke{p})
                        : kind == 5 ? Command(StencilStroke{p, p})
                        : kind == 6 ? Command(Triangles{p})
                        : kind == 7 ? Command(FilterImage{float(next() % 30), next() % 2 ? *live : *gone})
                                    : Command(CopyImage{});
            // Ranges and an image are given whatever the kind, so a command may lack what it needs
            // or carry what it has no use for.
            for (std::uint32_t k = next() % 3; k > 0; --k) {
                c.vertex_ranges.push_back({range(), range()});
            }
            c.triangles_range = range();
            c.image = image();
            c.fill_rule = next() % 2 ? pictor::FillRule::EvenOdd : pictor::FillRule::NonZero;
            commands.push_back(std::move(c));
        }
        if (auto buffer =
                canvas.renderer().render(t.texture, canvas.images(), vertices, std::move(commands))) {
            gpu().queue.submit(*buffer);
        }
    }
    // No pixels are compared: the verdict rests on this poll and on the device errors that
    // TearDown then collects.
    ASSERT_TRUE(gpu().device.poll(true).has_value());
}

} // namespace
} // namespace gpu_test
