#pragma once
// Drawing a resolved shape document at once: its paths, in document order, on the canvas.
#include <array>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include <pictor/image.hpp>
#include <pictor/paint.hpp>
#include <pictor/path/path.hpp>
#include <pictor/render_target.hpp>
#include <quadrel/vector.hpp>
#include <tincture/color.hpp>
#include <vellum/shapes.hpp>

namespace pictor {
class Canvas;
}

namespace pictor_forms::render {

// What one drawing pass resolves against: positions by point index, parameter values by parameter
// index, colour values by slot index.
struct DrawContext {
    std::span<const quadrel::vector::Vector> positions;
    std::span<const float> parameters;
    std::span<const tincture::Color> colors;
};

// The tables a paint name is looked up in.
struct Palette {
    const vellum::NameMap<vellum::Gradient> *gradients;
    const vellum::NameMap<vellum::Pattern> *patterns;
    // Pattern name to the canvas image of its tile.
    const vellum::NameMap<pictor::image::ImageId> *tiles;
    // Colour slot name to colour; a name's position indexes the colour value list.
    const vellum::NameMap<tincture::Color> *colors;

    // The document's gradients and the shared empty tables: patterns and colour slots give no paint.
    // The document must outlive the palette.
    static Palette flat(const vellum::Shapes &shapes);
};

// Empty tables shared by every flat palette, made once on first use.
const vellum::NameMap<vellum::Pattern> &NO_PATTERNS();
const vellum::NameMap<pictor::image::ImageId> &NO_TILES();
const vellum::NameMap<tincture::Color> &NO_COLORS();

// The paints a path is drawn with; null for none. Points into the path.
struct Style {
    const vellum::Paint *fill = nullptr;
    const vellum::Stroke *stroke = nullptr;

    static Style resolve(const vellum::ShapePath &path);
};

// A pattern's tile grid: the origin and the two axes of one tile.
struct Grid {
    pictor::paint::Point origin;
    pictor::paint::Point x_axis;
    pictor::paint::Point y_axis;

    // From the pattern's three repeat points; none when one is missing or the axes are parallel.
    static std::optional<Grid> of(const std::array<std::size_t, 3> &repeat,
                                  std::span<const quadrel::vector::Vector> positions);
};

struct BuiltPath {
    pictor::path::Path path;
    pictor::FillRule fill_rule;
};

// The canvas path of a shape path: its outline rings when its offset is above 0 (nonzero rule),
// else its commands (its own rule); none when a command names a point past the positions.
std::optional<BuiltPath> build_path(const vellum::ShapePath &path, const DrawContext &context);

// A canvas paint of a document paint under an opacity, or none when it does not resolve.
std::optional<pictor::paint::Paint> resolve_paint(const vellum::Paint &paint, const Palette &palette,
                                                  const DrawContext &context, float opacity);

// The width resolved with the parameter values; caps, join, miter limit and dashes as written;
// drawn as a stencil stroke.
pictor::paint::StrokeSettings stroke_settings(const vellum::Stroke &stroke,
                                              std::span<const float> parameters);

// Gradient stops as canvas stops, each alpha times the opacity.
std::vector<pictor::paint::GradientStop> fade(std::span<const vellum::GradientStop> stops, float opacity);

// Draws one path: its fill, then its stroke, whichever resolves.
void draw_path(pictor::Canvas &canvas, const vellum::ShapePath &path, const DrawContext &context,
               const Palette &palette, float opacity);

// Draws the document at once at the given positions; parameter values and colours by position over
// the document's defaults.
void render_with(pictor::Canvas &canvas, const vellum::Shapes &shapes,
                 std::span<const quadrel::vector::Vector> positions, std::span<const float> parameters,
                 std::span<const tincture::Color> colors);

} // namespace pictor_forms::render
