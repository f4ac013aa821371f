// Trails, dash streaks, dodge glow and speed lines: the ribbon's thresholds and taper, friction sparks,
// what a dash draws by quality, the streak fan, the afterimage choice, and the lines and dust per
// sample by intensity.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <pictor/path/verb.hpp>
#include <testkit/recording.hpp>
#include <zoomfray/character/character.hpp>
#include <zoomfray/fx/dodge.hpp>
#include <zoomfray/fx/fx.hpp>
#include <zoomfray/fx/speed.hpp>
#include <zoomfray/fx/trail.hpp>

namespace {

namespace trail = zoomfray::fx::trail;
namespace dodge = zoomfray::fx::dodge;
namespace speed = zoomfray::fx::speed;
using quadrel::vector::Vector;
using zoomfray::character::Character;
using zoomfray::character::MovementMode;
using zoomfray::character::state::PointState;
using zoomfray::fx::Quality;
using zoomfray::fx::track::Sample;

// No turn and scale 1, so a world point only moves by (640, 360). Expected screen positions can be
// read as offsets from there.
const kinema::transform::Transform VIEW{{640, 360}, {1, 0}};
constexpr auto ACCENT = zoomfray::fx::DEFAULT_ACCENT;

Character body(Vector velocity, bool grounded = true) {
    Character c({0, 0}, vellum::Shapes{});
    c.state.movement.movement.velocity = velocity;
    c.state.points.at(0) = grounded ? PointState{PointState::Ground{}} : PointState{PointState::Free{{0, 0}}};
    return c;
}

// n samples 10 px apart along +x ending at the origin, 1/60 s apart ending at `now`.
std::vector<Sample> samples(std::size_t n, float now = 1.0f) {
    std::vector<Sample> out;
    for (std::size_t k = 0; k < n; ++k) {
        // Counts the steps back from the newest sample: three samples give 2, 1, 0 and so x = -20,
        // -10, 0. The oldest comes first, the order in which the ribbon expects its points. With n
        // = 0 the loop never runs, so the unsigned n - 1 is not evaluated.
        const float back = static_cast<float>(n - 1 - k);
        out.push_back({{-10.0f * back, 0.0f}, now - back / 60.0f});
    }
    return out;
}

// Every MoveTo opens a new subpath, so this gives the number of separate lines or puffs collected
// in one path.
std::size_t subpaths(const pictor::path::Path &path) {
    std::size_t n = 0;
    for (const auto verb : path.verbs()) {
        n += verb == pictor::path::PackedVerb::MoveTo;
    }
    return n;
}

// Counts only tags 2 and 3, so other recorded commands do not change the numbers expected of a
// dash.
std::size_t fills(const pictor::Canvas &canvas) {
    std::size_t n = 0;
    for (const auto &command : canvas.commands()) {
        n += command.tag() == 2 || command.tag() == 3;
    }
    return n;
}

} // namespace

TEST(FxTrail, RibbonThresholdsAndWidths) {
    EXPECT_FLOAT_EQ(trail::intensity(200), 0.38f);
    // A NaN speed must end as no intensity, since NaN would otherwise slip through later
    // comparisons.
    EXPECT_EQ(trail::intensity(NAN), 0.0f);
    EXPECT_FALSE(trail::ribbon(false, trail::intensity(200), Quality::High, 1));
    // Without a dash, speeds 200 and 228 are both too slow for a ribbon, even on High.
    EXPECT_FALSE(trail::ribbon(false, trail::intensity(228), Quality::High, 1));
    const auto fast = trail::ribbon(false, trail::intensity(448), Quality::High, 2);
    ASSERT_TRUE(fast);
    EXPECT_FLOAT_EQ(fast->alpha, 0.5f);
    // The last argument scales the width only: the factor 2 doubles 2.56, while the alpha stays at
    // 0.5.
    EXPECT_NEAR(fast->half_width, 2.56f * 2, 1e-5);
    EXPECT_FALSE(trail::ribbon(false, trail::intensity(448), Quality::Low, 1)); // only a dash on Low
    // A dash skips both the speed limit and the quality limit, so even a speed of 40 gives the
    // same ribbon on Low and on High.
    for (const Quality q : {Quality::Low, Quality::High}) {
        const auto dash = trail::ribbon(true, trail::intensity(40), q, 1);
        ASSERT_TRUE(dash);
        EXPECT_FLOAT_EQ(dash->alpha, 0.7f);
        EXPECT_NEAR(dash->half_width, 3.36f, 1e-5);
    }
    // Intensity widens the ribbon of a dash, from 3.36 at speed 40 to twice that at full
    // intensity.
    EXPECT_NEAR(trail::ribbon(true, 1.0f, Quality::Low, 1)->half_width, 6.72f, 1e-5);
}

TEST(FxTrail, RibbonTapersFromTheNewestToAPointAtTheOldest) {
    std::vector<Vector> points{{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}};
    pictor::path::Path path;
    ASSERT_TRUE(trail::append_ribbon(path, points, 4.0f));
    const auto coords = path.coords();
    // Each of the five points gives one coordinate per side. The outline runs up the left side and
    // back down the right, so 0 and 9 meet at the oldest point and 4 and 5 are the two edges at
    // the newest.
    ASSERT_EQ(coords.size(), 10u); // left 0..4, right 4..0
    EXPECT_FLOAT_EQ(coords[0][1], 0.0f);
    EXPECT_FLOAT_EQ(coords[9][1], 0.0f);
    EXPECT_NEAR(coords[4][1], 4.0f, 1e-5);
    EXPECT_NEAR(coords[5][1], -4.0f, 1e-5);
    // The width follows the share of the way to the newest point, raised to 0.8. The middle point
    // is at 0.5, so it gets 4 * 0.574 = 2.30, a little more than an even taper would give.
    EXPECT_NEAR(coords[2][1], 4.0f * std::pow(0.5f, 0.8f), 1e-5);
    // Two points, or a trail of 6 px or less on screen, give none.
    pictor::path::Path none;
    EXPECT_FALSE(trail::append_ribbon(none, std::span(points).first(2), 4.0f));
    // Exactly 6 px long, so this checks that the limit itself is still refused. There are enough
    // points, so only the length can be the reason.
    const std::vector<Vector> short_trail{{0, 0}, {3, 0}, {6, 0}};
    EXPECT_FALSE(trail::append_ribbon(none, short_trail, 4.0f));
    EXPECT_TRUE(none.is_empty());
}

TEST(FxTrail, FrictionSparksBySpeedModeAndSide) {
    Character c = body({60, 0});
    c.mode = MovementMode::Brake;
    for (const auto &[q, n] : {std::pair{Quality::Low, 5u}, {Quality::Medium, 9u}, {Quality::High, 14u}}) {
        const auto s = trail::sparks(c, VIEW, 0, q, 0);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->count, n);
    }
    // The sparks sit 6.4 px to the side of the body, 640 + 6.4, and mode_left mirrors them to 640
    // - 6.4.
    EXPECT_EQ(trail::sparks(c, VIEW, 0, Quality::High, 0)->place.centre, (Vector{646.4f, 360}));
    c.mode_left = true;
    EXPECT_EQ(trail::sparks(c, VIEW, 0, Quality::High, 0)->place.centre, (Vector{633.6f, 360}));
    // Braking has its own lower limit: 60 gives sparks and 40 does not, while a slide already
    // gives none at 90.
    c.state.movement.movement.velocity = {40, 0};
    EXPECT_FALSE(trail::sparks(c, VIEW, 0, Quality::High, 0));

    c.mode = MovementMode::Slide;
    c.state.back_slide = Vector{1, 0};
    c.state.movement.movement.velocity = {120, 0};
    // For a slide the count grows with speed, from 4 at 120 to the full 14 at 448, all on High.
    EXPECT_EQ(trail::sparks(c, VIEW, 0, Quality::High, 0)->count, 4u);
    c.state.movement.movement.velocity = {448, 0};
    EXPECT_EQ(trail::sparks(c, VIEW, 0, Quality::High, 0)->count, 14u);
    c.state.movement.movement.velocity = {90, 0};
    EXPECT_FALSE(trail::sparks(c, VIEW, 0, Quality::High, 0));
    // Speed alone is not enough: running at 448 gives no sparks, although back_slide is still set
    // from the slide above.
    c.mode = MovementMode::Run;
    c.state.movement.movement.velocity = {448, 0};
    EXPECT_FALSE(trail::sparks(c, VIEW, 0, Quality::High, 0));
}

TEST(FxTrail, ADashOnMediumHasNoSwirlOrStreaks) {
    Character c = body({300, 0});
    c.state.dash.active = true;
    const auto list = samples(10);
    const auto drawn = [&](Quality q) {
        auto canvas = testkit::recording_canvas();
        glyphweave::draw::Batch batch;
        trail::draw(canvas, batch, VIEW, c, list, ACCENT, 0.5f, q, 1);
        // The count is back at the single base state, so each save made while drawing has been
        // matched by a restore.
        EXPECT_EQ(canvas.state_count(), 1u);
        return fills(canvas);
    };
    EXPECT_EQ(drawn(Quality::Medium), 2u); // ribbon and body glow
    // A lower bound, because the streaks are filled in a central and an outer group, and the outer
    // lines may all land in the central one.
    EXPECT_GE(drawn(Quality::High), 4u);   // plus the swirl and one or two streak groups
    // Without velocity the streaks have no direction to follow. Ribbon, glow and swirl remain,
    // which makes 3.
    c.state.movement.movement.velocity = {};
    EXPECT_EQ(drawn(Quality::High), 3u); // a still dash has no streaks
}

TEST(FxTrail, TheMiddleOfThreeStreaksIsAlwaysCentral) {
    for (std::uint32_t seed = 0; seed < 200; ++seed) {
        const auto lines = trail::dash_lines(3, seed, 0.3f, 32, {0, 0}, {0, 1}, {1, 0});
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_TRUE(lines[1].central);
        // Asking for a single line with the same index, count, seed and time must give the values
        // used by the whole fan, so the two can be compared without knowing the random offsets.
        for (std::uint32_t k = 0; k < 3; ++k) {
            const auto line = trail::dash_line(k, 3, seed, 0.3f);
            // The lines are spread evenly over -1 to 1: for three lines that is -2/3, 0 and 2/3,
            // each shifted by at most 0.2. The middle one thus stays within 0.2, well under the
            // central limit of 0.6325. An outer one ranges from 0.467 to 0.867 and can fall in
            // either group.
            const float expected = (static_cast<float>(k) + 0.5f) / 3.0f * 2.0f - 1.0f;
            EXPECT_NEAR(line.across, expected, 0.2f + 1e-6f);
            EXPECT_EQ(lines[k].central, std::fabs(line.across) <= 0.6325f) << seed << " " << k;
            EXPECT_NEAR(lines[k].reach, line.lag * 32 + 1.6f * 32 * line.length, 1e-3);
            // The travel direction is +x, so the start lies behind the body: 9.6 px plus the
            // line's lag times 32.
            EXPECT_NEAR(lines[k].from.x, -0.3f * 32 - line.lag * 32, 1e-3);
        }
    }
}

TEST(FxDodge, AfterimagesAlongThePath) {
    const auto at = [](std::size_t n, Quality q) {
        std::vector<std::pair<std::size_t, float>> out;
        for (const auto &image : dodge::afterimages(n, q)) {
            // Rounding to three decimals lets fractions such as 5/6 be compared exactly with a
            // short literal like 0.833f.
            out.emplace_back(image.sample, std::round(image.size * 1000) / 1000);
        }
        return out;
    };
    using List = std::vector<std::pair<std::size_t, float>>;
    // High gives five images at 5/6, 4/6 and so on of the path. The first uses sample 24 * 5/6 - 1
    // = 19 with size 0.833. The last would have size 1/6 and is raised to the minimum of 0.3.
    EXPECT_EQ(at(24, Quality::High), (List{{19, 0.833f}, {15, 0.667f}, {11, 0.5f}, {7, 0.333f}, {3, 0.3f}}));
    // Low gives two images, at 2/3 and 1/3 of the path: 3 * 2/3 - 1 = 1 and 3 * 1/3 - 1 = 0.
    EXPECT_EQ(at(3, Quality::Low), (List{{1, 0.667f}, {0, 0.333f}}));
    EXPECT_TRUE(at(1, Quality::High).empty());
    EXPECT_TRUE(at(0, Quality::High).empty());

    const auto list = samples(24);
    const auto drawn = [&](float value) {
        auto canvas = testkit::recording_canvas();
        dodge::draw(canvas, VIEW, list, {0, -1}, value, ACCENT, Quality::High);
        return canvas.vertices().size();
    };
    EXPECT_EQ(drawn(-1), 0u);
    EXPECT_EQ(drawn(0), 0u);
    // Values above 1 are held at 1, so 2 gives as many vertices as 1; zero and below draw nothing.
    EXPECT_EQ(drawn(2), drawn(1));
    EXPECT_GT(drawn(1), 0u);
}

TEST(FxSpeed, SlowFightersAddNothing) {
    speed::Look look(VIEW, 1.0f, Quality::High);
    look.add(body({336, 0}), samples(24), 0);
    // This body is fast enough, but a single sample has no path to draw along. It must not raise
    // the peak either.
    look.add(body({2000, 0}), samples(1), 1);
    EXPECT_EQ(look.peak, 0.0f);
    EXPECT_TRUE(look.lines.is_empty());
    auto canvas = testkit::recording_canvas();
    // Taken before drawing, so the check holds even if a new canvas already has commands in it.
    const std::size_t before = canvas.commands().size();
    look.draw(canvas);
    EXPECT_EQ(canvas.commands().size(), before);
    EXPECT_EQ(speed::intensity(NAN), 0.0f);
}

TEST(FxSpeed, LinesAndDustPerTwentyFourSamplesByQuality) {
    // Expected averages per 24 samples: High gives a line for about half of them and a puff for a
    // third, and the lower qualities give fewer. Single runs scatter around these numbers, so the
    // test averages 400 runs and allows a margin.
    for (const auto &[q, lines, puffs] :
         {std::tuple{Quality::High, 12.0, 8.0}, {Quality::Medium, 8.0, 5.0}, {Quality::Low, 4.0, 3.0}}) {
        std::size_t line_count = 0;
        std::size_t dust_count = 0;
        constexpr int runs = 400;
        for (int r = 0; r < runs; ++r) {
            // Samples just taken (age 0, so every puff is big enough to be drawn) at distinct times.
            speed::Look look(VIEW, 10.0f + static_cast<float>(r), q);
            std::vector<Sample> list;
            for (int k = 0; k < 24; ++k) {
                // The offsets keep the sample times distinct, so that the samples do not all get
                // the same pick. At the largest times, near 409, neighbouring floats are about
                // 3e-5 apart, so steps of 1e-4 still survive rounding.
                list.push_back({{static_cast<float>(k), 0}, look.time + static_cast<float>(k) * 1e-4f});
            }
            look.add(body({1792, 0}), list, static_cast<std::uint32_t>(r % 4));
            EXPECT_FLOAT_EQ(look.peak, 1.0f);
            line_count += subpaths(look.lines);
            dust_count += subpaths(look.dust);
        }
        EXPECT_NEAR(static_cast<double>(line_count) / runs, lines, 0.6) << static_cast<int>(q);
        EXPECT_NEAR(static_cast<double>(dust_count) / runs, puffs, 0.5) << static_cast<int>(q);
    }
}

TEST(FxSpeed, AirborneLinesAreWiderApartAndHaveNoDust) {
    // Both looks get the same samples, time, quality and fighter index, so they pick the same
    // lines. Only the ground contact differs, which makes comparing them line by line valid.
    const auto list = samples(24);
    speed::Look ground(VIEW, 1.0f, Quality::High);
    ground.add(body({1792, 0}, true), list, 0);
    speed::Look air(VIEW, 1.0f, Quality::High);
    air.add(body({1792, 0}, false), list, 0);
    EXPECT_TRUE(air.dust.is_empty());
    ASSERT_EQ(subpaths(air.lines), subpaths(ground.lines));
    // Without this the loop at the end could pass with nothing to compare.
    ASSERT_GT(subpaths(air.lines), 0u);
    // The first point of every line is its start: 1.5 times as far off the sample's path.
    const auto starts = [](const pictor::path::Path &p) {
        std::vector<float> out;
        // Index of the current verb's first coordinate. It has to advance by what each verb
        // stores: one for a move or a line, three for a cubic, none for the rest. Otherwise later
        // starts would be read from the wrong place.
        std::size_t at = 0;
        for (const auto verb : p.verbs()) {
            using pictor::path::PackedVerb;
            if (verb == PackedVerb::MoveTo) {
                // The samples lie on world y = 0, which the view puts at 360, so this leaves the
                // signed distance from the path.
                out.push_back(p.coords()[at][1] - 360.0f);
            }
            at += verb == PackedVerb::MoveTo || verb == PackedVerb::LineTo ? 1
                  : verb == PackedVerb::BezierTo                           ? 3
                                                                           : 0;
        }
        return out;
    };
    const auto a = starts(air.lines);
    const auto g = starts(ground.lines);
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The sign is compared too: a line starting 10 px to one side on the ground starts 15 px
        // to the same side in the air.
        EXPECT_NEAR(a[i], 1.5f * g[i], 1e-3);
    }
}
