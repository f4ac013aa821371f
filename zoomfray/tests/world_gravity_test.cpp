#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>
#include <zoomfray/world/gravity.hpp>

namespace {

using quadrel::vector::Vector;
using zoomfray::world::gravity::beyond_every_pull;
using zoomfray::world::gravity::gravity_from;
using zoomfray::world::gravity::GravitySource;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

void expect_same(Vector actual, Vector expected) {
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
    EXPECT_EQ(std::signbit(actual.x), std::signbit(expected.x)) << actual.x;
    EXPECT_EQ(std::signbit(actual.y), std::signbit(expected.y)) << actual.y;
}

TEST(Gravity, WithoutSourcesTheBaseIsReturnedExactly) {
    const Vector points[] = {{0, 0}, {1e30f, -5}, {nan, 3}};
    for (const Vector p : points) {
        expect_same(gravity_from({0, 256}, {}, p), {0, 256});
        expect_same(gravity_from({-0.0f, 0}, {}, p), {-0.0f, 0});
        expect_same(gravity_from({0, 0}, {}, p), {0, 0});
    }
}

// A source below a downward base: the pull points straight up toward its centre.
TEST(Gravity, PullOfOneSourceAcrossItsRange) {
    const std::vector<GravitySource> sources{{{100, 0}, 40, 80, 200}};
    struct Case {
        float distance;
        float pull; // magnitude toward the centre
    };
    const Case cases[] = {
        {20, 40},                      // inside the core: 80 · 20 / 40
        {40, 80},                      // at the core radius both formulas give the strength
        {80, 40},                      // 80 · 40 / 80, before the fade
        {120, 80.0f * 40.0f / 120.0f}, // the midpoint of core and reach: not faded yet
        {160, 10},                     // halfway through the fade: 20 · (1 − 0.5)
        {200, 0},                      // exactly at the reach
        {350, 0},                      // beyond it
    };
    for (const Case &c : cases) {
        const Vector g = gravity_from({0, 256}, sources, {100, c.distance});
        EXPECT_EQ(g.x, 0.0f) << c.distance;
        EXPECT_FLOAT_EQ(g.y, 256.0f - c.pull) << c.distance;
    }
    // Sideways the pull points along −x.
    const Vector side = gravity_from({0, 0}, sources, {120, 0});
    EXPECT_FLOAT_EQ(side.x, -40.0f);
    EXPECT_EQ(side.y, 0.0f);
}

TEST(Gravity, PullFadesToNothingJustInsideTheReach) {
    const std::vector<GravitySource> sources{{{0, 0}, 40, 80, 200}};
    const Vector g = gravity_from({0, 1}, sources, {199.9f, 0});
    EXPECT_LT(g.x, 0.0f);
    EXPECT_GT(g.x, -1e-3f);
    EXPECT_EQ(g.y, 1.0f);
}

TEST(Gravity, ReachInsideTheCoreHasNoFade) {
    const std::vector<GravitySource> sources{{{0, 0}, 50, 10, 30}};
    EXPECT_FLOAT_EQ(gravity_from({0, 1}, sources, {20, 0}).x, -4.0f); // 10 · 20 / 50
    EXPECT_FLOAT_EQ(gravity_from({0, 1}, sources, {0, 29}).y, 1.0f - 10.0f * 29.0f / 50.0f);
    expect_same(gravity_from({0, 1}, sources, {30, 0}), {0, 1});
    expect_same(gravity_from({0, 1}, sources, {40, 0}), {0, 1});
}

TEST(Gravity, DegenerateSourcesDoNotPull) {
    const GravitySource zero_core{{5, 5}, 0, 100, 50};
    const GravitySource negative_core{{5, 5}, -3, 100, 50};
    const GravitySource plain{{5, 5}, 10, 100, 50};
    for (const GravitySource &s : {zero_core, negative_core}) {
        expect_same(gravity_from({0, 256}, std::vector{s}, {10, 5}), {0, 256});
    }
    // At the centre: no pull and no division by zero.
    expect_same(gravity_from({0, 256}, std::vector{plain}, {5, 5}), {0, 256});
}

TEST(Gravity, SourcesAddUpInListOrder) {
    const std::vector<GravitySource> sources{{{-100, 0}, 40, 80, 200}, {{100, 0}, 40, 20, 200}};
    const Vector g = gravity_from({0, 10}, sources, {0, 0});
    EXPECT_FLOAT_EQ(g.x, -80.0f * 40.0f / 100.0f + 20.0f * 40.0f / 100.0f);
    EXPECT_EQ(g.y, 10.0f);
}

// Without global gravity a body outside every reach is drawn back toward the nearest source.
TEST(Gravity, ReturnPullWithoutGlobalGravity) {
    const std::vector<GravitySource> sources{{{0, 0}, 10, 50, 100}};
    const Vector far = gravity_from({0, 0}, sources, {250, 0});
    EXPECT_FLOAT_EQ(far.x, -25.0f);
    EXPECT_EQ(far.y, 0.0f);
    expect_same(gravity_from({0, 0}, sources, {100, 0}), {0, 0});
    const Vector half = gravity_from({0, 0}, sources, {145, 0});
    EXPECT_NEAR(half.x, -12.5f, 1e-4f);
    EXPECT_EQ(half.y, 0.0f);
    // A negative zero base still has length 0.
    EXPECT_FLOAT_EQ(gravity_from({-0.0f, 0}, sources, {0, 1000}).y, -25.0f);
    // Any positive base length switches the return pull off.
    expect_same(gravity_from({0, 1e-6f}, sources, {250, 0}), {0, 1e-6f});
}

TEST(Gravity, ReturnPullChoosesTheNearestReachFirstOnTies) {
    const GravitySource left{{0, 0}, 10, 50, 100};
    const GravitySource right{{400, 0}, 10, 80, 100};
    const GravitySource broken{{1000, 0}, 0, 80, nan}; // no core: never pulls itself
    // Both reaches lie 100 away: the first listed wins.
    EXPECT_FLOAT_EQ(gravity_from({0, 0}, std::vector{left, right}, {200, 0}).x, -25.0f);
    EXPECT_FLOAT_EQ(gravity_from({0, 0}, std::vector{right, left}, {200, 0}).x, 40.0f);
    // Closer to the right reach.
    const float t = 50.0f / 90.0f;
    EXPECT_FLOAT_EQ(gravity_from({0, 0}, std::vector{left, right}, {250, 0}).x, 40.0f * t * t * (3 - 2 * t));
    // A NaN key sorts after every number, so a broken first source is not the nearest.
    const Vector g = gravity_from({0, 0}, std::vector{broken, left}, {-300, 0});
    EXPECT_FLOAT_EQ(g.x, 25.0f);
    EXPECT_EQ(g.y, 0.0f);
}

TEST(Gravity, BeyondEveryPull) {
    EXPECT_FALSE(beyond_every_pull({}, {0, 0}).has_value());
    const GravitySource a{{0, 0}, 10, 50, 100};
    const GravitySource b{{300, 400}, 10, 50, 20};
    const GravitySource broken{{0, 0}, 10, 50, nan};
    EXPECT_EQ(beyond_every_pull(std::vector{a}, {30, 40}), -50.0f);
    EXPECT_EQ(beyond_every_pull(std::vector{a}, {300, 400}), 400.0f);
    EXPECT_EQ(beyond_every_pull(std::vector{a, b}, {300, 400}), -20.0f);
    // NaN never replaces a number, and a number replaces a NaN.
    EXPECT_EQ(beyond_every_pull(std::vector{broken, a}, {30, 40}), -50.0f);
    EXPECT_EQ(beyond_every_pull(std::vector{a, broken}, {30, 40}), -50.0f);
    EXPECT_TRUE(std::isnan(*beyond_every_pull(std::vector{broken}, {30, 40})));
}

} // namespace
