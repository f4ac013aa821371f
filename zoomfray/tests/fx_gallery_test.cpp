// The effect scenes against their golden images, and the value probes against the figures worked
// out by hand from the effect formulas.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include <fxgallery/probes.hpp>
#include <fxgallery/scenes.hpp>
#include <testkit/canvas.hpp>
#include <testkit/image.hpp>
#include <testkit/paths.hpp>

namespace {

// The harness is made on the first call and shared by the tests that follow. When creation fails
// there is nothing to return a reference to, so the failure is recorded and the process aborts.
const testkit::CanvasHarness &harness() {
    static const auto made = testkit::CanvasHarness::create();
    if (!made) {
        ADD_FAILURE() << made.error();
        std::abort();
    }
    return *made;
}

} // namespace

// Size is asserted before the images are compared, so a failed render or a wrong size ends the
// whole test. A golden mismatch is only an EXPECT, so the remaining scenes are still checked, and
// the trace names the scene in each failure.
TEST(FxGallery, ScenesMatchTheirGoldenImages) {
    const auto golden_dir = testkit::source_dir() / "zoomfray" / "tests" / "golden" / "fx-gallery";
    for (const auto &scene : fxgallery::scenes()) {
        SCOPED_TRACE(scene.name);
        auto pixels = fxgallery::render(harness(), scene);
        ASSERT_TRUE(pixels.has_value()) << pixels.error();
        ASSERT_EQ(pixels->width, scene.width);
        ASSERT_EQ(pixels->height, scene.height);
        // At most 0.5 % of the pixels beyond a tolerance of 2.
        const std::size_t allowed = std::size_t{scene.width} * scene.height / 200;
        // The allowance is a whole number of pixels, rounded down. A scene of 1280 by 720 may
        // differ in 921600 / 200 = 4608 pixels.
        const auto checked = testkit::check_golden(*pixels, golden_dir / (scene.name + ".png"), 2, allowed);
        EXPECT_TRUE(checked.has_value()) << checked.error();
    }
}

TEST(FxGallery, ProbesPrintTheWorkedFigures) {
    // Keys are the text before " = " in a probe's line and values the text after it. Values are
    // compared as text, so the number of decimals counts as well as the figure. A probe that is
    // missing from this table does not fail the test.
    const std::map<std::string, std::string> expected{
        {"mix32 1", "0x688990c0"},
        {"hash [0]", "0x6e789e6aa1b965f4"},
        {"noise1 7 2.5", "-0.3845"},
        {"burst_spark 7 3 0.5", "-0.2502 -0.4735 0.7188"},
        {"ray 7 2 8 0.1 0.5", "0.0370 0.0070 0.4515 0.0856 0.0456 0.8000"},
        {"bolt 7 0.3 24 0.18", "50.0000 -12.5275"},
        {"stroke square", "10"},
        {"arc ring", "146"},
        {"emblem finish 0.43", "114 10"},
        {"skyline 1280 720 0 High", "65 2925 1044"},
        {"skyline 1280 720 0 Low", "65 1041 376"},
        {"slot 0.1 0.25 0.999 5", "0 1 3 3"},
        {"shockwave 0.5 1", "0.8750 0.6500 0.2500"},
        {"ripple 1 4 0.3 0.6", "0.7500 1.0000 0.7071"},
        {"flush empty", "0 0"},
        {"flush halo", "1 0"},
        {"flush burst 8 0.1", "2 0"},
        {"lighten 0.2 0.4 1 0.5 0.5", "0.6000 0.7000 1.0000 0.5000"},
        {"streak 24737 1 0", "-0.6493 0.4920 0.0422 0.2535"},
        {"strand_point 0 4 0 1", "-0.3090 0.9511"},
        {"strand_point 1 7 0.5 0.5", "-0.3250 0.4924"},
        {"defeats 30", "24 0x62b54b 0x70ec3c"},
        {"combat_hit 0.7", "9 1.1600"},
        {"combat_hit nan", "9 1.0000"},
        {"match_hit 2 600", "10 3.0000"},
        {"match_hit 2 nan", "10 2.2000"},
        {"knockback 512 3 4", "17 -0.6000 -0.8000 1.1000 2.0000"},
        {"slam 1536", "18 2.2000 19 1.7600 12.0000"},
        {"shake 2", "23"},
        {"count", "1 4 7 10 0 1"},
        {"cast 3", "0xdaa66d2b"},
        {"impact", "33"},
        {"dash_line 0 3 0 0", "-0.5639 0.6537 0.1736"},
        {"dash_line 1 3 0 0", "0.1487 0.8534 0.1413"},
        {"intensity 200", "0.3800"},
        {"sample_units 0.5 1 lines", "0.8239 0.0923 0.3916"},
        {"sample_units 0.5 1 dust", "0.5756 0.7518 0.1146"},
    };
    std::map<std::string, std::string> printed;
    for (const auto &probe : fxgallery::probes()) {
        const std::string line = probe.line();
        // The first " = " divides the line and its three characters are skipped: "count = 1 4 7 10
        // 0 1" gives the key "count" and the value "1 4 7 10 0 1".
        const auto split = line.find(" = ");
        ASSERT_NE(split, std::string::npos) << line;
        // emplace keeps the first entry and reports false for a repeated key, which is how a probe
        // name printed twice is caught.
        EXPECT_TRUE(printed.emplace(line.substr(0, split), line.substr(split + 3)).second)
            << "twice: " << line;
    }
    for (const auto &[key, value] : expected) {
        const auto found = printed.find(key);
        ASSERT_NE(found, printed.end()) << key;
        EXPECT_EQ(found->second, value) << key;
    }
}

// The scene is a grid of two by two cells, each 640 by 360, and the four points are the top left
// pixels of the cells.
TEST(FxGallery, EveryBackdropCellStartsWithTheSkysFirstStop) {
    const fxgallery::Scene *scene = fxgallery::find_scene("backdrop");
    ASSERT_NE(scene, nullptr);
    auto pixels = fxgallery::render(harness(), *scene);
    ASSERT_TRUE(pixels.has_value()) << pixels.error();
    // The first pair is spelled out because the element type is deduced from it; the bare braces
    // after it have no type of their own.
    for (const auto &[x, y] : {std::pair{0u, 0u}, {640u, 0u}, {0u, 360u}, {640u, 360u}}) {
        const auto at = pixels->at(x, y);
        EXPECT_NEAR(at.r, 26, 2) << x << "," << y;
        EXPECT_NEAR(at.g, 16, 2) << x << "," << y;
        EXPECT_NEAR(at.b, 58, 2) << x << "," << y;
        EXPECT_EQ(at.a, 255);
    }
    // The cells keep to themselves: the bottom of the top row is skyline, not the next cell's sky.
    const auto above = pixels->at(320, 359);
    EXPECT_LT(above.r + above.g + above.b, 3 * 60);
}

// Addresses are compared, not contents. This holds only while scenes() hands out the same stored
// objects on each call and no two scenes share a name, as a lookup would then return the same one
// for both.
TEST(FxGallery, ScenesAreFoundByName) {
    for (const auto &scene : fxgallery::scenes()) {
        EXPECT_EQ(fxgallery::find_scene(scene.name), &scene);
    }
    EXPECT_EQ(fxgallery::find_scene("no-such-scene"), nullptr);
}
