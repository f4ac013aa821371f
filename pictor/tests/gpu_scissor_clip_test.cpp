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

// The square of half-side r about (x, y) as two triangles of the paint.
void square_triangles(pictor::Canvas &canvas, float x, float y, float r, const Paint &paint) {
    const std::vector<Vertex> quad{{x - r, y - r, 0.5f, 1}, {x + r, y + r, 0.5f, 1}, {x + r, y - r, 0.5f, 1},
                                   {x - r, y - r, 0.5f, 1}, {x - r, y + r, 0.5f, 1}, {x + r, y + r, 0.5f, 1}};
    canvas.render_triangles(quad, canvas.state().transform, paint.kind,
                            pictor::renderer::GlyphTexture::none());
}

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
            square_triangles(canvas, x, y, r, paint);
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

// With `into_image`, makes an image the size of the target and draws into it from here on (an image's
// rows run up from the bottom as the driver stores them); else none, drawing on the screen.
std::optional<pictor::image::ImageId> target_image(testkit::GpuCanvas &canvas, bool into_image,
                                                   std::uint32_t w, std::uint32_t h) {
    if (!into_image) {
        return std::nullopt;
    }
    const pictor::image::ImageId id =
        *canvas.create_image({w, h, pictor::image::flags::NEAREST, pictor::image::PixelFormat::Rgba8});
    canvas.set_render_target(pictor::RenderTarget::image(id));
    return id;
}

// Draws the image `id`, the size of the target, onto the screen unfiltered.
void show_on_screen(testkit::GpuCanvas &canvas, pictor::image::ImageId id, std::uint32_t w, std::uint32_t h) {
    canvas.set_render_target(pictor::RenderTarget::screen());
    pictor::path::Path all;
    all.move_to({0, 0});
    all.line_to({0, float(h)});
    all.line_to({float(w), float(h)});
    all.line_to({float(w), 0});
    all.close();
    Paint image = Paint::image_tint(id, {0, 0}, {float(w), float(h)}, 0.0f, Color::white());
    image.anti_alias = false;
    canvas.fill_path(all, image);
}

// How many bytes of two frames of one size differ.
std::size_t differing_bytes(const testkit::Pixels &a, const testkit::Pixels &b) {
    std::size_t differing = 0;
    for (std::size_t i = 0; i < a.rgba.size(); ++i) {
        differing += a.rgba[i] != b.rgba[i];
    }
    return differing;
}

class ScissorClip : public GpuCanvasTest {};

TEST_F(ScissorClip, ScissoredDrawsHeldToTheirScissorGiveTheSamePixelsOnTheScreenAndInAnImage) {
    constexpr std::uint32_t W = 200, H = 150;
    for (const bool into_image : {false, true}) {
        SCOPED_TRACE(into_image);
        testkit::GpuCanvas canvas = harness().canvas(W, H);
        const std::optional<pictor::image::ImageId> id = target_image(canvas, into_image, W, H);
        scissored_frame(canvas, W, H, into_image ? 11 : 7);
        if (into_image) {
            show_on_screen(canvas, *id, W, H);
        }
        const auto [whole, none] = draw(gpu(), canvas, false, W, H);
        const auto [held, clipped] = draw(gpu(), canvas, true, W, H);
        EXPECT_EQ(none, 0u);
        // Most commands are clipped; those whose composite changes the target under a zero colour
        // are not, and neither is the clear.
        EXPECT_GT(clipped, 45u);
        EXPECT_LT(clipped, canvas.commands().size() - 5);
        ASSERT_EQ(whole.rgba.size(), held.rgba.size());
        EXPECT_EQ(differing_bytes(whole, held), 0u);
        // The shapes are there: many colours, not only the background.
        std::set<std::uint32_t> colours;
        for (std::size_t i = 0; i + 3 < held.rgba.size(); i += 4) {
            colours.insert(std::uint32_t(held.rgba[i]) | std::uint32_t(held.rgba[i + 1]) << 8 |
                           std::uint32_t(held.rgba[i + 2]) << 16 | std::uint32_t(held.rgba[i + 3]) << 24);
        }
        EXPECT_GT(colours.size(), 300u);
    }
}

// Large draws whose scissors are turned, and gradients that are transparent black inside a disc,
// some of them both: what the renderer draws in rows of rectangles.
void large_frame(pictor::Canvas &canvas, std::uint32_t w, std::uint32_t h, std::uint64_t seed) {
    testkit::SplitMix mix{seed};
    canvas.clear_rect(0, 0, float(w), float(h), Color::rgba(0.1f, 0.2f, 0.3f, 1.0f));
    pictor::path::Path all;
    all.move_to({0, 0});
    all.line_to({float(w), 0});
    all.line_to({float(w), float(h)});
    all.line_to({0, float(h)});
    all.close();
    const CompositeOperation operations[] = {CompositeOperation::SourceOver, CompositeOperation::Lighter,
                                             CompositeOperation::SourceAtop, CompositeOperation::Copy};
    for (int i = 0; i < 24; ++i) {
        canvas.save();
        const bool turned = mix.below(4) != 0;
        if (turned) {
            canvas.translate(mix.range(0, float(w)), mix.range(0, float(h)));
            canvas.rotate(mix.range(-1.2f, 1.2f));
            canvas.scissor(-mix.range(40, 160), -mix.range(30, 120), mix.range(80, 320), mix.range(60, 240));
            canvas.reset_transform();
        }
        canvas.set_composite_operation(mix.below(6) == 0 ? operations[mix.below(4)]
                                                         : CompositeOperation::SourceOver);
        const float cx = mix.range(0, float(w)), cy = mix.range(0, float(h));
        const Color c = Color::rgba(mix.unit(), mix.unit(), mix.unit(), mix.range(0.3f, 1.0f));
        // Transparent black inside, and sometimes merely transparent (which is not zero).
        const Color inner =
            mix.below(4) == 0 ? Color::rgba(1.0f, 0.5f, 0.0f, 0.02f) : Color::rgba(0.3f, 0.2f, 0.9f, 0.0f);
        Paint paint = Paint::color(c);
        switch (mix.below(3)) {
        case 0:
            paint = Paint::radial_gradient({cx, cy}, mix.range(20, 120), mix.range(130, 400), inner, c);
            break;
        case 1:
            paint = Paint::linear_gradient({cx, cy}, {cx + 80, cy + 40}, c, Color::white());
            break;
        default:
            break;
        }
        paint.anti_alias = mix.below(5) != 0;
        switch (mix.below(4)) {
        case 0:
            canvas.fill_path(all, paint);
            break;
        case 1: {
            pictor::path::Path p = star(cx, cy, mix.range(80, 200), 5 + int(mix.below(5)));
            canvas.fill_path(p, paint, mix.below(2) ? pictor::FillRule::EvenOdd : pictor::FillRule::NonZero);
            break;
        }
        case 2: {
            pictor::paint::StrokeSettings settings(mix.range(4.0f, 30.0f));
            settings.stencil_strokes = mix.below(2) == 0;
            pictor::path::Path p = star(cx, cy, mix.range(60, 180), 3 + int(mix.below(6)));
            canvas.stroke_path(p, paint, settings);
            break;
        }
        default: {
            const float r = mix.range(60, 200);
            square_triangles(canvas, cx, cy, r, paint);
            break;
        }
        }
        canvas.restore();
    }
}

TEST_F(ScissorClip, LargeDrawsHeldToRowsOfRectanglesGiveTheSamePixelsOnTheScreenAndInAnImage) {
    constexpr std::uint32_t W = 400, H = 300;
    for (const std::uint64_t seed : {3u, 4u, 5u}) {
        for (const bool into_image : {false, true}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << (into_image ? " image" : " screen"));
            testkit::GpuCanvas canvas = harness().canvas(W, H);
            const std::optional<pictor::image::ImageId> id = target_image(canvas, into_image, W, H);
            large_frame(canvas, W, H, seed);
            if (into_image) {
                show_on_screen(canvas, *id, W, H);
            }
            const auto whole = draw(gpu(), canvas, false, W, H).first;
            EXPECT_EQ(canvas.renderer().banded_commands(), 0u);
            const auto held = draw(gpu(), canvas, true, W, H).first;
            EXPECT_GT(canvas.renderer().banded_commands(), 4u);
            ASSERT_EQ(whole.rgba.size(), held.rgba.size());
            EXPECT_EQ(differing_bytes(whole, held), 0u);
        }
    }
}

TEST_F(ScissorClip, TrianglesWhollyOutsideTheirScissorAreLeftOutAndTheRestDrawnAsBefore) {
    // Fine triangles all over the target, as lists and strips and as a stroke of many segments, under
    // scissors along the axes and turned, on the screen and inside an image: a triangle lying just
    // inside a scissor's edge, left out, would show.
    constexpr std::uint32_t W = 160, H = 120;
    for (const bool into_image : {false, true}) {
        SCOPED_TRACE(into_image ? "image" : "screen");
        testkit::GpuCanvas canvas = harness().canvas(W, H);
        const std::optional<pictor::image::ImageId> id = target_image(canvas, into_image, W, H);
        canvas.clear_rect(0, 0, float(W), float(H), Color::rgba(0.1f, 0.1f, 0.2f, 1.0f));
        const float turns[] = {0.0f, 0.0f, 0.3f, -1.1f};
        for (int k = 0; k < 4; ++k) {
            canvas.save();
            canvas.translate(30.0f + 33.0f * float(k), 25.0f + 21.0f * float(k));
            canvas.rotate(turns[k]);
            canvas.scissor(-17.3f, -11.6f, 40.7f, 27.1f);
            canvas.reset_transform();
            std::vector<Vertex> grid;
            for (float y = 0.0f; y < float(H); y += 2.5f) {
                for (float x = 0.0f; x < float(W); x += 2.5f) {
                    grid.insert(grid.end(),
                                {{x, y, 0.5f, 1}, {x + 2.5f, y + 2.5f, 0.5f, 1}, {x + 2.5f, y, 0.5f, 1}});
                }
            }
            const Color c = Color::rgba(0.2f * float(k), 0.9f, 1.0f - 0.2f * float(k), 0.6f);
            canvas.render_triangles(grid, canvas.state().transform, Paint::color(c).kind,
                                    pictor::renderer::GlyphTexture::none());
            pictor::path::Path wave;
            wave.move_to({0.0f, 10.0f + 25.0f * float(k)});
            for (float x = 1.0f; x <= float(W); x += 1.0f) {
                wave.line_to({x, 10.0f + 25.0f * float(k) + 6.0f * std::sin(x * 0.7f)});
            }
            pictor::paint::StrokeSettings settings(2.0f);
            settings.stencil_strokes = k % 2 == 1;
            canvas.stroke_path(wave, Paint::color(Color::rgba(1.0f, 0.4f, 0.1f, 0.8f)), settings);
            canvas.restore();
        }
        if (into_image) {
            show_on_screen(canvas, *id, W, H);
        }
        const auto whole = draw(gpu(), canvas, false, W, H).first;
        EXPECT_EQ(canvas.renderer().culled_triangles(), 0u);
        const auto held = draw(gpu(), canvas, true, W, H).first;
        // Most of each grid lies outside its scissor.
        EXPECT_GT(canvas.renderer().culled_triangles(), 4u * 2500u);
        ASSERT_EQ(whole.rgba.size(), held.rgba.size());
        EXPECT_EQ(differing_bytes(whole, held), 0u);
    }
}

TEST_F(ScissorClip, TrianglesOutsideATurnedScissorButInsideItsBoxAreLeftOutToo) {
    // A square turned by 45 degrees covers half its box: a grid of fine triangles under it keeps about
    // the triangles on the square; a stroke drawn with the stencil takes the same rule in all its passes.
    constexpr std::uint32_t W = 160, H = 120;
    testkit::GpuCanvas canvas = harness().canvas(W, H);
    canvas.clear_rect(0, 0, float(W), float(H), Color::rgba(0.1f, 0.1f, 0.2f, 1.0f));
    canvas.save();
    canvas.translate(80.0f, 60.0f);
    canvas.rotate(0.7853982f);
    canvas.scissor(-20.0f, -20.0f, 40.0f, 40.0f);
    canvas.reset_transform();
    std::vector<Vertex> grid;
    for (float y = 0.0f; y < float(H); y += 2.5f) {
        for (float x = 0.0f; x < float(W); x += 2.5f) {
            grid.insert(grid.end(), {{x, y, 0.5f, 1}, {x + 2.5f, y + 2.5f, 0.5f, 1}, {x + 2.5f, y, 0.5f, 1}});
        }
    }
    canvas.render_triangles(grid, canvas.state().transform,
                            Paint::color(Color::rgba(0.3f, 0.9f, 0.6f, 0.7f)).kind,
                            pictor::renderer::GlyphTexture::none());
    pictor::path::Path wave;
    wave.move_to({20.0f, 60.0f});
    for (float x = 21.0f; x <= 140.0f; x += 1.0f) {
        wave.line_to({x, 60.0f + 30.0f * std::sin(x * 0.21f)});
    }
    pictor::paint::StrokeSettings settings(3.0f);
    settings.stencil_strokes = true;
    canvas.stroke_path(wave, Paint::color(Color::rgba(1.0f, 0.4f, 0.1f, 0.8f)), settings);
    canvas.restore();
    const auto whole = draw(gpu(), canvas, false, W, H).first;
    const auto held = draw(gpu(), canvas, true, W, H).first;
    // Of the grid's 3072 triangles about 1000 lie on the square's box and about 550 on the square; with
    // the stroke's, 2710 are left out for lying off the box alone.
    EXPECT_GT(canvas.renderer().culled_triangles(), 2900u);
    ASSERT_EQ(whole.rgba.size(), held.rgba.size());
    EXPECT_EQ(differing_bytes(whole, held), 0u);
}

// Whether p lies in the convex quadrilateral (either winding).
bool in_quad(const std::array<std::array<double, 2>, 4> &q, double x, double y, double grow) {
    double sign = 0.0;
    for (std::size_t i = 0; i < 4; ++i) {
        const auto &a = q[i];
        const auto &b = q[(i + 1) % 4];
        const double ex = b[0] - a[0], ey = b[1] - a[1];
        sign += ex * (q[(i + 2) % 4][1] - a[1]) - ey * (q[(i + 2) % 4][0] - a[0]);
    }
    for (std::size_t i = 0; i < 4; ++i) {
        const auto &a = q[i];
        const auto &b = q[(i + 1) % 4];
        const double ex = b[0] - a[0], ey = b[1] - a[1];
        const double cross = (ex * (y - a[1]) - ey * (x - a[0])) * (sign > 0.0 ? 1.0 : -1.0);
        if (cross < -grow * std::hypot(ex, ey)) {
            return false;
        }
    }
    return true;
}

// |L (p - centre)| / radius: below 1 inside the hole.
double in_hole(const pictor::renderer::gpu::pipeline::Reach::Hole &h, double x, double y) {
    const double u = x - h.centre[0], v = y - h.centre[1];
    return std::hypot(h.l[0] * u + h.l[1] * v, h.l[2] * u + h.l[3] * v) / h.radius;
}

TEST(ReachRects, HoldEveryPixelTheReachLetsChangeOnceAndFewOthers) {
    using pictor::renderer::gpu::pipeline::ClipRect;
    using pictor::renderer::gpu::pipeline::Reach;
    const double c = std::cos(0.5), s = std::sin(0.5);
    auto turned = [&](double cx, double cy, double hx, double hy) {
        std::array<std::array<double, 2>, 4> q{};
        const double corners[4][2] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
        for (int i = 0; i < 4; ++i) {
            q[i] = {cx + c * corners[i][0] - s * corners[i][1], cy + s * corners[i][0] + c * corners[i][1]};
        }
        return q;
    };
    const Reach::Hole disc{{1, 0, 0, 1}, {110.3, 80.7}, 55.0};
    // Stretched and turned: the points with |L (p - c)| <= r.
    const Reach::Hole ellipse{{0.8 * c, 0.8 * s, -1.7 * s, 1.7 * c}, {90.0, 70.0}, 60.0};
    const Reach::Hole beyond{{1, 0, 0, 1}, {-30.0, 60.0}, 70.0};
    const Reach::Hole everything{{1, 0, 0, 1}, {100.0, 75.0}, 1000.0};
    struct Case {
        const char *name;
        Reach reach;
        ClipRect box;
    };
    const Case cases[] = {
        {"turned", {turned(100, 80, 70, 40), std::nullopt}, {0, 0, 220, 170}},
        {"turned, box cut", {turned(100, 80, 90, 50), std::nullopt}, {40, 30, 120, 90}},
        {"disc", {std::nullopt, disc}, {0, 0, 220, 170}},
        {"ellipse", {std::nullopt, ellipse}, {5, 3, 200, 160}},
        {"hole past the box's edge", {std::nullopt, beyond}, {0, 0, 150, 130}},
        {"hole over everything", {std::nullopt, everything}, {0, 0, 150, 130}},
        {"turned with a hole", {turned(100, 80, 80, 60), disc}, {0, 0, 220, 170}},
    };
    for (const Case &k : cases) {
        for (const std::uint32_t band : {1u, 7u, 32u, 500u}) {
            SCOPED_TRACE(testing::Message() << k.name << ", bands of " << band);
            const std::vector<ClipRect> rects = reach_rects(k.reach, k.box, band);
            std::size_t covered = 0, needed = 0, spare = 0;
            for (std::uint32_t y = 0; y < 180; ++y) {
                for (std::uint32_t x = 0; x < 230; ++x) {
                    const double px = x + 0.5, py = y + 0.5;
                    int times = 0;
                    for (const ClipRect &r : rects) {
                        times += x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
                    }
                    ASSERT_LE(times, 1) << x << "," << y;
                    const bool in_box = x >= k.box.x && x < k.box.x + k.box.width && y >= k.box.y &&
                                        y < k.box.y + k.box.height;
                    ASSERT_TRUE(in_box || times == 0) << x << "," << y;
                    const bool changes = in_box &&
                                         (!k.reach.within || in_quad(*k.reach.within, px, py, 0.0)) &&
                                         (!k.reach.hole || in_hole(*k.reach.hole, px, py) >= 1.0);
                    if (changes) {
                        ASSERT_EQ(times, 1) << x << "," << y;
                        ++needed;
                    }
                    covered += times;
                    // Rows of one pixel hold no more than a margin of three pixels round the reach.
                    const bool far =
                        (k.reach.within && !in_quad(*k.reach.within, px, py, 3.0)) ||
                        (k.reach.hole && in_hole(*k.reach.hole, px, py) < 1.0 - 3.0 / k.reach.hole->radius);
                    if (band == 1 && far) {
                        EXPECT_EQ(times, 0) << x << "," << y;
                    }
                    spare += times != 0 && !changes;
                }
            }
            if (band <= 7) {
                // Little beyond what the reach needs: a few pixels along each edge and the steps.
                EXPECT_LT(double(spare), 0.3 * double(needed) + 300.0);
            }
            EXPECT_GE(covered, needed);
        }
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
