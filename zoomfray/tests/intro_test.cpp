// The versus intro's beats and clock, and the outro's beats, time scale and camera.
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <string>
#include <vector>
#include <zoomfray/ui/intro/intro.hpp>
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
