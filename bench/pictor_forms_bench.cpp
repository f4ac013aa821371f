// One fighter drawn per frame: from its prepared form (pose unchanged, and pose changing every
// frame) versus at once. The canvas is flushed into a renderer that drops the frame, so the figures
// are the CPU cost of resolving, flattening and expanding.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <pictor/canvas.hpp>
#include <pictor/renderer/discarding.hpp>
#include <pictor_forms/prepared.hpp>
#include <pictor_forms/render.hpp>
#include <vellum/assembly.hpp>

namespace {

using Canvas = pictor::CanvasWith<pictor::renderer::discarding::DiscardingRenderer>;

// A fighter-sized figure: eight limbs of curves, a gradient body, a grouped cape.
const char *figure =
    "# Parameters\nreach 0.5\nfade 0.8\n"
    "# Points\nfoot_l -12 0\nfoot_r 12 0\nhip 0 -30\nneck 0 -62\nhead 0 -76\n"
    "hand_l -20 -38\nhand_r 20 -38\n"
    "knee_l segment hip foot_l 0.5 orthogonal -3\nknee_r segment hip foot_r 0.5 orthogonal 3\n"
    "elbow_l segment neck hand_l reach orthogonal -3\nelbow_r segment neck hand_r reach orthogonal 3\n"
    "chest_l -9 -60\nchest_r 9 -60\nbelt_l -8 -30\nbelt_r 8 -30\n"
    "head_r 11 -76\nhead_l -11 -76\nchin_r 11 -66\nchin_l -11 -66\ncrown_l -11 -86\ncrown_r 11 -86\n"
    "cape_a -10 -58\ncape_b -26 -20\ncape_c -4 -24\n"
    "# Groups\n## back\nopacity fade\n"
    "# Gradients\n## suit\nlinear neck hip\nstop 0 3060d0\nstop 1 203070\n"
    "# Paths\n"
    "## cape\ngroup back\nfill 802020\ndraw M cape_a Q cape_b cape_c Z\n"
    "## leg_l\nstroke 203070 7 cap round\ndraw M foot_l Q knee_l hip\n"
    "## leg_r\nstroke 203070 7 cap round\ndraw M foot_r Q knee_r hip\n"
    "## body\nfill suit\nstroke 101830 1.5\ndraw M chest_l L chest_r L belt_r L belt_l Z\n"
    "## arm_l\nstroke 3060d0 6 cap round\ndraw M hand_l Q elbow_l neck\n"
    "## arm_r\nstroke 3060d0 6 cap round\ndraw M hand_r Q elbow_r neck\n"
    "## head\nfill f0c8a0\nstroke 101830 1.5\n"
    "draw M head_r C chin_r chin_l head_l C crown_l crown_r head_r Z\n"
    "## visor\nstroke 202020 2 dash 3,2\ndraw M head_l L head_r\n";

// The callback has no text for any path, so the figure must be complete in itself. A figure that
// does not load ends the process with the parser's message, since no benchmark could run without
// it.
vellum::Shapes load_figure() {
    auto shapes =
        vellum::imports::resolve_imports_with(figure, std::nullopt, [](const std::filesystem::path &, bool) {
            return std::optional<std::string>{};
        });
    if (!shapes) {
        std::fprintf(stderr, "Error: the benchmark figure does not load: %s\n",
                     vellum::to_string(shapes.error()).c_str());
        std::exit(1);
    }
    return std::move(*shapes);
}

// The size matches the reference frame's 1280x720 at a pixel ratio of 1. Each benchmark makes its
// own canvas, so nothing cached in one carries over to another.
Canvas make_canvas() {
    Canvas canvas{pictor::renderer::discarding::DiscardingRenderer{}};
    canvas.set_size(1280, 720, 1.0f);
    return canvas;
}

// The figure walks right one pixel a frame at scale 2.
pictor::geometry::Transform2D placement(int frame) {
    return {2, 0, 0, 2, 100.0f + static_cast<float>(frame % 1000), 400};
}

// The form is prepared once, before the timed loop. Each frame then hands update the same pose and
// changes only the placement, so this measures a figure that moves without changing shape.
void FighterPrepared(benchmark::State &state) {
    const vellum::Shapes shapes = load_figure();
    const auto pose = shapes.base_points();
    auto form = pictor_forms::prepared::prepare(shapes, pose);
    Canvas canvas = make_canvas();
    int frame = 0;
    for (auto _ : state) {
        // Update comes before draw_at in each frame so that the form matches the pose when it is
        // drawn. Here the pose is the one it was prepared with.
        form.update(shapes, pose, {}, {});
        form.draw_at(canvas, placement(frame++), 1.0f);
        benchmark::DoNotOptimize(canvas.flush_to_output({}));
    }
}
BENCHMARK(FighterPrepared)->Unit(benchmark::kMicrosecond);

// Same loop as FighterPrepared except for the pose, so the difference between the two figures is
// the cost of bringing the form up to date.
void FighterPreparedNewPoseEveryFrame(benchmark::State &state) {
    const vellum::Shapes shapes = load_figure();
    auto pose = shapes.base_points();
    auto form = pictor_forms::prepared::prepare(shapes, pose);
    Canvas canvas = make_canvas();
    int frame = 0;
    for (auto _ : state) {
        // Index 5 is hand_l, counting from foot_l at 0 in the figure's list of points, and -38 is
        // its y there; reordering that list would move another point. The hand runs from -38 to
        // -23 and jumps back every 16 frames, so no two frames in a row share a pose. The left
        // elbow is defined from this hand and moves with it.
        pose[5].y = -38.0f + static_cast<float>(frame % 16);
        form.update(shapes, pose, {}, {});
        form.draw_at(canvas, placement(frame++), 1.0f);
        benchmark::DoNotOptimize(canvas.flush_to_output({}));
    }
}
BENCHMARK(FighterPreparedNewPoseEveryFrame)->Unit(benchmark::kMicrosecond);

// The baseline without a prepared form: render_with gets the shapes and the pose anew each frame.
// The pose stays fixed, so FighterPrepared is the direct comparison.
void FighterAtOnce(benchmark::State &state) {
    const vellum::Shapes shapes = load_figure();
    const auto pose = shapes.base_points();
    Canvas canvas = make_canvas();
    int frame = 0;
    for (auto _ : state) {
        // The save and restore pair keeps this frame's transform from staying on the canvas after
        // the figure is drawn.
        canvas.save();
        // The same placement that the prepared versions pass to draw_at, so all three draw the
        // figure at the same place and scale in a given frame.
        canvas.set_transform(placement(frame++));
        pictor_forms::render::render_with(canvas, shapes, pose, {}, {});
        canvas.restore();
        // Flushing inside the loop ends the frame, so recorded commands do not build up and their
        // cost is counted in each version alike.
        benchmark::DoNotOptimize(canvas.flush_to_output({}));
    }
}
BENCHMARK(FighterAtOnce)->Unit(benchmark::kMicrosecond);

} // namespace
