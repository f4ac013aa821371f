// The level run's HUD: the lesson panel and its key caps, the campaign panels' medal pace, the layer
// hints' placement and colours, the layer flash and the combat HUD, on the recording renderer.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <testkit/services.hpp>
#include <zoomfray/character/character.hpp>
#include <zoomfray/run/run.hpp>
#include <zoomfray/shell/shell.hpp>
#include <zoomfray/ui/fonts.hpp>
#include <zoomfray/ui/screens/chrome.hpp>
#include <zoomfray/ui/screens/combat_hud.hpp>
#include <zoomfray/ui/screens/course_hud.hpp>
#include <zoomfray/ui/screens/hud.hpp>
#include <zoomfray/ui/screens/layer_hints.hpp>
#include <zoomfray/ui/screens/lessons.hpp>
#include <zoomfray/ui/theme.hpp>

#include "scene_fixture.hpp"

namespace {

namespace screens = zoomfray::ui::screens;
namespace theme = zoomfray::ui::theme;
using quadrel::vector::Vector;
using screens::Frame;
using zoomfray::shell::Medal;

// The font ids belong to no font registered with a canvas, so text draws nothing and a test can
// count the shapes alone.
Frame fontless(float width = 1280, float height = 720) {
    return Frame{{pictor::text::FontId{7, 7}, pictor::text::FontId{8, 8}}, width, height, 0.0f, 1.0f};
}

// The glyph runs the canvas drew, one per text.
std::size_t text_count(const pictor::Canvas &canvas) {
    std::size_t n = 0;
    for (const auto &command : canvas.commands()) {
        // Adds 0 or 1 for each command: text is drawn as triangles with a range, so both parts
        // must hold for a command to count.
        n += std::holds_alternative<pictor::renderer::kind::Triangles>(command.kind) &&
             command.triangles_range;
    }
    return n;
}

const std::array<float, 4> orange = scene_test::rgba(255, 138, 30);

zoomfray::world::World two_layers() {
    zoomfray::world::World world;
    // A default world has a single layer; a copy of it gives the two that the layer hints and the
    // layer flash need in order to show.
    world.layers.push_back(world.layers.front());
    return world;
}

TEST(HudLessons, TheTableTheBadgeAndTheHeading) {
    const auto first = screens::lesson(0);
    ASSERT_TRUE(first.has_value());
    // Lessons count from 0 in the code and from 1 on the badge, so index 18 is the last of the 19.
    EXPECT_EQ(screens::lesson_badge(0), "LESSON 1 / 19");
    EXPECT_EQ(first->title, "Run");
    EXPECT_EQ(first->instruction, "Hold Left or Right to run");
    EXPECT_EQ(std::vector<std::string_view>(first->caps.begin(), first->caps.end()),
              (std::vector<std::string_view>{"Left", "Right", "D-pad"}));
    EXPECT_EQ(screens::lesson_heading(*first, 0.0f), "Run");
    // A second argument above zero swaps the title for the praise; at zero the title shows.
    EXPECT_EQ(screens::lesson_heading(*first, 0.4f), "Nice!");
    struct Case {
        std::size_t i;
        std::string_view title;
        std::vector<std::string_view> caps;
    };
    for (const Case &c :
         std::vector<Case>{{6, "Wave dash", {"Down", "Right", "1", "A"}},
                           {14, "Wall rebound", {"2", "3", "Pad B", "Pad Y"}},
                           {15, "Switch layer", {"PgUp", "PgDn", "R-stick up", "R-stick down"}},
                           {18, "Special", {"L", "C", "LT"}}}) {
        const auto l = screens::lesson(c.i);
        ASSERT_TRUE(l.has_value()) << c.i;
        EXPECT_EQ(l->title, c.title);
        EXPECT_EQ(std::vector<std::string_view>(l->caps.begin(), l->caps.end()), c.caps) << c.i;
    }
    EXPECT_EQ(screens::lesson_badge(18), "LESSON 19 / 19");
    // One past the last index is an empty result, not an error; the panel shows its closing words
    // for it.
    EXPECT_FALSE(screens::lesson(19).has_value());
}

TEST(HudLessons, CapWidthsAndTheCentredRow) {
    EXPECT_FLOAT_EQ(screens::keycap_width(11.9f), 36.0f); // under 12 px: the minimum
    // A cap is its text plus 24 px: 30 + 24 = 54, while 11.9 + 24 = 35.9 is raised to 36.
    EXPECT_FLOAT_EQ(screens::keycap_width(30.0f), 54.0f);
    EXPECT_FLOAT_EQ(screens::hint_key_width(31.9f), 52.0f); // under 32 px: the minimum
    // A hint key is its text plus 20 px: 50 + 20 = 70, while 31.9 + 20 = 51.9 is raised to 52.
    EXPECT_FLOAT_EQ(screens::hint_key_width(50.0f), 70.0f);
    const std::vector<float> widths{36.0f, 54.0f, 40.0f};
    const auto lefts = screens::keycap_lefts(widths, 640.0f);
    ASSERT_EQ(lefts.size(), 3u);
    // The caps add up to 130 and the two gaps of 8 to 16, so the row is 146 wide and starts 73
    // left of the centre, at 567.
    EXPECT_FLOAT_EQ(lefts[0], 640.0f - (130.0f + 16.0f) / 2.0f);
    // Each cap starts one width and one gap after the last: 567 + 36 + 8 = 611, then 611 + 54 + 8
    // = 673.
    EXPECT_FLOAT_EQ(lefts[1], lefts[0] + 44.0f);
    EXPECT_FLOAT_EQ(lefts[2], lefts[1] + 62.0f);
    // The right end, 673 + 40 = 713, lies as far from the centre as the left end does.
    EXPECT_FLOAT_EQ(lefts[2] + 40.0f - 640.0f, 640.0f - lefts[0]);
}

TEST(HudLessons, ThePanelOfALessonAndOfTheEnd) {
    // Each canvas registers the fonts afresh from its own copy of the UI.
    const zoomfray::ui::Ui fresh;
    const auto panel = [&](std::size_t i) {
        auto c = scene_test::make_canvas();
        zoomfray::ui::Ui ui = fresh;
        const auto fonts = ui.fonts(c);
        // An EXPECT, since an ASSERT returns without a value and cannot be used in a lambda that
        // returns a canvas.
        EXPECT_TRUE(fonts.has_value());
        const Frame frame{{fonts->light, fonts->extra_bold}, 1280, 720, 0, 1};
        screens::draw_lesson_panel(c, frame, i, 0.0f);
        return c;
    };
    // Lesson 0: the badge, the heading and its shadow, the instruction and three captions; the
    // selected panel's edge and three cap outlines; the badge and the selected strip in orange, the
    // progress bar empty.
    const auto first = panel(0);
    // Counting texts works here because the fonts are registered; with the fontless frame there
    // would be none.
    EXPECT_EQ(text_count(first), 7u);
    EXPECT_EQ(scene_test::count_colored(first, scene_test::Kind::Stroke, orange), 4u);
    EXPECT_EQ(scene_test::count_colored(first, scene_test::Kind::Fill, orange), 2u);
    // Half way the bar fills.
    EXPECT_EQ(scene_test::count_colored(panel(10), scene_test::Kind::Fill, orange), 3u);
    // Past the last lesson: the closing words (the first leaning, with its shadow), nothing else.
    const auto done = panel(19);
    EXPECT_EQ(text_count(done), 3u);
    EXPECT_EQ(scene_test::count_colored(done, scene_test::Kind::Stroke, orange), 1u); // the panel's edge
    EXPECT_EQ(scene_test::count_colored(done, scene_test::Kind::Fill, orange), 1u);   // the panel's strip
}

TEST(HudCourse, TheMedalPaceAndTheTime) {
    EXPECT_EQ(screens::format_time(75.5f), "1:15.50");
    zoomfray::course::Course course;
    course.gold = 10.0f;
    course.silver = 20.0f;
    course.bronze = 40.0f;
    struct Case {
        float elapsed;
        std::optional<Medal> medal;
        float par;
        float fill;
        std::uint8_t badge;
        theme::Packed bar;
    };
    // The pace is the best medal still within reach, and the fill is the share of its par that is
    // left: at 15 s silver gives (20 - 15) / 20 = 0.25. Past bronze there is no medal, but bronze
    // stays the par, so at 50 s the fill is (40 - 50) / 40 = -0.25 and the badge is 255.
    for (const Case &c :
         std::vector<Case>{{5.0f, Medal::Gold, 10.0f, 0.5f, 0, theme::pack(255, 200, 50)},
                           {15.0f, Medal::Silver, 20.0f, 0.25f, 1, theme::pack(200, 210, 224)},
                           {30.0f, Medal::Bronze, 40.0f, 0.25f, 2, theme::pack(208, 128, 72)},
                           {50.0f, std::nullopt, 40.0f, -0.25f, 255, theme::pack(96, 92, 128)}}) {
        const screens::MedalPace pace = screens::medal_pace(course, c.elapsed);
        EXPECT_EQ(pace.medal, c.medal) << c.elapsed;
        EXPECT_FLOAT_EQ(pace.par, c.par) << c.elapsed;
        EXPECT_FLOAT_EQ(pace.fill, c.fill) << c.elapsed;
        EXPECT_EQ(pace.badge(), c.badge) << c.elapsed;
        EXPECT_EQ(pace.bar_color(), c.bar) << c.elapsed;
    }
    course.bronze = 0.0f;
    course.silver = -1.0f;
    course.gold = -2.0f;
    // Bronze is the par left at 3 s, and it is 0; the fill is then fixed at 0 instead of dividing
    // by it.
    EXPECT_FLOAT_EQ(screens::medal_pace(course, 3.0f).fill, 0.0f); // no par above 0
}

TEST(HudHints, TheBoxStaysBetweenTheTopAndTheCards) {
    EXPECT_NEAR(screens::hint_bottom({1280, 720}), 491.2f, 1e-3f);
    // The box would sit 40 px above its marker, at 60, but is kept at 130 or lower.
    EXPECT_NEAR(screens::hint_top(100.0f, screens::hint_bottom({1280, 720}), 0.0f), 130.0f, 1e-3f);
    // The marker would put the top at 560; the bottom limit allows 491.2 less the box's 40 px,
    // which is 451.2.
    EXPECT_NEAR(screens::hint_top(600.0f, 491.2f, 0.0f), 451.2f, 1e-3f);
    // The bob is added after the limits are applied, so at its peak it moves the box 3 px down
    // from 130.
    EXPECT_NEAR(screens::hint_top(100.0f, 491.2f, 0.25f * std::numbers::pi_v<float>), 133.0f, 1e-3f);
    // A short window puts the bottom above 170: the bottom wins, and nothing aborts.
    const float low = screens::hint_bottom({1000, 350});
    EXPECT_NEAR(low, 166.5f, 1e-3f);
    // The lowest top allowed is 166.5 - 40 = 126.5, which lies above the usual least top of 130.
    // The limits cross, so the order in which they are applied decides the result.
    EXPECT_NEAR(screens::hint_top(300.0f, low, 0.0f), 126.5f, 1e-3f);
    EXPECT_NEAR(screens::hint_top(100.0f, low, 0.0f), 126.5f, 1e-3f);
}

TEST(HudHints, KeysTheirLayersAndTheReachOfTheView) {
    const std::array<float, 4> widths{52.0f, 52.0f, 100.0f, 110.0f};
    const Vector size{1280, 720};
    const auto box = screens::hint_box({640, 300}, size, 0.0f, widths, 0);
    ASSERT_TRUE(box.has_value());
    // The four keys add up to 314, with three gaps of 8 px and 18 px for the separator, which
    // makes 356.
    const float inner = 314.0f + 24.0f + 18.0f;
    // 16 px of padding on either side make the box 388 wide.
    EXPECT_FLOAT_EQ(box->width, inner + 32.0f);
    EXPECT_FLOAT_EQ(box->centre_x, 640.0f);
    EXPECT_FLOAT_EQ(box->top, 260.0f);
    EXPECT_FLOAT_EQ(box->keys[0].left, 640.0f - inner / 2.0f);
    EXPECT_FLOAT_EQ(box->keys[1].left, box->keys[0].left + 60.0f);
    // The second key's slot, with its gap, ends 60 px after its left edge. The separator's line is
    // 5 px further on, and the third key starts after the full 18 px.
    EXPECT_FLOAT_EQ(box->separator_x, box->keys[1].left + 60.0f + 5.0f);
    EXPECT_FLOAT_EQ(box->keys[2].left, box->keys[1].left + 60.0f + 18.0f);
    EXPECT_FLOAT_EQ(box->keys[3].left + box->keys[3].width, 640.0f + inner / 2.0f);
    // On layer 0 the down keys take layer 0's colour; elsewhere the layer below's.
    struct Case {
        std::uint32_t layer;
        std::array<std::uint32_t, 4> key_layers;
    };
    // Keys 0 and 2 go up and take the colour of the layer above; keys 1 and 3 go down and stop at
    // layer 0, so on layer 0 they keep its own colour.
    for (const Case &c : {Case{0, {1, 0, 1, 0}}, Case{1, {2, 0, 2, 0}}, Case{2, {3, 1, 3, 1}}}) {
        const auto b = screens::hint_box({640, 300}, size, 0.0f, widths, c.layer);
        for (std::size_t j = 0; j < 4; ++j) {
            EXPECT_EQ(b->keys[j].caption, screens::hint_captions[j]);
            EXPECT_EQ(b->keys[j].layer, c.key_layers[j]) << "layer " << c.layer << " key " << j;
        }
    }
    // Near the view's sides the box keeps 16 px inside; 200 px past them there is none.
    EXPECT_FLOAT_EQ(screens::hint_box({-200, 300}, size, 0, widths, 0)->centre_x, box->width / 2 + 16.0f);
    EXPECT_FLOAT_EQ(screens::hint_box({1479, 300}, size, 0, widths, 0)->centre_x,
                    1280 - box->width / 2 - 16.0f);
    // The reach includes -200 on the left but leaves out 1480 on the right, where 1479 is still
    // in.
    EXPECT_FALSE(screens::hint_box({-200.5f, 300}, size, 0, widths, 0).has_value());
    EXPECT_FALSE(screens::hint_box({1480, 300}, size, 0, widths, 0).has_value());
    // A NaN position must give no box, since it would otherwise spread into each coordinate
    // derived from it.
    EXPECT_FALSE(screens::hint_box({NAN, 300}, size, 0, widths, 0).has_value());
}

TEST(HudHints, OnlyHintsOfThePlayersLayerShowWithTheirOutlines) {
    zoomfray::world::World world = two_layers();
    // Both hints sit at the same place on different layers, so the layer alone decides which one
    // is drawn. The player starts on layer 0.
    world.markers.hints.push_back({{{0, 0}, 0}});
    world.markers.hints.push_back({{{0, 0}, 1}});
    zoomfray::run::Run run(world, zoomfray::character::Character({0, 0}, vellum::Shapes{}));
    auto canvas = scene_test::make_canvas();
    screens::draw_hints(canvas, fontless(), run);
    const auto layer_color = [](std::uint32_t layer) {
        const theme::Packed c = theme::layer_color(layer);
        return scene_test::rgba(theme::red(c), theme::green(c), theme::blue(c));
    };
    // Layer 1's hint has down keys in layer 0's colour too, so drawing it as well would make four
    // outlines here instead of two.
    EXPECT_EQ(scene_test::count_colored(canvas, scene_test::Kind::Stroke, layer_color(0)),
              2u); // PgDn, R-stick down
    EXPECT_EQ(scene_test::count_colored(canvas, scene_test::Kind::Stroke, layer_color(1)),
              2u); // PgUp, R-stick up
}

TEST(HudLayerTint, FlashesOnlyInAWorldOfLayers) {
    // With a single layer there is nothing to switch to, so even a full flash stays invisible.
    EXPECT_EQ(screens::layer_tint_alpha(1, 0.35f), 0);
    EXPECT_EQ(screens::layer_tint_alpha(2, 0.35f), 48);
    // The alpha falls in a straight line with the time left: half of 0.35 s gives half of 48.
    EXPECT_EQ(screens::layer_tint_alpha(2, 0.175f), 24);
    EXPECT_EQ(screens::layer_tint_alpha(3, 0.0f), 0);
    EXPECT_EQ(screens::layer_tint_alpha(3, -1.0f), 0);
    // NaN counts as no flash; turning it into an integer alpha would be undefined.
    EXPECT_EQ(screens::layer_tint_alpha(3, NAN), 0);

    zoomfray::run::Run run(zoomfray::world::World{},
                           zoomfray::character::Character({0, 0}, vellum::Shapes{}));
    // Set by hand, so that the number of layers is the only thing that can keep the flash from
    // being drawn.
    run.switched_flash = 0.35f;
    auto single = scene_test::make_canvas();
    screens::draw_layer_tint(single, {1280, 720}, run);
    EXPECT_TRUE(scene_test::draws(single).empty());

    zoomfray::run::Run layered(two_layers(), zoomfray::character::Character({0, 0}, vellum::Shapes{}));
    layered.switched_flash = 0.35f;
    auto tinted = scene_test::make_canvas();
    screens::draw_layer_tint(tinted, {1280, 720}, layered);
    const auto draws = scene_test::draws(tinted);
    ASSERT_EQ(draws.size(), 1u);
    scene_test::expect_color(scene_test::solid_color(draws[0]), scene_test::rgba(255, 214, 120, 48), 1e-3f);
    const auto box = scene_test::box_of(draws[0].vertices);
    // The tint has to cover the whole view, so its box may reach past the edges but not stop short
    // of them.
    EXPECT_LE(box.min_x, 0.0f);
    EXPECT_GE(box.max_x, 1280.0f);
    EXPECT_GE(box.max_y, 720.0f);
}

TEST(HudCombat, TheComboAndTheBossBar) {
    EXPECT_FALSE(screens::combo_text(0).has_value());
    EXPECT_FALSE(screens::combo_text(1).has_value());
    EXPECT_EQ(screens::combo_text(2), "2 HIT COMBO");
    EXPECT_FLOAT_EQ(screens::combo_size(1.0f), 35.0f);
    // The size grows with the square of the fraction: 28 + 7 × 0.5 × 0.5 = 29.75, so the text
    // shrinks fast at first and then settles.
    EXPECT_FLOAT_EQ(screens::combo_size(0.5f), 29.75f);
    EXPECT_FLOAT_EQ(screens::combo_size(0.0f), 28.0f);
    // A boss whose full health is 0 gives an empty bar instead of dividing by zero.
    EXPECT_FLOAT_EQ(screens::boss_fraction(0, 0), 0.0f);
    EXPECT_FLOAT_EQ(screens::boss_fraction(16, 16), 1.0f);
    EXPECT_FLOAT_EQ(screens::boss_fraction(4, 16), 0.25f);

    const auto drawn = [](const zoomfray::combat::CombatHud &hud) {
        auto canvas = scene_test::make_canvas();
        screens::draw_combat_hud(canvas, fontless(), hud);
        return canvas;
    };
    zoomfray::combat::CombatHud hud;
    hud.combo = 1;
    hud.combo_fraction = 1.0f;
    // A single hit is no combo, so neither text nor bar appears even with the time fraction full.
    EXPECT_TRUE(scene_test::draws(drawn(hud)).empty());

    hud.combo = 2;
    hud.combo_fraction = 0.5f;
    const auto combo = drawn(hud);
    const auto draws = scene_test::draws(combo);
    ASSERT_EQ(draws.size(), 1u); // the bar; the text needs fonts
    const auto bar = scene_test::box_of(draws[0].vertices);
    EXPECT_NEAR(bar.min_x, 1080.0f, 1.0f);
    EXPECT_NEAR(bar.max_x, 1150.0f, 1.0f);

    // Clears the combo, so that the boss bar is the only thing left to draw.
    hud.combo = 0;
    const std::array<float, 4> red = scene_test::rgba(240, 64, 92);
    const std::array<float, 4> track = scene_test::rgba(96, 92, 128);
    hud.boss = std::pair<std::uint8_t, std::uint8_t>{0, 0};
    const auto empty = drawn(hud);
    // The track is drawn even when the bar is empty, and the red part is left out instead of being
    // drawn with no width.
    EXPECT_EQ(scene_test::count_colored(empty, scene_test::Kind::Fill, track), 1u);
    EXPECT_EQ(scene_test::count_colored(empty, scene_test::Kind::Fill, red), 0u);
    hud.boss = std::pair<std::uint8_t, std::uint8_t>{16, 16};
    const auto full = drawn(hud);
    // An ASSERT, so that the loop below has a red bar to measure and cannot pass by finding none.
    ASSERT_EQ(scene_test::count_colored(full, scene_test::Kind::Fill, red), 1u);
    for (const auto &d : scene_test::draws(full)) {
        // Red and green are enough to pick the bar out from the track; the small margin allows for
        // rounding in the colours.
        if (d.kind == scene_test::Kind::Fill && std::fabs(scene_test::solid_color(d)[1] - red[1]) < 2e-3f &&
            std::fabs(scene_test::solid_color(d)[0] - red[0]) < 2e-3f) {
            const auto box = scene_test::box_of(d.vertices);
            // At full health the bar is as wide as its track: 520 px centred in 1280 runs from 380
            // to 900.
            EXPECT_NEAR(box.min_x, 380.0f, 1.0f); // u = 520, v = 380
            EXPECT_NEAR(box.max_x, 900.0f, 1.0f);
        }
    }
}

TEST(Hud, NothingWithoutARunAndTheLessonPanelInTheTutorial) {
    std::vector<zoomfray::shell::Fighter> fighters;
    fighters.push_back(zoomfray::shell::Fighter::create(zoomfray::roster::ROSTER[0], vellum::Shapes{}));
    // The shell starts without a run, which is what the first part of this test needs.
    zoomfray::shell::Shell shell(std::move(fighters), {}, std::nullopt,
                                 std::make_unique<testkit::RecordingAudio>(),
                                 std::make_unique<testkit::RecordingEffects>(), {});
    auto none = scene_test::make_canvas();
    screens::draw_hud(none, fontless(), shell);
    EXPECT_TRUE(scene_test::draws(none).empty());

    shell.run.emplace(zoomfray::world::World{}, zoomfray::character::Character({0, 0}, vellum::Shapes{}));
    // The campaign's time panel (no level is listed, so no name panel) against the tutorial's lesson
    // panel with its orange strip and badge; the player's card under both.
    const std::array<float, 4> plain_strip = scene_test::rgba(80, 74, 144);
    auto campaign = scene_test::make_canvas();
    screens::draw_hud(campaign, fontless(), shell);
    // The same run is drawn again with nothing but the tutorial added, so any difference between
    // the two canvases comes from it.
    shell.tutorial.emplace();
    auto tutorial = scene_test::make_canvas();
    screens::draw_hud(tutorial, fontless(), shell);
    // Comparing the two canvases with each other cancels out the player's card, which both
    // contain, so the test does not depend on how many fills the card uses.
    EXPECT_EQ(scene_test::count_colored(campaign, scene_test::Kind::Fill, plain_strip),
              scene_test::count_colored(tutorial, scene_test::Kind::Fill, plain_strip) + 1);
    EXPECT_EQ(scene_test::count_colored(tutorial, scene_test::Kind::Fill, orange),
              scene_test::count_colored(campaign, scene_test::Kind::Fill, orange) + 2);
}

} // namespace
