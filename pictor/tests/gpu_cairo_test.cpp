// An independent check: fills, strokes and gradients drawn by the canvas on the GPU and by cairo
// on the CPU agree. The renderers anti-alias differently (a one-pixel fringe here, coverage
// there), so edges may differ; agreement means at most 1.5 % of the pixels off by more than 32
// in some channel and a mean channel difference below 1.0 (3 % and 2.0 for the self-crossing
// even-odd star). Measured: at most 36 of 9216 pixels and a mean of 0.37, the star 171 and 1.42.
#include "gpu_fixture.hpp"

#include <cairo.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

#include <pictor/paint.hpp>

namespace gpu_test {
namespace {

using pictor::Canvas;
using pictor::FillRule;
using pictor::LineCap;
using pictor::LineJoin;
using pictor::color::Color;
using pictor::paint::Paint;
using pictor::paint::StrokeSettings;
using pictor::path::Path;

// Width and height of both pictures in pixels. The limits below are taken from its square, 96 * 96
// = 9216, but the shapes use fixed coordinates, so another size would move the limits without
// scaling the shapes.
constexpr std::uint32_t SIZE = 96;

// The outline both renderers draw, as points.
std::vector<std::array<float, 2>> star_points(float cx, float cy, float r) {
    std::vector<std::array<float, 2>> points;
    for (int i = 0; i < 5; ++i) {
        // Each step turns by two fifths of a circle, so a line between consecutive points skips a
        // neighbour and the outline crosses itself. The start at -pi/2 is the top, since y grows
        // downwards: for centre (48, 50) and radius 44 the first point is (48, 6) and the second
        // about (73.9, 85.6).
        const float angle =
            -std::numbers::pi_v<float> / 2 + 2 * std::numbers::pi_v<float> * float(i * 2) / 5.0f;
        points.push_back({cx + r * std::cos(angle), cy + r * std::sin(angle)});
    }
    return points;
}

// Left open, so that the strokes get caps at both ends. The points keep 12 pixels or more from the
// border, which leaves room for half the stroke width of 4 or 3.
const std::vector<std::array<float, 2>> ZIGZAG{{12, 80}, {30, 16}, {48, 80}, {66, 16}, {84, 80}};

// Needs at least one point, since the first is read without a check. With `closed` false the ends
// stay free and a stroke puts its caps there.
Path polygon(const std::vector<std::array<float, 2>> &points, bool closed) {
    Path path;
    path.move_to({points[0][0], points[0][1]});
    for (std::size_t i = 1; i < points.size(); ++i) {
        path.line_to({points[i][0], points[i][1]});
    }
    if (closed) {
        path.close();
    }
    return path;
}

// Adds the outline to the context's current path and paints nothing; the caller sets the source
// and then fills or strokes. It must visit the points in the same order as `polygon`, because the
// direction of the outline decides its windings.
void cairo_polygon(cairo_t *cr, const std::vector<std::array<float, 2>> &points, bool closed) {
    cairo_move_to(cr, points[0][0], points[0][1]);
    for (std::size_t i = 1; i < points.size(); ++i) {
        cairo_line_to(cr, points[i][0], points[i][1]);
    }
    if (closed) {
        cairo_close_path(cr);
    }
}

// One shape described twice, once for each renderer. Both functions have to use the same pixel
// coordinates, colour and settings, and both start from a picture already painted white.
struct Case {
    const char *name;
    // Pixels per thousand allowed off by more than 32, and the largest mean channel difference.
    std::size_t per_mille = 15;
    double mean = 1.0;
    std::function<void(Canvas &)> canvas;
    std::function<void(cairo_t *)> cairo;
};

const Case CASES[] = {
    {"ellipse", 15, 1.0,
     [](Canvas &c) {
         Path p;
         p.ellipse({48, 48}, {40, 28});
         c.fill_path(p, Paint::color(Color::rgb(0.1f, 0.3f, 0.8f)));
     },
     [](cairo_t *cr) {
         // The scale is in force only while the unit circle is added. Cairo keeps path points
         // already transformed, so after the restore the path is still the ellipse with radii 40
         // and 28.
         cairo_save(cr);
         cairo_translate(cr, 48, 48);
         cairo_scale(cr, 40, 28);
         cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
         cairo_restore(cr);
         cairo_set_source_rgb(cr, 0.1, 0.3, 0.8);
         cairo_fill(cr);
     }},
    {"star non-zero", 15, 1.0,
     [](Canvas &c) {
         Path p = polygon(star_points(48, 50, 44), true);
         // The inner pentagon has a winding of 2, which non-zero counts as inside. The colour must
         // be laid there just once: red is 0.75 * 0.8 + 0.25 = 0.85 over white, and a second layer
         // would darken the centre.
         c.fill_path(p, Paint::color(Color::rgba(0.8f, 0.2f, 0.1f, 0.75f)), FillRule::NonZero);
     },
     [](cairo_t *cr) {
         cairo_polygon(cr, star_points(48, 50, 44), true);
         cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
         cairo_set_source_rgba(cr, 0.8, 0.2, 0.1, 0.75);
         cairo_fill(cr);
     }},
    // The edges where the outline crosses itself are inside the fill's outline, so they get no
    // fringe: the inner pentagon is aliased here and smooth in cairo.
    {"star even-odd", 30, 2.0,
     [](Canvas &c) {
         Path p = polygon(star_points(48, 50, 44), true);
         c.fill_path(p, Paint::color(Color::rgb(0.2f, 0.6f, 0.2f)), FillRule::EvenOdd);
     },
     [](cairo_t *cr) {
         cairo_polygon(cr, star_points(48, 50, 44), true);
         cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
         cairo_set_source_rgb(cr, 0.2, 0.6, 0.2);
         cairo_fill(cr);
     }},
    {"stroke, round caps and joins", 15, 1.0,
     [](Canvas &c) {
         Path p = polygon(ZIGZAG, false);
         StrokeSettings s(8.0f);
         // The canvas has a setting for each end, cairo one for both.
         s.start_cap = s.end_cap = LineCap::Round;
         s.line_join = LineJoin::Round;
         c.stroke_path(p, Paint::color(Color::rgba(0.1f, 0.1f, 0.4f, 0.6f)), s);
     },
     [](cairo_t *cr) {
         cairo_polygon(cr, ZIGZAG, false);
         cairo_set_line_width(cr, 8);
         cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
         cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
         cairo_set_source_rgba(cr, 0.1, 0.1, 0.4, 0.6);
         cairo_stroke(cr);
     }},
    {"stroke, square caps and bevel joins", 15, 1.0,
     [](Canvas &c) {
         Path p = polygon(ZIGZAG, false);
         StrokeSettings s(6.0f);
         s.start_cap = s.end_cap = LineCap::Square;
         s.line_join = LineJoin::Bevel;
         c.stroke_path(p, Paint::color(Color::rgb(0.6f, 0.1f, 0.1f)), s);
     },
     [](cairo_t *cr) {
         cairo_polygon(cr, ZIGZAG, false);
         cairo_set_line_width(cr, 6);
         // Cairo starts with butt caps and miter joins, so both are set to match the canvas.
         cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
         cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL);
         cairo_set_source_rgb(cr, 0.6, 0.1, 0.1);
         cairo_stroke(cr);
     }},
    {"linear gradient", 15, 1.0,
     [](Canvas &c) {
         Path p;
         p.rounded_rect({8, 16}, {80, 64}, 0);
         // The gradient runs between opposite corners of the rectangle, so the end colours are
         // reached at those corners. The centre (48, 48) is halfway along: (0.55, 0.5, 0.5).
         c.fill_path(p, Paint::linear_gradient({8, 16}, {88, 80}, Color::rgb(1.0f, 0.8f, 0.1f),
                                               Color::rgb(0.1f, 0.2f, 0.9f)));
     },
     [](cairo_t *cr) {
         cairo_rectangle(cr, 8, 16, 80, 64);
         // Frees the pattern when the lambda returns; the context holds a reference of its own
         // from cairo_set_source.
         std::unique_ptr<cairo_pattern_t, decltype(&cairo_pattern_destroy)> g(
             cairo_pattern_create_linear(8, 16, 88, 80), cairo_pattern_destroy);
         cairo_pattern_add_color_stop_rgb(g.get(), 0, 1.0, 0.8, 0.1);
         cairo_pattern_add_color_stop_rgb(g.get(), 1, 0.1, 0.2, 0.9);
         cairo_pattern_set_extend(g.get(), CAIRO_EXTEND_PAD);
         cairo_set_source(cr, g.get());
         cairo_fill(cr);
     }},
    {"radial gradient", 15, 1.0,
     [](Canvas &c) {
         Path p;
         p.ellipse({48, 48}, {44, 44});
         c.fill_path(p, Paint::radial_gradient({48, 48}, 6, 40, Color::rgb(1.0f, 1.0f, 0.7f),
                                               Color::rgb(0.0f, 0.4f, 0.2f)));
     },
     [](cairo_t *cr) {
         cairo_arc(cr, 48, 48, 44, 0, 2 * std::numbers::pi);
         std::unique_ptr<cairo_pattern_t, decltype(&cairo_pattern_destroy)> g(
             cairo_pattern_create_radial(48, 48, 6, 48, 48, 40), cairo_pattern_destroy);
         cairo_pattern_add_color_stop_rgb(g.get(), 0, 1.0, 1.0, 0.7);
         cairo_pattern_add_color_stop_rgb(g.get(), 1, 0.0, 0.4, 0.2);
         // The disc goes beyond the gradient on both sides: within radius 6 and from 40 to 44 the
         // pixels take the nearer end colour.
         cairo_pattern_set_extend(g.get(), CAIRO_EXTEND_PAD);
         cairo_set_source(cr, g.get());
         cairo_fill(cr);
     }},
};

// The cairo picture on white, as RGBA bytes.
testkit::Pixels cairo_render(const std::function<void(cairo_t *)> &draw) {
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, SIZE, SIZE);
    cairo_t *cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    draw(cr);
    cairo_destroy(cr);
    // Cairo asks for a flush before the surface's memory is read directly, so that pending drawing
    // is in it.
    cairo_surface_flush(surface);
    testkit::Pixels pixels{SIZE, SIZE, std::vector<std::uint8_t>(SIZE * SIZE * 4)};
    const unsigned char *data = cairo_image_surface_get_data(surface);
    // The stride is in bytes and may be larger than 4 * SIZE, so rows are found through it.
    const int stride = cairo_image_surface_get_stride(surface);
    for (std::uint32_t y = 0; y < SIZE; ++y) {
        const auto *row =
            reinterpret_cast<const std::uint32_t *>(data + std::size_t(y) * std::size_t(stride));
        for (std::uint32_t x = 0; x < SIZE; ++x) {
            // A pixel is one 32-bit word in the machine's byte order with alpha on top, so the
            // shifts work on either order: 0xFF804020 becomes the bytes 80, 40, 20, FF. Cairo
            // stores premultiplied colours, but over opaque white alpha stays 255 and nothing has
            // to be divided out.
            const std::uint32_t argb = row[x];
            std::uint8_t *out = &pixels.rgba[(std::size_t(y) * SIZE + x) * 4];
            out[0] = std::uint8_t(argb >> 16);
            out[1] = std::uint8_t(argb >> 8);
            out[2] = std::uint8_t(argb);
            out[3] = std::uint8_t(argb >> 24);
        }
    }
    // The pixel memory belongs to the surface, so it goes only after the copy is made.
    cairo_surface_destroy(surface);
    return pixels;
}

class AgainstCairo : public GpuCanvasTest {};

TEST_F(AgainstCairo, FillsStrokesAndGradientsAgree) {
    for (const Case &c : CASES) {
        SCOPED_TRACE(c.name);
        const testkit::Pixels ours = render(SIZE, SIZE, [&](Canvas &canvas) {
            canvas.clear_rect(0, 0, float(SIZE), float(SIZE), Color::white());
            c.canvas(canvas);
        });
        const testkit::Pixels reference = cairo_render(c.cairo);
        const testkit::Comparison comparison = testkit::compare(ours, reference, 32);
        // The limits below mean nothing for pictures of different sizes, so the test stops here,
        // later cases included.
        ASSERT_TRUE(comparison.same_size);
        // Multiplied before the whole-number division: 9216 * 15 / 1000 allows 138 pixels, and 30
        // per thousand allows 276.
        EXPECT_LE(comparison.differing, SIZE * SIZE * c.per_mille / 1000) << comparison.describe();
        EXPECT_LT(comparison.mean_difference, c.mean) << comparison.describe();
        // The shapes really are drawn: the picture is not the plain background.
        const testkit::Comparison against_white = testkit::compare(
            ours, testkit::Pixels{SIZE, SIZE, std::vector<std::uint8_t>(SIZE * SIZE * 4, 255)}, 32);
        // More than 921 of the 9216 pixels must differ clearly from white, so two empty pictures
        // cannot pass as agreeing.
        EXPECT_GT(against_white.differing, SIZE * SIZE / 10);
    }
}

} // namespace
} // namespace gpu_test
