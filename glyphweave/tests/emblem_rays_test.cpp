// Emblems drawing themselves in, rays, beams, flicker and bolts.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glyphweave/constants.hpp>
#include <glyphweave/emblem.hpp>
#include <glyphweave/noise.hpp>
#include <glyphweave/rays.hpp>

namespace gw = glyphweave;
using gw::emblem::Emblem;
using gw::emblem::Figure;
using quadrel::vector::Vector;

namespace {

// Gathers the outlines in the order in which the emblem emits them. Each span is copied into its
// own vector, so the result does not depend on how long the emitted points stay valid.
std::vector<std::vector<Vector>> outlines(const Emblem &emblem, float progress, Vector centre = {},
                                          float size = 1.0f) {
    std::vector<std::vector<Vector>> all;
    emblem.outlines(centre, size, progress,
                    [&](std::span<const Vector> o) { all.emplace_back(o.begin(), o.end()); });
    return all;
}

// Codes for the first value of a Figure. The second value is a count, such as the number of petals
// or spokes, and a ring is given 0 there.
constexpr std::uint32_t RING = 0, POLYGON = 1, STAR = 2, PETALS = 3, SPOKES = 4;

} // namespace

// The values fit progress × (count + 1) / 2 - index / 2. For 0.5 and two layers that is 0.75 for
// layer 0 and 0.25 for layer 1, so each layer starts when the one before it is half done.
TEST(Emblem, LayerProgressOverlapsByHalves) {
    EXPECT_FLOAT_EQ(gw::emblem::layer_progress(0.5f, 0, 2), 0.75f);
    EXPECT_FLOAT_EQ(gw::emblem::layer_progress(0.5f, 1, 2), 0.25f);
    // Three layers: layer 1 runs over 0.25..0.75.
    EXPECT_FLOAT_EQ(gw::emblem::layer_progress(0.25f, 1, 3), 0.0f);
    EXPECT_FLOAT_EQ(gw::emblem::layer_progress(0.5f, 1, 3), 0.5f);
    EXPECT_FLOAT_EQ(gw::emblem::layer_progress(0.75f, 1, 3), 1.0f);
    EXPECT_FLOAT_EQ(gw::emblem::layer_progress(0.3f, 0, 1), 0.3f);
    // A count of 0 behaves as 1. The formula alone would halve the progress to 0.15.
    EXPECT_FLOAT_EQ(gw::emblem::layer_progress(0.3f, 0, 0), 0.3f);
    // NaN is passed on instead of being turned into a valid progress, and the emblem then draws
    // nothing for it.
    EXPECT_TRUE(std::isnan(gw::emblem::layer_progress(NAN, 0, 2)));
}

TEST(Emblem, NothingWithoutFiguresOrProgress) {
    EXPECT_TRUE(outlines(Emblem{}, 1.0f).empty());
    const Figure ring[] = {{RING, 0, 0.0f, 1.0f, 0.0f, 0.1f}};
    // Zero, negative and NaN progress must produce no outline at all, not outlines of zero length.
    for (const float p : {0.0f, -0.5f, NAN}) {
        EXPECT_TRUE(outlines(Emblem{ring}, p).empty()) << p;
    }
}

TEST(Emblem, WholeLayersAtFullProgress) {
    // Two counts are below what their shape needs: the polygon of 1 is drawn with three corners
    // and the star of 0 with four points. Petals are not raised in this way, so a count of 0 draws
    // none.
    const Figure figures[] = {
        {RING, 0, 0.0f, 1.0f, 0.0f, 0.1f},   {POLYGON, 1, 0.0f, 1.0f, 0.0f, 0.1f},
        {STAR, 0, 0.5f, 1.0f, 0.0f, 0.1f},   {PETALS, 3, 0.6f, 1.0f, 0.0f, 0.1f},
        {SPOKES, 4, 0.5f, 1.0f, 0.0f, 0.1f}, {PETALS, 0, 0.6f, 1.0f, 0.0f, 0.1f},
    };
    const auto all = outlines(Emblem{figures}, 1.0f);
    std::vector<std::size_t> sizes;
    for (const auto &o : all) {
        sizes.push_back(o.size());
    }
    // Closed lines give 2 (points + 1); spokes are open two-point strokes; no petals give nothing.
    const std::vector<std::size_t> expected{130, 8, 10, 42, 42, 42, 4, 4, 4, 4};
    EXPECT_EQ(sizes, expected);
}

TEST(Emblem, RingAtHalfIsAnOpenHalfCircleClockwiseFromTheTop) {
    const Figure ring[] = {{RING, 0, 0.0f, 10.0f, 0.0f, 0.0f}};
    // Width 0: the outline lies on the centre line; its left side is the traced half circle.
    const auto all = outlines(Emblem{ring}, 0.5f);
    ASSERT_EQ(all.size(), 1u);
    const auto &o = all[0];
    // 32 of the 64 segments, maybe with a sliver of the next from rounding of the length sum.
    const std::size_t left = o.size() / 2;
    ASSERT_TRUE(left == 33 || left == 34) << left;
    EXPECT_NEAR(o.front().x, 0.0f, 1e-4f);
    EXPECT_NEAR(o.front().y, -10.0f, 1e-4f);
    // 16 of the 64 segments are a quarter turn, which from the top leads to the right side.
    EXPECT_NEAR(o[16].x, 10.0f, 1e-4f); // through the right side
    // The looser tolerance on x is needed because at the bottom of the circle a small error in the
    // traced length moves the end sideways and hardly changes its height.
    EXPECT_NEAR(o[left - 1].x, 0.0f, 1e-3f);
    EXPECT_NEAR(o[left - 1].y, 10.0f, 1e-4f);
}

TEST(Emblem, PetalsOfRatioZeroAreDoubledSpokesAndRatioOneReachesHalfTheRadius) {
    const Figure flat[] = {{PETALS, 2, 0.0f, 1.0f, 0.0f, 0.0f}};
    std::vector<std::vector<Vector>> lines;
    // Asks the figure for its bare lines, so neither stroke width nor placement affects the
    // points.
    flat[0].lines([&](std::span<const Vector> l, bool closed) {
        EXPECT_TRUE(closed);
        lines.emplace_back(l.begin(), l.end());
    });
    ASSERT_EQ(lines.size(), 2u);
    // The closing point is not repeated here. It is added when the outline is built, which is why
    // a whole petal has 42 outline points.
    ASSERT_EQ(lines[0].size(), 20u);
    for (const Vector p : lines[0]) {
        EXPECT_NEAR(p.x, 0.0f, 1e-6f); // the first petal points straight up
        EXPECT_LE(p.y, 0.0f);
    }
    const Figure wide[] = {{PETALS, 1, 1.0f, 1.0f, 0.0f, 0.0f}};
    float widest = 0.0f;
    wide[0].lines([&](std::span<const Vector> l, bool) {
        for (const Vector p : l) {
            // Measures the distance from the upright axis on either side, so 0.5 is half the
            // petal's width: at ratio 1 a petal of length 1 is also 1 wide.
            widest = std::fmax(widest, std::fabs(p.x));
        }
    });
    EXPECT_NEAR(widest, 0.5f, 1e-6f);
}

TEST(Emblem, PlacementTurnsAndScalesTheFigure) {
    // The spoke starts at ratio 0.5 × radius 2 = 1 and ends at 2, and size 10 makes these 10 and
    // 20. The turn is about the figure's own origin and must come before the move, or the centre
    // would swing round as well.
    const Figure spoke[] = {{SPOKES, 1, 0.5f, 2.0f, gw::HALF_PI, 0.0f}};
    const auto all = outlines(Emblem{spoke}, 1.0f, {100, 50}, 10.0f);
    ASSERT_EQ(all.size(), 1u);
    // Straight up turned a quarter clockwise points right: from 10 to 20 right of the centre.
    EXPECT_NEAR(all[0][0].x, 110.0f, 1e-4f);
    EXPECT_NEAR(all[0][1].x, 120.0f, 1e-4f);
    EXPECT_NEAR(all[0][1].y, 50.0f, 1e-4f);
}

TEST(Rays, RayOverItsLife) {
    const auto young = gw::rays::ray(3, 1, 6, 0.0f, 0.5f);
    // At age 0 the ray exists although it has no length yet. Only an age outside the life gives no
    // value.
    ASSERT_TRUE(young.has_value());
    EXPECT_EQ(young->start, Vector{});
    EXPECT_EQ(young->end, Vector{});
    EXPECT_EQ(young->level, 1.0f);
    EXPECT_GE(young->width, 0.03f);
    EXPECT_LE(young->width, 0.06f);
    // The end of the life is exclusive, so 0.5 of 0.5 is already over. NaN is refused as well.
    for (const float age : {0.5f, 0.7f, -0.01f, NAN}) {
        EXPECT_FALSE(gw::rays::ray(3, 1, 6, age, 0.5f).has_value()) << age;
    }
    // A life of 0 must be refused before the age is divided by it.
    EXPECT_FALSE(gw::rays::ray(3, 1, 6, 0.1f, 0.0f).has_value());
    // Count 0 behaves as count 1.
    EXPECT_EQ(gw::rays::ray(3, 0, 0, 0.2f, 0.5f)->end, gw::rays::ray(3, 0, 1, 0.2f, 0.5f)->end);
    // Fixed results for one seed. Changing the order or number of the random draws behind a ray
    // moves these values and with them the look of existing seeds.
    const auto r = gw::rays::ray(7, 2, 8, 0.1f, 0.5f);
    ASSERT_TRUE(r.has_value());
    EXPECT_NEAR(r->start.x, 0.0370f, 5e-5f);
    EXPECT_NEAR(r->start.y, 0.0070f, 5e-5f);
    EXPECT_NEAR(r->end.x, 0.4515f, 5e-5f);
    EXPECT_NEAR(r->end.y, 0.0856f, 5e-5f);
    EXPECT_NEAR(r->width, 0.0456f, 5e-5f);
    // The level falls in a straight line over the life: 1 - 0.1 / 0.5 = 0.8.
    EXPECT_NEAR(r->level, 0.8f, 1e-6f);
}

TEST(Rays, KiteOutline) {
    // The kite is widest at three quarters of its length, here y = -3, with half of width 2 on
    // each side. The corners go start, side, tip, other side, so they join without crossing.
    const gw::rays::Ray r{{0, 0}, {0, -4}, 2.0f, 1.0f};
    const auto kite = r.outline();
    EXPECT_EQ(kite[0], (Vector{0, 0}));
    EXPECT_EQ(kite[1], (Vector{1, -3}));
    EXPECT_EQ(kite[2], (Vector{0, -4}));
    EXPECT_EQ(kite[3], (Vector{-1, -3}));
    // A ray without length has no direction to normalise. All four corners must fall on the point,
    // and a NaN from dividing by the length would fail this comparison.
    const gw::rays::Ray point{{2, 2}, {2, 2}, 2.0f, 1.0f};
    for (const Vector p : point.outline()) {
        EXPECT_EQ(p, (Vector{2, 2}));
    }
}

TEST(Rays, BeamTapersToItsTipAndCollapsesWithoutLength) {
    std::vector<Vector> out;
    // The same vector is passed to both calls and holds 24 points each time, so a beam replaces
    // the old contents instead of adding to them.
    gw::rays::beam({5, 5}, {5, 5}, 10.0f, 1, 0.3f, out);
    ASSERT_EQ(out.size(), 24u);
    for (const Vector p : out) {
        EXPECT_EQ(p, (Vector{5, 5}));
    }
    gw::rays::beam({0, 0}, {110, 0}, 10.0f, 1, 0.3f, out);
    ASSERT_EQ(out.size(), 24u);
    // Each side has 12 points. Index 11 ends one side and 12 begins the way back, so both lie on
    // the tip.
    EXPECT_EQ(out[11], (Vector{110, 0}));
    EXPECT_EQ(out[12], (Vector{110, 0}));
    // The wobble at the start is read at -2 × time 0.3 = -0.6. It changes the half width of 5 by
    // at most 15 percent, since the noise stays within -1..1.
    const float n = gw::noise::noise1(1, -0.6f);
    EXPECT_FLOAT_EQ(out[0].y, 5.0f * (1.0f + 0.15f * n));
    EXPECT_EQ(gw::rays::beam_half(1.0f, 10.0f, 1, 0.3f), 0.0f);
}

TEST(Rays, FlickerStaysWithinItsBand) {
    for (std::uint32_t seed = 0; seed < 4; ++seed) {
        // Negative times are included because the flicker must hold its band for them too.
        for (float time = -3.0f; time < 3.0f; time += 0.011f) {
            const float f = gw::rays::beam_flicker(seed, time);
            EXPECT_GE(f, 0.75f);
            EXPECT_LE(f, 1.0f);
        }
    }
}

TEST(Rays, BoltWithoutJitterIsEvenlySpacedAndHoldsItsShapeWithinAStep) {
    std::vector<Vector> out;
    gw::rays::bolt(5, 0.2f, 10.0f, {0, 0}, {64, 32}, 0.0f, out);
    ASSERT_EQ(out.size(), 33u);
    for (std::size_t k = 0; k < 33; ++k) {
        // 33 points make 32 segments, so each step is 64 / 32 = 2 across and 32 / 32 = 1 down.
        EXPECT_FLOAT_EQ(out[k].x, 2.0f * static_cast<float>(k));
        EXPECT_FLOAT_EQ(out[k].y, static_cast<float>(k));
    }
    std::vector<Vector> a;
    std::vector<Vector> b;
    std::vector<Vector> c;
    // The shape depends on the whole part of time × rate: 2.1 and 2.9 share step 2, while 3.1 is
    // in step 3 and gets a new shape. The ends stay exactly on the given points whatever the
    // jitter.
    gw::rays::bolt(5, 0.21f, 10.0f, {0, 0}, {100, 0}, 0.2f, a);
    gw::rays::bolt(5, 0.29f, 10.0f, {0, 0}, {100, 0}, 0.2f, b);
    gw::rays::bolt(5, 0.31f, 10.0f, {0, 0}, {100, 0}, 0.2f, c);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(a.front(), (Vector{0, 0}));
    EXPECT_EQ(a.back(), (Vector{100, 0}));
    gw::rays::bolt(7, 0.3f, 24.0f, {0, 0}, {100, 0}, 0.18f, out);
    // Index 16 is the middle of the 33 points. Its x stays at 50 because the jitter pushes points
    // only across the line, here in y.
    EXPECT_NEAR(out[16].x, 50.0f, 5e-5f);
    EXPECT_NEAR(out[16].y, -12.5275f, 5e-5f);
}
