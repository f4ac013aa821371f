/*
 * Checks how a Transform maps points, inverts and scales, mostly on values whose float results are
 * exact. expect_placement compares a result field by field through expect_bits, which also tells
 * zero from negative zero, while EXPECT_EQ on whole values does not. The last test uses inexact
 * factors and so accepts a small error.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <zoomfray/utils.hpp>

namespace {

using kinema::transform::Transform;
using quadrel::vector::Vector;
using zoomfray::utils::apply_transform;
using zoomfray::utils::inv_transform;
using zoomfray::utils::scale_transform;

// -0.0f == 0.0f holds, so the sign bit is compared as well. NaN never equals itself and would fail
// here, which is why ZeroPairInvertsToNaN asks std::isnan instead.
void expect_bits(float actual, float expected) {
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(std::signbit(actual), std::signbit(expected)) << actual << " vs " << expected;
}

void expect_placement(const Transform& t, Vector translation, float c, float s) {
    expect_bits(t.position.x, translation.x);
    expect_bits(t.position.y, translation.y);
    expect_bits(t.rotor.s, c);
    expect_bits(t.rotor.b, s);
}

TEST(Placement, IdentityAndItsNegativeZeroInverse) {
    const Transform identity{{0, 0}, {1, 0}};
    EXPECT_EQ(apply_transform(identity, Vector{7.5f, -3}), (Vector{7.5f, -3}));
    const Transform inverse = inv_transform(identity);
    EXPECT_EQ(inverse, identity);
    expect_placement(inverse, {-0.0f, -0.0f}, 1.0f, -0.0f);
}

TEST(Placement, WorkedExamples) {
    struct Case {
        Transform placement;
        Vector point, mapped;
        Vector inverse_translation;
        float inverse_c, inverse_s;
    };
    // First row: the pair (0, 2) turns (1, 0) by a quarter and doubles it to (0, 2), and adding
    // (3, 4) gives (3, 6). Its inverse pair is (0, -2/4).
    const Case cases[] = {
        {{{3, 4}, {0, 2}}, {1, 0}, {3, 6}, {-2, 1.5f}, 0.0f, -0.5f},
        {{{10, 0}, {0, 1}}, {1, 2}, {8, 1}, {-0.0f, 10}, 0.0f, -1.0f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(apply_transform(c.placement, c.point), c.mapped);
        const Transform inverse = inv_transform(c.placement);
        expect_placement(inverse, c.inverse_translation, c.inverse_c, c.inverse_s);
        EXPECT_EQ(apply_transform(inverse, c.mapped), c.point);
        EXPECT_EQ(inv_transform(inverse), c.placement);
    }
}

TEST(Placement, ZeroPairInvertsToNaN) {
    const Transform inverse = inv_transform(Transform{{5, -1}, {0, 0}});
    EXPECT_TRUE(std::isnan(inverse.position.x));
    EXPECT_TRUE(std::isnan(inverse.position.y));
    EXPECT_TRUE(std::isnan(inverse.rotor.s));
    EXPECT_TRUE(std::isnan(inverse.rotor.b));
}

TEST(Placement, Scaling) {
    const Transform t{{3, 4}, {0, 2}};
    EXPECT_EQ(scale_transform(t, 1.0f), t);
    expect_placement(scale_transform(t, 0.5f), {1.5f, 2}, 0.0f, 1.0f);
    const Vector p{2.5f, -7};
    // Halving is exact in binary floating point here, so scaling the placement or the mapped point
    // must agree to the last bit.
    EXPECT_EQ(apply_transform(scale_transform(t, 0.5f), p), apply_transform(t, p) * 0.5f);
    const Vector collapsed = apply_transform(scale_transform(Transform{{9, 8}, {0.6f, 0.8f}}, 0.0f), {123, -45});
    EXPECT_EQ(collapsed, (Vector{0, 0}));
}

TEST(Placement, RoundTripWithinRounding) {
    const Transform t{{-12.5f, 40}, {0.8f * 1.7f, -0.6f * 1.7f}};
    for (const Vector p : {Vector{0, 0}, Vector{100, -30}, Vector{-0.25f, 1e3f}}) {
        const Vector back = apply_transform(inv_transform(t), apply_transform(t, p));
        EXPECT_NEAR(back.x, p.x, 1e-3f);
        EXPECT_NEAR(back.y, p.y, 1e-3f);
    }
}

} // namespace
