/*
 * Draws a whole world as one PNG plan with cairo. It first fits a box around the ground, blast
 * bounds, spawn and goal, and derives from it the View that later steps use to map world points to
 * pixels. Painting then goes from back to front: sky, back scenery, ground layers from the highest
 * index down to 0 with decor among them, front scenery, and markers on top. The steps share one
 * cairo context, so each leaves the path empty and the dash pattern off for the next.
 */
#include "sketch.hpp"
#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <fmt/format.h>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

namespace worldtool {

namespace {

using quadrel::vector::Vector;
using zoomfray::world::World;
using zoomfray::world::ground::GroundKind;
namespace scenery = zoomfray::world::scenery;

constexpr double max_width = 1600.0;
constexpr double max_height = 1000.0;

struct Box {
    // Inverted infinities let the first added point set all four sides.
    double min_x = std::numeric_limits<double>::infinity();
    double min_y = std::numeric_limits<double>::infinity();
    double max_x = -std::numeric_limits<double>::infinity();
    double max_y = -std::numeric_limits<double>::infinity();

    void add(double x, double y) {
        // One infinite or NaN coordinate would spoil the box and the scale taken from it, so such
        // points are left out.
        if (std::isfinite(x) && std::isfinite(y)) {
            min_x = std::min(min_x, x);
            min_y = std::min(min_y, y);
            max_x = std::max(max_x, x);
            max_y = std::max(max_y, y);
        }
    }
    bool empty() const { return !(min_x <= max_x && min_y <= max_y); }
};

// World to picture: p ↦ centre + scale · (p − focus).
struct View {
    // Pixels per world unit. With scale 2, focus_x 100 and width 800, world x 150 lands at 400 + 2
    // * 50 = 500.
    double scale = 1.0;
    double focus_x = 0.0;
    double focus_y = 0.0;
    double width = 0.0;
    double height = 0.0;
};

struct Rgba {
    double r, g, b, a;
};

Rgba rgba(tincture::Color c) {
    return {c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0};
}

// The ground's colours away from the viewed layer: mixed toward the haze of the sky's bottom.
Rgba hazed(tincture::Color c, tincture::Color sky_bottom, double depth) {
    // Depth 0 keeps the colour whole; depth 1 keeps 1 / 1.8 of its distance from the haze. With a
    // sky bottom blue of 200 the haze blue is 175, so a blue of 40 at depth 1 becomes 175 - 135 /
    // 1.8 = 100. Alpha is untouched.
    const double keep = 1.0 / (1.0 + 0.8 * std::abs(depth));
    const double h[3] = {sky_bottom.r / 2 + 35.0, sky_bottom.g / 2 + 45.0, sky_bottom.b / 2 + 75.0};
    const auto mixed = [&](double v, int i) {
        return std::clamp(std::round(h[i] + (v - h[i]) * keep), 0.0, 255.0) / 255.0;
    };
    return {mixed(c.r, 0), mixed(c.g, 1), mixed(c.b, 2), c.a / 255.0};
}

void set(cairo_t *cr, Rgba c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

Rgba tinted(tincture::Color c, tincture::Color sky_bottom, double depth, bool haze) {
    return haze ? hazed(c, sky_bottom, depth) : rgba(c);
}

// One scenery shape under the affine map p ↦ (ox, oy) + k · p.
void draw_shape(cairo_t *cr, const scenery::Shape &shape, double ox, double oy, double k,
                tincture::Color sky_bottom, double depth, bool haze) {
    const auto &points = shape.points();
    if (points.size() < 2) {
        return;
    }
    cairo_save(cr);
    // The map goes into the context, so the points, gradient span and line width below are all in
    // the shape's own units and scale together.
    cairo_translate(cr, ox, oy);
    cairo_scale(cr, k, k);
    cairo_move_to(cr, points[0].x, points[0].y);
    for (std::size_t i = 1; i < points.size(); ++i) {
        cairo_line_to(cr, points[i].x, points[i].y);
    }
    if (shape.curve().path.closed) {
        cairo_close_path(cr);
    }
    if (const auto &fill = shape.fill()) {
        if (const auto *c = std::get_if<scenery::Fill::Color>(&fill->kind)) {
            set(cr, tinted(c->color, sky_bottom, depth, haze));
        } else {
            tincture::Color first;
            tincture::Color second;
            if (const auto *g = std::get_if<scenery::Fill::Gradient>(&fill->kind)) {
                first = g->first;
                second = g->second;
            } else {
                // This is the last kind left, and std::get would throw for any other. Only its two
                // colours are read, so it is drawn along y like a plain gradient.
                const auto &d = std::get<scenery::Fill::DirectedGradient>(fill->kind);
                first = d.first;
                second = d.second;
            }
            const auto span = shape.gradient_span();
            cairo_pattern_t *pattern = cairo_pattern_create_linear(0, span.min, 0, span.max);
            const Rgba a = tinted(first, sky_bottom, depth, haze);
            const Rgba b = tinted(second, sky_bottom, depth, haze);
            cairo_pattern_add_color_stop_rgba(pattern, 0, a.r, a.g, a.b, a.a);
            cairo_pattern_add_color_stop_rgba(pattern, 1, b.r, b.g, b.b, b.a);
            cairo_set_source(cr, pattern);
            cairo_pattern_destroy(pattern);
        }
        // Keeps the path for the outline, which goes on after the fill so that its full width
        // shows.
        cairo_fill_preserve(cr);
    }
    if (const auto &outline = shape.outline()) {
        set(cr, tinted(outline->color, sky_bottom, depth, haze));
        cairo_set_line_width(cr, outline->width);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    // cairo_restore does not bring back an earlier path, so without this the next shape would be
    // added to this one.
    cairo_new_path(cr);
    cairo_restore(cr);
}

void draw_backdrops(cairo_t *cr, const std::vector<scenery::Backdrop> &list, const View &v,
                    tincture::Color sky) {
    // The game's parallax rule with the view's translation and scale.
    const double tx = -v.scale * v.focus_x;
    const double ty = -v.scale * v.focus_y;
    for (const auto &backdrop : list) {
        const double c = backdrop.depth;
        // Depth 1 gives e = 1 and the same mapping as the ground; depth 0 gives half size and no
        // shift from the picture's centre. At 0.5, e is 0.75 and the shift is 0.375 of the
        // ground's.
        const double e = 0.5 * c + 0.5;
        for (const auto &shape : backdrop.shapes) {
            draw_shape(cr, shape, v.width / 2 + tx * c * e, v.height / 2 + ty * c * e, v.scale * e, sky, 0,
                       false);
        }
    }
}

void ground_path(cairo_t *cr, const std::vector<Vector> &points, const View &v, bool closed) {
    const auto at = [&](Vector p) {
        return std::pair{v.width / 2 + v.scale * (p.x - v.focus_x),
                         v.height / 2 + v.scale * (p.y - v.focus_y)};
    };
    // Needs at least one point; draw_layer skips empty objects before calling.
    const auto [x0, y0] = at(points[0]);
    cairo_move_to(cr, x0, y0);
    for (std::size_t i = 1; i < points.size(); ++i) {
        const auto [x, y] = at(points[i]);
        cairo_line_to(cr, x, y);
    }
    if (closed) {
        cairo_close_path(cr);
    }
}

void draw_layer(cairo_t *cr, const World &world, std::size_t index, const View &v) {
    const auto &theme = world.scenery.theme;
    const double depth = static_cast<double>(index);
    // Solids go first so that their fill cannot hide the lines of the same layer. The layer index
    // doubles as the haze depth, so layer 0 keeps its true colours.
    for (const bool solids : {true, false}) {
        for (const auto &object : world.layers[index].objects) {
            if ((object.options.kind == GroundKind::Solid) != solids || object.points.empty()) {
                continue;
            }
            ground_path(cr, object.points, v, solids);
            if (solids) {
                set(cr, hazed(theme.ground_top, theme.sky_bottom, depth));
                cairo_fill_preserve(cr);
                set(cr, hazed(theme.outline, theme.sky_bottom, depth));
                cairo_set_line_width(cr, 2.0);
                cairo_stroke(cr);
            } else {
                set(cr, hazed(theme.outline, theme.sky_bottom, depth));
                // A wide outline stroke with a narrower surface stroke over it leaves an edge of
                // 1.25 pixels on each side. These widths are pixels, unaffected by the view's
                // scale.
                cairo_set_line_width(cr, 4.0);
                cairo_stroke_preserve(cr);
                set(cr, hazed(theme.surface, theme.sky_bottom, depth));
                cairo_set_line_width(cr, 1.5);
                if (object.options.kind == GroundKind::Flip) {
                    const double dash[] = {5.0, 3.0};
                    cairo_set_dash(cr, dash, 2, 0);
                }
                cairo_stroke(cr);
                // The dash pattern stays set in the context and would carry into later strokes.
                cairo_set_dash(cr, nullptr, 0, 0);
            }
        }
    }
}

void draw_decor(cairo_t *cr, const World &world, const View &v, double from, double to, bool exact) {
    const auto &decor = world.scenery.decor;
    std::vector<float> positions;
    for (const auto &d : decor) {
        // Exact mode takes decor sitting on from and ignores to. The other mode excludes both
        // ends, leaving decor right on a layer to the exact pass.
        if (exact ? std::abs(d.layer - from) < 1.1920929e-7 : (d.layer > from && d.layer < to)) {
            positions.push_back(d.layer);
        }
    }
    // Sorted from high to low so that farther decor is painted first. Each position is listed
    // once, and decor sharing one keeps its order in the world.
    std::sort(positions.begin(), positions.end(), std::greater<>());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    for (const float p : positions) {
        for (const auto &d : decor) {
            if (d.layer == p) {
                draw_shape(cr, d.shape, v.width / 2 - v.scale * v.focus_x, v.height / 2 - v.scale * v.focus_y,
                           v.scale, world.scenery.theme.sky_bottom, p, true);
            }
        }
    }
}

// The radius is in pixels, so dots keep their size at any scale, while circle_outline scales its
// radius because it shows a distance in the world.
void dot(cairo_t *cr, const View &v, Vector p, double radius, Rgba fill, bool hollow) {
    const double x = v.width / 2 + v.scale * (p.x - v.focus_x);
    const double y = v.height / 2 + v.scale * (p.y - v.focus_y);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, radius, 0, 2 * std::numbers::pi);
    set(cr, fill);
    if (hollow) {
        cairo_set_line_width(cr, 2.0);
        cairo_stroke(cr);
    } else {
        cairo_fill_preserve(cr);
        set(cr, {0, 0, 0, 0.8});
        cairo_set_line_width(cr, 1.0);
        cairo_stroke(cr);
    }
}

void circle_outline(cairo_t *cr, const View &v, Vector c, double radius, Rgba colour) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, v.width / 2 + v.scale * (c.x - v.focus_x), v.height / 2 + v.scale * (c.y - v.focus_y),
              radius * v.scale, 0, 2 * std::numbers::pi);
    set(cr, colour);
    const double dash[] = {6.0, 4.0};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
}

// Later marks cover earlier ones, so gravity circles and blast bounds lie under the dots. Respawns
// are rings, which sets them apart from the filled arena spawns in the same green.
void draw_markers(cairo_t *cr, const World &world, const View &v) {
    const auto &m = world.markers;
    for (const auto &source : world.gravity_sources) {
        circle_outline(cr, v, source.position, source.core, {1, 1, 1, 0.7});
        circle_outline(cr, v, source.position, source.reach, {1, 1, 1, 0.35});
    }
    if (const auto &b = world.arena.blast_bounds) {
        const double x0 = v.width / 2 + v.scale * (b->x.start - v.focus_x);
        const double y0 = v.height / 2 + v.scale * (b->y.start - v.focus_y);
        cairo_rectangle(cr, x0, y0, v.scale * (b->x.end - b->x.start), v.scale * (b->y.end - b->y.start));
        set(cr, {0.9, 0.1, 0.1, 0.8});
        const double dash[] = {10.0, 6.0};
        cairo_set_dash(cr, dash, 2, 0);
        cairo_set_line_width(cr, 2.0);
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
    }
    for (const auto &c : m.checkpoints) {
        dot(cr, v, c.position, 6, {0.2, 0.6, 1.0, 1}, false);
    }
    if (m.spawn) {
        dot(cr, v, m.spawn->position, 7, {0.2, 0.9, 0.3, 1}, false);
    }
    if (m.goal) {
        dot(cr, v, m.goal->position, 9, {1.0, 0.8, 0.1, 1}, false);
    }
    for (const auto &s : world.arena.spawns) {
        dot(cr, v, s.position, 6, {0.2, 0.9, 0.3, 1}, false);
    }
    for (const auto &r : world.arena.respawns) {
        dot(cr, v, r.position, 7, {0.2, 0.9, 0.3, 1}, true);
    }
}

} // namespace

std::expected<void, std::string> sketch(const World &world, const std::filesystem::path &png) {
    Box box;
    for (const auto &layer : world.layers) {
        for (const auto &object : layer.objects) {
            for (const auto p : object.points) {
                box.add(p.x, p.y);
            }
        }
    }
    if (const auto &b = world.arena.blast_bounds) {
        box.add(b->x.start, b->y.start);
        box.add(b->x.end, b->y.end);
    }
    for (const auto &m : {world.markers.spawn, world.markers.goal}) {
        if (m) {
            box.add(m->position.x, m->position.y);
        }
    }
    // With no usable points the scale would come from infinities. This square of 1024 units gives
    // a pad of 72.96, a side of 1169.92 and, limited by the height, a scale of about 0.855.
    if (box.empty()) {
        box.add(-512, -512);
        box.add(512, 512);
    }
    // The fixed 32 units keep w and h above zero even when the box is a single point, as the
    // divisions below need.
    const double pad = 0.04 * std::max(box.max_x - box.min_x, box.max_y - box.min_y) + 32;
    const double w = box.max_x - box.min_x + 2 * pad;
    const double h = box.max_y - box.min_y + 2 * pad;
    View v;
    // The smaller ratio satisfies both limits and keeps the world's proportions.
    v.scale = std::min(max_width / w, max_height / h);
    v.width = std::ceil(w * v.scale);
    v.height = std::ceil(h * v.scale);
    v.focus_x = (box.min_x + box.max_x) / 2;
    v.focus_y = (box.min_y + box.max_y) / 2;

    const std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(v.width),
                                   static_cast<int>(v.height)),
        cairo_surface_destroy);
    const std::unique_ptr<cairo_t, decltype(&cairo_destroy)> context(cairo_create(surface.get()),
                                                                     cairo_destroy);
    cairo_t *cr = context.get();

    const auto &theme = world.scenery.theme;
    cairo_pattern_t *sky = cairo_pattern_create_linear(0, 0, 0, v.height);
    const Rgba top = rgba(theme.sky_top);
    const Rgba bottom = rgba(theme.sky_bottom);
    cairo_pattern_add_color_stop_rgba(sky, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(sky, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);

    draw_backdrops(cr, world.scenery.back, v, theme.sky_bottom);
    // Testing before the decrement visits size - 1 down to 0 with an unsigned index, and makes no
    // pass for zero layers. With three layers, decor at 1.5 is drawn when i is 1: after layer 2
    // and before layer 1.
    for (std::size_t i = world.layers.size(); i-- > 0;) {
        draw_decor(cr, world, v, static_cast<double>(i), static_cast<double>(i) + 1, false);
        draw_layer(cr, world, i, v);
        // Decor placed exactly on a layer goes over that layer's ground.
        draw_decor(cr, world, v, static_cast<double>(i), 0, true);
    }
    draw_backdrops(cr, world.scenery.front, v, theme.sky_bottom);
    draw_markers(cr, world, v);

    cairo_surface_flush(surface.get());
    // Cairo calls on a surface that could not be created do nothing, so that failure also comes
    // back here as the status.
    if (const auto status = cairo_surface_write_to_png(surface.get(), png.c_str());
        status != CAIRO_STATUS_SUCCESS) {
        return std::unexpected(
            fmt::format("cannot write {}: {}", png.string(), cairo_status_to_string(status)));
    }
    return {};
}

} // namespace worldtool
