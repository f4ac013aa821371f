/*
 * Turns a canvas's command list into plain values that tests can compare. Commands are first
 * flattened into draws that own copies of their vertices; the colour, width and bounds readers
 * then work on those draws without the canvas. Shader colours are premultiplied, so the readers
 * convert them to straight RGBA, the form in which expected colours are written.
 */
#pragma once
// A recording canvas and readers of what it recorded: draws, their colours, stroke widths and
// the colour a gradient paint gives at a point (the built-in shader's rule, evaluated on the CPU).
#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <pictor/canvas.hpp>
#include <span>
#include <testkit/recording.hpp>
#include <vector>

namespace scene_test {

using testkit::RecordingCanvas;

inline RecordingCanvas make_canvas(std::uint32_t width = 1280, std::uint32_t height = 720) {
    return testkit::recording_canvas(width, height);
}

enum class Kind { Fill, Stroke };

// One fill or stroke: its paint parameters and every vertex it emitted.
struct Draw {
    Kind kind;
    pictor::renderer::params::Params params;
    std::vector<pictor::renderer::Vertex> vertices;
    pictor::FillRule fill_rule;
};

// Keeps the recorded order, so a test can check what is painted over what. Other commands are left
// out, and an index here is therefore not a command index.
inline std::vector<Draw> draws(const pictor::Canvas &canvas) {
    namespace kind = pictor::renderer::kind;
    std::vector<Draw> out;
    const auto &vertices = canvas.vertices();
    for (const auto &command : canvas.commands()) {
        Draw draw{Kind::Fill, {}, {}, command.fill_rule};
        if (const auto *convex = std::get_if<kind::ConvexFill>(&command.kind)) {
            draw.params = convex->params;
        } else if (const auto *concave = std::get_if<kind::ConcaveFill>(&command.kind)) {
            draw.params = concave->fill_params;
        } else if (const auto *stroke = std::get_if<kind::Stroke>(&command.kind)) {
            // Replaces the whole draw, vertices included, so it has to come before any range is
            // added.
            draw = {Kind::Stroke, stroke->params, {}, command.fill_rule};
        } else if (const auto *stencil = std::get_if<kind::StencilStroke>(&command.kind)) {
            draw = {Kind::Stroke, stencil->params2, {}, command.fill_rule};
        } else {
            continue;
        }
        // Ranges index the vertex array shared by the whole canvas; an absent one adds nothing.
        auto add = [&](const std::optional<pictor::renderer::VertexRange> &range) {
            if (range) {
                draw.vertices.insert(draw.vertices.end(), vertices.begin() + static_cast<long>(range->first),
                                     vertices.begin() + static_cast<long>(range->first + range->count));
            }
        };
        // A fill can carry stroke ranges too, and both land in the same list, so its bounds may
        // reach past the filled shape.
        for (const auto &ranges : command.vertex_ranges) {
            add(ranges.fill_range);
            add(ranges.stroke_range);
        }
        out.push_back(std::move(draw));
    }
    return out;
}

// Straight RGBA of a premultiplied shader colour.
inline std::array<float, 4> straight(const std::array<float, 4> &c) {
    // Full transparency has no colour to recover, and dividing by its zero alpha would give NaN.
    if (c[3] == 0.0f) {
        return {0.0f, 0.0f, 0.0f, 0.0f};
    }
    return {c[0] / c[3], c[1] / c[3], c[2] / c[3], c[3]};
}

inline std::array<float, 4> rgba(int r, int g, int b, int a = 255) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
            static_cast<float>(a) / 255.0f};
}

// The colour of a solid paint.
inline std::array<float, 4> solid_color(const Draw &draw) {
    return straight(draw.params.inner_col);
}

// The stroke width in target pixels (fringe 1).
inline float stroke_width(const Draw &draw) {
    // Inverts mult = (width + 1) / 2: a multiplier of 2 gives back width 3.
    return 2.0f * draw.params.stroke_mult - 1.0f;
}

// The colour a gradient paint gives at a target pixel position, straight RGBA.
inline std::array<float, 4> paint_at(const Draw &draw, float x, float y) {
    // The matrix is stored as columns of four floats, so the translation sits at 8 and 9.
    const auto &m = draw.params.paint_mat;
    const float px = m[0] * x + m[4] * y + m[8];
    const float py = m[1] * x + m[5] * y + m[9];
    const float r = draw.params.radius;
    const float ex = draw.params.extent[0] - r;
    const float ey = draw.params.extent[1] - r;
    const float dx = std::fabs(px) - ex;
    const float dy = std::fabs(py) - ey;
    // Signed distance to a rounded rectangle, negative inside. With extent 10, radius 2 and the
    // point (13, 0), dx is 5 and dy is -8, giving 5 - 2 = 3 past the edge.
    const float d = std::min(std::max(dx, dy), 0.0f) + std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f)) - r;
    const float feather = draw.params.feather;
    // The blend is centred on the edge: half a feather inside gives 0, the edge itself 0.5, half a
    // feather outside 1. The feather must be above zero, as it divides.
    const float t = std::clamp((d + feather * 0.5f) / feather, 0.0f, 1.0f);
    std::array<float, 4> c{};
    for (int i = 0; i < 4; ++i) {
        // Mixing happens on premultiplied values and the result is straightened last; the other
        // order would give different colours wherever the two alphas differ.
        c[static_cast<std::size_t>(i)] = draw.params.inner_col[static_cast<std::size_t>(i)] * (1.0f - t) +
                                         draw.params.outer_col[static_cast<std::size_t>(i)] * t;
    }
    return straight(c);
}

struct Box {
    float min_x, min_y, max_x, max_y;
};

inline Box box_of(std::span<const pictor::renderer::Vertex> vertices) {
    // Starts inside out so that the first vertex sets all four sides. An empty span returns it
    // unchanged, and NaN coordinates lose every comparison and are ignored.
    Box b{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (const auto &v : vertices) {
        b.min_x = std::min(b.min_x, v.x);
        b.min_y = std::min(b.min_y, v.y);
        b.max_x = std::max(b.max_x, v.x);
        b.max_y = std::max(b.max_y, v.y);
    }
    return b;
}

inline void expect_color(const std::array<float, 4> &actual, const std::array<float, 4> &expected,
                         float tolerance = 1e-5f) {
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "channel " << i;
    }
}

// How many solid fills or strokes of `kind` have `color` (each channel within 2e-3).
inline std::size_t count_colored(const pictor::Canvas &canvas, Kind kind, std::array<float, 4> color) {
    // Only the inner colour is compared, so a gradient counts by that end alone. The tolerance is
    // under one 8-bit step (about 0.0039), which keeps neighbouring colours apart.
    std::size_t n = 0;
    for (const auto &d : draws(canvas)) {
        const auto c = solid_color(d);
        bool same = d.kind == kind;
        for (std::size_t i = 0; i < 4; ++i) {
            same = same && std::fabs(c[i] - color[i]) < 2e-3f;
        }
        n += same ? 1 : 0;
    }
    return n;
}

} // namespace scene_test
