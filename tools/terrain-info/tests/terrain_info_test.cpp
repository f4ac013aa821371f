// terrain-info on worlds written by the test: the index lines, the query lines and its errors.
#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <testkit/command.hpp>
#include <testkit/paths.hpp>
#include <zoomfray/world/world_file.hpp>

namespace {

using zoomfray::world::GroundObject;
using zoomfray::world::World;
using zoomfray::world::ground::GroundKind;

using testkit::Outcome;

// Program path and arguments are joined with one blank, so the empty case of the error test adds
// nothing but that blank and names no world file.
Outcome run(const std::string &args) {
    return testkit::run_command(std::string(TERRAIN_INFO_PATH) + " " + args);
}

// The name serves as both directory and file name, so tests that pass different names do not
// overwrite each other's world. The check is an EXPECT because ASSERT macros cannot stand in a
// function that returns a value; after a failed write the path is still returned.
std::string written(const World &world, const std::string &name) {
    const auto path = testkit::scratch_dir("terrain_info_" + name) / (name + ".world");
    EXPECT_TRUE(zoomfray::world::write_world_file(world, path).has_value());
    return path.string();
}

TEST(TerrainInfo, DefaultWorldAndItsBoxQueries) {
    const std::string path = written(World{}, "default");
    const Outcome plain = run(path);
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(plain.out, "layer 0 objects 1 runs 1\n"
                         "object 0 Open points 2 edges 1 runs 1 box -1024.000 64.000 1024.000 64.000\n");
    // The ground lies at y 64 and the box starts at 65.5, so a gap of 1.5 still counts as a hit.
    // Both vertices are listed although they sit at x -1024 and 1024, far outside the box's -10 to
    // 10.
    EXPECT_EQ(run(path + " --box -10 65.5 10 70").out,
              plain.out + "grounds 0\nvertices 0:0 0:1\nsegments 0:0\n");
    // One unit further down the gap is 2.5 and all three lists are empty, which pins the reach
    // between 1.5 and 2.5.
    EXPECT_EQ(run(path + " --box -10 66.5 10 70").out, plain.out + "grounds -\nvertices -\nsegments -\n");
}

TEST(TerrainInfo, SolidBoxContainsItsTopEdgeButNotItsBottomEdge) {
    World world;
    world.layers[0].objects = {
        GroundObject{{{-200, 0}, {200, 0}, {200, 100}, {-200, 100}}, {GroundKind::Solid}}};
    world.layers.push_back({{GroundObject{{}, {GroundKind::Flip}}}});
    const std::string path = written(world, "box");
    EXPECT_EQ(run(path + " --layer 0 --point 0 0").out,
              "layer 0 objects 1 runs 1\n"
              "object 0 Solid points 4 edges 4 runs 1 box -200.000 0.000 200.000 100.000\n"
              "containing 0\n");
    // The options come in the other order here, and the expected text is taken from a second run
    // on the same layer, so only the containing line is new.
    EXPECT_EQ(run(path + " --point 0 100 --layer 0").out, run(path + " --layer 0").out + "containing -\n");
    // The empty object of the second layer has no box; -0 prints as 0.
    EXPECT_EQ(run(path + " --layer 1 --point -0.0001 0").out,
              "layer 1 objects 1 runs 0\nobject 0 Flip points 0 edges 0 runs 0 box -\ncontaining -\n");
}

TEST(TerrainInfo, CombatQueriesOnTheSolidBox) {
    World world;
    world.layers[0].objects = {
        GroundObject{{{-200, 0}, {200, 0}, {200, 100}, {-200, 100}}, {GroundKind::Solid}}};
    const std::string path = written(world, "combat");
    const std::string index = run(path).out;
    struct Case {
        std::string args;
        std::string answer;
    };
    // The box spans y 0 to 100. A path that ends on the top edge is blocked, one that runs along
    // it or stops at -0.5 is not. A surface search from 1 passes the top and finds 100. With
    // gravity 1 0 the answer is -200, the x of the left side. The last case shows that the answers
    // keep their own order, not that of the arguments.
    const Case cases[] = {
        {"--blocked 0 -10 0 0", "blocked true\n"},
        {"--blocked -100 0 100 0", "blocked false\n"},
        {"--blocked 0 -10 0 -0.5", "blocked false\n"},
        {"--solid 0 50", "solid true\n"},
        {"--solid 0 0", "solid true\n"},
        {"--solid 0 100", "solid false\n"},
        {"--surface 0 -50 150", "surface 0.000\n"},
        {"--surface 0 1 150", "surface 100.000\n"},
        {"--surface 0 101 150", "surface -\n"},
        {"--surface -50 -300 300 --gravity 1 0", "surface -200.000\n"},
        {"--gravity 1 0 --surface -50 -300 300", "surface -200.000\n"},
        {"--gravity 0 0 --surface 0 -50 150", "surface 0.000\n"},
        {"--solid 0 50 --blocked 0 -10 0 0", "blocked true\nsolid true\n"},
    };
    for (const Case &c : cases) {
        const Outcome r = run(path + " " + c.args);
        EXPECT_EQ(r.status, 0) << c.args;
        EXPECT_EQ(r.out, index + c.answer) << c.args;
    }
}

TEST(TerrainInfo, ErrorsAreOneLineAndExitOne) {
    const std::string path = written(World{}, "errors");
    const auto broken = testkit::scratch_dir("terrain_info_broken") / "broken.world";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the program opens the file.
    std::ofstream(broken) << "ZFW but not a world";
    const std::string cases[] = {
        "",
        broken.string(),
        (testkit::scratch_dir("terrain_info_missing") / "none.world").string(),
        path + " --layer 1",
        path + " --box 1 2 3",
        path + " --point x 2",
        path + " --layer",
        path + " --frobnicate",
        path + " --blocked 0 0 1",
        path + " --solid 1",
        path + " --surface 0 1",
        path + " --surface 0 1 2 --gravity 1",
        path + " --gravity nan? 0",
        path + " " + path,
    };
    for (const std::string &args : cases) {
        const Outcome r = run(args);
        EXPECT_EQ(r.status, 1) << args;
        EXPECT_TRUE(r.out.starts_with("Error: ")) << args << ": " << r.out;
        // Exactly one line break is allowed, so a usage text or a second message after the error
        // would fail the test.
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << args << ": " << r.out;
    }
}

} // namespace
