// The overlay of a captured frame: the caption's and the card's geometry and alphas at three frame
// sizes, the fade, and what is drawn with and without a subtitle or fonts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <testkit/recording.hpp>
#include <zoomfray/demo/overlay.hpp>
#include <zoomfray/demo/scenario.hpp>

namespace {

using zoomfray::demo::Card;
using zoomfray::demo::Overlay;
using zoomfray::demo::Vector;
namespace overlay = zoomfray::demo::overlay;
using zoomfray::demo::scenario::fade_alpha;

float top(const overlay::Band &b) {
    return b.points[0].y;
}
float bottom(const overlay::Band &b) {
    return b.points[2].y;
}
float leftmost(const overlay::Band &b) {
    return std::min(b.points[0].x, b.points[3].x);
}
float rightmost(const overlay::Band &b) {
    return std::max(b.points[1].x, b.points[2].x);
}

TEST(DemoOverlay, TheCaptionScalesWithTheFrameHeight) {
    struct Case {
        Vector size;
        float text;
        float band_top;
        float band_height;
        float margin;
    };
    const Case cases[] = {
        {{1280, 720}, 40, 546, 60, 76.8f},
        {{2560, 1440}, 80, 1092, 120, 153.6f},
        {{1920, 1440}, 80, 1092, 120, 115.2f}, // the width moves only the margin
    };
    for (const Case &k : cases) {
        const auto l = overlay::caption_layout(k.size, 100, 1.0f, 5.0f);
        ASSERT_TRUE(l.has_value());
        EXPECT_FLOAT_EQ(l->text_size, k.text);
        EXPECT_NEAR(top(l->band), k.band_top, 1e-3f);
        EXPECT_NEAR(bottom(l->band) - top(l->band), k.band_height, 1e-3f);
        EXPECT_NEAR(l->text_at.y, k.band_top + k.band_height / 2, 1e-3f);
        EXPECT_NEAR(leftmost(l->band), k.margin, 1e-3f);
        EXPECT_NEAR(rightmost(l->band), k.margin + 100 + 1.2f * k.text, 1e-3f);
        EXPECT_NEAR(l->text_at.x, k.margin + 0.6f * k.text + 6 * k.size.y / 720, 1e-3f);
        EXPECT_EQ(l->band.alpha, 246);
        EXPECT_EQ(l->shadow.alpha, 208);
        EXPECT_EQ(l->stripe.alpha, 255);
        EXPECT_NEAR(rightmost(l->stripe) - leftmost(l->stripe), 9 * k.size.y / 720, 1e-3f);
    }
}

TEST(DemoOverlay, TheCaptionKeepsAboveTheCardsUnderIt) {
    // A floor under 0.8 of the height leaves the band there; a higher one (the cards' top at 720 and at
    // twice that) lifts the band and its shadow to end 12 s above it.
    struct Case {
        Vector size;
        float floor;
        float band_top;
    };
    const Case cases[] = {
        {{1280, 720}, 700.0f, 546.0f},
        {{1280, 720}, 547.2f, 470.2f},
        {{2560, 1440}, 1094.4f, 940.4f},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.floor);
        const auto l = overlay::caption_layout(k.size, 100, 1.0f, 5.0f, k.floor);
        ASSERT_TRUE(l.has_value());
        EXPECT_NEAR(top(l->band), k.band_top, 1e-3f);
        EXPECT_LE(bottom(l->shadow), k.floor - 12.0f * k.size.y / 720.0f + 1e-3f);
        EXPECT_NEAR(l->text_at.y, (top(l->band) + bottom(l->band)) / 2, 1e-3f);
    }
}

TEST(DemoOverlay, ACaptionSlidesInAtAFifthAndFadesOutOverItsLastSeconds) {
    const Vector size{1280, 720};
    // At since 0 the band lies left of the frame; its shadow, 6 px to the right, pokes in.
    const auto start = overlay::caption_layout(size, 100, 0.0f, 5.0f);
    ASSERT_TRUE(start.has_value());
    EXPECT_FLOAT_EQ(start->alpha, 0.2f);
    EXPECT_LE(rightmost(start->band), 0.0f);
    EXPECT_NEAR(rightmost(start->shadow), 6.0f, 1e-3f);
    EXPECT_NEAR(top(start->shadow), 551.0f, 1e-3f);
    EXPECT_EQ(start->shadow.alpha, 41); // trunc(208 × 0.2)
    EXPECT_EQ(start->band.alpha, 49);   // trunc(246 × 0.2)
    // Halfway through the slide: 1 − 0.5³.
    EXPECT_FLOAT_EQ(overlay::caption_layout(size, 100, 0.15f, 5.0f)->alpha, 0.875f);
    // The fade-out begins 0.35 s before the end.
    EXPECT_FLOAT_EQ(overlay::caption_layout(size, 100, 2.0f, 0.35f)->alpha, 1.0f);
    EXPECT_NEAR(overlay::caption_layout(size, 100, 2.0f, 0.175f)->alpha, 0.5f, 1e-6f);
    EXPECT_FLOAT_EQ(overlay::caption_layout(size, 100, 2.0f, std::numeric_limits<float>::max())->alpha, 1.0f);
    // Not shown before it begins or once it has ended.
    EXPECT_FALSE(overlay::caption_layout(size, 100, -0.01f, 5.0f).has_value());
    EXPECT_FALSE(overlay::caption_layout(size, 100, 1.0f, 0.0f).has_value());
    EXPECT_FALSE(overlay::caption_layout(size, 100, 1.0f, std::nanf("")).has_value());
}

TEST(DemoOverlay, TheCardSlidesUpIntoPlaceOverHalfASecond) {
    const Vector size{1280, 720};
    struct Case {
        float time;
        float low;
        std::uint8_t band_alpha;
        float text_alpha;
    };
    const Case cases[] = {
        {0.0f, 24.0f, 0, 0.0f},  {0.25f, 3.0f, 200, 0.875f},      {0.5f, 0.0f, 229, 1.0f},
        {3.0f, 0.0f, 229, 1.0f}, {std::nanf(""), 24.0f, 0, 0.0f},
    };
    for (const Case &k : cases) {
        const auto l = overlay::card_layout(size, 300, k.time);
        EXPECT_FLOAT_EQ(l.title_size, 88.0f);
        EXPECT_NEAR(top(l.band), 360.0f + k.low - 0.4f * 88.0f, 1e-3f) << k.time;
        EXPECT_NEAR(bottom(l.band) - top(l.band), 36.96f, 1e-3f);
        EXPECT_NEAR(l.title_at.y, 360.0f + k.low - 0.15f * 88.0f, 1e-3f) << k.time;
        EXPECT_NEAR(l.subtitle_at.y, 360.0f + k.low + 0.75f * 88.0f, 1e-3f) << k.time;
        EXPECT_NEAR(l.subtitle_size, 30.8f, 1e-4f);
        EXPECT_EQ(l.band.alpha, k.band_alpha) << k.time;
        EXPECT_FLOAT_EQ(l.alpha, k.text_alpha) << k.time;
        EXPECT_NEAR(leftmost(l.band), 640.0f - (300 + 88) / 2.0f, 1e-3f);
        EXPECT_NEAR(rightmost(l.band), 640.0f + (300 + 88) / 2.0f, 1e-3f);
    }
    // Twice the height, twice every size and offset.
    const auto big = overlay::card_layout({2560, 1440}, 600, 0.0f);
    EXPECT_FLOAT_EQ(big.title_size, 176.0f);
    EXPECT_NEAR(top(big.band), 720.0f + 48.0f - 0.4f * 176.0f, 1e-3f);
}

TEST(DemoOverlay, AlphaBytesTruncateWithinTheirRange) {
    EXPECT_EQ(overlay::alpha_byte(41.6f), 41);
    EXPECT_EQ(overlay::alpha_byte(-3.0f), 0);
    EXPECT_EQ(overlay::alpha_byte(300.0f), 255);
    EXPECT_EQ(overlay::alpha_byte(std::nanf("")), 0);
    EXPECT_EQ(overlay::alpha_byte(std::numeric_limits<float>::infinity()), 255);
}

TEST(DemoOverlay, TheFadeRunsOverTheFirstAndLastSeconds) {
    EXPECT_EQ(fade_alpha(0, 600, 60, 1, 1), 1.0f);
    EXPECT_EQ(fade_alpha(599, 600, 60, 1, 1), 1.0f);
    EXPECT_EQ(fade_alpha(600 - 61, 600, 60, 1, 1), 0.0f);
    EXPECT_NEAR(fade_alpha(30, 600, 60, 1, 1), 0.5f, 1e-6f);
    EXPECT_EQ(fade_alpha(300, 600, 60, 1, 1), 0.0f);
    for (std::uint64_t i : {0u, 1u, 299u, 599u}) {
        EXPECT_EQ(fade_alpha(i, 600, 60, 0, 0), 0.0f);
    }
    // A frame past the end counts as the last; no frames per second gives no fade.
    EXPECT_EQ(fade_alpha(700, 600, 60, 0, 1), 1.0f);
    EXPECT_EQ(fade_alpha(10, 600, 0, 1, 1), 0.0f);
    EXPECT_EQ(fade_alpha(10, 600, std::nanf(""), 1, 1), 0.0f);
}

TEST(DemoOverlay, WhatIsDrawnWithAndWithoutSubtitleFontsOrFade) {
    const auto drawn = [](const Overlay &o, bool fonts) {
        auto canvas = testkit::recording_canvas(1280, 720);
        static const std::uint8_t nothing[] = {0};
        zoomfray::ui::Ui good;
        zoomfray::ui::Ui bad(nothing, nothing);
        zoomfray::demo::draw_overlay(canvas, fonts ? good : bad, {1280, 720}, o);
        return canvas.vertices().size();
    };
    Overlay with_subtitle;
    with_subtitle.card = Card{"Zoomfray", "a subtitle"};
    with_subtitle.card_time = 1.0f;
    Overlay title_only = with_subtitle;
    title_only.card->subtitle.reset();
    EXPECT_GT(drawn(with_subtitle, true), drawn(title_only, true));
    EXPECT_GT(drawn(title_only, true), 0u);
    // Without fonts only the fade is drawn.
    EXPECT_EQ(drawn(with_subtitle, false), 0u);
    Overlay faded = with_subtitle;
    faded.fade = 0.5f;
    EXPECT_GT(drawn(faded, false), 0u);
    Overlay empty;
    EXPECT_EQ(drawn(empty, true), 0u);
}

} // namespace
