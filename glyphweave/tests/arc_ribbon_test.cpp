// Arcs and their dashes, tapers, ripples, shockwaves, ribbons and beads.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glyphweave/arc.hpp>
#include <glyphweave/constants.hpp>
#include <glyphweave/ribbon.hpp>

namespace gw = glyphweave;
using gw::arc::Arc;
using gw::arc::Taper;
using quadrel::vector::Vector;

namespace {

// Owns a copy of the points, so a test can inspect a line after the callback that delivered it has
// returned.
struct Line {
    std::vector<Vector> points;
    bool closed;
};

std::vector<Line> centre_lines(const Arc &arc) {
    std::vector<Line> lines;
    arc.centre_lines([&](std::span<const Vector> l, bool closed) {
        lines.push_back({{l.begin(), l.end()}, closed});
    });
    return lines;
}

// Clockwise angle from straight up (y down) of a point on the circle.
float angle_of(Vector p) {
    return std::atan2(p.x, -p.y);
}

} // namespace

// A closed line does not repeat its first point: 72 segments have 72 points, and the closed flag
// stands for the joining edge.
TEST(Arc, FullPlainRingIsOneClosedLine) {
    const Arc ring{1.0f, 0.1f, 0.0f, gw::TAU, 1, 1.0f, Taper::Flat};
    const auto lines = centre_lines(ring);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].closed);
    EXPECT_EQ(lines[0].points.size(), 72u);
    EXPECT_NEAR(lines[0].points[0].x, 0.0f, 1e-6f);
    EXPECT_NEAR(lines[0].points[0].y, -1.0f, 1e-6f);
    std::size_t outline = 0;
    ring.outlines([&](std::span<const Vector> o) { outline += o.size(); });
    // The outline does repeat it: 73 pairs of points make 146.
    EXPECT_EQ(outline, 146u);
    // Just short of a turn it is an open arc of 73 points.
    Arc almost = ring;
    // An open arc needs a point at both ends, one more than its 72 segments.
    almost.sweep = gw::TAU - 0.01f;
    const auto open = centre_lines(almost);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_FALSE(open[0].closed);
    EXPECT_EQ(open[0].points.size(), 73u);
}

// Each case changes one property of the same base ring. The flag from closed() must agree with the
// one passed along with every line, because callers may rely on either. A negative full turn still
// closes, and 0 dashes behave like 1.
TEST(Arc, ClosedOnlyForAFullPlainSingleRing) {
    const Arc base{1.0f, 0.1f, 0.0f, gw::TAU, 1, 1.0f, Taper::Flat};
    struct Case {
        const char *name;
        Arc arc;
        bool closed;
    };
    Arc two = base;
    two.dashes = 2;
    Arc ends = base;
    ends.taper = Taper::Ends;
    Arc partial = base;
    partial.fill = 0.99f;
    Arc backwards = base;
    backwards.sweep = -gw::TAU;
    Arc zero_dashes = base;
    zero_dashes.dashes = 0;
    const Case cases[] = {{"plain", base, true},
                          {"two dashes", two, false},
                          {"ends taper", ends, false},
                          {"partial fill", partial, false},
                          {"negative turn", backwards, true},
                          {"dashes 0", zero_dashes, true}};
    for (const auto &c : cases) {
        EXPECT_EQ(c.arc.closed(), c.closed) << c.name;
        for (const auto &line : centre_lines(c.arc)) {
            EXPECT_EQ(line.closed, c.closed) << c.name;
        }
    }
}

// Four dashes share a full turn, so a slot is a quarter turn, and a fill of 0.5 draws half of it,
// π/4. The start angle is not zero, so an offset lost on the way would show.
TEST(Arc, DashesStartAtTheirSlots) {
    const float start = 0.3f;
    const Arc dashed{2.0f, 0.1f, start, gw::TAU, 4, 0.5f, Taper::Flat};
    const auto spans = dashed.dash_spans();
    EXPECT_EQ(spans.count, 4u);
    EXPECT_FLOAT_EQ(spans.slot, gw::HALF_PI);
    EXPECT_FLOAT_EQ(spans.drawn, gw::PI / 4.0f);
    const auto lines = centre_lines(dashed);
    ASSERT_EQ(lines.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_FALSE(lines[i].closed);
        // π/4 is 9 of 72 segments (10 when rounding lifts the span a hair over).
        EXPECT_GE(lines[i].points.size(), 10u);
        EXPECT_LE(lines[i].points.size(), 11u);
        const float a = angle_of(lines[i].points.front());
        const float b = angle_of(lines[i].points.back());
        // atan2 answers within -π..π, while the expected angle grows past that: the last dash
        // starts at about 5.01, which atan2 reports as about -1.27. The remainder removes whole
        // turns before comparing.
        EXPECT_NEAR(std::remainder(a - (start + static_cast<float>(i) * gw::HALF_PI), gw::TAU), 0.0f, 1e-5f);
        EXPECT_NEAR(std::remainder(b - a, gw::TAU), gw::PI / 4.0f, 1e-5f);
        // A point inside the dash must lie on the circle as well as its ends.
        EXPECT_NEAR(std::hypot(lines[i].points[3].x, lines[i].points[3].y), 2.0f, 1e-5f);
    }
}

TEST(Arc, TinyAndNegativeSweeps) {
    const Arc tiny{1.0f, 0.1f, 0.0f, 1e-4f, 1, 1.0f, Taper::Flat};
    const auto lines = centre_lines(tiny);
    ASSERT_EQ(lines.size(), 1u);
    // Even the smallest sweep keeps two segments, hence three points.
    EXPECT_EQ(lines[0].points.size(), 3u);
    const Arc back{1.0f, 0.1f, 0.0f, -gw::HALF_PI, 1, 1.0f, Taper::Flat};
    const auto ccw = centre_lines(back);
    ASSERT_EQ(ccw.size(), 1u);
    // A quarter turn is 18 of 72 segments, so 19 points, or 20 when rounding adds a segment.
    EXPECT_GE(ccw[0].points.size(), 19u);
    EXPECT_LE(ccw[0].points.size(), 20u);
    // Counter-clockwise on screen: from the top toward the left.
    EXPECT_LT(ccw[0].points[1].x, 0.0f);
    EXPECT_NEAR(ccw[0].points.back().x, -1.0f, 1e-6f);
}

// Each of the four arcs spoils a single value of a drawable base, so any one of them must be
// enough to suppress the lines.
TEST(Arc, DrawsNothingWithoutWidthRadiusFillOrSweep) {
    const Arc base{1.0f, 0.1f, 0.0f, gw::PI, 1, 1.0f, Taper::Ends};
    Arc cases[4] = {base, base, base, base};
    cases[0].width = 0.0f;
    cases[1].radius = -1.0f;
    cases[2].fill = 0.0f;
    cases[3].sweep = 0.0f;
    for (const auto &arc : cases) {
        EXPECT_TRUE(centre_lines(arc).empty());
    }
    // A huge sweep is bounded, not billions of points.
    Arc huge = base;
    huge.sweep = 1e30f;
    const auto lines = centre_lines(huge);
    ASSERT_EQ(lines.size(), 1u);
    // The point count is one above the segment limit, which shows that the line is open and the
    // limit is reached exactly.
    EXPECT_EQ(lines[0].points.size(), gw::arc::MAX_SEGMENTS + 1);
}

// The NaN row expects 0 from the taper at both ends, so a bad position draws no width. Tail at
// 0.75 gives 0.5, the square root of the remaining 0.25 and not a straight fall, and it stays 0
// beyond the end.
TEST(Arc, TaperFactors) {
    const struct {
        Taper taper;
        float t;
        float factor;
    } cases[] = {
        {Taper::Flat, 0.3f, 1.0f}, {Taper::Ends, 0.5f, 1.0f}, {Taper::Ends, 0.0f, 0.0f},
        {Taper::Ends, NAN, 0.0f},  {Taper::Tail, 0.0f, 1.0f}, {Taper::Tail, 0.75f, 0.5f},
        {Taper::Tail, 1.0f, 0.0f}, {Taper::Tail, 2.0f, 0.0f},
    };
    for (const auto &c : cases) {
        EXPECT_FLOAT_EQ(gw::arc::factor(c.taper, c.t), c.factor) << static_cast<int>(c.taper) << " " << c.t;
    }
}

TEST(Arc, RippleAndShockwaveFactors) {
    // Time 0.3 over period 0.6 is half a cycle, and index 1 of 4 adds a quarter, so the progress
    // is 0.75. The level is the sine of 0.75π, about 0.707, and the inward ripple mirrors the
    // radius to 0.25.
    const auto r = gw::arc::ripple(1, 4, 0.3f, 0.6f, false);
    EXPECT_FLOAT_EQ(r.radius, 0.75f);
    EXPECT_EQ(r.width, 1.0f);
    EXPECT_NEAR(r.level, 0.70710677f, 1e-6f);
    EXPECT_FLOAT_EQ(gw::arc::ripple(1, 4, 0.3f, 0.6f, true).radius, 0.25f);
    // Count 0 as count 1; p = 0 has level 0, p = 0.5 level 1; negative times wrap into 0..1.
    EXPECT_EQ(gw::arc::ripple(0, 0, 0.2f, 1.0f, false).radius,
              gw::arc::ripple(0, 1, 0.2f, 1.0f, false).radius);
    EXPECT_EQ(gw::arc::ripple(0, 1, 0.0f, 1.0f, false).level, 0.0f);
    EXPECT_FLOAT_EQ(gw::arc::ripple(0, 1, 0.5f, 1.0f, false).level, 1.0f);
    EXPECT_FLOAT_EQ(gw::arc::ripple(0, 1, -0.25f, 1.0f, false).radius, 0.75f);
    // The negated comparison accepts NaN as well as 0, since a period of 0 only has to leave the
    // ripple unseen.
    EXPECT_FALSE(gw::arc::ripple(0, 1, 0.3f, 0.0f, false).level > 0.0f);

    const auto start = gw::arc::shockwave(0.0f, 1.0f);
    ASSERT_TRUE(start.has_value());
    EXPECT_EQ(start->radius, 0.0f);
    EXPECT_EQ(start->width, 1.0f);
    EXPECT_EQ(start->level, 1.0f);
    const auto half = gw::arc::shockwave(0.5f, 1.0f);
    // At half its life the radius is 1 - 0.5³ = 0.875 and the level 0.5² = 0.25, so the wave
    // spreads fast and fades early.
    EXPECT_FLOAT_EQ(half->radius, 0.875f);
    EXPECT_FLOAT_EQ(half->width, 0.65f);
    EXPECT_FLOAT_EQ(half->level, 0.25f);
    // The end of life is excluded: age 1 of 1 gives nothing, just like an age before the start or
    // NaN.
    for (const float age : {1.0f, 2.0f, -0.1f, NAN}) {
        EXPECT_FALSE(gw::arc::shockwave(age, 1.0f).has_value()) << age;
    }
    EXPECT_FALSE(gw::arc::shockwave(0.5f, 0.0f).has_value());
}

TEST(Ribbon, RingOutlineAroundItsCentreLine) {
    // Room for four pairs, more than the lines below need, so the returned count has to follow the
    // centre line and not the buffer.
    std::vector<Vector> out(8);
    const Vector one[] = {{1, 1}};
    const float w1[] = {1};
    EXPECT_EQ(gw::ribbon::ring(one, w1, out), 0u);
    const Vector two[] = {{0, 0}, {10, 0}};
    const float w2[] = {1, 2};
    ASSERT_EQ(gw::ribbon::ring(two, w2, out), 4u);
    // The line runs toward positive x, which makes its normal (0, 1). The first side comes in line
    // order and the second in reverse, so the wider end, with half-width 2, fills places 1 and 2.
    EXPECT_EQ(out[0], (Vector{0, 1}));
    EXPECT_EQ(out[1], (Vector{10, 2}));
    EXPECT_EQ(out[2], (Vector{10, -2}));
    EXPECT_EQ(out[3], (Vector{0, -1}));
    // Room for only one point pair writes nothing.
    std::vector<Vector> small(3);
    // Three places hold 3 / 2 = 1 pair in integer division, and a ribbon needs two.
    EXPECT_EQ(gw::ribbon::ring(two, w2, small), 0u);
}

TEST(Ribbon, PointAlongSpreadsByIndex) {
    EXPECT_EQ(gw::ribbon::point_along({}, 0.5f), Vector{});
    const Vector one[] = {{3, 4}};
    EXPECT_EQ(gw::ribbon::point_along(one, 0.9f), (Vector{3, 4}));
    // The segments are 1 and 10 long to tell steps by index from steps by length. At 0.75 the
    // index position is 1.5, halfway from 1 to 11, which is 6. By length it would be 8.25.
    const Vector line[] = {{0, 0}, {1, 0}, {11, 0}};
    EXPECT_EQ(gw::ribbon::point_along(line, 0.25f), (Vector{0.5f, 0}));
    EXPECT_EQ(gw::ribbon::point_along(line, 0.75f), (Vector{6, 0}));
    EXPECT_EQ(gw::ribbon::point_along(line, 1.5f), (Vector{11, 0}));
    EXPECT_EQ(gw::ribbon::point_along(line, -1.0f), (Vector{0, 0}));
}

TEST(Ribbon, PulseRingIsABeadThatVanishesAtItsEnds) {
    std::array<Vector, gw::ribbon::PULSE_POINTS> out;
    // Values that the call cannot produce from an empty line, so a place left unwritten would fail
    // the check below.
    out.fill({9, 9});
    EXPECT_EQ(gw::ribbon::pulse_ring({}, 0.5f, 2.0f, out), 18u);
    for (const Vector p : out) {
        EXPECT_EQ(p, Vector{});
    }
    const Vector line[] = {{0, 0}, {100, 0}};
    for (const float phase : {0.0f, 1.0f}) {
        gw::ribbon::pulse_ring(line, phase, 2.0f, out);
        for (const Vector p : out) {
            // The tolerance is needed because the sine of a rounded π is not exactly 0.
            EXPECT_NEAR(p.y, 0.0f, 1e-5f) << phase;
        }
    }
    // Phase 0.5 gives the full height of 2 × 1.2 = 2.4, and sample 4 of 9 sits at the phase
    // itself, in the middle of the line.
    gw::ribbon::pulse_ring(line, 0.5f, 2.0f, out);
    EXPECT_NEAR(out[4].y, 2.4f, 1e-5f); // the bell's top at width × 1.2
    EXPECT_NEAR(out[4].x, 50.0f, 1e-4f);
    // Exactly 0 is expected, as the bell's first and last entries are 0 and remove any width
    // there.
    EXPECT_EQ(out[0].y, 0.0f);
    EXPECT_EQ(out[8].y, 0.0f);
}
