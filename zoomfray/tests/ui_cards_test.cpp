// Fighter cards and the level run's card, on the recording renderer.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include <testkit/services.hpp>
#include <zoomfray/character/character.hpp>
#include <zoomfray/run/run.hpp>
#include <zoomfray/shell/shell.hpp>
#include <zoomfray/ui/fonts.hpp>
#include <zoomfray/ui/layout/panels.hpp>
#include <zoomfray/ui/screens/card.hpp>
#include <zoomfray/ui/screens/player_card.hpp>
#include <zoomfray/ui/theme.hpp>

#include "scene_fixture.hpp"

namespace {

namespace screens = zoomfray::ui::screens;
namespace card = zoomfray::ui::screens::card;
namespace theme = zoomfray::ui::theme;
using screens::Frame;
using zoomfray::ui::layout::Rect;

// Cards are checked at three levels: the pure functions for text, ink, pips, pulse and layout;
// whole cards drawn on a recording canvas, where shapes are told apart by fill colour or stroke
// width; and player_card, which builds a card from a shell and a run. The drawing tests start from
// plain_card and set just the fields they look at, so each count rests on what that bare card
// already draws. Most use placeholder font ids; the last test loads real fonts because it measures
// the text itself.
Frame fontless(float time = 0.0f) {
    return Frame{{pictor::text::FontId{7, 7}, pictor::text::FontId{8, 8}}, 1280, 720, time, 1.0f};
}

// The expected pixel values below follow from this size, such as 0.22 × 108 = 23.76, so changing
// it means working them out again.
const Rect rect{100, 500, 279, 108};

// Counts fills whose four channels all match, alpha included; strokes of the same colour are left
// out.
std::size_t fills_colored(const scene_test::RecordingCanvas &canvas, std::array<float, 4> color) {
    std::size_t n = 0;
    for (const auto &d : scene_test::draws(canvas)) {
        const auto c = scene_test::solid_color(d);
        bool same = d.kind == scene_test::Kind::Fill;
        for (std::size_t i = 0; i < 4; ++i) {
            same = same && std::fabs(c[i] - color[i]) < 1e-4f;
        }
        n += same ? 1 : 0;
    }
    return n;
}

// Slot 1's blue colours the strip and the tag, so red, orange and gold fills appear only when a
// test sets a field that draws them.
card::Card plain_card() {
    card::Card c;
    c.slot = 1;
    c.name = "Gummet";
    c.vitals = card::Vitals::out();
    return c;
}

TEST(Card, DamageTextAndColour) {
    // Rounded to the nearest whole percent, not cut off: 49.6 gives 50 and 149.4 gives 149.
    EXPECT_EQ(card::damage_text(49.6f), "50%");
    EXPECT_EQ(card::damage_text(0.0f), "0%");
    EXPECT_EQ(card::damage_text(149.4f), "149%");
    struct Case {
        card::Vitals vitals;
        theme::Packed ink;
    };
    // The ink runs from white at 0 to red at 150 and is held at both ends, so -4 looks like 0 and
    // 400 like 150. The flag in the last case replaces that scale with the muted ink.
    for (const Case &c : {Case{card::Vitals::damage(0, false), theme::pack(242, 240, 255)},
                          Case{card::Vitals::damage(-4, false), theme::pack(242, 240, 255)},
                          Case{card::Vitals::damage(150, false), theme::pack(240, 64, 92)},
                          Case{card::Vitals::damage(400, false), theme::pack(240, 64, 92)},
                          Case{card::Vitals::damage(80, true), theme::pack(96, 92, 128)}}) {
        EXPECT_EQ(card::damage_ink(c.vitals), c.ink) << c.vitals.percent;
    }
    EXPECT_EQ(card::score_text(-3), "Score -3");
    EXPECT_EQ(card::score_text(12), "Score 12");
}

TEST(Card, StocksShowAtMostFiveHearts) {
    const auto red = scene_test::rgba(240, 64, 92);
    // Each pair is the stocks given and the hearts expected; the case of 0 also shows that nothing
    // else on the card is filled in this red.
    for (const auto &[stocks, hearts] : {std::pair{7, 5}, std::pair{3, 3}, std::pair{0, 0}}) {
        card::Card c = plain_card();
        c.tally = card::Tally::of_stocks(std::uint8_t(stocks));
        auto canvas = scene_test::make_canvas();
        card::draw(canvas, fontless(), rect, c);
        EXPECT_EQ(fills_colored(canvas, red), std::size_t(hearts)) << stocks;
    }
    // Vitals hearts: two full of three, white while flashing, the third muted.
    card::Card c = plain_card();
    c.vitals = card::Vitals::hearts(2, 3, true);
    auto canvas = scene_test::make_canvas();
    card::draw(canvas, fontless(), rect, c);
    EXPECT_EQ(fills_colored(canvas, scene_test::rgba(242, 240, 255)), 3u); // two hearts and the speed mark
    // The flash replaces the red of the full hearts instead of being drawn over it.
    EXPECT_EQ(fills_colored(canvas, red), 0u);
}

TEST(Card, DashPipsLightUpToTheChargesLeft) {
    // The arguments are the charges left and the number of pips. The result has one state per pip,
    // so 4 charges on 3 pips light them all and add none.
    EXPECT_EQ(card::pip_states(4, 3), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(card::pip_states(1, 3), (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(card::pip_states(2, 0).empty());
    const auto orange = scene_test::rgba(255, 138, 30);
    struct Case {
        // At most three pips are drawn: 5 dashes with 4 left give 3 lit and 3 outlined, while 2
        // dashes with 1 left give 1 lit and 2 outlined.
        std::size_t dashes, left, lit, outlines;
    };
    for (const Case &k : {Case{5, 4, 3, 3}, Case{2, 1, 1, 2}, Case{0, 0, 0, 0}}) {
        card::Card c = plain_card();
        c.dashes = k.dashes;
        c.dashes_left = k.left;
        auto canvas = scene_test::make_canvas();
        card::draw(canvas, fontless(), rect, c);
        EXPECT_EQ(fills_colored(canvas, orange), k.lit) << k.dashes;
        std::size_t outlines = 0;
        for (const auto &d : scene_test::draws(canvas)) {
            // The comparison adds 0 or 1; a width of 1.5 is what picks out the pip outlines among
            // the strokes.
            outlines +=
                d.kind == scene_test::Kind::Stroke && std::fabs(scene_test::stroke_width(d) - 1.5f) < 1e-3f;
        }
        EXPECT_EQ(outlines, k.outlines + 1) << k.dashes; // and the panel's top light
    }
    // The pips sit side by side, 3 px apart, centred on the dash line.
    const card::Layout at = card::layout_of(rect);
    const Rect p0 = card::pip_rect(at, 0);
    const Rect p1 = card::pip_rect(at, 1);
    EXPECT_FLOAT_EQ(p1.x - p0.x, p0.w + 3.0f);
    // The dash line lies at 0.74 of the height, here 500 + 79.92 = 579.92.
    EXPECT_FLOAT_EQ(p0.y + p0.h / 2, rect.y + 0.74f * rect.h);
    EXPECT_FLOAT_EQ(p0.w, 22.0f);
}

TEST(Card, LayoutFollowsTheRectangle) {
    const card::Layout at = card::layout_of(rect);
    // The insets are multiples of this length plus fixed pixels. The tally point, for example, is
    // 379 - 0.45 × 23.76 - 10 = 358.31.
    const float s = 23.76f; // 0.22 × 108
    EXPECT_NEAR(at.tally.x, rect.x + rect.w - 0.45f * s - 10.0f, 1e-3f);
    EXPECT_NEAR(at.vitals.x, rect.x + 0.55f * s + 18.0f, 1e-3f);
    EXPECT_NEAR(at.super_bar.x + at.super_bar.w, rect.x + 0.52f * rect.w, 1e-3f);
    // The speed bar's overflow (1.35 times its width) stays inside the card.
    EXPECT_LE(at.speed_bar.x + 1.35f * at.speed_bar.w, rect.x + rect.w - 0.74f * s - 10.0f + 1e-3f);
    EXPECT_NEAR(at.charge_bar.x + at.charge_bar.w, rect.x + rect.w - 0.19f * s - 10.0f, 1e-3f);
}

TEST(Card, SuperMeterColoursAndPulse) {
    EXPECT_FLOAT_EQ(card::super_label_alpha(card::SuperState::Charging, 0.3f), 1.0f);
    const float pi = std::numbers::pi_v<float>;
    // A pulse of 0.8 + 0.2 × sin(5t) has its lowest and highest points at these two times, where
    // 5t is -π/2 and π/2.
    EXPECT_NEAR(card::super_label_alpha(card::SuperState::Ready, -pi / 10), 0.6f, 1e-5f);
    EXPECT_NEAR(card::super_label_alpha(card::SuperState::Ready, pi / 10), 1.0f, 1e-5f);
    // Active is held only to its range, not to a set rhythm, so its pulse can be retuned without
    // touching this test.
    for (float t = 0; t < 3; t += 0.07f) {
        const float a = card::super_label_alpha(card::SuperState::Active, t);
        EXPECT_GE(a, 0.6f - 1e-6f);
        EXPECT_LE(a, 1.0f + 1e-6f);
    }
    const auto blue = scene_test::rgba(64, 144, 240);
    const auto gold = scene_test::rgba(255, 208, 64);
    card::Card c = plain_card();
    c.super_meter = card::SuperMeter{0.5f, card::SuperState::Charging};
    auto charging = scene_test::make_canvas();
    card::draw(charging, fontless(), rect, c);
    // The strip, the tag and the fill in slot 1's colour; nothing gold.
    EXPECT_EQ(fills_colored(charging, blue), 3u);
    EXPECT_EQ(fills_colored(charging, gold), 0u);
    c.super_meter = card::SuperMeter{1.0f, card::SuperState::Ready};
    auto ready = scene_test::make_canvas();
    card::draw(ready, fontless(), rect, c);
    // One blue fill fewer than while charging: the meter's fill has turned gold, and the strip and
    // tag keep the slot's colour.
    EXPECT_EQ(fills_colored(ready, blue), 2u);
    EXPECT_EQ(fills_colored(ready, gold), 1u);
}

TEST(Card, ChargeMeterFlashAndFull) {
    card::Card c = plain_card();
    c.charge = card::Charge{0.5f, 0.5f, false};
    auto canvas = scene_test::make_canvas();
    // Drawing must restore as many canvas states as it saves, or its transforms and clipping would
    // carry over to whatever is drawn next.
    const std::size_t depth = canvas.state_count();
    card::draw(canvas, fontless(), rect, c);
    EXPECT_EQ(canvas.state_count(), depth);
    EXPECT_EQ(fills_colored(canvas, scene_test::rgba(255, 232, 200)),
              1u); // the charge; speed 0 fills nothing
    // The flash outline: gold at half alpha, grown by (1 − 0.5) × 4 + 2 = 4 px each side.
    const card::Layout at = card::layout_of(rect);
    // The checks in the loop run only on a matching stroke, so without this flag they would pass
    // when no outline was drawn.
    bool outline = false;
    for (const auto &d : scene_test::draws(canvas)) {
        // The width of 2.5 sets the flash outline apart from the 1.5 px outlines.
        if (d.kind == scene_test::Kind::Stroke && std::fabs(scene_test::stroke_width(d) - 2.5f) < 1e-3f) {
            outline = true;
            EXPECT_NEAR(scene_test::solid_color(d)[3], 0.5f, 0.01f);
            const auto box = scene_test::box_of(d.vertices);
            // The stroke is centred on its path, so half its width, 1.25, lies outside the 4 px of
            // growth.
            EXPECT_NEAR(box.min_x, at.charge_bar.x - 4.0f - 1.25f, 1.0f);
        }
    }
    EXPECT_TRUE(outline);
    c.charge = card::Charge{0.7f, 0.0f, true};
    auto full = scene_test::make_canvas();
    card::draw(full, fontless(), rect, c);
    // Gold comes from the full flag, not from the amount, which is only 0.7 here.
    EXPECT_EQ(fills_colored(full, scene_test::rgba(255, 208, 64)), 1u); // the full bar
}

TEST(PlayerCard, HeartsNameAndPlace) {
    std::vector<zoomfray::shell::Fighter> fighters;
    fighters.push_back(zoomfray::shell::Fighter::create(zoomfray::roster::ROSTER[2], vellum::Shapes{}));
    zoomfray::shell::Shell shell(std::move(fighters), {}, std::nullopt,
                                 std::make_unique<testkit::RecordingAudio>(),
                                 std::make_unique<testkit::RecordingEffects>(), {});
    shell.gauges[0] = 0.75f;
    zoomfray::run::Run run(zoomfray::world::World{},
                           zoomfray::character::Character({0, 0}, vellum::Shapes{}));
    run.combat.hits = 3;
    run.combat.max_hits = 4;
    run.combat.grace = 0.5f;
    const float pi = std::numbers::pi_v<float>;
    // The blink follows the clock: with grace left, the hearts flash at -π/24 and not at π/24, so
    // the two times land in opposite halves of the blink.
    const auto blinking = screens::player_card(fontless(-pi / 24), shell, run);
    ASSERT_TRUE(blinking.has_value());
    EXPECT_EQ(blinking->vitals, card::Vitals::hearts(3, 4, true));
    EXPECT_EQ(blinking->name, shell.fighters[0].name);
    EXPECT_FLOAT_EQ(blinking->speed, 0.75f);
    // A level run has neither stocks nor a score, so its card carries no tally and no super meter.
    EXPECT_EQ(blinking->tally, card::Tally::none());
    EXPECT_FALSE(blinking->super_meter.has_value());
    EXPECT_EQ(blinking->dashes, std::size_t(run.characters[0].settings.stand.dash_charges));
    EXPECT_FALSE(screens::player_card(fontless(pi / 24), shell, run)->vitals.flash);
    run.combat.grace = 0.0f;
    // This is the time that flashed before, so the missing flash is due to the grace having run
    // out.
    EXPECT_FALSE(screens::player_card(fontless(-pi / 24), shell, run)->vitals.flash);
    // The list holds a single fighter, so index 5 is past its end; the card is still made, with an
    // empty name.
    shell.fighter = 5;
    EXPECT_TRUE(screens::player_card(fontless(), shell, run)->name.empty());

    // One row of cards: the first; two rows of two: the first of the bottom row.
    EXPECT_EQ(screens::player_card_rect(fontless()), zoomfray::ui::layout::hud_cards({1280, 720})[0]);
    Frame narrow = fontless();
    narrow.width = 1000;
    EXPECT_EQ(screens::player_card_rect(narrow), zoomfray::ui::layout::hud_cards({1000, 720})[2]);

    // Without a character there is no card to build, and the drawing call must then leave the
    // canvas untouched.
    run.characters.clear();
    EXPECT_FALSE(screens::player_card(fontless(), shell, run).has_value());
    auto canvas = scene_test::make_canvas();
    screens::draw_player_card(canvas, fontless(), shell, run);
    EXPECT_TRUE(scene_test::draws(canvas).empty());
}

} // namespace

namespace {

TEST(Card, ANegativeScoreEndsAtTheTallyPoint) {
    auto canvas = scene_test::make_canvas();
    zoomfray::ui::Ui ui;
    // The ids belong to fonts loaded into this canvas, so the same canvas has to be used for
    // drawing and for measuring.
    const auto fonts = ui.fonts(canvas);
    ASSERT_TRUE(fonts.has_value());
    const Frame frame{{fonts->light, fonts->extra_bold}, 1280, 720, 0, 1};
    card::Card c = plain_card();
    // An empty name and zero hearts keep those parts from adding text, which makes the order of
    // the remaining texts known.
    c.name = "";
    c.vitals = card::Vitals::hearts(0, 0, false);
    c.tally = card::Tally::of_score(-3);
    card::draw(canvas, frame, rect, c);
    std::vector<scene_test::Box> texts;
    for (const auto &command : canvas.commands()) {
        if (std::holds_alternative<pictor::renderer::kind::Triangles>(command.kind) &&
            command.triangles_range) {
            const auto &r = *command.triangles_range;
            // The range is an offset and a count into the vertex list shared by all commands, so
            // each box covers one text, in drawing order.
            texts.push_back(scene_test::box_of(std::span(canvas.vertices()).subspan(r.first, r.count)));
        }
    }
    // The tag, the score, DASH and SPEED.
    ASSERT_EQ(texts.size(), 4u);
    const card::Layout at = card::layout_of(rect);
    // The score is right-aligned, so its right edge meets the tally point however long the number
    // is.
    EXPECT_NEAR(texts[1].max_x, at.tally.x, 2.0f);
    // This style has to agree with the one the card uses for its score, or the measured width
    // below would differ from the drawn one; 16.2 is 0.15 × 108.
    const zoomfray::ui::screens::TextStyle score{
        16.2f, theme::pack(156, 152, 192), pictor::paint::Align::Right, zoomfray::ui::screens::Face::Light};
    // Comparing widths checks that the whole string was drawn, minus sign included, and not just
    // that its end is in place.
    EXPECT_NEAR(texts[1].max_x - texts[1].min_x, frame.measure(canvas, "Score -3", score), 3.0f);
    EXPECT_NEAR((texts[1].min_y + texts[1].max_y) / 2, at.tally.y, 3.0f);
}

} // namespace
