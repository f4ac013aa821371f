/*
 * Builds a world in memory from drawing calls: point lists become ground objects on layers, and
 * art becomes scenery shapes. The results gather in world_, with double coordinates narrowed to
 * float by place. Markers placed by x find their height by casting a ray at ground already stored,
 * so ground must be added before the markers that rest on it and before blast_around measures it.
 * Y grows downward, which is why a lift is subtracted from y.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <worldgen/builder.hpp>

namespace worldgen {

namespace {

using quadrel::vector::Vector;
using zoomfray::world::ground::GroundKind;
using zoomfray::world::markers::Marker;

constexpr double degrees = std::numbers::pi / 180.0;

P design(Vector v) {
    return {v.x, v.y};
}

// Where the ray from o along d meets the segment a-b: the ray parameter, or nothing.
std::optional<double> ray_hits(P o, P d, P a, P b) {
    const double ex = b.x - a.x;
    const double ey = b.y - a.y;
    const double denom = d.x * ey - d.y * ex;
    // A ray parallel to the segment counts as a miss even when it runs along it, which also keeps
    // the divisions below away from zero.
    if (std::abs(denom) < 1e-12) {
        return std::nullopt;
    }
    const double wx = a.x - o.x;
    const double wy = a.y - o.y;
    // t runs along d, and u along the segment from 0 at a to 1 at b. From (0, 0) along (0, 1)
    // against (-1, 5)-(1, 5), denom is -2, t is 5 and u is 0.5.
    const double t = (wx * ey - wy * ex) / denom;
    const double u = (wx * d.y - wy * d.x) / denom;
    if (t < 0.0 || u < 0.0 || u > 1.0) {
        return std::nullopt;
    }
    return t;
}

} // namespace

Trace &Trace::to(double x, double y) {
    // Skips a point that coincides with the last one, so an arc starting where a line ended leaves
    // no zero-length edge.
    if (!points_.empty() && std::abs(points_.back().x - x) < 1e-9 && std::abs(points_.back().y - y) < 1e-9) {
        return *this;
    }
    points_.push_back({x, y});
    return *this;
}

// Angles are in degrees and, with y downward, grow clockwise on screen. Both ends are included, so
// n steps visit n + 1 points.
Trace &Trace::arc(double cx, double cy, double radius, double a0, double a1, int steps) {
    const int n = std::max(steps, 1);
    for (int i = 0; i <= n; ++i) {
        const double a = (a0 + (a1 - a0) * i / n) * degrees;
        to(cx + radius * std::cos(a), cy + radius * std::sin(a));
    }
    return *this;
}

// Runs left to right: over a rounded cap, down the wall at inner, then through a quarter circle
// that meets the floor at inner + curve. The wall runs downward only while height exceeds curve.
Trace &Trace::left_bank(double inner, double floor, double height, double curve, double cap) {
    return to(inner - 2 * cap, floor - height)
        .arc(inner - cap, floor - height, cap, 180, 360, 8)
        .to(inner, floor - curve)
        .arc(inner + curve, floor - curve, curve, 180, 90, 10);
}

// Mirrors left_bank but is also traced left to right, so calling it after left_bank on one trace
// forms a trough.
Trace &Trace::right_bank(double inner, double floor, double height, double curve, double cap) {
    return to(inner - curve, floor)
        .arc(inner - curve, floor - curve, curve, 90, 0, 10)
        .to(inner, floor - height)
        .arc(inner + cap, floor - height, cap, 180, 360, 8);
}

int Trace::steps_for(double span, double step) {
    // Rounds up, so a span of 100 at step 30 gives 4. Steps below 1 are taken as 1, and a zero
    // span still gives 1.
    return std::max(1, static_cast<int>(std::ceil(std::abs(span) / std::max(step, 1.0))));
}

double ease(double t) {
    const double c = std::clamp(t, 0.0, 1.0);
    return c * c * (3.0 - 2.0 * c);
}

Builder::Builder(std::size_t layer_count) {
    // No method here adds layers later, so ground throws std::out_of_range for an index at or
    // above this count.
    world_.layers.assign(layer_count, {});
}

Vector Builder::place(P p) {
    return {static_cast<float>(p.x), static_cast<float>(p.y)};
}

void Builder::ground(std::uint8_t layer, std::vector<P> points, GroundKind kind) {
    zoomfray::world::GroundObject object;
    object.options.kind = kind;
    for (const P p : points) {
        object.points.push_back(place(p));
    }
    world_.layers.at(layer).objects.push_back(std::move(object));
}

void Builder::solid(std::uint8_t layer, std::vector<P> outline) {
    ground(layer, std::move(outline), GroundKind::Solid);
}

void Builder::block(std::uint8_t layer, P min, P max) {
    solid(layer, {{min.x, min.y}, {max.x, min.y}, {max.x, max.y}, {min.x, max.y}});
}

void Builder::open(std::uint8_t layer, std::vector<P> line) {
    ground(layer, std::move(line), GroundKind::Open);
}

void Builder::flip(std::uint8_t layer, std::vector<P> line) {
    ground(layer, std::move(line), GroundKind::Flip);
}

// Closes a surface line into a solid with two corners at bottom. A top of (0, 0), (100, -20) with
// bottom 50 gains (100, 50), then (0, 50). An empty line adds nothing.
void Builder::terrain(std::uint8_t layer, std::vector<P> top, double bottom) {
    if (top.empty()) {
        return;
    }
    const P first = top.front();
    const P last = top.back();
    top.push_back({last.x, bottom});
    top.push_back({first.x, bottom});
    solid(layer, std::move(top));
}

// Tests the ray against the edges of all ground on the layer and keeps the nearest hit. The
// direction must not be zero, since it is divided by its length.
std::optional<P> Builder::drop(std::uint8_t layer, P from, P direction) const {
    if (layer >= world_.layers.size()) {
        return std::nullopt;
    }
    const double length = std::hypot(direction.x, direction.y);
    const P d{direction.x / length, direction.y / length};
    std::optional<double> best;
    for (const auto &object : world_.layers[layer].objects) {
        const auto &pts = object.points;
        const std::size_t n = pts.size();
        // A solid with three or more points has an extra edge from last to first, supplied by the
        // modulo below, so four points make four edges. The check for zero keeps n - 1 from
        // wrapping.
        const std::size_t edges = object.options.kind == GroundKind::Solid && n >= 3 ? n : (n ? n - 1 : 0);
        for (std::size_t i = 0; i < edges; ++i) {
            const auto t = ray_hits(from, d, design(pts[i]), design(pts[(i + 1) % n]));
            if (t && (!best || *t < *best)) {
                best = t;
            }
        }
    }
    if (!best) {
        return std::nullopt;
    }
    return P{from.x + d.x * *best, from.y + d.y * *best};
}

// The first ground at or below from_y wins, so a larger from_y can reach a floor beneath a
// ceiling. With no hit, the lift is taken from from_y itself.
P Builder::above_ground(std::uint8_t layer, double x, double lift, double from_y) const {
    const auto hit = drop(layer, {x, from_y}, {0.0, 1.0});
    return hit ? P{hit->x, hit->y - lift} : P{x, from_y - lift};
}

P Builder::above_ground_toward(std::uint8_t layer, P centre, double angle_degrees, double lift) const {
    const double a = angle_degrees * degrees;
    const P out{std::cos(a), std::sin(a)};
    // Starts far outside and shoots inward so that the outermost surface is hit. With centre (0,
    // 0), angle 0, lift 10 and a surface at x = 100, the result is (110, 0).
    const P from{centre.x + out.x * 1.0e5, centre.y + out.y * 1.0e5};
    const auto hit = drop(layer, from, {-out.x, -out.y});
    const P at = hit ? *hit : centre;
    return {at.x + out.x * lift, at.y + out.y * lift};
}

Marker Builder::marker(std::uint8_t layer, P at) const {
    return Marker{place(at), layer};
}

void Builder::spawn(std::uint8_t layer, double x) {
    spawn_at(layer, above_ground(layer, x, 1.0));
}

void Builder::spawn_at(std::uint8_t layer, P at) {
    world_.markers.spawn = marker(layer, at);
}

void Builder::checkpoint(std::uint8_t layer, double x, double from_y) {
    checkpoint_at(layer, above_ground(layer, x, 12.0, from_y));
}

void Builder::checkpoint_at(std::uint8_t layer, P at) {
    world_.markers.checkpoints.push_back(marker(layer, at));
}

void Builder::goal(std::uint8_t layer, double x) {
    goal_at(layer, above_ground(layer, x, 12.0));
}

void Builder::goal_at(std::uint8_t layer, P at) {
    world_.markers.goal = marker(layer, at);
}

void Builder::par_times(double gold, double silver, double bronze) {
    world_.markers.par_times = {static_cast<float>(gold), static_cast<float>(silver),
                                static_cast<float>(bronze)};
}

void Builder::fighter_spawn(std::uint8_t layer, double x) {
    fighter_spawn_at(layer, above_ground(layer, x, 1.0));
}

void Builder::fighter_spawn_at(std::uint8_t layer, P at) {
    world_.arena.spawns.push_back(marker(layer, at));
}

void Builder::respawn_at(std::uint8_t layer, P at) {
    world_.arena.respawns.push_back(marker(layer, at));
}

void Builder::blast_around(double side, double above, double below) {
    // Starts from inverted extremes so that the first point sets all four; at least one ground
    // point must exist before the call.
    float min_x = std::numeric_limits<float>::max();
    float max_x = -min_x;
    float min_y = min_x;
    float max_y = -min_x;
    for (const auto &layer : world_.layers) {
        for (const auto &object : layer.objects) {
            for (const auto p : object.points) {
                min_x = std::min(min_x, p.x);
                max_x = std::max(max_x, p.x);
                min_y = std::min(min_y, p.y);
                max_y = std::max(max_y, p.y);
            }
        }
    }
    // Whole units keep the bounds readable in a dump.
    world_.arena.blast_bounds = zoomfray::versus::arena::Bounds{
        {static_cast<float>(std::floor(min_x - side)), static_cast<float>(std::ceil(max_x + side))},
        {static_cast<float>(std::floor(min_y - above)), static_cast<float>(std::ceil(max_y + below))}};
}

void Builder::gravity_strength(double strength) {
    world_.gravity_strength = static_cast<float>(strength);
}

void Builder::tilt_gravity(double angle) {
    const double a = angle * degrees;
    // An angle of 0 gives (0, 1), straight down, and 90 gives (-1, 0), to the left.
    world_.gravity_direction = {static_cast<float>(-std::sin(a)), static_cast<float>(std::cos(a))};
}

void Builder::source(P centre, double core, double strength, double reach) {
    world_.gravity_sources.push_back(zoomfray::world::gravity::GravitySource{
        place(centre), static_cast<float>(core), static_cast<float>(strength), static_cast<float>(reach)});
}

void Builder::theme(const Theme &theme) {
    world_.scenery.theme = theme;
}

zoomfray::world::scenery::Shape Builder::shape(const Art &art) const {
    isobath::path::Path path;
    // A circle wins over points when both are set; with neither, the path stays empty.
    if (art.circle_centre) {
        const Vector c = place(*art.circle_centre);
        const float r = static_cast<float>(art.circle_radius);
        path.start = {c.x + r, c.y};
        path.segments.push_back(
            isobath::path::PathSegment::Arc{c, r, 0.0f, static_cast<float>(2.0 * std::numbers::pi)});
        path.closed = true;
    } else if (!art.points.empty()) {
        path.start = place(art.points.front());
        for (std::size_t i = 1; i < art.points.size(); ++i) {
            path.segments.push_back(isobath::path::PathSegment::Line{place(art.points[i])});
        }
        path.closed = art.closed;
    }
    return zoomfray::world::scenery::Shape(zoomfray::world::curve::Curve{std::move(path)}, art.fill,
                                           art.outline);
}

void Builder::back(double depth, const Pieces &pieces) {
    zoomfray::world::scenery::Backdrop backdrop{static_cast<float>(depth), {}};
    for (const auto &art : pieces) {
        backdrop.shapes.push_back(shape(art));
    }
    world_.scenery.back.push_back(std::move(backdrop));
}

void Builder::front(double depth, const Pieces &pieces) {
    zoomfray::world::scenery::Backdrop backdrop{static_cast<float>(depth), {}};
    for (const auto &art : pieces) {
        backdrop.shapes.push_back(shape(art));
    }
    world_.scenery.front.push_back(std::move(backdrop));
}

void Builder::decor(double layer, const Pieces &pieces) {
    for (const auto &art : pieces) {
        decor(layer, art);
    }
}

// The layer is fractional, unlike a ground layer's index, so decor can sit between two layers, at
// 1.5 for example.
void Builder::decor(double layer, const Art &art) {
    world_.scenery.decor.push_back(zoomfray::world::scenery::Decor{static_cast<float>(layer), shape(art)});
}

} // namespace worldgen
