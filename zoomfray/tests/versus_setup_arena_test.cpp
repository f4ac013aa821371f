/*
 * Checks how an Arena is worked out from a World: spawns, respawns and blast bounds that the world
 * states are used, and what it leaves out is derived from its ground and spawn marker. The
 * builders below make worlds in memory, and the tests compare the results with numbers worked out
 * by hand. Other tests take single steps of the derivation: probing for ground, dropping a marker
 * onto it, spreading spawns sideways and measuring a layer. The y axis points down, so a higher
 * floor has a smaller y. The last test runs the derivation over the arena files on disk.
 */
#include <zoomfray/versus/arena.hpp>
#include <zoomfray/world/world_file.hpp>

#include <testkit/paths.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

namespace {

using zoomfray::versus::arena::Arena;
using zoomfray::versus::arena::Bounds;
using zoomfray::versus::arena::Extent;
using zoomfray::versus::arena::Vector;
using zoomfray::world::GroundLayer;
using zoomfray::world::GroundObject;
using zoomfray::world::World;
using zoomfray::world::ground::GroundKind;
using zoomfray::world::markers::Marker;
namespace arena = zoomfray::versus::arena;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

GroundObject object(GroundKind kind, std::initializer_list<Vector> points) {
    GroundObject o;
    o.points = points;
    o.options.kind = kind;
    return o;
}

// The corners run along the top edge first, then down the right side. The left side needs no extra
// point, because a Solid object closes itself from its last point to its first. With y pointing
// down, top must be the smaller number.
GroundObject box(float left, float top, float right, float bottom) {
    return object(GroundKind::Solid, {{left, top}, {right, top}, {right, bottom}, {left, bottom}});
}

// Replaces the default world's layers, floor included, so a test sees just the ground it passes
// in. An empty list gives a world without layers.
World world_of(std::vector<GroundLayer> layers) {
    World world;
    world.layers = std::move(layers);
    return world;
}

Marker at(float x, float y, std::uint8_t layer = 0) {
    return Marker{{x, y}, layer};
}

TEST(VersusArena, FlatBoxDerivesSpawnsRespawnAndBlast) {
    const Arena a = Arena::of(world_of({GroundLayer{{box(-200, 0, 200, 100)}}}));
    // The centre (0, -16) drops to y = -1, one pixel above the floor at 0, and the columns lie 48
    // and 96 px to either side of it.
    EXPECT_EQ(a.spawns, (std::vector<Marker>{at(-48, -1), at(48, -1), at(-96, -1), at(96, -1)}));
    // A respawn hangs 64 px above the grounded centre: -1 - 64 = -65.
    EXPECT_EQ(a.respawns, std::vector<Marker>{at(0, -65)});
    // The blast reaches 256 px past the ground at the sides and below (200 + 256, 100 + 256), and
    // 512 px above the centre as it was before grounding: -16 - 512 = -528.
    EXPECT_EQ(a.blast, (Bounds{{-456, 456}, {-528, 356}}));
    EXPECT_TRUE(a.extra_markers.empty());
    EXPECT_EQ(a.second_bounds, std::nullopt);
}

TEST(VersusArena, NoGroundAtAll) {
    for (const World &world : {world_of({}), world_of({GroundLayer{}, GroundLayer{}})}) {
        const Arena a = Arena::of(world);
        // With nothing to land on, the centre stays at (0, -16) and serves for all four spawns.
        // The respawn is 64 px above it, and the blast is measured from that one point: -16 - 512
        // = -528 and -16 + 256 = 240. Layers without objects give the same result as no layers.
        EXPECT_EQ(a.spawns, std::vector<Marker>(4, at(0, -16)));
        EXPECT_EQ(a.respawns, std::vector<Marker>{at(0, -80)});
        EXPECT_EQ(a.blast, (Bounds{{-256, 256}, {-528, 240}}));
    }
}

TEST(VersusArena, SpawnColumnsThatMissTheGroundFallBackToTheCentre) {
    // A platform 60 wide: the spreads of ±48 still land on it, ±96 miss it.
    const Arena a = Arena::of(world_of({GroundLayer{{object(GroundKind::Open, {{-60, 0}, {60, 0}})}}}));
    // Each column is dropped on its own. -96 and 96 lie outside the ground's range of -60 to 60,
    // so those two entries take the grounded centre and the list still has four.
    EXPECT_EQ(a.spawns, (std::vector<Marker>{at(-48, -1), at(48, -1), at(0, -1), at(0, -1)}));
}

TEST(VersusArena, SpawnMarkerOnAMissingLayerIsUsedAsItIs) {
    World world = world_of({GroundLayer{{box(-200, 0, 200, 100)}}});
    world.markers.spawn = at(30, -50, 3);
    const Arena a = Arena::of(world);
    // Layer 3 does not exist, so no probe finds ground. The marker is neither spread nor lifted by
    // the usual pixel, and it keeps its layer number.
    EXPECT_EQ(a.spawns, std::vector<Marker>(4, at(30, -50, 3)));
    EXPECT_EQ(a.respawns, std::vector<Marker>{at(30, -114, 3)});
    // The centre joins the extent: its y is the top of the blast's range.
    EXPECT_EQ(a.blast, (Bounds{{-456, 456}, {-562, 356}}));
}

TEST(VersusArena, StatedDataWinsAndTheRestIsDerived) {
    World world = world_of({GroundLayer{{box(-200, 0, 200, 100)}}, GroundLayer{{box(500, 40, 600, 60)}}});
    world.markers.spawn = at(550, 0, 1);
    world.arena.spawns = {at(1, 2), at(3, 4, 1)};
    world.arena.extra_markers = {at(9, 9)};
    world.arena.extra_bounds = Bounds{{1, 2}, {3, 4}};
    Arena a = Arena::of(world);
    EXPECT_EQ(a.spawns, world.arena.spawns);
    EXPECT_EQ(a.respawns, std::vector<Marker>{at(550, 39 - 64, 1)}) << "from the grounded spawn marker";
    EXPECT_EQ(a.extra_markers, world.arena.extra_markers);
    EXPECT_EQ(a.second_bounds, world.arena.extra_bounds);
    // The ground of both layers counts: the left edge is -200 - 256 and the right edge 600 + 256.
    // The top is 0 - 512, from the marker's y before it was dropped to 39.
    EXPECT_EQ(a.blast, (Bounds{{-456, 856}, {-512, 356}}));

    // Stated values are not fitted to each other: the respawn at x = 7 stays although the stated
    // blast ends at x = 1.
    world.arena.respawns = {at(7, 8), at(10, 11)};
    world.arena.blast_bounds = Bounds{{-1, 1}, {-2, 2}};
    a = Arena::of(world);
    EXPECT_EQ(a.respawns, world.arena.respawns);
    EXPECT_EQ(a.blast, (Bounds{{-1, 1}, {-2, 2}}));
    EXPECT_EQ(a.respawn(3), at(10, 11));
}

// The index is taken modulo the list's size: 5 of 4 spawns gives entry 1, and 7 of 1 respawn gives
// entry 0. An empty list has no size to divide by and yields the origin on layer 0.
TEST(VersusArena, SpawnAndRespawnWrapAround) {
    const Arena a = Arena::of(world_of({GroundLayer{{box(-200, 0, 200, 100)}}}));
    EXPECT_EQ(a.spawn(5), a.spawns[1]);
    EXPECT_EQ(a.spawn(4), a.spawns[0]);
    EXPECT_EQ(a.respawn(7), a.respawns[0]);
    const Arena empty{};
    EXPECT_EQ(empty.spawn(2), at(0, 0));
    EXPECT_EQ(empty.respawn(0), at(0, 0));
}

// Comparisons with NaN are false, so a NaN coordinate counts as outside even when the other one is
// in range.
TEST(VersusArena, BoundsContainTheirEdgesAndNoNaN) {
    const Bounds b{{-10, 10}, {-5, 5}};
    struct Case {
        Vector point;
        bool inside;
    };
    for (const Case &c : std::vector<Case>{{{0, 0}, true},
                                           {{-10, -5}, true},
                                           {{10, 5}, true},
                                           {{10.001f, 0}, false},
                                           {{0, -5.001f}, false},
                                           {{nan, 0}, false},
                                           {{0, nan}, false}}) {
        EXPECT_EQ(b.contains(c.point), c.inside) << c.point.x << ", " << c.point.y;
    }
}

TEST(VersusArena, GroundBelowReachesSixteenPixelsUpAndAnyDepthDown) {
    const GroundLayer layer{{
        object(GroundKind::Open, {{-50, 100}, {50, 100}}), object(GroundKind::Open, {{-50, 60}, {50, 60}}),
        object(GroundKind::Open, {{0, -500}, {0, 500}}), // vertical: never a surface
    }};
    EXPECT_EQ(arena::ground_below(layer, {0, 76}), 60.0f) << "a floor 16 px above counts";
    EXPECT_EQ(arena::ground_below(layer, {0, 77}), 100.0f) << "a floor 17 px above is left out";
    EXPECT_EQ(arena::ground_below(layer, {0, -1000}), 60.0f) << "the higher of two below";
    // From y = 117 the search starts at 117 - 16 = 101, just under the lower floor at 100.
    EXPECT_EQ(arena::ground_below(layer, {0, 117}), std::nullopt);
    EXPECT_EQ(arena::ground_below(layer, {51, 0}), std::nullopt);
    EXPECT_EQ(arena::ground_below(layer, {50, 0}), 60.0f) << "an edge's end counts";
}

TEST(VersusArena, GroundBelowFollowsSlopesAndSolidClosingEdges) {
    // A Solid triangle whose closing edge (last point back to the first) is the slope.
    const GroundLayer solid{{object(GroundKind::Solid, {{100, 0}, {100, 100}, {0, 100}})}};
    // The slope runs from (0, 100) to (100, 0), so at x = 25 its y is 100 - 25 = 75, which is
    // higher than the bottom edge at 100.
    EXPECT_FLOAT_EQ(*arena::ground_below(solid, {25, -50}), 75.0f);
    // The same points as an open chain have no closing edge: only the bottom counts.
    const GroundLayer open{{object(GroundKind::Open, {{100, 0}, {100, 100}, {0, 100}})}};
    EXPECT_EQ(arena::ground_below(open, {25, -50}), 100.0f);
}

// A hit gives the floor's y minus 1 on the probe's own layer. A column beside the ground, or a
// layer that does not exist, returns the fallback untouched, its layer 9 included.
TEST(VersusArena, GroundedDropsOntoTheProbesLayer) {
    const World world =
        world_of({GroundLayer{{box(-200, 0, 200, 100)}}, GroundLayer{{box(-10, 50, 10, 60)}}});
    const Marker fallback = at(7, 7, 9);
    EXPECT_EQ(arena::grounded(world, at(0, -300), fallback), at(0, -1));
    EXPECT_EQ(arena::grounded(world, at(0, -300, 1), fallback), at(0, 49, 1));
    EXPECT_EQ(arena::grounded(world, at(20, -300, 1), fallback), fallback);
    EXPECT_EQ(arena::grounded(world, at(0, -300, 2), fallback), fallback);
}

// The distance is 48 × (i / 2 + 1) in whole-number division, to the left for even i and to the
// right for odd i. For i = 4 that is 10 - 144 = -134.
TEST(VersusArena, SpreadOffsetsAlternateAndGrow) {
    const Marker m = at(10, 20, 2);
    const std::vector<float> want{-38, 58, -86, 106, -134};
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(arena::spread(m, i), at(want[i], 20, 2)) << i;
    }
}

TEST(VersusArena, ExtentOfEachLayer) {
    const World world = world_of({
        GroundLayer{{box(-200, 0, 200, 100), object(GroundKind::Open, {{-300, 50}, {nan, -400}, {10, nan}})}},
        GroundLayer{},
        GroundLayer{{object(GroundKind::Solid, {{nan, nan}})}},
    });
    // The top of -400 comes from a point whose x is NaN, so a bad coordinate does not discard its
    // partner.
    EXPECT_EQ(Extent::of(world, 0), (Extent{-300, 200, -400})) << "each NaN coordinate alone is skipped";
    EXPECT_EQ(Extent::of(world, 1), std::nullopt);
    EXPECT_EQ(Extent::of(world, 2), std::nullopt);
    EXPECT_EQ(Extent::of(world, 3), std::nullopt);
    EXPECT_EQ(Extent::of(World{}, 0), (Extent{-1024, 1024, 64}));
}

TEST(VersusArena, DefaultWorld) {
    const Arena a = Arena::of(World{});
    // The default floor is at y = 64: the centre starts at 48 and is grounded at 63, which puts
    // the respawn at -1 and the blast's top at 48 - 512 = -464.
    EXPECT_EQ(a.spawns, (std::vector<Marker>{at(-48, 63), at(48, 63), at(-96, 63), at(96, 63)}));
    EXPECT_EQ(a.respawns, std::vector<Marker>{at(0, -1)});
    EXPECT_EQ(a.blast, (Bounds{{-1280, 1280}, {-464, 320}}));
}

TEST(VersusArenaContent, EveryShippedArenaSpawnsOnGroundInsideItsBlastZone) {
    const auto directory = testkit::source_dir() / "assets" / "arenas";
    std::size_t arenas = 0;
    for (const auto &entry : std::filesystem::directory_iterator(directory)) {
        if (entry.path().extension() != ".world") {
            continue;
        }
        ++arenas;
        const auto world = zoomfray::world::read_world_file(entry.path());
        // The world is dereferenced next, so an unreadable file ends the test here instead of
        // moving on to the next file.
        ASSERT_TRUE(world.has_value()) << entry.path();
        const Arena a = Arena::of(*world);
        const std::string name = entry.path().filename().string();
        EXPECT_FALSE(a.spawns.empty()) << name;
        for (const Marker &spawn : a.spawns) {
            EXPECT_TRUE(a.blast.contains(spawn.position)) << name;
            // Must come before the layer is used as an index below.
            ASSERT_LT(spawn.layer, world->layers.size()) << name;
            const auto ground = arena::ground_below(world->layers[spawn.layer], spawn.position);
            ASSERT_TRUE(ground.has_value()) << name << " spawn " << spawn.position.x;
            // ground_below already limits how far a floor may lie above the spawn; this limits the
            // other side, so a spawn may hang at most 16 px over its floor.
            EXPECT_LE(*ground - spawn.position.y, 16.0f) << name << " spawn " << spawn.position.x;
        }
        for (const Marker &respawn : a.respawns) {
            EXPECT_TRUE(a.blast.contains(respawn.position)) << name;
        }
    }
    // Without this a directory with no .world files would pass, since the loop body would check
    // nothing.
    EXPECT_GE(arenas, 1u);
}

} // namespace
