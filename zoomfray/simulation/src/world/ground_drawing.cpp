/*
 * Draws ground objects as hazed fills and strokes, after skipping those outside the viewport.
 * Solid bodies get a gradient, an outline and a surface line along the edges that face up, where
 * up is asked of a function at each edge because gravity may differ from place to place. Open and
 * flip lines get an outline with a thinner core on top, whole for open and dashed for flip. A
 * layer draws its solid bodies before its lines.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <pictor/canvas.hpp>
#include <zoomfray/world/ground_drawing.hpp>
#include <zoomfray/world/stroke.hpp>
#include <zoomfray/world/tint.hpp>
#include <zoomfray/world/world.hpp>

namespace zoomfray::world::ground {

using quadrel::vector::Vector;

namespace {

constexpr float epsilon = 1.1920929e-7f;
constexpr float infinity = std::numeric_limits<float>::infinity();
// A bound on the dashes of one line, so a line of absurd length in a world file stays cheap.
constexpr std::size_t max_dashes = 8192;

pictor::paint::Point point_of(Vector v) {
    return {v.x, v.y};
}

void stroke(pictor::Canvas &canvas, pictor::path::Path &path, pictor::color::Color color, float width) {
    const auto paint = pictor::paint::Paint::color(color);
    canvas.stroke_path_internal(path, paint.kind, paint.anti_alias, world::round_stroke(width));
}

float length(Vector v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// The surface line along an open or flip line: what sets the two kinds apart (whole or dashed), so it
// must show on the outline under it. A theme whose surface colour is its outline colour (the default
// theme's) would hide it; such a line is drawn halfway to white instead.
tincture::Color line_core(const scenery::Theme &theme) {
    const tincture::Color &c = theme.surface;
    // Alpha is left out of the comparison, so colours that differ only in alpha still count as
    // equal and are lifted.
    if (c.r != theme.outline.r || c.g != theme.outline.g || c.b != theme.outline.b) {
        return c;
    }
    // The sum is done in int, so it cannot wrap: 0 becomes 128, 100 becomes 178 and 255 stays 255.
    const auto lift = [](std::uint8_t v) { return static_cast<std::uint8_t>((v + 256) / 2); };
    return {lift(c.r), lift(c.g), lift(c.b), c.a};
}

// The line of an object: P of every point in order, closed for solid bodies.
pictor::path::Path outline_path(std::span<const Vector> points, const view::ViewTransform &view,
                                bool closed) {
    pictor::path::Path path;
    // Needs at least one point, which render checks before calling.
    path.move_to(view.apply(points.front()));
    for (std::size_t i = 1; i < points.size(); ++i) {
        path.line_to(view.apply(points[i]));
    }
    if (closed) {
        path.close();
    }
    return path;
}

void draw_solid(pictor::Canvas &canvas, const GroundObject &object, pictor::path::Path &path,
                const view::ViewTransform &view, float v, const scenery::Tint &haze,
                const scenery::Theme &theme, const UpFunction &up) {
    float top = infinity;
    float bottom = -infinity;
    for (const Vector &p : object.points) {
        if (!std::isnan(p.y)) {
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
    }
    const Vector start = view.apply({0.0f, top});
    // The gradient spans at most 512 units below the top, measured before the view is applied, so
    // a tall body shows the full change of colour near its top rather than stretched over its
    // height.
    const Vector end = view.apply({0.0f, std::min(bottom, top + 512.0f)});
    const auto gradient = pictor::paint::Paint::linear_gradient(
        point_of(start), point_of(end), haze.apply(theme.ground_top), haze.apply(theme.ground_bottom));
    canvas.fill_path_internal(path, gradient.kind, gradient.anti_alias, pictor::FillRule::NonZero);
    stroke(canvas, path, haze.apply(theme.outline), 1.6f * v);

    // All runs go into one path and are stroked last, so the surface line lies over the fill and
    // the outline.
    pictor::path::Path surface;
    for (const auto &run : top_facing_runs(object.points, up)) {
        surface.move_to(view.apply(run.front()));
        for (std::size_t i = 1; i < run.size(); ++i) {
            surface.line_to(view.apply(run[i]));
        }
    }
    stroke(canvas, surface, haze.apply(theme.surface), v);
}

} // namespace

UpFunction world_up(const World &world) {
    // The world is captured by reference and must outlive the returned function.
    return [&world](Vector p) {
        const Vector g = world.gravity_at(p);
        const float magnitude = length(g);
        // Where pulls cancel out there is no direction to normalise and the division would blow
        // up, so the world's own gravity direction decides.
        if (magnitude > epsilon) {
            return -g / magnitude;
        }
        return -world.gravity_direction;
    };
}

// View coordinates have their origin at the centre of the canvas, so the visible area runs from
// minus half to plus half of each size. The test uses the bounding box of the points and may
// accept an object whose line misses the canvas.
bool touches_viewport(std::span<const Vector> points, const view::ViewTransform &view, float margin,
                      float width, float height) {
    float min_x = infinity, min_y = infinity, max_x = -infinity, max_y = -infinity;
    for (const Vector &p : points) {
        const Vector q = view.apply(p);
        if (!std::isnan(q.x)) {
            min_x = std::min(min_x, q.x);
            max_x = std::max(max_x, q.x);
        }
        if (!std::isnan(q.y)) {
            min_y = std::min(min_y, q.y);
            max_y = std::max(max_y, q.y);
        }
    }
    const float half_w = width / 2.0f;
    const float half_h = height / 2.0f;
    // If every x is NaN, max_x is still minus infinity and the object counts as outside.
    if (max_x < -margin - half_w || min_x > half_w + margin) {
        return false;
    }
    if (max_y < -margin - half_h || min_y > margin + half_h) {
        return false;
    }
    return true;
}

std::vector<std::vector<Vector>> top_facing_runs(std::span<const Vector> points, const UpFunction &up) {
    std::vector<std::vector<Vector>> runs;
    const std::size_t n = points.size();
    if (n == 0) {
        return runs;
    }
    // This adds up twice the signed area, whose sign gives the winding. The square (0,0), (1,0),
    // (1,1), (0,1) sums to 2, so sigma is 1; listed the other way round it is -1, and the same
    // edges still face up.
    float sum = -0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const Vector p = points[i];
        const Vector q = points[(i + 1) % n];
        sum += p.x * q.y - p.y * q.x;
    }
    const float sigma =
        std::isnan(sum) ? std::numeric_limits<float>::quiet_NaN() : (std::signbit(sum) ? -1.0f : 1.0f);

    bool previous_faced = false;
    for (std::size_t i = 0; i < n; ++i) {
        const Vector p = points[i];
        const Vector q = points[(i + 1) % n];
        const Vector e = q - p;
        const float l = length(e);
        bool faces = false;
        if (l > 0.0f) {
            const Vector u = up((p + q) / 2.0f);
            // Sigma times (e.y, -e.x) / l is the outward unit normal, and its dot product with up
            // must exceed 0.3, so with a unit up vector edges tilted up to about 72 degrees count.
            // In the square above, the edge from (0,0) to (1,0) with up (0,-1) gives 1. A NaN
            // sigma fails for every edge.
            faces = sigma * (e.y * u.x - e.x * u.y) / l > 0.3f;
        }
        if (faces) {
            // Adjoining edges share a point, so only the far end is added. A run that passes the
            // end of the list is not joined to the one at its start.
            if (previous_faced && !runs.empty()) {
                runs.back().push_back(q);
            } else {
                runs.push_back({p, q});
            }
        }
        previous_faced = faces;
    }
    return runs;
}

std::vector<Segment> dashed(std::span<const Vector> points, float dash, float gap) {
    std::vector<Segment> dashes;
    // Only a positive dash and a gap of at least 0 move along the line.
    if (points.size() < 2 || !(dash > epsilon) || !(gap >= 0.0f) || std::isinf(dash) || std::isinf(gap)) {
        return dashes;
    }
    // The pattern carries on across corners. With dash 6, gap 4 and two segments of length 8, the
    // first has a dash from 0 to 6 and the second a dash from 2 to 8. A dash that crosses a corner
    // comes out as two pieces.
    bool on = true;
    float remaining = dash;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const Vector p = points[i];
        const Vector e = points[i + 1] - p;
        const float l = length(e);
        // Written as a negation so that a NaN length is skipped too.
        if (!(l > epsilon)) {
            continue;
        }
        float t = 0.0f;
        while (t < l) {
            const float step = std::min(remaining, l - t);
            // The check for a positive step lets a gap of 0 through: it takes an empty step and
            // switches straight back to a dash.
            if (t + step == t && step > 0.0f) {
                break; // too far along for the step to count; the rest of this segment is lost
            }
            if (on) {
                if (dashes.size() >= max_dashes) {
                    return dashes;
                }
                dashes.emplace_back(p + e * (t / l), p + e * ((t + step) / l));
            }
            t += step;
            remaining -= step;
            // The tolerance absorbs rounding left by the subtractions, which would otherwise give
            // slivers of dash or gap.
            if (remaining <= epsilon) {
                on = !on;
                remaining = on ? dash : gap;
            }
        }
    }
    return dashes;
}

void render(const GroundObject &object, pictor::Canvas &canvas, const view::ViewTransform &view, float depth,
            const scenery::Theme &theme, const UpFunction &up) {
    if (object.points.empty()) {
        return;
    }
    const float s = view.scale();
    // Lines thin out with distance from depth 0: the factor is 3 at depth 0, 2 at depth 1 or -1,
    // and approaches 1 far away.
    const float v = (1.0f + 2.0f / (1.0f + std::fabs(depth))) * s;
    const float width = static_cast<float>(canvas.width());
    const float height = static_cast<float>(canvas.height());
    // The margin is the width of the widest stroke used below, so an object is kept while its
    // outline alone still shows.
    if (!touches_viewport(object.points, view, 1.6f * v, width, height)) {
        return;
    }
    const scenery::Tint haze{scenery::haze_color(theme.sky_bottom), scenery::depth_keep(depth),
                             scenery::depth_fade(depth)};
    const bool solid = object.options.kind == GroundKind::Solid;
    pictor::path::Path path = outline_path(object.points, view, solid);
    switch (object.options.kind) {
    case GroundKind::Solid:
        draw_solid(canvas, object, path, view, v, haze, theme, up);
        break;
    case GroundKind::Open:
        stroke(canvas, path, haze.apply(theme.outline), 1.2f * v);
        // The core is narrower than the outline, which leaves 0.35 * v of outline showing on
        // either side.
        stroke(canvas, path, haze.apply(line_core(theme)), 0.5f * v);
        break;
    case GroundKind::Flip: {
        stroke(canvas, path, haze.apply(theme.outline), 1.2f * v);
        pictor::path::Path dashes;
        // Dashes are cut before the view is applied, so they keep their place on the line and
        // scale with the zoom.
        for (const auto &[start, end] : dashed(object.points, 6.0f, 4.0f)) {
            dashes.move_to(view.apply(start));
            dashes.line_to(view.apply(end));
        }
        stroke(canvas, dashes, haze.apply(line_core(theme)), 0.5f * v);
        break;
    }
    }
}

} // namespace zoomfray::world::ground

namespace zoomfray::world::layer {

void render(const GroundLayer &layer, pictor::Canvas &canvas, const view::ViewTransform &view, float depth,
            const scenery::Theme &theme, const ground::UpFunction &up) {
    // Two passes keep open and flip lines on top of solid bodies wherever they stand in the list;
    // within each pass the list order holds.
    for (const GroundObject &object : layer.objects) {
        if (object.options.kind == ground::GroundKind::Solid) {
            ground::render(object, canvas, view, depth, theme, up);
        }
    }
    for (const GroundObject &object : layer.objects) {
        if (object.options.kind != ground::GroundKind::Solid) {
            ground::render(object, canvas, view, depth, theme, up);
        }
    }
}

} // namespace zoomfray::world::layer
