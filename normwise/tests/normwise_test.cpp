/*
 * Checks the products and the distance with exact equality, which works because these inputs and
 * results are all exactly representable as floats.
 */
#include <gtest/gtest.h>
#include <normwise/normwise.hpp>

namespace {

using quadrel::rotor::Rotor;
using quadrel::vector::Vector;

TEST(DotProduct, VectorsAndRotors) {
    EXPECT_EQ(normwise::dot(Vector{1, 2}, Vector{3, 4}), 11.0f);
    EXPECT_EQ(normwise::scalar(Vector{1, 2}, Vector{3, 4}), 11.0f);
    EXPECT_EQ(normwise::scalar(Rotor{1, 2}, Rotor{3, 4}), 11.0f);
    EXPECT_EQ(normwise::dot(Vector{1, 2}, Rotor{1, 0}), (Vector{1, 2}));
    // A quarter turn: x = 5*0 - 7*1 = -7 and y = 5*1 + 7*0 = 5.
    EXPECT_EQ(normwise::dot(Vector{5, 7}, Rotor{0, 1}), (Vector{-7, 5}));
    // A scaled rotor scales too.
    EXPECT_EQ(normwise::dot(Vector{1, 0}, Rotor{0, 2}), (Vector{0, 2}));
}

TEST(Distance, ZeroToItselfAndSymmetric) {
    const Vector p{1.5f, -2.0f};
    const Vector q{4.5f, 2.0f};
    EXPECT_EQ(normwise::distance(p, p), 0.0f);
    // The offsets 3 and 4 give sqrt(9 + 16) = 5.
    EXPECT_EQ(normwise::distance(p, q), 5.0f);
    EXPECT_EQ(normwise::distance(q, p), normwise::distance(p, q));
}

} // namespace
