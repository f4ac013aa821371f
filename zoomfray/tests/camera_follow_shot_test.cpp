// Camera shots: a shot's view transform and back, the shot of a snapped camera, zooming a view, and the
// framing read from characters.
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>
#include <zoomfray/camera/camera.hpp>
#include <zoomfray/character/character.hpp>
#include <zoomfray/utils.hpp>

namespace {

using kinema::transform::Transform;
using quadrel::vector::Vector;
using zoomfray::camera::Camera;
using zoomfray::camera::Framed;
using zoomfray::ui::intro::shot::CameraShot;

// Checks the mapping between a camera shot (centre, radius, roll) and the view transform that
// draws it. A shot goes out through `view()` and returns through `of_view()`, which must give the
// same three values. The camera tests snap to hand-placed bodies and compare the resulting shot
// with worked positions, so they depend on the same conversion. The remaining tests cover scaling
// a view and collecting the position and velocity of characters in the form that `snap` takes.
constexpr float pi = std::numbers::pi_v<float>;

TEST(CameraShot, ViewMapsTheCentreToTheOriginAndOfViewInvertsIt) {
    const CameraShot shots[] = {
        {{0, 0}, 192, 0},        {{100, 2}, 192, 0},        {{-350, 1200}, 663.5f, 0.4f},
        {{5, -7}, 0.25f, -2.9f}, {{1e4f, 0}, 4000, pi / 2},
    };
    for (const CameraShot &shot : shots) {
        const Transform view = shot.view();
        const Vector origin = zoomfray::utils::apply_transform(view, shot.center);
        EXPECT_NEAR(origin.x, 0.0f, 1e-5f);
        EXPECT_NEAR(origin.y, 0.0f, 1e-5f);
        // One world unit along the roll is 1/radius view units along x.
        const Vector step = zoomfray::utils::apply_transform(
            view, shot.center + Vector{std::cos(-shot.roll), std::sin(-shot.roll)});
        // The tolerance shrinks with 1/radius because the expected value does: for radius 4000 the
        // step is just 0.00025.
        EXPECT_NEAR(step.x, 1.0f / shot.radius, 1e-5f / shot.radius);
        EXPECT_NEAR(step.y, 0.0f, 1e-5f / shot.radius);

        const CameraShot back = CameraShot::of_view(view);
        // The relative part allows for float rounding far from the origin; at x = 10000 it adds
        // 0.01 to the fixed 0.001.
        EXPECT_NEAR(back.center.x, shot.center.x, 1e-3f + std::abs(shot.center.x) * 1e-6f);
        EXPECT_NEAR(back.center.y, shot.center.y, 1e-3f + std::abs(shot.center.y) * 1e-6f);
        EXPECT_NEAR(back.radius, shot.radius, shot.radius * 1e-6f);
        // The rolls in the table lie between -π and π, so the angle can be compared directly,
        // without wrapping.
        EXPECT_NEAR(back.roll, shot.roll, 1e-6f);
    }
}

TEST(CameraShot, DegenerateRadiusAndRotorStayFinite) {
    const Transform tiny = CameraShot{{3, 4}, 0.0f, 0.0f}.view();
    EXPECT_TRUE(std::isfinite(tiny.rotor.s) && std::isfinite(tiny.position.x) &&
                std::isfinite(tiny.position.y));
    // A zero radius is raised to the float epsilon before the division, which gives a huge but
    // finite scale.
    EXPECT_EQ(tiny.rotor.s, 1.0f / 1.1920929e-7f);

    // The reverse case: a zero rotor has no length to invert and no angle, so the length is
    // floored at the same epsilon and the roll reads 0.
    const CameraShot none = CameraShot::of_view({{1, 1}, {0, 0}});
    EXPECT_EQ(none.radius, 1.0f / 1.1920929e-7f);
    EXPECT_EQ(none.roll, 0.0f);
    EXPECT_TRUE(std::isfinite(none.center.x) && std::isfinite(none.center.y));
}

// Still at (100, 50) under downward gravity the view origin is 48 px (a quarter of 192) above it.
TEST(CameraShot, ShotOfASnappedCamera) {
    EXPECT_EQ(Camera{}.shot(), (CameraShot{{0, 0}, 192.0f, 0.0f}));
    Camera camera;
    const std::vector<Framed> one{{{100, 50}, {0, 0}}};
    camera.snap(one, {0, 256}, 0, 0.5f);
    const CameraShot shot = camera.shot();
    EXPECT_NEAR(shot.center.x, 100.0f, 1e-3f);
    EXPECT_NEAR(shot.center.y, 2.0f, 1e-3f);
    EXPECT_NEAR(shot.radius, 192.0f, 1e-3f);
    EXPECT_EQ(shot.roll, 0.0f);

    // Snapping the same camera again replaces the earlier shot entirely, with no blend from the
    // previous roll or centre.
    camera.snap(one, {256, 0}, 0, 0.5f);
    EXPECT_NEAR(camera.shot().roll, pi / 2, 1e-6f);
    // Gravity along +x: the view origin lies 48 px against it.
    EXPECT_NEAR(camera.shot().center.x, 100.0f - 48.0f, 1e-3f);
    EXPECT_NEAR(camera.shot().center.y, 50.0f, 1e-3f);
}

// Two fighters on the default world's spawns, 96 px apart on its line: the match's opening shot.
TEST(CameraShot, ShotOfTwoFightersOnTheDefaultSpawns) {
    Camera camera;
    const std::vector<Framed> pair{{{-48, 63}, {0, 0}}, {{48, 63}, {0, 0}}};
    camera.snap(pair, {0, 256}, 0, 0.5f);
    const CameraShot shot = camera.shot();
    EXPECT_NEAR(shot.center.x, 0.0f, 5e-4f);
    // The quarter-radius offset applies here too: 63 - 263.529 / 4 = -2.882.
    EXPECT_NEAR(shot.center.y, -2.882f, 5e-4f);
    EXPECT_NEAR(shot.radius, 263.529f, 5e-4f); // 2 × (64 + 48) / 0.85
    EXPECT_EQ(shot.roll, 0.0f);
}

TEST(CameraShot, ScaledZoomsAboutTheViewOrigin) {
    const Transform view{{0.2f, -0.1f}, {0.004f, 0.003f}};
    // Position and rotor are both multiplied by the factor, so the point that maps to zero still
    // does. The rotor length goes from 0.005 to 0.01, and the radius from 200 to 100.
    const Transform twice = Camera::scaled(view, 2.0f);
    EXPECT_EQ(twice.position, (Vector{0.4f, -0.2f}));
    EXPECT_EQ(twice.rotor.s, 0.008f);
    EXPECT_EQ(twice.rotor.b, 0.006f);
    // The world point at the view origin stays put.
    EXPECT_NEAR(CameraShot::of_view(twice).center.x, CameraShot::of_view(view).center.x, 1e-3f);
    EXPECT_NEAR(CameraShot::of_view(twice).radius * 2.0f, CameraShot::of_view(view).radius, 1e-3f);
}

TEST(CameraFramingOfCharacters, PositionAndVelocityInOrder) {
    zoomfray::character::Character first({10, 20}, vellum::Shapes{});
    zoomfray::character::Character second({-5, 7}, vellum::Shapes{});
    // Set before the vector is built, because the vector holds copies of both characters.
    second.state.movement.movement.velocity = {300, -40};
    const std::vector characters{first, second};
    const std::vector<Framed> framed = zoomfray::camera::framing(characters);
    ASSERT_EQ(framed.size(), 2u);
    EXPECT_EQ(framed[0].position, (Vector{10, 20}));
    EXPECT_EQ(framed[0].velocity, (Vector{0, 0}));
    EXPECT_EQ(framed[1].position, (Vector{-5, 7}));
    EXPECT_EQ(framed[1].velocity, (Vector{300, -40}));
    // A pointer to one character counts as a list of one, and a null pointer as an empty list.
    EXPECT_EQ(zoomfray::camera::framing(&second).size(), 1u);
    EXPECT_TRUE(zoomfray::camera::framing(nullptr).empty());
}

} // namespace
