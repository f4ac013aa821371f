// The mixer, the 64-bit hash, value noise, sparks, motes and motion paths.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glyphweave/constants.hpp>
#include <glyphweave/motion.hpp>
#include <glyphweave/noise.hpp>
#include <glyphweave/particles.hpp>

namespace gw = glyphweave;
using quadrel::vector::Vector;

// These constants pin the exact bits. Streams and noise are built on such mixing, so another
// result would change what existing seeds draw.
TEST(Noise, MixerAndHashKeepTheirFixedPoints) {
    // Zero mixes to zero, so seed 0 contributes nothing by itself. That is why the element streams
    // are tested with that seed.
    EXPECT_EQ(gw::noise::mix32(0), 0u);
    EXPECT_EQ(gw::noise::mix32(1), 0x688990C0u);
    EXPECT_EQ(gw::noise::hash({}), 0x9E3779B97F4A7C15ull);
    // A single zero hashes differently from no values at all, so zeros in a key still count.
    EXPECT_EQ(gw::noise::hash({0}), 0x6E789E6AA1B965F4ull);
    // Order matters.
    EXPECT_NE(gw::noise::hash({1, 2}), gw::noise::hash({2, 1}));
}

TEST(Noise, ElementStreamsDifferByIndexEvenForSeedZero) {
    auto a = gw::noise::Stream::element(0, 0, 0x72D13EA2u);
    auto b = gw::noise::Stream::element(0, 1, 0x72D13EA2u);
    EXPECT_NE(a.next_bits(), b.next_bits());
    // Two streams made from the same three values must replay the same numbers, because elements
    // are not stored but computed again for each time asked for. The range excludes 1.
    auto c = gw::noise::Stream::element(5, 3, 1);
    auto d = gw::noise::Stream::element(5, 3, 1);
    for (int i = 0; i < 8; ++i) {
        const float u = c.next();
        EXPECT_EQ(u, d.next());
        EXPECT_GE(u, 0.0f);
        EXPECT_LT(u, 1.0f);
    }
}

TEST(Noise, ValueNoisePassesThroughItsLatticeWithZeroSlope) {
    // The seeds include 0 and all bits set, the two ends of the 64-bit range.
    for (const std::uint64_t seed : {0ull, 7ull, 0xFFFFFFFFFFFFFFFFull}) {
        for (const float k : {-3.0f, 0.0f, 2.0f, 41.0f}) {
            // Going through the signed type first matters: converting a negative float straight to
            // an unsigned integer is undefined, whereas -3 as a signed integer wraps to 2^64 - 3.
            const auto cell = static_cast<std::uint64_t>(static_cast<std::int64_t>(k));
            const float lattice =
                static_cast<float>(gw::noise::hash({seed, cell}) >> 48) * 0x1p-16f * 2.0f - 1.0f;
            EXPECT_EQ(gw::noise::noise1(seed, k), lattice) << seed << " " << k;
            // Smoothstep: flat next to the lattice point.
            EXPECT_NEAR(gw::noise::noise1(seed, k + 1e-3f), lattice, 1e-4f);
        }
    }
    EXPECT_NEAR(gw::noise::noise1(7, 2.5f), -0.3845f, 5e-5f);
    EXPECT_TRUE(std::isnan(gw::noise::noise1(7, NAN)));
    // The step of 0.37 does not divide 1, so the samples fall at varied places within the cells,
    // on both sides of 0.
    for (float x = -4.0f; x < 4.0f; x += 0.37f) {
        const float v = gw::noise::noise1(3, x);
        EXPECT_GE(v, -1.0f);
        EXPECT_LE(v, 1.0f);
    }
}

TEST(Particles, BurstLifeAndFlash) {
    EXPECT_TRUE(gw::particles::burst_alive(0.0f));
    EXPECT_FALSE(gw::particles::burst_alive(1.17f));
    EXPECT_FALSE(gw::particles::burst_alive(-0.01f));
    EXPECT_FALSE(gw::particles::burst_alive(NAN));
    // The values fit 1 - 4 × age held to 0..1. An age of -1 gives a full flash, so this function
    // does not say whether a burst is running. That has to be asked of burst_alive first.
    const std::pair<float, float> flash[] = {
        {0.0f, 1.0f}, {0.125f, 0.5f}, {0.25f, 0.0f}, {0.9f, 0.0f}, {-1.0f, 1.0f}};
    for (const auto &[age, expected] : flash) {
        EXPECT_FLOAT_EQ(gw::particles::burst_flash(age), expected) << age;
    }
}

TEST(Particles, BurstSparksStartAtTheCentreAndLiveUpToTheirLife) {
    for (std::uint32_t i = 0; i < 64; ++i) {
        const auto start = gw::particles::burst_spark(11, i, 0.0f);
        EXPECT_EQ(start.offset, Vector{});
        EXPECT_EQ(start.progress, 0.0f);
        // The life is age / progress: within 0.63..1.17 s.
        const float life = 0.5f / gw::particles::burst_spark(11, i, 0.5f).progress;
        EXPECT_GE(life, 0.63f - 1e-5f);
        EXPECT_LE(life, 1.17f + 1e-5f);
    }
    const auto s = gw::particles::burst_spark(7, 3, 0.5f);
    EXPECT_NEAR(s.offset.x, -0.2502f, 5e-5f);
    EXPECT_NEAR(s.offset.y, -0.4735f, 5e-5f);
    EXPECT_NEAR(s.progress, 0.7188f, 5e-5f);
}

TEST(Particles, SparkOffsetComesToRestWhileTheLiftGrows) {
    EXPECT_EQ(gw::particles::spark_offset(4, 2, 0.0f), Vector{});
    // Far on, the distance from the lifted point tends to speed / 1.6, speed in 0.4..1.6.
    const float t = 30.0f;
    const Vector far = gw::particles::spark_offset(4, 2, t);
    // The lift has raised the spark by 0.12 × 900 = 108. Up is negative y, so adding this amount
    // back leaves the flight alone.
    const float rest = std::hypot(far.x, far.y + 0.12f * t * t);
    EXPECT_GE(rest, 0.25f - 1e-4f);
    EXPECT_LE(rest, 1.0f + 1e-4f);
}

TEST(Particles, RepeatingSparkWrapsItsProgressAndChangesDirection) {
    // Find a cycle edge: progress falls from near 1 to near 0 and the flight direction changes.
    float before = gw::particles::spark(1, 0, 0.0f).progress;
    int wraps = 0;
    for (int k = 1; k < 400; ++k) {
        const float time = 0.01f * static_cast<float>(k);
        const auto s = gw::particles::spark(1, 0, time);
        EXPECT_GE(s.progress, 0.0f);
        EXPECT_LT(s.progress, 1.0f);
        // With a period of at least 0.5 s a step of 0.01 s adds at most 0.02 to the progress. A
        // fall must therefore start above 0.9 and end below 0.1, and anything else is a jump.
        if (s.progress < before) {
            ++wraps;
            EXPECT_GT(before, 0.9f);
            EXPECT_LT(s.progress, 0.1f);
        }
        before = s.progress;
    }
    // Periods are 0.5..1.3 s, so four seconds hold at least three wraps.
    EXPECT_GE(wraps, 3);
}

// The seed is fixed, so the counts are the same on each run. The limits of 150 and 250 lie far
// from the 200 expected of an even choice among 400.
TEST(Particles, MotesStayInTheirSizesAndAboutHalfAreBright) {
    int bright = 0;
    for (std::uint32_t i = 0; i < 400; ++i) {
        const auto m = gw::particles::mote(9, i, 1.5f);
        EXPECT_GE(m.size, 0.006f);
        EXPECT_LE(m.size, 0.013f);
        EXPECT_LE(std::fabs(m.offset.x), 1.03f + 1e-5f);
        EXPECT_LE(std::fabs(m.offset.y), 0.45f + 0.021f + 1e-5f);
        bright += m.bright ? 1 : 0;
    }
    EXPECT_GT(bright, 150);
    EXPECT_LT(bright, 250);
}

TEST(Motion, OrbitSpacesMarksFromStraightUpWithinTheBreathing) {
    for (std::uint32_t i = 0; i < 4; ++i) {
        const auto p = gw::motion::orbit(3, i, 4, 0.0f, 0.0f);
        // Dividing by this radius below removes the breathing, which leaves the angle to be
        // checked by itself.
        const float r = std::hypot(p.position.x, p.position.y);
        EXPECT_GE(r, 0.94f);
        EXPECT_LE(r, 1.06f);
        // Angle i × 90° clockwise from straight up (y down).
        const float a = static_cast<float>(i) * gw::HALF_PI;
        EXPECT_NEAR(p.position.x / r, std::sin(a), 1e-5f);
        EXPECT_NEAR(p.position.y / r, -std::cos(a), 1e-5f);
        // (sin × 0.2 + 0.8) × 0.04 pulses between 0.024 and 0.04.
        EXPECT_GE(p.size, 0.024f - 1e-6f);
        EXPECT_LE(p.size, 0.04f + 1e-6f);
        EXPECT_EQ(p.level, 1.0f);
    }
    // A count of 0 counts as 1.
    EXPECT_EQ(gw::motion::orbit(3, 0, 0, 0.5f, 1.0f).position,
              gw::motion::orbit(3, 0, 1, 0.5f, 1.0f).position);
}

TEST(Motion, SpiralInwardMirrorsItsRadiusAndZeroPeriodGivesNoLevel) {
    // Find a time at which r = 0.25 from the outward element: its inward twin lies at 0.75.
    for (std::uint32_t i = 0; i < 8; ++i) {
        for (float time = 0.0f; time < 2.0f; time += 0.13f) {
            const auto out = gw::motion::spiral(5, i, 8, time, 1.3f, 1.5f, false);
            const auto in = gw::motion::spiral(5, i, 8, time, 1.3f, 1.5f, true);
            const float r = std::hypot(out.position.x, out.position.y);
            // Both elements share one radius r, and the inward one uses 1 - r, so they meet at
            // 0.5.
            EXPECT_NEAR(std::hypot(in.position.x, in.position.y), 1.0f - r, 1e-5f);
            // Size grows with the radius, from half of 0.045 at the centre to all of it at the
            // rim. The level is 0 at both ends, so marks fade in and out instead of popping as
            // they wrap.
            EXPECT_NEAR(out.size, (r * 0.5f + 0.5f) * 0.045f, 1e-6f);
            EXPECT_NEAR(out.level, std::sin(gw::PI * r), 1e-5f);
        }
    }
    const auto broken = gw::motion::spiral(5, 1, 8, 1.0f, 0.0f, 1.0f, false);
    // Written as "not above 0" so that NaN from the division by period 0 passes as well as 0.
    // Callers need the same form of test to skip such a mark.
    EXPECT_FALSE(broken.level > 0.0f);
}

TEST(Motion, ScatterStaysInTheDiscAndTwinklesBetweenItsLevels) {
    for (std::uint32_t i = 0; i < 200; ++i) {
        const auto p = gw::motion::scatter(8, i, 0.1f * static_cast<float>(i));
        // The drift is up to 0.03 on each axis separately, so at worst it takes a mark 0.03 × √2
        // beyond the rim.
        EXPECT_LE(std::hypot(p.position.x, p.position.y), 1.0f + 0.03f * std::sqrt(2.0f) + 1e-5f);
        EXPECT_GE(p.level, 0.1f - 1e-6f);
        EXPECT_LE(p.level, 1.0f + 1e-6f);
        EXPECT_GE(p.size, 0.025f);
        EXPECT_LE(p.size, 0.05f);
    }
}

TEST(Motion, SwirlArmRunsFromInnerRadiusToTheRim) {
    const auto arm = gw::motion::swirl(0, 1, 0.0f, 0.25f, 0.5f, 0.0f);
    // The arm starts at the inner radius 0.25 straight up, which is negative y.
    EXPECT_NEAR(arm.front().x, 0.0f, 1e-6f);
    EXPECT_NEAR(arm.front().y, -0.25f, 1e-6f);
    // Half a turn further at radius 1: straight down.
    EXPECT_NEAR(arm.back().x, 0.0f, 1e-5f);
    EXPECT_NEAR(arm.back().y, 1.0f, 1e-5f);
}

TEST(Motion, WindResamplesLongLinesAndKeepsTheEnds) {
    std::vector<Vector> line;
    for (int k = 0; k < 65; ++k) {
        line.push_back({static_cast<float>(k), 0.0f});
    }
    // The stale point shows that the output is replaced: it must not appear in the result.
    std::vector<Vector> out{{9, 9}};
    gw::motion::wind(line, 3.0f, 2.0f, 0.5f, out);
    // 65 points come back as 64, so the output need not match the input index by index. The first
    // and last points are kept exactly.
    ASSERT_EQ(out.size(), 64u);
    EXPECT_EQ(out.front(), line.front());
    EXPECT_EQ(out.back(), line.back());
    // Somewhere in the middle the line moved sideways, along the normal only.
    float most = 0.0f;
    for (const Vector p : out) {
        // The line runs along x, so its normal is y and |y| is the whole sideways shift. It must
        // stay within the amplitude of 3.
        most = std::fmax(most, std::fabs(p.y));
    }
    EXPECT_GT(most, 1.0f);
    EXPECT_LE(most, 3.0f);
    // Amplitude 0 keeps the (short) line as it is; no points give none.
    const std::vector<Vector> short_line{{0, 0}, {1, 1}, {2, 0}};
    // Three points stay three: a short line is not resampled up to 64.
    gw::motion::wind(short_line, 0.0f, 3.0f, 1.0f, out);
    EXPECT_EQ(out, short_line);
    gw::motion::wind({}, 1.0f, 1.0f, 0.0f, out);
    EXPECT_TRUE(out.empty());
}

TEST(Motion, TrailHalfWidthGrowsFromNothing) {
    // The half width grows as the 0.6th power up to 1 and then stays at half the width, so 4 gives
    // the same 5 as 1 does. At 0.5 it is about 3.3, well above the 2.5 of a straight ramp.
    EXPECT_EQ(gw::motion::trail_half(0.0f, 10.0f), 0.0f);
    EXPECT_FLOAT_EQ(gw::motion::trail_half(1.0f, 10.0f), 5.0f);
    EXPECT_FLOAT_EQ(gw::motion::trail_half(4.0f, 10.0f), 5.0f);
    EXPECT_FLOAT_EQ(gw::motion::trail_half(0.5f, 10.0f), 5.0f * std::pow(0.5f, 0.6f));
}
