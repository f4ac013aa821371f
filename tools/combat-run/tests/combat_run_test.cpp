// combat-run on worlds written by the test: the event lines, the tally and the errors.
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <testkit/command.hpp>
#include <testkit/paths.hpp>
#include <vector>
#include <zoomfray/world/world_file.hpp>

#include "report.hpp"

namespace {

using zoomfray::combat::CombatEvent;
using zoomfray::world::GroundObject;
using zoomfray::world::World;
using zoomfray::world::ground::GroundKind;

using testkit::Outcome;

// The arguments pass through a shell, which is why some cases below carry single quotes. The error
// cases look for stderr text in out, so the command's two streams have to arrive there together.
Outcome run(const std::string &args) {
    return testkit::run_command(std::string(COMBAT_RUN_PATH) + " " + args);
}

// Gives each test its own scratch directory by name. The check is an EXPECT because an ASSERT
// can't be used in a function that returns a value.
std::string written(const World &world, const std::string &name) {
    const auto path = testkit::scratch_dir("combat_run_" + name) / (name + ".world");
    EXPECT_TRUE(zoomfray::world::write_world_file(world, path).has_value());
    return path.string();
}

// One Solid floor from (-400, 0) to (400, 100), the spawn at the origin and one Turret at (200, 0).
World turret_world() {
    World world;
    world.layers[0].objects = {
        GroundObject{{{-400, 0}, {400, 0}, {400, 100}, {-400, 100}}, {GroundKind::Solid}}};
    world.markers.spawn = zoomfray::world::markers::Marker{{0, 0}, 0};
    world.markers.enemies = {{3, {{200, 0}, 0}}};
    return world;
}

// The turret fires every 116 steps (34, 150, 266, 382, 498) and each shot lands 83 steps later, as
// in 34 + 83 = 117. The fourth hurt, at step 465, also brings PlayerDown, in that order within the
// step. The shot of step 498 would land at 581, past the 500 steps. The tally's hits are those
// left, so four hurts take them from 4 to 0.
TEST(CombatRun, TurretShootsTheStandingFighterDown) {
    const Outcome o = run(written(turret_world(), "turret") + " gummet 500");
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, "step 34 ShotFired position=190.000,-13.200\n"
                     "step 117 PlayerHurt position=0.000,0.000\n"
                     "step 150 ShotFired position=190.000,-13.200\n"
                     "step 233 PlayerHurt position=0.000,0.000\n"
                     "step 266 ShotFired position=190.000,-13.200\n"
                     "step 349 PlayerHurt position=0.000,0.000\n"
                     "step 382 ShotFired position=190.000,-13.200\n"
                     "step 465 PlayerHurt position=0.000,0.000\n"
                     "step 465 PlayerDown\n"
                     "step 498 ShotFired position=190.000,-13.200\n"
                     "end hits 0 defeated 0 downs 1 bonus 0.000 goal open\n");
}

// The boss is far away and on a layer of its own, so ten steps bring no event and the tally is the
// whole output. Its mere presence keeps the goal shut. The world sets no spawn marker, and the run
// must still succeed.
TEST(CombatRun, ABossKeepsTheGoalShutAndNoSpawnMeansTheOrigin) {
    World world;
    world.markers.enemies = {{5, {{0, -2000}, 3}}}; // on a layer the world does not have
    const Outcome o = run(written(world, "boss") + " pip 10");
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, "end hits 4 defeated 0 downs 0 bonus 0.000 goal shut\n");
}

TEST(CombatRun, BadArgumentsAndWorldsGiveOneErrorLine) {
    const std::string world = written(turret_world(), "errors");
    const std::string not_a_world = testkit::scratch_dir("combat_run_errors") / "junk.world";
    // A file that exists but holds no world, to tell a failed parse from a failed open.
    std::FILE *junk = std::fopen(not_a_world.c_str(), "w");
    std::fputs("not a world", junk);
    std::fclose(junk);
    struct Case {
        std::string args;
        std::string starts;
    };
    // Each case has one fault that is reached only if the earlier checks pass: arguments are
    // counted first, then STEPS, FIGHTER and WORLD are checked. The world cases therefore need a
    // valid fighter and step count. The names with a newline, tab or escape character must come
    // back escaped. The 23-digit number is too large for 64 bits.
    const std::vector<Case> cases{
        {"", "Error: expected WORLD FIGHTER STEPS\n"},
        {world + " gummet", "Error: expected WORLD FIGHTER STEPS\n"},
        {world + " gummet 5 6", "Error: expected WORLD FIGHTER STEPS\n"},
        {world + " nobody 5", "Error: unknown fighter 'nobody'\n"},
        {world + " 'no\n\x1b[2Jbody' 5", "Error: unknown fighter 'no\\n\\x1b[2Jbody'\n"},
        {world + " gummet '5\t'", "Error: STEPS must be a whole number of steps, not '5\\t'\n"},
        {"'odd\nname.world' gummet 5",
         "Error: Loading odd\\nname.world failed: Cannot read odd\\nname.world: "},
        {world + " gummet -5", "Error: STEPS must be a whole number of steps, not '-5'\n"},
        {world + " gummet 5x", "Error: STEPS must be a whole number of steps, not '5x'\n"},
        {world + " gummet 99999999999999999999999", "Error: STEPS must be a whole number of steps"},
        {world + "-missing gummet 5", "Error: Loading " + world + "-missing failed: "},
        {not_a_world + " gummet 5", "Error: Loading " + not_a_world + " failed: "},
    };
    for (const Case &c : cases) {
        const Outcome o = run(c.args);
        EXPECT_EQ(o.status, 1) << c.args;
        // rfind from position 0 can match only at the start, so this is a prefix test; the rest of
        // a message may vary with the system.
        EXPECT_EQ(o.out.rfind(c.starts, 0), 0u) << c.args << "\n" << o.out;
        // A single line end shows that a newline inside an argument was not printed raw.
        EXPECT_EQ(std::count(o.out.begin(), o.out.end(), '\n'), 1) << c.args;
    }
}

TEST(CombatRunReport, EveryEventByNameWithThreeDecimals) {
    struct Case {
        CombatEvent event;
        std::string text;
    };
    const std::vector<Case> cases{
        {CombatEvent::Attack{9}, "Attack key=9"},
        {CombatEvent::Hit{0.7f, {-0.0001f, 12.5f}}, "Hit strength=0.700 position=0.000,12.500"},
        {CombatEvent::Blocked{{-3.25f, -0.0f}}, "Blocked position=-3.250,0.000"},
        {CombatEvent::PlayerHurt{{1, 2}}, "PlayerHurt position=1.000,2.000"},
        {CombatEvent::EnemyDefeated{zoomfray::combat::enemy::EnemyKind::Boss, {4, -5}, 3.0f},
         "EnemyDefeated kind=5 position=4.000,-5.000 bonus=3.000"},
        {CombatEvent::ShotFired{{190, -13.2f}}, "ShotFired position=190.000,-13.200"},
        {CombatEvent::PlayerDown{}, "PlayerDown"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(combatrun::event_text(c.event), c.text);
    }
}

} // namespace
