/*
 * Checks the arithmetic of vectors, bivectors and rotors, including what happens at zero, negative
 * zero and NaN. Results that floats hold exactly are compared with EXPECT_EQ; those that pass
 * through sine, cosine or a rounded division get a tolerance of 1e-6.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <quadrel/vector.hpp>
#include <tallyn/traits.hpp>

namespace {

using quadrel::bivector::Bivector;
using quadrel::rotor::Rotor;
using quadrel::vector::Vector;

// The result has length 1, so multiplying two of these adds their angles without scaling.
Rotor rotor_of(float angle) { return {std::cos(angle), std::sin(angle)}; }

TEST(Vector, ZeroTestFollowsFloatComparison) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(tallyn::is_zero(Vector{-0.0f, 0.0f}));
    EXPECT_TRUE(tallyn::is_zero(tallyn::zero<Vector>()));
    EXPECT_FALSE(tallyn::is_zero(Vector{nan, 0.0f}));
    // The test for zero is exact, so even a tiny component counts.
    EXPECT_FALSE(tallyn::is_zero(Vector{0.0f, 1e-30f}));
    EXPECT_TRUE(tallyn::is_zero(tallyn::zero<Bivector>()));
}

TEST(Vector, ComponentwiseArithmetic) {
    EXPECT_EQ(Vector::of_x(3.0f), (Vector{3.0f, 0.0f}));
    EXPECT_EQ(Vector::of_y(-2.0f), (Vector{0.0f, -2.0f}));
    EXPECT_EQ((Vector{1, 2} + Vector{3, 5}), (Vector{4, 7}));
    EXPECT_EQ((Vector{1, 2} - Vector{3, 5}), (Vector{-2, -3}));
    EXPECT_EQ((-Vector{1, -2}), (Vector{-1, 2}));
    EXPECT_EQ((Vector{1, 2} * 3.0f), (Vector{3, 6}));
    EXPECT_EQ((Vector{1, 2} / 2.0f), (Vector{0.5f, 1}));
    // 1 / 0 gives infinity, but 0 / 0 gives NaN.
    const Vector by_zero = Vector{1, 0} / 0.0f;
    EXPECT_TRUE(std::isinf(by_zero.x));
    EXPECT_TRUE(std::isnan(by_zero.y));
    EXPECT_EQ((Bivector{2.0f} * 1.5f), Bivector{3.0f});
    EXPECT_EQ((Rotor{1, 2} * 2.0f), (Rotor{2, 4}));
}

TEST(Vector, GeometricProduct) {
    const Vector v{3, 4};
    EXPECT_EQ(v * v, (Rotor{25, 0}));
    EXPECT_EQ((Vector{1, 0} * Vector{0, 1}), (Rotor{0, 1}));
    // Swapping the factors keeps s and flips the sign of b.
    EXPECT_EQ((Vector{0, 1} * Vector{1, 0}), (Rotor{0, -1}));
}

TEST(Rotor, ProductsAddAnglesAndInverseUndoes) {
    const float angles[][2] = {{0.3f, 0.4f}, {-1.2f, 2.5f}, {3.0f, 3.0f}};
    for (const auto& a : angles) {
        const Rotor product = rotor_of(a[0]) * rotor_of(a[1]);
        EXPECT_NEAR(product.s, std::cos(a[0] + a[1]), 1e-6f);
        EXPECT_NEAR(product.b, std::sin(a[0] + a[1]), 1e-6f);
    }
    const Rotor scaled{3.0f, -4.0f};
    // With s² + b² = 25 the inverse is (0.12, 0.16), and s becomes 0.36 + 0.64 = 1.
    const Rotor unit = scaled * tallyn::inv(scaled);
    EXPECT_NEAR(unit.s, 1.0f, 1e-6f);
    EXPECT_NEAR(unit.b, 0.0f, 1e-6f);
    EXPECT_EQ(tallyn::inv(Rotor{0, 2}), (Rotor{0, -0.5f}));
    const Rotor none = tallyn::inv(Rotor{0, 0});
    EXPECT_FALSE(std::isfinite(none.s));
    EXPECT_FALSE(std::isfinite(none.b));
}

} // namespace
