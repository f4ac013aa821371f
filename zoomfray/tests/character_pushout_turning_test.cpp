// Turning a body without sweeping it into the ground, and lying along a wall.
#include <cmath>
#include <gtest/gtest.h>
#include <normwise/normwise.hpp>
#include <numbers>
#include <vector>
#include <zoomfray/character/character.hpp>
#include <zoomfray/character/righting.hpp>

namespace {

using quadrel::rotor::Rotor;
using quadrel::vector::Vector;
using zoomfray::character::Character;
using zoomfray::character::terrain::Terrain;
using zoomfray::world::GroundObject;
using zoomfray::world::ground::GroundKind;
namespace righting = zoomfray::character::righting;

constexpr float degree = std::numbers::pi_v<float> / 180;

Rotor at(float degrees) {
    return {std::cos(degrees * degree), std::sin(degrees * degree)};
}
float angle_of(Rotor r) {
    return std::atan2(r.b, r.s) / degree;
}

GroundObject block(float x0, float y0, float x1, float y1) {
    return GroundObject{{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, {GroundKind::Solid}};
}

void expect_near(Vector a, Vector b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
}

TEST(TurnToward, ExponentialStepAboutTheMiddleInTheOpen) {
    const std::vector<GroundObject> none;
    const Terrain terrain(none);
    Character c({0, 0}, vellum::Shapes{});
    EXPECT_TRUE(c.turn_toward(at(90), terrain, 8, 1.0f / 60));
    EXPECT_NEAR(angle_of(c.state.movement.transform.rotor), 90 * (1 - std::exp2(-8.0f / 60)), 1e-3f); // 7.9
    // The middle of the box stays where it was.
    const auto placed =
        righting::place_all(std::vector<Vector>{{0, -0.5f}}, 16, 32, c.state.movement.transform);
    expect_near(placed[0], {0, -16});
    // At the target there is nothing left to turn.
    Character done({0, 0}, vellum::Shapes{});
    EXPECT_FALSE(done.turn_toward({1, 0}, terrain, 8, 1.0f / 60));
}

TEST(TurnToward, BesideAWallTurnsAboutTheFirstCornerThatKeepsClear) {
    const std::vector<GroundObject> wall{block(8.5f, -100, 50, 100)};
    const Terrain terrain(wall);
    Character c({0, 0}, vellum::Shapes{});
    ASSERT_TRUE(c.turn_toward(at(90), terrain, 8, 1.0f / 60));
    // About the middle, the bottom-left or the bottom-right corner the top reaches into the wall;
    // about the top-right corner it does not.
    const auto corners = righting::place_all({}, 16, 32, c.state.movement.transform);
    expect_near(corners[2], {8, -32});
    EXPECT_GT(angle_of(c.state.movement.transform.rotor), 7.9f);
    // Boxed in on both sides nothing turns.
    const std::vector<GroundObject> both{block(8.5f, -100, 50, 100), block(-50, -100, -8.5f, 100)};
    Character stuck({0, 0}, vellum::Shapes{});
    EXPECT_FALSE(stuck.turn_toward(at(90), Terrain(both), 8, 1.0f / 60));
    EXPECT_EQ(stuck.state.movement.transform, (kinema::transform::Transform{{0, 0}, {1, 0}}));
}

TEST(LieOnSide, LaysTheBodyAlongTheWallOrLeavesItNearlyThere) {
    const std::vector<GroundObject> none;
    const Terrain terrain(none);
    const Vector wall{-1, 0}; // a wall to the body's right
    Character nearly({0, 0}, vellum::Shapes{});
    nearly.state.movement.transform.rotor = {std::cos(0.015f), std::sin(0.015f)};
    const auto before = nearly.state.movement.transform;
    nearly.lie_on_side(wall, terrain, 1.0f / 60);
    EXPECT_EQ(nearly.state.movement.transform, before);

    Character c({0, 0}, vellum::Shapes{});
    c.state.movement.transform.rotor = at(20);
    const float extent_before = [&] {
        float e = 1e9f;
        for (const Vector p : righting::place_all({}, 16, 32, c.state.movement.transform)) {
            e = std::fmin(e, normwise::dot(wall, p));
        }
        return e;
    }();
    c.lie_on_side(wall, terrain, 1.0f / 60);
    EXPECT_NEAR(angle_of(c.state.movement.transform.rotor), 0, 1e-4f);
    float extent_after = 1e9f;
    for (const Vector p : righting::place_all({}, 16, 32, c.state.movement.transform)) {
        extent_after = std::fmin(extent_after, normwise::dot(wall, p));
    }
    EXPECT_NEAR(extent_after, extent_before + 0.05f, 1e-4f); // 0.05 further out from the wall

    // A surface facing the body's up is no wall.
    Character floor({0, 0}, vellum::Shapes{});
    floor.state.movement.transform.rotor = at(20);
    floor.lie_on_side({0, -1}, terrain, 1.0f / 60);
    EXPECT_NEAR(angle_of(floor.state.movement.transform.rotor), 20, 1e-4f);
}

TEST(LieOnSide, RefusesWhenAPointLiesDeepInSolidGround) {
    const std::vector<GroundObject> ground{block(-3, -20, 3, -10)}; // around the head's height
    const Terrain terrain(ground);
    Character c({0, 0}, vellum::Shapes{});
    c.state.movement.transform.rotor = at(20);
    const auto before = c.state.movement.transform;
    c.lie_on_side({-1, 0}, terrain, 1.0f / 60);
    EXPECT_EQ(c.state.movement.transform, before);
}

} // namespace
