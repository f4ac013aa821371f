/*
 * Geometry for turning a body to stand against gravity. Vectors pass between the world and a frame
 * whose y axis follows gravity, with (0, 1) standing in where there is none. place_all lists body
 * points under a transform, and sweeps_into_ground compares two such lists point by point to see
 * whether a move meets ground.
 */
#include <algorithm>
#include <cmath>
#include <normwise/normwise.hpp>
#include <numbers>
#include <zoomfray/character/righting.hpp>

namespace zoomfray::character::righting {

namespace {

constexpr float tiny = 1.1920929e-7f;
constexpr float pi = 3.1415927f;
constexpr float two_pi = 6.2831855f;

float length(Vector v) {
    return std::sqrt(normwise::dot(v, v));
}

// Which side of the line p → q the point r lies on: true when strictly to the left.
bool left_of(Vector p, Vector q, Vector r) {
    const Vector a = q - p;
    const Vector b = r - p;
    return a.x * b.y - a.y * b.x > 0.0f;
}

// The gravity direction, (0, 1) without gravity.
Vector gravity_direction(Vector g) {
    const float l = length(g);
    return l <= tiny ? Vector{0.0f, 1.0f} : g / l;
}

} // namespace

float angle_between(Rotor a, Rotor b) {
    // The difference of two atan2 results lies within two full half turns either way, so one
    // correction is enough: 170 and -170 degrees differ by 340, which becomes -20.
    float d = std::atan2(a.b, a.s) - std::atan2(b.b, b.s);
    if (d > pi) {
        d -= two_pi;
    } else if (d < -pi) {
        d += two_pi;
    }
    return d;
}

Vector up_of(Vector g) {
    const float l = length(g);
    return l <= tiny ? Vector{0.0f, -1.0f} : -g / l;
}

// Gravity (0, 9) gives the unturned rotor (1, 0), and (9, 0) gives (0, -1).
Rotor upright(Vector g) {
    const float l = length(g);
    return l <= tiny ? Rotor{1.0f, 0.0f} : Rotor{g.y / l, -g.x / l};
}

Vector to_local(Vector g, Vector v) {
    // Gravity straight down needs no turn, and returning v itself avoids rounding.
    if (g.x == 0.0f && g.y > 0.0f) {
        return v;
    }
    const Vector k = gravity_direction(g);
    return {v.x * k.y - v.y * k.x, v.x * k.x + v.y * k.y};
}

// Inverse of to_local: under gravity (9, 0) that one takes (3, 0) to (0, 3), and this one takes it
// back.
Vector to_world(Vector g, Vector v) {
    if (g.x == 0.0f && g.y > 0.0f) {
        return v;
    }
    const Vector k = gravity_direction(g);
    return {v.x * k.y + v.y * k.x, -v.x * k.x + v.y * k.y};
}

// Width and height scale a point before the rotor turns it. The box corners follow the given
// points, so lists made from the same points match by index.
std::vector<Vector> place_all(std::span<const Vector> points, float width, float height,
                              const kinema::transform::Transform &transform) {
    std::vector<Vector> out;
    out.reserve(points.size() + 4);
    const auto place = [&](Vector p) {
        out.push_back(transform.position + normwise::dot(Vector{p.x * width, p.y * height}, transform.rotor));
    };
    for (const Vector p : points) {
        place(p);
    }
    for (const Vector c : box_corners) {
        place(c);
    }
    return out;
}

bool sweeps_into_ground(const terrain::Terrain &terrain, std::span<const Vector> from,
                        std::span<const Vector> to) {
    const std::size_t n = std::min(from.size(), to.size());
    for (std::size_t i = 0; i < n; ++i) {
        const Vector c = from[i];
        const Vector e = to[i];
        // Tested before the path, since a move wholly inside solid ground crosses no edge.
        if (terrain.solid_at(e)) {
            return true;
        }
        for (const terrain::VertexItem &item : terrain.segments_near(terrain::Bounds::of(c).with(e))) {
            const Vector a = item.ground->points[item.vertex];
            const Vector b = item.ground->points[terrain::edge_end(*item.ground, item.vertex)];
            // Path and edge cross when each has its ends on different sides of the other. A point
            // that does not move gives no crossing.
            if (left_of(a, b, e) != left_of(a, b, c) && left_of(c, e, b) != left_of(c, e, a)) {
                return true;
            }
        }
    }
    return false;
}

} // namespace zoomfray::character::righting
