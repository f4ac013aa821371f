// The arena report of worlds built in the test.
#include "report.hpp"

#include <gtest/gtest.h>

#include <zoomfray/world/world.hpp>

namespace {

using zoomfray::world::GroundLayer;
using zoomfray::world::GroundObject;
using zoomfray::world::World;
using zoomfray::world::ground::GroundKind;
using zoomfray::world::markers::Marker;

// One Solid box on layer 0, 400 wide and 100 deep, with its top edge at y 0. Y grows downward, so
// a smaller y is higher up. No markers or arena bounds are set here, which leaves the report to
// derive them.
World solid_box() {
    World world;
    world.layers = {
        GroundLayer{{GroundObject{{{-200, 0}, {200, 0}, {200, 100}, {-200, 100}}, {GroundKind::Solid}}}}};
    return world;
}

// Ties the derived numbers to the box. Spawns stand at y -1, one unit above the ground, and the
// respawn is 64 higher at -65. The blast bounds lie 256 beyond the sides and the bottom (-200 -
// 256 = -456, 100 + 256 = 356) and 528 above the top.
TEST(ArenaInfo, SolidBoxDerivesEverything) {
    EXPECT_EQ(arena_info::report("box.world", solid_box()), "world box.world\n"
                                                            "spawn 0 -48.000 -1.000 0 ground 0.000\n"
                                                            "spawn 1 48.000 -1.000 0 ground 0.000\n"
                                                            "spawn 2 -96.000 -1.000 0 ground 0.000\n"
                                                            "spawn 3 96.000 -1.000 0 ground 0.000\n"
                                                            "respawn 0 0.000 -65.000 0\n"
                                                            "blast -456.000 456.000 -528.000 356.000\n"
                                                            "second -\n"
                                                            "extent 0 -200.000 200.000 0.000\n");
}

// An unchanged World already has ground, at y 64, and the same offsets hold around it: 64 - 1 = 63
// for the spawns, 64 - 65 = -1 for the respawn, 1024 + 256 = 1280 for the sides.
TEST(ArenaInfo, DefaultWorld) {
    EXPECT_EQ(arena_info::report("default.world", World{}), "world default.world\n"
                                                            "spawn 0 -48.000 63.000 0 ground 64.000\n"
                                                            "spawn 1 48.000 63.000 0 ground 64.000\n"
                                                            "spawn 2 -96.000 63.000 0 ground 64.000\n"
                                                            "spawn 3 96.000 63.000 0 ground 64.000\n"
                                                            "respawn 0 0.000 -1.000 0\n"
                                                            "blast -1280.000 1280.000 -464.000 320.000\n"
                                                            "second -\n"
                                                            "extent 0 -1024.000 1024.000 64.000\n");
}

TEST(ArenaInfo, StatedMarkersMissingLayersAndSecondBounds) {
    World world = solid_box();
    // Layer 1 exists but has no ground, so its extent is "-". The spawn on it gets "-" too,
    // although the box on layer 0 lies right below that point.
    world.layers.push_back(GroundLayer{});
    // -0.0f has to print without its minus sign. Layer 7 is past the two layers of this world: the
    // spawn line keeps the number and only its ground becomes "-".
    world.arena.spawns = {Marker{{-0.0f, -50.0f}, 0}, Marker{{10.0f, -20.0f}, 1}, Marker{{0.0f, 0.0f}, 7}};
    world.arena.respawns = {Marker{{1.0f, 2.0f}, 3}};
    world.arena.blast_bounds = zoomfray::versus::arena::Bounds{{-1000, 1000}, {-900, 800}};
    // Rounding cases: the float nearest to -1.0005 lies slightly closer to zero, so it prints as
    // -1.000, and -0.0001 becomes a zero without a sign.
    world.arena.extra_bounds = zoomfray::versus::arena::Bounds{{-1.0005f, 2.25f}, {-0.0001f, 4}};
    EXPECT_EQ(arena_info::report("stated.world", world), "world stated.world\n"
                                                         "spawn 0 0.000 -50.000 0 ground 0.000\n"
                                                         "spawn 1 10.000 -20.000 1 ground -\n"
                                                         "spawn 2 0.000 0.000 7 ground -\n"
                                                         "respawn 0 1.000 2.000 3\n"
                                                         "blast -1000.000 1000.000 -900.000 800.000\n"
                                                         "second -1.000 2.250 0.000 4.000\n"
                                                         "extent 0 -200.000 200.000 0.000\n"
                                                         "extent 1 -\n");
}

} // namespace
