#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <tallyn/clamp.hpp>
#include <tallyn/float_ops.hpp>

namespace {

template <class T> void expect_clamp_table() {
    struct Case {
        T self, min, max, expected;
    };
    const Case cases[] = {
        {5, 0, 10, 5}, {12, 0, 10, 10}, {0, 0, 10, 0}, {10, 0, 10, 10}, {7, 4, 4, 4}, {1, 4, 4, 4},
    };
    for (const auto& c : cases) {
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
    EXPECT_DEATH(tallyn::clamp(5, 10, 0), "min > max\\. min = 10, max = 0");
    EXPECT_DEATH(tallyn::clamp<std::int64_t>(0, -1, -2), "min > max\\. min = -1, max = -2");
    EXPECT_DEATH(tallyn::clamp<tallyn::uint128>(0, tallyn::uint128(1) << 100, 0),
                 "min = 1267650600228229401496703205376, max = 0");
    EXPECT_DEATH(tallyn::clamp<std::int8_t>(0, 3, -128), "min = 3, max = -128");
}

TEST(FloatOps, SpecialValuesOfBothPrecisions) {
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(tallyn::ln(0.0f), -inf);
    EXPECT_TRUE(std::isnan(tallyn::ln(-1.0f)));
    EXPECT_EQ(tallyn::ln(1.0f), 0.0f);
    EXPECT_EQ(tallyn::ln(inf), inf);
    EXPECT_EQ(tallyn::ln(0.0), -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(tallyn::log2(-2.0)));
    EXPECT_EQ(tallyn::log2(8.0f), 3.0f);
    EXPECT_EQ(tallyn::exp2(10.0), 1024.0);
    EXPECT_EQ(tallyn::powf(2.0f, 0.5f), std::sqrt(2.0f));
    EXPECT_FLOAT_EQ(tallyn::exp(1.0f), 2.7182817f);
}

TEST(FloatOps, SinCosIsSineFirstAndAtan2TakesYFirst) {
    const auto [s, c] = tallyn::sin_cos(0.5f);
    EXPECT_EQ(s, std::sin(0.5f));
    EXPECT_EQ(c, std::cos(0.5f));
    EXPECT_DOUBLE_EQ(tallyn::atan2(1.0, 0.0), M_PI / 2);
    EXPECT_DOUBLE_EQ(tallyn::atan2(0.0, -1.0), M_PI);
    EXPECT_FLOAT_EQ(tallyn::acos(-1.0f), static_cast<float>(M_PI));
    EXPECT_FLOAT_EQ(tallyn::asin(1.0f), static_cast<float>(M_PI / 2));
    EXPECT_FLOAT_EQ(tallyn::atan(1.0f), static_cast<float>(M_PI / 4));
    EXPECT_FLOAT_EQ(tallyn::tan(static_cast<float>(M_PI / 4)), 1.0f);
}

} // namespace
