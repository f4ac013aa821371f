// The course markers and effects of a level run: checkpoint flags, goal and spawn; the planned pad
// previews, portal and checkpoint effects; pad previews and pad markers; read from plans and from a
// recording canvas.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include <zoomfray/camera/layer_view.hpp>
#include <zoomfray/character/character.hpp>
#include <zoomfray/course/course.hpp>
#include <zoomfray/fx/course.hpp>
#include <zoomfray/fx/fx.hpp>
#include <zoomfray/fx/pad_preview.hpp>
#include <zoomfray/render/pads.hpp>
#include <zoomfray/run/run.hpp>
#include <zoomfray/scene/markers.hpp>

#include "scene_fixture.hpp"

namespace {

namespace fx = zoomfray::fx;
namespace course = zoomfray::fx::course;
namespace pads = zoomfray::fx::pad_preview;
using quadrel::vector::Vector;
using zoomfray::character::Character;
using zoomfray::fx::Quality;
using zoomfray::world::GroundLayer;
using zoomfray::world::ground::GroundKind;
using zoomfray::world::markers::Marker;
using zoomfray::world::markers::Pad;

constexpr float tau = 6.2831855f;

// Repeats the default world's first layer until the count is reached, so the layers hold the same
// ground and differ just in their index. A default World has to start with at least one layer,
// because front() is read; asking for 0 or 1 adds nothing.
zoomfray::world::World layered(std::size_t layers) {
    zoomfray::world::World world;
    while (world.layers.size() < layers) {
        // push_back may be handed an element of its own vector: the standard library keeps the
        // value intact even when the call reallocates.
        world.layers.push_back(world.layers.front());
    }
    return world;
}

// Puts one character without shapes at the origin, which the pad tests reach as run.characters[0]
// or clear away. The world comes in by value and is moved on, so each test owns the run it
// changes.
zoomfray::run::Run run_of(zoomfray::world::World world) {
    return zoomfray::run::Run(std::move(world), Character({0, 0}, vellum::Shapes{}));
}

// Copies out the ops of type T in plan order. An index into the result therefore counts ops of
// that type and is not a place in the plan. As the ops are copied, the result outlives a plan
// passed in as a temporary, which most callers do.
template <class T> std::vector<T> all(const std::vector<course::Op> &ops) {
    std::vector<T> out;
    for (const course::Op &op : ops) {
        if (const T *o = std::get_if<T>(&op)) {
            out.push_back(*o);
        }
    }
    return out;
}

std::uint32_t counted(const std::vector<course::Op> &ops, auto member) {
    std::uint32_t n = 0;
    for (const course::Op &op : ops) {
        n += member(op);
    }
    return n;
}

GroundLayer layer_of(std::vector<Vector> points, GroundKind kind) {
    GroundLayer layer;
    layer.objects.push_back({std::move(points), {kind}});
    return layer;
}

// With the checkpoints cleared and no pads added, the portal is the one source of ops, so every
// list can be counted as a whole. The fourth argument of plan drives the opening: at 0 the counted
// ops are planned but beam and rings are absent and the halo has strength 0; at 1.6 all three
// rings are there.
TEST(CoursePortal, WhatTheQualitiesDrawAtTheOpening) {
    auto run = run_of(layered(1));
    run.course.checkpoints.clear();
    struct Case {
        Quality quality;
        bool mana;
        std::uint32_t strands, ripples, spiral, motes, sparks;
    };
    for (const Case &c :
         {Case{Quality::High, true, 7, 3, 14, 24, 10}, Case{Quality::Medium, true, 5, 2, 9, 16, 7},
          Case{Quality::Low, false, 2, 1, 5, 8, 4}}) {
        const auto ops = course::plan(run, 720.0f, 0.0f, 0.0f, c.quality);
        EXPECT_TRUE(all<course::Beam>(ops).empty());
        EXPECT_TRUE(all<course::Ring>(ops).empty()); // every opening is 0
        EXPECT_EQ(all<course::Mana>(ops).size(), c.mana ? 1u : 0u);
        // ASSERT rather than EXPECT, since the next line indexes the list and must not run on an
        // empty one.
        ASSERT_EQ(all<course::Strands>(ops).size(), 1u);
        EXPECT_EQ(all<course::Strands>(ops)[0].count, c.strands);
        EXPECT_EQ(all<course::Ripples>(ops)[0].count, c.ripples);
        EXPECT_EQ(all<course::Spiral>(ops)[0].count, c.spiral);
        EXPECT_EQ(all<course::Motes>(ops)[0].count, c.motes);
        EXPECT_EQ(all<course::Sparks>(ops)[0].count, c.sparks);
        EXPECT_FLOAT_EQ(all<course::Halo>(ops)[0].strength, 0.0f);
        EXPECT_TRUE(std::holds_alternative<course::Flush>(ops.back()));
        // Once open, a beam on every quality but Low.
        const auto open = course::plan(run, 720.0f, 0.0f, 1.6f, c.quality);
        // The mana flag also stands for the beam: High and Medium have both, Low has neither.
        EXPECT_EQ(all<course::Beam>(open).size(), c.mana ? 1u : 0u);
        EXPECT_EQ(all<course::Ring>(open).size(), 3u);
    }
    // The portal's radius is 36 z at the goal's screen position.
    const auto ops = course::plan(run, 720.0f, 0.0f, 1.0f, Quality::High);
    const auto goal = zoomfray::scene::screen_position(run.camera, 720.0f, run.course.goal);
    // at() throws on an empty list, so a plan without a beam fails the test instead of reading
    // past the end.
    const auto beam = all<course::Beam>(ops).at(0);
    EXPECT_FLOAT_EQ(beam.base.x, goal.position.x);
    EXPECT_FLOAT_EQ(beam.width, 36.0f * goal.zoom);
    // The strength is the fourth argument over 1.6, here 1.0 / 1.6 = 0.625.
    EXPECT_FLOAT_EQ(beam.strength, 1.0f / 1.6f);

    // A goal on a layer the world lacks has no portal.
    run.course.goal.layer = 1;
    EXPECT_TRUE(course::plan(run, 720.0f, 0.0f, 1.0f, Quality::High).empty());
}

// Follows the three rings through the opening k from 0 to 1. The second and third start later than
// the first: at 0.25 the third is still missing, and at 0 there is none, so the size is asserted
// before any ring is indexed.
TEST(CoursePortal, TheRingsOpenInTurn) {
    const auto at = [](float k) { return course::portal_rings({0, 0}, 10.0f, 0.0f, k); };
    const auto quarter = at(0.25f);
    ASSERT_EQ(quarter.size(), 2u);
    EXPECT_EQ(quarter[0].arc.dashes, 7u);
    // A dashed ring sweeps whole dashes, so its angle moves in steps of tau / 12: 7 dashes at k =
    // 0.25. The count fits 12 × (1 − 0.75³) = 6.94, and at k = 0.5 the 11 fits 12 × (1 − 0.5³) =
    // 10.5, both taken to the next whole dash.
    EXPECT_NEAR(quarter[0].arc.sweep, 7.0f * tau / 12.0f, 1e-5f);
    // The second ring has no dash steps. 1.106 is tau × (1 − 0.9375³), and the 4.749 at k = 0.5 is
    // tau × (1 − 0.625³); both fit the first ring's curve run over (k − 0.2) / 0.8, which is
    // 0.0625 and 0.375.
    EXPECT_NEAR(quarter[1].arc.sweep, 1.106f, 1e-3f);
    const auto half = at(0.5f);
    ASSERT_EQ(half.size(), 3u);
    EXPECT_EQ(half[0].arc.dashes, 11u);
    EXPECT_NEAR(half[1].arc.sweep, 4.749f, 1e-3f);
    EXPECT_EQ(half[2].arc.dashes, 3u);
    // Three of the full ring's six dashes make half a turn.
    EXPECT_NEAR(half[2].arc.sweep, tau / 2.0f, 1e-5f);
    const auto full = at(1.0f);
    ASSERT_EQ(full.size(), 3u);
    EXPECT_EQ(full[0].arc.dashes, 12u);
    EXPECT_NEAR(full[1].arc.sweep, tau, 1e-5f);
    EXPECT_EQ(full[2].arc.dashes, 6u);
    EXPECT_EQ(full[2].arc.taper, glyphweave::arc::Taper::Ends);
    EXPECT_TRUE(at(0.0f).empty());
}

// A checkpoint on a missing layer is left out of the plan but keeps its index. Whether a
// checkpoint counts as reached, and which seed it gets, goes by the index in the course and not by
// the place among the drawn markers.
TEST(CourseCheckpoints, ReachedAndPendingKeepTheirNumbersOverMissingLayers) {
    auto run = run_of(layered(1));
    // The portal plans a Flush and Motes of its own, which would otherwise join the lists read
    // below.
    run.course.goal.layer = 9; // no portal
    run.course.checkpoints.clear();
    for (std::uint8_t layer : {0, 5, 0, 0, 0}) {
        run.course.checkpoints.push_back(Marker{{0, 0}, layer});
    }
    // Reads reached or pending from the alpha of each marker's Flush: 0.9 or 0.5. The lambda holds
    // the run by reference and leaves last_checkpoint changed, so the value has to be set again
    // after the calls below.
    const auto flushes = [&](std::optional<std::size_t> last) {
        run.last_checkpoint = last;
        std::vector<float> alphas;
        for (const auto &f : all<course::Flush>(course::plan(run, 720.0f, 0.0f, 0.0f, Quality::High))) {
            alphas.push_back(f.colour.a);
        }
        return alphas;
    };
    // Checkpoint 1 lies on a missing layer: four markers, the last reached index 2 counts checkpoint 2.
    EXPECT_EQ(flushes(2), (std::vector<float>{0.9f, 0.9f, 0.5f, 0.5f}));
    EXPECT_EQ(flushes(std::nullopt), (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f}));
    run.last_checkpoint = 2;
    const auto ops = course::plan(run, 720.0f, 0.0f, 0.0f, Quality::High);
    std::vector<std::uint32_t> seeds;
    for (const auto &m : all<course::Motes>(ops)) {
        seeds.push_back(m.place.seed);
    }
    // Each seed is 50416 plus the checkpoint's own index. The gap at 50417 belongs to checkpoint
    // 1, so a missing layer does not shift the motes of the later ones.
    EXPECT_EQ(seeds, (std::vector<std::uint32_t>{50416, 50418, 50419, 50420}));
    EXPECT_EQ(all<course::Orbit>(ops).size(), 2u); // checkpoints 0 and 2
    EXPECT_EQ(all<course::Motes>(ops)[0].count, 10u);
    // Entry 2 is checkpoint 3, as checkpoint 1 is missing from the list: the first pending one,
    // with half the motes of a reached one.
    EXPECT_EQ(all<course::Motes>(ops)[2].count, 5u);
    EXPECT_EQ(all<course::Clear>(ops).size(), 4u);
}

// A preview needs a pad on the player's layer and a target layer that exists. Distance does not
// remove it from the plan: a pad out of range stays in with nearness 0.
TEST(CoursePads, PreviewsOfThePlayersLayerWithAnExistingTarget) {
    auto run = run_of(layered(2));
    run.course.goal.layer = 9;
    run.course.checkpoints.clear();
    // The nearness is measured from here, so the pads' x values below are their distances.
    run.characters[0].state.movement.transform.position = {0, 0};
    // The first pad is 128 away, nearness 1 − 128 / 256 = 0.5. The second lies on layer 1 and the
    // third leads to layer 4 of a two-layer world, so both drop out. The fourth is 400 away, where
    // 1 − 400 / 256 is negative and is held at 0.
    run.world.markers.pads = {Pad{{{128, 0}, 0}, 1}, Pad{{{0, 0}, 1}, 0}, Pad{{{0, 0}, 0}, 4},
                              Pad{{{400, 0}, 0}, 0}};
    const auto previews = all<course::Preview>(course::plan(run, 720.0f, 0.0f, 0.0f, Quality::High));
    ASSERT_EQ(previews.size(), 2u);
    EXPECT_FLOAT_EQ(previews[0].nearness, 0.5f);
    // The op points into the run's own world instead of holding a copy of the layer, so a plan
    // must not be used after world.layers has changed or gone.
    EXPECT_EQ(previews[0].layer, &run.world.layers[1]);
    EXPECT_FLOAT_EQ(previews[1].nearness, 0.0f);
    const auto view = zoomfray::scene::layer_view(run.camera, 720.0f, 1.0f);
    EXPECT_FLOAT_EQ(previews[0].view.rotor.s, view.rotor.s);
    EXPECT_FLOAT_EQ(previews[0].view.position.y, view.translation.y);
    // Without a character there is no player's layer to choose pads from, so no preview is planned
    // at all.
    run.characters.clear();
    EXPECT_TRUE(course::plan(run, 720.0f, 0.0f, 0.0f, Quality::High).empty());
}

// After drawing, the batch must no longer be borrowed and the canvas must be back at a single
// state. The last check keeps the test from passing because nothing was drawn.
TEST(CoursePads, TheDrawnCourseLeavesTheBatchFree) {
    auto run = run_of(layered(2));
    run.world.markers.pads = {Pad{{{40, 0}, 0}, 1}};
    run.last_checkpoint = 0;
    fx::Fx state;
    state.course_time = 1.0f;
    auto canvas = scene_test::make_canvas();
    state.draw_course(canvas, run, 720.0f);
    EXPECT_FALSE(state.batch.borrowed());
    EXPECT_EQ(canvas.state_count(), 1u);
    EXPECT_FALSE(scene_test::draws(canvas).empty());
}

// A Solid outline is closed by an edge from the last point to the first, Open and Flip ones are
// not: three points give 3, 2 and 2 segments. The weight falls in a line from 1 at the pad to 0 at
// 384.
TEST(PadPreview, SegmentsNearThePad) {
    const std::vector<Vector> triangle{{-10, 10}, {10, 10}, {0, -10}};
    EXPECT_EQ(pads::segments(layer_of(triangle, GroundKind::Solid), {0, 0}).size(), 3u);
    EXPECT_EQ(pads::segments(layer_of(triangle, GroundKind::Open), {0, 0}).size(), 2u);
    EXPECT_EQ(pads::segments(layer_of(triangle, GroundKind::Flip), {0, 0}).size(), 2u);
    // A degenerate edge counts with the distance to its point; 384 away is out of reach.
    const auto point = pads::segments(layer_of({{0, 192}, {0, 192}}, GroundKind::Open), {0, 0});
    ASSERT_EQ(point.size(), 1u);
    EXPECT_FLOAT_EQ(point[0].weight, 0.5f);
    EXPECT_TRUE(pads::segments(layer_of({{-50, 384}, {50, 384}}, GroundKind::Open), {0, 0}).empty());
    const auto far = pads::segments(layer_of({{-50, 288}, {50, 288}}, GroundKind::Open), {0, 0});
    ASSERT_EQ(far.size(), 1u);
    // The distance is to the nearest point of the edge, (0, 288), so the weight is 1 − 288 / 384 =
    // 0.25. Measured to an end of the edge it would be about 0.239.
    EXPECT_FLOAT_EQ(far[0].weight, 0.25f);
    EXPECT_TRUE(pads::segments(GroundLayer{}, {0, 0}).empty());
    // An object without points must not produce a closing edge just because its kind is Solid.
    EXPECT_TRUE(pads::segments(layer_of({}, GroundKind::Solid), {0, 0}).empty());
}

TEST(PadPreview, AlphaNearnessAndTheCap) {
    const float peak = std::numbers::pi_v<float> / 5.0f; // sin(2.5 t) = 1
    EXPECT_EQ(pads::alpha_byte(1.0f, 1.0f, peak), 96);
    EXPECT_EQ(pads::alpha_byte(0.25f, 1.0f, peak), 24);
    EXPECT_EQ(pads::alpha_byte(1.0f, 0.5f, 0.0f), 41); // 96 × 0.5 × 0.85 = 40.8
    // The second factor is held at 1; unheld, the byte would be 192.
    EXPECT_EQ(pads::alpha_byte(1.0f, 2.0f, peak), 96);
    // Converting NaN to an integer is undefined in C++, so it has to be caught before the cast.
    EXPECT_EQ(pads::alpha_byte(NAN, 1.0f, peak), 0);
    EXPECT_FLOAT_EQ(pads::nearness({0, 0}, {128, 0}), 0.5f);
    EXPECT_FLOAT_EQ(pads::nearness({0, 0}, {0, 256}), 0.0f);
    EXPECT_FLOAT_EQ(pads::nearness({0, 0}, {0, 0}), 1.0f);
    EXPECT_EQ(pads::segment_cap(Quality::Low), 34u);
    EXPECT_EQ(pads::segment_cap(Quality::Medium), 62u);
    EXPECT_EQ(pads::segment_cap(Quality::High), 96u);

    // Forty short edges near the pad: the cap keeps the strongest; nothing at nearness 0.
    GroundLayer many;
    // The edges lie at y = 0, 4, … 156, all within reach, so 40 segments compete for the 34 places
    // of Low. The strongest 34 are those up to y = 132.
    for (int i = 0; i < 40; ++i) {
        const float y = static_cast<float>(4 * i);
        many.objects.push_back({{{-5, y}, {5, y}}, {GroundKind::Open}});
    }
    const kinema::transform::Transform view{{640, 360}, {2.0f, 0.0f}};
    const Pad pad{{{0, 0}, 0}, 2};
    auto low = scene_test::make_canvas();
    pads::draw(low, view, many, pad, 1.0f, peak, Quality::Low);
    const auto strokes = scene_test::draws(low);
    ASSERT_EQ(strokes.size(), 34u);
    // The first stroke has the full alpha 96, which fits the edge through the pad itself: weight
    // 1, nearness 1 and the pulse at its peak.
    scene_test::expect_color(scene_test::solid_color(strokes[0]), scene_test::rgba(220, 140, 255, 96), 1e-3f);
    EXPECT_NEAR(scene_test::stroke_width(strokes[0]), 6.0f, 1e-3f);
    auto none = scene_test::make_canvas();
    // High would have room for all 40 edges, so it is the nearness of 0 and not the cap that
    // leaves the canvas empty.
    pads::draw(none, view, many, pad, 0.0f, peak, Quality::High);
    EXPECT_TRUE(scene_test::draws(none).empty());
}

TEST(PadMarkers, GlowAndChevrons) {
    EXPECT_FLOAT_EQ(zoomfray::render::ring_size(0.0f), 21.0f);
    const zoomfray::scene::ScreenPoint at{{100, 200}, 2.0f};
    const auto up = zoomfray::render::pad_marker(at, Pad{{{0, 0}, 0}, 1}, 0.5f, 0.0f);
    // The glow runs from 48 at nearness 0 to 120 at 0.5. The first chevron's 191 fits 255 × 0.75 =
    // 191.25, and the second has half of it, rounded down to 95.
    EXPECT_EQ(up.glow_alpha, 120);
    EXPECT_EQ(up.chevrons[0].alpha, 191);
    EXPECT_EQ(up.chevrons[1].alpha, 95);
    EXPECT_FLOAT_EQ(up.glow_radii.x, 1.6f * 21.0f * 2.0f);
    EXPECT_FLOAT_EQ(up.glow_radii.y, 0.5f * 21.0f * 2.0f);
    EXPECT_FLOAT_EQ(up.line_width, 7.0f);
    // Rises 20 z and 35 z; a higher target points up (the middle point above the ends).
    EXPECT_FLOAT_EQ(up.chevrons[0].points[1].y, 200.0f - 40.0f - 16.0f);
    EXPECT_FLOAT_EQ(up.chevrons[1].points[1].y, 200.0f - 70.0f - 16.0f);
    EXPECT_FLOAT_EQ(up.chevrons[0].points[0].y, 200.0f - 40.0f + 16.0f);
    EXPECT_FLOAT_EQ(up.chevrons[0].points[0].x, 100.0f - 24.0f);
    // The target is the pad's own layer. Equal does not count as higher, so the chevrons point
    // down.
    const auto level = zoomfray::render::pad_marker(at, Pad{{{0, 0}, 1}, 1}, 0.0f, 0.0f);
    EXPECT_GT(level.chevrons[0].points[1].y, level.chevrons[0].points[0].y); // down
    EXPECT_EQ(level.glow_alpha, 48);
    EXPECT_EQ(level.chevrons[0].alpha, 128);

    auto run = run_of(layered(2));
    run.characters[0].state.movement.transform.position = {0, 0};
    run.world.markers.pads = {Pad{{{128, 0}, 0}, 1}, Pad{{{0, 0}, 1}, 0}};
    const auto markers = zoomfray::render::pad_markers(run, 720.0f, 0.0f);
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0].glow_alpha, 120);
    // This differs from the planned previews, which vanish without a character: the markers stay,
    // and those of other layers join in.
    run.characters.clear(); // every pad, at nearness 0
    const auto all_pads = zoomfray::render::pad_markers(run, 720.0f, 0.0f);
    ASSERT_EQ(all_pads.size(), 2u);
    EXPECT_EQ(all_pads[0].glow_alpha, 48);
    EXPECT_EQ(all_pads[1].glow_alpha, 48);
}

// These drawing calls take a course and a camera but no world, so they cannot leave out a marker
// whose layer does not exist. Sizes are given in units of the zoom at the marker's layer.
TEST(SceneMarkers, FlagGoalAndSpawnAtClockZero) {
    zoomfray::camera::Camera camera;
    zoomfray::course::Course c;
    c.checkpoints = {Marker{{0, 0}, 0}, Marker{{10, 0}, 7}};
    c.goal = Marker{{0, 0}, 0};
    const float s = 720.0f;
    const float z = zoomfray::scene::screen_position(camera, s, c.checkpoints[0]).zoom;
    // Drawn about the window centre, as the level world is.
    const auto centred = [] {
        auto canvas = scene_test::make_canvas();
        canvas.translate(640.0f, 360.0f);
        return canvas;
    };
    auto canvas = centred();
    zoomfray::scene::draw_checkpoints(canvas, c, camera, s, 0.0f);
    const auto draws = scene_test::draws(canvas);
    ASSERT_EQ(draws.size(), 4u); // both, the one on a missing layer too
    scene_test::expect_color(scene_test::solid_color(draws[0]), scene_test::rgba(242, 240, 255), 1e-3f);
    scene_test::expect_color(scene_test::solid_color(draws[1]), scene_test::rgba(44, 181, 170), 1e-3f);
    const auto flag = scene_test::box_of(draws[1].vertices);
    EXPECT_NEAR(flag.max_x, 640.0f + 12.0f * z, 2.0f); // the anti-aliasing fringe at the tip
    EXPECT_NEAR(flag.min_y, 360.0f - 38.4f * z, 1.0f);
    EXPECT_NEAR(flag.max_y, 360.0f - 30.4f * z, 1.0f);

    auto goal = centred();
    zoomfray::scene::draw_goal(goal, c, camera, s, 0.0f);
    const auto g = scene_test::draws(goal);
    ASSERT_EQ(g.size(), 3u); // glow, ring, checker
    EXPECT_NEAR(scene_test::box_of(g[0].vertices).max_x, 640.0f + 24.0f * z, 1.0f);
    EXPECT_NEAR(scene_test::stroke_width(g[1]), 2.5f * z, 1e-3f);
    const auto checker = scene_test::box_of(g[2].vertices);
    EXPECT_NEAR(checker.min_x, 640.0f - 9.0f * z, 1.0f);
    EXPECT_NEAR(checker.max_x, 640.0f + 9.0f * z, 1.0f);

    auto spawn = centred();
    // Layer 3 has its own zoom, so the pin's width is checked against z3 and not z. Comparing the
    // width alone leaves the pin's position out of the test.
    zoomfray::scene::draw_spawn(spawn, Marker{{0, 0}, 3}, camera, s);
    const auto pin = scene_test::draws(spawn);
    ASSERT_EQ(pin.size(), 1u);
    const float z3 = zoomfray::scene::screen_position(camera, s, Marker{{0, 0}, 3}).zoom;
    const auto box = scene_test::box_of(pin[0].vertices);
    EXPECT_NEAR(box.max_x - box.min_x, 16.0f * z3, 2.0f);
}

} // namespace
