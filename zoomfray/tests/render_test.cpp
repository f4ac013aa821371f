// The match scene on the recording renderer: fighters in play, slots and shapes, edge markers, pane
// arrows and the arrow head.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include <pictor/canvas.hpp>
#include <zoomfray/camera/camera.hpp>
#include <zoomfray/camera/layer_view.hpp>
#include <zoomfray/render/arrows.hpp>
#include <zoomfray/render/match.hpp>
#include <zoomfray/ui/theme.hpp>

#include "box_figure_fixture.hpp"
#include "scene_fixture.hpp"
#include "versus_match_fixture.hpp"

namespace {

using quadrel::vector::Vector;
using scene_test::draws;
using versus_fixture::match_of;
using zoomfray::versus::battle::Match;
using zoomfray::versus::battle::Standing;
namespace render = zoomfray::render;
namespace shot = zoomfray::ui::intro::shot;
namespace theme = zoomfray::ui::theme;

constexpr Vector wide{1280, 720};
// One view pixel per world unit about the world origin at s = 720.
const shot::CameraShot unit{{0, 0}, 720, 0};

TEST(EdgeMarkers, OnlyFightersOutOfTheWindowGetOneOnTheInsetBorder) {
    struct Case {
        const char *name;
        shot::CameraShot view;
        Vector size;
        Vector point;
        std::optional<Vector> at;
        float angle;
    };
    constexpr float pi = std::numbers::pi_v<float>;
    const Case cases[] = {
        {"centre", unit, wide, {0, 0}, std::nullopt, 0},
        {"on the edge", unit, wide, {640, 360}, std::nullopt, 0},
        {"far right", unit, wide, {5000, 0}, Vector{1252, 360}, 0},
        {"just past the edge", unit, wide, {641, 0}, Vector{1252, 360}, 0},
        {"below, zoomed out twice", {{0, 0}, 1440, 0}, wide, {0, 2000}, Vector{640, 692}, pi / 2},
        {"above, turned a quarter", {{0, 0}, 720, pi / 2}, wide, {0, -5000}, Vector{1252, 360}, 0},
        // Narrower than twice the inset: the floor of the inset half width still places it.
        {"narrow window", unit, {40, 300}, {5000, 0}, Vector{20, 150}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto marker = render::edge_marker(c.view, c.size, 720, c.point);
        ASSERT_EQ(marker.has_value(), c.at.has_value());
        if (marker) {
            EXPECT_NEAR(marker->position.x, c.at->x, 1e-3f);
            EXPECT_NEAR(marker->position.y, c.at->y, 1e-3f);
            EXPECT_NEAR(marker->angle, c.angle, 1e-5f);
        }
    }
}

TEST(EdgeMarkers, OneArrowPerFighterInPlayOutOfView) {
    Match match = match_of({{"gummet", 0}, {"pip", 3000}, {"gummet", -3000}, {"pip", 20}});
    match.fighters[2].standing = Standing::Waiting{1.0f};
    auto canvas = scene_test::make_canvas();
    render::draw_edge_markers(canvas, unit, wide, 720, match);
    EXPECT_EQ(canvas.state_count(), 1u);
    const auto list = draws(canvas);
    ASSERT_EQ(list.size(), 2u); // fighter 1's arrow: a fill and its outline
    scene_test::expect_color(scene_test::solid_color(list[0]), scene_test::rgba(64, 144, 240));
}

TEST(Arrow, TipAheadByScaledSixteenInThePlayersColourWithAnOutline) {
    const auto points = render::arrow_points({30, 40}, 0.6f, 0.75f);
    EXPECT_NEAR(std::hypot(points[0].x - 30, points[0].y - 40), 12.0f, 1e-4f);
    EXPECT_NEAR(std::atan2(points[0].y - 40, points[0].x - 30), 0.6f, 1e-5f);
    // The notch lies behind the position, the wings symmetric about the axis.
    EXPECT_NEAR(std::hypot(points[2].x - 30, points[2].y - 40), 2.4f, 1e-4f);
    EXPECT_NEAR(std::hypot(points[1].x - points[2].x, points[1].y - points[2].y),
                std::hypot(points[3].x - points[2].x, points[3].y - points[2].y), 1e-4f);
    auto canvas = scene_test::make_canvas();
    render::draw_arrow(canvas, {30, 40}, 0.6f, 6, 0.75f);
    EXPECT_EQ(canvas.state_count(), 1u);
    const auto list = draws(canvas);
    ASSERT_EQ(list.size(), 2u);
    scene_test::expect_color(scene_test::solid_color(list[0]), scene_test::rgba(80, 208, 112)); // 6 mod 4
    EXPECT_EQ(list[1].kind, scene_test::Kind::Stroke);
    scene_test::expect_color(scene_test::solid_color(list[1]), scene_test::rgba(20, 18, 36));
    EXPECT_NEAR(scene_test::stroke_width(list[1]), 2.0f, 1e-5f);
}

// The whole window as one pane of fighter 0, drawn one pixel per world unit about the window centre.
shot::PaneShot whole_pane(std::optional<float> layer = std::nullopt) {
    return {layer, 0, {}, {640, 360}, unit};
}

TEST(PaneArrows, FightersNotWellInsideThePaneGetOneButNeverThePanesOwnOrAnOutOne) {
    // Fighter 1 at 10 px inside the right edge, fighter 2 at 14 px, fighter 3 far right and out, fighter 0
    // (the pane's own) far left, fighter 4 far right.
    Match match = match_of({{"gummet", -9000}, {"pip", 630}, {"gummet", 626}, {"pip", 7000}});
    match.fighters[3].standing = Standing::Out{};
    const float bound = render::arrow_bound(wide);
    const std::vector<shot::PaneShot> panes{whole_pane()};
    auto arrows = render::pane_arrows(panes, wide, bound, match, 720, 0.5f);
    ASSERT_EQ(arrows.size(), 1u);
    EXPECT_EQ(arrows[0].fighter, 0u);
    ASSERT_EQ(arrows[0].arrows.size(), 1u);
    const render::PaneArrow &arrow = arrows[0].arrows[0];
    EXPECT_EQ(arrow.fighter, 1u);
    // It points from the anchor at the fighter and stops 28 px inside the window's right side.
    const Vector q = Vector{640, 360} + match.fighters[1].character.state.movement.transform.position;
    EXPECT_NEAR(arrow.angle, std::atan2(q.y - 360, q.x - 640), 1e-5f);
    EXPECT_NEAR(arrow.position.x, 1252.0f, 0.01f);
    EXPECT_LT(arrow.position.y, bound - 28.0f);

    // A pane that misses the window has no arrows at all.
    shot::PaneShot away = whole_pane();
    away.pane = {5000, 6000, -4096, 4096};
    arrows = render::pane_arrows(std::vector{away}, wide, bound, match, 720, 0.5f);
    ASSERT_EQ(arrows.size(), 1u);
    EXPECT_TRUE(arrows[0].arrows.empty());

    auto canvas = scene_test::make_canvas();
    render::draw_pane_arrows(canvas, render::pane_arrows(panes, wide, bound, match, 720, 0.5f));
    EXPECT_EQ(canvas.state_count(), 1u);
    ASSERT_EQ(draws(canvas).size(), 2u);
    scene_test::expect_color(scene_test::solid_color(draws(canvas)[0]), scene_test::rgba(64, 144, 240));
}

TEST(PaneArrows, TheBoundLineSitsOverTheHudCardsAndBelowThreeQuarters) {
    EXPECT_GE(render::arrow_bound(wide), 0.75f * 720 + 28);
    EXPECT_GE(render::arrow_bound({1280, 200}), 0.75f * 200 + 28);
}

TEST(PaneArrows, ScreenPositionsFollowThePanesLayerAndTheFalloff) {
    Match match = match_of({{"gummet", 100}, {"pip", -50}});
    match.fighters[1].character.state.layer = 1;
    const Vector p0 = match.fighters[0].character.state.movement.transform.position;
    const Vector p1 = match.fighters[1].character.state.movement.transform.position;
    const auto same = render::pane_screen_position(match, whole_pane(), 0, 720, 0.5f);
    ASSERT_TRUE(same);
    EXPECT_NEAR(same->x, 640.0f + p0.x, 1e-3f);
    EXPECT_NEAR(same->y, 360.0f + p0.y, 1e-3f);
    // One layer behind: 2^-0.5 the offset, lifted by 0.035 s.
    const auto behind = render::pane_screen_position(match, whole_pane(), 1, 720, 0.5f);
    ASSERT_TRUE(behind);
    EXPECT_NEAR(behind->x, 640.0f + p1.x * std::sqrt(0.5f), 1e-3f);
    EXPECT_NEAR(behind->y, 360.0f + p1.y * std::sqrt(0.5f) - 0.035f * 720, 1e-3f);
    // Viewed from layer 1 it sits on the pane's layer; from layer 2 in front, larger and not lifted.
    const auto own = render::pane_screen_position(match, whole_pane(1.0f), 1, 720, 0.5f);
    EXPECT_NEAR(own->x, 640.0f + p1.x, 1e-3f);
    const auto front = render::pane_screen_position(match, whole_pane(2.0f), 1, 720, 0.5f);
    EXPECT_NEAR(front->y, 360.0f + p1.y * std::sqrt(2.0f), 1e-3f);
    EXPECT_FALSE(render::pane_screen_position(match, whole_pane(), 2, 720, 0.5f));
}

std::size_t red_fills(const pictor::Canvas &canvas) {
    std::size_t n = 0;
    for (const auto &d : draws(canvas)) {
        const auto c = scene_test::solid_color(d);
        n += d.kind == scene_test::Kind::Fill && c[0] == 1.0f && c[1] == 0.0f && c[2] == 0.0f ? 1 : 0;
    }
    return n;
}

TEST(MatchScene, FightersInPlayAreDrawnOverTheWorldAndOutOnesNeither) {
    Match match = match_of({{"gummet", -40}, {"pip", 40}, {"gummet", 0}});
    match.world.layers.assign(2, {});
    for (auto &f : match.fighters) {
        f.character.shapes = box_figure::document();
        f.character.animator.display_pose = {{-10, -40}, {10, -40}, {10, 0}, {-10, 0}};
    }
    match.fighters[1].character.state.layer = 1;
    const zoomfray::camera::Camera camera = unit.camera(0.0f, 0.5f);
    auto all = scene_test::make_canvas();
    all.translate(640, 360);
    render::draw_fighters(all, match, camera, 720, false, nullptr);
    EXPECT_EQ(all.state_count(), 1u);
    const std::size_t three = red_fills(all);
    ASSERT_GT(three, 0u);
    EXPECT_EQ(three % 3, 0u);

    // Out (waiting to respawn): no figure, no dosage, no effect slot.
    match.fighters[2].standing = Standing::Waiting{1.0f};
    auto fewer = scene_test::make_canvas();
    fewer.translate(640, 360);
    render::draw_fighters(fewer, match, camera, 720, false, nullptr);
    EXPECT_EQ(red_fills(fewer), three / 3 * 2);
    const auto slots = render::fighter_slots(match);
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_EQ(slots[0], &match.fighters[0].character);
    EXPECT_EQ(slots[2], nullptr);

    // The dosage glow of a dosed fighter in play adds drawing; an out one's does not.
    match.status.dosage[2] = 1.5f;
    auto dosed_out = scene_test::make_canvas();
    dosed_out.translate(640, 360);
    render::draw_fighters(dosed_out, match, camera, 720, false, nullptr);
    EXPECT_EQ(draws(dosed_out).size(), draws(fewer).size());
    match.status.dosage[0] = 1.5f;
    auto dosed = scene_test::make_canvas();
    dosed.translate(640, 360);
    render::draw_fighters(dosed, match, camera, 720, false, nullptr);
    EXPECT_GT(draws(dosed).size(), draws(fewer).size());
}

TEST(MatchScene, FighterShapesAreFoundByEntrantIdWithTheDefaultForOnesWithoutADefinition) {
    using Roster = zoomfray::shell::Fighter;
    const std::vector<Roster> roster{
        Roster::create(*zoomfray::roster::find("pip"), vellum::Shapes{}),
        Roster{"stand-in", "Stand-in", box_figure::document(), nullptr},
        Roster::create(*zoomfray::roster::find("gummet"), vellum::Shapes{}),
    };
    const Match match = match_of({{"gummet", 0}, {"pip", 10}, {"wisp", 20}});
    const auto shapes = render::fighter_shapes(roster, match);
    ASSERT_EQ(shapes.size(), 3u);
    EXPECT_EQ(shapes[0], &roster[1].shapes); // the first that counts as "gummet"
    EXPECT_EQ(shapes[1], &roster[0].shapes);
    EXPECT_EQ(shapes[2], nullptr);
}

} // namespace
