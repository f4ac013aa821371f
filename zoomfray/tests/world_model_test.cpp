/*
 * Checks a world and its scenery shapes as values: what they start with, what they compute, what
 * copying keeps, and what comes back through store and load or out of describe as text. The shape
 * tests feed a curve and an optional fill into a Shape, then read back the points, bounds and
 * gradient span derived from them. The world tests set fields directly and query the result.
 * Nothing mutable is shared between tests, only two float constants and the curve builder, so they
 * can run in any order.
 */
#include <cmath>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <zoomfray/world/summary.hpp>
#include <zoomfray/world/world.hpp>

namespace {

using isobath::path::Path;
using isobath::path::PathSegment;
using quadrel::vector::Vector;
using zoomfray::world::World;
using zoomfray::world::curve::Curve;
using zoomfray::world::ground::GroundKind;
using zoomfray::world::scenery::Extent;
using zoomfray::world::scenery::Fill;
using zoomfray::world::scenery::Outline;
using zoomfray::world::scenery::Shape;
using zoomfray::world::scenery::Span;

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// Each entry of ends adds one straight segment, so an empty list leaves a curve that is only its
// start point. Closing is a flag on the path; callers do not repeat the start point at the end.
Curve polyline(Vector start, std::initializer_list<Vector> ends, bool closed = false) {
    Curve curve;
    curve.path.start = start;
    for (const Vector end : ends) {
        curve.path.segments.emplace_back(PathSegment::Line{end});
    }
    curve.path.closed = closed;
    return curve;
}

TEST(WorldModel, DefaultWorld) {
    const World world;
    // The size checks are ASSERTs because the lines after them index element 0; a failure must end
    // the test before that access.
    ASSERT_EQ(world.layers.size(), 1u);
    ASSERT_EQ(world.layers[0].objects.size(), 1u);
    const auto &line = world.layers[0].objects[0];
    EXPECT_EQ(line.options.kind, GroundKind::Open);
    EXPECT_EQ(line.points, (std::vector<Vector>{{-1024, 64}, {1024, 64}}));
    EXPECT_EQ(world.layers[0], zoomfray::world::layer::default_layer());
    EXPECT_EQ(world.gravity_strength, 256.0f);
    EXPECT_EQ(world.gravity_direction, (Vector{0, 1}));
    // Strength times direction: 256 · (0, 1). With no sources the position has no influence.
    EXPECT_EQ(world.gravity_at({5, 5}), (Vector{0, 256}));
    const auto &theme = world.scenery.theme;
    EXPECT_EQ(theme.sky_top, (tincture::Color{100, 160, 220, 255}));
    EXPECT_EQ(theme.sky_bottom, (tincture::Color{220, 200, 170, 255}));
    EXPECT_EQ(theme.surface, (tincture::Color{60, 40, 30, 255}));
    EXPECT_EQ(theme.ground_top, (tincture::Color{120, 100, 70, 255}));
    EXPECT_EQ(theme.ground_bottom, (tincture::Color{120, 100, 70, 255}));
    EXPECT_EQ(theme.outline, (tincture::Color{60, 40, 30, 255}));
    EXPECT_EQ(world.markers, zoomfray::world::markers::Markers{});
    EXPECT_TRUE(world.scenery.back.empty() && world.scenery.front.empty());
    EXPECT_TRUE(world.scenery.sources.empty() && world.scenery.decor.empty());
    EXPECT_EQ(world.arena, zoomfray::world::arena::ArenaData{});
    // Equality with a default-built ArenaData holds whatever the defaults are, so the absence of
    // both bounds is checked separately.
    EXPECT_FALSE(world.arena.blast_bounds || world.arena.extra_bounds);
    EXPECT_TRUE(world.gravity_sources.empty());
}

TEST(WorldModel, GroundKindNames) {
    EXPECT_EQ(fmt::format("{} {} {}", GroundKind::Solid, GroundKind::Open, GroundKind::Flip),
              "Solid Open Flip");
}

TEST(WorldModel, GravityAtUsesTheDirectionAsStored) {
    World world;
    world.gravity_direction = {0, 2}; // not normalised: its length scales the gravity
    world.gravity_strength = 10;
    EXPECT_EQ(world.gravity_at({0, 0}), (Vector{0, 20}));
    world.gravity_sources.push_back({{0, 0}, 10, 50, 100});
    // The point is inside the core, so the pull is 50 · 5 / 10 = 25 toward the centre, along −x.
    // The base (0, 20) acts on y only and leaves x alone.
    EXPECT_FLOAT_EQ(world.gravity_at({5, 0}).x, -25.0f);
    // Distance 300 minus the reach of 100 gives 200. The query reads the sources alone; the base
    // gravity plays no part in it.
    EXPECT_EQ(world.beyond_every_pull({0, 300}), 200.0f);
    world.gravity_sources.clear();
    EXPECT_FALSE(world.beyond_every_pull({0, 300}).has_value());
}

TEST(WorldModel, MarkerLayersNeedNotNameALayer) {
    World world;
    world.layers.resize(3);
    world.markers.spawn = zoomfray::world::markers::Marker{{1, 2}, 255};
    // Three layers make 0 to 2 the valid indices. Index 255 gives a null pointer, so callers must
    // check the result before using it.
    EXPECT_EQ(world.layer_at(world.markers.spawn->layer), nullptr);
    EXPECT_EQ(world.layer_at(2), &world.layers[2]);
    // Loading must accept a marker whose layer does not exist and keep the number unchanged,
    // neither clamping nor rejecting it.
    const auto loaded = World::load(world.store());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->markers.spawn->layer, 255);
}

TEST(WorldModel, ShapeWithoutPiecesIsItsStartPoint) {
    const Shape shape(polyline({3, -4}, {}), Fill{Fill::Color{{1, 2, 3, 4}}}, std::nullopt);
    EXPECT_EQ(shape.points(), (std::vector<Vector>{{3, -4}}));
    EXPECT_EQ(shape.bounds(), (Extent{3, -4, 3, -4}));
    // Without a direction the gradient runs along y, so a single point gives a span of zero length
    // at y = −4.
    EXPECT_EQ(shape.gradient_span(), (Span{-4, -4}));
    EXPECT_TRUE(shape.retained().empty());
}

TEST(WorldModel, ShapePointsAreTheCurveFlattenedAtTolerance1) {
    Curve curve;
    curve.path.start = {0, 0};
    curve.path.segments.emplace_back(PathSegment::Quad{{50, 100}, {100, 0}});
    const Shape shape(curve, std::nullopt, Outline{{0, 0, 0, 255}, 3});
    EXPECT_EQ(shape.points(), curve.path.flatten(1.0f));
    EXPECT_EQ(shape.points().size(), 9u);
    EXPECT_EQ(shape.bounds().min_x, 0.0f);
    EXPECT_EQ(shape.bounds().max_x, 100.0f);
    EXPECT_EQ(shape.bounds().min_y, 0.0f);
    // The control point's y of 100 is not on the curve. At t = 0.5 the height is 2 · 0.5 · 0.5 ·
    // 100 = 50, and the bounds follow that.
    EXPECT_EQ(shape.bounds().max_y, 50.0f);
}

TEST(WorldModel, GradientSpanFollowsTheFillAxis) {
    // x from −20 to 30, y from 10 to 50.
    const Curve curve = polyline({-20, 10}, {{30, 10}, {30, 50}, {-20, 50}}, true);
    const tincture::Color a{1, 1, 1, 255}, b{2, 2, 2, 255};
    struct Case {
        std::optional<Fill> fill;
        Span span;
    };
    // Directions 0 to 3 measure along y, −x, −y and x. For direction 1, x from −20 to 30 is
    // negated and gives −30 to 20. Larger values wrap modulo 4: 5 acts as 1, and 255 = 63 · 4 + 3
    // acts as 3.
    const Case cases[] = {
        {std::nullopt, {10, 50}},
        {Fill{Fill::Color{a}}, {10, 50}},
        {Fill{Fill::Gradient{a, b}}, {10, 50}},
        {Fill{Fill::DirectedGradient{a, b, 0}}, {10, 50}},
        {Fill{Fill::DirectedGradient{a, b, 1}}, {-30, 20}},
        {Fill{Fill::DirectedGradient{a, b, 2}}, {-50, -10}},
        {Fill{Fill::DirectedGradient{a, b, 3}}, {-20, 30}},
        {Fill{Fill::DirectedGradient{a, b, 5}}, {-30, 20}},
        {Fill{Fill::DirectedGradient{a, b, 255}}, {-20, 30}},
    };
    for (const Case &c : cases) {
        const Shape shape(curve, c.fill, std::nullopt);
        EXPECT_EQ(shape.gradient_span(), c.span);
        EXPECT_EQ(shape.bounds(), (Extent{-20, 10, 30, 50}));
    }
}

TEST(WorldModel, NaNCoordinatesDoNotWidenBounds) {
    // The flattening keeps the NaN start point and drops what follows it.
    const Shape shape(polyline({nan, 5}, {{3, 4}}), std::nullopt, std::nullopt);
    ASSERT_EQ(shape.points().size(), 1u);
    // The only x is NaN, so the x range stays inverted at inf to −inf, while y is still measured.
    // Code that takes a width from such bounds gets −inf.
    EXPECT_EQ(shape.bounds(), (Extent{inf, 5, -inf, 5}));
    const Shape directed(polyline({nan, 5}, {}), Fill{Fill::DirectedGradient{{}, {}, 3}}, std::nullopt);
    // Direction 3 measures along x, where no number was found, so the span is inverted just like
    // the bounds.
    EXPECT_EQ(directed.gradient_span(), (Span{inf, -inf}));
}

TEST(WorldModel, CopiedShapeStartsWithAnEmptyCache) {
    Shape shape(polyline({0, 0}, {{10, 0}, {10, 10}}, true), std::nullopt, std::nullopt);
    // Drawing fills the cache with a prepared path; any stand-in object shows the ownership.
    auto owner = std::make_shared<int>(0);
    // The aliasing constructor shares ownership with the int but stores a differently typed
    // pointer. Release goes through the int's own control block, and the test never dereferences
    // the pointer.
    shape.retained().path = std::shared_ptr<pictor::path::prepared::PreparedPath>(
        owner, reinterpret_cast<pictor::path::prepared::PreparedPath *>(owner.get()));
    ASSERT_FALSE(shape.retained().empty());

    const Shape copy = shape;
    EXPECT_TRUE(copy.retained().empty());
    // One cache is filled and the other empty here, so equality must ignore the cache.
    EXPECT_EQ(copy, shape);
    EXPECT_EQ(copy.points(), shape.points());
    EXPECT_EQ(copy.bounds(), shape.bounds());

    // The target starts as a different shape, so the checks below show that assignment replaces
    // the derived points too.
    Shape assigned(polyline({1, 1}, {}), std::nullopt, std::nullopt);
    assigned = shape;
    EXPECT_TRUE(assigned.retained().empty());
    EXPECT_EQ(assigned.points(), shape.points());
    EXPECT_FALSE(shape.retained().empty());

    // A world copy (an undo snapshot) copies its shapes the same way.
    World world;
    world.scenery.decor.push_back({1.5f, shape});
    // Adding the shape to decor copied it and so left its cache empty. It is filled again here,
    // otherwise the snapshot check would pass without testing anything.
    world.scenery.decor[0].shape.retained().path = shape.retained().path;
    const World snapshot = world;
    EXPECT_TRUE(snapshot.scenery.decor[0].shape.retained().empty());
    EXPECT_EQ(snapshot.scenery.decor[0].layer, 1.5f);
}

TEST(WorldModel, EnemyKindsPadsAndHintsSurviveCopyAndStore) {
    World world;
    world.markers.enemies = {{6, {{1, 2}, 0}}, {200, {{3, 4}, 9}}};
    world.markers.pads = {{{{5, 6}, 1}, 250}};
    world.markers.hints = {{{{7, 8}, 2}, zoomfray::world::markers::HintKind::Hint}};
    world.scenery.sources.push_back({3, 0xFFC00001u, polyline({1, 2}, {{3, 4}})});
    world.arena.extra_bounds = zoomfray::versus::arena::Bounds{{nan, -0.0f}, {inf, 1}};
    world.arena.extra_markers = {{{9, 9}, 255}};
    // Storing the copy rather than the original puts both the copy and the round trip under test
    // at once.
    const World copy = world;
    const auto loaded = World::load(copy.store());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->markers, world.markers);
    EXPECT_EQ(loaded->scenery.sources, world.scenery.sources);
    EXPECT_EQ(loaded->arena.extra_markers, world.arena.extra_markers);
    // NaN compares unequal even to itself, so the bits are compared. The next check uses signbit
    // because −0 equals 0.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(loaded->arena.extra_bounds->x.start),
              std::bit_cast<std::uint32_t>(nan));
    EXPECT_TRUE(std::signbit(loaded->arena.extra_bounds->x.end));
    EXPECT_EQ(loaded->store(), world.store());
}

} // namespace

namespace {

TEST(WorldModel, DescribeTheDefaultWorld) {
    // The whole text is compared, so any change to wording, order or spacing in describe must be
    // made here too. Colours print as two hex digits per channel with alpha last: 100, 160, 220,
    // 255 becomes 64a0dcff.
    EXPECT_EQ(zoomfray::world::describe(World{}),
              "gravity: strength 256, direction (0, 1)\n"
              "layers: 1\n"
              "  layer 0: 1 objects\n"
              "    Open, 2 points\n"
              "markers:\n"
              "  spawn: none\n"
              "  goal: none\n"
              "  checkpoints: 0\n"
              "  par times: none\n"
              "  enemies: 0\n"
              "  pads: 0\n"
              "  hints: 0\n"
              "scenery:\n"
              "  theme: sky top 64a0dcff, sky bottom dcc8aaff, surface 3c281eff, ground top 786446ff, "
              "ground bottom 786446ff, outline 3c281eff\n"
              "  back backdrops: 0\n"
              "  front backdrops: 0\n"
              "  sources: 0\n"
              "  decor: 0\n"
              "arena:\n"
              "  spawns: 0\n"
              "  respawns: 0\n"
              "  blast bounds: none\n"
              "  extra bounds: none\n"
              "  extra markers: 0\n"
              "gravity sources: 0\n");
}

TEST(WorldModel, DescribeNamesWhatAWorldHolds) {
    World world;
    world.markers.spawn = zoomfray::world::markers::Marker{{1.5f, -2}, 3};
    world.markers.par_times = {{30, 45, 60}};
    // One segment plus the closed flag is reported as 1 piece and 2 points; the closing edge adds
    // to neither count. The direction prints as stored, 7, without the wrapping used for the
    // gradient span.
    world.scenery.decor.push_back({2.5f, Shape(polyline({0, 0}, {{10, 0}}, true),
                                               Fill{Fill::DirectedGradient{{}, {}, 7}}, std::nullopt)});
    world.arena.blast_bounds = zoomfray::versus::arena::Bounds{{-10, 10}, {-5, 5}};
    world.gravity_sources.push_back({{4, 5}, 1, 2, 3});
    const std::string text = zoomfray::world::describe(world);
    // Each expected string ends in a newline, so extra text at the end of a line makes the search
    // fail.
    for (const char *line :
         {"  spawn: (1.5, -2) on layer 3\n", "  par times: gold 30, silver 45, bronze 60\n",
          "    layer 2.5: 1 pieces closed, 2 points, gradient 00000000 to 00000000 direction 7\n",
          "  blast bounds: x -10 to 10, y -5 to 5\n", "  at (4, 5), core 1, strength 2, reach 3\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    }
}

} // namespace
