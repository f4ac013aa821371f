// A steady GPU frame: once the renderer's and the device's lists have grown, flushing a frame makes
// as many allocations whether it has a few draws or many.
#include "gpu_fixture.hpp"

#include <cmath>

#include <pictor/paint.hpp>
#include <pictor/renderer/gpu.hpp>

#include <testkit/allocations.hpp>
#include <testkit/seeded.hpp>

namespace gpu_test {
namespace {

using pictor::color::Color;
using pictor::paint::Paint;

class SteadyGpuFrame : public GpuCanvasTest {};

// `stars` concave stars in distinct colours, overlapping at random, and a stroke after every tenth.
void record(testkit::GpuCanvas &canvas, int stars) {
    testkit::SplitMix mix{7};
    pictor::paint::StrokeSettings settings(3.0f);
    settings.start_cap = pictor::LineCap::Round;
    settings.line_join = pictor::LineJoin::Round;
    for (int i = 0; i < stars; ++i) {
        const float cx = mix.range(0, 320), cy = mix.range(0, 240), r = mix.range(8, 30);
        pictor::path::Path star;
        for (int k = 0; k < 24; ++k) {
            const float a = 6.2831853f * float(k) / 24.0f;
            const float rr = k % 2 == 0 ? r : 0.45f * r;
            const float x = cx + rr * std::cos(a), y = cy + rr * std::sin(a);
            if (k == 0) {
                star.move_to({x, y});
            } else {
                star.line_to({x, y});
            }
        }
        star.close();
        canvas.fill_path(star, Paint::color(Color::rgba(mix.unit(), mix.unit(), mix.unit(), 0.8f)));
        if (i % 10 == 0) {
            pictor::path::Path line;
            line.move_to({cx, cy});
            line.bezier_to({cx + 30, cy - 20}, {cx - 10, cy + 40}, {cx + 40, cy + 10});
            canvas.stroke_path(line, Paint::color(Color::rgba(0.1f, 0.9f, 0.4f, 0.8f)), settings);
        }
    }
}

TEST_F(SteadyGpuFrame, FlushAllocatesAsMuchForManyDrawsAsForFew) {
    testkit::GpuCanvas canvas = harness().canvas(320, 240);
    const framegrab::Target target = gpu().target(320, 240, ::gpu::TextureFormat::Rgba8Unorm);
    struct Frame {
        std::size_t allocations = 0;
        std::uint64_t draws = 0;
    };
    auto flush = [&](int stars) {
        record(canvas, stars);
        const std::size_t before = testkit::allocations::count();
        const std::uint64_t draws = gpu().device.draw_calls();
        EXPECT_TRUE(harness().flush_into(canvas, target).has_value());
        return Frame{testkit::allocations::count() - before, gpu().device.draw_calls() - draws};
    };
    // The large frame first, so that every list has its room; then each size twice.
    for (int warm = 0; warm < 2; ++warm) {
        flush(400);
        flush(20);
    }
    const Frame few = flush(20);
    const Frame many = flush(400);
    ASSERT_GT(many.draws, 4 * few.draws);
    EXPECT_EQ(many.allocations, few.allocations)
        << few.draws << " draws made " << few.allocations << " allocations, " << many.draws << " made "
        << many.allocations;
}

} // namespace
} // namespace gpu_test
