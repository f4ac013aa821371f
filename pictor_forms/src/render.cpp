/*
 * Resolves a document's paths and paints into canvas ones and draws them immediately. render_with
 * fills in parameter and colour values and hands them to composite::draw_flat, which calls
 * draw_path for each path it draws; draw_path builds the geometry with build_path, then turns fill
 * and stroke into canvas paints with resolve_paint. Everything is looked up through a DrawContext
 * and a Palette, which only view data owned elsewhere, so that data must live until the drawing
 * call returns. A bad point index or an unknown name gives an empty optional, and the path or
 * paint concerned is left out while the rest is still drawn. The prepared form uses the same
 * helpers, so changes to them affect both ways of drawing.
 */
#include <pictor/canvas.hpp>
#include <pictor_forms/composite.hpp>
#include <pictor_forms/render.hpp>

namespace pictor_forms::render {

using quadrel::vector::Vector;

namespace {

// Both counts are passed to ShapePath::fattened and so affect only paths with an offset above 0;
// other paths hand their curves to the canvas as curves.
constexpr std::uint16_t curve_segments = 16;
constexpr std::uint16_t corner_segments = 16;

pictor::FillRule fill_rule_of(vellum::FillRule rule) {
    return rule == vellum::FillRule::EvenOdd ? pictor::FillRule::EvenOdd : pictor::FillRule::NonZero;
}

pictor::LineCap cap_of(vellum::LineCap cap) {
    // With no default case, compilers that check switches over enums can warn when a new cap is
    // added; the return after the switch covers a value outside the listed ones.
    switch (cap) {
    case vellum::LineCap::Butt:
        return pictor::LineCap::Butt;
    case vellum::LineCap::Round:
        return pictor::LineCap::Round;
    case vellum::LineCap::Square:
        return pictor::LineCap::Square;
    }
    return pictor::LineCap::Butt;
}

pictor::LineJoin join_of(vellum::LineJoin join) {
    switch (join) {
    case vellum::LineJoin::Miter:
        return pictor::LineJoin::Miter;
    case vellum::LineJoin::Round:
        return pictor::LineJoin::Round;
    case vellum::LineJoin::Bevel:
        return pictor::LineJoin::Bevel;
    }
    return pictor::LineJoin::Miter;
}

pictor::color::Color faded(tincture::Color c, float opacity) {
    pictor::color::Color color = pictor::color::Color::from(c);
    color.a *= opacity;
    return color;
}

pictor::paint::Point point_of(Vector v) {
    return {v.x, v.y};
}

// The index names a position of the list.
bool has(std::span<const Vector> positions, std::size_t index) {
    return index < positions.size();
}

// Checks each index before using it, since the span's operator[] does no guaranteed check: with 3
// positions, index 2 is accepted and index 3 ends the walk. On false the path already holds the
// commands before the bad one, so the caller must discard it.
bool walk_commands(const vellum::ShapePath &shape, std::span<const Vector> positions,
                   pictor::path::Path &path) {
    for (const vellum::Command &command : shape.commands) {
        if (const auto *move = command.get_if<vellum::Command::Move>()) {
            if (!has(positions, move->to)) {
                return false;
            }
            path.move_to(positions[move->to]);
        } else if (const auto *line = command.get_if<vellum::Command::Line>()) {
            if (!has(positions, line->to)) {
                return false;
            }
            path.line_to(positions[line->to]);
        } else if (const auto *quad = command.get_if<vellum::Command::Quad>()) {
            if (!has(positions, quad->control) || !has(positions, quad->to)) {
                return false;
            }
            path.quad_to(positions[quad->control], positions[quad->to]);
        } else if (const auto *cubic = command.get_if<vellum::Command::Cubic>()) {
            if (!has(positions, cubic->control1) || !has(positions, cubic->control2) ||
                !has(positions, cubic->to)) {
                return false;
            }
            path.bezier_to(positions[cubic->control1], positions[cubic->control2], positions[cubic->to]);
        } else if (command.get_if<vellum::Command::Close>()) {
            path.close();
        }
        // Through and Curve add nothing.
    }
    return true;
}

// Opacity is multiplied into the stops, so the paint carries it without a separate alpha. Linear
// needs both of its end points in range, radial just its centre; the radii are used as written,
// not looked up.
std::optional<pictor::paint::Paint> gradient_paint(const vellum::Gradient &gradient,
                                                   const DrawContext &context, float opacity) {
    const std::vector<pictor::paint::GradientStop> stops = fade(gradient.stops, opacity);
    pictor::paint::GradientColors colors = pictor::paint::GradientColors::from_stops(stops);
    if (const auto *linear = gradient.kind.get_if<vellum::GradientKind::Linear>()) {
        if (!has(context.positions, linear->from) || !has(context.positions, linear->to)) {
            return std::nullopt;
        }
        return pictor::paint::Paint::with_flavor({pictor::paint::flavor::LinearGradient{
            std::move(colors), point_of(context.positions[linear->from]),
            point_of(context.positions[linear->to])}});
    }
    // Any kind other than linear is taken to be radial; std::get throws if the variant holds
    // something else, so a new gradient kind needs its own branch above.
    const auto &radial = std::get<vellum::GradientKind::Radial>(gradient.kind.kind);
    if (!has(context.positions, radial.center)) {
        return std::nullopt;
    }
    return pictor::paint::Paint::with_flavor({pictor::paint::flavor::RadialGradient{
        std::move(colors), point_of(context.positions[radial.center]), radial.radius, radial.focal_radius}});
}

} // namespace

// The function-local static keeps one address for later calls, which lets every flat palette hold
// a plain pointer to it.
const vellum::NameMap<vellum::Pattern> &NO_PATTERNS() {
    static const vellum::NameMap<vellum::Pattern> empty;
    return empty;
}

const vellum::NameMap<pictor::image::ImageId> &NO_TILES() {
    static const vellum::NameMap<pictor::image::ImageId> empty;
    return empty;
}

const vellum::NameMap<tincture::Color> &NO_COLORS() {
    static const vellum::NameMap<tincture::Color> empty;
    return empty;
}

// Using empty tables instead of null pointers lets resolve_paint run its usual lookups and simply
// find nothing, with no null checks.
Palette Palette::flat(const vellum::Shapes &shapes) {
    return {&shapes.gradients, &NO_PATTERNS(), &NO_TILES(), &NO_COLORS()};
}

Style Style::resolve(const vellum::ShapePath &path) {
    return {path.fill ? &*path.fill : nullptr, path.stroke ? &*path.stroke : nullptr};
}

// The first index gives the origin and the other two the tile corners that the axes run to, stored
// relative to the origin. Points (2,3), (12,3) and (2,8) give axes (10,0) and (0,5).
std::optional<Grid> Grid::of(const std::array<std::size_t, 3> &repeat, std::span<const Vector> positions) {
    for (std::size_t index : repeat) {
        if (!has(positions, index)) {
            return std::nullopt;
        }
    }
    const Vector origin = positions[repeat[0]];
    const Vector x_axis = positions[repeat[1]] - origin;
    const Vector y_axis = positions[repeat[2]] - origin;
    // The cross product is zero when the axes are parallel or one has no length, and such a tile
    // covers no area. Axes (10,0) and (0,5) give 50 and pass; (10,0) and (20,0) give 0 and yield
    // no grid. The test is exact, so nearly parallel axes still pass.
    if (x_axis.x * y_axis.y - x_axis.y * y_axis.x == 0.0f) {
        return std::nullopt;
    }
    return Grid{point_of(origin), point_of(x_axis), point_of(y_axis)};
}

std::optional<BuiltPath> build_path(const vellum::ShapePath &shape, const DrawContext &context) {
    if (shape.offset) {
        const float distance = shape.offset->resolve(context.parameters);
        // A distance of zero, below zero or NaN fails this test and falls through to the path's
        // own commands and fill rule.
        if (distance > 0.0f) {
            pictor::path::Path path;
            for (const auto &ring :
                 shape.fattened(context.positions, curve_segments, distance, corner_segments)) {
                // front() on an empty vector is undefined behaviour, so empty rings must be
                // skipped first. If every ring is empty the result is an empty path, not none.
                if (ring.points.empty()) {
                    continue;
                }
                // The first point starts the ring and the loop begins at 1 so as not to repeat it;
                // a ring of three points becomes one move, two lines and a close.
                path.move_to(ring.points.front());
                for (std::size_t i = 1; i < ring.points.size(); ++i) {
                    path.line_to(ring.points[i]);
                }
                path.close();
            }
            return BuiltPath{std::move(path), pictor::FillRule::NonZero};
        }
    }
    pictor::path::Path path;
    if (!walk_commands(shape, context.positions, path)) {
        return std::nullopt;
    }
    return BuiltPath{std::move(path), fill_rule_of(shape.fill_rule)};
}

// Tries plain colour, slot and gradient in turn and treats whatever remains as a pattern, so a new
// paint kind must be handled before the std::get below, which would throw on it.
std::optional<pictor::paint::Paint> resolve_paint(const vellum::Paint &paint, const Palette &palette,
                                                  const DrawContext &context, float opacity) {
    if (const auto *color = paint.get_if<vellum::Paint::Color>()) {
        return pictor::paint::Paint::color(faded(color->color, opacity));
    }
    if (const auto *slot = paint.get_if<vellum::Paint::Slot>()) {
        // The palette's colour table supplies just the position of the name; the colour itself
        // comes from the context, so values given for this pass take effect. The position is
        // checked against the context's list because the two may differ in length.
        const auto index = vellum::index_of(*palette.colors, slot->name);
        if (!index || *index >= context.colors.size()) {
            return std::nullopt;
        }
        return pictor::paint::Paint::color(faded(context.colors[*index], opacity));
    }
    if (const auto *gradient = paint.get_if<vellum::Paint::Gradient>()) {
        const auto found = palette.gradients->find(gradient->name);
        if (found == palette.gradients->end()) {
            return std::nullopt;
        }
        return gradient_paint(found->second, context, opacity);
    }
    const auto &pattern = std::get<vellum::Paint::Pattern>(paint.kind);
    const auto found = palette.patterns->find(pattern.name);
    const auto tile = palette.tiles->find(pattern.name);
    // A pattern needs both its definition, for the repeat points, and a canvas image of its tile
    // under the same name; either one missing gives no paint.
    if (found == palette.patterns->end() || tile == palette.tiles->end()) {
        return std::nullopt;
    }
    const auto grid = Grid::of(found->second.repeat, context.positions);
    if (!grid) {
        return std::nullopt;
    }
    return pictor::paint::Paint::with_flavor({pictor::paint::flavor::Image{
        tile->second, grid->origin, grid->x_axis, grid->y_axis, pictor::color::Color::white()}});
}

pictor::paint::StrokeSettings stroke_settings(const vellum::Stroke &stroke,
                                              std::span<const float> parameters) {
    // The width may depend on the parameters, so they must be the resolved values, as render_with
    // and Prepared::rebuild supply them.
    pictor::paint::StrokeSettings settings(stroke.width.resolve(parameters));
    settings.miter_limit = stroke.miter_limit;
    settings.start_cap = cap_of(stroke.cap_start);
    settings.end_cap = cap_of(stroke.cap_end);
    settings.line_join = join_of(stroke.join);
    settings.with_dash(stroke.dash);
    settings.dash_offset = stroke.dash_offset;
    settings.stencil_strokes = true;
    return settings;
}

std::vector<pictor::paint::GradientStop> fade(std::span<const vellum::GradientStop> stops, float opacity) {
    std::vector<pictor::paint::GradientStop> faded_stops;
    faded_stops.reserve(stops.size());
    for (const vellum::GradientStop &stop : stops) {
        faded_stops.push_back({stop.offset, faded(stop.color, opacity)});
    }
    return faded_stops;
}

// The geometry is built once and shared by fill and stroke. A path that cannot be built draws
// nothing, while a fill that does not resolve still leaves the stroke to be drawn.
void draw_path(pictor::Canvas &canvas, const vellum::ShapePath &shape, const DrawContext &context,
               const Palette &palette, float opacity) {
    auto built = build_path(shape, context);
    if (!built) {
        return;
    }
    const Style style = Style::resolve(shape);
    if (style.fill) {
        if (auto paint = resolve_paint(*style.fill, palette, context, opacity)) {
            canvas.fill_path_internal(built->path, paint->kind, paint->anti_alias, built->fill_rule);
        }
    }
    if (style.stroke) {
        if (auto paint = resolve_paint(style.stroke->paint, palette, context, opacity)) {
            canvas.stroke_path_internal(built->path, paint->kind, paint->anti_alias,
                                        stroke_settings(*style.stroke, context.parameters));
        }
    }
}

void render_with(pictor::Canvas &canvas, const vellum::Shapes &shapes, std::span<const Vector> positions,
                 std::span<const float> parameters, std::span<const tincture::Color> colors) {
    // Kept in locals because DrawContext holds spans into these lists, which must stay alive until
    // draw_flat returns.
    const std::vector<float> parameter_values = shapes.parameter_values(parameters);
    const std::vector<tincture::Color> color_values = shapes.color_values(colors);
    composite::draw_flat(canvas, shapes, DrawContext{positions, parameter_values, color_values});
}

} // namespace pictor_forms::render
