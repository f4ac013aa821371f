// level-run WORLD FIGHTER SCRIPT on worlds and scripts written by the test, and on every committed
// level with its own script: the event lines, the tally, the medal and the errors.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <testkit/command.hpp>
#include <testkit/paths.hpp>
#include <vector>
#include <zoomfray/world/world_file.hpp>

namespace {

using testkit::Outcome;
using zoomfray::world::GroundObject;
using zoomfray::world::World;
using zoomfray::world::ground::GroundKind;
using zoomfray::world::markers::Marker;

// The quotes keep a path with spaces in one argument of the command line. The path itself must
// hold no single quote.
std::string quoted(const std::filesystem::path &path) {
    return "'" + path.string() + "'";
}

Outcome level_run(const std::string &args) {
    return testkit::run_command(std::string(LEVEL_RUN_PATH) + " " + args);
}

// The name goes into both the directory and the file, so worlds written under different names do
// not overwrite each other.
std::filesystem::path written(const World &world, const std::string &name) {
    const auto path = testkit::scratch_dir("level_run_" + name) / (name + ".world");
    // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot be used in a
    // function that returns a path.
    EXPECT_TRUE(zoomfray::world::write_world_file(world, path).has_value());
    return path;
}

std::filesystem::path script_file(const std::string &name, const std::string &text) {
    const auto path = testkit::scratch_dir("level_run_script_" + name) / (name + ".script");
    // The temporary stream is closed at the end of this statement, so the text is written out
    // before the tool opens the path.
    std::ofstream(path) << text;
    return path;
}

Outcome play(const World &world, const std::string &name, const std::string &script) {
    return level_run(quoted(written(world, name)) + " gummet " + quoted(script_file(name, script)));
}

// The Solid floor (-400, 0)–(400, 100), the spawn at (0, -1) and the goal far up and away.
World floor_world() {
    World world;
    // Relies on a new World already having a layer 0. Y grows downwards: the top of the floor is
    // at 0, its bottom at 100, and the spawn stands just above it at -1.
    world.layers[0].objects = {
        GroundObject{{{-400, 0}, {400, 0}, {400, 100}, {-400, 100}}, {GroundKind::Solid}}};
    world.markers.spawn = Marker{{0, -1}, 0};
    // Out of the way, so that tests which leave it here get no Goal line.
    world.markers.goal = Marker{{1000, -1000}, 0};
    return world;
}

std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The timer stops at the goal while the script plays on: one step of 1/60 second is 0.017, yet the
// end line counts all 60 steps. 0.017 is within the first par time of 10, hence Gold.
TEST(LevelRun, AGoalAtTheSpawnIsTakenInTheFirstStep) {
    World world = floor_world();
    world.markers.goal = world.markers.spawn;
    world.markers.par_times = {10, 20, 30};
    const Outcome o = play(world, "goal", "60 -\n");
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, "step 1 Goal\nend step 60 timer 0.017 falls 0\nmedal Gold\n");
}

TEST(LevelRun, APunchIsAnAttackEvenWithoutEnemies) {
    World world = floor_world();
    world.markers.enemies = {{0, {{60, -1}, 0}}}; // played without it
    // One second of idling comes first, so the punch falls on step 61 and the timer ends at 61/60,
    // printed as 1.017. The goal is not reached, and the expected text has no medal line.
    const Outcome o = play(world, "punch", "60 -\n1 Punch\n");
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, "step 61 Attack key=0\nend step 61 timer 1.017 falls 0\n");
}

TEST(LevelRun, WithoutLayersTheBodyFallsAgainAndAgainAndNoSwitchIsTried) {
    World world = floor_world();
    // Takes the floor away too, so nothing stops the fall.
    world.layers.clear();
    const Outcome o = play(world, "falls", "1 LayerBack+LayerFront\n599 -\n");
    EXPECT_EQ(o.status, 0);
    const auto lines = lines_of(o.out);
    ASSERT_FALSE(lines.empty());
    std::size_t falls = 0;
    // Leaves out the last line, the tally. Each line before it must be a respawn, and their count
    // must equal the falls in the tally; the test does not fix how many there are beyond at least
    // one.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_NE(lines[i].find(" Respawned"), std::string::npos) << lines[i];
        falls += 1;
    }
    EXPECT_GE(falls, 1u);
    EXPECT_EQ(lines.back(), "end step 600 timer 10.000 falls " + std::to_string(falls));
    // Covers LayerSwitched and LayerBlocked at once, since both event names begin with this word.
    EXPECT_EQ(o.out.find("Layer"), std::string::npos);
}

// The numbers after `prefix` on the first line that starts with it.
std::optional<std::vector<float>> numbers_after(const std::string &text, const std::string &prefix) {
    for (const std::string &line : lines_of(text)) {
        // Searching backwards from position 0 can only match at the start, so this is a
        // starts-with test.
        if (line.rfind(prefix, 0) == 0) {
            std::istringstream in(line.substr(prefix.size()));
            std::vector<float> values;
            // Stops at the first word that is not a number. A matching line without numbers gives
            // an empty vector, not nullopt.
            for (float v = 0; in >> v;) {
                values.push_back(v);
            }
            return values;
        }
    }
    return std::nullopt;
}

// Works out the medal again from two separate outputs, the timer of the run and the limits of the
// course, and compares it with the medal the tool printed.
TEST(LevelRun, EveryCommittedLevelsScriptReachesTheGoalWithTheMedalOfItsTimer) {
    const auto levels = testkit::source_dir() / "assets" / "levels";
    const auto scripts = testkit::source_dir() / "tools" / "level-run" / "scripts";
    std::vector<std::filesystem::path> worlds;
    for (const auto &entry : std::filesystem::directory_iterator(levels)) {
        if (entry.path().extension() == ".world") {
            worlds.push_back(entry.path());
        }
    }
    // Directory order is unspecified; sorting makes the levels run, and fail, in the same order
    // each time.
    std::sort(worlds.begin(), worlds.end());
    // With no levels found the loop below would pass without testing anything.
    ASSERT_FALSE(worlds.empty());
    for (const auto &world : worlds) {
        const auto script = scripts / (world.stem().string() + ".script");
        ASSERT_TRUE(std::filesystem::exists(script)) << script;
        const Outcome run = level_run(quoted(world) + " gummet " + quoted(script));
        const Outcome course = level_run("--course " + quoted(world));
        ASSERT_EQ(run.status, 0) << world << run.out;
        ASSERT_EQ(course.status, 0) << world << course.out;
        EXPECT_NE(run.out.find(" Goal\n"), std::string::npos) << world << "\n" << run.out;

        const auto medals = numbers_after(course.out, "medals ");
        ASSERT_TRUE(medals && medals->size() == 3) << course.out;
        const auto lines = lines_of(run.out);
        ASSERT_GE(lines.size(), 2u);
        // The medal is the last line and the tally the one before it.
        const std::string &end = lines[lines.size() - 2];
        const auto timer_at = end.find(" timer ");
        ASSERT_NE(timer_at, std::string::npos) << end;
        // The searched text is 7 characters long, so the number starts right after it; stof stops
        // at the space before the falls.
        const float timer = std::stof(end.substr(timer_at + 7));
        // The limits are inclusive and tried from gold down. With limits 10, 20 and 30 a timer of
        // 20 is Silver and one of 30.5 gets none.
        const char *want = timer <= (*medals)[0]   ? "medal Gold"
                           : timer <= (*medals)[1] ? "medal Silver"
                           : timer <= (*medals)[2] ? "medal Bronze"
                                                   : "medal none";
        EXPECT_EQ(lines.back(), want) << world << " timer " << timer;
    }
}

TEST(LevelRun, BadInputGetsOneErrorLine) {
    const auto world = written(floor_world(), "errors");
    const auto good = script_file("good", "10 -\n");
    struct Case {
        std::string args;
        std::string start; // of the one line printed
    };
    // Where the whole message is known the start includes its newline; the others give only the
    // part that does not depend on the path or the parser's wording.
    const Case cases[] = {
        {quoted(world) + " gummet " + quoted(script_file("bad", "60 -\n10 Right+Hop\n")),
         "Error: line 2: unknown action 'Hop'\n"},
        {quoted(world) + " gummet " + quoted(script_file("steps", "x Right\n")), "Error: line 1: "},
        {quoted(world) + " nobody " + quoted(good), "Error: unknown fighter 'nobody'\n"},
        {quoted(world.parent_path() / "no-such.world") + " gummet " + quoted(good), "Error: Loading "},
        {quoted(good) + " gummet " + quoted(good), "Error: Loading "},
        {quoted(world) + " gummet " + quoted(world.parent_path() / "no-such.script"), "Error: reading "},
    };
    for (const Case &c : cases) {
        const Outcome o = level_run(c.args);
        EXPECT_EQ(o.status, 1) << c.args;
        EXPECT_EQ(o.out.rfind(c.start, 0), 0u) << c.args << "\n" << o.out;
        // Exactly one newline, so an error may not spill over into a second line.
        EXPECT_EQ(std::count(o.out.begin(), o.out.end(), '\n'), 1) << o.out;
    }
    // Leaving out the script gives the usage text instead of an error line, so only its beginning
    // is checked and its lines are not counted.
    const Outcome usage = level_run(quoted(world) + " gummet");
    EXPECT_EQ(usage.status, 1);
    EXPECT_EQ(usage.out.rfind("Usage: level-run", 0), 0u) << usage.out;
}

} // namespace
