// Courses derived from worlds: spawn, fallback goals, medal times, the fall limit and the goal and
// checkpoint reach, with the printout of level-run --course.
#include <cmath>
#include <gtest/gtest.h>
#include <levelrun/course_report.hpp>
#include <limits>
#include <optional>
#include <zoomfray/course/course.hpp>

namespace {

using quadrel::vector::Vector;
using zoomfray::course::Course;
using zoomfray::shell::Medal;
using zoomfray::world::GroundLayer;
using zoomfray::world::GroundObject;
using zoomfray::world::World;
using zoomfray::world::ground::GroundKind;
using zoomfray::world::markers::Marker;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// Removes the ground a default World comes with, which would otherwise feed the fallback goal and
// the fall limit.
World without_layers() {
    World world;
    world.layers.clear();
    return world;
}

GroundLayer layer_of(std::vector<GroundObject> objects) {
    return GroundLayer{std::move(objects)};
}

// Compares the whole printout, so the order of the lines and the three decimals count too. A goal
// that is not set is the farthest ground point moved 24 against gravity: in the slanted world
// (300, 50) − 24 × (0.6, 0.8) = (285.6, 30.8).
TEST(CourseReport, WorldsPrintTheirWorkedValues) {
    struct Case {
        const char *name;
        World world;
        const char *report;
    };
    // The spawn is the deeper of the two markers, at −1 along down, so the limit is 512 − 1 = 511.
    // The distance of 16383 gives a gold time of 16383 / 192 + 1 = 86.328.
    World far_goal = without_layers();
    far_goal.markers.spawn = Marker{{0, -1}, 0};
    far_goal.markers.goal = Marker{{0, -16384}, 0};

    World slanted = without_layers();
    // Depth is measured along gravity and not along y: (300, 50) lies at 300 × 0.6 + 50 × 0.8 =
    // 220, which gives the limit 220 + 512 = 732.
    slanted.gravity_direction = {0.6f, 0.8f};
    slanted.layers.push_back(layer_of({GroundObject{{{-100, 50}, {300, 50}}, {GroundKind::Open}}}));
    slanted.markers.spawn = Marker{{0, 0}, 0};

    // Par times out of order stay as stored; a checkpoint deep below the ground on a layer the world
    // lacks is listed but leaves the fall limit to the ground.
    World with_par;
    with_par.markers.par_times = {30, 20, 40};
    // At a depth of 150 this checkpoint would raise the limit to 662 if it counted; the expected
    // 576 is the ground's 64 + 512.
    with_par.markers.checkpoints = {Marker{{200, 150}, 255}};

    const Case cases[] = {
        {"default world", World{},
         "spawn 0.000 0.000 layer 0\n"     // no spawn marker
         "goal -1024.000 40.000 layer 0\n" // both ends equally far: the left end is stored first
         "medals 6.337 10.006 20.012\n"
         "fall_limit 576.000\n"},
        {"far goal without ground", far_goal,
         "spawn 0.000 -1.000 layer 0\n"
         "goal 0.000 -16384.000 layer 0\n"
         "medals 86.328 129.992 259.984\n"
         "fall_limit 511.000\n"},
        {"slanted gravity", slanted,
         "spawn 0.000 0.000 layer 0\n"
         "goal 285.600 30.800 layer 0\n"
         "medals 2.496 4.244 8.488\n"
         "fall_limit 732.000\n"},
        {"par times and a checkpoint", with_par,
         "spawn 0.000 0.000 layer 0\n"
         "goal -1024.000 40.000 layer 0\n"
         "checkpoint 200.000 150.000 layer 255\n"
         "medals 30.000 20.000 40.000\n"
         "fall_limit 576.000\n"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(levelrun::course_report(Course::of(c.world)), c.report) << c.name;
    }
}

// Both the stored −0.0 and a small negative value that rounds to zero would print as "-0.000" with
// plain formatting. The text is compared up to the medals, so just the two marker lines matter
// here.
TEST(CourseReport, NegativeZeroPrintsAsZero) {
    World world = without_layers();
    world.markers.spawn = Marker{{-0.0f, -0.0001f}, 2};
    world.markers.goal = Marker{{-0.0f, 5}, 2};
    const std::string report = levelrun::course_report(Course::of(world));
    EXPECT_EQ(report.substr(0, report.find("medals")),
              "spawn 0.000 0.000 layer 2\ngoal 0.000 5.000 layer 2\n");
}

TEST(Course, SpawnAndGoalComeFromTheWorldWhenSet) {
    World world;
    world.markers.spawn = Marker{{10, 20}, 1};
    world.markers.goal = Marker{{-300, 7}, 3};
    world.markers.checkpoints = {Marker{{1, 2}, 0}, Marker{{3, 4}, 5}};
    world.gravity_direction = {0, -1};
    const Course course = Course::of(world);
    EXPECT_EQ(course.spawn, (Marker{{10, 20}, 1}));
    EXPECT_EQ(course.goal, (Marker{{-300, 7}, 3}));
    EXPECT_EQ(course.checkpoints, world.markers.checkpoints);
    EXPECT_EQ(course.down, (Vector{0, -1}));
    // Gravity up: the deepest thing is the highest on screen, the spawn at −20 along down.
    EXPECT_EQ(course.fall_limit, 512.0f + -7.0f);
}

// The farthest point is judged by its distance from the spawn and then moved 24 against down. With
// no usable point the spawn itself is lifted, so (40, 50) becomes (40, 26), and with down along x
// the origin becomes (−24, 0).
TEST(Course, FallbackGoalIsTheFarthestGroundPointOfTheSpawnLayerLifted) {
    struct Case {
        const char *name;
        std::vector<GroundLayer> layers;
        Marker spawn;
        Vector down;
        Marker goal;
    };
    const GroundLayer near_ground = layer_of({GroundObject{{{0, 10}, {5, 10}}, {GroundKind::Solid}}});
    // Two objects end at the same, largest distance: the object stored first gives the goal.
    const GroundLayer tied = layer_of({GroundObject{{{0, 10}, {300, 0}}, {GroundKind::Open}},
                                       GroundObject{{{-300, 0}, {nan, nan}}, {GroundKind::Flip}}});
    const Case cases[] = {
        {"no ground on the spawn's layer", {near_ground}, Marker{{40, 50}, 1}, {0, 1}, Marker{{40, 26}, 1}},
        {"no layers at all", {}, Marker{{0, 0}, 0}, {1, 0}, Marker{{-24, 0}, 0}},
        {"ground nearer than nothing", {near_ground}, Marker{{0, 0}, 0}, {0, 1}, Marker{{5, -14}, 0}},
        {"a tie across objects, NaN skipped", {tied}, Marker{{0, 0}, 0}, {0, 1}, Marker{{300, -24}, 0}},
        {"the spawn's own layer only", {near_ground, tied}, Marker{{0, 0}, 1}, {0, 1}, Marker{{300, -24}, 1}},
    };
    for (const Case &c : cases) {
        World world;
        world.layers = c.layers;
        world.gravity_direction = c.down;
        world.markers.spawn = c.spawn;
        EXPECT_EQ(Course::of(world).goal, c.goal) << c.name;
        // The function called directly must agree with Course::of, which falls back to it when the
        // world sets no goal.
        EXPECT_EQ(zoomfray::course::fallback_goal(world, c.spawn, c.down), c.goal) << c.name;
    }
}

// The points keep the order in which objects and their points are stored, the order by which a tie
// for the fallback goal is settled. A layer index past the end gives an empty list instead of an
// error.
TEST(Course, PointsListTheLayerObjectByObject) {
    World world;
    world.layers = {layer_of({GroundObject{{{1, 1}, {2, 2}}, {}}, GroundObject{{{3, 3}}, {}}}),
                    layer_of({GroundObject{{{9, 9}}, {}}})};
    EXPECT_EQ(zoomfray::course::points(world, 0), (std::vector<Vector>{{1, 1}, {2, 2}, {3, 3}}));
    EXPECT_EQ(zoomfray::course::points(world, 1), (std::vector<Vector>{{9, 9}}));
    EXPECT_TRUE(zoomfray::course::points(world, 2).empty());
}

// The spawn defaults to the origin, so the distance is 1920: gold is 1920 / 192 + 1 = 11, silver
// 1920 / 128 + 2 = 17, and bronze twice silver. The worked reports above fit the same sums.
TEST(Course, MedalTimesFromTheDistanceWithoutParTimes) {
    World world = without_layers();
    world.markers.goal = Marker{{1920, 0}, 0};
    const Course course = Course::of(world);
    EXPECT_EQ(course.gold, 11.0f);
    EXPECT_EQ(course.silver, 17.0f);
    EXPECT_EQ(course.bronze, 34.0f);
}

// The deepest usable point is (50, 250) on the second layer, so the limit is 250 + 512 = 762.
// Stopping at the first layer would give 612, and letting y = 300 count in spite of its NaN x
// would give 812.
TEST(Course, FallLimitSkipsNaNAndTakesEveryLayer) {
    World world = without_layers();
    world.layers.push_back(layer_of({GroundObject{{{0, nan}, {0, 100}}, {}}}));
    world.layers.push_back(layer_of({GroundObject{{{nan, 300}, {50, 250}}, {}}})); // x is NaN: p · down too
    world.markers.spawn = Marker{{0, 0}, 0};
    world.markers.goal = Marker{{0, 0}, 0};
    const Course course = Course::of(world);
    EXPECT_EQ(course.fall_limit, 762.0f);
    // The limit itself is still inside; a fall needs a depth strictly greater. A NaN position
    // compares false and so never counts as a fall.
    EXPECT_FALSE(course.fell({0, 762}));
    EXPECT_TRUE(course.fell({0, 762.01f}));
    EXPECT_FALSE(course.fell({1e9f, 0})); // sideways is never out
    EXPECT_FALSE(course.fell({0, nan}));
}

// The reach is a circle that includes its edge: 124 − 100 = 24 is in, 24.01 is out. The layer has
// to match as well, and a NaN position reaches nothing.
TEST(Course, GoalIsReachedWithinTwentyFourPixelsOnItsLayer) {
    World world = without_layers();
    world.markers.goal = Marker{{100, 100}, 2};
    const Course course = Course::of(world);
    struct Case {
        Vector position;
        std::size_t layer;
        bool reached;
    };
    // The layer is passed as a size_t while the marker's is small, so the comparison must be made
    // in the wider type.
    const Case cases[] = {
        {{100, 100}, 2, true},  {{124, 100}, 2, true},  {{124.01f, 100}, 2, false},
        {{100, 76}, 2, true},   {{100, 100}, 0, false}, {{100, 100}, 258, false}, // 258 is not 2 as a byte
        {{nan, 100}, 2, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(course.reaches_goal(c.position, c.layer), c.reached)
            << c.position.x << "," << c.position.y << " layer " << c.layer;
    }
}

// The index returned counts all checkpoints of the course, including those on other layers; a
// position per layer would give 0 instead of 1 in the second case. Checkpoints out of reach or on
// another layer are passed over, and the search goes on.
TEST(Course, CheckpointAtGivesTheFirstInRangeOnTheLayer) {
    World world;
    world.markers.checkpoints = {Marker{{0, 0}, 1}, Marker{{10, 0}, 0}, Marker{{20, 0}, 0},
                                 Marker{{500, 0}, 0}};
    const Course course = Course::of(world);
    struct Case {
        Vector position;
        std::size_t layer;
        std::optional<std::size_t> index;
    };
    const Case cases[] = {
        {{15, 0}, 0, 1}, // 1 and 2 both in range: the lower index
        {{0, 0}, 0, 1},  // 0 is on layer 1
        {{0, 0}, 1, 0},  // on layer 1 only the first
        {{44, 0}, 0, 2}, // exactly 24 from the third
        {{44.01f, 0}, 0, std::nullopt},
        {{500, 24}, 0, 3},
        {{15, 0}, 3, std::nullopt}, // no checkpoint on layer 3
    };
    for (const Case &c : cases) {
        EXPECT_EQ(course.checkpoint_at(c.position, c.layer), c.index) << c.position.x << " layer " << c.layer;
    }
}

// The times are tried in the order gold, silver, bronze, and the first that is not below the timer
// decides. They are not sorted: with gold 30 and silver 20, a run of 25 still gets gold, and
// silver can never be given.
TEST(Course, MedalOfATimeTakesTheFirstTimeItIsWithin) {
    Course in_order;
    in_order.gold = 10;
    in_order.silver = 20;
    in_order.bronze = 30;
    Course out_of_order; // kept as stored: silver faster than gold
    out_of_order.gold = 30;
    out_of_order.silver = 20;
    out_of_order.bronze = 40;
    struct Case {
        // A reference, so both courses have to outlive the table; they are declared before it in
        // the same test.
        const Course &course;
        float timer;
        std::optional<Medal> medal;
    };
    const Case cases[] = {
        {in_order, 0, Medal::Gold},
        {in_order, 10, Medal::Gold},
        {in_order, 10.001f, Medal::Silver},
        {in_order, 20, Medal::Silver},
        {in_order, 30, Medal::Bronze},
        {in_order, 30.001f, std::nullopt},
        {in_order, nan, std::nullopt},
        {in_order, std::numeric_limits<float>::infinity(), std::nullopt},
        {out_of_order, 25, Medal::Gold},
        {out_of_order, 35, Medal::Bronze}, // slower than gold, and silver is the fastest
        {out_of_order, 41, std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.course.medal_for(c.timer), c.medal) << c.timer;
    }
}

} // namespace
