// Scissored draws held to the pixels their scissor lets them change: the same pixels as drawing them
// over the whole target.
#include "gpu_fixture.hpp"

#include <cmath>
#include <set>

#include <pictor/paint.hpp>
#include <pictor/renderer/gpu.hpp>
#include <pictor/renderer/gpu_pipeline.hpp>

#include <testkit/seeded.hpp>

namespace gpu_test {
namespace {

using pictor::CompositeOperation;
using pictor::color::Color;
using pictor::paint::Paint;
using pictor::renderer::Vertex;

// A seeded frame of scissored fills, strokes and triangles under turned, scaled and mirrored
// scissors, crossing their scissors' edges, with composite operations that keep the target where
// nothing is drawn and some that do not; part of it drawn into an image that is then drawn.
void scissored_frame(pictor::Canvas &canvas, std::uint32_t w, std::uint32_t h, std::uint64_t seed) {
    testkit::SplitMix mix{seed};
    const CompositeOperation kept[] = {CompositeOperation::SourceOver, CompositeOperation::Lighter,
                                       CompositeOperation::DestinationOut, CompositeOperation::SourceAtop,
                                       CompositeOperation::DestinationOver};
    const CompositeOperation changing[] = {CompositeOperation::Copy, CompositeOperation::SourceIn,
                                           CompositeOperation::DestinationIn};
    canvas.clear_rect(0, 0, float(w), float(h), Color::rgba(0.2f, 0.3f, 0.5f, 0.8f));
    for (int i = 0; i < 90; ++i) {
        const float x = mix.range(-20, float(w) + 20), y = mix.range(-20, float(h) + 20);
        const float r = mix.range(3, 50);
        const Color c = Color::rgba(mix.unit(), mix.unit(), mix.unit(), mix.below(2) ? 1.0f : mix.unit());
        canvas.save();
        const float sx = mix.range(0, float(w)), sy = mix.range(0, float(h));
        canvas.translate(sx, sy);
        canvas.rotate(mix.below(4) == 0 ? 0.0f : mix.range(-3.2f, 3.2f));
        canvas.scale(mix.range(0.4f, 2.5f) * (mix.below(5) == 0 ? -1.0f : 1.0f), mix.range(0.4f, 2.5f));
        canvas.scissor(-mix.range(0, 40), -mix.range(0, 30), mix.range(0, 80), mix.range(0, 60));
        canvas.translate(-sx, -sy);
        if (mix.below(8) == 0) {
            canvas.set_composite_operation(changing[mix.below(3)]);
        } else {
            canvas.set_composite_operation(kept[mix.below(5)]);
        }
        Paint paint = mix.below(3) == 0
                          ? Paint::linear_gradient({x - r, y}, {x + r, y + r}, c, Color::white())
                          : Paint::color(c);
        paint.anti_alias = mix.below(5) != 0;
        pictor::path::Path p = mix.below(2) ? star(x, y, r, 3 + int(mix.below(9))) : star(x, y, r, 2);
        switch (mix.below(4)) {
        case 0:
            canvas.fill_path(p, paint, mix.below(2) ? pictor::FillRule::EvenOdd : pictor::FillRule::NonZero);
            break;
        case 1: {
            pictor::paint::StrokeSettings settings(mix.range(0.5f, 9.0f));
            settings.stencil_strokes = mix.below(2) == 0;
            canvas.stroke_path(p, paint, settings);
            break;
        }
        case 2: {
            const std::vector<Vertex> quad{{x - r, y - r, 0.5f, 1}, {x + r, y + r, 0.5f, 1},
                                           {x + r, y - r, 0.5f, 1}, {x - r, y - r, 0.5f, 1},
                                           {x - r, y + r, 0.5f, 1}, {x + r, y + r, 0.5f, 1}};
            canvas.render_triangles(quad, canvas.state().transform, paint.kind,
                                    pictor::renderer::GlyphTexture::none());
            break;
        }
        default: {
            pictor::path::Path box;
            box.move_to({x - r, y - r});
            box.line_to({x + r, y - r * 0.3f});
            box.line_to({x + r * 0.6f, y + r});
            box.line_to({x - r, y + r * 0.8f});
            box.close();
            canvas.fill_path(box, paint);
            break;
        }
        }
        canvas.restore();
    }
}

// Renders the frame into a new target with the scissor clipping on or off: its pixels, and how
// many commands were clipped.
std::pair<testkit::Pixels, std::size_t> draw(const framegrab::Headless &gpu, testkit::GpuCanvas &canvas,
                                             bool clipped, std::uint32_t w, std::uint32_t h) {
    const auto t = gpu.target(w, h, ::gpu::TextureFormat::Rgba8Unorm);
    canvas.renderer().set_clipped_scissors(clipped);
    if (auto buffer =
            canvas.renderer().render(t.texture, canvas.images(), canvas.vertices(), canvas.commands())) {
        gpu.queue.submit(*buffer);
    }
    const std::size_t count = canvas.renderer().clipped_commands();
    auto image = gpu.read_image(t);
    EXPECT_TRUE(image.has_value());
    return {image ? testkit::Pixels{image->width, image->height, image->rgba} : testkit::Pixels{}, count};
}

class ScissorClip : public GpuCanvasTest {};

TEST_F(ScissorClip, ScissoredDrawsHeldToTheirScissorGiveTheSamePixelsOnTheScreenAndInAnImage) {
    constexpr std::uint32_t W = 200, H = 150;
    for (const bool into_image : {false, true}) {
        SCOPED_TRACE(into_image);
        testkit::GpuCanvas canvas = harness().canvas(W, H);
        std::optional<pictor::image::ImageId> id;
        if (into_image) {
            // An image's rows run up from the bottom as the driver stores them.
            id = *canvas.create_image(
                {W, H, pictor::image::flags::NEAREST, pictor::image::PixelFormat::Rgba8});
            canvas.set_render_target(pictor::RenderTarget::image(*id));
        }
        scissored_frame(canvas, W, H, into_image ? 11 : 7);
        if (into_image) {
            canvas.set_render_target(pictor::RenderTarget::screen());
            pictor::path::Path all;
            all.move_to({0, 0});
            all.line_to({0, float(H)});
            all.line_to({float(W), float(H)});
            all.line_to({float(W), 0});
            all.close();
            Paint image = Paint::image_tint(*id, {0, 0}, {float(W), float(H)}, 0.0f, Color::white());
            image.anti_alias = false;
            canvas.fill_path(all, image);
        }
        const auto [whole, none] = draw(gpu(), canvas, false, W, H);
        const auto [held, clipped] = draw(gpu(), canvas, true, W, H);
        EXPECT_EQ(none, 0u);
        // Most commands are clipped; those whose composite changes the target under a zero colour
        // are not, and neither is the clear.
        EXPECT_GT(clipped, 45u);
        EXPECT_LT(clipped, canvas.commands().size() - 5);
        ASSERT_EQ(whole.rgba.size(), held.rgba.size());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < whole.rgba.size(); ++i) {
            differing += whole.rgba[i] != held.rgba[i];
        }
        EXPECT_EQ(differing, 0u);
        // The shapes are there: many colours, not only the background.
        std::set<std::uint32_t> colours;
        for (std::size_t i = 0; i + 3 < held.rgba.size(); i += 4) {
            colours.insert(std::uint32_t(held.rgba[i]) | std::uint32_t(held.rgba[i + 1]) << 8 |
                           std::uint32_t(held.rgba[i + 2]) << 16 | std::uint32_t(held.rgba[i + 3]) << 24);
        }
        EXPECT_GT(colours.size(), 300u);
    }
}

// The shader's scissor factor, worked out as the fragment stage does, at a point of the target.
float factor(const pictor::renderer::params::Params &p, float x, float y) {
    const auto &m = p.scissor_mat;
    const float qx = m[0] * x + m[4] * y + m[8];
    const float qy = m[1] * x + m[5] * y + m[9];
    const float sx = 0.5f - (std::fabs(qx) - p.scissor_ext[0]) * p.scissor_scale[0];
    const float sy = 0.5f - (std::fabs(qy) - p.scissor_ext[1]) * p.scissor_scale[1];
    return std::clamp(sx, 0.0f, 1.0f) * std::clamp(sy, 0.0f, 1.0f);
}

TEST(ScissorReach, HoldsEveryPixelWhoseFactorIsAboveZeroAndLittleMore) {
    using pictor::geometry::Transform2D;
    using pictor::renderer::Scissor;
    using pictor::renderer::gpu::pipeline::scissor_reach;
    using pictor::renderer::params::Params;
    const float c = std::cos(0.4f), s = std::sin(0.4f);
    struct Case {
        const char *name;
        Scissor scissor;
        float fringe;
    };
    const Case cases[] = {
        {"axis-aligned", {Transform2D{1, 0, 0, 1, 60, 40}, {30, 20}}, 1.0f},
        {"turned", {Transform2D{c, s, -s, c, 100, 70}, {50, 25}}, 1.0f},
        {"turned, scaled and mirrored",
         {Transform2D{-2.5f * c, 2.5f * s, 0.3f * s, 0.3f * c, 90, 60}, {12, 40}},
         1.0f},
        {"wide fringe", {Transform2D{1, 0, 0, 1, 60, 40}, {10, 10}}, 4.0f},
        {"empty", {Transform2D{c, s, -s, c, 50, 50}, {0, 0}}, 1.0f},
    };
    const pictor::image::ImageStore images;
    auto params = [&](std::optional<Scissor> scissor, float fringe) {
        return Params(images, Transform2D::identity(), Paint::color(Color::white()).kind,
                      pictor::renderer::GlyphTexture::none(), scissor, 1.0f, fringe, -1.0f);
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const Params p = params(k.scissor, k.fringe);
        const auto reach = scissor_reach(p);
        ASSERT_TRUE(reach.has_value());
        float minx = INFINITY, miny = INFINITY, maxx = -INFINITY, maxy = -INFINITY;
        for (float y = -20.25f; y < 200.0f; y += 0.5f) {
            for (float x = -20.25f; x < 220.0f; x += 0.5f) {
                if (factor(p, x, y) > 0.0f) {
                    minx = std::min(minx, x), maxx = std::max(maxx, x);
                    miny = std::min(miny, y), maxy = std::max(maxy, y);
                }
            }
        }
        ASSERT_LE(minx, maxx);
        EXPECT_LT((*reach)[0], minx);
        EXPECT_LT((*reach)[1], miny);
        EXPECT_GT((*reach)[2], maxx);
        EXPECT_GT((*reach)[3], maxy);
        // No more than the margin and the sampling step beyond.
        EXPECT_GT((*reach)[0], minx - 2.0f);
        EXPECT_GT((*reach)[1], miny - 2.0f);
        EXPECT_LT((*reach)[2], maxx + 2.0f);
        EXPECT_LT((*reach)[3], maxy + 2.0f);
    }
    // Without a scissor, or with one squashed flat, the factor is not held anywhere.
    EXPECT_FALSE(scissor_reach(params(std::nullopt, 1.0f)).has_value());
    EXPECT_FALSE(scissor_reach(params(Scissor{Transform2D{0, 0, 0, 0, 10, 10}, {5, 5}}, 1.0f)).has_value());
}

} // namespace
} // namespace gpu_test
