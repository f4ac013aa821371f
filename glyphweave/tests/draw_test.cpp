// The magic batch on the recording renderer: what each operation appends, what a flush issues and in
// which composition, and the batch's lifecycle.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glyphweave/constants.hpp>
#include <glyphweave/draw.hpp>
#include <pictor/canvas.hpp>
#include <testkit/recording.hpp>

namespace gw = glyphweave;
using gw::draw::Batch;
using gw::draw::Layer;
using gw::draw::Place;
using pictor::color::Color;
using pictor::path::PackedVerb;
using quadrel::vector::Vector;

namespace {

const Color GOLD{1.0f, 0.8f, 0.25f, 1.0f};

// Counts just the commands with tags 2 to 5, so state changes in a recording do not disturb the
// totals.
struct Issued {
    std::size_t fills = 0;
    std::size_t strokes = 0;
};

// Reads the whole recording, not what the last flush added. Totals from two flushes on one canvas
// would add up, so each counted flush gets its own canvas.
Issued issued(const pictor::Canvas &canvas) {
    Issued n;
    for (const auto &command : canvas.commands()) {
        const std::size_t tag = command.tag();
        n.fills += tag == 2 || tag == 3 ? 1 : 0;   // convex, concave
        n.strokes += tag == 4 || tag == 5 ? 1 : 0; // stroke, stencil stroke
    }
    return n;
}

// The layers holding any command.
std::vector<Layer> filled(const Batch &batch) {
    // The indices are walked upwards, so the result is in enumerator order. Expected lists must
    // name their layers in that order too, as {Soft, Pale} does for motes.
    std::vector<Layer> layers;
    for (std::size_t i = 0; i < gw::draw::LAYER_COUNT; ++i) {
        if (!batch.path(static_cast<Layer>(i)).is_empty()) {
            layers.push_back(static_cast<Layer>(i));
        }
    }
    return layers;
}

const gw::arc::Arc RING{1.0f, 0.1f, 0.0f, gw::TAU, 1, 1.0f, gw::arc::Taper::Flat};
// Centre, size 100, time 0.4 and a fourth value of 9. The size scales the results: the burst flash
// of radius 60 below is 0.6 × 100.
const Place PLACE{{640, 360}, 100.0f, 0.4f, 9};

} // namespace

TEST(Batch, FreshFlushDrawsNothingAndKeepsTheStateDepth) {
    auto canvas = testkit::recording_canvas();
    Batch batch;
    // Saving first puts the depth above its starting value, so a flush that restores once too
    // often shows up as a smaller depth.
    canvas.save();
    const std::size_t depth = canvas.state_count();
    batch.flush(canvas, GOLD);
    EXPECT_EQ(issued(canvas).fills + issued(canvas).strokes, 0u);
    EXPECT_EQ(canvas.state_count(), depth);
    EXPECT_EQ(canvas.state().composite, pictor::CompositeOperationState{});
}

TEST(Batch, HalosKeepAtMostFullStrength) {
    Batch batch;
    // Strength 3 is held to an alpha of 1 while the radius passes through unchanged.
    batch.halo({1, 2}, 5.0f, 3.0f);
    ASSERT_EQ(batch.halos().size(), 1u);
    EXPECT_EQ(batch.halos()[0].alpha, 1.0f);
    EXPECT_EQ(batch.halos()[0].radius, 5.0f);
    // These strengths must append nothing, so the count stays at 1 from the first halo. NaN fails
    // every ordered comparison, which means that a test for strength <= 0 alone would let it in.
    for (const float strength : {0.0f, -1.0f, NAN}) {
        batch.halo({0, 0}, 5.0f, strength);
    }
    EXPECT_EQ(batch.halos().size(), 1u);
}

TEST(Batch, BurstFlashesThenThrowsSparksThenEnds) {
    Batch batch;
    batch.burst(PLACE, 8, 0.0f);
    ASSERT_EQ(batch.halos().size(), 1u);
    // The flash radius is 0.6 × size 100, and its alpha is burst_flash(0) = 1.
    EXPECT_FLOAT_EQ(batch.halos()[0].radius, 60.0f);
    EXPECT_EQ(batch.halos()[0].alpha, 1.0f);
    EXPECT_TRUE(filled(batch).empty()); // sparks at age fraction 0 have no size

    // Operations add to what the batch holds. Without this clear the halo from age 0 would still
    // be there and the check for no halos would fail.
    batch.clear();
    // At 0.25 s the flash has just faded to 0, and a halo of strength 0 is not appended. The
    // sparks have grown by now, so their layers fill.
    batch.burst(PLACE, 8, 0.25f);
    EXPECT_TRUE(batch.halos().empty());
    EXPECT_FALSE(filled(batch).empty());

    // The life is half open: 1.17 itself is already over. Negative and NaN ages count as not
    // alive, so neither flash nor sparks appear.
    for (const float age : {1.17f, 2.0f, -0.1f, NAN}) {
        batch.clear();
        batch.burst(PLACE, 8, age);
        EXPECT_TRUE(batch.halos().empty()) << age;
        EXPECT_TRUE(filled(batch).empty()) << age;
    }
}

TEST(Batch, SparkEnvelopeAndSlots) {
    // The envelope is 0 at both ends and outside 0..1, peaks at 1 for u = 0.15 and has fallen to
    // 0.58 by 0.6. NaN gives 0, so it cannot reach a spark's size.
    const std::pair<float, float> envelope[] = {{0.0f, 0.0f}, {1.0f, 0.0f},  {-0.2f, 0.0f}, {1.5f, 0.0f},
                                                {NAN, 0.0f},  {0.15f, 1.0f}, {0.6f, 0.58f}};
    for (const auto &[u, e] : envelope) {
        EXPECT_NEAR(gw::draw::spark_envelope(u), e, 1e-6f) << u;
    }
    // Halfway to the peak the value is 0.665, where a straight ramp from 0 would give 0.5. Sparks
    // therefore become large quickly.
    EXPECT_NEAR(gw::draw::spark_envelope(0.075f), 0.665f, 1e-6f);
    EXPECT_EQ(gw::draw::spark_slot(0.3f), 1u);
    EXPECT_EQ(gw::draw::spark_slot(0.0f), 0u);
    EXPECT_EQ(gw::draw::spark_slot(0.99f), 3u);
    // The results fit floor(4x) held to 0..3: 0.25 opens slot 1, 0.999 gives 3.996 and so slot 3,
    // and 5 is held at 3. NaN needs its own answer, since converting it to an integer is undefined
    // in C++.
    const std::pair<float, std::size_t> levels[] = {{0.1f, 0}, {0.25f, 1}, {0.999f, 3}, {5.0f, 3},
                                                    {0.5f, 2}, {NAN, 0},   {-1.0f, 0}};
    for (const auto &[x, s] : levels) {
        EXPECT_EQ(gw::draw::slot(x), s) << x;
    }
}

TEST(Batch, OperationsLandInTheirLayers) {
    struct Case {
        const char *name;
        // Some of these closures capture star and line by reference, so both must outlive the
        // table of cases.
        std::function<void(Batch &)> op;
        std::vector<Layer> layers;
    };
    const auto star = gw::shape::Mark::star(5, 0.45f);
    const Vector line[] = {{0, 0}, {50, 10}, {100, 0}};
    // An empty list means that nothing may be appended at all. A ring at level 0 is such a case
    // although slot(0) is a valid slot, so dropping invisible work is a separate decision from
    // choosing the layer.
    const std::vector<Case> cases{
        {"shockwave at its start has radius 0", [](Batch &b) { b.shockwave(PLACE, RING, 0.0f, 1.0f); }, {}},
        {"shockwave at half its life",
         [](Batch &b) { b.shockwave(PLACE, RING, 0.5f, 1.0f); },
         {Layer::Level1}},
        {"shockwave at its end", [](Batch &b) { b.shockwave(PLACE, RING, 1.0f, 1.0f); }, {}},
        {"bolt at rate × time 0.5",
         [](Batch &b) {
             b.bolt({{0, 0}, 4.0f, 0.5f, 3}, {100, 0}, 0.2f, 1.0f);
         },
         {Layer::Level2}},
        {"ring at level 0", [](Batch &b) { b.ring(PLACE, RING, 0.0f); }, {}},
        {"ring at level 1", [](Batch &b) { b.ring(PLACE, RING, 1.0f); }, {Layer::Level3}},
        {"ripples of period 0", [](Batch &b) { b.ripples(PLACE, RING, 4, 0.0f, false); }, {}},
        {"spiral of period 0", [&](Batch &b) { b.spiral(PLACE, star, 6, 0.0f, 1.0f, false); }, {}},
        {"rays", [](Batch &b) { b.rays(PLACE, 12, 0.0f, 0.5f); }, {Layer::Level3}},
        {"rays after their life", [](Batch &b) { b.rays(PLACE, 12, 0.5f, 0.5f); }, {}},
        {"rays of life 0", [](Batch &b) { b.rays(PLACE, 12, 0.0f, 0.0f); }, {}},
        {"shockwave of life 0", [](Batch &b) { b.shockwave(PLACE, RING, 0.1f, 0.0f); }, {}},
        {"bolt of rate 0 and infinite time",
         [](Batch &b) {
             // Infinite time multiplied by rate 0 is NaN, not 0. The bolt must append nothing
             // rather than pass NaN coordinates to the path.
             b.bolt({{0, 0}, 4.0f, INFINITY, 3}, {100, 0}, 0.2f, 0.0f);
         },
         {}},
        {"orbit", [&](Batch &b) { b.orbit(PLACE, star, 5, 1.0f); }, {Layer::Level3}},
        {"orbit of size 0",
         [&](Batch &b) {
             // The zero is the size, not the time. Marks scaled by it have no extent, and
             // append_mark drops a mark of size 0.
             b.orbit({{0, 0}, 0.0f, 0.0f, 1}, star, 5, 1.0f);
         },
         {}},
        {"wind", [&](Batch &b) { b.wind(line, 5.0f, 2.0f, 3, 0.2f, 4.0f); }, {Layer::Level3}},
        {"swirl", [](Batch &b) { b.swirl(PLACE, 3, 0.2f, 0.5f, 0.3f, 4.0f); }, {Layer::Level3}},
        {"motes", [](Batch &b) { b.motes(PLACE, 40); }, {Layer::Soft, Layer::Pale}},
        {"emblem",
         [](Batch &b) {
             // Static storage keeps the figures alive beyond the call, so the case holds whether
             // Emblem refers to the array or copies it.
             static const gw::emblem::Figure ring[] = {{0, 0, 0.0f, 1.0f, 0.0f, 0.1f}};
             b.emblem({0, 0}, 10.0f, gw::emblem::Emblem{ring}, 1.0f);
         },
         {Layer::Emblems}},
        {"count 0",
         [&](Batch &b) {
             // Three operations share one batch here, so a single one that treats count 0 as 1
             // makes the case fail.
             b.rays(PLACE, 0, 0.1f, 0.5f);
             b.sparks(PLACE, 0);
             b.scatter(PLACE, star, 0);
         },
         {}},
    };
    for (const auto &c : cases) {
        // A new batch for each case keeps one operation's layers from being credited to the next.
        Batch batch;
        c.op(batch);
        EXPECT_EQ(filled(batch), c.layers) << c.name;
        EXPECT_TRUE(batch.halos().empty()) << c.name;
    }
}

TEST(Batch, FlushPaintsEachLayerOnceInOrderWithAdditiveWorkInsideOneSave) {
    auto canvas = testkit::recording_canvas();
    Batch batch;
    // Two shapes in every layer, two halos.
    for (std::size_t i = 0; i < gw::draw::LAYER_COUNT; ++i) {
        auto &path = batch.path(static_cast<Layer>(i));
        // Two separate ellipses per path show the batching: a layer must cost one draw however
        // many shapes it holds.
        path.ellipse(Vector{100.0f + 50.0f * static_cast<float>(i), 100.0f}, Vector{10, 10});
        path.ellipse(Vector{100.0f + 50.0f * static_cast<float>(i), 130.0f}, Vector{10, 10});
    }
    batch.halo({300, 300}, 40.0f, 0.5f);
    batch.halo({500, 300}, 40.0f, 0.8f);
    const std::size_t depth = canvas.state_count();
    batch.flush(canvas, GOLD);
    EXPECT_EQ(canvas.state_count(), depth);
    const auto n = issued(canvas);
    // The layers give 14 fills and the halos one each. Together with the single stroke for the
    // lines layer that makes 17 draws.
    EXPECT_EQ(n.fills, 14u + 2u);
    EXPECT_EQ(n.strokes, 1u);
    // Six normal draws (base, lines, light, emblems, soft, pale), then the additive rest.
    const auto normal = pictor::CompositeOperationState{};
    // With both factors One the source is added to what is already on the canvas, so overlapping
    // light grows brighter instead of covering.
    const auto add =
        pictor::CompositeOperationState::of_factors(pictor::BlendFactor::One, pictor::BlendFactor::One);
    std::vector<bool> additive;
    std::size_t first_stroke = 0;
    for (std::size_t i = 0; i < canvas.commands().size(); ++i) {
        const auto &command = canvas.commands()[i];
        if (command.tag() < 2 || command.tag() > 5) {
            continue;
        }
        // The position is taken before the push below, so it is the stroke's own index among the
        // draws. 0 doubles as "none yet", which still works because the expected index is 1 and a
        // stroke drawn first would leave 0 and fail.
        if (command.tag() >= 4 && first_stroke == 0) {
            first_stroke = additive.size();
        }
        EXPECT_TRUE(command.composite == normal || command.composite == add);
        additive.push_back(command.composite == add);
    }
    std::vector<bool> expected(6, false);
    // resize fills only the new places with true, leaving the first six false. The 11 additive
    // draws are 9 layer fills and the 2 halos.
    expected.resize(17, true);
    EXPECT_EQ(additive, expected);
    EXPECT_EQ(first_stroke, 1u); // lines straight after base
    EXPECT_EQ(canvas.state().composite, normal);
}

// A flush does not consume the batch: the same content would be drawn again by another flush until
// clear is called. Callers that build new content must clear first.
TEST(Batch, FlushLeavesTheBatchAndClearKeepsHaloStorage) {
    auto canvas = testkit::recording_canvas();
    Batch batch;
    for (int i = 0; i < 100; ++i) {
        batch.halo({0, 0}, 5.0f, 0.5f);
    }
    batch.rays(PLACE, 6, 0.1f, 0.5f);
    batch.stroke_width = 3.0f;
    batch.flush(canvas, GOLD);
    EXPECT_EQ(batch.halos().size(), 100u); // only read
    EXPECT_FALSE(filled(batch).empty());
    // Taken before clear, so the comparison shows that the storage survives and later halos can
    // reuse it without allocating.
    const std::size_t capacity = batch.halo_capacity();
    batch.clear();
    EXPECT_GE(batch.halo_capacity(), capacity);
    EXPECT_GE(batch.halo_capacity(), 100u);
    EXPECT_TRUE(filled(batch).empty());
    // clear also resets the stroke width, so it has to be set again after each clear.
    EXPECT_EQ(batch.stroke_width, 0.0f);
    auto second = testkit::recording_canvas();
    batch.flush(second, GOLD);
    EXPECT_EQ(issued(second).fills + issued(second).strokes, 0u);
}

TEST(Appenders, PolygonSmoothAndMarks) {
    pictor::path::Path path;
    // No points must leave the path untouched, without even a lone Close.
    gw::draw::append_polygon(path, std::span<const Vector>{});
    EXPECT_TRUE(path.is_empty());
    const Vector one[] = {{3, 4}};
    gw::draw::append_polygon(path, one);
    EXPECT_EQ(std::vector<PackedVerb>(path.verbs().begin(), path.verbs().end()),
              (std::vector<PackedVerb>{PackedVerb::MoveTo, PackedVerb::Close}));
    // The placing form: centre + p × size.
    pictor::path::Path placed;
    gw::draw::append_polygon(placed, one, {10, 20}, 2.0f);
    // 10 + 3 × 2 = 16 and 20 + 4 × 2 = 28: the point is scaled first and then moved, so the centre
    // itself is not scaled.
    EXPECT_EQ(placed.coords()[0], (pictor::path::Point{16, 28}));

    // A square as a smooth curve: starts at the midpoint of its last edge, four curves, closed.
    pictor::path::Path smooth;
    const Vector square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    gw::draw::append_smooth(smooth, square);
    // One MoveTo, four curves and one Close make six verbs. The last edge runs from (0, 10) to (0,
    // 0), which puts the start at (0, 5).
    ASSERT_EQ(smooth.verbs().size(), 6u);
    EXPECT_EQ(smooth.verbs()[0], PackedVerb::MoveTo);
    EXPECT_EQ(smooth.verbs()[5], PackedVerb::Close);
    EXPECT_EQ(smooth.coords()[0], (pictor::path::Point{0, 5}));
    // Index 0 is the start and 1 and 2 are control points, so 3 is where the first curve ends.
    EXPECT_EQ(smooth.coords()[3], (pictor::path::Point{5, 0})); // the first curve ends mid first edge

    pictor::path::Path marks;
    std::vector<Vector> outline;
    // Size 0 and NaN must both append nothing. The outline vector is working space that the caller
    // passes in and can reuse between marks.
    gw::draw::append_mark(marks, gw::shape::Mark::diamond(), {0, 0}, 0.0f, 0.0f, outline);
    gw::draw::append_mark(marks, gw::shape::Mark::diamond(), {0, 0}, NAN, 0.0f, outline);
    EXPECT_TRUE(marks.is_empty());
    gw::draw::append_mark(marks, gw::shape::Mark::circle(), {0, 0}, 3.0f, 0.0f, outline);
    EXPECT_EQ(marks.verbs()[1], PackedVerb::BezierTo); // a path ellipse, not a polygon
}

TEST(Colours, AlphaBrightenSparkColour) {
    const Color c{0.2f, 0.4f, 1.0f, 0.5f};
    // The factor is held to 1 before it multiplies the alpha, so this can fade a colour but not
    // make it more opaque than it was: 2 leaves 0.5, and 0.5 gives 0.25.
    EXPECT_EQ(gw::draw::with_alpha(c, 2.0f).a, 0.5f);
    EXPECT_EQ(gw::draw::with_alpha(c, 0.5f).a, 0.25f);
    const Color b = gw::draw::brighten(c, 0.5f);
    // Each channel moves by the amount towards 1: 0.2 + 0.8 × 0.5 = 0.6 and 0.4 + 0.6 × 0.5 = 0.7.
    // Alpha is left alone, and the amount is held to 0..1.
    EXPECT_FLOAT_EQ(b.r, 0.6f);
    EXPECT_FLOAT_EQ(b.g, 0.7f);
    EXPECT_EQ(b.b, 1.0f);
    EXPECT_EQ(b.a, 0.5f);
    EXPECT_EQ(gw::draw::brighten(c, 2.0f), (Color{1, 1, 1, 0.5f}));
    EXPECT_EQ(gw::draw::brighten(c, -1.0f), c);
    // A new spark is white and takes only its alpha from the colour. By 0.75 the colour itself is
    // back and the alpha has faded to 0.5 × (1 - 0.75) = 0.125.
    EXPECT_EQ(gw::draw::spark_color(c, 0.0f), (Color{1, 1, 1, 0.5f}));
    const Color old = gw::draw::spark_color(c, 0.75f);
    EXPECT_EQ(old.r, c.r);
    EXPECT_FLOAT_EQ(old.a, 0.125f);
}
