// Pixels of the captured-frame overlay scenes of the UI gallery: the fades, the caption sliding in,
// the caption's stripe and band over its shadow at two sizes, and the card in place and at its start.
#include <gtest/gtest.h>

#include <stdexcept>

#include <testkit/recording.hpp>
#include <ui_gallery/scenes.hpp>
#include <zoomfray/demo/overlay.hpp>

namespace {

// Looks a scene up by name and renders it. The harness is a function-local static: the first call
// creates it and the later ones reuse it. Failures leave as exceptions, which GoogleTest reports
// as a failure of the running test.
testkit::Pixels rendered(std::string_view name) {
    static auto harness = testkit::CanvasHarness::create();
    // A failed creation is kept in the static as well, so later calls throw the same error instead
    // of trying again.
    if (!harness) {
        throw std::runtime_error(harness.error());
    }
    for (const auto &scene : ui_gallery::scenes()) {
        if (scene.name == name) {
            auto pixels = ui_gallery::render(*harness, scene);
            if (!pixels) {
                throw std::runtime_error(pixels.error());
            }
            return std::move(*pixels);
        }
    }
    throw std::runtime_error("no such scene");
}

::testing::AssertionResult near(const testkit::Pixels &p, std::uint32_t x, std::uint32_t y,
                                std::array<int, 3> rgb) {
    // Allows a difference of 1 per channel for rounding; alpha is not compared. The failure text
    // gives the position and the colour found.
    const auto at = p.at(x, y);
    if (std::abs(at.r - rgb[0]) <= 1 && std::abs(at.g - rgb[1]) <= 1 && std::abs(at.b - rgb[2]) <= 1) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "(" << x << ", " << y << ") is " << int(at.r) << " " << int(at.g) << " " << int(at.b);
}

TEST(UiGalleryOverlay, FadesAreBlackAndHalfBlack) {
    const auto full = rendered("overlay-fade-full");
    const auto half = rendered("overlay-fade-half");
    // Steps of 37 and 41 give 20 rows of 32 points, 640 samples spread over the picture.
    for (std::uint32_t y = 0; y < 720; y += 37) {
        for (std::uint32_t x = 0; x < 1280; x += 41) {
            ASSERT_TRUE(near(full, x, y, {0, 0, 0}));
            // Half black over white leaves half of 255 in each channel, 127 after rounding down.
            ASSERT_TRUE(near(half, x, y, {127, 127, 127}));
        }
    }
}

TEST(UiGalleryOverlay, ACaptionSlidingInShowsOnlyTheWedgeOfItsShadow) {
    const auto p = rendered("overlay-caption-in");
    EXPECT_TRUE(near(p, 2, 556, {215, 215, 217}));
    for (std::uint32_t y = 0; y < 720; y += 3) {
        // Rows down to 544 are sampled at every 7th column; the rows below, where the wedge lies,
        // at every column.
        for (std::uint32_t x = 0; x < 1280; x += (y <= 544 ? 7 : 1)) {
            // Skips the corner left of x = 8 and below row 544, which holds the wedge; the single
            // pixel above stands for it.
            if (x >= 8 || y <= 544) {
                ASSERT_TRUE(near(p, x, y, {255, 255, 255}));
            }
        }
    }
}

TEST(UiGalleryOverlay, TheCaptionsStripeAndBandOverItsShadow) {
    const auto black = rendered("overlay-caption");
    EXPECT_TRUE(near(black, 80, 576, {255, 138, 30}));
    EXPECT_TRUE(near(black, 95, 600, {29, 27, 53}));
    const auto white = rendered("overlay-caption-white");
    EXPECT_TRUE(near(white, 100, 548, {38, 36, 61}));
    const auto twice = rendered("overlay-caption-2x");
    // The same point as (80, 576) with both coordinates doubled, so the stripe must scale with the
    // picture.
    EXPECT_TRUE(near(twice, 160, 1152, {255, 138, 30}));
}

TEST(UiGalleryOverlay, TheCardInPlaceAndAtItsStart) {
    // The band's left end on row 343, from the title's measured width.
    auto canvas = testkit::recording_canvas(1280, 720);
    zoomfray::ui::Ui ui;
    const auto fonts = ui.fonts(canvas);
    ASSERT_TRUE(fonts.has_value());
    const float width = zoomfray::demo::overlay::measure(canvas, *fonts, "Zoomfray", 88);
    const auto band = zoomfray::demo::overlay::card_layout({1280, 720}, width, 0.5f).band;
    // The centre of pixel row 343, where coverage is sampled.
    const float y = 343.5f;
    // Points 0 and 3 are the ends of the band's slanted left edge; t is how far down that edge the
    // row lies, and the next line interpolates x by it.
    const float t = (y - band.points[0].y) / (band.points[3].y - band.points[0].y);
    const float left_end = band.points[0].x + (band.points[3].x - band.points[0].x) * t;
    const auto card = rendered("overlay-card");
    // 16 px inside the edge keeps the sample clear of the smoothed border.
    EXPECT_TRUE(near(card, std::uint32_t(left_end + 16), 343, {229, 124, 27}));
    const auto start = rendered("overlay-card-start");
    for (std::uint32_t row = 0; row < 720; row += 3) {
        for (std::uint32_t x = 0; x < 1280; x += 5) {
            ASSERT_TRUE(near(start, x, row, {0, 0, 0}));
        }
    }
}

} // namespace
