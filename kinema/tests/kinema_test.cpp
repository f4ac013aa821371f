/*
 * Checks the identity Transform, the zero Movement, scaling, and how adding a Movement shifts the
 * position and turns the rotor.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <kinema/transform.hpp>

namespace {

using kinema::movement::Movement;
using kinema::transform::Transform;

TEST(Transform, OneIsTheIdentity) {
    const Transform one = tallyn::one<Transform>();
    EXPECT_EQ(one.position, (quadrel::vector::Vector{0, 0}));
    EXPECT_EQ(one.rotor, (quadrel::rotor::Rotor{1, 0}));
}

TEST(Movement, ZeroScalingAndAddingToATransform) {
    EXPECT_TRUE(tallyn::is_zero(tallyn::zero<Movement>()));
    EXPECT_FALSE(tallyn::is_zero(Movement{{0, 0}, {0.1f}}));
    const Movement m{{2, -4}, {0.5f}};
    EXPECT_EQ(m * 0.5f, (Movement{{1, -2}, {0.25f}}));

    // A quarter turn multiplies (1, 0) by (cos, sin), about (0, 1); float rounding calls for a
    // tolerance.
    const Transform moved = tallyn::one<Transform>() + Movement{{3, 1}, {static_cast<float>(M_PI / 2)}};
    EXPECT_EQ(moved.position, (quadrel::vector::Vector{3, 1}));
    EXPECT_NEAR(moved.rotor.s, 0.0f, 1e-7f);
    EXPECT_NEAR(moved.rotor.b, 1.0f, 1e-7f);
    // A second quarter turn gives (0, 1) times (0, 1), which is (-1, 0).
    const Transform twice = moved + Movement{{0, 0}, {static_cast<float>(M_PI / 2)}};
    EXPECT_NEAR(twice.rotor.s, -1.0f, 1e-6f);
    EXPECT_NEAR(twice.rotor.b, 0.0f, 1e-6f);
}

} // namespace
