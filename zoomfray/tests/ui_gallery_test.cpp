// Every UI gallery scene against its golden image (rendered on the software driver and looked at;
// regenerate with ZOOMFRAY_UPDATE_GOLDEN=1), a few pixels checked by value, and the probe values.
#include <gtest/gtest.h>

#include <stdexcept>

#include <testkit/paths.hpp>
#include <ui_gallery/scenes.hpp>

namespace {

const ui_gallery::Scene &scene_named(std::string_view name) {
    for (const auto &scene : ui_gallery::scenes()) {
        if (scene.name == name) {
            return scene;
        }
    }
    throw std::runtime_error("no such scene");
}

void expect_pixel(const testkit::Pixels &pixels, std::uint32_t x, std::uint32_t y, std::array<int, 3> rgb) {
    const auto at = pixels.at(x, y);
    EXPECT_NEAR(at.r, rgb[0], 2) << x << "," << y;
    EXPECT_NEAR(at.g, rgb[1], 2) << x << "," << y;
    EXPECT_NEAR(at.b, rgb[2], 2) << x << "," << y;
    EXPECT_EQ(at.a, 255);
}

TEST(UiGallery, EverySceneMatchesItsGoldenImage) {
    auto harness = testkit::CanvasHarness::create();
    ASSERT_TRUE(harness) << harness.error();
    const auto golden_dir = testkit::source_dir() / "zoomfray" / "tests" / "golden" / "ui-gallery";
    for (const auto &scene : ui_gallery::scenes()) {
        SCOPED_TRACE(scene.name);
        auto pixels = ui_gallery::render(*harness, scene);
        ASSERT_TRUE(pixels.has_value()) << pixels.error();
        // Within 2 per channel; at most 0.5 % of the pixels (edges, glyphs) may land differently.
        const std::size_t allowed = std::size_t(scene.width) * scene.height / 200;
        auto checked = testkit::check_golden(*pixels, golden_dir / (scene.name + ".png"), 2, allowed);
        EXPECT_TRUE(checked.has_value()) << checked.error();
    }
}

TEST(UiGallery, TheWipeAtItsMiddleCoversTheViewWithBands) {
    auto harness = testkit::CanvasHarness::create();
    ASSERT_TRUE(harness) << harness.error();
    auto pixels = ui_gallery::render(*harness, scene_named("slash"));
    ASSERT_TRUE(pixels.has_value()) << pixels.error();
    // The third cell is p = 0.5; bands are 180 / 7 high.
    const std::uint32_t cell = 2 * 320;
    expect_pixel(*pixels, cell + 160, 13, {20, 18, 36});
    expect_pixel(*pixels, cell + 160, 39, {46, 38, 74});
    expect_pixel(*pixels, cell + 5, 170, {20, 18, 36}); // band 6 reaches the left edge
    expect_pixel(*pixels, cell + 315, 5, {20, 18, 36}); // band 0 reaches the right edge
    // At p = 0.1 the top band has not started: the background shows.
    expect_pixel(*pixels, 300, 10, {70, 96, 128});
}

TEST(UiGallery, TheIntroStartsInInkAndFightStartsInCream) {
    auto harness = testkit::CanvasHarness::create();
    ASSERT_TRUE(harness) << harness.error();
    auto pixels = ui_gallery::render(*harness, scene_named("intro"));
    ASSERT_TRUE(pixels.has_value()) << pixels.error();
    // Cell 0 (clock 0): the panels lie outside, stripes and outlines are clear, no "VS" yet. Cell 8
    // (row 2, column 0; clock 3.2): the flash at full strength covers everything.
    for (std::uint32_t y = 5; y < 270; y += 20) {
        for (std::uint32_t x = 5; x < 480; x += 25) {
            expect_pixel(*pixels, x, y, {20, 18, 36});
            expect_pixel(*pixels, x, 540 + y, {245, 234, 217});
        }
    }
}

TEST(UiGallery, ProbeValues) {
    EXPECT_EQ(ui_gallery::values(), (std::vector<std::string>{
                                        "damage_color 25 = 249 224 160 255",
                                        "damage_color 200 = 240 64 92 255",
                                        "reach 2 = 1.1750",
                                        "ease 0 1 1/60 = 0.1294",
                                        "slant 100 60 = 13.2000",
                                        "pieces 1280 720 0.135 = 30 1253.4784",
                                        "score 2 5 = -3",
                                        "damage 49.6 = 50%",
                                        "format_time -3 = 0:00.00",
                                        "format_time 59.999 = 1:00.00",
                                        "format_time 3600 = 60:00.00",
                                        "format_time 75.456 = 1:15.46",
                                        "format_time 1e10 = 715827:52.95",
                                        "format_time nan = 0:00.00",
                                        "panes 3 1280 720 = -209.0133 209.0133",
                                        "live_split 1280 720 0.5 = 2 768.0000 478.8933 360.0000 138.5640",
                                        "ray_stop 28 = 22.0000",
                                        "marker 1280 720 = 1252.0000 360.0000 0.0000",
                                        "arrow 0.75 = 12.0000",
                                        "intro_camera 1.0 = Single 0.3000",
                                        "intro_camera 2.0 = Split 0.0000 0.0000",
                                        "intro_camera 2.45 = Split 0.5000 768.0000",
                                        "intro_camera 3.0 = Single 1.0008",
                                        "intro_overlay 0.5 = 0.6000 0.0030 -0.0207",
                                        "intro_overlay 3.2 = 1.0000 -0.0060 -0.0156",
                                        "outro_camera 1.2 = 0.4613",
                                        "outro_overlay 0.06 = 0.1750 0.7500",
                                    }));
}

} // namespace
