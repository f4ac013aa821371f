// The follow camera's roll: gravity points down the screen, turns are limited to π per second and go
// the short way, zero gravity keeps the roll, and a bad step length counts as no time.
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <vector>
#include <zoomfray/camera/camera.hpp>
#include <zoomfray/utils.hpp>

namespace {

using quadrel::vector::Vector;
using zoomfray::camera::angle_of;
using zoomfray::camera::Camera;
using zoomfray::camera::Framed;

constexpr float pi = std::numbers::pi_v<float>;
const std::vector<Framed> one{{{30, -20}, {0, 0}}};

float roll(const Camera &camera) {
    return angle_of(camera.rotor);
}

// The gravity whose snapped roll is the angle.
Vector gravity_for_roll(float angle) {
    return {256.0f * std::cos(pi / 2 - angle), 256.0f * std::sin(pi / 2 - angle)};
}

TEST(CameraRoll, SnapTurnsGravityStraightDownTheScreen) {
    struct Case {
        Vector gravity;
        float roll;
    };
    const Case cases[] = {
        {{0, 256}, 0.0f},
        {{1, 0}, pi / 2},
        {{-5, 0}, -pi / 2},
        {{0, -1}, pi},
        {{3, 4}, pi / 2 - std::atan2(4.0f, 3.0f)},
    };
    for (const Case &c : cases) {
        Camera camera;
        camera.snap(one, c.gravity, 0, 0.5f);
        // Compared as angles: a half turn may read as π or −π.
        EXPECT_NEAR(std::remainder(roll(camera) - c.roll, 2.0f * pi), 0.0f, 1e-6f)
            << c.gravity.x << "," << c.gravity.y;
        // The gravity direction, turned by the view, points along +y.
        const Vector g = c.gravity / std::hypot(c.gravity.x, c.gravity.y);
        const Vector seen = zoomfray::utils::apply_transform({{0, 0}, camera.rotor}, g) * 192.0f;
        EXPECT_NEAR(seen.x, 0.0f, 1e-4f);
        EXPECT_NEAR(seen.y, 1.0f, 1e-4f);
    }
}

TEST(CameraRoll, TurnsAtMostPiPerSecondSmoothedBySixteen) {
    Camera camera;
    camera.snap(one, {0, 256}, 0, 0.5f);
    const float dt = 1.0f / 60.0f;
    float previous = roll(camera);
    // Far from the target the step is the full π·dt.
    camera.follow(one, {256, 0}, 0, 0.5f, dt);
    EXPECT_NEAR(roll(camera) - previous, pi * dt, 1e-6f);
    for (int step = 0; step < 240; ++step) {
        previous = roll(camera);
        camera.follow(one, {256, 0}, 0, 0.5f, dt);
        const float turn = roll(camera) - previous;
        EXPECT_GE(turn, 0.0f);
        EXPECT_LE(turn, pi * dt + 1e-6f);
    }
    EXPECT_NEAR(roll(camera), pi / 2, 1e-4f);

    // Near the target the turn is the smoothed share of what is left: 1 − 2^(−16·dt).
    Camera close;
    close.snap(one, gravity_for_roll(0.0f), 0, 0.5f);
    close.follow(one, gravity_for_roll(0.01f), 0, 0.5f, dt);
    EXPECT_NEAR(roll(close), 0.01f * (1.0f - std::exp2(-16.0f * dt)), 1e-6f);
}

TEST(CameraRoll, TurnsTheShortWayThroughAHalfTurn) {
    Camera camera;
    camera.snap(one, gravity_for_roll(3.0f), 0, 0.5f);
    ASSERT_NEAR(roll(camera), 3.0f, 1e-5f);
    camera.follow(one, gravity_for_roll(-3.0f), 0, 0.5f, 1.0f / 60.0f);
    // 3 → −3 is 0.28 the short way, through π: the roll grows (and wraps), never falls toward 0.
    const float moved = std::remainder(roll(camera) - 3.0f, 2.0f * pi);
    EXPECT_GT(moved, 0.0f);
    EXPECT_LE(moved, pi / 60.0f + 1e-5f);
}

TEST(CameraRoll, ZeroGravityKeepsTheRoll) {
    Camera camera;
    camera.snap(one, {256, 0}, 0, 0.5f);
    const float kept = roll(camera);
    for (const Vector g : {Vector{0, 0}, Vector{1e-8f, 0}, Vector{0, -1e-7f}}) {
        camera.follow(one, g, 0, 0.5f, 1.0f / 60.0f);
        EXPECT_EQ(roll(camera), kept);
    }
    // Snapping resets the roll, so a snap under zero gravity stands the view upright.
    camera.snap(one, {0, 0}, 0, 0.5f);
    EXPECT_EQ(roll(camera), 0.0f);
}

TEST(CameraRoll, AStepLengthThatIsNotFiniteOrIsNegativeCountsAsNoTime) {
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), -1.0f,
                         std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    for (const float dt : bad) {
        Camera camera;
        camera.snap(one, {0, 256}, 0, 0.5f);
        const Camera before = camera;
        const std::vector<Framed> moved{{{500, 500}, {100, 0}}};
        camera.follow(moved, {256, 0}, 4, 2.0f, dt);
        EXPECT_EQ(roll(camera), roll(before)) << dt;
        EXPECT_FLOAT_EQ(std::hypot(camera.rotor.s, camera.rotor.b),
                        std::hypot(before.rotor.s, before.rotor.b))
            << dt;
        EXPECT_EQ(camera.layer, before.layer) << dt;
        EXPECT_EQ(camera.perspective, before.perspective) << dt;
        EXPECT_TRUE(std::isfinite(camera.translation.x) && std::isfinite(camera.translation.y)) << dt;
    }
}

TEST(CameraGravity, GravityForTakesTheMeanPositionOfTheFollowed) {
    zoomfray::world::World world;
    world.gravity_sources.push_back({{1000, 0}, 100, 500, 2000});
    const std::vector<Framed> pair{{{0, 0}, {0, 0}}, {{400, 0}, {999, 999}}};
    const Vector g = zoomfray::camera::gravity_for(world, pair);
    EXPECT_EQ(g, world.gravity_at({200, 0}));
    EXPECT_GT(g.x, 0.0f); // pulled toward the source
    EXPECT_EQ(zoomfray::camera::gravity_for(world, {}), world.gravity_at({0, 0}));
}

} // namespace
