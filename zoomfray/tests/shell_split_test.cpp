// When the split view opens and closes, its amount and its pane cameras.
#include "versus_match_fixture.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <zoomfray/shell/split.hpp>
#include <zoomfray/shell/versus/session.hpp>

namespace {

using namespace versus_fixture;
using zoomfray::camera::Camera;
using zoomfray::shell::split::pane_height;
using zoomfray::shell::split::SplitView;
using zoomfray::versus::battle::Standing;
using zoomfray::versus::battle::Vector;

constexpr Vector wide{1280, 720};
constexpr float dt = 1.0f / 60.0f;

// Views across for 1280 × 720: x over 2 × (0.5 × 16/9) × 192 × 0.85.
constexpr float across_x = 2.0f * (0.5f * 1280.0f / 720.0f) * 192.0f * 0.85f;

// Where a world point lands in a camera's view.
Vector on_view(const Camera &c, Vector w) {
    // Applies the rotor as a combined turn and scale, then the translation. With b = 0 it is a
    // plain scale by s plus an offset. The result is in view units with (0, 0) at the view's
    // centre, which is what the pane tests measure against.
    return {c.rotor.s * w.x - c.rotor.b * w.y + c.translation.x,
            c.rotor.b * w.x + c.rotor.s * w.y + c.translation.y};
}

// Repeats the update with the same fighters, so nothing but the split's own timers and cameras
// moves on. 60 steps are one second.
void step(SplitView &split, const Match &match, const Camera &main, int steps) {
    for (int i = 0; i < steps; ++i) {
        split.update(match, main, wide, dt);
    }
}

TEST(SplitView, MeasuresTheFightersInPlayAgainstTheView) {
    Match match = match_of({{"gummet", -500}, {"pip", 500}, {"gummet", 0}});
    auto s = SplitView::measure(match.fighters, wide);
    // across_x comes to about 290.1 px, so fighters 1000 px apart give a spread of about 3.45
    // views.
    EXPECT_NEAR(s.spread, 1000.0f / across_x, 1e-4f);
    EXPECT_FALSE(s.layers_differ);
    EXPECT_EQ(s.count, 3u);
    // Waiting and out fighters do not count; a hovering one does.
    match.fighters[0].standing = Standing::Waiting{1.0f};
    // With gummet at −500 waiting, the pair left is pip at 500 and gummet at 0. The distance drops
    // from 1000 to 500 px, a spread of about 1.72.
    match.fighters[1].standing = Standing::Hovering{1.0f};
    s = SplitView::measure(match.fighters, wide);
    EXPECT_NEAR(s.spread, 500.0f / across_x, 1e-4f);
    EXPECT_EQ(s.count, 2u);
    // One fighter still spans its 32 px of height; none spans nothing.
    match.fighters[1].standing = Standing::Out{};
    s = SplitView::measure(match.fighters, wide);
    // A single fighter has no distance across, so the height decides: 32 / 163.2, about 0.196. The
    // aspect ratio is absent from this divisor because it measures down the view.
    EXPECT_NEAR(s.spread, 32.0f / (2.0f * 0.5f * 192.0f * 0.85f), 1e-4f);
    match.fighters[2].standing = Standing::Out{};
    s = SplitView::measure(match.fighters, wide);
    EXPECT_EQ(s.spread, 0.0f);
    EXPECT_EQ(s.count, 0u);
}

TEST(SplitView, GravitySourcesHalveTheThresholdsAndLimitTheZoom) {
    const SplitView plain(2, false);
    EXPECT_EQ(plain.cameras.size(), 2u);
    EXPECT_EQ(plain.open_threshold, 2.4f);
    EXPECT_EQ(plain.close_threshold, 1.8f);
    EXPECT_TRUE(std::isinf(plain.cameras[0].zoom_limit));
    // Six fighters still get four cameras, the upper limit. The gravity flag halves both
    // thresholds (2.4 to 1.2, 1.8 to 0.9) and turns the infinite zoom limit into 1.5.
    const SplitView planets(6, true);
    EXPECT_EQ(planets.cameras.size(), 4u);
    EXPECT_EQ(planets.open_threshold, 1.2f);
    EXPECT_EQ(planets.close_threshold, 0.9f);
    EXPECT_EQ(planets.cameras[3].zoom_limit, 1.5f);
    EXPECT_FALSE(planets.open);
    EXPECT_EQ(planets.amount, 0.0f);
}

TEST(SplitView, DifferentLayersOpenItEvenCloseTogetherAndKeepItOpen) {
    Match match = match_of({{"gummet", -10}, {"pip", 10}});
    // The fighters are 20 px apart, far below the opening threshold, so the differing layer is the
    // one thing that can open the split here.
    match.fighters[1].character.state.layer = 1;
    SplitView split(2, false);
    const Camera main;
    step(split, match, main, 1);
    EXPECT_TRUE(split.open);
    // The amount moves by dt / 0.35, about 0.048 a step, so a full opening takes 21 steps. The 120
    // steps that follow go well past that and show that it stops at 1.
    EXPECT_NEAR(split.amount, dt / 0.35f, 1e-6f);
    step(split, match, main, 120);
    EXPECT_TRUE(split.open);
    EXPECT_EQ(split.amount, 1.0f);
    EXPECT_EQ(split.close_timer, 0.0f);
    // Back on one layer and close: it closes after 0.8 s below the threshold, then eases out.
    match.fighters[1].character.state.layer = 0;
    // The step whose summed time first reaches 0.8 s (float sums of 1/60 fall just short at 48).
    int closing = 0;
    // Adds dt exactly as a running timer would, so the rounding is the same and the count fits the
    // step on which the split closes. A fixed 48 would be one step out.
    for (float t = 0.0f; t < 0.8f; t += dt) {
        ++closing;
    }
    step(split, match, main, closing - 1);
    EXPECT_TRUE(split.open);
    EXPECT_EQ(split.amount, 1.0f);
    // The step that closes the split also begins the easing, so the amount has already dropped by
    // one step's share. The 30 steps after it are more than the 20 or so still needed, and the
    // amount stops at 0.
    step(split, match, main, 1);
    EXPECT_FALSE(split.open);
    EXPECT_NEAR(split.amount, 1.0f - dt / 0.35f, 1e-5f);
    step(split, match, main, 30);
    EXPECT_EQ(split.amount, 0.0f);
}

TEST(SplitView, BetweenTheThresholdsTheSplitKeepsItsState) {
    const float between = 2.1f * across_x; // spread 2.1: above 1.8, below 2.4
    const Camera main;
    Match match = match_of({{"gummet", -between / 2}, {"pip", between / 2}});
    SplitView closed(2, false);
    step(closed, match, main, 120);
    EXPECT_FALSE(closed.open);
    EXPECT_EQ(closed.amount, 0.0f);

    // 2000 px is a spread of about 6.9, which opens the split, and 30 steps are enough to bring
    // the amount to 1. Moving to the spread of 2.1 must then leave it open, with the close timer
    // not even started, as 2.1 is still above 1.8.
    Match far = match_of({{"gummet", -1000}, {"pip", 1000}});
    SplitView split(2, false);
    step(split, far, main, 30);
    ASSERT_TRUE(split.open);
    step(split, match, main, 120);
    EXPECT_TRUE(split.open);
    EXPECT_EQ(split.amount, 1.0f);
    EXPECT_EQ(split.close_timer, 0.0f);
}

TEST(SplitView, PaneCamerasFollowTheirFightersShadowTheMainOneWhenOutAndWhenClosed) {
    Match match = match_of({{"gummet", -1000}, {"pip", 1000}, {"gummet", 0}});
    match.fighters[2].standing = Standing::Out{};
    Camera main;
    // Unusual values, so a pane that matches them must have copied them from the main camera.
    main.translation = {3, 4};
    main.rotor = {0.004f, 0.001f};
    main.layer = 2;
    SplitView split(3, false);
    // Closed: every pane copies the main camera.
    split.update(match_of({{"gummet", 0}, {"pip", 10}, {"gummet", 20}}), main, wide, dt);
    // The update above used three fighters within 20 px, so the split stayed closed. The pane
    // height is set even then, ready for when it opens.
    for (const Camera &pane : split.cameras) {
        EXPECT_EQ(pane.translation, main.translation);
        EXPECT_EQ(pane.rotor, main.rotor);
        EXPECT_EQ(pane.layer, main.layer);
        EXPECT_EQ(pane.height, 0.5f); // three fighters halve the pane height
    }
    step(split, match, main, 30);
    ASSERT_TRUE(split.open);
    // Fighter 2 is out, so its pane has no one to follow and goes on copying the main camera
    // although the split is now open.
    EXPECT_EQ(split.cameras[2].translation, main.translation);
    EXPECT_EQ(split.cameras[2].rotor, main.rotor);
    // A followed pane keeps its fighter near its view centre.
    for (std::size_t i = 0; i < 2; ++i) {
        const Vector p = match.fighters[i].character.state.movement.transform.position;
        const Vector v = on_view(split.cameras[i], p);
        // Only x is checked, because a followed fighter is deliberately held below the centre. The
        // bound is loose as these cameras have been following for just 30 steps; the snapped ones
        // in the next test meet 1e-3.
        EXPECT_LT(std::fabs(v.x), 0.2f) << i;
    }
}

TEST(SplitView, OpensAtOnceWhenTheStartPositionsNeedIt) {
    Match match = match_of({{"gummet", -1000}, {"pip", 1000}, {"gummet", 0}, {"pip", 20}});
    match.fighters[3].standing = Standing::Waiting{2.0f};
    SplitView split(4, false);
    // Copied before the opening, because fighter 3 is waiting and its camera must not be snapped
    // with the others.
    const Camera untouched = split.cameras[3];
    split.open_at_start(match, wide);
    EXPECT_TRUE(split.open);
    EXPECT_EQ(split.amount, 1.0f);
    for (const Camera &pane : split.cameras) {
        EXPECT_EQ(pane.height, 0.5f);
    }
    // Snapped: the fighter sits at the centre across and a quarter of the height above the bottom.
    const Vector p = match.fighters[0].character.state.movement.transform.position;
    const Vector v = on_view(split.cameras[0], p);
    EXPECT_NEAR(v.x, 0.0f, 1e-3f);
    // The pane is 0.5 high, so its bottom edge is at y = 0.25, with y growing downwards. A quarter
    // of the height above that is 0.25 − 0.125 = 0.125.
    EXPECT_NEAR(v.y, 0.25f * 0.5f, 0.02f);
    EXPECT_EQ(split.cameras[3].translation, untouched.translation);

    Match close = match_of({{"gummet", -10}, {"pip", 10}});
    SplitView stays(2, false);
    stays.open_at_start(close, wide);
    EXPECT_FALSE(stays.open);
    EXPECT_EQ(stays.amount, 0.0f);
    EXPECT_EQ(stays.cameras[0].height, 1.0f);
}

TEST(SplitView, PaneHeightIsTheViewsHeightOverItsShorterSide) {
    EXPECT_EQ(pane_height(2, wide), 1.0f);
    EXPECT_EQ(pane_height(3, wide), 0.5f);
    EXPECT_EQ(pane_height(4, wide), 0.5f);
    // In a portrait view the shorter side is the width, so the height can exceed 1: 1280 / 720 is
    // about 1.78. A view of zero size must still give a finite number, since it ends up in the
    // cameras.
    EXPECT_NEAR(pane_height(2, {720, 1280}), 1280.0f / 720.0f, 1e-6f);
    EXPECT_TRUE(std::isfinite(pane_height(2, {0, 0})));
}

TEST(SplitView, ShotHasOnePanePerFighterInPlayWithAPaneCamera) {
    Match match = match_of({{"gummet", -3000}, {"pip", 3000}, {"gummet", 0}, {"pip", 20}});
    match.fighters[1].standing = Standing::Waiting{1.0f};
    SplitView split(4, false);
    split.open_at_start(match, wide);
    ASSERT_EQ(split.amount, 1.0f);
    // Gives camera 2 a layer of its own. Panes are packed without gaps while cameras keep the
    // fighter's index, so pane 1 must read camera 2; mixing up the two indices would show here.
    split.cameras[2].layer = 1.0f;
    const zoomfray::ui::intro::shot::CameraShot base{{0, 0}, 300.0f, 0.0f};
    const auto shot = split.shot(match, base, wide);
    ASSERT_TRUE(shot);
    EXPECT_TRUE(shot->opened);
    EXPECT_EQ(shot->base, base);
    // Three in play: three vertical strips for fighters 0, 2 and 3, each with its camera's shot and layer.
    ASSERT_EQ(shot->panes.size(), 3u);
    const std::size_t fighters[] = {0, 2, 3};
    for (std::size_t p = 0; p < 3; ++p) {
        const std::size_t i = fighters[p];
        EXPECT_EQ(shot->panes[p].fighter, i);
        EXPECT_EQ(shot->panes[p].layer, split.cameras[i].layer);
        EXPECT_NEAR(shot->panes[p].shot.radius, split.cameras[i].shot().radius, 1e-3f);
    }
    // Closed, or one fighter left in play: no panes.
    split.amount = 0.0f;
    EXPECT_FALSE(split.shot(match, base, wide));
    // Restores the amount so that the next check fails for the number of fighters alone: with 2
    // and 3 out and 1 waiting, fighter 0 is the last in play.
    split.amount = 1.0f;
    match.fighters[2].standing = Standing::Out{};
    match.fighters[3].standing = Standing::Out{};
    EXPECT_FALSE(split.shot(match, base, wide));
}

TEST(VersusSession, SplitShotAndViewGiveWayToTheIntroAndTheOutro) {
    zoomfray::shell::versus::VersusSession session{
        match_of({{"gummet", -1000}, {"pip", 1000}}), {}, SplitView(2, false), {}, {}, {}, {}};
    session.split.open_at_start(session.match, wide);
    // Moves the camera off its default, so that the base and the view compared below have to come
    // from this session's camera.
    session.camera.translation = {0.5f, 0.0f};
    ASSERT_TRUE(session.split_shot(wide));
    EXPECT_EQ(session.split_shot(wide)->base, session.camera.shot());
    EXPECT_EQ(session.view(), session.camera.shot());

    session.intro = zoomfray::ui::intro::MatchIntro::versus({}, {});
    EXPECT_FALSE(session.split_shot(wide));
    // While the intro is present the session offers no view at all, not even the main camera's.
    // Callers must handle the empty result.
    EXPECT_FALSE(session.view());

    // The outro frames the match even while an intro is still present.
    zoomfray::ui::intro::outro::Outro outro;
    outro.focus = {40.0f, -10.0f};
    outro.clock = 0.45f;
    session.outro = outro;
    EXPECT_FALSE(session.split_shot(wide));
    ASSERT_TRUE(session.view());
    // The outro starts from the session camera's shot and moves it towards its focus. At clock
    // 0.45 the centre has reached x = 40.
    EXPECT_EQ(*session.view(), outro.camera(session.camera.shot()));
    EXPECT_NEAR(session.view()->center.x, 40.0f, 1e-3f);
    // With the intro gone, the outro alone must still hold back the split.
    session.intro.reset();
    EXPECT_FALSE(session.split_shot(wide));
}

} // namespace
