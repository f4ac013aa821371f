// Effect shape primitives, the effect quality and the course portal, on the recording renderer.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glyphweave/draw.hpp>
#include <pictor/canvas.hpp>
#include <testkit/recording.hpp>
#include <zoomfray/fx/portal.hpp>
#include <zoomfray/fx/quality.hpp>
#include <zoomfray/fx/shape.hpp>

namespace shape = zoomfray::fx::shape;
namespace portal = zoomfray::fx::portal;
using pictor::color::Color;
using pictor::path::PackedVerb;
using pictor::path::Path;
using quadrel::vector::Vector;
using zoomfray::fx::Quality;

namespace {

// Counts only the commands tagged 2 to 5. The canvas may record other commands, and those must not
// upset the exact numbers that the tests compare with.
std::size_t draws(const pictor::Canvas &canvas) {
    std::size_t n = 0;
    for (const auto &command : canvas.commands()) {
        n += command.tag() >= 2 && command.tag() <= 5 ? 1 : 0;
    }
    return n;
}

// Bounds of every vertex the canvas recorded.
struct Box {
    // Starting from the infinities lets the first vertex replace both limits. A canvas without
    // vertices keeps top above every bottom, so a bounds check on it fails instead of passing by
    // chance.
    float top = INFINITY;
    float bottom = -INFINITY;
};
Box bounds(const pictor::Canvas &canvas) {
    Box box;
    for (const auto &v : canvas.vertices()) {
        // fmin and fmax return the other operand when one is NaN, so a NaN vertex leaves the box
        // unchanged.
        box.top = std::fmin(box.top, v.y);
        box.bottom = std::fmax(box.bottom, v.y);
    }
    return box;
}

// The rotor is stored as given, without being normalized, so its length acts as the scale: (0, 2)
// is a quarter turn that also doubles.
kinema::transform::Transform view(float c, float s, float tx, float ty) {
    kinema::transform::Transform t;
    t.rotor = {c, s};
    t.position = {tx, ty};
    return t;
}

} // namespace

TEST(FxShape, EaseLightenAlphaNormalized) {
    EXPECT_EQ(shape::ease_out(-1.0f), 0.0f);
    // Halfway gives 1 - 0.5^3 = 0.875. The calls on either side show that input outside 0 to 1 is
    // clamped.
    EXPECT_EQ(shape::ease_out(0.5f), 0.875f);
    EXPECT_EQ(shape::ease_out(3.0f), 1.0f);
    const Color c{0.2f, 0.4f, 1.0f, 0.5f};
    // Each colour channel moves the given share of its way to 1 while alpha stays: 0.2 + 0.8 * 0.5
    // = 0.6 and 0.4 + 0.6 * 0.5 = 0.7. Blue is already 1 and cannot rise.
    const Color l = shape::lighten(c, 0.5f);
    EXPECT_FLOAT_EQ(l.r, 0.6f);
    EXPECT_FLOAT_EQ(l.g, 0.7f);
    EXPECT_EQ(l.b, 1.0f);
    EXPECT_EQ(l.a, 0.5f);
    EXPECT_EQ(shape::lighten(c, 2.0f), (Color{1, 1, 1, 0.5f}));
    EXPECT_EQ(shape::lighten(c, -1.0f), c);
    // A factor above 1 does not raise the alpha, so 1.5 leaves 0.8 as it was, while 0.5 halves it
    // to 0.4.
    EXPECT_FLOAT_EQ(shape::alpha({1, 1, 1, 0.8f}, 1.5f).a, 0.8f);
    EXPECT_FLOAT_EQ(shape::alpha({1, 1, 1, 0.8f}, 0.5f).a, 0.4f);
    EXPECT_EQ(shape::normalized({3, 4}), (Vector{0.6f, 0.8f}));
    // A vector this short counts as zero and gives the zero vector, so callers get no unit
    // direction out of rounding noise.
    EXPECT_EQ(shape::normalized({1e-8f, 0}), Vector{});
    EXPECT_EQ(shape::length({3, 4}), 5.0f);
}

TEST(FxShape, ViewFunctions) {
    const auto v = view(0.0f, 2.0f, 10.0f, 20.0f);
    // The point is turned and scaled before it is moved: (1, 0) becomes (0, 2), and adding (10,
    // 20) gives (10, 22).
    EXPECT_EQ(shape::screen(v, {1, 0}), (Vector{10, 22}));
    EXPECT_EQ(shape::screen(v, {0, 1}), (Vector{8, 20}));
    EXPECT_EQ(shape::view_scale(v), 2.0f);
    // A direction takes only the turn from the view. Position and scale drop out, so the result
    // has length 1 although the scale is 2.
    EXPECT_EQ(shape::view_direction(v, {1, 0}), (Vector{0, 1}));
    EXPECT_EQ(shape::view_direction(v, {0, 0}), Vector{});
}

TEST(FxShape, StreakIsALensWithItsControlsAtTheSides) {
    Path path;
    shape::append_streak(path, {0, 0}, {10, 0}, 4.0f);
    ASSERT_EQ(path.verbs().size(), 4u);
    // Stored as cubics: the quadratic control is (3 c1 - start) / 2.
    const auto coords = path.coords();
    const auto control = [&](std::size_t c1, pictor::path::Point start) {
        return Vector{(3.0f * coords[c1][0] - start[0]) / 2.0f, (3.0f * coords[c1][1] - start[1]) / 2.0f};
    };
    // Coordinates 0 to 3 hold the first cubic and its end is also the start of the second, whose
    // first control is therefore at index 4.
    const Vector up = control(1, coords[0]);
    const Vector down = control(4, coords[3]);
    EXPECT_NEAR(up.x, 5.0f, 1e-5f);
    // Which side comes first is left open, hence fabs; the check on down.y then demands the
    // opposite side. The controls lie 2 off the axis, half of the 4 passed in. A quadratic reaches
    // only half as far as its control, so the outline itself gets 1 away from the axis.
    EXPECT_NEAR(std::fabs(up.y), 2.0f, 1e-5f);
    EXPECT_NEAR(down.x, 5.0f, 1e-5f);
    EXPECT_NEAR(down.y, -up.y, 1e-5f);
    // A zero-length streak collapses onto its start.
    Path point;
    shape::append_streak(point, {3, 3}, {3, 3}, 4.0f);
    for (const auto &p : point.coords()) {
        EXPECT_EQ(p, (pictor::path::Point{3, 3}));
    }
}

TEST(FxShape, EllipseTurnsToItsAxis) {
    Path path;
    // With the axis pointing up, the second radius (1) lies along it and the first (2) across it.
    // The 13 coordinates are one start point and four cubics of three points each, so every third
    // one is an extreme of the ellipse.
    shape::append_ellipse(path, {0, 0}, {0, -1}, 2.0f, 1.0f);
    const auto c = path.coords();
    ASSERT_EQ(c.size(), 13u);
    EXPECT_EQ(c[0], (pictor::path::Point{-2, 0}));
    EXPECT_EQ(c[3], (pictor::path::Point{0, -1}));
    EXPECT_EQ(c[6], (pictor::path::Point{2, 0}));
    EXPECT_EQ(c[9], (pictor::path::Point{0, 1}));
    EXPECT_EQ(c[12], (pictor::path::Point{-2, 0}));
}

TEST(FxShape, ArcPolylineOf33Points) {
    Path path;
    // The last argument is a sweep, not an end angle: a full turn starting at 0.3 comes back to
    // its first point. 33 points make 32 segments.
    shape::append_arc(path, {5, 5}, 10.0f, 0.3f, 6.2831855f);
    ASSERT_EQ(path.coords().size(), 33u);
    EXPECT_EQ(path.verbs().back(), PackedVerb::LineTo); // left open
    EXPECT_NEAR(path.coords().front()[0], path.coords().back()[0], 1e-4f);
    EXPECT_NEAR(path.coords().front()[1], path.coords().back()[1], 1e-4f);
    Path none;
    // A zero radius or a vanishing sweep must append nothing at all, not even a start point.
    shape::append_arc(none, {0, 0}, 0.0f, 0.0f, 1.0f);
    shape::append_arc(none, {0, 0}, 5.0f, 0.0f, 1e-8f);
    EXPECT_TRUE(none.is_empty());
}

TEST(FxShape, HaloByQuality) {
    // The strengths sit on both sides of each quality's limit: Low refuses 0.5 and takes 0.7,
    // Medium refuses 0.3 and takes 0.5. High still refuses a strength of zero.
    const struct {
        Quality quality;
        float strength;
        bool added;
    } cases[] = {{Quality::Low, 0.5f, false},    {Quality::Medium, 0.5f, true}, {Quality::High, 0.5f, true},
                 {Quality::Medium, 0.3f, false}, {Quality::High, 0.0f, false},  {Quality::Low, 0.7f, true}};
    for (const auto &c : cases) {
        glyphweave::draw::Batch batch;
        shape::halo(batch, c.quality, {0, 0}, 10.0f, c.strength);
        EXPECT_EQ(batch.halos().size(), c.added ? 1u : 0u) << int(c.quality) << " " << c.strength;
    }
}

TEST(FxShape, QualityCounts) {
    // Lower qualities thin the count out, but something never becomes nothing: 1 stays 1 on Low. A
    // count of 0 stays 0.
    const struct {
        Quality quality;
        std::uint32_t n;
        std::uint32_t count;
    } cases[] = {{Quality::Low, 1, 1},    {Quality::Low, 10, 4}, {Quality::Medium, 10, 7},
                 {Quality::High, 10, 10}, {Quality::Low, 0, 0},  {Quality::Low, 3, 1}};
    for (const auto &c : cases) {
        EXPECT_EQ(zoomfray::fx::count(c.quality, c.n), c.count) << int(c.quality) << " " << c.n;
    }
}

TEST(FxShape, FillsSkipEmptyPathsAndAdditiveRestoresTheState) {
    auto canvas = testkit::recording_canvas();
    Path empty;
    shape::fill(canvas, empty, {1, 1, 1, 1});
    shape::fill_fading(canvas, empty, {0, 0}, {1, 1}, {1, 1, 1, 1});
    shape::glow(canvas, {10, 10}, 0.0f, {1, 1, 1, 1});
    EXPECT_EQ(draws(canvas), 0u);
    shape::glow(canvas, {10, 10}, 5.0f, {1, 1, 1, 1});
    EXPECT_EQ(draws(canvas), 1u);

    // A mode other than the default is set first, so that going back to the default would not pass
    // for restoring the caller's state.
    canvas.set_composite_operation(pictor::CompositeOperation::DestinationOver);
    const auto before = canvas.state().composite;
    const std::size_t depth = canvas.state_count();
    const auto add =
        pictor::CompositeOperationState::of_factors(pictor::BlendFactor::One, pictor::BlendFactor::One);
    // Starts false, so the test also fails when the callback is never run.
    bool inside_additive = false;
    shape::additive(canvas, [&](pictor::Canvas &c) { inside_additive = c.state().composite == add; });
    EXPECT_TRUE(inside_additive);
    EXPECT_EQ(canvas.state().composite, before);
    EXPECT_EQ(canvas.state_count(), depth);
}

TEST(Portal, BeamReachesFourWidthsUpAndAThirdOfOneDown) {
    auto canvas = testkit::recording_canvas();
    // The foot is at y = 200 and y grows downwards. With a width of 10 the top is 200 - 4 * 10 =
    // 160, and the bottom lies 3 below the foot.
    portal::draw_beam(canvas, {100, 200}, 10.0f, 0.5f, 1.0f, {1, 0.8f, 0.3f, 1});
    EXPECT_EQ(draws(canvas), 3u);
    const Box box = bounds(canvas);
    // Within the anti-aliasing fringe of the outline.
    EXPECT_NEAR(box.top, 160.0f, 1.5f);
    EXPECT_NEAR(box.bottom, 203.0f, 1.5f);
    for (const auto &command : canvas.commands()) {
        if (command.tag() >= 2) {
            EXPECT_EQ(command.composite, pictor::CompositeOperationState::of_factors(
                                             pictor::BlendFactor::One, pictor::BlendFactor::One));
        }
    }
    // All three calls share one canvas, so a single count of zero covers a beam that is too thin,
    // one with zero strength and one with NaN strength.
    auto thin = testkit::recording_canvas();
    portal::draw_beam(thin, {100, 200}, 0.25f, 0.5f, 1.0f, {1, 1, 1, 1});
    portal::draw_beam(thin, {100, 200}, 10.0f, 0.5f, 0.0f, {1, 1, 1, 1});
    portal::draw_beam(thin, {100, 200}, 10.0f, 0.5f, NAN, {1, 1, 1, 1});
    EXPECT_EQ(draws(thin), 0u);
}

TEST(Portal, StrandPoints) {
    // Points are relative to the portal's centre in units of its radius. A strand starts 0.18 from
    // the centre and ends at distance 1; halfway the distance is (0.18 + 1) / 2 = 0.59, which is
    // the length of the mid point below.
    const Vector start = portal::strand_point(0, 4, 0.0f, 0.0f);
    EXPECT_NEAR(start.x, 0.0f, 1e-6f);
    EXPECT_NEAR(start.y, -0.18f, 1e-6f);
    const Vector end = portal::strand_point(0, 4, 0.0f, 1.0f);
    EXPECT_NEAR(end.x, -0.3090f, 5e-5f);
    EXPECT_NEAR(end.y, 0.9511f, 5e-5f);
    const Vector mid = portal::strand_point(1, 7, 0.5f, 0.5f);
    EXPECT_NEAR(mid.x, -0.3250f, 5e-5f);
    EXPECT_NEAR(mid.y, 0.4924f, 5e-5f);
    // One turn every 1 / 0.35 s.
    for (const float t : {0.0f, 0.7f, 2.2f}) {
        const Vector a = portal::strand_point(2, 5, t, 0.6f);
        const Vector b = portal::strand_point(2, 5, t + 1.0f / 0.35f, 0.6f);
        EXPECT_NEAR(a.x, b.x, 1e-4f);
        EXPECT_NEAR(a.y, b.y, 1e-4f);
    }
}

TEST(Portal, StrandsShareOneAdditiveFill) {
    // Two strands and seven strands both give one draw, so a fill per strand would fail here. With
    // no strands nothing is drawn, and the state stack must still be balanced.
    for (const std::uint32_t count : {0u, 2u, 7u}) {
        auto canvas = testkit::recording_canvas();
        const std::size_t depth = canvas.state_count();
        portal::draw_strands(canvas, {300, 300}, 60.0f, 6.0f, 1.2f, count, {1, 0.86f, 0.44f, 0.7f});
        EXPECT_EQ(draws(canvas), count == 0 ? 0u : 1u) << count;
        EXPECT_EQ(canvas.state_count(), depth);
    }
}
