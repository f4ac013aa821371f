/*
 * Turns shape text into a document, hands out a recording canvas and flattens what was drawn on it
 * into plain records. A test parses its text with document, draws the shapes on a canvas from
 * make_canvas, then passes that canvas to draws. The records keep the order of the canvas's
 * commands, so an index into them follows drawing order.
 */
#pragma once
// Shape documents from text, a recording canvas and readers of what it recorded.
#include <cmath>
#include <gtest/gtest.h>
#include <pictor/canvas.hpp>
#include <string_view>
#include <testkit/recording.hpp>
#include <vellum/assembly.hpp>

namespace forms_test {

using testkit::RecordingCanvas;

inline RecordingCanvas make_canvas(std::uint32_t width = 400, std::uint32_t height = 300) {
    return testkit::recording_canvas(width, height);
}

inline vellum::Shapes document(std::string_view text) {
    // The loader answers each path with no text, so a document must hold all it needs in its own
    // text.
    auto shapes = vellum::imports::resolve_imports_with(
        text, std::nullopt, [](const std::filesystem::path &, bool) { return std::optional<std::string>{}; });
    EXPECT_TRUE(shapes) << (shapes ? "" : vellum::to_string(shapes.error()));
    // A failed parse marks the test as failed but lets it run on with an empty document.
    return shapes ? std::move(*shapes) : vellum::Shapes{};
}

struct Draw {
    bool stroke;
    pictor::renderer::params::Params params;
    std::size_t vertex_count;
    pictor::FillRule fill_rule;
};

inline std::vector<Draw> draws(const pictor::Canvas &canvas) {
    namespace kind = pictor::renderer::kind;
    std::vector<Draw> out;
    for (const auto &command : canvas.commands()) {
        std::size_t count = 0;
        for (const auto &ranges : command.vertex_ranges) {
            count += ranges.fill_range ? ranges.fill_range->count : 0;
            count += ranges.stroke_range ? ranges.stroke_range->count : 0;
        }
        // Commands of other kinds are left out, so the result can be shorter than the command
        // list.
        if (const auto *convex = std::get_if<kind::ConvexFill>(&command.kind)) {
            out.push_back({false, convex->params, count, command.fill_rule});
        } else if (const auto *concave = std::get_if<kind::ConcaveFill>(&command.kind)) {
            out.push_back({false, concave->fill_params, count, command.fill_rule});
        } else if (const auto *stroke = std::get_if<kind::Stroke>(&command.kind)) {
            out.push_back({true, stroke->params, count, command.fill_rule});
        } else if (const auto *stencil = std::get_if<kind::StencilStroke>(&command.kind)) {
            out.push_back({true, stencil->params2, count, command.fill_rule});
        }
    }
    return out;
}

// Straight alpha of a draw's solid colour.
inline float alpha_of(const Draw &draw) {
    return draw.params.inner_col[3];
}

} // namespace forms_test
