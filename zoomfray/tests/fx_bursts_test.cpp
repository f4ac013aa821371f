// Burst drawing on the recording renderer: the draws per colour group, the newest bursts by quality,
// what an expired burst draws, and the geometry of rings, dots and sparks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <testkit/recording.hpp>
#include <zoomfray/fx/bursts/draw.hpp>
#include <zoomfray/fx/bursts/recipe.hpp>
#include <zoomfray/fx/fx.hpp>

namespace {

namespace bursts = zoomfray::fx::bursts;
namespace recipe = zoomfray::fx::bursts::recipe;
using bursts::Burst;
using bursts::BurstKind;
using pictor::color::Color;
using quadrel::vector::Vector;
using zoomfray::fx::Quality;

// No rotation and unit scale, with the world origin at (640, 360): lengths in the world equal
// pixels, which lets the tests below state sizes directly.
const kinema::transform::Transform VIEW{{640, 360}, {1, 0}};
constexpr Color ACCENT = zoomfray::fx::DEFAULT_ACCENT;

struct Counts {
    std::size_t fills = 0;
    std::size_t strokes = 0;
    std::size_t vertices = 0;
};

// Each comparison adds 0 or 1. The tag numbers must keep matching the canvas's command kinds, or
// the counts silently go wrong.
Counts counts(const pictor::Canvas &canvas) {
    Counts c;
    for (const auto &command : canvas.commands()) {
        c.fills += command.tag() == 2 || command.tag() == 3;
        c.strokes += command.tag() == 4 || command.tag() == 5;
    }
    c.vertices = canvas.vertices().size();
    return c;
}

// Canvas and batch are new on each call, so the counts belong to this one draw.
Counts drawn(std::span<const Burst> list, Quality quality = Quality::High) {
    auto canvas = testkit::recording_canvas();
    glyphweave::draw::Batch batch;
    bursts::draw(canvas, batch, VIEW, list, ACCENT, quality);
    return counts(canvas);
}

// The age is given as a share of the kind's lifetime, 0 at birth and 1 at the end. The direction
// is up and the seed is fixed, so two bursts that differ only in scale scatter alike and can be
// compared dot by dot.
Burst burst(BurstKind kind, float age_fraction, float scale = 1.0f, Vector at = {}) {
    return {at, {0, -1}, scale, age_fraction * bursts::lifetime(kind), 0x5F0001u, kind};
}

// The circles of a path written by append_circle: centre and radius each.
struct Circle {
    Vector centre;
    float radius;
};
std::vector<Circle> circles(const pictor::path::Path &path) {
    std::vector<Circle> out;
    const auto coords = path.coords();
    // A circle takes 13 coordinates: the starting point and three for each of four cubic curves.
    // The start is the rightmost point and the one six further on the leftmost, so (650, 360) and
    // (630, 360) give centre (640, 360) and radius 10.
    for (std::size_t i = 0; i + 12 < coords.size() + 1; i += 13) {
        const Vector right{coords[i][0], coords[i][1]};
        const Vector left{coords[i + 6][0], coords[i + 6][1]};
        out.push_back({(right + left) / 2.0f, (right.x - left.x) / 2.0f});
    }
    return out;
}

struct Bounds {
    float w = 0;
    float h = 0;
};
// The box spans control points as well as end points, which is exact for upright circles and
// ellipses. An empty path gives infinite negative sizes, so a missing ring fails the comparisons
// instead of passing as zero.
Bounds bounds(const pictor::path::Path &path) {
    float x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY;
    for (const auto &p : path.coords()) {
        x0 = std::min(x0, p[0]);
        x1 = std::max(x1, p[0]);
        y0 = std::min(y0, p[1]);
        y1 = std::max(y1, p[1]);
    }
    return {x1 - x0, y1 - y0};
}

} // namespace

TEST(FxBursts, EachGroupDrawsAtMostFourFillsOneStrokeAndOneFlush) {
    EXPECT_EQ(drawn({}).fills + drawn({}).strokes, 0u);
    // Land: group 0, only dots; no extras, so the flush of an empty batch draws nothing.
    const Burst land = burst(BurstKind::Land, 0.3f);
    const Counts one = drawn(std::span(&land, 1));
    EXPECT_EQ(one.fills, 1u);
    EXPECT_EQ(one.strokes, 0u);
    // Takeoff: a ring stroke, dots; Dash: streaks and both spark ages; all in group 1.
    const Burst motion[] = {burst(BurstKind::Takeoff, 0.3f), burst(BurstKind::Dash, 0.3f),
                            burst(BurstKind::AirJump, 0.5f)};
    const Counts group = drawn(motion);
    EXPECT_LE(group.fills, 4u);
    EXPECT_GE(group.fills, 3u);
    // Takeoff and AirJump both have rings, yet one stroke is expected: bursts of the same group
    // collect into shared paths before anything is drawn.
    EXPECT_EQ(group.strokes, 1u);
    // Three groups of plain layers: each adds its own fills and stroke.
    const Burst mixed[] = {land, burst(BurstKind::Takeoff, 0.3f), burst(BurstKind::Tumble, 0.3f)};
    const Counts three = drawn(mixed);
    EXPECT_LE(three.fills, 3u * 4u);
    EXPECT_EQ(three.strokes, 2u); // Takeoff's and Tumble's rings, one stroke per group
}

TEST(FxBursts, ABurstAtTheEndOfItsLifeDrawsNothing) {
    for (std::size_t k = 0; k < bursts::KIND_COUNT; ++k) {
        const Burst b = burst(BurstKind(k), 1.0f);
        // The lifetime itself is already outside the living range, so an age equal to it counts as
        // expired.
        EXPECT_FALSE(b.alive());
        const Counts c = drawn(std::span(&b, 1));
        // Vertices are checked instead of commands, so a draw that produces no geometry is
        // acceptable.
        EXPECT_EQ(c.vertices, 0u) << "kind " << k;
    }
}

TEST(FxBursts, NearTheEndRingsAndStreaksAreSkippedAndDotsAlmostGone) {
    for (const BurstKind kind : {BurstKind::Takeoff, BurstKind::Slam, BurstKind::Defeat}) {
        recipe::Paths paths;
        const Burst b = burst(kind, 0.999f);
        // The layers are built directly from the recipe, without bursts::draw, so each path can be
        // inspected on its own. At 0.999 the burst is still within its life, unlike in the test
        // above.
        const recipe::Frame f = recipe::frame_of(b, VIEW, Quality::High);
        recipe::rings(f, paths);
        recipe::streaks(f, paths);
        recipe::dots(f, paths);
        EXPECT_TRUE(paths.rings.is_empty());
        EXPECT_TRUE(paths.streaks.is_empty());
        for (const Circle &c : circles(paths.dots)) {
            EXPECT_LT(c.radius, 0.05f);
        }
    }
}

TEST(FxBursts, OnlyTheNewestBurstsAreDrawnByQuality) {
    std::vector<Burst> many;
    for (int i = 0; i < 24; ++i) {
        many.push_back(burst(BurstKind::Hit, 0.2f, 1.0f, {float(i * 10), 0}));
        // Different seeds and positions make each burst recognisable in the vertices, so drawing
        // the wrong ones can't give the same output by chance.
        many.back().seed = 0x5F0001u + std::uint32_t(i) * 0x9E37u;
    }
    for (const auto &[quality, shown] :
         {std::pair{Quality::Low, 8u}, {Quality::Medium, 16u}, {Quality::High, 24u}}) {
        auto all = testkit::recording_canvas();
        auto newest = testkit::recording_canvas();
        glyphweave::draw::Batch batch;
        bursts::draw(all, batch, VIEW, many, ACCENT, quality);
        // The newest bursts sit at the end of the list. At Low, drawing all 24 must match drawing
        // only the last 8.
        bursts::draw(newest, batch, VIEW, std::span(many).last(shown), ACCENT, quality);
        EXPECT_EQ(all.vertices().size(), newest.vertices().size());
        EXPECT_TRUE(std::ranges::equal(all.vertices(), newest.vertices(), [](const auto &a, const auto &b) {
            return a.x == b.x && a.y == b.y;
        }));
        auto fewer = testkit::recording_canvas();
        // This guards against a limit that is too low. If Low showed only 7, the two canvases
        // above would still agree, but the last 7 would then draw as much as the last 8 and the
        // comparison would fail.
        bursts::draw(fewer, batch, VIEW, std::span(many).last(shown - 1), ACCENT, quality);
        EXPECT_LT(fewer.vertices().size(), newest.vertices().size());
    }
}

TEST(FxBursts, ScaleSpreadsDotsAndSparksButNotSparkRadiiOrRings) {
    const auto layers = [](float scale, BurstKind kind) {
        recipe::Paths paths;
        const Burst b = burst(kind, 0.3f, scale);
        const recipe::Frame f = recipe::frame_of(b, VIEW, Quality::High);
        recipe::rings(f, paths);
        recipe::dots(f, paths);
        recipe::sparks(f, paths);
        return paths;
    };
    const Vector P{640, 360};
    const recipe::Paths one = layers(1, BurstKind::Defeat);
    const recipe::Paths two = layers(2, BurstKind::Defeat);
    const auto dots1 = circles(one.dots);
    const auto dots2 = circles(two.dots);
    ASSERT_EQ(dots1.size(), 14u);
    ASSERT_EQ(dots2.size(), dots1.size());
    for (std::size_t i = 0; i < dots1.size(); ++i) {
        // Both the radius and the offset from the burst's centre double, so the cloud of dots
        // grows as a whole.
        EXPECT_NEAR(dots2[i].radius, 2 * dots1[i].radius, 1e-3f);
        EXPECT_NEAR((dots2[i].centre - P).x, 2 * (dots1[i].centre - P).x, 1e-3f);
        EXPECT_NEAR((dots2[i].centre - P).y, 2 * (dots1[i].centre - P).y, 1e-3f);
    }
    const auto sparks1 = circles(one.young_sparks);
    const auto sparks2 = circles(two.young_sparks);
    // Without this an empty list would skip the loop and the spark checks would pass without
    // testing anything.
    ASSERT_FALSE(sparks1.empty());
    ASSERT_EQ(sparks2.size(), sparks1.size());
    for (std::size_t i = 0; i < sparks1.size(); ++i) {
        // For sparks only the spread follows the scale; the radius must stay as it was.
        EXPECT_NEAR(sparks2[i].radius, sparks1[i].radius, 1e-4f);
        EXPECT_NEAR((sparks2[i].centre - P).x, 2 * (sparks1[i].centre - P).x, 1e-3f);
    }
    ASSERT_FALSE(one.rings.is_empty());
    EXPECT_TRUE(std::ranges::equal(one.rings.coords(), two.rings.coords()));
    // A Defeat ring at progress 0.3 opens to (1 − 0.7³) × 36 px.
    EXPECT_NEAR(bounds(one.rings).w, 2 * (1 - 0.343f) * 36, 1e-2f);
}

TEST(FxBursts, TakeoffAndSaltoRingsAreFlatEllipsesAcrossTheDirection) {
    for (const BurstKind kind : {BurstKind::Takeoff, BurstKind::Salto, BurstKind::AirJump}) {
        recipe::Paths paths;
        const Burst b = burst(kind, 0.5f);
        recipe::rings(recipe::frame_of(b, VIEW, Quality::High), paths);
        const Bounds box = bounds(paths.rings);
        const bool flat = kind != BurstKind::AirJump;
        // The burst points up, so the long side of a flat ring lies across the screen, four times
        // its height. AirJump is the round counterexample.
        EXPECT_NEAR(box.w / box.h, flat ? 4.0f : 1.0f, 1e-3f) << int(kind);
    }
}

TEST(FxBursts, ArrivalRingClosesIn) {
    recipe::Paths early;
    recipe::Paths late;
    const Burst a = burst(BurstKind::Arrival, 0.2f);
    const Burst b = burst(BurstKind::Arrival, 0.7f);
    recipe::rings(recipe::frame_of(a, VIEW, Quality::High), early);
    recipe::rings(recipe::frame_of(b, VIEW, Quality::High), late);
    EXPECT_GT(bounds(early.rings).w, bounds(late.rings).w);
    // At 0.7 the remaining 0.3 cubed is 0.027; adding 0.1 and multiplying by 56 gives a radius of
    // about 7.1 pixels. The 0.1 keeps the ring from closing to a point.
    EXPECT_NEAR(bounds(late.rings).w, 2 * 56 * (0.027f + 0.1f), 1e-2f);
}

TEST(FxBursts, FormDrawsItsBeamExceptOnLow) {
    for (const Quality quality : {Quality::Low, Quality::Medium, Quality::High}) {
        auto canvas = testkit::recording_canvas();
        glyphweave::draw::Batch batch;
        recipe::Paths paths;
        const Burst b = burst(BurstKind::Form, 0.3f);
        // Extras has two outputs: the beam goes straight to the canvas as fills, the rest into the
        // batch's level paths. The batch isn't flushed here, so the fill count sees the beam
        // alone.
        recipe::extras(recipe::frame_of(b, VIEW, quality), paths, batch, canvas, ACCENT);
        EXPECT_EQ(counts(canvas).fills > 0, quality != Quality::Low);
        // Only the beam depends on quality: at least one level path must have content at all three
        // settings, Low included.
        EXPECT_FALSE(batch.path(glyphweave::draw::Layer::Level0).is_empty() &&
                     batch.path(glyphweave::draw::Layer::Level1).is_empty() &&
                     batch.path(glyphweave::draw::Layer::Level2).is_empty() &&
                     batch.path(glyphweave::draw::Layer::Level3).is_empty());
    }
}

TEST(FxBursts, DelayedWavesWaitForTheirDelay) {
    // Knockback's second wave, ten dashes, starts 0.06 s after the burst: the level paths gain its ten
    // contours only once the delay has passed.
    const auto contours = [](BurstKind kind, float age) {
        glyphweave::draw::Batch batch;
        auto canvas = testkit::recording_canvas();
        recipe::Paths paths;
        Burst b = burst(kind, 0.0f);
        // The age is set in seconds here, replacing the share of the lifetime that burst() works
        // with, because the delays are fixed times.
        b.age = age;
        recipe::extras(recipe::frame_of(b, VIEW, Quality::High), paths, batch, canvas, ACCENT);
        std::size_t n = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            // Each contour opens with one MoveTo, so counting those verbs counts the dashes
            // whichever level they fall into.
            n += std::ranges::count(batch.level(i).verbs(), pictor::path::PackedVerb::MoveTo);
        }
        return n;
    };
    // The two ages lie 0.0002 s apart around the delay, so the difference isolates the wave that
    // starts there from the contours already present.
    EXPECT_EQ(contours(BurstKind::Knockback, 0.0601f) - contours(BurstKind::Knockback, 0.0599f), 10u);
    EXPECT_EQ(contours(BurstKind::StrongHit, 0.0601f) - contours(BurstKind::StrongHit, 0.0599f), 10u);
    EXPECT_EQ(contours(BurstKind::FinalDefeat, 0.1501f) - contours(BurstKind::FinalDefeat, 0.1499f), 16u);
    EXPECT_EQ(contours(BurstKind::Form, 0.0801f) - contours(BurstKind::Form, 0.0799f), 12u);
}

TEST(FxBursts, GroupColours) {
    EXPECT_EQ(bursts::group_color(1, ACCENT).g, ACCENT.g);
    EXPECT_EQ(bursts::group_color(0, ACCENT).a, 0.55f);
    EXPECT_FLOAT_EQ(bursts::group_color(3, ACCENT).g, 181.0f / 255.0f);
    // Both tables are indexed by the enum's numeric value, so reordering or inserting a kind means
    // changing them in step.
    EXPECT_EQ(bursts::GROUPS[std::size_t(BurstKind::Hurt)], 5);
    EXPECT_EQ(bursts::BASE_SIZES[std::size_t(BurstKind::Finish)], 160.0f);
}
