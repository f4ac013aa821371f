// The showcase player: taps, held directions, waits and their timeouts, captions and the record mark,
// and the measurements its conditions read (the wall probe, zero gravity, not-a-number).
#include <zoomfray/demo/showcase_player.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include <zoomfray/character/character.hpp>
#include <zoomfray/run/run.hpp>

namespace {

using quadrel::vector::Vector;
using zoomfray::character::Character;
using zoomfray::demo::showcase::hit_distance;
using zoomfray::demo::showcase::Line;
using zoomfray::demo::showcase::Measurements;
using zoomfray::demo::showcase::parse_step;
using zoomfray::demo::showcase::Player;
using zoomfray::demo::showcase::wall_distance;
using zoomfray::input::Action;
using zoomfray::input::Input;
using LevelRun = zoomfray::run::Run;
using zoomfray::world::GroundLayer;
using zoomfray::world::GroundObject;
using zoomfray::world::World;
using zoomfray::world::ground::GroundKind;
using zoomfray::world::markers::Marker;

// What the distance functions return when no wall is met.
constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// With y pointing down the corners run from top left to top right and round, so the first edge is
// the top. The left side has no edge of its own in the list: it is the closing edge from the last
// point to the first, and the probe meets it when a block stands to the right.
GroundObject block(float x0, float y0, float x1, float y1, GroundKind kind = GroundKind::Solid) {
    return GroundObject{{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, {kind}};
}

// A floor from x −400 to 400 at y 0, the spawn at (0, −1), and the given extra ground.
World floor_world(std::initializer_list<GroundObject> extra = {}) {
    // The goal lies far beyond the floor's end, out of reach of a character resting at the spawn.
    // Extra ground joins the floor's layer, so a probe on layer 0 sees both.
    World world;
    GroundLayer layer{{block(-400, 0, 400, 100)}};
    layer.objects.insert(layer.objects.end(), extra);
    world.layers = {layer};
    world.markers.spawn = Marker{{0, -1}, 0};
    world.markers.goal = Marker{{1000, -1000}, 0};
    return world;
}

// The character is built with empty shapes, as these tests need its movement state and not its
// looks.
LevelRun run_on(World world) {
    return LevelRun(std::move(world), Character({0, 0}, vellum::Shapes{}));
}

// A run whose character has come to rest on the floor.
LevelRun landed_run() {
    LevelRun run = run_on(floor_world());
    // One second of steps with no input, enough to fall the one pixel from the spawn and settle.
    for (int k = 0; k < 60; ++k) {
        run.step(Input{}, 1.0f / 60.0f);
    }
    return run;
}

// Script lines numbered from 1, read by the step parser.
std::vector<Line> script(std::initializer_list<const char *> texts) {
    std::vector<Line> lines;
    std::uint64_t number = 1;
    for (const char *text : texts) {
        auto step = parse_step(text);
        EXPECT_TRUE(step.has_value()) << text;
        lines.push_back(Line{*step, number++});
    }
    return lines;
}

// The reference points into the run, so the run must outlive it and its character list must stay
// unchanged. Tests write state through it and the player reads that state on its next input.
Character &body(LevelRun &run) {
    return run.characters.front();
}

// The steps until `action` is first held, at most `limit`; `limit` when never.
int steps_until_held(Player &player, const LevelRun &run, Action action, int limit) {
    for (int k = 0; k < limit; ++k) {
        if (player.input(&run)[action].held) {
            return k;
        }
    }
    return limit;
}

TEST(ShowcasePlayer, TapsPressForOneStepOnTopOfTheHeldSet) {
    LevelRun run = run_on(floor_world());
    {
        Player player(script({"tap jump", "tap jump"}));
        // Two taps in a row give two presses in neighbouring steps, with no released step between
        // them.
        for (int k = 0; k < 2; ++k) {
            const Input in = player.input(&run);
            EXPECT_TRUE(in[Action::Jump].held && in[Action::Jump].pressed) << "step " << k;
        }
        const Input after = player.input(&run);
        // A tapped jump simply goes quiet and gives no release edge, unlike the tapped direction
        // further down.
        EXPECT_FALSE(after[Action::Jump].held || after[Action::Jump].pressed || after[Action::Jump].released);
    }
    {
        Player player(script({"hold up", "tap kick right"}));
        // A hold costs no step, so the tap on the next line lands in this same input and up is
        // newly pressed as well.
        const Input tap = player.input(&run);
        EXPECT_TRUE(tap[Action::Kick].pressed);
        EXPECT_TRUE(tap[Action::Right].held && tap[Action::Right].pressed);
        EXPECT_TRUE(tap[Action::Up].held && tap[Action::Up].pressed);
        // The tap is over: kick and right drop out, right with a release edge, while up stays held
        // from the set beneath it.
        const Input next = player.input(&run);
        EXPECT_FALSE(next[Action::Kick].held);
        EXPECT_FALSE(next[Action::Right].held);
        EXPECT_TRUE(next[Action::Right].released);
        EXPECT_TRUE(next[Action::Up].held && !next[Action::Up].pressed);
        EXPECT_TRUE(player.finished());
    }
    {
        // A tapped turn over a held turn: held and pressed, never released in that step.
        Player player(script({"hold turn", "wait 0.02", "tap turn"}));
        // The wait is 0.02 / 0.0167 = 1.2 steps and rounds to 1, so this input uses up both the
        // hold and the wait, and the next one taps.
        player.input(&run);
        const Input tap = player.input(&run);
        EXPECT_TRUE(tap[Action::Turn].held && tap[Action::Turn].pressed && !tap[Action::Turn].released);
    }
}

TEST(ShowcasePlayer, HoldAndReleaseGiveEdges) {
    LevelRun run = run_on(floor_world());
    Player player(script({"hold left down", "wait 0.05", "release"}));
    const Input first = player.input(&run);
    EXPECT_TRUE(first[Action::Left].pressed && first[Action::Down].pressed);
    // The 0.05 s wait costs three steps. The first was spent in the input that pressed the keys,
    // two follow here, and the release comes in the fourth.
    for (int k = 0; k < 2; ++k) {
        const Input held = player.input(&run);
        EXPECT_TRUE(held[Action::Left].held && !held[Action::Left].pressed && !held[Action::Left].released);
    }
    const Input let_go = player.input(&run);
    EXPECT_TRUE(let_go[Action::Left].released && !let_go[Action::Left].held);
    // Letting go doesn't turn the character back: the last horizontal direction held still decides
    // the facing.
    EXPECT_EQ(player.facing, -1.0f);
    // Actions the script never names stay idle, without a press or a release.
    for (const Action other : {Action::Jump, Action::Punch, Action::Pause, Action::Restart}) {
        EXPECT_FALSE(first[other].held || first[other].pressed || first[other].released);
    }
}

TEST(ShowcasePlayer, WaitsCostTheirRoundedSteps) {
    struct Case {
        const char *wait;
        int steps;
    };
    // 0.5 / 0.016666668 = 29.999998 rounds to 30.
    for (const Case c : {Case{"wait 0.5", 30}, Case{"wait 0", 0}, Case{"wait 0.1", 6}}) {
        LevelRun run = run_on(floor_world());
        Player player(script({c.wait, "hold right"}));
        // The hold costs nothing, so the number of calls before right is held is the cost of the
        // wait alone. A wait of 0 lets both lines run in the first call.
        EXPECT_EQ(steps_until_held(player, run, Action::Right, 100), c.steps) << c.wait;
    }
}

TEST(ShowcasePlayer, AWaitUntilThatNeverComesTimesOut) {
    // The run is never stepped and the character never rises, so the apex can't come.
    LevelRun run = run_on(floor_world());
    Player player(script({"hold right", "wait until apex timeout 3", "hold left"}));
    int steps = 0;
    // The cap ends the loop if the timeout never fires; the step count below would then fail.
    while (!player.error && steps < 400) {
        EXPECT_FALSE(player.input(&run)[Action::Left].held);
        ++steps;
    }
    // Three seconds are 180 steps; the small margin above leaves room for the rounding of summed
    // float times.
    EXPECT_GT(steps, 180);
    EXPECT_LE(steps, 183);
    EXPECT_EQ(player.error, "step at line 2 timed out after 3 seconds waiting for Apex");
    // The player stays on the line that timed out, so a failed script doesn't pass for a finished
    // one.
    EXPECT_FALSE(player.finished());

    Player half(script({"wait until speed >= 300 timeout 0.5"}));
    // Guarded by the player's own elapsed time: without an error the loop would end at two
    // seconds, well past the half second allowed.
    while (!half.error && half.elapsed < 2.0f) {
        half.input(&run);
    }
    // A condition's number is written with its decimal, 300.0, while a whole number of seconds in
    // the same text has none, as in the 3 above.
    EXPECT_EQ(half.error, "step at line 1 timed out after 0.5 seconds waiting for Speed(AtLeast, 300.0)");
}

TEST(ShowcasePlayer, ConditionsHaveTheirDebugForms) {
    struct Case {
        const char *step;
        const char *form;
    };
    // Numbers keep at least one decimal. The rotation loses its sign, so −90 and 90 ask for the
    // same amount of turn in either direction.
    for (const Case c :
         {Case{"wait until grounded", "Grounded"}, Case{"wait until wall-slide", "WallSlide"},
          Case{"wait until up-speed <= -2.5", "UpSpeed(AtMost, -2.5)"},
          Case{"wait until x >= 0", "X(AtLeast, 0.0)"}, Case{"wait until near-wall 40", "NearWall(40.0)"},
          Case{"wait until rotated -90", "Rotated(90.0)"},
          Case{"wait until run-share 75.5", "RunShare(75.5)"}}) {
        auto step = parse_step(c.step);
        ASSERT_TRUE(step.has_value()) << c.step;
        // Throws if the step was parsed as something other than a wait until a condition.
        const auto &until = std::get<zoomfray::demo::showcase::WaitUntil>(*step);
        EXPECT_EQ(zoomfray::demo::showcase::debug_form(until.condition), c.form);
    }
}

TEST(ShowcasePlayer, ConditionsReadTheCharacter) {
    struct Case {
        const char *name;
        const char *until;
        Vector velocity;
        bool met;
    };
    // The velocity (60, −80) has length 100, which meets "at least 100" exactly and misses "at
    // most 99". Upward is negative y, so −80 reads as an up-speed of 80. Of the full 512, 256 is a
    // share of 50 percent and 250 is 48.8. The comparisons are picked so that an ordinary number
    // would pass them and NaN must not.
    const Case cases[] = {
        {"grounded on the floor", "wait until grounded", {0, 0}, true},
        {"not airborne on the floor", "wait until airborne", {0, 0}, false},
        {"speed at least", "wait until speed >= 100", {60, -80}, true},
        {"speed at most", "wait until speed <= 99", {60, -80}, false},
        {"up-speed is against gravity", "wait until up-speed >= 50", {0, -80}, true},
        {"x along the ground", "wait until x <= -1", {0, 0}, false},
        {"NaN meets no at-least", "wait until speed >= 0", {nan, 0}, false},
        {"NaN meets no at-most", "wait until speed <= 1e30", {nan, 0}, false},
        {"NaN is no run share", "wait until run-share 0", {nan, 0}, false},
        // The full gauge is 16 × 32 px/s by default.
        {"run share of the full gauge", "wait until run-share 50", {0, 256}, true},
        {"run share below", "wait until run-share 50", {250, 0}, false},
    };
    for (const Case &c : cases) {
        LevelRun run = landed_run();
        // Written after landing and never followed by a step, so the character still stands on the
        // floor while it has this speed.
        body(run).state.movement.movement.velocity = c.velocity;
        Player player(script({c.until, "hold right"}));
        // One input is enough: a met condition costs no step and the hold behind it ends the
        // script in the same call.
        player.input(&run);
        EXPECT_EQ(player.finished(), c.met) << c.name;
    }
    // The full gauge: 16 × the standing run speed.
    LevelRun run = run_on(floor_world());
    EXPECT_FLOAT_EQ(Measurements::of(run.world, body(run), 1.0f).full_speed, 512.0f);
}

TEST(ShowcasePlayer, ApexIsTheStepTheUpSpeedDropsToOne) {
    LevelRun run = run_on(floor_world());
    Character &c = body(run);
    // State and velocity are set by hand because the run is never stepped.
    c.state.points.front() = zoomfray::character::state::PointState::Free{{0, -40}};
    Player player(script({"wait until apex", "hold right"}));
    // Falling from 40 to 1.5 is not enough; the apex comes when a speed that was above 1 reaches
    // 1, in the last call.
    const float up_speeds[] = {40.0f, 5.0f, 1.5f, 1.0f};
    for (std::size_t k = 0; k < std::size(up_speeds); ++k) {
        c.state.movement.movement.velocity = {0.0f, -up_speeds[k]};
        EXPECT_EQ(player.input(&run)[Action::Right].held, k == 3) << k;
    }
}

TEST(ShowcasePlayer, RotatedCountsTheTurnSinceTheLastTap) {
    LevelRun run = run_on(floor_world());
    Character &c = body(run);
    Player player(script({"tap flip", "wait until rotated -90", "hold right"}));
    const auto turn_to = [&](float degrees) {
        // Degrees to radians. The rotor takes the cosine and sine of the whole angle, not of half
        // of it.
        const float a = degrees / 57.29578f;
        c.state.movement.transform.rotor = {std::cos(a), std::sin(a)};
    };
    // Turned before the tap: forgotten by it. Then the other way, through the half turn.
    const float angles[] = {-60.0f, -60.0f, -100.0f, -140.0f, 160.0f};
    const bool right[] = {false, false, false, false, true};
    // The first call taps at −60 and sets the count to zero. The following ones add 0, −40, −40
    // and then −60, as the way from −140 to 160 is taken as the short one through 180. The sums
    // are 0, −40, −80 and −140, and only the last reaches 90 in size.
    for (std::size_t k = 0; k < std::size(angles); ++k) {
        turn_to(angles[k]);
        EXPECT_EQ(player.input(&run)[Action::Right].held, right[k]) << k;
    }
    // The running sum keeps its sign, though the condition compares sizes.
    EXPECT_NEAR(player.rotation * 57.29578f, -140.0f, 0.01f);
}

TEST(ShowcasePlayer, TheWallProbeLooksAlongTheFacing) {
    struct Case {
        const char *name;
        float wall_x;
        std::vector<const char *> lines;
        int steps; // until right is held
    };
    // The limit of 20 calls is well short of the one second timeout, so 20 means the wall was not
    // reported, not that the script failed. The block at −120 is 20 wide, so its near face is 100
    // to the left, within reach once the probe looks that way.
    const std::vector<Case> cases = {
        {"ahead", 100.0f, {"wait until near-wall 150 timeout 1", "hold right"}, 0},
        {"beyond the distance", 200.0f, {"wait until near-wall 150 timeout 1", "hold right"}, 20},
        {"behind", -120.0f, {"wait until near-wall 150 timeout 1", "hold right"}, 20},
        // The facing follows the held set a step later: the probe looks left from the third step on.
        {"behind once facing left", -120.0f, {"hold left", "wait until near-wall 150", "hold right"}, 2},
    };
    for (const Case &c : cases) {
        LevelRun run = run_on(floor_world({block(c.wall_x, -200, c.wall_x + 20, 0)}));
        std::vector<Line> lines;
        for (const char *text : c.lines) {
            // The size is read before the line is added, so numbering starts at 1.
            lines.push_back(Line{*parse_step(text), lines.size() + 1});
        }
        Player player(lines);
        EXPECT_EQ(steps_until_held(player, run, Action::Right, 20), c.steps) << c.name;
    }
    LevelRun run = run_on(floor_world({block(100, -200, 120, 0)}));
    const Measurements m = Measurements::of(run.world, body(run), 1.0f);
    // Measured from the character's position to the near face of the block, with no allowance for
    // the width of its body.
    EXPECT_NEAR(m.wall, 100.0f, 0.01f);
}

TEST(ShowcasePlayer, WallEtaNeedsForwardSpeed) {
    struct Case {
        float speed;
        const char *until;
        bool met;
    };
    // The wall 100 px ahead.
    for (const Case c :
         {Case{200.0f, "wait until wall-eta 0.5", true}, Case{150.0f, "wait until wall-eta 0.5", false},
          Case{1.0f, "wait until wall-eta 600", false}, Case{1.5f, "wait until wall-eta 600", true},
          Case{-200.0f, "wait until wall-eta 600", false}}) {
        LevelRun run = run_on(floor_world({block(100, -200, 120, 0)}));
        body(run).state.movement.movement.velocity = {c.speed, 0.0f};
        Player player(script({c.until, "hold right"}));
        player.input(&run);
        EXPECT_EQ(player.finished(), c.met) << c.speed << " " << c.until;
    }
}

TEST(ShowcasePlayer, HitDistanceCountsWallsOnly) {
    struct Case {
        const char *name;
        Vector a, b;
        float distance;
    };
    // The ray starts at (0, 0) and runs along +x. Touching an end point is a hit, missing it by a
    // pixel is not. A segment at 45 degrees is still floor; the steep one crosses y 0 halfway, at
    // x 10. Parallel, zero length and NaN input give infinity instead of a bad number.
    const Case cases[] = {
        {"a wall ahead", {10, -5}, {10, 5}, 10.0f},
        {"at its end", {10, 0}, {10, 5}, 10.0f},
        {"behind", {-10, -5}, {-10, 5}, inf},
        {"past its ends", {10, 1}, {10, 5}, inf},
        {"parallel", {10, 0}, {20, 0}, inf},
        {"degenerate", {10, 0}, {10, 0}, inf},
        {"a floor at 45 degrees", {5, -5}, {15, 5}, inf},
        {"a steep slope", {8, -10}, {12, 10}, 10.0f},
        {"not a number", {nan, -5}, {10, 5}, inf},
    };
    for (const Case &c : cases) {
        EXPECT_FLOAT_EQ(hit_distance({0, 0}, {1, 0}, c.a, c.b), c.distance) << c.name;
    }
}

TEST(ShowcasePlayer, WallDistanceClosesSolidObjectsOnly) {
    // Points whose closing edge, (50, 10) back to (50, −10), is the only wall the ray meets.
    const std::vector<Vector> points{{50, -10}, {90, -10}, {90, -5}, {70, -5},
                                     {70, 5},   {90, 5},   {90, 10}, {50, 10}};
    World world;
    // The same points on two layers, so the ground kind makes the difference: solid ground gets
    // its closing edge at x 50, open ground doesn't and the ray goes on to the inner wall at x 70.
    world.layers = {GroundLayer{{GroundObject{points, {GroundKind::Solid}}}},
                    GroundLayer{{GroundObject{points, {GroundKind::Open}}}}};
    EXPECT_FLOAT_EQ(wall_distance(world, 0, {0, 0}, {1, 0}), 50.0f);
    EXPECT_FLOAT_EQ(wall_distance(world, 1, {0, 0}, {1, 0}), 70.0f);
    // A layer number past the world's list has no walls, so the probe answers infinity without
    // reading out of range.
    EXPECT_EQ(wall_distance(world, 2, {0, 0}, {1, 0}), inf);
    EXPECT_EQ(wall_distance(world, 255, {0, 0}, {1, 0}), inf);
}

TEST(ShowcasePlayer, ZeroGravityTakesTheCharactersOwnUp) {
    LevelRun run = run_on(floor_world());
    // Without gravity there is no direction to measure against, so up has to come from the
    // character's rotor.
    run.world.gravity_strength = 0.0f;
    Character &c = body(run);
    // A quarter turn takes the unturned up, (0, −1), to (1, 0).
    c.state.movement.transform.rotor = {0.0f, 1.0f}; // own up (1, 0)
    c.state.movement.transform.position = {3.0f, 7.0f};
    c.state.movement.movement.velocity = {5.0f, 2.0f};
    const Measurements m = Measurements::of(run.world, c, -1.0f);
    EXPECT_FLOAT_EQ(m.up.x, 1.0f);
    EXPECT_NEAR(m.up.y, 0.0f, 1e-6f);
    // Up is now +x, so the velocity (5, 2) splits into 5 upward and 2 along the ground axis (0,
    // 1). Position (3, 7) lies at 7 on that axis, and facing −1 turns the 2 into −2.
    EXPECT_FLOAT_EQ(m.up_speed, 5.0f);
    // The character's own up is the reference here, so it can't be tilted against it.
    EXPECT_NEAR(m.tilt, 0.0f, 1e-6f);
    EXPECT_NEAR(m.x, 7.0f, 1e-5f);              // position · (−up.y, up.x)
    EXPECT_NEAR(m.forward_speed, -2.0f, 1e-5f); // facing left
}

TEST(ShowcasePlayer, CaptionsAndTheRecordMark) {
    LevelRun run = run_on(floor_world());
    Player player(script({"caption Watch this", "wait 0.05", "caption off", "record"}));
    // A script that contains a record step starts out not recording.
    EXPECT_FALSE(player.recording);
    player.input(&run);
    ASSERT_TRUE(player.caption.has_value());
    EXPECT_EQ(player.caption->text, "Watch this");
    // The caption's time starts at zero in the very step that shows it.
    EXPECT_EQ(player.caption->since, 0.0f);
    for (int k = 0; k < 2; ++k) {
        player.input(&run);
        EXPECT_TRUE(player.caption.has_value());
        EXPECT_FALSE(player.recording);
    }
    // The wait's three steps are spent, so "caption off" and "record" both run in this one call,
    // as neither costs a step.
    player.input(&run);
    EXPECT_FALSE(player.caption.has_value());
    EXPECT_TRUE(player.recording);
    EXPECT_TRUE(player.finished());

    // Without a record step recording is on from the start, and the same goes for an empty script.
    EXPECT_TRUE(Player(script({"hold right", "wait 1"})).recording);
    EXPECT_TRUE(Player({}).recording);
}

TEST(ShowcasePlayer, NoCharacterReleasesEverythingAndKeepsItsPlace) {
    Player player(script({"tap jump"}));
    const Input in = player.input(nullptr);
    // Every action reports a release, even though none was held before, so no key can stay down
    // while there is nobody to steer.
    for (const auto &state : in.actions) {
        EXPECT_TRUE(state.released && !state.held && !state.pressed);
    }
    // The script stands still: the tap is not used up and no time counts towards a wait or a
    // timeout.
    EXPECT_EQ(player.position, 0u);
    EXPECT_EQ(player.elapsed, 0.0f);

    LevelRun run = run_on(floor_world());
    // A run with an empty character list is treated like no run at all.
    run.characters.clear();
    player.input(&run);
    EXPECT_EQ(player.position, 0u);
}

TEST(ShowcasePlayer, PastItsLastLineItKeepsTheHeldSet) {
    LevelRun run = run_on(floor_world());
    Player player(script({"hold right"}));
    // The first call reaches the end of the script; the other four show that right is not let go
    // there.
    for (int k = 0; k < 5; ++k) {
        EXPECT_TRUE(player.input(&run)[Action::Right].held);
    }
    EXPECT_TRUE(player.finished());
}

} // namespace
