// The capture's frame clock, a clip record's line, the result of a clip's match and the plans that
// cannot be played yet.
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

#include <testkit/services.hpp>
#include <zoomfray/character/character.hpp>
#include <zoomfray/demo/clock.hpp>
#include <zoomfray/demo/director.hpp>
#include <zoomfray/demo/scenario.hpp>
#include <zoomfray/roster/roster.hpp>

namespace {

namespace director = zoomfray::demo::director;
namespace scenario = zoomfray::demo::scenario;
namespace battle = zoomfray::versus::battle;
using zoomfray::audio::Cue;
using zoomfray::audio::CueKind;

// The product is rounded to the nearest whole frame and clamped to what 32 unsigned bits hold. The
// two large rows sit on either side of that limit: 71582784 × 60 = 4294967040 still fits, while
// 71582800 × 60 = 4294968000 exceeds 4294967295 and is held there.
TEST(FrameClock, FrameCountsRoundHalfAwayAndSaturate) {
    struct Case {
        float seconds;
        std::uint32_t fps;
        std::uint32_t frames;
    };
    // NaN compares false with every number, so a plain range clamp could let it through to the
    // integer conversion; the expected count is 0.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {20.0f, 30, 600},
        {20.0f, 60, 1200},
        {1.5f, 30, 45},
        {0.025f, 60, 2},                // 1.5 rounds up
        {2.5f / 60.0f, 60, 3},          // 2.5 rounds away from zero, not to the even 2
        {0.49f / 60.0f, 60, 0},         // below a half
        {-3.0f, 30, 0},                 // negative
        {-0.01f, 60, 0},                // rounds to −1, taken as 0
        {nan, 60, 0},                   //
        {71582784.0f, 60, 4294967040u}, // the largest float below 2^32
        {71582800.0f, 60, 4294967295u}, // past it
        {inf, 30, 4294967295u},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(director::frame_count(c.seconds, c.fps), c.frames) << c.seconds << " s at " << c.fps;
    }
}

TEST(FrameClock, SubStepsAndClipTimes) {
    // Both rates come to 60 steps per second of video: 30 × 2 and 60 × 1.
    EXPECT_EQ(director::sub_steps(30), 2u);
    EXPECT_EQ(director::sub_steps(60), 1u);
    EXPECT_EQ(director::step_length, 0.016666668f);
    // Frame i, sub-step j at 30 fps is step 2i + j.
    EXPECT_EQ(director::clip_time(0), 0.0f);
    // Frame 7, sub-step 1 is step 15, so 0.25 s. The comparison is exact: a clock that summed
    // step_length step by step could gather rounding error and miss it.
    EXPECT_EQ(director::clip_time(2 * 7 + 1), 15.0f / 60.0f);
    EXPECT_EQ(director::clip_time(1199), 1199.0f / 60.0f);
}

// The alpha climbs by 1/60 a frame and is complete on the last frame, not one past it. With n =
// 600, frame 539 gives 0, frame 569 gives 30/60 and frame 599 gives 1.
TEST(FrameClock, FadeOutOfOneSecondAtSixty) {
    const std::uint64_t n = 600;
    EXPECT_EQ(scenario::fade_alpha(n - 61, n, 60, 0, 1), 0.0f);
    EXPECT_NEAR(scenario::fade_alpha(n - 31, n, 60, 0, 1), 0.5f, 1e-6f);
    EXPECT_EQ(scenario::fade_alpha(n - 1, n, 60, 0, 1), 1.0f);
}

TEST(RecordLine, NumbersListsAndTexts) {
    director::Record record;
    record.clip = 2;
    record.first_frame = 1200;
    record.frames = 345;
    // The largest 32-bit seed would print as -1 if it passed through a signed type.
    record.seed = 4294967295u;
    record.bot_seed = 17;
    record.arena = "4-spire-tower";
    record.fighters = {"gummet", "pip", "wisp"};
    record.levels = {"easy", "normal", "hard"};
    record.result = "winner:pip";
    record.sounds = {{0.5f, {1.0f, Cue{CueKind::Hit, 0}}}}; // not on the line
    EXPECT_EQ(record.line(),
              "clip=2 first_frame=1200 frames=345 seed=4294967295 bot_seed=17 arena=4-spire-tower "
              "fighters=gummet,pip,wisp levels=easy,normal,hard result=winner:pip");

    // Empty lists and untouched numbers keep their keys, so a card's line has the same fields in
    // the same order as a match's.
    director::Record card;
    card.arena = "card";
    card.result = "card";
    EXPECT_EQ(card.line(),
              "clip=0 first_frame=0 frames=0 seed=0 bot_seed=0 arena=card fighters= levels= result=card");
}

TEST(ClipResult, HowTheMatchEnded) {
    std::vector<zoomfray::shell::Fighter> fighters;
    for (const auto &def : zoomfray::roster::ROSTER) {
        fighters.push_back(zoomfray::shell::Fighter::create(def, vellum::Shapes{}));
    }
    zoomfray::shell::Shell shell(fighters, {}, std::nullopt, std::make_unique<testkit::RecordingAudio>(),
                                 std::make_unique<testkit::RecordingEffects>(), {});
    EXPECT_EQ(director::clip_result(shell), "unfinished"); // no session

    std::vector<std::pair<battle::Entrant, zoomfray::character::Character>> entrants;
    // Entry order matters: wisp stands before gummet on team 1, so wisp's name is the one reported
    // for that team. Nobody is on team 2, which gives the unknown winner below.
    for (const auto &[id, team] : {std::pair{"pip", 3}, std::pair{"wisp", 1}, std::pair{"gummet", 1}}) {
        entrants.emplace_back(battle::Entrant{id, static_cast<std::uint8_t>(team),
                                              zoomfray::versus::device::Device::arrow_keys()},
                              zoomfray::character::Character({0, 0}, vellum::Shapes{}));
    }
    battle::Rules rules;
    rules.teams = true;
    shell.begin_match({}, rules, std::move(entrants), "arena");
    // The rows below write through shell.versus, so the test has to stop here if no session
    // exists.
    ASSERT_TRUE(shell.versus);
    EXPECT_EQ(director::clip_result(shell), "unfinished"); // counting down

    struct Case {
        battle::Stage stage;
        const char *result;
    };
    // The draw flag outranks the winner number: the first Finished row names team 1 and still
    // reads as a draw.
    const Case cases[] = {
        {battle::Stage::Fight{}, "unfinished"},
        {battle::Stage::SuddenDeath{}, "unfinished"},
        {battle::Stage::Finished{{}, 10.0f, true, 1}, "draw"},
        {battle::Stage::Finished{{}, 10.0f, false, 1}, "winner:wisp"}, // the team's first fighter
        {battle::Stage::Finished{{}, 10.0f, false, 3}, "winner:pip"},
        {battle::Stage::Finished{{}, 10.0f, false, 2}, "winner:unknown"}, // no fighter of that team
    };
    for (const Case &c : cases) {
        // The stage is set by hand, with no match steps in between, so a row does not depend on
        // the one before it.
        shell.versus->match.stage = c.stage;
        EXPECT_EQ(director::clip_result(shell), c.result);
    }
}

} // namespace
