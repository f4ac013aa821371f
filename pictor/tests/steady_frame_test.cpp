// A steady frame: paths drawn again record their commands and vertices without allocating.
#include <gtest/gtest.h>

#include <pictor/canvas.hpp>
#include <pictor/paint.hpp>
#include <pictor/renderer/discarding.hpp>

#include <testkit/allocations.hpp>
#include <testkit/reference_scene.hpp>
#include <testkit/seeded.hpp>

namespace {

using pictor::color::Color;
using pictor::paint::Paint;

// The reference frame (concave stars, round-capped stencil strokes) and a few convex shapes, with
// the paths kept from frame to frame.
TEST(SteadyFrame, PathsDrawnAgainAllocateNothing) {
    testkit::ReferenceScene scene = testkit::reference_scene();
    pictor::path::Path circle;
    circle.ellipse({100, 100}, {40, 40});
    pictor::path::Path box;
    box.rounded_rect({300, 200}, {120, 60}, 8);
    pictor::CanvasWith<pictor::renderer::discarding::DiscardingRenderer> canvas{
        pictor::renderer::discarding::DiscardingRenderer{}};
    canvas.set_size(1280, 720, 1.0f);
    pictor::paint::StrokeSettings settings(3.0f);
    settings.start_cap = pictor::LineCap::Round;
    settings.end_cap = pictor::LineCap::Round;
    settings.line_join = pictor::LineJoin::Round;
    // Overwritten in each frame, so the final check sees only the third; the earlier frames may
    // allocate while buffers grow and paths are flattened.
    std::size_t recorded = 0;
    for (int frame = 0; frame < 3; ++frame) {
        const std::size_t before = testkit::allocations::count();
        // Reseeding inside the loop gives each frame the same colours, so the frames differ only
        // in what is already warm.
        testkit::SplitMix mix{99};
        // By reference, so that the same path objects, with whatever they hold from the last
        // frame, reach the canvas again.
        for (pictor::path::Path &path : scene.fills) {
            const float a = mix.range(0.3f, 1.0f);
            canvas.fill_path(path, Paint::color(Color::rgba(mix.unit(), mix.unit(), mix.unit(), a)));
        }
        for (pictor::path::Path &path : scene.strokes) {
            canvas.stroke_path(path, Paint::color(Color::rgba(0.1f, 0.9f, 0.4f, 0.8f)), settings);
        }
        canvas.fill_path(circle, Paint::color(Color::rgb(1, 0, 0)));
        canvas.fill_path(box, Paint::color(Color::rgb(0, 1, 0)));
        canvas.stroke_path(box, Paint::color(Color::rgb(0, 0, 1)), pictor::paint::StrokeSettings(2.0f));
        // Read before the check and the flush, so that allocations made by either stay out of the
        // count.
        recorded = testkit::allocations::count() - before;
        // The 3 stands for the circle fill, the box fill and the box stroke. It is a lower bound
        // because a path may record more than one command.
        EXPECT_GE(canvas.commands().size(), scene.fills.size() + scene.strokes.size() + 3);
        canvas.flush_to_output({});
    }
    EXPECT_EQ(recorded, 0u);
}

} // namespace
