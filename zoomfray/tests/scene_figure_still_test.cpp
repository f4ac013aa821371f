// The figure of a still: where it stands and on which layer it is drawn.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include <pictor_forms/prepared.hpp>
#include <testkit/paths.hpp>
#include <testkit/recording.hpp>
#include <vellum/imports.hpp>
#include <vellum/shapes.hpp>
#include <zoomfray/scene/figure_still.hpp>
#include <zoomfray/scene/still.hpp>
#include <zoomfray/world/world.hpp>

using zoomfray::world::World;
using zoomfray::world::markers::Marker;

namespace {

// Fills and strokes the canvas recorded.
std::size_t draws(const pictor::Canvas &canvas) {
    std::size_t n = 0;
    for (const auto &command : canvas.commands()) {
        // The bounds rest on the numbering of the command tags; a command outside 2 to 5 leaves
        // the count alone.
        n += command.tag() >= 2 && command.tag() <= 5 ? 1 : 0;
    }
    return n;
}

} // namespace

TEST(FigureStill, PlaceIsTheSpawnElseTheFirstArenaSpawnElseTheOrigin) {
    struct Case {
        const char *what;
        std::optional<Marker> spawn;
        std::vector<Marker> arena_spawns;
        Marker expected;
    };
    // The first row fills both sources so that precedence shows. The second lists layer 1 before
    // layer 0, so order in the list decides, not the lowest layer.
    const Case cases[] = {
        {"spawn over arena spawns", Marker{{10, -20}, 2}, {Marker{{1, 1}, 1}}, Marker{{10, -20}, 2}},
        {"first arena spawn", std::nullopt, {Marker{{-5, 7}, 1}, Marker{{9, 9}, 0}}, Marker{{-5, 7}, 1}},
        {"origin", std::nullopt, {}, Marker{{0, 0}, 0}},
    };
    for (const Case &c : cases) {
        World world;
        world.markers.spawn = c.spawn;
        world.arena.spawns = c.arena_spawns;
        EXPECT_EQ(zoomfray::scene::figure_place(world), c.expected) << c.what;
    }
}

TEST(FigureStill, FigureDrawnOnceOnItsOwnLayerOnly) {
    auto shapes = vellum::Shapes::load(testkit::source_dir() / "tools/scene-render/fixtures/figure.shapes",
                                       vellum::imports::read_source);
    ASSERT_TRUE(shapes) << vellum::to_string(shapes.error());
    pictor_forms::prepared::Prepared figure = pictor_forms::prepared::prepare(*shapes, shapes->base_points());
    // Drawn by itself, the figure shows how many draws it costs. Only counts are compared later,
    // so this position need not match the markers below.
    auto alone = testkit::recording_canvas();
    figure.draw_at(alone, {1, 0, 0, 1, 640, 360}, 1.0f);
    const std::size_t figure_draws = draws(alone);
    // With no draws of its own, the figure would meet the equalities below even if it were never
    // drawn.
    ASSERT_GT(figure_draws, 0u);

    World world;
    // Two layers make 0 and 1 valid and 5 out of range; a figure repeated for each layer would
    // show as a doubled count.
    world.layers.assign(2, {});
    // Each call records on a fresh canvas, so counts don't add up across calls. No place gives the
    // still without its figure, the baseline for the others.
    auto draws_with = [&](std::optional<Marker> place) {
        auto canvas = testkit::recording_canvas();
        if (place) {
            zoomfray::scene::draw_figure_still(canvas, world, *place, figure);
        } else {
            zoomfray::scene::draw_still(canvas, world, {});
        }
        return draws(canvas);
    };
    const std::size_t empty = draws_with(std::nullopt);
    EXPECT_EQ(draws_with(Marker{{30, -40}, 1}), empty + figure_draws);
    EXPECT_EQ(draws_with(Marker{{0, 0}, 0}), empty + figure_draws);
    // No layer of that index: nowhere to stand.
    EXPECT_EQ(draws_with(Marker{{0, 0}, 5}), empty);
}
