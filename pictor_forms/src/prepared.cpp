/*
 * Turns a document into canvas paths and paints that are worked out once and can be drawn many
 * times. update compares the three lists it is given with the stored ones and calls rebuild on a
 * difference; rebuild resolves them, sends each path that is not a stencil through prepare_shape,
 * and draw replays the results. Path opacity is already multiplied into the stored paints, so
 * drawing needs neither the document nor the parameter values. The document itself is not
 * compared, so a caller that edits it with unchanged lists must call rebuild directly.
 */
#include <algorithm>
#include <pictor/canvas.hpp>
#include <pictor_forms/prepared.hpp>
#include <pictor_forms/render.hpp>

namespace pictor_forms::prepared {

using quadrel::vector::Vector;

namespace {

// Lists of different lengths are unequal whatever they hold. 0.0 and -0.0 compare equal, so a
// change between them causes no rebuild.
bool same_points(std::span<const Vector> p, std::span<const Vector> q) {
    return std::ranges::equal(p, q, [](Vector a, Vector b) { return a.x == b.x && a.y == b.y; });
}

bool same_values(std::span<const float> p, std::span<const float> q) {
    return std::ranges::equal(p, q, [](float a, float b) { return a == b; });
}

bool same_colors(std::span<const tincture::Color> p, std::span<const tincture::Color> q) {
    return std::ranges::equal(p, q);
}

// Gives none when the path cannot be built or when neither fill nor stroke resolves, which keeps
// the rule that a PreparedShape has at least one of them. A path whose fill fails but whose stroke
// resolves is still kept, with the stroke alone.
std::optional<PreparedShape> prepare_shape(const vellum::Shapes &document, const vellum::ShapePath &shape,
                                           const render::DrawContext &context,
                                           const render::Palette &palette) {
    auto built = render::build_path(shape, context);
    if (!built) {
        return std::nullopt;
    }
    const float opacity = document.path_opacity_with(shape, context.parameters);
    const render::Style style = render::Style::resolve(shape);
    std::optional<pictor::paint::Paint> fill;
    if (style.fill) {
        fill = render::resolve_paint(*style.fill, palette, context, opacity);
    }
    std::optional<std::pair<pictor::paint::Paint, pictor::paint::StrokeSettings>> stroke;
    if (style.stroke) {
        if (auto paint = render::resolve_paint(style.stroke->paint, palette, context, opacity)) {
            stroke.emplace(std::move(*paint), render::stroke_settings(*style.stroke, context.parameters));
        }
    }
    if (!fill && !stroke) {
        return std::nullopt;
    }
    return PreparedShape{pictor::path::prepared::PreparedPath(built->path), std::move(stroke),
                         std::move(fill), built->fill_rule};
}

} // namespace

bool Prepared::update(const vellum::Shapes &document, std::span<const Vector> positions,
                      std::span<const float> parameter_values,
                      std::span<const tincture::Color> color_values) {
    if (same_points(points, positions) && same_values(parameters, parameter_values) &&
        same_colors(colors, color_values)) {
        return false;
    }
    rebuild(document, positions, parameter_values, color_values);
    return true;
}

void Prepared::rebuild(const vellum::Shapes &document, std::span<const Vector> positions,
                       std::span<const float> parameter_values,
                       std::span<const tincture::Color> color_values) {
    // Copied before anything is replaced: the lists given may be this form's own.
    std::vector<Vector> new_points(positions.begin(), positions.end());
    std::vector<float> new_parameters(parameter_values.begin(), parameter_values.end());
    std::vector<tincture::Color> new_colors(color_values.begin(), color_values.end());
    points = std::move(new_points);
    parameters = std::move(new_parameters);
    colors = std::move(new_colors);

    // The stored lists stay as they were passed, since update compares against those; the resolved
    // lists are needed only while building, and the context's spans into them must not be kept
    // after this function returns.
    const std::vector<float> resolved_parameters = document.parameter_values(parameters);
    const std::vector<tincture::Color> resolved_colors = document.color_values(colors);
    const render::DrawContext context{points, resolved_parameters, resolved_colors};
    const render::Palette palette = render::Palette::flat(document);

    std::vector<PreparedShape> built;
    for (const vellum::ShapePath &shape : document.paths) {
        if (document.is_stencil(shape)) {
            continue;
        }
        // Paths that give nothing are dropped, so an index into shapes need not match the index of
        // the same path in document.paths.
        if (auto prepared = prepare_shape(document, shape, context, palette)) {
            built.push_back(std::move(*prepared));
        }
    }
    shapes = std::move(built);
}

void Prepared::draw_at(pictor::Canvas &canvas, const pictor::geometry::Transform2D &transform,
                       float opacity) {
    canvas.save();
    canvas.set_transform(transform);
    // Multiplies into the alpha already on the canvas: 0.5 there and an opacity of 0.5 draw at
    // 0.25. The save and restore around it stop repeated calls from compounding the factor.
    canvas.set_global_alpha(canvas.state().alpha * opacity);
    draw(canvas);
    canvas.restore();
}

void Prepared::draw(pictor::Canvas &canvas) {
    for (PreparedShape &shape : shapes) {
        // The fill goes first so that the stroke lies on top of it.
        if (shape.fill) {
            canvas.fill_prepared(shape.path, *shape.fill, shape.fill_rule);
        }
        if (shape.stroke) {
            canvas.stroke_prepared(shape.path, shape.stroke->first, shape.stroke->second);
        }
    }
}

Prepared prepare(const vellum::Shapes &document, std::span<const Vector> positions) {
    Prepared prepared;
    prepared.rebuild(document, positions, {}, {});
    return prepared;
}

} // namespace pictor_forms::prepared
