// Batched draws: commands whose vertices lie apart share draws pass by pass; the pixels are those of
// drawing one command at a time.
#include "gpu_fixture.hpp"

#include <cmath>
#include <set>

#include <pictor/paint.hpp>
#include <pictor/renderer/gpu.hpp>

#include <testkit/reference_scene.hpp>
#include <testkit/seeded.hpp>

namespace gpu_test {
namespace {

using pictor::color::Color;
using pictor::paint::Paint;
using pictor::renderer::Command;
using pictor::renderer::Vertex;
using pictor::renderer::VertexRange;

class Batching : public GpuCanvasTest {
protected:
    framegrab::Target target(std::uint32_t w, std::uint32_t h) const {
        return gpu().target(w, h, ::gpu::TextureFormat::Rgba8Unorm);
    }
    testkit::Pixels read(const framegrab::Target &t) const {
        auto image = gpu().read_image(t);
        EXPECT_TRUE(image.has_value());
        return image ? testkit::Pixels{image->width, image->height, image->rgba} : testkit::Pixels{};
    }
    // Renders the recorded frame of `canvas` as one frame, or one command per frame, into a new target.
    testkit::Pixels draw(testkit::GpuCanvas &canvas, bool one_at_a_time, std::uint32_t w, std::uint32_t h,
                         std::uint64_t *draws = nullptr) const {
        const auto t = target(w, h);
        const std::vector<Command> &commands = canvas.commands();
        const std::uint64_t before = gpu().device.draw_calls();
        auto render = [&](std::vector<Command> list) {
            if (auto buffer = canvas.renderer().render(t.texture, canvas.images(), canvas.vertices(),
                                                       std::move(list))) {
                gpu().queue.submit(*buffer);
            }
        };
        if (one_at_a_time) {
            for (const Command &command : commands) {
                render({command});
            }
        } else {
            render(commands);
        }
        testkit::Pixels pixels = read(t);
        if (draws != nullptr) {
            *draws = gpu().device.draw_calls() - before;
        }
        return pixels;
    }
};

// A seeded mixture of concave and convex fills, gradients, direct and stencil strokes and both fill
// rules, some lying apart and many overlapping, drawn once as a frame and once command by command.
TEST_F(Batching, AFrameDrawsTheSamePixelsAsItsCommandsOneAtATime) {
    constexpr std::uint32_t W = 160, H = 120;
    testkit::SplitMix mix{2024};
    testkit::GpuCanvas canvas = harness().canvas(W, H);
    canvas.clear_rect(0, 0, W, H, Color::rgb(0.1f, 0.1f, 0.2f));
    for (int i = 0; i < 160; ++i) {
        const float x = mix.range(0, W), y = mix.range(0, H), r = mix.range(3, 18);
        const Color c = Color::rgba(mix.unit(), mix.unit(), mix.unit(), mix.range(0.3f, 1.0f));
        switch (mix.below(5)) {
        case 0: {
            pictor::path::Path p = star(x, y, r, 5 + int(mix.below(4)));
            canvas.fill_path(p, Paint::color(c),
                             mix.below(2) ? pictor::FillRule::EvenOdd : pictor::FillRule::NonZero);
            break;
        }
        case 1: {
            pictor::path::Path p;
            p.ellipse({x, y}, {r, r * 0.6f});
            canvas.fill_path(p, Paint::color(c));
            break;
        }
        case 2: {
            pictor::path::Path p;
            p.rounded_rect({x, y}, {r * 2, r}, 3);
            canvas.fill_path(p, Paint::linear_gradient({x, y}, {x + 2 * r, y}, c, Color::rgb(1, 1, 1)));
            break;
        }
        default: {
            pictor::path::Path p;
            p.move_to({x, y});
            p.bezier_to({x + r, y - r}, {x + 2 * r, y + r}, {x + 3 * r, y});
            pictor::paint::StrokeSettings settings(mix.range(1, 5));
            settings.stencil_strokes = mix.below(2) == 0;
            settings.line_join = pictor::LineJoin::Round;
            canvas.stroke_path(p, Paint::color(c), settings);
            break;
        }
        }
    }
    std::uint64_t batched_draws = 0;
    std::uint64_t single_draws = 0;
    const testkit::Pixels batched = draw(canvas, false, W, H, &batched_draws);
    const testkit::Pixels single = draw(canvas, true, W, H, &single_draws);
    ASSERT_EQ(batched.rgba.size(), single.rgba.size());
    EXPECT_TRUE(batched.rgba == single.rgba);
    EXPECT_LT(batched_draws, single_draws);
}

// Sixteen concave stars in a grid with one paint: one draw per pass (windings, fringes, cover).
// Overlapping stars of two colours keep their order: the later one lies on top.
TEST_F(Batching, FillsLyingApartShareTheirDrawsAndOverlappingOnesKeepTheirOrder) {
    {
        testkit::GpuCanvas canvas = harness().canvas(128, 128);
        for (int i = 0; i < 16; ++i) {
            pictor::path::Path p = star(16.0f + 32.0f * float(i % 4), 16.0f + 32.0f * float(i / 4), 12, 5);
            canvas.fill_path(p, Paint::color(Color::rgb(1, 0, 0)));
        }
        std::uint64_t draws = 0;
        const testkit::Pixels pixels = draw(canvas, false, 128, 128, &draws);
        EXPECT_EQ(draws, 3u);
        EXPECT_EQ(pixels.at(16, 16), (testkit::Pixels::Rgba{255, 0, 0, 255}));
        EXPECT_EQ(pixels.at(112, 112), (testkit::Pixels::Rgba{255, 0, 0, 255}));
    }
    {
        testkit::GpuCanvas canvas = harness().canvas(48, 32);
        const Color colours[] = {Color::rgb(1, 0, 0), Color::rgb(0, 0, 1), Color::rgb(0, 1, 0)};
        for (int i = 0; i < 3; ++i) {
            pictor::path::Path p = star(16.0f + 8.0f * float(i), 16, 14, 5);
            canvas.fill_path(p, Paint::color(colours[i]));
        }
        // Each point lies in the solid cores of the stars named; the later one is seen.
        const testkit::Pixels pixels = draw(canvas, false, 48, 32);
        EXPECT_EQ(pixels.at(12, 16), (testkit::Pixels::Rgba{255, 0, 0, 255})); // the first
        EXPECT_EQ(pixels.at(20, 16), (testkit::Pixels::Rgba{0, 0, 255, 255})); // the first two
        EXPECT_EQ(pixels.at(28, 16), (testkit::Pixels::Rgba{0, 255, 0, 255})); // the last two
    }
}

// Outlined shapes lying apart, fill then outline each: a fill need not wait for the outline before it,
// nor an outline for the fill of the next shape, so the draws are as many for twelve shapes as for
// two, and the pixels are those of one command at a time.
TEST_F(Batching, CommandsJoinTheFirstRunAfterTheLastCommandTheyComeNear) {
    auto frame = [&](int shapes, std::uint64_t &draws) {
        testkit::GpuCanvas canvas = harness().canvas(400, 64);
        pictor::paint::StrokeSettings outline(3.0f);
        for (int i = 0; i < shapes; ++i) {
            pictor::path::Path p = star(16.0f + 32.0f * float(i), 32, 8, 5);
            canvas.fill_path(p, Paint::color(Color::rgb(1, 0, 0)));
            canvas.stroke_path(p, Paint::color(Color::rgba(0, 0, 1, 0.5f)), outline);
        }
        const testkit::Pixels batched = draw(canvas, false, 400, 64, &draws);
        const testkit::Pixels single = draw(canvas, true, 400, 64);
        EXPECT_TRUE(batched.rgba == single.rgba) << shapes << " shapes";
        return batched;
    };
    std::uint64_t two = 0, twelve = 0;
    frame(2, two);
    const testkit::Pixels pixels = frame(12, twelve);
    EXPECT_EQ(twelve, two);
    // The last star's fill at its centre, its outline just beyond its outer point.
    EXPECT_EQ(pixels.at(368, 32), (testkit::Pixels::Rgba{255, 0, 0, 255}));
    EXPECT_GT(pixels.at(377, 32).b, 100);
}

// The driver clips triangles with vertices off the view and then rasterises the other triangles of the
// same vertex batch a little differently: a command reaching off the view must not share draws with
// others, or a round join drawn after it loses a pixel (these two strokes of the reference scene did).
TEST_F(Batching, ACommandReachingOffTheViewSharesNoDraws) {
    const testkit::ReferenceScene scene = testkit::reference_scene();
    testkit::GpuCanvas canvas = harness().canvas(1280, 720);
    canvas.clear_rect(0, 0, 1280, 720, Color::rgb(0.1f, 0.1f, 0.3f));
    pictor::paint::StrokeSettings settings(3.0f);
    settings.start_cap = pictor::LineCap::Round;
    settings.end_cap = pictor::LineCap::Round;
    settings.line_join = pictor::LineJoin::Round;
    const Paint paint = Paint::color(Color::rgba(0.1f, 0.9f, 0.4f, 0.8f));
    pictor::path::Path off_view;
    off_view.move_to({1250, 700});
    off_view.line_to({1300, 740});
    canvas.stroke_path(off_view, paint, settings);
    pictor::path::Path in_view = scene.strokes[235];
    canvas.stroke_path(in_view, paint, settings);
    testkit::SplitMix mix{5};
    for (int i = 0; i < 12; ++i) {
        // More of both kinds, lying apart from the two.
        pictor::path::Path p;
        const float x = mix.range(300, 1200), y = mix.range(20, 690);
        p.move_to({x, y});
        p.bezier_to({x + 20, y - 15}, {x - 10, y + 25}, {x + 30, y + 5});
        if (i % 3 == 0) {
            p.line_to({x + 30, y + 60});
        }
        canvas.stroke_path(p, paint, settings);
    }
    const testkit::Pixels batched = draw(canvas, false, 1280, 720);
    const testkit::Pixels single = draw(canvas, true, 1280, 720);
    ASSERT_EQ(batched.rgba.size(), single.rgba.size());
    EXPECT_TRUE(batched.rgba == single.rgba);
    EXPECT_EQ(batched.at(178, 306), single.at(178, 306));
}

// Random polygons of 4 to 40 corners (self-intersecting ones among them), stars of up to 60 points,
// contours with holes, both fill rules, gradients, and shapes reaching off the view or far beyond it:
// the windings of fans turned around their centres colour the same pixels as the canvas's fans.
TEST_F(Batching, TurnedFansGiveTheSamePixelsAsTheCanvasFans) {
    constexpr std::uint32_t W = 200, H = 150;
    testkit::SplitMix mix{77};
    testkit::GpuCanvas canvas = harness().canvas(W, H);
    canvas.clear_rect(0, 0, W, H, Color::rgb(0.2f, 0.1f, 0.1f));
    for (int i = 0; i < 120; ++i) {
        const float x = mix.range(-20, W + 20), y = mix.range(-20, H + 20), r = mix.range(4, 50);
        const Color c = Color::rgba(mix.unit(), mix.unit(), mix.unit(), mix.range(0.3f, 1.0f));
        const auto rule = mix.below(2) ? pictor::FillRule::EvenOdd : pictor::FillRule::NonZero;
        pictor::path::Path p;
        switch (mix.below(4)) {
        case 0:
            p = star(x, y, r, 3 + int(mix.below(28)));
            break;
        case 1: {
            const int n = 4 + int(mix.below(37));
            for (int k = 0; k < n; ++k) {
                const std::array<float, 2> q{x + mix.range(-r, r), y + mix.range(-r, r)};
                k == 0 ? p.move_to(q) : p.line_to(q);
            }
            p.close();
            break;
        }
        case 2: {
            // A star with a smaller one inside it, the second contour of the same path.
            p = star(x, y, r, 6 + int(mix.below(10)));
            for (int k = 0; k < 10; ++k) {
                const float a = 3.14159265f * float(k) / 5.0f;
                const float rr = k % 2 == 0 ? r * 0.4f : r * 0.18f;
                const std::array<float, 2> q{x + 1.5f + rr * std::cos(-a), y - 0.5f + rr * std::sin(-a)};
                k == 0 ? p.move_to(q) : p.line_to(q);
            }
            p.close();
            break;
        }
        default:
            // Wholly or partly beyond twice the view: drawn as the canvas made it.
            p = star(x * 8.0f, y * 8.0f, r * 10.0f, 12);
            break;
        }
        if (mix.below(3) == 0) {
            canvas.fill_path(p, Paint::linear_gradient({x - r, y}, {x + r, y + r}, c, Color::rgb(1, 1, 1)),
                             rule);
        } else {
            canvas.fill_path(p, Paint::color(c), rule);
        }
    }
    canvas.renderer().set_turned_fans(false);
    const testkit::Pixels as_made = draw(canvas, false, W, H);
    canvas.renderer().set_turned_fans(true);
    const testkit::Pixels turned = draw(canvas, false, W, H);
    ASSERT_EQ(as_made.rgba.size(), turned.rgba.size());
    EXPECT_TRUE(as_made.rgba == turned.rgba);
    // The fills are there: many colours, not only the background.
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i + 3 < as_made.rgba.size(); i += 4) {
        colours.insert(std::uint32_t(as_made.rgba[i]) | std::uint32_t(as_made.rgba[i + 1]) << 8 |
                       std::uint32_t(as_made.rgba[i + 2]) << 16);
    }
    EXPECT_GT(colours.size(), 500u);
}

// Solid and translucent colours, linear gradients at every angle under rotation and scale, radial
// and multi-stop gradients, convex and concave fills with and without anti-aliasing, some under a
// scissor: the lean pipelines of fill triangles, covers and linear gradients, and those of opaque
// colours and gradients without blending, colour every pixel as the full fragment stage does.
TEST_F(Batching, LeanPipelinesGiveTheSamePixelsAsTheFullFragmentStage) {
    constexpr std::uint32_t W = 220, H = 160;
    testkit::SplitMix mix{4242};
    testkit::GpuCanvas canvas = harness().canvas(W, H);
    canvas.clear_rect(0, 0, W, H, Color::rgb(0.3f, 0.2f, 0.6f));
    const pictor::paint::GradientStop stops[] = {
        {0.0f, Color::rgb(1, 0, 0)}, {0.4f, Color::rgba(0, 1, 0, 1)}, {1.0f, Color::rgb(0, 0, 1)}};
    for (int i = 0; i < 160; ++i) {
        const float x = mix.range(-20, W + 20), y = mix.range(-20, H + 20), r = mix.range(4, 60);
        const Color a = Color::rgba(mix.unit(), mix.unit(), mix.unit(), mix.below(2) ? 1.0f : mix.unit());
        const Color b = Color::rgba(mix.unit(), mix.unit(), mix.unit(), mix.below(2) ? 1.0f : mix.unit());
        canvas.save();
        if (mix.below(3) == 0) {
            canvas.translate(x, y);
            canvas.rotate(mix.range(-3.2f, 3.2f));
            canvas.scale(mix.range(0.3f, 3.0f), mix.range(0.3f, 3.0f));
            canvas.translate(-x, -y);
        }
        if (mix.below(6) == 0) {
            canvas.scissor(mix.range(0, W / 2), mix.range(0, H / 2), mix.range(20, W), mix.range(20, H));
        }
        pictor::path::Path p;
        if (mix.below(2)) {
            p = star(x, y, r, 3 + int(mix.below(12)));
        } else {
            p.move_to({x - r, y - r * 0.5f});
            p.line_to({x + r, y - r});
            p.line_to({x + r * 0.8f, y + r});
            p.line_to({x - r * 0.7f, y + r * 0.6f});
            p.close();
        }
        const float angle = mix.range(-3.2f, 3.2f), length = mix.range(1, 3 * r);
        const std::array<float, 2> from{x - std::cos(angle) * length / 2, y - std::sin(angle) * length / 2};
        const std::array<float, 2> to{x + std::cos(angle) * length / 2, y + std::sin(angle) * length / 2};
        Paint paint = Paint::color(a);
        switch (mix.below(5)) {
        case 0:
        case 1:
            paint = Paint::linear_gradient(from, to, a, b);
            break;
        case 2:
            paint = Paint::radial_gradient({x, y}, r * 0.2f, r, a, b);
            break;
        case 3:
            paint = Paint::linear_gradient_stops(from, to, stops);
            break;
        default:
            break;
        }
        paint.anti_alias = mix.below(5) != 0;
        canvas.fill_path(p, paint, mix.below(2) ? pictor::FillRule::EvenOdd : pictor::FillRule::NonZero);
        canvas.restore();
    }
    canvas.renderer().set_lean_pipelines(false);
    const testkit::Pixels full = draw(canvas, false, W, H);
    for (const auto &[key, cached] : canvas.renderer().pipeline_cache()) {
        EXPECT_FALSE(key.full_coverage || key.linear_gradient);
    }
    canvas.renderer().set_lean_pipelines(true);
    const testkit::Pixels lean = draw(canvas, false, W, H);
    ASSERT_EQ(full.rgba.size(), lean.rgba.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < full.rgba.size(); ++i) {
        differing += full.rgba[i] != lean.rgba[i];
    }
    EXPECT_EQ(differing, 0u);
    // Every lean kind was drawn, opaque colours and gradients without blending among them.
    bool covered = false, linear = false;
    std::set<int> unblended;
    for (const auto &[key, cached] : canvas.renderer().pipeline_cache()) {
        covered = covered || key.full_coverage;
        linear = linear || key.linear_gradient;
        if (!key.blend && key.write_mask == ::gpu::ColorWrites::ALL) {
            unblended.insert(key.shader_type);
        }
    }
    EXPECT_TRUE(covered);
    EXPECT_TRUE(linear);
    EXPECT_TRUE(unblended.contains(pictor::renderer::params::SHADER_TYPE_FillColor));
    EXPECT_TRUE(unblended.contains(pictor::renderer::params::SHADER_TYPE_FillGradient));
}

// Only a gradient whose distance is its second axis's over the whole draw counts as linear: a radial
// gradient never does, nor a linear one drawn where its first axis's distance could win.
TEST(LeanHints, ALinearGradientIsOneWhoseSecondAxisDecidesEverywhereInTheBox) {
    using pictor::renderer::gpu::pipeline::linear_gradient;
    using pictor::renderer::params::Params;
    Params linear;
    // The paint frame of a vertical gradient 100 pixels long, as the canvas makes it.
    linear.paint_mat = {1, 0, 0, 0, 0, 1, 0, 0, 0, 1e5f, 1, 0};
    linear.extent = {1e5f, 1e5f + 50};
    linear.radius = 0;
    EXPECT_TRUE(linear_gradient(linear, 0, 0, 1280, 720));
    Params rounded = linear;
    rounded.radius = 2;
    EXPECT_FALSE(linear_gradient(rounded, 0, 0, 1280, 720));
    // A box gradient's small extent: the first axis's distance wins at the box's sides.
    Params box = linear;
    box.paint_mat = {1, 0, 0, 0, 0, 1, 0, 0, -50, -50, 1, 0};
    box.extent = {40, 40};
    EXPECT_FALSE(linear_gradient(box, 0, 0, 100, 100));
    // So far across the frame that |x| comes near the extent.
    EXPECT_FALSE(linear_gradient(linear, 0, 0, 2e5f, 720));
    Params nan = linear;
    nan.paint_mat[0] = std::nanf("");
    EXPECT_FALSE(linear_gradient(nan, 0, 0, 10, 10));
}

// Two commands over the same vertices with different blocks: each is drawn with its own, the
// second from a copy of the vertices.
TEST_F(Batching, VerticesSharedByCommandsWithOtherBlocksAreDrawnFromACopy) {
    using pictor::renderer::params::Params;
    auto solid = [](Color c) {
        Params p;
        p.inner_col = {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
        p.outer_col = p.inner_col;
        p.scissor_ext = {1, 1};
        p.scissor_scale = {1, 1};
        p.stroke_mult = 1;
        p.stroke_thr = -1;
        p.shader_type = pictor::renderer::params::SHADER_TYPE_FillColor;
        return p;
    };
    const std::vector<Vertex> vertices{{0, 0, 0.5f, 1}, {8, 8, 0.5f, 1}, {8, 0, 0.5f, 1},
                                       {0, 0, 0.5f, 1}, {0, 8, 0.5f, 1}, {8, 8, 0.5f, 1}};
    std::vector<Command> commands;
    for (const Color c : {Color::rgb(1, 0, 0), Color::rgba(0, 1, 0, 0.5f)}) {
        Command command(pictor::renderer::kind::Triangles{solid(c)});
        command.triangles_range = VertexRange{0, 6};
        commands.push_back(std::move(command));
    }
    pictor::renderer::gpu::GpuRenderer r(gpu().device, gpu().queue);
    const auto t = target(8, 8);
    if (auto buffer = r.render(t.texture, {}, vertices, std::move(commands))) {
        gpu().queue.submit(*buffer);
    }
    // Half green over red.
    EXPECT_TRUE(near(read(t).at(4, 4), {128, 128, 0, 255}, 1));
    // The copy follows the frame's vertices in the vertex buffer.
    EXPECT_GE(r.vertex_buffer_capacity(), 12 * sizeof(Vertex));
}

} // namespace
} // namespace gpu_test
