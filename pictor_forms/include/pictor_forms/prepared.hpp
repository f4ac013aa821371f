#pragma once
// The cached drawable form of a shape document at one pose: prepared canvas paths with their
// resolved paints, rebuilt only when the pose, the parameter values or the colours change.
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include <pictor/geometry.hpp>
#include <pictor/paint.hpp>
#include <pictor/path/prepared.hpp>
#include <pictor/render_target.hpp>
#include <quadrel/vector.hpp>
#include <tincture/color.hpp>
#include <vellum/shapes.hpp>

namespace pictor {
class Canvas;
}

namespace pictor_forms::prepared {

// One drawn path: at least one of fill and stroke.
struct PreparedShape {
    pictor::path::prepared::PreparedPath path;
    std::optional<std::pair<pictor::paint::Paint, pictor::paint::StrokeSettings>> stroke;
    std::optional<pictor::paint::Paint> fill;
    pictor::FillRule fill_rule = pictor::FillRule::NonZero;
};

struct Prepared {
    // What it was last built from, exactly as passed.
    std::vector<quadrel::vector::Vector> points;
    std::vector<float> parameters;
    std::vector<tincture::Color> colors;
    // One per drawn path, in path order.
    std::vector<PreparedShape> shapes;

    // Rebuilds when any list differs from the last build (floats compared with ==, so a NaN always
    // differs); answers whether it rebuilt.
    bool update(const vellum::Shapes &document, std::span<const quadrel::vector::Vector> positions,
                std::span<const float> parameter_values, std::span<const tincture::Color> color_values);
    void rebuild(const vellum::Shapes &document, std::span<const quadrel::vector::Vector> positions,
                 std::span<const float> parameter_values, std::span<const tincture::Color> color_values);

    // Draws every shape placed by the transform, then by the canvas's, with the global alpha times
    // the opacity; the canvas state is as before afterwards. The canvas keeps the expanded geometry
    // inside the prepared paths.
    void draw_at(pictor::Canvas &canvas, const pictor::geometry::Transform2D &transform, float opacity);
    // Draws every shape under the canvas's current state.
    void draw(pictor::Canvas &canvas);
};

// A prepared form at the positions with no parameter values and no colours.
Prepared prepare(const vellum::Shapes &document, std::span<const quadrel::vector::Vector> positions);

} // namespace pictor_forms::prepared
