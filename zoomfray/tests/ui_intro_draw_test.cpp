// The versus intro's drawing: banners, flash, badges, tags, READY, FIGHT!, the versus card; the outro.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include <pictor_forms/render.hpp>
#include <vellum/assembly.hpp>
#include <vellum/shapes.hpp>
#include <zoomfray/ui/fonts.hpp>
#include <zoomfray/ui/intro/draw.hpp>
#include <zoomfray/ui/intro/layout.hpp>
#include <zoomfray/ui/intro/outro_draw.hpp>
#include <zoomfray/ui/intro/palette.hpp>
#include <zoomfray/ui/theme.hpp>
#include <zoomfray/ui/transition/motion.hpp>

#include "scene_fixture.hpp"

namespace {

namespace theme = zoomfray::ui::theme;
namespace motion = zoomfray::ui::transition::motion;
// Passed as a flash strength below; a NaN compares false with everything, so it needs its own
// case.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

namespace intro = zoomfray::ui::intro;
namespace draw = zoomfray::ui::intro::draw;
namespace palette = zoomfray::ui::intro::palette;
using quadrel::vector::Vector;

// One text draw (glyph quads): where it landed and its colour, straight RGBA.
struct TextDraw {
    scene_test::Box box;
    std::array<float, 4> color;
};

// Collects the glyph quads in drawing order, which the tests rely on: for outlined text the
// outline copies come first and back() is the fill. Text that the canvas draws as paths does not
// appear here, so tests that count text draws must keep the letters small enough for quads.
std::vector<TextDraw> text_draws(const pictor::Canvas &canvas) {
    std::vector<TextDraw> out;
    for (const auto &command : canvas.commands()) {
        const auto *triangles = std::get_if<pictor::renderer::kind::Triangles>(&command.kind);
        if (triangles != nullptr && command.triangles_range) {
            const auto &r = *command.triangles_range;
            out.push_back({scene_test::box_of(std::span(canvas.vertices()).subspan(r.first, r.count)),
                           scene_test::straight(triangles->params.inner_col)});
        }
    }
    return out;
}

float width(const scene_test::Box &b) {
    return b.max_x - b.min_x;
}
float height(const scene_test::Box &b) {
    return b.max_y - b.min_y;
}
Vector middle(const scene_test::Box &b) {
    return {(b.min_x + b.max_x) / 2, (b.min_y + b.max_y) / 2};
}

std::array<float, 4> canvas_color(theme::Packed c) {
    return scene_test::rgba(theme::red(c), theme::green(c), theme::blue(c), theme::alpha(c));
}
// The tolerance of 0.001 is below one step of a colour byte (1/255, about 0.0039), so colours that
// differ by one step in a channel do not match.
bool same_color(const std::array<float, 4> &a, theme::Packed b) {
    const auto e = canvas_color(b);
    for (std::size_t i = 0; i < 4; ++i) {
        if (std::fabs(a[i] - e[i]) > 1e-3f) {
            return false;
        }
    }
    return true;
}
// The draws of one kind in one colour.
std::vector<scene_test::Draw> in_color(const pictor::Canvas &canvas, theme::Packed color,
                                       scene_test::Kind kind = scene_test::Kind::Fill) {
    std::vector<scene_test::Draw> out;
    // Keeps the drawing order, so callers may index the result, as the tag test does with plates[2
    // * i].
    for (auto &d : scene_test::draws(canvas)) {
        if (d.kind == kind && same_color(scene_test::solid_color(d), color)) {
            out.push_back(std::move(d));
        }
    }
    return out;
}

// The UI fonts registered on this canvas.
zoomfray::ui::Fonts fonts_of(pictor::Canvas &canvas) {
    // The Ui lives just for this call, while the ids it returns are used afterwards. They belong
    // to the text context of this canvas, so each test canvas needs its own call.
    zoomfray::ui::Ui ui;
    const auto fonts = ui.fonts(canvas);
    EXPECT_TRUE(fonts.has_value());
    // If registration failed, the expectation above has already reported it; default ids let the
    // test run on instead of reading an empty optional.
    return fonts.value_or(zoomfray::ui::Fonts{});
}

// Builds a match of P1, P2 and so on, entrant i in player colour i and spawning at x = 100 i. No
// entrant has a team until a test sets one.
intro::MatchIntro entrants(std::size_t count) {
    std::vector<intro::Entrant> list;
    intro::Stage stage;
    for (std::size_t i = 0; i < count; ++i) {
        list.push_back({"P" + std::to_string(i + 1), "Gummet", theme::player_color(std::uint32_t(i)), std::nullopt});
        stage.spawns.push_back({float(i) * 100.0f, 0.0f});
    }
    stage.wide = {{0, -40}, 192, 0};
    return intro::MatchIntro::versus(std::move(list), std::move(stage));
}

// A 10 × 20 green box standing on the origin, the way fighters stand on theirs.
const vellum::Shapes &box_figure() {
    // Built once and returned by reference, so the pointers that the tests put into portrait lists
    // stay valid. The callback finds no import, since the text names none. Its pure green fill is
    // what in_color looks for later.
    static const vellum::Shapes shapes = [] {
        auto made = vellum::imports::resolve_imports_with(
            "# Points\na 0 -20\nb 10 -20\nc 10 0\nd 0 0\n# Paths\n## body\nfill 00ff00\ndraw M a L b L c L d Z\n",
            std::nullopt, [](const std::filesystem::path &, bool) { return std::optional<std::string>(); });
        EXPECT_TRUE(made.has_value());
        return made ? std::move(*made) : vellum::Shapes{};
    }();
    return shapes;
}

void card_at(pictor::Canvas &canvas, Vector size, const intro::MatchIntro &match, float clock,
             draw::Portraits portraits = {}) {
    // Works on a copy so that the caller's match keeps its clock. The clock must be set before
    // overlay() is asked, because the overlay is derived from it.
    intro::MatchIntro at = match;
    at.clock = clock;
    draw::draw_card(canvas, fonts_of(canvas), size, at, portraits, at.overlay(), clock);
}

TEST(IntroDraw, BannerSlamsInFromThreeTimesItsSize) {
    std::vector<std::vector<TextDraw>> drawn;
    // The start of the slam, a moment when it has settled, and just before the start.
    for (const float time : {0.0f, 0.14f, -0.01f}) {
        auto canvas = scene_test::make_canvas();
        draw::draw_text_banner(canvas, fonts_of(canvas).extra_bold, {640, 360}, 30, "GO", time, palette::gold);
        drawn.push_back(text_draws(canvas));
    }
    // Twelve outline copies and the fill; nothing before it is shown.
    ASSERT_EQ(drawn[0].size(), 13u);
    ASSERT_EQ(drawn[1].size(), 13u);
    EXPECT_TRUE(drawn[2].empty());
    const TextDraw &big = drawn[0].back();
    const TextDraw &settled = drawn[1].back();
    // Both boxes belong to the fill, the last draw, so the outline's thickness does not disturb
    // the ratio.
    EXPECT_NEAR(width(big.box) / width(settled.box), 3.0f, 0.1f);
    EXPECT_NEAR(middle(settled.box).x, 640.0f, 2.0f);
    EXPECT_NEAR(middle(settled.box).y, 360.0f, 3.0f);
    // At time 0 the banner is already drawn, all thirteen copies, but with alpha 0: it fades in
    // while it shrinks. Before time 0 there are no draws at all.
    EXPECT_EQ(big.color[3], 0.0f);
    EXPECT_EQ(drawn[0].front().color[3], 0.0f);
    scene_test::expect_color(settled.color, canvas_color(palette::gold), 1e-3f);
    scene_test::expect_color(drawn[1].front().color, canvas_color(palette::ink), 1e-3f);
}

TEST(IntroDraw, FlashCoversTheWindowUpToOpaque) {
    // Nothing must be drawn here, not even a transparent rectangle. NaN is in the list because a
    // plain test for strength <= 0 is false for it and would let it through.
    for (const float nothing : {0.0f, -1.0f, nan}) {
        auto canvas = scene_test::make_canvas();
        draw::draw_flash(canvas, {1280, 720}, nothing);
        EXPECT_TRUE(scene_test::draws(canvas).empty()) << nothing;
    }
    // A strength of 2 is held at full alpha; 0.5 gives 127.5, cut to 127.
    for (const auto &[strength, alpha] : {std::pair{2.0f, 255}, std::pair{0.5f, 127}}) {
        auto canvas = scene_test::make_canvas();
        draw::draw_flash(canvas, {1280, 720}, strength);
        const auto drawn = scene_test::draws(canvas);
        ASSERT_EQ(drawn.size(), 1u);
        scene_test::expect_color(scene_test::solid_color(drawn[0]), scene_test::rgba(245, 234, 217, alpha));
        const auto box = scene_test::box_of(drawn[0].vertices);
        // Inequalities, since the smoothed fringe may push the box a little past the window's
        // edges.
        EXPECT_LE(box.min_x, 0.0f);
        EXPECT_GE(box.max_x, 1280.0f);
        EXPECT_LE(box.min_y, 0.0f);
        EXPECT_GE(box.max_y, 720.0f);
    }
}

TEST(IntroDraw, BadgesHangFromThePaneTopCornerTowardItsMiddle) {
    struct Case {
        intro::layout::Pane pane;
        Vector badge;
    };
    // A 36 × 48 pane: its top corner 30 px from the centroid, the badge half-way (15 px); a large pane: 48 px.
    const Vector corner{40, 60};
    // The unit vector from the corner to the pane's centroid at (640, 360). The large pane's badge
    // thus lands at about (82.9, 81.5), 48 px along it.
    const Vector toward = Vector{600, 300} / std::hypot(600.0f, 300.0f);
    // For the small pane the corner is (640 - 18, 360 - 24) = (622, 336), and half of the way (18,
    // 24) to the centroid is (9, 12).
    for (const Case &c : {Case{{-18, 18, -24, 24}, {622 + 9, 336 + 12}},
                          Case{{-600, 600, -300, 300}, corner + toward * 48.0f}}) {
        auto canvas = scene_test::make_canvas();
        intro::shot::Split split{{{std::nullopt, 2, c.pane, {640, 360}, {}}}, {}, {640, 360}, 0.0f, true};
        draw::draw_pane_badges(canvas, fonts_of(canvas), {1280, 720}, split);
        const auto rims = in_color(canvas, palette::ink);
        const auto discs = in_color(canvas, theme::player_color(2));
        ASSERT_EQ(rims.size(), 1u);
        ASSERT_EQ(discs.size(), 1u);
        const Vector at = middle(scene_test::box_of(discs[0].vertices));
        EXPECT_NEAR(at.x, c.badge.x, 0.05f);
        EXPECT_NEAR(at.y, c.badge.y, 0.05f);
        EXPECT_NEAR(width(scene_test::box_of(rims[0].vertices)), 39.0f, 1.1f);
        const auto number = text_draws(canvas);
        ASSERT_EQ(number.size(), 1u);
        EXPECT_NEAR(middle(number[0].box).x, c.badge.x, 2.0f);
        EXPECT_NEAR(middle(number[0].box).y, c.badge.y, 3.0f);
    }
    // A single view has no badges and no frames.
    auto canvas = scene_test::make_canvas();
    // A Single has no panes to decorate, so both calls must leave the canvas empty.
    const intro::shot::Shot single = intro::shot::Single{};
    draw::draw_pane_badges(canvas, fonts_of(canvas), {1280, 720}, single);
    draw::draw_pane_frames(canvas, {1280, 720}, single);
    EXPECT_TRUE(scene_test::draws(canvas).empty());
    EXPECT_TRUE(text_draws(canvas).empty());
}

TEST(IntroDraw, FramesTakeTheEntrantColourAndTheLiveSplitThePlayerColour) {
    const intro::MatchIntro match = entrants(2);
    intro::MatchIntro at = match;
    // At clock 2.0 the intro's camera is in its split phase. The std::get further down depends on
    // this and throws if the shot is a Single.
    at.clock = 2.0f;
    const intro::shot::Shot shot = at.camera({1280, 720});
    auto canvas = scene_test::make_canvas();
    draw::draw_frames(canvas, {1280, 720}, at, shot);
    auto strokes = scene_test::draws(canvas);
    // One stroke for each pane, in pane order, so strokes[1] belongs to the second entrant.
    ASSERT_EQ(strokes.size(), 2u);
    scene_test::expect_color(scene_test::solid_color(strokes[1]),
                             canvas_color(palette::lighten(theme::player_color(1), 0.35f)));
    EXPECT_NEAR(scene_test::stroke_width(strokes[1]), 6.0f, 1e-3f);

    // A pane whose fighter has no entrant falls back to amber; the live split colours by fighter mod 4.
    auto split = std::get<intro::shot::Split>(shot);
    // With two entrants, fighter 5 matches none. In the live split 5 mod 4 = 1 gives player colour
    // 1.
    split.panes[1].fighter = 5;
    auto other = scene_test::make_canvas();
    draw::draw_frames(other, {1280, 720}, at, split);
    draw::draw_pane_frames(other, {1280, 720}, split);
    strokes = scene_test::draws(other);
    // The first two strokes come from draw_frames and the last two from draw_pane_frames; indices
    // 1 and 3 are the changed pane in each.
    ASSERT_EQ(strokes.size(), 4u);
    scene_test::expect_color(scene_test::solid_color(strokes[1]), canvas_color(palette::lighten(palette::amber, 0.35f)));
    scene_test::expect_color(scene_test::solid_color(strokes[3]),
                             canvas_color(palette::lighten(theme::player_color(1), 0.35f)));
}

TEST(IntroDraw, TagsPopInOneAfterAnother) {
    const intro::MatchIntro match = entrants(3);
    const std::vector<Vector> points{{200, 300}, {600, 300}, {1000, 300}};
    const theme::Packed plate = theme::with_alpha_byte(palette::paper, 242);
    // Each tag fills its plate and its pointer in translucent paper.
    for (const auto &[time, shown] : {std::pair{0.0f, 0u}, {0.03f, 1u}, {0.09f, 2u}, {0.15f, 3u}}) {
        auto canvas = scene_test::make_canvas();
        draw::draw_tags(canvas, fonts_of(canvas), match, points, time);
        // Tag i starts at 0.06 i: at 0.09 s tags 0 and 1 are out and tag 2, due at 0.12 s, is not.
        // Each tag counts twice, for its plate and its pointer.
        EXPECT_EQ(in_color(canvas, plate).size(), 2 * shown) << time;
    }
    // Tag i is complete at 0.18 + 0.06 i: as wide as it stays (306.4 px and the fringe of its slanted ends).
    auto settled = scene_test::make_canvas();
    draw::draw_tags(settled, fonts_of(settled), match, points, 5.0f);
    const float full = width(scene_test::box_of(in_color(settled, plate)[0].vertices));
    EXPECT_NEAR(full, 306.4f, 2.0f);
    for (std::size_t i = 0; i < 3; ++i) {
        auto canvas = scene_test::make_canvas();
        draw::draw_tags(canvas, fonts_of(canvas), match, points, 0.18f + 0.06f * float(i));
        const auto plates = in_color(canvas, plate);
        // At least, not exactly: later tags have started while tag i is just complete, and their
        // plates are counted as well.
        ASSERT_GE(plates.size(), 2 * (i + 1));
        // Plate and pointer share a colour and are drawn in that order, so the even entries are
        // the plates.
        const auto box = scene_test::box_of(plates[2 * i].vertices);
        EXPECT_NEAR(width(box), full, 0.01f) << i;
        EXPECT_NEAR(middle(box).x, points[i].x, 0.5f) << i;
        // The sum comes to 3 for each i: at 0.18 + 0.06 i the tags up to i are complete and the
        // remaining 2 - i have started, one text draw per tag.
        EXPECT_EQ(text_draws(canvas).size(), i + 1 + (i < 2 ? 2 - i : 0)) << i;
    }
}

TEST(IntroDraw, TagPositionsFollowThePaneOfTheirFighter) {
    const intro::shot::CameraShot view{{100, 50}, 200, 0};
    const std::vector<Vector> points{{100, 50}, {300, 50}};
    const intro::shot::Shot single = intro::shot::Single{view};
    // 720 px per view unit: a point at the centre sits 1.15 × 32 + 6 world units above the window centre.
    auto at = draw::tag_positions(single, {1280, 720}, 720, points, 32);
    ASSERT_EQ(at.size(), 2u);
    EXPECT_NEAR(at[0].x, 640.0f, 1e-3f);
    // 1.15 × 32 + 6 = 42.8 world units at 720 / 200 = 3.6 px per unit is about 154 px, so y is
    // about 205.9.
    EXPECT_NEAR(at[0].y, 360.0f - 720.0f * (1.15f * 32 + 6) / 200, 1e-3f);
    // 200 world units to the right are 720 px, which puts this tag at x = 1360, outside the
    // window: positions are not clamped to it.
    EXPECT_NEAR(at[1].x, 640.0f + 720.0f, 1e-3f);
    // In a split, fighter 1's pane anchors its own shot; fighter 0 has no pane and takes the base.
    const intro::shot::Split split{{{std::nullopt, 1, {}, {900, 400}, {{300, 50}, 100, 0}}}, view, {640, 360}, 0.22f, false};
    at = draw::tag_positions(split, {1280, 720}, 720, points, 32);
    EXPECT_NEAR(at[0].x, 640.0f, 1e-3f);
    EXPECT_NEAR(at[1].x, 900.0f, 1e-3f);
    // This pane's shot is 100 units high, so the scale is 7.2 px per unit: the tag sits about 308
    // px above the pane's anchor, at y of about 91.8.
    EXPECT_NEAR(at[1].y, 400.0f - 720.0f * (1.15f * 32 + 6) / 100, 1e-3f);
}

TEST(IntroDraw, ReadyUnderlineReachesHalfTheWidthAfterAQuarterSecond) {
    const theme::Packed underline = theme::with_alpha_byte(palette::amber, 229);
    // Draws READY at a given time into its phase and measures the bar, which is found by its
    // colour. Setting the overlay by hand lets the test pick phase_time directly.
    const auto length = [&](float t) {
        auto canvas = scene_test::make_canvas(1280, 300);
        intro::IntroOverlay o;
        o.phase = intro::Phase::Ready;
        o.phase_time = t;
        draw::draw_overlay(canvas, fonts_of(canvas), {1280, 300}, entrants(2), {}, o, 2.7f + t);
        const auto bars = in_color(canvas, underline);
        EXPECT_EQ(bars.size(), 1u);
        EXPECT_EQ(text_draws(canvas).size(), 13u);
        // The parallelogram leans 6 px each way and has a fringe.
        return bars.empty() ? 0.0f : width(scene_test::box_of(bars[0].vertices)) - 12.0f;
    };
    // Half of the 1280 px window.
    EXPECT_NEAR(length(1.0f), 640.0f, 4.0f);
    // Equal lengths at 0.25 s and 1 s show that the growth has ended by then; at 0.1 s the bar
    // must still be clearly shorter.
    EXPECT_NEAR(length(0.25f), length(1.0f), 0.01f);
    EXPECT_LT(length(0.1f), length(1.0f) - 20.0f);
}

TEST(IntroDraw, FightSlamsInAtScaleThreePointFourAndFadesBy085) {
    // With a height of 300 the lettering is 0.26 × 300 = 78 px, and it reaches the canvas as glyph
    // quads that text_draws can count.
    const Vector size{1280, 300};
    auto plain = scene_test::make_canvas(1280, 300);
    // The same word at its resting size, drawn by the same function, so that the ratio below
    // depends on the slam's scale alone and not on the font's metrics.
    draw::outlined_text(plain, fonts_of(plain).extra_bold, "FIGHT!", 0.26f * size.y, palette::gold, palette::ink);
    const auto reference = text_draws(plain);
    ASSERT_EQ(reference.size(), 13u);

    std::vector<std::vector<TextDraw>> fights;
    for (const float t : {0.0f, 0.85f}) {
        auto canvas = scene_test::make_canvas(1280, 300);
        intro::MatchIntro match = entrants(2);
        match.clock = intro::MatchIntro::fight_at + t;
        // The overlay comes from the match's own clock here, and the assertion makes sure that
        // both times fall into the FIGHT! phase.
        const intro::IntroOverlay o = match.overlay();
        ASSERT_EQ(o.phase, intro::Phase::Fight);
        draw::draw_overlay(canvas, fonts_of(canvas), size, match, {}, o, match.clock);
        fights.push_back(text_draws(canvas));
        if (t == 0.0f) {
            // The flash at full strength comes last.
            const auto drawn = scene_test::draws(canvas);
            // Opaque cream as the last draw: at the first instant the flash hides the letters
            // under it.
            scene_test::expect_color(scene_test::solid_color(drawn.back()), canvas_color(palette::cream));
        }
    }
    ASSERT_EQ(fights[0].size(), 13u);
    ASSERT_EQ(fights[1].size(), 13u);
    EXPECT_NEAR(width(fights[0].back().box) / width(reference.back().box), 3.4f, 0.1f);
    EXPECT_NEAR(middle(fights[0].back().box).x, 640.0f, 3.0f);
    // Unlike the banner, FIGHT! is opaque from its first instant.
    scene_test::expect_color(fights[0].back().color, canvas_color(palette::gold), 1e-3f);
    // At 0.85 s the thirteen draws are still issued, but the outline and the fill are both fully
    // transparent.
    EXPECT_EQ(fights[1].back().color[3], 0.0f);
    EXPECT_EQ(fights[1].front().color[3], 0.0f);
}

TEST(VersusCard, OneEntrantGetsOneFullPanelFromAboveAndNoVs) {
    const Vector size{1280, 720};
    auto canvas = scene_test::make_canvas();
    card_at(canvas, size, entrants(1), 0.1f);
    const auto panels = in_color(canvas, theme::with_alpha_byte(palette::darken(theme::player_color(0), 0.32f), 255));
    ASSERT_EQ(panels.size(), 1u);
    const auto box = scene_test::box_of(panels[0].vertices);
    // What is left of the slide at 0.1 s: 2^(-10/3), about 0.099, of a travel of 1.15 × 1280 =
    // 1472 px, so about 146 px. The panel then spans y from about -146 to 574; the half pixels
    // below are its fringe.
    const float lag = std::exp2(-10.0f / 3.0f) * 1.15f * 1280;
    EXPECT_NEAR(box.min_x, -0.5f, 0.6f);
    EXPECT_NEAR(box.max_x, 1280.5f, 0.6f);
    EXPECT_NEAR(box.min_y, -lag - 0.5f, 0.6f);
    EXPECT_NEAR(box.max_y, 720.0f - lag + 0.5f, 0.6f);

    // Where two entrants show "VS" (gold letters and the ring), one shows nothing of it.
    for (const auto &[count, gold] : {std::pair{1u, false}, std::pair{2u, true}}) {
        auto at = scene_test::make_canvas();
        card_at(at, size, entrants(count), 0.6f);
        EXPECT_EQ(!in_color(at, palette::gold).empty(), gold) << count;
        // The ring starts at 0.5 s and lasts 0.45 s, so at 0.6 s it is 0.1 / 0.45 of the way
        // through. Its gold has faded by exactly that eased amount, which lets the colour identify
        // it.
        EXPECT_EQ(!in_color(at, palette::faded(palette::gold, 0.9f * (1 - motion::ease_out(0.1f / 0.45f))),
                            scene_test::Kind::Stroke)
                       .empty(),
                  gold)
            << count;
    }
}

TEST(VersusCard, VsLandsAtItsSizeAtTheSlamAndItsRingIsGoneBy095) {
    const Vector size{1280, 720};
    // Finds the disc behind the letters by its nearly opaque ink; 0 stands for no disc, or more
    // than one.
    const auto disc_width = [&](float clock) {
        auto canvas = scene_test::make_canvas();
        card_at(canvas, size, entrants(2), clock);
        const auto discs = in_color(canvas, palette::faded(palette::ink, 0.96f));
        return discs.size() == 1 ? width(scene_test::box_of(discs[0].vertices)) : 0.0f;
    };
    // The radius is 0.62 × 0.34 × 720, about 151.8 px, so the disc is about 303.6 px wide, plus 1
    // px of fringe.
    EXPECT_NEAR(disc_width(0.5f), 2 * 0.62f * 0.34f * 720 + 1, 0.5f);
    EXPECT_EQ(disc_width(0.3f), 0.0f); // not yet
    const auto rings = [&](float clock) {
        auto canvas = scene_test::make_canvas();
        card_at(canvas, size, entrants(2), clock);
        std::size_t n = 0;
        for (const auto &d : scene_test::draws(canvas)) {
            const auto c = scene_test::solid_color(d);
            // Compares red and green alone, because the ring's alpha changes with the clock and a
            // full colour match would miss it.
            n += d.kind == scene_test::Kind::Stroke && std::fabs(c[0] - 1) < 1e-3f && std::fabs(c[1] - 208.0f / 255) < 1e-3f;
        }
        return n;
    };
    EXPECT_EQ(rings(0.5f), 0u); // u = 0: not yet
    EXPECT_EQ(rings(0.7f), 1u);
    EXPECT_EQ(rings(0.95f), 0u);
}

// The panel polygon in place and its mean height (area over box width).
std::pair<std::vector<Vector>, float> place(std::size_t count, std::size_t i, Vector size) {
    // Takes pane i of the layout and cuts out its polygon around the window's centre, as the
    // panels stand once they have slid in.
    auto polygon = intro::layout::panes(count, size, 0)[i].polygon(size / 2.0f, 0.22f, size);
    float twice = 0, left = INFINITY, right = -INFINITY;
    for (std::size_t k = 0; k < polygon.size(); ++k) {
        const Vector a = polygon[k], b = polygon[(k + 1) % polygon.size()];
        // The shoelace sum gives twice the signed area; its sign depends on the winding, hence the
        // fabs below. For a full 1280 × 720 window the area 921600 over the width 1280 gives a
        // mean height of 720.
        twice += a.x * b.y - b.x * a.y;
        left = std::min(left, a.x);
        right = std::max(right, a.x);
    }
    return {polygon, std::fabs(twice) / 2 / (right - left)};
}

TEST(VersusCard, PortraitsStandOnTheAnchorScaledByThePanelCount) {
    const Vector size{1280, 720};
    for (const auto &[count, factor] : {std::pair{2u, 0.7f}, std::pair{4u, 0.6f}}) {
        // Every panel gets the same green box, so the fills found by colour are exactly the
        // portraits, in panel order.
        const std::vector<const vellum::Shapes *> portraits(count, &box_figure());
        auto canvas = scene_test::make_canvas();
        const float clock = 1.0f;
        card_at(canvas, size, entrants(count), clock, portraits);
        const auto figures = in_color(canvas, theme::pack(0, 255, 0));
        ASSERT_EQ(figures.size(), count);
        for (std::size_t i = 0; i < count; ++i) {
            const auto [polygon, hq] = place(count, i, size);
            const Vector c = intro::layout::centroid(polygon);
            const auto box = scene_test::box_of(figures[i].vertices);
            // Subtracting 1 removes the half-pixel fringe at the top and the bottom.
            EXPECT_NEAR(height(box) - 1, factor * hq, 0.5f) << count << " " << i;
            EXPECT_NEAR(middle(box).x, c.x, 0.5f) << count << " " << i;
            // The bob lifts the figure by 0 to 0.8 % of the panel's mean height, shifted by i so
            // that neighbours do not move together. For i = 0 at clock 1 and a mean height of 500
            // it is about 2.3 px.
            const float bob = (0.5f + 0.5f * std::sin(float(i) + 3 * clock)) * 0.008f * hq;
            // The box stands on its origin, so its lower edge is the anchor: 0.27 of the mean
            // height under the centroid, less the bob.
            EXPECT_NEAR(box.max_y - 0.5f, c.y + 0.27f * hq - bob, 0.5f) << count << " " << i;
        }
    }
}

TEST(VersusCard, AMissingOrPointlessPortraitLeavesTheRestOfThePanel) {
    const Vector size{1280, 720};
    const vellum::Shapes empty;
    const auto count_draws = [&](const vellum::Shapes *portrait) {
        const std::vector<const vellum::Shapes *> portraits{portrait, portrait};
        auto canvas = scene_test::make_canvas();
        card_at(canvas, size, entrants(2), 1.0f, portraits);
        // Each save must have its restore, also on the path that skips a portrait; otherwise a
        // transform or clip would leak into later drawing.
        EXPECT_EQ(canvas.state_count(), 1u);
        return std::pair{scene_test::draws(canvas).size(), in_color(canvas, theme::pack(0, 255, 0)).size()};
    };
    const auto with = count_draws(&box_figure());
    EXPECT_EQ(with.second, 2u);
    // The figure is a single fill, so two panels without it lose exactly two draws and keep
    // everything else.
    EXPECT_EQ(count_draws(nullptr), (std::pair{with.first - 2, std::size_t{0}}));
    EXPECT_EQ(count_draws(&empty), (std::pair{with.first - 2, std::size_t{0}}));
    // A list shorter than the entrants counts as missing portraits.
    auto canvas = scene_test::make_canvas();
    card_at(canvas, size, entrants(2), 1.0f, {});
    EXPECT_EQ(scene_test::draws(canvas).size(), with.first - 2);
}

TEST(VersusCard, PlateHeightsStayWithin40And96) {
    // A window small enough to hit the lower limit, a middle one, and one large enough to hit the
    // upper limit. The -1 means that no exact height is expected, just the range.
    for (const auto &[size, expected] : {std::pair{Vector{320, 180}, 40.0f}, std::pair{Vector{1280, 720}, -1.0f},
                                         std::pair{Vector{3840, 2160}, 96.0f}}) {
        auto canvas = scene_test::make_canvas(std::uint32_t(size.x), std::uint32_t(size.y));
        card_at(canvas, size, entrants(2), 1.0f);
        // Player colour 1 belongs to the second entrant alone, so one plate matches.
        const auto plates = in_color(canvas, palette::darken(theme::player_color(1), 0.12f));
        ASSERT_EQ(plates.size(), 1u) << size.x;
        const float h = height(scene_test::box_of(plates[0].vertices)) - 1;
        EXPECT_GE(h, 40.0f - 0.01f) << size.x;
        EXPECT_LE(h, 96.0f + 0.01f) << size.x;
        if (expected > 0) {
            EXPECT_NEAR(h, expected, 0.01f) << size.x;
        }
    }
}

TEST(VersusCard, TeamsAreNamedOnTheirPanel) {
    intro::MatchIntro match = entrants(2);
    auto canvas = scene_test::make_canvas();
    card_at(canvas, {1280, 720}, match, 1.0f);
    const std::size_t plain = text_draws(canvas).size();
    match.entrants[0].team = 0;
    auto teamed = scene_test::make_canvas();
    card_at(teamed, {1280, 720}, match, 1.0f);
    // One of the two entrants has a team, so exactly one text is added.
    EXPECT_EQ(text_draws(teamed).size(), plain + 1);
}

TEST(Outro, BannersAndFlash) {
    const Vector size{1280, 300};
    // Draws the outro at one clock and returns its texts and its other draws. The low canvas keeps
    // both banners as glyph quads, so they can be counted.
    const auto drawn = [&](std::optional<std::string> winner, float clock) {
        intro::outro::Outro outro{std::move(winner), {0, 0}, 0, theme::player_color(1), clock};
        auto canvas = scene_test::make_canvas(1280, 300);
        intro::outro::draw_outro(canvas, fonts_of(canvas), size, outro, outro.overlay());
        return std::pair{text_draws(canvas), scene_test::draws(canvas)};
    };
    // At the end of the match: only the flash, at 0.7.
    const auto [start_texts, start] = drawn("P1", 0.0f);
    EXPECT_TRUE(start_texts.empty());
    ASSERT_EQ(start.size(), 1u);
    // 0.7 × 255 = 178.5, cut to 178.
    scene_test::expect_color(scene_test::solid_color(start[0]), scene_test::rgba(245, 234, 217, 178));
    EXPECT_TRUE(drawn("P1", 0.44f).first.empty());
    // "GAME!" from 0.45 s, "P1 WINS" 0.3 s later in the winner's colour, each thirteen text draws.
    EXPECT_EQ(drawn("P1", 0.5f).first.size(), 13u);
    // Indices 0 to 12 are "GAME!" and 13 to 25 the winner's line; the last of each thirteen is the
    // fill, hence 12 and 25 below.
    const auto both = drawn("P1", 0.9f).first;
    ASSERT_EQ(both.size(), 26u);
    scene_test::expect_color(both[12].color, canvas_color(palette::gold), 1e-3f);
    scene_test::expect_color(both[25].color, canvas_color(theme::player_color(1)), 1e-3f);
    EXPECT_GT(width(both[12].box), width(both[25].box));
    // A draw shows "DRAW!" alone.
    const auto draw_texts = drawn(std::nullopt, 0.9f).first;
    ASSERT_EQ(draw_texts.size(), 13u);
    scene_test::expect_color(draw_texts.back().color, canvas_color(palette::gold), 1e-3f);
}

TEST(Outro, TheWinnersLineKeepsAboveWhatItIsGiven) {
    // The heads-up cards' top in one row at 1280 × 720 and in two rows at 1000 × 720, a higher floor;
    // nothing to keep above leaves the line at 0.8 of the height.
    struct Case {
        Vector size;
        // The y that the line's lower edge must stay above; INFINITY sets no limit.
        float above;
    };
    for (const Case c : {Case{{1280, 720}, 547.2f}, Case{{1000, 720}, 427.2f}, Case{{1280, 720}, 480.0f},
                         Case{{1280, 720}, INFINITY}}) {
        // The sum is just a label that differs for the four cases: 1827.2, 1427.2, 1760 and
        // infinity.
        SCOPED_TRACE(c.size.x + c.above);
        intro::outro::Outro outro{"P2", {0, 0}, 0, theme::player_color(1), 1.5f};
        auto canvas = scene_test::make_canvas(std::uint32_t(c.size.x), std::uint32_t(c.size.y));
        intro::outro::draw_outro(canvas, fonts_of(canvas), c.size, outro, outro.overlay(), c.above);
        // "GAME!" is too large for the glyph atlas (drawn as paths); the winner's line is the last
        // of the quads, in the winner's colour.
        const auto texts = text_draws(canvas);
        ASSERT_GE(texts.size(), 13u);
        const auto &line = texts.back();
        scene_test::expect_color(line.color, canvas_color(theme::player_color(1)), 1e-3f);
        if (std::isfinite(c.above)) {
            // Unhindered, the line sits around 0.8 × 720 = 576, lower than each of the finite
            // limits here, so it has to move up to pass.
            EXPECT_LT(line.box.max_y, c.above);
        } else {
            EXPECT_NEAR(middle(line.box).y, 0.8f * c.size.y, 0.06f * c.size.y);
        }
        // For a height of 720 this bound is 230.4: moving up for the lowest limit must not push
        // the line into "GAME!".
        EXPECT_GT(line.box.min_y, 0.32f * c.size.y); // under "GAME!", which reaches about 0.29 H
    }
}

} // namespace
