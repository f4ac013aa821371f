/*
 * Checks clamp, min, max, the float functions and saturating_cast where results change: ties,
 * reversed bounds, special floats and the edges of the integer widths. Two function templates run
 * one table for many types, so each row must hold for every type they are instantiated with. Cases
 * tied to one width are written out in separate tests. Reversed bounds abort the process and
 * therefore run as death tests.
 */
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <tallyn/clamp.hpp>
#include <tallyn/float_ops.hpp>
#include <tallyn/saturate.hpp>

namespace {

// The values stay between 0 and 12, so the same rows fit signed and unsigned types down to 8 bits.
template <class T> void expect_clamp_table() {
    struct Case {
        T self, min, max, expected;
    };
    // Equal bounds are allowed, as only min > max stops the program. With both at 4, 7 comes down
    // to 4 and 1 comes up to it.
    const Case cases[] = {
        {5, 0, 10, 5}, {12, 0, 10, 10}, {0, 0, 10, 0}, {10, 0, 10, 10}, {7, 4, 4, 4}, {1, 4, 4, 4},
    };
    for (const auto &c : cases) {
        // The cast makes the failure message a number: the 8-bit types would stream as characters,
        // and the 128-bit ones have no standard stream operator.
        EXPECT_EQ(tallyn::clamp<T>(c.self, c.min, c.max), c.expected) << static_cast<long long>(c.self);
    }
}

TEST(Clamp, EveryIntegerWidth) {
    expect_clamp_table<std::int8_t>();
    expect_clamp_table<std::uint8_t>();
    expect_clamp_table<std::int16_t>();
    expect_clamp_table<std::uint16_t>();
    expect_clamp_table<std::int32_t>();
    expect_clamp_table<std::uint32_t>();
    expect_clamp_table<std::int64_t>();
    expect_clamp_table<std::uint64_t>();
    expect_clamp_table<tallyn::int128>();
    expect_clamp_table<tallyn::uint128>();
    expect_clamp_table<std::size_t>();
    expect_clamp_table<std::ptrdiff_t>();
    // A negative self cannot go into the shared table, because the unsigned types use it too.
    EXPECT_EQ(tallyn::clamp(-3, 0, 10), 0);
}

TEST(Clamp, MaxAndMinKeepSelfOnTies) {
    EXPECT_EQ(tallyn::max(3, 5), 5);
    EXPECT_EQ(tallyn::max(5, 3), 5);
    EXPECT_EQ(tallyn::min(3, 5), 3);
    EXPECT_EQ(tallyn::min(5, 3), 3);
    EXPECT_EQ(tallyn::max(-4, -4), -4);
    EXPECT_EQ(tallyn::min<std::uint64_t>(9, 9), 9u);
}

TEST(ClampDeathTest, ReversedBoundsStopTheProgram) {
    // The statement runs in a child process and the pattern is matched against its standard error;
    // the dots are escaped because the pattern is a regular expression.
    EXPECT_DEATH(tallyn::clamp(5, 10, 0), "min > max\\. min = 10, max = 0");
    EXPECT_DEATH(tallyn::clamp<std::int64_t>(0, -1, -2), "min > max\\. min = -1, max = -2");
    // 2^100 does not fit in 64 bits, so this takes the 128-bit overload and its full decimal
    // output.
    EXPECT_DEATH(tallyn::clamp<tallyn::uint128>(0, tallyn::uint128(1) << 100, 0),
                 "min = 1267650600228229401496703205376, max = 0");
    // Narrow bounds are widened to long long before printing, so they appear as numbers. -128 also
    // covers the digit loop for negative values.
    EXPECT_DEATH(tallyn::clamp<std::int8_t>(0, 3, -128), "min = 3, max = -128");
}

TEST(FloatOps, SpecialValuesOfBothPrecisions) {
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(tallyn::ln(0.0f), -inf);
    // NaN compares unequal even to itself, so an equality check could not pass here.
    EXPECT_TRUE(std::isnan(tallyn::ln(-1.0f)));
    EXPECT_EQ(tallyn::ln(1.0f), 0.0f);
    EXPECT_EQ(tallyn::ln(inf), inf);
    EXPECT_EQ(tallyn::ln(0.0), -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(tallyn::log2(-2.0)));
    EXPECT_EQ(tallyn::log2(8.0f), 3.0f);
    EXPECT_EQ(tallyn::exp2(10.0), 1024.0);
    EXPECT_EQ(tallyn::powf(2.0f, 0.5f), std::sqrt(2.0f));
    // e has no exact float value, so this comparison allows a few units in the last place.
    EXPECT_FLOAT_EQ(tallyn::exp(1.0f), 2.7182817f);
}

TEST(FloatOps, SinCosIsSineFirstAndAtan2TakesYFirst) {
    const auto [s, c] = tallyn::sin_cos(0.5f);
    EXPECT_EQ(s, std::sin(0.5f));
    EXPECT_EQ(c, std::cos(0.5f));
    // The point x = 0, y = 1 lies a quarter turn from the x axis; with the operands swapped the
    // angle would be 0.
    EXPECT_DOUBLE_EQ(tallyn::atan2(1.0, 0.0), M_PI / 2);
    EXPECT_DOUBLE_EQ(tallyn::atan2(0.0, -1.0), M_PI);
    EXPECT_FLOAT_EQ(tallyn::acos(-1.0f), static_cast<float>(M_PI));
    EXPECT_FLOAT_EQ(tallyn::asin(1.0f), static_cast<float>(M_PI / 2));
    EXPECT_FLOAT_EQ(tallyn::atan(1.0f), static_cast<float>(M_PI / 4));
    EXPECT_FLOAT_EQ(tallyn::tan(static_cast<float>(M_PI / 4)), 1.0f);
}

template <class T, class F> void expect_saturating_table() {
    using L = std::numeric_limits<T>;
    const F inf = std::numeric_limits<F>::infinity();
    const F nan = std::numeric_limits<F>::quiet_NaN();
    struct Case {
        F value;
        T expected;
    };
    // 100 fits even a signed 8-bit type, and -1e30 is below the 64-bit minimum yet finite as a
    // float. -0.75 gives 0 by truncation for signed types and by the early return for unsigned
    // ones. The last row doubles the maximum to get clearly past it, as 127 becomes 254.
    const Case cases[] = {
        {nan, T(0)},
        {-nan, T(0)},
        {F(0), T(0)},
        {F(-0.0), T(0)},
        {F(7.9), T(7)},
        {F(100.5), T(100)},
        {inf, L::max()},
        {std::numeric_limits<F>::max(), L::max()},
        {-inf, L::min()},
        {F(-1e30), L::min()},
        {-std::numeric_limits<F>::max(), L::min()},
        {F(-0.75), T(0)},
        {F(-7.9), L::is_signed ? T(-7) : T(0)},
        {F(L::max()) * F(2), L::max()},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(tallyn::saturating_cast<T>(c.value), c.expected)
            << static_cast<double>(c.value) << " to " << sizeof(T) * 8
            << (L::is_signed ? " signed" : " unsigned");
    }
}

TEST(SaturatingCast, TruncatesTowardZeroAndHoldsAtTheBounds) {
    expect_saturating_table<std::int8_t, float>();
    expect_saturating_table<std::uint8_t, float>();
    expect_saturating_table<std::int16_t, double>();
    expect_saturating_table<std::uint16_t, float>();
    // The source type matters at the upper edge: 2^31 - 1 rounds up to 2^31 as a float, while a
    // double holds it exactly.
    expect_saturating_table<std::int32_t, float>();
    expect_saturating_table<std::int32_t, double>();
    expect_saturating_table<std::uint32_t, float>();
    expect_saturating_table<std::uint32_t, double>();
    expect_saturating_table<std::int64_t, float>();
    expect_saturating_table<std::int64_t, double>();
    expect_saturating_table<std::uint64_t, float>();
    expect_saturating_table<std::uint64_t, double>();
    expect_saturating_table<std::size_t, double>();
}

TEST(SaturatingCast, ValuesNextToTheBoundsOfEachWidth) {
    // The largest values below the bound convert exactly; the bound itself (2^n, what a float rounds
    // the maximum to) saturates.
    EXPECT_EQ(tallyn::saturating_cast<std::uint8_t>(255.9f), 255u);
    // The limit for 8 unsigned bits is 2^8 = 256 and the check is >=, so 256 saturates while 255.9
    // is still converted by truncation.
    EXPECT_EQ(tallyn::saturating_cast<std::uint8_t>(256.0f), 255u);
    EXPECT_EQ(tallyn::saturating_cast<std::int8_t>(-128.0f), -128);
    // -128.9 is already at or below -2^7 and returns the minimum early, the same value truncation
    // would give.
    EXPECT_EQ(tallyn::saturating_cast<std::int8_t>(-128.9f), -128);
    EXPECT_EQ(tallyn::saturating_cast<std::int8_t>(-129.0f), -128);
    EXPECT_EQ(tallyn::saturating_cast<std::int8_t>(127.99f), 127);
    // Floats just below 2^31 are 128 apart, so 2^31 - 128 is the largest one that still converts.
    EXPECT_EQ(tallyn::saturating_cast<std::int32_t>(2147483520.0f), 2147483520);
    EXPECT_EQ(tallyn::saturating_cast<std::int32_t>(2147483648.0f), 2147483647);
    // A double can lie between the maximum and 2^31. It is below the limit, so truncation and not
    // saturation gives the result.
    EXPECT_EQ(tallyn::saturating_cast<std::int32_t>(2147483647.5), 2147483647);
    EXPECT_EQ(tallyn::saturating_cast<std::int32_t>(-2147483648.0f),
              std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(tallyn::saturating_cast<std::int32_t>(-2147483648.75),
              std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(tallyn::saturating_cast<std::uint32_t>(4294967040.0f), 4294967040u);
    EXPECT_EQ(tallyn::saturating_cast<std::uint32_t>(4294967295.5), 4294967295u);
    EXPECT_EQ(tallyn::saturating_cast<std::uint64_t>(0x1p64), std::numeric_limits<std::uint64_t>::max());
    // This is the largest double below 2^64. Doubles there are 2^11 apart, so the result is 2^64 -
    // 2048.
    EXPECT_EQ(tallyn::saturating_cast<std::uint64_t>(0x1.fffffffffffffp63), 0xfffffffffffff800u);
    EXPECT_EQ(tallyn::saturating_cast<std::int64_t>(0x1p63), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(tallyn::saturating_cast<std::int64_t>(-0x1p63), std::numeric_limits<std::int64_t>::min());
    // The next double below -2^63 is 2048 lower, the smallest step out of range.
    EXPECT_EQ(tallyn::saturating_cast<std::int64_t>(-0x1.0000000000001p63),
              std::numeric_limits<std::int64_t>::min());
}

TEST(SaturatingCast, HundredTwentyEightBitIntegers) {
    const tallyn::uint128 umax = ~tallyn::uint128(0);
    // Shifting the all-ones value right by one clears the sign bit and leaves 2^127 - 1. The
    // minimum is later written as -imax - 1, which stays in range at each step.
    const tallyn::int128 imax = static_cast<tallyn::int128>(umax >> 1);
    const float inf = std::numeric_limits<float>::infinity();
    // Every finite float fits into 128 unsigned bits.
    EXPECT_TRUE(tallyn::saturating_cast<tallyn::uint128>(std::numeric_limits<float>::max()) ==
                static_cast<tallyn::uint128>(std::numeric_limits<float>::max()));
    // 2^128 is too large for a float, so the upper limit becomes infinity and infinity is the one
    // float that reaches it.
    EXPECT_TRUE(tallyn::saturating_cast<tallyn::uint128>(inf) == umax);
    EXPECT_TRUE(tallyn::saturating_cast<tallyn::uint128>(-1.0f) == 0);
    EXPECT_TRUE(tallyn::saturating_cast<tallyn::int128>(1e300) == imax);
    EXPECT_TRUE(tallyn::saturating_cast<tallyn::int128>(-1e300) == -imax - 1);
    EXPECT_TRUE(tallyn::saturating_cast<tallyn::int128>(-5.5) == -5);
    EXPECT_TRUE(tallyn::saturating_cast<tallyn::uint128>(std::numeric_limits<double>::quiet_NaN()) == 0);
}

// Checked while compiling, so the cast must stay usable in constant expressions. 70000 is above
// 2^16 = 65536 and gives the maximum.
static_assert(tallyn::saturating_cast<std::uint16_t>(70000.0f) == 65535);

} // namespace
