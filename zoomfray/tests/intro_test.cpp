// The versus intro's beats and clock, and the outro's beats, time scale and camera.
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>
#include <zoomfray/ui/intro/intro.hpp>
#include <zoomfray/ui/intro/layout.hpp>
#include <zoomfray/ui/intro/outro.hpp>

namespace {

using quadrel::vector::Vector;
using zoomfray::ui::intro::Beat;
using zoomfray::ui::intro::Entrant;
using zoomfray::ui::intro::MatchIntro;
using zoomfray::ui::intro::Stage;
using zoomfray::ui::intro::TimedBeat;
using zoomfray::ui::intro::outro::Outro;
using zoomfray::ui::intro::outro::OutroBeat;
using zoomfray::ui::intro::shot::CameraShot;
using Kind = Beat::Kind;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

} // namespace

namespace zoomfray::ui::intro {
void PrintTo(const Beat &beat, std::ostream *out) {
    *out << "beat " << int(beat.kind) << "/" << beat.entrant;
}
void PrintTo(const TimedBeat &timed, std::ostream *out) {
    *out << timed.time << ": ";
    PrintTo(timed.beat, out);
}
} // namespace zoomfray::ui::intro

namespace {

MatchIntro intro_of(std::size_t count) {
    std::vector<Entrant> entrants;
    Stage stage;
    for (std::size_t i = 0; i < count; ++i) {
        entrants.push_back({"P" + std::to_string(i + 1), "Gummet", 0xff0000ffu, std::nullopt});
        stage.spawns.push_back({float(i) * 50.0f, 10.0f});
    }
    stage.wide = {{0, -20}, 300, 0};
    return MatchIntro::versus(std::move(entrants), std::move(stage));
}

TEST(MatchIntro, BeatsOfTwoEntrantsInOrder) {
    const MatchIntro intro = intro_of(2);
    // Computed in single precision: one step below the literal 1.6.
    const float second_pose = 1.0f * 0.05f + 1.55f;
    EXPECT_LT(second_pose, 1.6f);
    const std::vector<TimedBeat> expected{
        {0.0f, {Kind::Start}},        {0.5f, {Kind::Slam}},  {1.5f, {Kind::Panes}}, {1.55f, Beat::pose(0)},
        {second_pose, Beat::pose(1)}, {2.2f, {Kind::Merge}}, {2.7f, {Kind::Ready}}, {3.2f, {Kind::Fight}},
    };
    EXPECT_EQ(intro.beats, expected);
    EXPECT_EQ(intro.cursor, 0u);
    EXPECT_EQ(intro.clock, 0.0f);

    // One step of 1.6 s hands out everything up to the second pose, in order.
    MatchIntro stepped = intro;
    const std::vector<Beat> first{{Kind::Start}, {Kind::Slam}, {Kind::Panes}, Beat::pose(0), Beat::pose(1)};
    EXPECT_EQ(stepped.update(1.6f, false), first);
    EXPECT_EQ(stepped.update(0.0f, false), std::vector<Beat>{});
    EXPECT_EQ(stepped.update(2.0f, false), (std::vector<Beat>{{Kind::Merge}, {Kind::Ready}, {Kind::Fight}}));
    EXPECT_EQ(stepped.update(1.0f, false), std::vector<Beat>{});
}

TEST(MatchIntro, EntrantsPastTheFourthAreDropped) {
    const MatchIntro intro = intro_of(5);
    EXPECT_EQ(intro.entrants.size(), 4u);
    std::size_t poses = 0;
    for (const TimedBeat &b : intro.beats) {
        if (b.beat.kind == Kind::Pose) {
            EXPECT_EQ(b.beat.entrant, poses);
            EXPECT_EQ(b.time, float(poses) * 0.05f + 1.55f);
            ++poses;
        }
    }
    EXPECT_EQ(poses, 4u);
    // Without entrants only the six fixed beats remain.
    EXPECT_EQ(intro_of(0).beats.size(), 6u);
}

TEST(MatchIntro, SkipJumpsToTheFightAndReturnsOnlyIt) {
    MatchIntro intro = intro_of(2);
    intro.update(1.0f, false);
    ASSERT_EQ(intro.clock, 1.0f);
    EXPECT_EQ(intro.update(1.0f / 60.0f, true), std::vector<Beat>{{Kind::Fight}});
    EXPECT_EQ(intro.clock, 3.2f + 1.0f / 60.0f);
    EXPECT_EQ(intro.cursor, intro.beats.size());

    // A skip at the very start passes over Start too.
    MatchIntro fresh = intro_of(3);
    EXPECT_EQ(fresh.update(0.0f, true), std::vector<Beat>{{Kind::Fight}});
    EXPECT_EQ(fresh.clock, MatchIntro::fight_at);
}

TEST(MatchIntro, SkipAtOrAfterTheFightChangesNothing) {
    for (const float at : {3.2f, 3.5f}) {
        MatchIntro skipped = intro_of(2);
        MatchIntro plain = intro_of(2);
        skipped.update(at, false);
        plain.update(at, false);
        EXPECT_EQ(skipped.update(0.1f, true), plain.update(0.1f, false)) << at;
        EXPECT_EQ(skipped, plain) << at;
    }
}

TEST(MatchIntro, StepsThatAreNotFinitePositiveAreIgnored) {
    for (const float step : {nan, -1.0f, inf, -inf, 0.0f}) {
        MatchIntro intro = intro_of(2);
        intro.update(0.25f, false);
        intro.update(step, false);
        EXPECT_EQ(intro.clock, 0.25f) << step;
        EXPECT_EQ(intro.cursor, 1u) << step;
    }
}

// The clock is a float sum of 1/60 s steps: the panes beat falls on step 91 and the fight on 193,
// and the intro ends at step 234.
TEST(MatchIntro, BeatsFallOnTheStepsTheFloatClockReaches) {
    MatchIntro intro = intro_of(2);
    std::vector<std::pair<int, Beat>> seen;
    int end_step = -1;
    for (int step = 1; step <= 300; ++step) {
        for (const Beat &beat : intro.update(1.0f / 60.0f, false)) {
            seen.emplace_back(step, beat);
        }
        if (end_step < 0 && intro.clock >= MatchIntro::end_at) {
            end_step = step;
        }
    }
    const std::vector<std::pair<int, Beat>> expected{
        {1, {Kind::Start}},  {30, {Kind::Slam}},   {91, {Kind::Panes}},  {94, Beat::pose(0)},
        {97, Beat::pose(1)}, {133, {Kind::Merge}}, {163, {Kind::Ready}}, {193, {Kind::Fight}},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(end_step, 235);
}

MatchIntro at_clock(MatchIntro intro, float clock) {
    intro.clock = clock;
    return intro;
}

zoomfray::ui::intro::shot::Split split_of(const zoomfray::ui::intro::shot::Shot &shot) {
    return std::get<zoomfray::ui::intro::shot::Split>(shot);
}

TEST(MatchIntro, CloseUpsSitHalfAFighterAboveTheSpawnUnderTheWideRoll) {
    MatchIntro intro = intro_of(2);
    const CameraShot level = intro.close(1, 42.0f);
    EXPECT_EQ(level.center, (Vector{50.0f, 10.0f - 16.0f}));
    EXPECT_EQ(level.radius, 42.0f);
    EXPECT_EQ(level.roll, 0.0f);
    // Rolled a quarter turn, "up" on the window is −x in the world.
    intro.stage.wide.roll = std::numbers::pi_v<float> / 2;
    const CameraShot rolled = intro.close(0, 10.0f);
    EXPECT_NEAR(rolled.center.x, -16.0f, 1e-5f);
    EXPECT_NEAR(rolled.center.y, 10.0f, 1e-5f);
    EXPECT_EQ(rolled.roll, intro.stage.wide.roll);
    // An entrant without a spawn looks at the wide shot's centre.
    const CameraShot missing = intro.close(7, 10.0f);
    EXPECT_NEAR(missing.center.x, -16.0f, 1e-5f);
    EXPECT_NEAR(missing.center.y, -20.0f, 1e-5f);
}

TEST(MatchIntro, CameraFromCloseUpThroughPanesToTheWideView) {
    namespace shot = zoomfray::ui::intro::shot;
    const MatchIntro intro = intro_of(2);
    const Vector size{1280, 720};
    const float R = intro.stage.wide.radius;

    // Behind the card: the first entrant's close-up.
    for (const float clock : {0.0f, 1.0f, 1.49f, nan, -2.0f}) {
        const shot::Shot s = at_clock(intro, clock).camera(size);
        ASSERT_TRUE(std::holds_alternative<shot::Single>(s)) << clock;
        EXPECT_EQ(std::get<shot::Single>(s).shot, intro.close(0, 0.3f * R)) << clock;
    }

    // At 2.0 s fully open: each pane its entrant's tightening close-up, anchored at its centroid.
    const shot::Split open = split_of(at_clock(intro, 2.0f).camera(size));
    EXPECT_TRUE(open.opened);
    EXPECT_EQ(open.slant, 0.22f);
    EXPECT_EQ(open.center, (Vector{640, 360}));
    ASSERT_EQ(open.panes.size(), 2u);
    const float q = (2.0f - 1.5f) / 0.7f;
    const float near = 0.3f * R * (1.0f - 0.18f * (1.0f - std::pow(1.0f - q, 3.0f)));
    const auto panes = zoomfray::ui::intro::layout::panes(2, size, 0.012f * 720);
    for (std::size_t j = 0; j < 2; ++j) {
        const shot::PaneShot &pane = open.panes[j];
        EXPECT_EQ(pane.fighter, j);
        EXPECT_FALSE(pane.layer.has_value());
        EXPECT_EQ(pane.pane, panes[j]);
        EXPECT_EQ(pane.shot.center, intro.close(j, 1).center);
        EXPECT_NEAR(pane.shot.radius, near, 1e-3f);
        const auto c0 = zoomfray::ui::intro::layout::centroid(panes[j].polygon({640, 360}, 0.22f, size));
        EXPECT_NEAR(pane.anchor.x, c0.x, 1e-3f);
        EXPECT_NEAR(pane.anchor.y, c0.y, 1e-3f);
    }

    // Half-way through the merge: the inner edges pushed back 0.6 × max(W, H), the cameras half-way
    // (geometrically in extent) toward the wide shot, which is drawn beneath.
    const shot::Split half = split_of(at_clock(intro, 2.45f).camera(size));
    EXPECT_FALSE(half.opened);
    EXPECT_NEAR(half.panes[0].pane.right, -0.006f * 720 - 768.0f, 1e-2f);
    EXPECT_NEAR(half.panes[1].pane.left, 0.006f * 720 + 768.0f, 1e-2f);
    const float wide = R * (1.1f - 0.1f * (1.0f - std::pow(1.0f - 0.25f, 3.0f)));
    EXPECT_NEAR(half.base.radius, wide, 1e-3f);
    EXPECT_NEAR(half.panes[1].shot.radius, std::sqrt(0.3f * R * 0.82f * wide), 1e-2f);
    EXPECT_NEAR(half.panes[1].shot.center.x, (intro.close(1, 1).center.x + 0.0f) / 2, 1e-3f);

    // From 2.7 s the wide view alone, easing in to R by the fight.
    for (const auto &[clock, radius] : {std::pair{2.7f, R * (1.1f - 0.1f * 0.875f)}, {3.0f, R * 1.0008f},
                                        {3.2f, R}, {9.0f, R}}) {
        const shot::Shot s = at_clock(intro, clock).camera(size);
        ASSERT_TRUE(std::holds_alternative<shot::Single>(s)) << clock;
        EXPECT_NEAR(std::get<shot::Single>(s).shot.radius, radius, 1e-3f) << clock;
        EXPECT_EQ(std::get<shot::Single>(s).shot.center, intro.stage.wide.center);
    }
}

TEST(MatchIntro, CameraPanesFollowTheEntrantCount) {
    // Five given, four panes; none at all, still one pane on the wide shot's centre.
    EXPECT_EQ(split_of(at_clock(intro_of(5), 1.8f).camera({1280, 720})).panes.size(), 4u);
    const auto lone = split_of(at_clock(intro_of(0), 1.8f).camera({1280, 720}));
    ASSERT_EQ(lone.panes.size(), 1u);
    EXPECT_NEAR(lone.panes[0].shot.center.y, -20.0f - 16.0f, 1e-4f);
}

TEST(MatchIntro, OverlayValuesAlongTheClock) {
    using zoomfray::ui::intro::Phase;
    const MatchIntro intro = intro_of(2);
    const auto at = [&](float clock) { return at_clock(intro, clock).overlay(); };

    const auto start = at(0.0f);
    EXPECT_TRUE(start.card);
    EXPECT_FALSE(start.slash || start.tags || start.fighting);
    EXPECT_EQ(start.phase, Phase::Intro);
    EXPECT_EQ(start.flash, 0.0f);
    EXPECT_EQ(start.shake, (Vector{0, 0}));
    EXPECT_EQ(at(nan), start);
    EXPECT_EQ(at(-1.0f), start);

    // The slam: flash 0.6 and a shake of amplitude 0.022 in a direction fixed by the 60th of a second.
    const auto slam = at(0.5f);
    EXPECT_FLOAT_EQ(slam.flash, 0.6f);
    EXPECT_NEAR(slam.shake.x, 0.022f * std::sin(12.9898f * 30), 1e-6f);
    EXPECT_NEAR(slam.shake.y, 0.022f * std::sin(78.233f * 30 + 1), 1e-6f);
    const Vector later = at(0.501f).shake; // the same sixtieth: the same direction, a little weaker
    EXPECT_NEAR(later.x * slam.shake.y - later.y * slam.shake.x, 0.0f, 1e-9f);
    EXPECT_LT(std::hypot(later.x, later.y), std::hypot(slam.shake.x, slam.shake.y));
    EXPECT_NEAR(at(0.57f).flash, 0.0f, 1e-6f);

    const auto slash = at(1.4f);
    EXPECT_TRUE(slash.slash && slash.card);
    EXPECT_NEAR(slash.slash_progress, 0.25f, 1e-5f);
    EXPECT_FALSE(at(1.7f).slash);

    const auto tags = at(1.7f);
    EXPECT_FALSE(tags.card);
    EXPECT_TRUE(tags.tags);
    EXPECT_NEAR(tags.tags_time, 0.05f, 1e-5f);
    EXPECT_FALSE(at(1.6f).tags);

    const auto ready = at(2.9f);
    EXPECT_FALSE(ready.tags);
    EXPECT_EQ(ready.phase, Phase::Ready);
    EXPECT_NEAR(ready.phase_time, 0.2f, 1e-5f);
    EXPECT_EQ(ready.shake, (Vector{0, 0})); // the ready shake has died down

    const auto fight = at(3.2f);
    EXPECT_EQ(fight.phase, Phase::Fight);
    EXPECT_EQ(fight.phase_time, 0.0f);
    EXPECT_EQ(fight.flash, 1.0f);
    EXPECT_TRUE(fight.fighting);
    EXPECT_NEAR(std::hypot(fight.shake.x / std::sin(12.9898f * 192), fight.shake.y / std::sin(78.233f * 192 + 1)),
                0.016f * std::sqrt(2.0f), 1e-5f);
}

Outro outro_at(float clock) {
    Outro outro{"P1", {100, 40}, 0, 0xff4840e0u, 0.0f};
    outro.clock = clock;
    return outro;
}

TEST(Outro, TimeScaleSlowsThenRampsBackToFullSpeed) {
    struct Case {
        float clock;
        float scale;
    };
    const Case cases[] = {
        {0.0f, 0.18f}, {0.25f, 0.18f}, {0.5f, 0.18f},  {0.8f, 0.18f + 0.82f * 0.125f},
        {1.1f, 1.0f},  {1.5f, 1.0f},   {-3.0f, 0.18f}, {nan, 0.18f},
        {inf, 0.18f},
    };
    for (const Case &c : cases) {
        EXPECT_NEAR(outro_at(c.clock).time_scale(), c.scale, 1e-6f) << c.clock;
    }
    EXPECT_EQ(outro_at(1.1f).time_scale(), 1.0f);
}

TEST(Outro, CameraClosesInOnTheFocus) {
    const CameraShot base{{-200, 10}, 400, 0.3f};
    const CameraShot start = outro_at(0.0f).camera(base);
    EXPECT_EQ(start.center, base.center);
    EXPECT_NEAR(start.radius, 400.0f, 1e-3f);
    EXPECT_EQ(start.roll, 0.3f);

    // At 0.45 s on the focus at half the extent; at 2 s 0.42 of it; past that it stays.
    for (const auto &[clock, fraction] : {std::pair{0.45f, 0.5f}, {2.0f, 0.42f}, {3.0f, 0.42f}}) {
        const CameraShot shot = outro_at(clock).camera(base);
        EXPECT_NEAR(shot.center.x, 100.0f, 1e-3f) << clock;
        EXPECT_NEAR(shot.center.y, 40.0f, 1e-3f) << clock;
        EXPECT_NEAR(shot.radius, fraction * 400.0f, 1e-2f) << clock;
        EXPECT_EQ(shot.roll, 0.3f);
    }

    // Half-way in time the ease-out has come 7/8 of the way, the extent geometrically so.
    const CameraShot half = outro_at(0.225f).camera(base);
    EXPECT_NEAR(half.center.x, -200.0f + 300.0f * 0.875f, 1e-3f);
    EXPECT_NEAR(half.radius, 400.0f * std::pow(0.5f, 0.875f), 1e-2f);

    // A clock that is not finite counts as 0; a zero extent stays finite.
    EXPECT_EQ(outro_at(nan).camera(base).center, base.center);
    const CameraShot flat = outro_at(1.0f).camera({{0, 0}, 0.0f, 0.0f});
    EXPECT_TRUE(std::isfinite(flat.radius) && flat.radius > 0.0f);
}

TEST(Outro, BeatsInOrderAndSkipHandsOutTheRest) {
    Outro outro = outro_at(0.0f);
    EXPECT_EQ(outro.update(1.0f / 60.0f, false), std::vector<OutroBeat>{OutroBeat::Freeze});
    EXPECT_EQ(outro.update(0.1f, false), std::vector<OutroBeat>{});
    outro.update(0.1f, false);
    ASSERT_NEAR(outro.clock, 0.2f + 1.0f / 60.0f, 1e-6f);
    EXPECT_EQ(outro.update(0.01f, true), (std::vector<OutroBeat>{OutroBeat::Banner, OutroBeat::Finish}));
    EXPECT_EQ(outro.clock, 2.01f);
    EXPECT_EQ(outro.cursor, 3u);
    EXPECT_EQ(outro.update(1.0f, true), std::vector<OutroBeat>{});

    // A skip from the start hands out all three at once.
    Outro fresh = outro_at(0.0f);
    EXPECT_EQ(fresh.update(0.0f, true),
              (std::vector<OutroBeat>{OutroBeat::Freeze, OutroBeat::Banner, OutroBeat::Finish}));
}

TEST(Outro, OverlayFlashVignetteAndBanner) {
    const auto start = outro_at(0.0f).overlay();
    EXPECT_FLOAT_EQ(start.flash, 0.7f);
    EXPECT_EQ(start.vignette, 0.0f);
    EXPECT_FALSE(start.banner);
    EXPECT_EQ(outro_at(nan).overlay(), start);

    const auto early = outro_at(0.06f).overlay();
    EXPECT_NEAR(early.flash, 0.175f, 1e-6f);
    EXPECT_NEAR(early.vignette, 0.75f, 1e-6f);

    const auto banner = outro_at(0.45f).overlay();
    EXPECT_TRUE(banner.banner);
    EXPECT_EQ(banner.banner_time, 0.0f);
    EXPECT_EQ(banner.flash, 0.0f);
    EXPECT_EQ(banner.vignette, 1.0f);
    EXPECT_FALSE(outro_at(0.449f).overlay().banner);
}

TEST(Outro, StepsThatAreNotFinitePositiveAreIgnored) {
    for (const float step : {nan, -1.0f, inf, 0.0f}) {
        Outro outro = outro_at(0.3f);
        outro.update(step, false);
        EXPECT_EQ(outro.clock, 0.3f) << step;
    }
}

// At 1/60 s the banner falls on the 27th step and the finish on the 121st.
TEST(Outro, BeatsFallOnTheStepsTheFloatClockReaches) {
    Outro outro = outro_at(0.0f);
    std::vector<std::pair<int, OutroBeat>> seen;
    for (int step = 1; step <= 130; ++step) {
        for (const OutroBeat beat : outro.update(1.0f / 60.0f, false)) {
            seen.emplace_back(step, beat);
        }
    }
    const std::vector<std::pair<int, OutroBeat>> expected{
        {1, OutroBeat::Freeze}, {27, OutroBeat::Banner}, {121, OutroBeat::Finish}};
    EXPECT_EQ(seen, expected);
}

} // namespace
