// Random paths, transforms and settings through every drawing operation: no crash, no hang, no NaN.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include <testkit/seeded.hpp>

#include "canvas_fixture.hpp"

using namespace pictor;

namespace {

struct Mixer : testkit::SplitMix {
    using SplitMix::SplitMix;
    // Mostly ordinary coordinates, sometimes extreme or not numbers at all.
    float coordinate() {
        // Five of the sixteen cases are special, so about a third of the coordinates are infinite,
        // huge, zero or not a number. The rest run from -60 to 1340, a little past both sides of
        // the target.
        switch (next() % 16) {
        case 0:
            return std::nanf("");
        case 1:
            return INFINITY;
        case 2:
            return -INFINITY;
        case 3:
            return 1e30f * (unit() - 0.5f);
        case 4:
            return 0.0f;
        default:
            return 1400.0f * unit() - 60.0f;
        }
    }
};

// Up to 23 verbs in any order, and possibly none. A path may be empty, start without a move, close
// twice or set a winding before there is a contour, and drawing has to cope with all of it.
path::Path random_path(Mixer &mix) {
    path::Path path;
    const int verbs = static_cast<int>(mix.next() % 24);
    for (int i = 0; i < verbs; ++i) {
        switch (mix.next() % 9) {
        case 0:
        case 1:
            path.move_to({mix.coordinate(), mix.coordinate()});
            break;
        case 2:
        case 3:
            path.line_to({mix.coordinate(), mix.coordinate()});
            break;
        case 4:
            path.bezier_to({mix.coordinate(), mix.coordinate()}, {mix.coordinate(), mix.coordinate()},
                           {mix.coordinate(), mix.coordinate()});
            break;
        case 5:
            path.quad_to({mix.coordinate(), mix.coordinate()}, {mix.coordinate(), mix.coordinate()});
            break;
        case 6:
            path.close();
            break;
        case 7:
            path.rounded_rect({mix.coordinate(), mix.coordinate()}, {mix.coordinate(), mix.coordinate()},
                              mix.coordinate());
            break;
        default:
            if (mix.next() % 2) {
                path.solid();
            } else {
                path.hole();
            }
            break;
        }
    }
    return path;
}

} // namespace

TEST(Fuzz, RandomDrawingStaysFinite) {
    // The fixed seed gives the same sequence on every run, so the round number in a failure
    // message is enough to find the case again.
    Mixer mix{2024};
    auto canvas = pictor_test::make_canvas();
    const paint::GradientStop stops[] = {{0.1f, color::Color::rgb(1, 0, 0)},
                                         {0.9f, color::Color::rgb(0, 0, 1)}};
    for (int round = 0; round < 250; ++round) {
        // One canvas serves all rounds, so the transform of an earlier round, which may contain
        // NaN, has to be cleared before the next.
        canvas.reset_transform();
        if (mix.next() % 3 == 0) {
            canvas.set_transform({mix.coordinate() * 0.01f, mix.unit(), mix.unit(), mix.coordinate() * 0.01f,
                                  mix.coordinate(), mix.coordinate()});
        }
        path::Path path = random_path(mix);
        const paint::Paint paint = (round % 2) ? paint::Paint::color(color::Color::rgb(1, 1, 1))
                                               : paint::Paint::linear_gradient_stops({0, 0}, {100, 0}, stops);
        // The width is usually between -3 and 67, but may also be negative, infinite or NaN, and
        // so may the miter limit below.
        paint::StrokeSettings settings(mix.coordinate() * 0.05f);
        settings.miter_limit = mix.coordinate();
        // The casts assume that each of these enumerations has the values 0, 1 and 2.
        settings.start_cap = static_cast<LineCap>(mix.next() % 3);
        settings.end_cap = static_cast<LineCap>(mix.next() % 3);
        settings.line_join = static_cast<LineJoin>(mix.next() % 3);
        settings.stencil_strokes = mix.next() % 2;
        if (mix.next() % 2) {
            // The first length lies between 0 and 20, while the second can be negative or not
            // finite.
            settings.with_dash(std::vector<float>{mix.unit() * 20, mix.coordinate() * 0.01f});
            settings.dash_offset = mix.coordinate();
        }
        canvas.fill_path(path, paint, (round % 3) ? FillRule::NonZero : FillRule::EvenOdd);
        // The path has just been filled, so the stroke also works on whatever flattening the path
        // keeps from that draw.
        canvas.stroke_path(path, paint, settings);
        path::prepared::PreparedPath prepared(path);
        canvas.fill_prepared(prepared, paint, FillRule::NonZero);
        canvas.stroke_prepared(prepared, paint, settings);

        // Has to run before the flush below, which hands the vertices over and leaves the canvas
        // with an empty frame.
        for (const renderer::Vertex &v : canvas.vertices()) {
            ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.u) && std::isfinite(v.v))
                << "round " << round;
        }
        // Bounds the work of a single round. Tiny dashes on a huge path could otherwise grow the
        // vertex array almost without end.
        ASSERT_LT(canvas.vertices().size(), 5'000'000u);
        for (const renderer::Command &c : canvas.commands()) {
            for (const auto &r : c.vertex_ranges) {
                for (const auto &range : {r.fill_range, r.stroke_range}) {
                    if (range) {
                        // The end of a range may equal the number of vertices, since it is one
                        // past the last vertex used.
                        ASSERT_LE(range->first + range->count, canvas.vertices().size());
                    }
                }
            }
        }
        // Starts a new frame, so the vertex limit and the range checks apply to each round by
        // itself.
        canvas.flush_to_output({1280, 720});
    }
}
