// Parallax streaks, the mote cloud and the speed vignette: thresholds, streak counts, the mote
// centre's wrap, the streaks' start at rest, and the canvas state left as it was.
#include <gtest/gtest.h>

#include <cmath>

#include <glyphweave/noise.hpp>
#include <testkit/recording.hpp>
#include <zoomfray/fx/ambient.hpp>

namespace {

namespace ambient = zoomfray::fx::ambient;
using quadrel::vector::Vector;
using zoomfray::fx::Quality;

constexpr Vector SIZE{1280, 720};

} // namespace

TEST(FxAmbient, VignetteSpeedFactorAndStreakCounts) {
    EXPECT_EQ(ambient::vignette_count(108, Quality::High), 0u);
    EXPECT_FLOAT_EQ(ambient::vignette_factor(448), 1.0f);
    EXPECT_FLOAT_EQ(ambient::vignette_factor(5000), 1.0f);
    EXPECT_EQ(ambient::vignette_count(448, Quality::High), 32u);
    EXPECT_EQ(ambient::vignette_count(128, Quality::Low), 2u); // s = 0.2, 2.2
    // 1.76 becoming 2 shows that the count is rounded to the nearest whole number, not truncated.
    EXPECT_EQ(ambient::vignette_count(112, Quality::Low), 2u); // s = 0.16, 1.76
    EXPECT_EQ(ambient::vignette_count(148, Quality::Low), 3u); // s = 0.25, 2.75
    // Non-finite speeds must be caught before the count is made, since converting NaN or infinity
    // to an unsigned integer is undefined behaviour.
    EXPECT_EQ(ambient::vignette_count(NAN, Quality::High), 0u);
    EXPECT_EQ(ambient::vignette_count(-INFINITY, Quality::High), 0u);

    const auto drawn = [](float speed) {
        auto canvas = testkit::recording_canvas();
        // Starting from a moved canvas tells restoring the transform apart from resetting it to
        // the identity. The command count is taken afterwards, so only the vignette's own commands
        // are measured.
        canvas.translate(100, 50);
        const std::size_t before = canvas.commands().size();
        ambient::draw_vignette(canvas, SIZE, speed, 1.0f, Quality::High);
        EXPECT_EQ(canvas.state_count(), 1u);
        EXPECT_EQ(canvas.state().transform, (pictor::geometry::Transform2D{1, 0, 0, 1, 100, 50}));
        return canvas.commands().size() - before;
    };
    EXPECT_EQ(drawn(108), 0u);
    EXPECT_EQ(drawn(NAN), 0u);
    EXPECT_EQ(drawn(448), 2u); // edges and streaks
}

TEST(FxAmbient, VignetteStreaksAlternateEdgesAndRunLeft) {
    for (std::uint32_t i = 0; i < 8; ++i) {
        const auto a = ambient::vignette_streak(i, SIZE, 1.0f, 0.0f);
        const auto b = ambient::vignette_streak(i, SIZE, 1.0f, 0.01f);
        const float band = 0.18f * SIZE.y;
        if (i % 2 == 0) {
            EXPECT_LE(a.y, band);
        } else {
            EXPECT_GE(a.y, SIZE.y - band);
        }
        // A streak that leaves on the left comes back on the right, which makes the plain
        // difference negative. Wrapping over the full run, the width plus a streak length on each
        // side, recovers the distance travelled.
        const float moved = ambient::wrap(a.x - b.x, 2 * a.length + SIZE.x);
        // Speeds lie between 1.2 and 2.4 widths per unit of time, so a step of 0.01 moves a streak
        // 15.36 to 30.72 pixels, give or take 0.01.
        EXPECT_GE(moved, 1.2f * SIZE.x * 0.01f - 0.01f);
        EXPECT_LE(moved, 2.4f * SIZE.x * 0.01f + 0.01f);
    }
}

TEST(FxAmbient, MoteCentreWrapsAgainstTheFocus) {
    const Vector c = ambient::mote_centre(SIZE, {10, 20});
    // The centre moves 0.3 pixels per unit of focus inside a band 0.4 of the size wide. Across, a
    // shift of 0.4 * 1280 / 0.3, about 1707 units, moves it 512 pixels, exactly one band, so it
    // lands where it was.
    const Vector back = ambient::mote_centre(SIZE, {10 + 0.4f * SIZE.x / 0.3f, 20 + 0.4f * SIZE.y / 0.3f});
    EXPECT_NEAR(c.x, back.x, 1e-2);
    EXPECT_NEAR(c.y, back.y, 1e-2);
    for (const Vector focus : {Vector{0, 0}, Vector{-5000, 3000}, Vector{777, -13}}) {
        const Vector m = ambient::mote_centre(SIZE, focus);
        EXPECT_GE(m.x, 0.3f * SIZE.x);
        EXPECT_LE(m.x, 0.7f * SIZE.x);
        EXPECT_GE(m.y, 0.3f * SIZE.y);
        EXPECT_LE(m.y, 0.7f * SIZE.y);
    }
    EXPECT_FLOAT_EQ(ambient::wrap(-1, 4), 3.0f);
}

TEST(FxAmbient, ParallaxStreaksStartAtTheirOwnPlaceAtRest) {
    for (std::uint32_t i = 0; i < 24; ++i) {
        // This repeats the streak's own random stream from the same seed. The order of draws
        // matters: the starting place is the third value, so two are thrown away first.
        glyphweave::noise::Stream s(glyphweave::noise::mix32((i * 0x85EBCA6Bu) ^ 0x24DBBF19u));
        s.next();
        s.next();
        const float u3 = s.next();
        const auto streak = ambient::parallax_streak(i, SIZE, {0, 0}, 0.0f);
        const float S = 2 * streak.length + SIZE.x;
        // With the draw between 0 and 1, the start ranges from one length left of the screen to
        // one length right of it.
        EXPECT_NEAR(streak.x, u3 * S - streak.length, 1e-3) << i;
        // Three depths take turns by index, giving widths of 1.56, 2.26 and 3.24.
        const float d = std::array{0.04f, 0.09f, 0.16f}[i % 3];
        EXPECT_FLOAT_EQ(streak.width, 14 * d + 1);
    }
    EXPECT_EQ(ambient::parallax_count(Quality::Low), 8u);
    EXPECT_EQ(ambient::parallax_count(Quality::High), 24u);

    auto canvas = testkit::recording_canvas();
    canvas.scale(2, 2);
    glyphweave::draw::Batch batch;
    const std::size_t before = canvas.commands().size();
    ambient::draw_parallax(canvas, batch, SIZE, {50, 50}, 2.0f, Quality::Medium);
    EXPECT_EQ(canvas.state_count(), 1u);
    EXPECT_EQ(canvas.state().transform, (pictor::geometry::Transform2D{2, 0, 0, 2, 0, 0}));
    EXPECT_GE(canvas.commands().size() - before, 2u); // streaks and at least one mote layer
}
