/*
 * Turns draw commands into point lists and thickens those lists by a distance. flatten looks up
 * point indices in the positions and samples curves into straight pieces. offset_ring treats such
 * a list as a closed loop and moves its corners outward, rounding the outer ones with short arcs.
 * fattened chains the two for one shape. Nothing is kept between calls.
 */
#include <vellum/geometry.hpp>

#include <algorithm>
#include <cmath>

#include <vellum/shapes.hpp>

namespace vellum::geometry {

namespace {

using quadrel::vector::Vector;

constexpr float tau = 6.2831855f;

Vector lerp(Vector a, Vector b, float t) {
    return {std::fma(b.x - a.x, t, a.x), std::fma(b.y - a.y, t, a.y)};
}

// Coinciding points have no direction, so the x axis stands in; this avoids a division by zero and
// still gives offset_ring a usable normal.
Vector unit_or_x(Vector from, Vector to) {
    Vector d = to - from;
    float length = std::hypot(d.x, d.y);
    if (length == 0.0f) {
        return {1.0f, 0.0f};
    }
    return d / length;
}

// Appends segments + 1 points with both ends included: a quarter turn from 0 in 2 segments gives
// 0, 45 and 90 degrees. With 0 segments only the start point is added, and n = 1 prevents 0 / 0.
void arc_into(std::vector<Vector> &out, Vector center, float radius, float start, float sweep,
              std::uint32_t segments) {
    float n = segments == 0 ? 1.0f : static_cast<float>(segments);
    for (std::uint32_t k = 0; k <= segments; ++k) {
        float angle = std::fma(sweep, static_cast<float>(k) / n, start);
        out.push_back(
            {std::fma(std::cos(angle), radius, center.x), std::fma(std::sin(angle), radius, center.y)});
    }
}

} // namespace

std::vector<Polyline> flatten(std::span<const Command> commands, std::span<const Vector> positions,
                              std::uint16_t segments) {
    const std::uint32_t s = segments <= 1 ? 1u : segments;
    const auto in_range = [&](std::size_t index) { return index < positions.size(); };
    std::vector<Polyline> result;
    Polyline current;
    for (const auto &command : commands) {
        if (const auto *move = command.get_if<Command::Move>()) {
            // A move to an index out of range is ignored entirely, so later commands continue the
            // current outline.
            if (!in_range(move->to)) {
                continue;
            }
            if (!current.points.empty()) {
                result.push_back(std::move(current));
                // A moved-from outline has no guaranteed content, so it is reset before reuse.
                current = Polyline{};
            }
            current.points.push_back(positions[move->to]);
        } else if (const auto *line = command.get_if<Command::Line>()) {
            if (in_range(line->to)) {
                current.points.push_back(positions[line->to]);
            }
        } else if (const auto *quad = command.get_if<Command::Quad>()) {
            // A curve starts at the last point of the outline, so without one it is dropped.
            if (!in_range(quad->control) || !in_range(quad->to) || current.points.empty()) {
                continue;
            }
            Vector p0 = current.points.back();
            Vector c = positions[quad->control];
            Vector e = positions[quad->to];
            // Starts at 1 because the start point is already in the outline; s = 4 adds points at
            // t = 0.25, 0.5, 0.75 and 1.
            for (std::uint32_t k = 1; k <= s; ++k) {
                float t = static_cast<float>(k) / static_cast<float>(s);
                // Repeated interpolation gives the point on the curve: (0,0), (1,2), (2,0) at t =
                // 0.5 give (0.5,1) and (1.5,1), then (1,1).
                current.points.push_back(lerp(lerp(p0, c, t), lerp(c, e, t), t));
            }
        } else if (const auto *cubic = command.get_if<Command::Cubic>()) {
            if (!in_range(cubic->control1) || !in_range(cubic->control2) || !in_range(cubic->to) ||
                current.points.empty()) {
                continue;
            }
            Vector p0 = current.points.back();
            Vector c1 = positions[cubic->control1];
            Vector c2 = positions[cubic->control2];
            Vector e = positions[cubic->to];
            for (std::uint32_t k = 1; k <= s; ++k) {
                float t = static_cast<float>(k) / static_cast<float>(s);
                Vector a = lerp(p0, c1, t);
                Vector b = lerp(c1, c2, t);
                Vector c = lerp(c2, e, t);
                current.points.push_back(lerp(lerp(a, b, t), lerp(b, c, t), t));
            }
        } else if (command.get_if<Command::Close>()) {
            current.closed = true;
            if (!current.points.empty()) {
                result.push_back(std::move(current));
                current = Polyline{};
            }
        }
    }
    if (!current.points.empty()) {
        result.push_back(std::move(current));
    }
    return result;
}

std::vector<Vector> arc(Vector center, float radius, float start, float sweep, std::uint32_t segments) {
    std::vector<Vector> out;
    out.reserve(static_cast<std::size_t>(segments) + 1);
    arc_into(out, center, radius, start, sweep, segments);
    return out;
}

// Walks the points as a ring and emits one or more points per corner. A closed list is the ring
// itself, an open one is turned into a loop around its line, and a single point becomes a circle.
std::vector<Vector> offset_ring(std::span<const Vector> points, float distance, std::uint16_t segments,
                                bool closed) {
    const std::uint32_t n = segments == 0 ? 1u : segments;
    std::vector<Vector> out;
    if (points.empty()) {
        return out;
    }
    if (points.size() == 1) {
        const std::uint32_t around = 4 * n;
        out.reserve(around + 1);
        // The sweep stops short of a full turn so that the first point is not repeated: with n =
        // 1, five points run from 0 to 270 degrees and the closing edge covers the rest.
        arc_into(out, points[0], distance, 0.0f, tau - tau / static_cast<float>(around), around);
        return out;
    }
    std::vector<Vector> ring(points.begin(), points.end());
    if (closed) {
        // Twice the signed area. The normals below point outward only when it is positive, so a
        // negative ring is reversed; the unit square (0,0), (1,0), (1,1), (0,1) gives 2.
        float area2 = 0.0f;
        for (std::size_t i = 0; i < ring.size(); ++i) {
            Vector a = ring[i];
            Vector b = ring[(i + 1) % ring.size()];
            area2 += a.x * b.y - b.x * a.y;
        }
        if (area2 < 0.0f) {
            std::reverse(ring.begin(), ring.end());
        }
    } else {
        // Forward, then the inner points backward: the two ends become half-turns with round caps.
        for (std::size_t i = points.size() - 1; i-- > 1;) {
            // Points A, B, C become the ring A, B, C, B. Neither end is repeated, and two points
            // need no addition.
            ring.push_back(points[i]);
        }
    }
    out.reserve(ring.size() * (static_cast<std::size_t>(n) + 1));
    const std::size_t m = ring.size();
    for (std::size_t i = 0; i < m; ++i) {
        Vector h = ring[i];
        Vector previous = ring[(i + m - 1) % m];
        Vector next = ring[(i + 1) % m];
        Vector u = unit_or_x(previous, h);
        Vector w = unit_or_x(h, next);
        Vector n_in{u.y, -u.x};
        Vector n_out{w.y, -w.x};
        float cross = u.x * w.y - w.x * u.y;
        // An inward corner: an arc here would fall inside the shape, so the two shifted edges are
        // joined where they meet.
        if (cross < 0.0f) {
            float q = u.x * w.x + u.y * w.y + 1.0f;
            // q is 1 plus the cosine of the turn. At a right angle it is 1 and the corner moves by
            // the sum of both normals times distance; close to a reversal it nears 0 and the
            // meeting point would shoot far away, so both shifted ends are kept instead.
            if (q < 0.125f) {
                out.push_back(h + n_in * distance);
                out.push_back(h + n_out * distance);
            } else {
                out.push_back(h + (n_in + n_out) * (distance / q));
            }
            continue;
        }
        float a1 = std::atan2(n_in.y, n_in.x);
        float a2 = std::atan2(n_out.y, n_out.x);
        // Brings the turn into the positive range: from 170 to -100 degrees the difference is
        // -270, which becomes 90.
        float sweep = std::fmod(a2 - a1, tau);
        if (sweep < 0.0f) {
            sweep += tau;
        }
        if (sweep < 0.0001f) {
            out.push_back(h + n_in * distance);
        } else {
            arc_into(out, h, distance, a1, sweep, n);
        }
    }
    return out;
}

} // namespace vellum::geometry

namespace vellum {

std::vector<geometry::Polyline> ShapePath::fattened(std::span<const quadrel::vector::Vector> positions,
                                                    std::uint16_t curve_segments, float distance,
                                                    std::uint16_t corner_segments) const {
    auto lines = geometry::flatten(commands, positions, curve_segments);
    // Written as a negation so that a NaN distance also returns the plain outlines.
    if (!(distance > 0.0f)) {
        return lines;
    }
    for (auto &line : lines) {
        // offset_ring needs the flag as it was drawn, so closed is set only afterwards.
        line.points = geometry::offset_ring(line.points, distance, corner_segments, line.closed);
        line.closed = true;
    }
    return lines;
}

} // namespace vellum
