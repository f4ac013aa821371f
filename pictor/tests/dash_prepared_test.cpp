/*
 * Checks dash patterns, the contours cut from them and the geometry a prepared path keeps between
 * draws. The dashing tests go from pattern arithmetic to cutting a flattened PathCache and compare
 * the resulting points. The prepared tests draw one PreparedPath repeatedly through a canvas and
 * read the counters in its state to tell a shifted copy from a rebuild. Draw order matters there,
 * since each result depends on what earlier draws left in the state.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <pictor/path/dash.hpp>
#include <pictor/path/prepared.hpp>

#include "canvas_fixture.hpp"

using namespace pictor;
using namespace pictor::path;
using pictor::geometry::Transform2D;
using pictor::path::cache::PathCache;
using pictor::path::cache::dash::DashPattern;
using pictor::path::prepared::PreparedPath;
using pictor::renderer::Vertex;

namespace {

// The last side comes from close, not from a fourth line_to, so the outline is 4 * side long and
// dashes run over the closing edge too.
Path square(float side) {
    Path path;
    path.move_to({0, 0});
    path.line_to({side, 0});
    path.line_to({side, side});
    path.line_to({0, side});
    path.close();
    return path;
}

struct P {
    float x, y;
    friend bool operator==(const P &, const P &) = default;
};

// A contour is a half-open range, start up to but not including end, in a point array shared by
// the contours. Only x and y are copied, so expected values need no directions, lengths or flags.
std::vector<std::vector<P>> contour_points(const PathCache &c) {
    std::vector<std::vector<P>> out;
    for (const auto &contour : c.contours) {
        std::vector<P> &pts = out.emplace_back();
        for (std::size_t i = contour.start; i < contour.end; ++i) {
            pts.push_back({c.points[i].x, c.points[i].y});
        }
    }
    return out;
}

} // namespace

TEST(DashPattern, Phases) {
    struct Case {
        std::vector<float> lengths;
        float offset;
        float scale;
        std::optional<std::vector<float>> want;
        std::size_t index;
        float left;
    };
    const float inf = INFINITY;
    // An odd list is doubled, so {5} becomes {5, 5}, and scale multiplies the lengths. The offset
    // wraps around the period: for {4, 2} that is 6, so 5 lies in the gap with 6 - 5 = 1 left, -1
    // wraps to the same spot, and 6 is back at the start. An infinite offset counts as 0, while an
    // empty, all-zero, negative or infinite pattern and a zero or NaN scale give no pattern.
    const Case cases[] = {
        {{5}, 0, 1, std::vector<float>{5, 5}, 0, 5},
        {{5}, 0, 2, std::vector<float>{10, 10}, 0, 10},
        {{4, 2}, 5, 1, std::vector<float>{4, 2}, 1, 1},
        {{4, 2}, -1, 1, std::vector<float>{4, 2}, 1, 1},
        {{4, 2}, 6, 1, std::vector<float>{4, 2}, 0, 4},
        {{4, 2}, inf, 1, std::vector<float>{4, 2}, 0, 4},
        {{0, 0}, 0, 1, std::nullopt, 0, 0},
        {{3, -1}, 0, 1, std::nullopt, 0, 0},
        {{3, inf}, 0, 1, std::nullopt, 0, 0},
        {{3, 1}, 0, 0, std::nullopt, 0, 0},
        {{3, 1}, 0, std::nanf(""), std::nullopt, 0, 0},
        {{}, 0, 1, std::nullopt, 0, 0},
    };
    for (const Case &c : cases) {
        const auto pattern = DashPattern::create(c.lengths, c.offset, c.scale);
        ASSERT_EQ(pattern.has_value(), c.want.has_value()) << c.offset;
        if (pattern) {
            EXPECT_EQ(pattern->lengths, *c.want);
            EXPECT_EQ(pattern->start_index, c.index) << c.offset;
            EXPECT_FLOAT_EQ(pattern->start_left, c.left) << c.offset;
        }
    }
}

TEST(Dashing, ClosedSquareSplitsTheDashAroundItsStart) {
    const PathCache c = PathCache::new_3d(square(10).iter(), {}, 0.25f, 0.01f);
    // Offset 5 leaves 5 of the first dash. Along the 40 units of outline that means dash 0 to 5,
    // gap to 15, dash to 25, gap to 35, dash to 40. Distance 15 is (10, 5) and 25 is (5, 10), so
    // the middle dash bends at (10, 10).
    const float lengths[] = {10, 10};
    const auto dashed = c.dashed(lengths, 5, 1);
    ASSERT_TRUE(dashed.has_value());
    const std::vector<std::vector<P>> want{
        {{0, 0}, {5, 0}},
        {{10, 5}, {10, 10}, {5, 10}},
        {{0, 5}, {0, 0}},
    };
    EXPECT_EQ(contour_points(*dashed), want);
    for (const auto &contour : dashed->contours) {
        EXPECT_FALSE(contour.closed);
    }
    EXPECT_EQ(dashed->bounds, c.bounds);
    // Directions are measured again: the first dash runs along +x with length 5.
    EXPECT_EQ(dashed->points[0].dx, 1.0f);
    EXPECT_EQ(dashed->points[0].len, 5.0f);
}

TEST(Dashing, BoundaryOnASegmentEndCutsAtTheNextSegment) {
    Path open;
    open.move_to({0, 0});
    open.line_to({10, 0});
    open.line_to({10, 10});
    const PathCache c = PathCache::new_3d(open.iter(), {}, 0.25f, 0.01f);
    const float lengths[] = {10, 5};
    const auto dashed = c.dashed(lengths, 0, 1);
    ASSERT_TRUE(dashed.has_value());
    // The first dash ends on the corner: it is cut at the start of the second segment, where the
    // gap begins; the next dash runs from (10, 5) to the end.
    const std::vector<std::vector<P>> want{{{0, 0}, {10, 0}, {10, 0}}, {{10, 5}, {10, 10}}};
    EXPECT_EQ(contour_points(*dashed), want);
    EXPECT_FALSE(c.dashed(std::vector<float>{0, 0}, 0, 1).has_value());
}

TEST(Dashing, RunawayPatternsFallBackToSolid) {
    Path line;
    line.move_to({0, 0});
    // With a period of 2 this line would need about 500 million dashes. The pattern itself is
    // valid; it is the size of the result that gets it refused, with nullopt.
    line.line_to({1e9f, 0});
    const PathCache c = PathCache::new_3d(line.iter(), {}, 0.25f, 0.01f);
    EXPECT_FALSE(c.dashed(std::vector<float>{1, 1}, 0, 1).has_value());
}

TEST(Prepared, FlatteningLevelsAreReusedWithinTwoPowers) {
    PreparedPath prepared(square(10));
    auto &state = prepared.state();
    struct Step {
        float scale;
        std::int32_t level;
        bool reflattened;
    };
    // The level is the power of two at or above the scale: 3 gives 2, as 2^2 = 4. Scales 1.5 and
    // 0.7 would give 1 and 0 but keep level 2, being at most two powers lower. Scale 0.4 would
    // give -1, three lower, so it flattens anew.
    const Step steps[] = {{3, 2, true}, {1.5f, 2, false}, {0.7f, 2, false}, {0.4f, -1, true}};
    const PathCache *last = nullptr;
    for (const Step &s : steps) {
        const auto flat =
            state.flattened(prepared.verbs(), Transform2D{s.scale, 0, 0, s.scale, 0, 0}, 0.25f, 0.01f);
        EXPECT_TRUE(flat.usable);
        EXPECT_EQ(flat.level, s.level) << s.scale;
        (void)last;
        EXPECT_EQ(state.flattening->level, s.level);
    }
    EXPECT_FLOAT_EQ(state.flattening->tessellation_tolerance, 0.25f);
    // A new tolerance flattens again; a collapsing or overflowing transform is not usable.
    EXPECT_EQ(state.flattened(prepared.verbs(), Transform2D{3, 0, 0, 3, 0, 0}, 0.125f, 0.01f).level, 2);
    EXPECT_FALSE(state.flattened(prepared.verbs(), Transform2D{0, 0, 0, 0, 0, 0}, 0.25f, 0.01f).usable);
    EXPECT_FALSE(
        state.flattened(prepared.verbs(), Transform2D{INFINITY, 0, 0, 1, 0, 0}, 0.25f, 0.01f).usable);
    // Bounds are in the path's own coordinates, so the side is still 10 after use at scale 3, and
    // the two refused transforms left the kept flattening intact.
    EXPECT_EQ(state.flattening->bounds, (cache::Bounds{0, 0, 10, 10}));

    // This matrix maps (x, y) to (-y, x), a quarter turn. The corner (10, 10) lands on (-10, 10),
    // so minimum and maximum have to be sorted out again.
    const auto tb = prepared::transformed_bounds(cache::Bounds{0, 0, 10, 10}, Transform2D{0, 1, -1, 0, 0, 0});
    EXPECT_EQ(tb, (cache::Bounds{-10, 0, 0, 10}));
}

TEST(Prepared, TranslationsMoveStoredGeometry) {
    auto canvas = pictor_test::make_canvas();
    Path source;
    source.ellipse({0, 0}, {20, 10});
    PreparedPath prepared(source);
    const paint::Paint paint = paint::Paint::color(color::Color::rgb(1, 0, 0));

    canvas.translate(100, 100);
    canvas.fill_prepared(prepared, paint, FillRule::NonZero);
    // Copied out, because the second fill appends to the canvas's list and may move its storage.
    const std::vector<Vertex> first(canvas.vertices().begin(), canvas.vertices().end());
    ASSERT_FALSE(first.empty());
    canvas.translate(10, 5);
    canvas.fill_prepared(prepared, paint, FillRule::NonZero);
    ASSERT_EQ(canvas.vertices().size(), 2 * first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(canvas.vertices()[first.size() + i].x, first[i].x + 10);
        EXPECT_EQ(canvas.vertices()[first.size() + i].y, first[i].y + 5);
    }
    // moves counts the shifts since the last build: the first fill built, the second only moved.
    EXPECT_EQ(prepared.state().fill.moves, 1u);

    // The same geometry as an ordinary fill of the path.
    canvas.reset_transform();
    canvas.translate(110, 105);
    const std::size_t before = canvas.vertices().size();
    canvas.fill_path(source, paint);
    ASSERT_EQ(canvas.vertices().size() - before, first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_NEAR(canvas.vertices()[before + i].x, canvas.vertices()[first.size() + i].x, 1e-3f);
    }

    // A rotation rebuilds.
    canvas.rotate(0.5f);
    canvas.fill_prepared(prepared, paint, FillRule::NonZero);
    // Stored vertices can follow a translation only. A new b term in the transform no longer fits
    // the key, so the count restarts and the key takes the current transform.
    EXPECT_EQ(prepared.state().fill.moves, 0u);
    EXPECT_EQ(prepared.state().fill.key->b, canvas.state().transform.b);
}

TEST(Prepared, TheDrawAfter256MovesRebuilds) {
    auto canvas = pictor_test::make_canvas();
    Path source;
    source.rounded_rect({0, 0}, {30, 20}, 5);
    PreparedPath prepared(source);
    const paint::Paint paint = paint::Paint::color(color::Color::rgb(0, 0, 1));
    paint::StrokeSettings settings(2.0f);
    std::vector<std::uint32_t> moves;
    for (int i = 0; i < 300; ++i) {
        canvas.reset_transform();
        canvas.translate(100.0f + static_cast<float>(i) * 0.5f, 100.0f);
        canvas.fill_prepared(prepared, paint, FillRule::NonZero);
        canvas.stroke_prepared(prepared, paint, settings);
        moves.push_back(prepared.state().fill.moves);
        EXPECT_EQ(prepared.state().stroke.moves, prepared.state().fill.moves);
        // The prepared state belongs to the path, so its counters go on across frames.
        canvas.flush_to_output({1280, 720});
    }
    EXPECT_EQ(moves[0], 0u);
    EXPECT_EQ(moves[255], 255u);
    EXPECT_EQ(moves[256], 256u);
    EXPECT_EQ(moves[257], 0u); // the 257th draw after the rebuild builds again
    EXPECT_EQ(moves[258], 1u);

    // A change of stroke settings rebuilds the stroke only.
    settings.line_join = LineJoin::Round;
    canvas.stroke_prepared(prepared, paint, settings);
    EXPECT_EQ(prepared.state().stroke.moves, 0u);
    // Draw 257 rebuilt and the loop's last draw is 299, so 299 - 257 = 42 moves.
    EXPECT_EQ(prepared.state().fill.moves, 42u);

    // A collapsed transform draws nothing.
    canvas.scale(0, 0);
    const std::size_t count = canvas.commands().size();
    canvas.fill_prepared(prepared, paint, FillRule::NonZero);
    EXPECT_EQ(canvas.commands().size(), count);
}

TEST(Prepared, DashedPreparedStrokeMatchesThePlainStroke) {
    auto canvas = pictor_test::make_canvas();
    const Path source = square(100);
    PreparedPath prepared(source);
    Path plain = source;
    const paint::Paint paint = paint::Paint::color(color::Color::rgb(0, 1, 0));
    paint::StrokeSettings settings(3.0f);
    settings.with_dash(std::vector<float>{15, 5});
    settings.dash_offset = 2;
    canvas.translate(50, 50);
    canvas.stroke_prepared(prepared, paint, settings);
    const std::size_t half = canvas.vertices().size();
    canvas.stroke_path(plain, paint, settings);
    ASSERT_EQ(canvas.vertices().size(), 2 * half);
    for (std::size_t i = 0; i < half; ++i) {
        EXPECT_NEAR(canvas.vertices()[i].x, canvas.vertices()[half + i].x, 1e-3f);
        EXPECT_NEAR(canvas.vertices()[i].y, canvas.vertices()[half + i].y, 1e-3f);
    }
    // The state keeps the contours after dashing: a 400 unit outline at a period of 20 gives about
    // twenty, where the plain square has one.
    EXPECT_GT(prepared.state().stroke.cache.contours.size(), 10u);
}
