// Theme colours, speed gauges, the slanted-panel kit and the slash wipe.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include <zoomfray/camera/camera.hpp>
#include <zoomfray/character/character.hpp>
#include <zoomfray/ui/fonts.hpp>
#include <zoomfray/ui/frame.hpp>
#include <zoomfray/ui/intro/layout.hpp>
#include <zoomfray/ui/intro/live_split.hpp>
#include <zoomfray/ui/intro/shot.hpp>
#include <zoomfray/ui/kit.hpp>
#include <zoomfray/ui/speed.hpp>
#include <zoomfray/ui/theme.hpp>
#include <zoomfray/ui/transition/motion.hpp>
#include <zoomfray/ui/transition/transition.hpp>
#include <zoomfray/world/cull.hpp>

#include "scene_fixture.hpp"

namespace {

namespace theme = zoomfray::ui::theme;
namespace speed = zoomfray::ui::speed;
namespace kit = zoomfray::ui::screens::kit;
namespace motion = zoomfray::ui::transition::motion;
using zoomfray::ui::layout::Rect;
using zoomfray::ui::screens::Face;
using zoomfray::ui::screens::Frame;
using zoomfray::ui::screens::TextStyle;
using zoomfray::ui::transition::Sweep;
using zoomfray::ui::transition::styles::Piece;

// NaN fails every ordered comparison, so a check written as "below the minimum or above the
// maximum" lets it through. That is why it is passed to nearly every numeric helper here.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// Unpacks to red, green, blue, alpha, so that a failed comparison prints the channels and not one
// packed number.
std::array<int, 4> bytes(theme::Packed c) {
    return {theme::red(c), theme::green(c), theme::blue(c), theme::alpha(c)};
}

// A frame whose font ids name nothing the canvas knows.
Frame fontless_frame() {
    // Both times are 0, so anything that pulses or drifts is drawn at a fixed moment. A test that
    // needs another moment sets time on its copy.
    return Frame{{pictor::text::FontId{7, 7}, pictor::text::FontId{8, 8}}, 1280, 720, 0, 0};
}

TEST(Theme, DamageColoursRunThroughTheStops) {
    struct Case {
        float percent;
        std::array<int, 4> rgba;
    };
    // Values between stops are mixed and rounded: 25 lies halfway from the first colour to the one
    // at 50, so red is (242 + 255) / 2 = 248.5, which becomes 249. Negative input and NaN take the
    // first colour, while infinity takes the last.
    for (const Case &c :
         {Case{0, {242, 240, 255, 255}}, Case{-5, {242, 240, 255, 255}}, Case{nan, {242, 240, 255, 255}},
          Case{25, {249, 224, 160, 255}}, Case{50, {255, 208, 64, 255}}, Case{125, {248, 101, 61, 255}},
          Case{150, {240, 64, 92, 255}}, Case{200, {240, 64, 92, 255}}, Case{inf, {240, 64, 92, 255}}}) {
        SCOPED_TRACE(c.percent);
        EXPECT_EQ(bytes(theme::damage_color(c.percent)), c.rgba);
    }
}

TEST(Theme, AlphaIsScaledAndTruncatedToAByte) {
    // The packed alpha is multiplied, not replaced: 128 × 0.5 = 64. The fraction is cut off, so
    // 255 × 0.999 = 254.7 gives 254. The factor is held to 0..1, which keeps 200 at 200 for a
    // factor of 3, and NaN counts as 0.
    const auto c = theme::with_alpha(theme::pack(255, 0, 51, 128), 0.5f);
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_FLOAT_EQ(c.g, 0.0f);
    EXPECT_FLOAT_EQ(c.b, 0.2f);
    EXPECT_FLOAT_EQ(c.a, 64.0f / 255.0f);
    EXPECT_FLOAT_EQ(theme::with_alpha(theme::pack(0, 0, 0, 255), 0.999f).a, 254.0f / 255.0f);
    EXPECT_FLOAT_EQ(theme::with_alpha(theme::pack(0, 0, 0, 200), 3.0f).a, 200.0f / 255.0f);
    EXPECT_FLOAT_EQ(theme::with_alpha(theme::pack(0, 0, 0, 200), -1.0f).a, 0.0f);
    EXPECT_FLOAT_EQ(theme::with_alpha(theme::pack(0, 0, 0, 200), nan).a, 0.0f);
}

TEST(Theme, PlayerAndLayerColoursRepeat) {
    EXPECT_EQ(bytes(theme::player_color(0)), (std::array<int, 4>{224, 64, 72, 255}));
    EXPECT_EQ(bytes(theme::player_color(3)), (std::array<int, 4>{240, 200, 64, 255}));
    // Player colours repeat after four, 5 mod 4 = 1, and layer colours after three, 4 mod 3 = 1,
    // so an index past the palette is valid.
    EXPECT_EQ(theme::player_color(5), theme::player_color(1));
    EXPECT_EQ(bytes(theme::player_color(1)), (std::array<int, 4>{64, 144, 240, 255}));
    EXPECT_EQ(theme::layer_color(4), theme::layer_color(1));
    EXPECT_EQ(bytes(theme::layer_color(2)), (std::array<int, 4>{220, 140, 255, 255}));
}

TEST(Speed, GaugeTargetsFillsAndEasing) {
    // The gauge is the length of the velocity over 16 times the second argument: 16 / (16 × 2) =
    // 0.5. An infinite velocity gives 0 and not the top value of 3, and a second argument that is
    // zero, negative or NaN also gives 0 and never divides.
    EXPECT_FLOAT_EQ(speed::of({0, 0}, 20), 0.0f);
    EXPECT_FLOAT_EQ(speed::of({16, 0}, 2), 0.5f);
    EXPECT_FLOAT_EQ(speed::of({300, 400}, 1), 3.0f); // 500 / 16 is past the top
    EXPECT_FLOAT_EQ(speed::of({inf, 0}, 1), 0.0f);
    EXPECT_FLOAT_EQ(speed::of({nan, 0}, 1), 0.0f);
    EXPECT_FLOAT_EQ(speed::of({10, 0}, 0), 0.0f);
    EXPECT_FLOAT_EQ(speed::of({10, 0}, -1), 0.0f);
    EXPECT_FLOAT_EQ(speed::of({10, 0}, nan), 0.0f);

    struct Case {
        float value, fill;
    };
    // Up to 1 the bar fills in proportion. Above that, each further unit adds only 0.175, so 2
    // gives 1.175 and 3 gives 1.35, where it stops. Negative values and NaN leave it empty.
    for (const Case &c : {Case{0.5f, 0.5f}, Case{1, 1}, Case{2, 1.175f}, Case{3, 1.35f}, Case{5, 1.35f},
                          Case{-1, 0}, Case{nan, 0}}) {
        SCOPED_TRACE(c.value);
        EXPECT_FLOAT_EQ(speed::reach(c.value), c.fill);
    }

    // The third argument is the time step. A step of 0 leaves the value alone, and a very long one
    // lands on the target without overshooting it, so a slow frame cannot make the gauge swing.
    EXPECT_NEAR(speed::ease(0, 1, 1.0f / 60), 0.1294, 1e-4);
    EXPECT_FLOAT_EQ(speed::ease(2, 1, 0), 2.0f);
    EXPECT_NEAR(speed::ease(2, 1, 100), 1.0f, 1e-6);
}

TEST(Speed, ACharactersGaugeTarget) {
    zoomfray::character::Character c({0, 0}, vellum::Shapes{});
    EXPECT_FLOAT_EQ(speed::of(c), 0.0f); // standing still
    const float run = c.settings.stand.run_speed;
    // The speed is set as a multiple of the character's own run speed, so the test does not depend
    // on that setting: 8 × run / (16 × run) = 0.5. The direction plays no part, only the length.
    c.state.movement.movement.velocity = {0, -8 * run};
    EXPECT_FLOAT_EQ(speed::of(c), 0.5f);
    // The settings in force count: a boost that slows the run raises the gauge.
    c.settings.stand.run_speed = run / 2;
    // The velocity is unchanged while the run speed is halved, so the ratio doubles: 8 / (16 ×
    // 0.5) = 1.
    EXPECT_FLOAT_EQ(speed::of(c), 1.0f);
    c.state.movement.movement.velocity = {inf, 0};
    EXPECT_FLOAT_EQ(speed::of(c), 0.0f);
    c.state.movement.movement.velocity = {nan, 1};
    EXPECT_FLOAT_EQ(speed::of(c), 0.0f);
}

TEST(Kit, SlantIsAFractionOfTheHeightBoundedByTheWidth) {
    // The three cases each meet a different limit. A width of 40 gives a quarter of it, 10, which
    // is less than 0.22 × 200. A height of 60 gives 0.22 × 60 = 13.2. The last would give 44 and
    // is held at 24.
    EXPECT_FLOAT_EQ(kit::slant(40, 200), 10.0f);
    EXPECT_FLOAT_EQ(kit::slant(100, 60), 13.2f);
    EXPECT_FLOAT_EQ(kit::slant(400, 200), 24.0f);
    // The corners run top left, top right, bottom right, bottom left. The slant moves the top left
    // corner right and the bottom right corner left by 13.2, so the panel never leaves its
    // rectangle.
    const kit::Quad q = kit::slanted_quad(Rect{10, 20, 100, 60});
    EXPECT_FLOAT_EQ(q[0].x, 23.2f);
    EXPECT_FLOAT_EQ(q[0].y, 20.0f);
    EXPECT_FLOAT_EQ(q[1].x, 110.0f);
    EXPECT_FLOAT_EQ(q[2].x, 96.8f);
    EXPECT_FLOAT_EQ(q[2].y, 80.0f);
    EXPECT_FLOAT_EQ(q[3].x, 10.0f);
}

TEST(Kit, StatFillAndSpeedOverflow) {
    const Rect bar{100, 50, 200, 20};
    // 0, a negative fraction, NaN and a fill under 1 px: only the track.
    for (const float v : {0.0f, -0.5f, nan, 0.004f}) {
        EXPECT_FALSE(kit::stat_fill(bar, v).has_value()) << v;
    }
    // Half of the 200 wide bar ends at 100 + 100 = 200 on the top edge, and a fraction of 7 is
    // held at the full width, 300. Going past the end is left to speed_overflow.
    const auto half = kit::stat_fill(bar, 0.5f);
    ASSERT_TRUE(half.has_value());
    EXPECT_FLOAT_EQ((*half)[1].x, 200.0f);
    EXPECT_FLOAT_EQ((*half)[0].x, 104.4f); // slant 0.22 h
    const auto over = kit::stat_fill(bar, 7.0f);
    ASSERT_TRUE(over.has_value());
    EXPECT_FLOAT_EQ((*over)[1].x, 300.0f);

    // At exactly 1 there is nothing beyond the track yet, so the overflow exists only for values
    // above 1.
    EXPECT_FALSE(kit::speed_overflow(bar, 1.0f).has_value());
    EXPECT_FALSE(kit::speed_overflow(bar, 0.5f).has_value());
    const float s = kit::slant(200, 20);
    // From 3 on the overflow is as long as it gets, 0.35 × 200 = 70, and infinity is held there as
    // well. Its lower left corner starts one slant, 4.4, before the end of the track, so its
    // slanted side meets the slanted end of the bar without a wedge between them.
    for (const float v : {3.0f, 4.0f, inf}) {
        const auto overflow = kit::speed_overflow(bar, v);
        ASSERT_TRUE(overflow.has_value()) << v;
        EXPECT_FLOAT_EQ((*overflow)[3].x, 300.0f - s); // starts under the end of the track
        EXPECT_NEAR((*overflow)[1].x - (*overflow)[3].x, 0.35f * 200 + s, 1e-4);
    }

    // Drawn: a thin fill leaves the track alone; the end mark is always there.
    auto canvas = scene_test::make_canvas();
    kit::stat_bar(canvas, bar, 0.004f, theme::pack(255, 0, 0));
    auto drawn = scene_test::draws(canvas);
    ASSERT_EQ(drawn.size(), 1u);
    scene_test::expect_color(scene_test::solid_color(drawn[0]), scene_test::rgba(96, 92, 128));
    auto speedy = scene_test::make_canvas();
    kit::speed_bar(speedy, bar, 3.0f, theme::pack(255, 0, 0));
    drawn = scene_test::draws(speedy);
    ASSERT_EQ(drawn.size(), 4u); // track, fill, overflow, end mark
    scene_test::expect_color(scene_test::solid_color(drawn[1]), scene_test::rgba(255, 0, 0));
    scene_test::expect_color(scene_test::solid_color(drawn[2]), scene_test::rgba(255, 208, 64));
    // The bar spans y 50 to 70 and the mark stands out 3 above and below it. The tolerance leaves
    // room for the anti-aliasing fringe.
    const auto mark = scene_test::box_of(drawn[3].vertices);
    EXPECT_NEAR(mark.min_y, 47.0f, 0.6f);
    EXPECT_NEAR(mark.max_y, 73.0f, 0.6f);
}

TEST(Kit, SelectedGlowPulses) {
    // At these two times sin(5 t) is -1 and 1, so 63 and 153 are the ends of the pulse. NaN gives
    // an alpha of 0 and so an invisible glow.
    EXPECT_EQ(kit::glow_alpha(-std::numbers::pi_v<float> / 10), 63);
    EXPECT_EQ(kit::glow_alpha(std::numbers::pi_v<float> / 10), 153);
    EXPECT_EQ(kit::glow_alpha(nan), 0);

    Frame frame = fontless_frame();
    // Sets the pulse to its peak, so the glow drawn below has the alpha 153 checked above.
    frame.time = std::numbers::pi_v<float> / 10;
    auto canvas = scene_test::make_canvas();
    kit::slanted_panel(canvas, frame, Rect{100, 100, 300, 80}, kit::Accent::selected());
    const auto drawn = scene_test::draws(canvas);
    // Shadow, body, strip, top light, glow, edge.
    ASSERT_EQ(drawn.size(), 6u);
    scene_test::expect_color(scene_test::solid_color(drawn[0]), scene_test::rgba(8, 6, 18, 208));
    scene_test::expect_color(scene_test::solid_color(drawn[2]), scene_test::rgba(255, 138, 30));
    EXPECT_EQ(drawn[4].kind, scene_test::Kind::Stroke);
    scene_test::expect_color(scene_test::solid_color(drawn[4]), scene_test::rgba(255, 208, 64, 153));
    EXPECT_NEAR(scene_test::stroke_width(drawn[4]), 3.0f, 1e-4);
    scene_test::expect_color(scene_test::solid_color(drawn[5]), scene_test::rgba(255, 138, 30));

    auto plain = scene_test::make_canvas();
    kit::slanted_panel(plain, frame, Rect{100, 100, 300, 80}, kit::Accent::custom(theme::pack(1, 2, 3)));
    const auto plain_drawn = scene_test::draws(plain);
    // A custom accent colours the strip but draws no glow, so the edge moves up to index 4, and it
    // takes a neutral colour instead of the accent's.
    ASSERT_EQ(plain_drawn.size(), 5u);
    scene_test::expect_color(scene_test::solid_color(plain_drawn[2]), scene_test::rgba(1, 2, 3));
    scene_test::expect_color(scene_test::solid_color(plain_drawn[4]), scene_test::rgba(80, 74, 144, 140));
}

TEST(Kit, BannerPlateAndBadgeGeometry) {
    // Without a usable font the texts draw nothing and measure 0.6 × size per character. Boxes hold
    // the anti-aliasing fringe, which reaches further across along a slanted edge.
    const Frame frame = fontless_frame();
    auto canvas = scene_test::make_canvas();
    kit::title_banner(canvas, frame, "ABC", 100);
    auto drawn = scene_test::draws(canvas);
    ASSERT_EQ(drawn.size(), 3u);
    // The width of the first bar, from the fallback text width and 80 of padding: 0.6 × 44 × 3 +
    // 80 = 159.2. Centred on 640 it runs from 560.4 to 719.6, and the two trailing bars take 0.18
    // and 0.08 of the same width.
    const float e = 0.6f * 44 * 3 + 80;
    const auto underline = scene_test::box_of(drawn[0].vertices);
    EXPECT_NEAR(underline.min_x, 640 - e / 2, 1.0f);
    EXPECT_NEAR(underline.max_x, 640 + e / 2, 1.0f);
    EXPECT_NEAR(underline.min_y, 114.08f, 0.6f);
    EXPECT_NEAR(underline.max_y, 114.08f + 18.48f, 0.6f);
    const auto second = scene_test::box_of(drawn[1].vertices);
    EXPECT_NEAR(second.min_x, 640 + e / 2 + 10, 1.0f);
    EXPECT_NEAR(second.max_x, 640 + e / 2 + 10 + 0.18f * e, 1.0f);
    const auto third = scene_test::box_of(drawn[2].vertices);
    EXPECT_NEAR(third.min_x, second.max_x + 8, 2.0f);
    EXPECT_NEAR(third.max_x - third.min_x, 0.08f * e + 1.3f, 1.0f);
    scene_test::expect_color(scene_test::solid_color(drawn[0]), scene_test::rgba(255, 138, 30));
    // Each trailing bar has about half the alpha of the one before it, 255, 127, 63.
    scene_test::expect_color(scene_test::solid_color(drawn[1]), scene_test::rgba(255, 138, 30, 127));
    scene_test::expect_color(scene_test::solid_color(drawn[2]), scene_test::rgba(255, 138, 30, 63));

    auto plate = scene_test::make_canvas();
    kit::name_plate(plate, frame, Rect{100, 200, 200, 40}, theme::pack(64, 144, 240), "Quillo");
    drawn = scene_test::draws(plate);
    ASSERT_EQ(drawn.size(), 2u);
    scene_test::expect_color(scene_test::solid_color(drawn[0]), scene_test::rgba(64, 144, 240));
    // The foot is the lowest 3 pixels of the plate, which spans y 200 to 240.
    const auto foot = scene_test::box_of(drawn[1].vertices);
    EXPECT_NEAR(foot.min_x, 100, 0.6f);
    EXPECT_NEAR(foot.max_x, 300 - 8.8f, 0.6f); // the plate's slant 0.22 × 40
    EXPECT_NEAR(foot.min_y, 237, 0.6f);
    EXPECT_NEAR(foot.max_y, 240, 0.6f);
    scene_test::expect_color(scene_test::solid_color(drawn[1]), scene_test::rgba(8, 6, 18, 104));

    auto tag = scene_test::make_canvas();
    const float width = kit::badge(tag, frame, {50, 300}, "CPU", theme::pack(255, 208, 64));
    // The returned width includes the padding: 0.6 × 14.4 × 3 + 18 = 43.92. The position passed in
    // is the left end and the vertical middle of the badge, so a caller can add the width to place
    // the next item.
    EXPECT_FLOAT_EQ(width, 0.6f * 14.4f * 3 + 18);
    drawn = scene_test::draws(tag);
    ASSERT_EQ(drawn.size(), 1u);
    const auto box = scene_test::box_of(drawn[0].vertices);
    EXPECT_NEAR(box.min_y, 300 - 10.35f, 0.6f);
    EXPECT_NEAR(box.max_y, 300 + 10.35f, 0.6f);
    EXPECT_NEAR(box.max_x, 50 + width, 1.0f);
}

TEST(Kit, StreaksDriftAndWrap) {
    const Rect r{0, 0, 400, 100};
    // The count divides the height into rows, so a count of 0 has to be refused before that.
    EXPECT_FALSE(kit::streak(r, 0, 0, 0, 255).has_value());
    auto canvas = scene_test::make_canvas();
    kit::streaks(canvas, fontless_frame(), r, 0, theme::pack(255, 255, 255));
    EXPECT_TRUE(scene_test::draws(canvas).empty());

    // Streak 0 has r = 0: 0.15 w long, at time 0 it has not entered yet (its left end is the right edge).
    EXPECT_FALSE(kit::streak(r, 0, 4, 0, 255).has_value());
    for (std::uint32_t i = 1; i < 4; ++i) {
        // Repeats the pseudo-random value of streak i: the fractional part of a large multiple of
        // a sine. The sine may be negative, hence the fabs. The value depends on the index alone,
        // so a streak keeps its length, thickness and alpha from frame to frame, and for index 0
        // it is 0.
        const float wave = std::sin(12.9898f * float(i)) * 43758.547f;
        const float rnd = std::fabs(wave - std::trunc(wave));
        const auto s = kit::streak(r, i, 4, 0, 200);
        ASSERT_TRUE(s.has_value());
        EXPECT_NEAR(s->from_x, 400 - rnd * 400, 1e-3) << i; // r w from the right edge
        // Four streaks share a height of 100, so each has a row of 25 and its top lies on the
        // middle of that row.
        EXPECT_FLOAT_EQ(s->top, (float(i) + 0.5f) * 25);
        EXPECT_FLOAT_EQ(s->bottom - s->top, 2 * rnd + 1);
        EXPECT_LE(s->right, 400.0f);
        // The random part is below 1, so the factor stays below 0.26 and the alpha does not exceed
        // 0.26 × 200 = 52. The conversion to int cuts off the fraction.
        EXPECT_EQ(s->alpha, int(std::min(1.0f, 0.18f * rnd + 0.08f) * 200));
    }
}

TEST(Kit, EmptyPolygonsFillNothing) {
    auto canvas = scene_test::make_canvas();
    kit::fill_polygon(canvas, {}, pictor::color::Color::white());
    motion::fill_polygon(canvas, {}, theme::pack(255, 255, 255));
    motion::fill_circle(canvas, {10, 10}, 0, theme::pack(255, 255, 255));
    motion::fill_circle(canvas, {10, 10}, nan, theme::pack(255, 255, 255));
    EXPECT_TRUE(scene_test::draws(canvas).empty());
    EXPECT_TRUE(kit::polygon({}).is_empty());
    // The same canvas takes one valid circle, which proves that the emptiness above came from the
    // bad input and not from a canvas that records nothing.
    motion::fill_circle(canvas, {10, 10}, 4, theme::pack(255, 255, 255));
    EXPECT_EQ(scene_test::draws(canvas).size(), 1u);
}

TEST(Frame, MeasureFallsBackToCountingCharacters) {
    auto canvas = scene_test::make_canvas();
    const Frame frame = fontless_frame();
    const TextStyle style{20, theme::pack(255, 255, 255), pictor::paint::Align::Left, Face::Light};
    EXPECT_FLOAT_EQ(frame.measure(canvas, "abc", style), 36.0f);
    // These three characters take 2 + 2 + 3 = 7 bytes. Counting bytes would give 84 instead of 0.6
    // × 20 × 3 = 36.
    EXPECT_FLOAT_EQ(frame.measure(canvas, "\xC2\xB7\xC3\x97\xE2\x80\xA6", style), 36.0f); // "·×…"
    EXPECT_FLOAT_EQ(frame.measure(canvas, "", style), 0.0f);

    struct Case {
        std::string_view text;
        std::size_t count;
    };
    // Well-formed sequences count as one character whatever their length. In the malformed ones, a
    // stray byte, a cut-off sequence, an overlong form and a surrogate, each bad byte counts as
    // one. The literal with FF is split because the b after it would otherwise be read as another
    // hex digit.
    for (const Case &c : {Case{"\xE2\x88\x92 1", 3}, Case{"\xF0\x9F\x8E\xAE", 1},
                          Case{"a\xFF"
                               "b",
                               3},
                          Case{"\xE2\x80", 2}, Case{"\xC0\xAF", 2}, Case{"\xED\xA0\x80", 3}}) {
        EXPECT_EQ(zoomfray::ui::screens::character_count(c.text), c.count) << c.text;
    }
}

TEST(Frame, MeasuresWithTheFontsWhenTheyAreThere) {
    auto canvas = scene_test::make_canvas();
    zoomfray::ui::Ui ui;
    const auto fonts = ui.fonts(canvas);
    ASSERT_TRUE(fonts.has_value());
    const Frame frame{{fonts->light, fonts->extra_bold}, 1280, 720, 0, 0};
    const TextStyle light{20, theme::pack(255, 255, 255), pictor::paint::Align::Left, Face::Light};
    TextStyle bold = light;
    bold.font = Face::ExtraBold;
    const float thin = frame.measure(canvas, "Zoomfray", light);
    const float wide = frame.measure(canvas, "Zoomfray", bold);
    EXPECT_GT(thin, 40.0f);
    EXPECT_GT(wide, thin);
    // The counting fallback would give 0.6 × 20 × 8 = 96, so a different width shows that the font
    // was really measured.
    EXPECT_NE(thin, 0.6f * 20 * 8);

    // A badge is the text's width and 18.
    const float width = kit::badge(canvas, frame, {10, 10}, "Zoomfray", theme::pack(255, 208, 64));
    // The size and face must be the ones the badge draws with, or the widths would differ by more
    // than the padding.
    TextStyle badge{14.4f, theme::pack(20, 18, 36), pictor::paint::Align::Left, Face::ExtraBold};
    EXPECT_FLOAT_EQ(width, frame.measure(canvas, "Zoomfray", badge) + 18.0f);
}

TEST(Motion, EasingSegmentsAndMix) {
    // The curves are cubic. The in-out curve uses 4 t³ in its first half, 4 × 0.25³ = 0.0625, and
    // mirrors it in the second. Input is held to 0..1, and NaN counts as 0.
    EXPECT_FLOAT_EQ(motion::ease_in_out(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(motion::ease_in_out(0.25f), 0.0625f);
    EXPECT_FLOAT_EQ(motion::ease_in_out(0.75f), 0.9375f);
    EXPECT_FLOAT_EQ(motion::ease_out(nan), 0.0f);
    EXPECT_FLOAT_EQ(motion::ease_out(0.5f), 0.875f);
    EXPECT_FLOAT_EQ(motion::ease_in(0.5f), 0.125f);
    EXPECT_FLOAT_EQ(motion::ease_in(2.0f), 1.0f);
    EXPECT_FLOAT_EQ(motion::ease_in(nan), 0.0f);

    struct Case {
        float t, start, end, result;
    };
    // A segment of no length acts as a step: 0 before it, 1 from its position on. A reversed one,
    // start 2 and end 1, gives 0 at 0.5, where plain division would give 1.5. NaN is read as 0 in
    // the time and in the start, so nan within -1..1 is (0 + 1) / 2 = 0.5.
    for (const Case &c :
         {Case{2, 1, 1, 1}, Case{0.5f, 1, 1, 0}, Case{1, 1, 1, 1}, Case{1.5f, 1, 2, 0.5f}, Case{3, 1, 2, 1},
          Case{0, 1, 2, 0}, Case{0.5f, 2, 1, 0}, Case{nan, -1, 1, 0.5f}, Case{0.5f, nan, 1, 0.5f}}) {
        EXPECT_FLOAT_EQ(motion::segment(c.t, c.start, c.end), c.result)
            << c.t << " " << c.start << " " << c.end;
    }

    // Channels are rounded, 127.5 becomes 128, and alpha is mixed like the colours. A weight above
    // 1 stops at the second colour, and NaN returns the first one unchanged.
    EXPECT_EQ(bytes(motion::mix(theme::pack(0, 0, 0, 255), theme::pack(255, 255, 255, 255), 0.5f)),
              (std::array<int, 4>{128, 128, 128, 255}));
    EXPECT_EQ(bytes(motion::mix(theme::pack(10, 200, 0, 0), theme::pack(20, 100, 255, 255), 2.0f)),
              (std::array<int, 4>{20, 100, 255, 255}));
    EXPECT_EQ(motion::mix(theme::pack(10, 200, 0, 0), theme::pack(20, 100, 255, 255), nan),
              theme::pack(10, 200, 0, 0));
}

TEST(Slash, NothingBeforeAndAfterTheWipe) {
    // Both ends of the wipe and a NaN progress yield no pieces at all, so nothing is left over the
    // screen when no wipe is running.
    EXPECT_TRUE(zoomfray::ui::transition::pieces({1280, 720}, 0).empty());
    EXPECT_TRUE(zoomfray::ui::transition::pieces({1280, 720}, 1).empty());
    EXPECT_TRUE(zoomfray::ui::transition::pieces({1280, 720}, nan).empty());
}

TEST(Slash, AtTheMiddleSevenBandsCoverTheView) {
    const float W = 1280, H = 720, l = 0.35f * H, t = 0.035f * W;
    const auto pieces = zoomfray::ui::transition::pieces({W, H}, 0.5f);
    // Each of the seven bands gives an edge and a body, listed band by band, and after all of
    // those come three streaks per band: 14 + 21 = 35. The index arithmetic in the Slash tests
    // relies on this order.
    ASSERT_EQ(pieces.size(), 7u * 2 + 7 * 3);
    for (int j = 0; j < 7; ++j) {
        SCOPED_TRACE(j);
        const Piece &edge = pieces[std::size_t(2 * j)];
        const Piece &body = pieces[std::size_t(2 * j + 1)];
        ASSERT_EQ(body.points.size(), 4u);
        // Bands are 720 / 7 = 102.86 high but reach 1 pixel further up and down, so neighbours
        // overlap by 2 pixels and no seam shows the scene behind. Sideways a body reaches 252 past
        // both sides, which makes up for the slant at its lower corners.
        const float top = float(j) * H / 7 - 1;
        EXPECT_NEAR(body.points[0].x, -l, 1e-3);    // trailing edge I
        EXPECT_NEAR(body.points[1].x, W + l, 1e-3); // leading edge G
        EXPECT_NEAR(body.points[0].y, top, 1e-3);
        EXPECT_NEAR(body.points[2].y, top + H / 7 + 2, 1e-3);
        EXPECT_NEAR(body.points[2].x, W, 1e-3); // the bottom corners lie l further left
        EXPECT_NEAR(edge.points[1].x, W + l + t, 1e-3);
        EXPECT_EQ(edge.color, j % 2 ? theme::pack(255, 208, 64) : theme::pack(255, 138, 30));
        EXPECT_EQ(body.color, j % 2 ? theme::pack(46, 38, 74) : theme::pack(20, 18, 36));
        EXPECT_EQ(body.alpha, 1.0f);
        EXPECT_EQ(body.rim, 0.0f);
    }
    // At the middle the view is covered, and the streaks, though still listed, are fully
    // transparent.
    for (std::size_t i = 14; i < pieces.size(); ++i) {
        EXPECT_EQ(pieces[i].alpha, 0.0f);
        EXPECT_EQ(pieces[i].color, theme::pack(242, 240, 255));
        EXPECT_EQ(pieces[i].points.size(), 4u);
    }
}

TEST(Slash, TheBottomBandLeadsWithSeedEleven) {
    const float W = 1280, H = 720, l = 0.35f * H;
    const auto pieces = zoomfray::ui::transition::styles::slash(Sweep{{W, H}, 0.3f, 0, 11});
    // Bands 1 to 6 are under way; band 0 (delay 0.35) has not started.
    ASSERT_EQ(pieces.size(), 6u * 5);
    EXPECT_GT(pieces[0].points[0].y, 0.0f);
    // The body of the sixth band in the list, 2 × 5 + 1, which is band 6 at the bottom.
    const Piece &bottom = pieces[11];
    EXPECT_NEAR(bottom.points[0].y, 6 * H / 7 - 1, 1e-3);
    // The bottom band has no delay, so its own progress is 0.3 / 0.65 = 0.46. Eased out this is 1
    // - 0.54³ = 0.84, which puts the leading edge at 1784 × 0.844 - 252, about 1253.
    const float in = 0.3f / 0.65f;
    EXPECT_NEAR(in, 0.46f, 0.005f);
    const float E = 1 - std::pow(1 - in, 3.0f);
    EXPECT_NEAR(E, 0.84f, 0.005f);
    EXPECT_NEAR(bottom.points[1].x, (W + 2 * l) * E - l, 1e-2);
    // The streaks trail their band's leading edge by at most l + 6 % of W.
    const Piece &streak = pieces[12 + 5 * 3];
    EXPECT_LT(streak.points[1].x, bottom.points[1].x);
    EXPECT_GT(streak.points[1].x, bottom.points[1].x - l - 0.06f * W);
    EXPECT_GT(streak.alpha, 0.0f);
    EXPECT_LE(streak.alpha, 0.55f);

    // A seed without bit 1 starts from the top band.
    const auto top_first = zoomfray::ui::transition::styles::slash(Sweep{{W, H}, 0.3f, 0, 8});
    ASSERT_FALSE(top_first.empty());
    EXPECT_NEAR(top_first[0].points[0].y, -1.0f, 1e-3);
}

TEST(Slash, ADegenerateViewCountsAsOnePixel) {
    const auto one = zoomfray::ui::transition::pieces({1, 1}, 0.5f);
    ASSERT_FALSE(one.empty());
    // Each component that is zero, negative, NaN or infinite is replaced by 1 on its own. The
    // points are compared exactly, since the same size must run through the same arithmetic.
    for (const auto size : {quadrel::vector::Vector{0, 0}, quadrel::vector::Vector{nan, nan},
                            quadrel::vector::Vector{-5, inf}}) {
        const auto pieces = zoomfray::ui::transition::pieces(size, 0.5f);
        ASSERT_EQ(pieces.size(), one.size());
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            for (std::size_t k = 0; k < 4; ++k) {
                EXPECT_EQ(pieces[i].points[k].x, one[i].points[k].x);
                EXPECT_EQ(pieces[i].points[k].y, one[i].points[k].y);
            }
        }
    }
}

TEST(Slash, DrawingSkipsShortAndInvisiblePieces) {
    // Five pieces, three draws. The first is filled with alpha 200 × 0.5 = 100. The next three are
    // skipped: two points make no area, and an alpha of 0 or NaN shows nothing. The last has its
    // alpha of 3 held at 1 and is drawn twice, as a fill and, because its rim is not 0, as a light
    // stroke.
    std::vector<Piece> pieces{
        {{{0, 0}, {10, 0}, {10, 10}}, theme::pack(255, 0, 0, 200), 0.5f, 0.0f},
        {{{0, 0}, {10, 0}}, theme::pack(255, 0, 0), 1.0f, 0.0f},
        {{{0, 0}, {10, 0}, {10, 10}}, theme::pack(255, 0, 0), 0.0f, 0.0f},
        {{{0, 0}, {10, 0}, {10, 10}}, theme::pack(255, 0, 0), nan, 0.0f},
        {{{0, 0}, {10, 0}, {10, 10}}, theme::pack(0, 0, 255), 3.0f, 4.0f},
    };
    auto canvas = scene_test::make_canvas();
    zoomfray::ui::transition::draw_pieces(canvas, pieces);
    const auto drawn = scene_test::draws(canvas);
    ASSERT_EQ(drawn.size(), 3u);
    scene_test::expect_color(scene_test::solid_color(drawn[0]), {1, 0, 0, 100.0f / 255.0f});
    scene_test::expect_color(scene_test::solid_color(drawn[1]), scene_test::rgba(0, 0, 255));
    EXPECT_EQ(drawn[2].kind, scene_test::Kind::Stroke);
    scene_test::expect_color(scene_test::solid_color(drawn[2]), {242.0f / 255, 240.0f / 255, 1, 1});
}

} // namespace

namespace split_geometry {

namespace layout = zoomfray::ui::intro::layout;
namespace shot = zoomfray::ui::intro::shot;
using quadrel::vector::Vector;
using zoomfray::ui::intro::live_split;
using zoomfray::ui::intro::LiveShot;

constexpr Vector wide{1280.0f, 720.0f};
constexpr Vector centre{640.0f, 360.0f};

void expect_near(Vector p, Vector q, float tolerance = 1e-3f) {
    EXPECT_NEAR(p.x, q.x, tolerance);
    EXPECT_NEAR(p.y, q.y, tolerance);
}

// The signed distance of p from the split line through the centre, tilted by the slant: the line
// x' = u in the slanted frame.
float across(Vector p) {
    const Vector d = p - centre;
    // The dot product with the unit normal of the split line, so it is negative on the left side,
    // where pane 0 lies, and positive on the right. With a slant of 0.22 the line leans to the
    // left towards the bottom.
    return d.x * std::cos(layout::slant) + d.y * std::sin(layout::slant);
}

const shot::CameraShot base{{0.0f, -40.0f}, 192.0f, 0.0f};
// The two entries differ in position, radius, roll and layer, so panes that are swapped or given
// each other's camera are noticed.
const std::vector<LiveShot> two{{0, {{-600.0f, 0.0f}, 100.0f, 0.1f}, 0.0f}, {1, {{600.0f, 0.0f}, 120.0f, 0.0f}, 1.0f}};

TEST(LiveSplit, FullyOpenTwoPanesSplitByTheSlantedLineWithTheirFightersShots) {
    const shot::Shot result = live_split(wide, base, two, 1.0f);
    const auto *split = std::get_if<shot::Split>(&result);
    ASSERT_NE(split, nullptr);
    EXPECT_TRUE(split->opened); // the base is not drawn
    EXPECT_EQ(split->base, base);
    expect_near(split->center, centre);
    EXPECT_EQ(split->slant, 0.22f);
    ASSERT_EQ(split->panes.size(), 2u);
    // The gap grows with the window height, 0.012 × 720 = 8.64, and each pane gives up half of it,
    // 4.32.
    const float gap = 0.012f * 720.0f;
    for (std::size_t i = 0; i < 2; ++i) {
        const shot::PaneShot &pane = split->panes[i];
        EXPECT_EQ(pane.fighter, i);
        EXPECT_EQ(pane.layer, two[i].layer);
        EXPECT_EQ(pane.shot.center, two[i].shot.center);
        EXPECT_NEAR(pane.shot.radius, two[i].shot.radius, 1e-3f);
        EXPECT_NEAR(pane.shot.roll, two[i].shot.roll, 1e-6f);
        const std::vector<Vector> polygon = pane.pane.polygon(split->center, split->slant, wide);
        // When fully open, the anchor, about which the fighter's view is drawn, is the centroid of
        // the pane as it is seen in the window.
        expect_near(pane.anchor, layout::centroid(polygon));
        // Every corner of a pane lies at least half the gap off the split line, the inner ones exactly.
        float nearest = INFINITY;
        for (const Vector p : polygon) {
            // The sign is flipped for the left pane, so both panes can be checked for a positive
            // distance from the line.
            const float u = across(p) * (i == 0 ? -1.0f : 1.0f);
            EXPECT_GE(u, gap / 2.0f - 1e-3f);
            nearest = std::min(nearest, u);
        }
        EXPECT_NEAR(nearest, gap / 2.0f, 1e-3f);
    }
}

TEST(LiveSplit, HalfOpenPushesTheInnerEdgesAndBlendsTheCamerasTowardTheBase) {
    const shot::Shot result = live_split(wide, base, two, 0.5f);
    const auto &split = std::get<shot::Split>(result);
    EXPECT_FALSE(split.opened);
    // e = 0.5: k = 0.5 and the push 0.6 × 1280.
    const float push = 1.2f * 1280.0f * 0.5f;
    const float h = 0.006f * 720.0f;
    EXPECT_EQ(split.panes[0].pane, (layout::Pane{-4096.0f, -h - push, -4096.0f, 4096.0f}));
    EXPECT_EQ(split.panes[1].pane, (layout::Pane{h + push, 4096.0f, -4096.0f, 4096.0f}));
    const shot::PaneShot &first = split.panes[0];
    // The radius is blended geometrically, sqrt(100 × 192) = 138.6, so the zoom changes by equal
    // ratios. The centre and the roll are blended linearly: (-600, 0) and (0, -40) meet at (-300,
    // -20).
    EXPECT_NEAR(first.shot.radius, std::sqrt(100.0f * 192.0f), 1e-3f);
    expect_near(first.shot.center, {-300.0f, -20.0f});
    EXPECT_NEAR(first.shot.roll, 0.05f, 1e-6f);
    // The anchor blends from the window centre to the centroid the pane has when fully open, not
    // to that of the pushed pane. This keeps it steady while the pane's edge moves.
    const Vector c0 = layout::centroid(layout::panes(2, wide, 0.012f * 720.0f)[0].polygon(centre, 0.22f, wide));
    expect_near(first.anchor, (c0 + centre) * 0.5f);
    // The middle one of three, pushed from both sides past itself, never turns inside out.
    std::vector<LiveShot> three = two;
    three.push_back({2, base, 0.0f});
    const shot::Shot closing = live_split(wide, base, three, 1e-3f);
    // Just after opening the push is about 1.2 × 1280 = 1536. The left edge of the middle pane
    // goes from -209 to about 1327, while the right one would go to about -1327. It is held at the
    // left edge, so the pane has no width instead of a negative one.
    const layout::Pane middle = std::get<shot::Split>(closing).panes[1].pane;
    EXPECT_GT(middle.left, 1000.0f);
    EXPECT_EQ(middle.right, middle.left);
}

TEST(LiveSplit, OneShotOrNoAmountIsTheBaseAloneAndFiveShotsGiveTheGrid) {
    // An amount of 0, a negative one and NaN all mean that no split is open. A single shot cannot
    // split the view either, even at an amount of 1.
    for (float amount : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_EQ(live_split(wide, base, two, amount), shot::Shot{shot::Single{base}}) << amount;
    }
    EXPECT_EQ(live_split(wide, base, {two[0]}, 1.0f), shot::Shot{shot::Single{base}});
    // One more than the layout has room for: the first four shots fill the grid in order, and the
    // fifth is left out.
    std::vector<LiveShot> five;
    for (std::size_t i = 0; i < 5; ++i) {
        five.push_back({i, {{100.0f * static_cast<float>(i), 0.0f}, 150.0f, 0.0f}, 0.0f});
    }
    const shot::Shot four = live_split(wide, base, five, 1.0f);
    const auto &grid = std::get<shot::Split>(four);
    ASSERT_EQ(grid.panes.size(), 4u);
    EXPECT_EQ(grid.panes[3].fighter, 3u);
    const float h = 0.006f * 720.0f;
    // Pane limits are left, right, top, bottom, measured from the centre in the slanted frame.
    // Pane 0 is therefore the upper left one and pane 3 the lower right one, with 4.32 kept clear
    // on each side of both split lines.
    EXPECT_EQ(grid.panes[0].pane, (layout::Pane{-4096.0f, -h, -4096.0f, -h}));
    EXPECT_EQ(grid.panes[3].pane, (layout::Pane{h, 4096.0f, h, 4096.0f}));
}

TEST(LiveSplit, RollsBlendTheShortWayThroughPi) {
    // The rolls -3 and 3 differ by 6 directly but by only 2π - 6 = 0.283 through π. Half of that
    // added to 3 gives 3.1416. A plain average would be 0, which turns the camera upside down
    // relative to the expected view.
    const shot::CameraShot turned{{0.0f, 0.0f}, 192.0f, -3.0f};
    const std::vector<LiveShot> rolled{{0, {{0.0f, 0.0f}, 192.0f, 3.0f}, 0.0f}, {1, {{0.0f, 0.0f}, 192.0f, 3.0f}, 0.0f}};
    const shot::Shot half = live_split(wide, turned, rolled, 0.5f);
    const auto &split = std::get<shot::Split>(half);
    // Half way from 3.0 to −3.0 the short way is π (mod 2π), not 0.
    EXPECT_NEAR(std::cos(split.panes[0].shot.roll), -1.0f, 1e-5f);
    EXPECT_NEAR(split.panes[0].shot.roll, 3.0f + 0.5f * (2.0f * std::numbers::pi_v<float> - 6.0f), 1e-5f);
}

TEST(PaneLayout, CountsStripsAndGridInTheSlantedFrame) {
    EXPECT_EQ(layout::panes(1, wide, 8.64f), std::vector<layout::Pane>(1));
    const auto three = layout::panes(3, wide, 8.64f);
    ASSERT_EQ(three.size(), 3u);
    // Three strips divide 1280 into 426.67 each, so the middle one reaches 213.33 to either side
    // of the centre, less half the gap of 8.64. Counts of 0 and 9 are both answered with the grid
    // of four.
    EXPECT_NEAR(three[1].left, -213.3333f + 4.32f, 1e-3f);
    EXPECT_NEAR(three[1].right, 213.3333f - 4.32f, 1e-3f);
    EXPECT_EQ(layout::panes(0, wide, 8.64f).size(), 4u);
    EXPECT_EQ(layout::panes(9, wide, 8.64f).size(), 4u);
    // The whole pane is the window; a pane beyond it has no polygon and the centroid (0, 0).
    const auto full = layout::Pane{}.polygon(centre, 0.22f, wide);
    EXPECT_EQ(full.size(), 4u);
    expect_near(layout::centroid(full), centre);
    const auto away = layout::Pane{5000.0f, 6000.0f, -4096.0f, 4096.0f}.polygon(centre, 0.22f, wide);
    EXPECT_TRUE(away.empty());
    expect_near(layout::centroid(away), {0.0f, 0.0f});
}

TEST(PaneLayout, ClipsAreFreshListsForEitherWinding) {
    const std::vector<Vector> clockwise{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // The same square with its corners in reverse order. Clipping must find the inner side of each
    // edge for either direction, or one of the two would come out empty.
    const std::vector<Vector> counter(clockwise.rbegin(), clockwise.rend());
    const std::array<Vector, 4> quad{Vector{5, -5}, Vector{15, -5}, Vector{15, 5}, Vector{5, 5}};
    const auto a = layout::clip_convex(quad, clockwise);
    const auto b = layout::clip_convex(quad, counter);
    ASSERT_EQ(a.size(), 4u);
    ASSERT_EQ(a.size(), b.size());
    for (const auto &points : {a, b}) {
        for (const Vector p : points) {
            // The quad spans 5 to 15 by -5 to 5 and the square 0 to 10 both ways, so their overlap
            // is 5 to 10 by 0 to 5.
            EXPECT_TRUE(p.x >= 5 && p.x <= 10 && p.y >= 0 && p.y <= 5) << p.x << " " << p.y;
        }
    }
    // Zero-length edges are skipped; no polygon leaves the quad; a disjoint one leaves nothing.
    const std::vector<Vector> doubled{{0, 0}, {0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_EQ(layout::clip_convex(quad, doubled), a);
    EXPECT_EQ(layout::clip_convex(quad, {}), (std::vector<Vector>(quad.begin(), quad.end())));
    const std::vector<Vector> far{{100, 100}, {110, 100}, {110, 110}};
    EXPECT_TRUE(layout::clip_convex(quad, far).empty());
    // One half-plane: the crossings are added after the start point.
    const auto half = layout::clip(clockwise, {{5, 0}, {1, 0}});
    EXPECT_EQ(half, (std::vector<Vector>{{5, 0}, {10, 0}, {10, 10}, {5, 10}}));
    EXPECT_TRUE(layout::clip({}, {{5, 0}, {1, 0}}).empty());
}

TEST(PaneLayout, InsideByAndRayStop) {
    const std::vector<Vector> square{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    EXPECT_FALSE(layout::inside_by({}, {0, 0}, 0));
    // The margin is the distance to the nearest edge and the limit itself still counts: the centre
    // is inside by 50 but not by 50.01. A point outside fails even with a margin of 0, and so does
    // an empty polygon.
    EXPECT_TRUE(layout::inside_by(square, {50, 50}, 50));
    EXPECT_FALSE(layout::inside_by(square, {50, 50}, 50.01f));
    EXPECT_TRUE(layout::inside_by(square, {90, 50}, 10));
    EXPECT_FALSE(layout::inside_by(square, {90, 50}, 14));
    EXPECT_FALSE(layout::inside_by(square, {150, 50}, 0));
    // The ray stops where the margin would be broken: 28 before the edge at 100 is x = 72, so it
    // travels 22 from its start at 50.
    const Vector stop = layout::ray_stop(square, {50, 50}, {1, 0}, 28);
    EXPECT_NEAR(stop.x - 50.0f, 22.0f, 1e-3f);
    EXPECT_EQ(stop.y, 50.0f);
    // From outside, pointing away: the origin; a zero direction stays where it is.
    EXPECT_EQ(layout::ray_stop(square, {150, 50}, {1, 0}, 0), (Vector{150, 50}));
    EXPECT_EQ(layout::ray_stop(square, {50, 50}, {0, 0}, 0), (Vector{50, 50}));
    EXPECT_EQ(layout::ray_stop({}, {50, 50}, {1, 0}, 0), (Vector{50, 50}));
}

TEST(CameraShots, ViewOfShotRoundTripsAndCameraLooksThroughIt) {
    const shot::CameraShot s{{120.0f, -35.0f}, 150.0f, 0.4f};
    // The shot goes to a view, back to a shot and to a view again. Position and rotor are compared
    // on the views, which are what the camera uses.
    const kinema::transform::Transform view = s.view();
    const kinema::transform::Transform again = shot::CameraShot::of_view(view).view();
    EXPECT_NEAR(again.position.x, view.position.x, 1e-6f);
    EXPECT_NEAR(again.position.y, view.position.y, 1e-6f);
    EXPECT_NEAR(again.rotor.s, view.rotor.s, 1e-7f);
    EXPECT_NEAR(again.rotor.b, view.rotor.b, 1e-7f);
    const zoomfray::camera::Camera camera = s.camera(1.5f, 0.25f);
    EXPECT_EQ(camera.translation, view.position);
    EXPECT_EQ(camera.rotor, view.rotor);
    EXPECT_EQ(camera.layer, 1.5f);
    EXPECT_EQ(camera.perspective, 0.25f);
    // The camera's own radius keeps its default; the shot's radius of 150 is not copied into it.
    EXPECT_EQ(camera.radius, zoomfray::camera::Camera{}.radius);
    // A zero radius is raised to the floor, never a division by zero.
    const auto tiny = shot::CameraShot{{1.0f, 1.0f}, 0.0f, 0.0f}.view();
    EXPECT_TRUE(std::isfinite(tiny.rotor.s) && std::isfinite(tiny.position.x));
}

// What the scene step saw on each call.
struct Seen {
    zoomfray::camera::Camera camera;
    pictor::geometry::Transform2D transform;
    // The area that culling keeps, read inside the callback because each pane sets its own.
    zoomfray::cull::Rect reach;
    bool scissored;
    std::size_t depth;
};

// The layer 2 and the perspective 0.5 are the defaults for the whole shot. The canvas state is
// copied inside the callback, since the scissor and the transform are undone once a pane is
// finished.
std::vector<Seen> draw_recorded(const shot::Shot &s, pictor::Canvas &canvas) {
    std::vector<Seen> seen;
    shot::draw_shot(canvas, wide, s, 2.0f, 0.5f, [&](pictor::Canvas &c, const zoomfray::camera::Camera &cam) {
        seen.push_back({cam, c.state().transform, zoomfray::cull::reach(c), c.state().scissor.has_value(),
                        c.state_count()});
    });
    return seen;
}

TEST(DrawShot, ASingleViewIsDrawnAboutTheWindowCentre) {
    auto canvas = scene_test::make_canvas();
    canvas.translate(3.0f, -2.0f); // a shake
    const std::size_t depth = canvas.state_count();
    const auto seen = draw_recorded(shot::Single{base}, canvas);
    ASSERT_EQ(seen.size(), 1u);
    // The shake of (3, -2) set by the caller is kept and the window centre is added to it: 640 + 3
    // and 360 - 2. Culling still uses the plain window, and the canvas must leave the call with
    // the caller's transform and state depth.
    EXPECT_EQ(seen[0].transform.e, 643.0f);
    EXPECT_EQ(seen[0].transform.f, 358.0f);
    EXPECT_EQ(seen[0].camera.layer, 2.0f);
    EXPECT_EQ(seen[0].camera.perspective, 0.5f);
    EXPECT_EQ(seen[0].camera.rotor, base.view().rotor);
    EXPECT_FALSE(seen[0].scissored);
    EXPECT_EQ(seen[0].reach, (zoomfray::cull::Rect{0, 0, 1280, 720}));
    EXPECT_EQ(canvas.state_count(), depth);
    EXPECT_EQ(canvas.state().transform.e, 3.0f);
}

TEST(DrawShot, PanesAreScissoredCulledAndDrawnAboutTheirAnchorsAfterTheBase) {
    auto canvas = scene_test::make_canvas();
    const std::size_t depth = canvas.state_count();
    const shot::Shot half = live_split(wide, base, two, 0.5f);
    const auto &split = std::get<shot::Split>(half);
    const auto seen = draw_recorded(half, canvas);
    // The half open split is still closing over the base view, so there are three scene calls: the
    // base, then the two panes.
    ASSERT_EQ(seen.size(), 3u);
    // The base first, unscissored, then each pane.
    EXPECT_FALSE(seen[0].scissored);
    EXPECT_EQ(seen[0].camera.rotor, base.view().rotor);
    for (std::size_t i = 0; i < 2; ++i) {
        const Seen &pane = seen[i + 1];
        EXPECT_TRUE(pane.scissored);
        EXPECT_EQ(pane.transform.a, 1.0f); // back to the call's transform, moved to the anchor
        EXPECT_EQ(pane.transform.e, split.panes[i].anchor.x);
        EXPECT_EQ(pane.transform.f, split.panes[i].anchor.y);
        EXPECT_EQ(pane.camera.rotor, split.panes[i].shot.view().rotor);
        EXPECT_EQ(pane.camera.layer, two[i].layer); // the pane's own layer replaces the default
    }
    // The first pane (left of its pushed edge at u = −772.3) reaches the window's left side only: its
    // culling box is its bounding box clipped to the window.
    const zoomfray::cull::Rect left = seen[1].reach;
    EXPECT_EQ(left[0], 0.0f);
    EXPECT_EQ(left[1], 0.0f);
    EXPECT_EQ(left[3], 720.0f);
    const float edge = split.panes[0].pane.right;
    // The right end of the box comes from the pane's corner at -772.32 across and -4096 along the
    // slanted frame, which lies far above the window: 640 - 753.7 + 893.9 = 780.2. The box is
    // taken from the whole pane and so is wider than the part the scissor leaves visible.
    EXPECT_NEAR(left[2], 640.0f + edge * std::cos(0.22f) + 4096.0f * std::sin(0.22f), 0.05f);
    // Scissor, culling area and state depth must all be back to what they were, because the same
    // canvas is used again for the next shot.
    EXPECT_EQ(canvas.state_count(), depth);
    EXPECT_FALSE(canvas.state().scissor);
    EXPECT_EQ(zoomfray::cull::reach(canvas), (zoomfray::cull::Rect{0, 0, 1280, 720}));
    // Fully open: no base view.
    EXPECT_EQ(draw_recorded(live_split(wide, base, two, 1.0f), canvas).size(), 2u);
}

} // namespace split_geometry

