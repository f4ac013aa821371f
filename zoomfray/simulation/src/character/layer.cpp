/*
 * Decides whether a body's points can be placed in a ground layer. body_fits refuses the layer as
 * soon as one point lies inside a Solid object, unless rests_on_surface finds that point close to
 * an edge that faces the body's up axis. Feet sunk slightly into a floor therefore pass, while a
 * point deep in the ground does not.
 */
#include <cmath>
#include <normwise/normwise.hpp>
#include <zoomfray/character/layer.hpp>

namespace zoomfray::character::layer {

namespace {

using normwise::dot;
using quadrel::vector::Vector;
using world::ground::GroundKind;

// Even-odd rule with a ray towards +x, starting with the closing edge.
bool polygon_contains(std::span<const Vector> points, Vector p) {
    bool inside = false;
    for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const Vector a = points[j];
        const Vector b = points[i];
        // A horizontal edge fails the first test, so the division by b.y - a.y is not reached with
        // zero.
        if ((p.y < a.y) != (p.y < b.y) && p.x < a.x + (b.x - a.x) * (p.y - a.y) / (b.y - a.y)) {
            inside = !inside;
        }
    }
    return inside;
}

} // namespace

bool rests_on_surface(const world::GroundObject &object, Vector p, Vector up) {
    const auto &points = object.points;
    bool found = false;
    float best = 0.0f;
    Vector nearest;
    Vector edge;
    for (std::size_t k = 0; k < points.size(); ++k) {
        const Vector a = points[k];
        const Vector e = points[k + 1 < points.size() ? k + 1 : 0] - a;
        const float squared = dot(e, e);
        // Edges of almost no length are passed over, as the projection below divides by the
        // squared length.
        if (squared <= 1.1920929e-7f) {
            continue;
        }
        const float t = std::fmin(std::fmax(dot(p - a, e) / squared, 0.0f), 1.0f);
        const Vector q = a + e * t;
        const float d = normwise::distance(p, q);
        if (!found || d < best) {
            found = true;
            best = d;
            nearest = q;
            edge = e;
        }
    }
    // The negated comparison also refuses a distance that is NaN.
    if (!found || !(best <= 2.0f)) {
        return false;
    }
    Vector m = Vector{edge.y, -edge.x} / std::sqrt(dot(edge, edge));
    // Probing a quarter unit along m makes the normal point out of a Solid object whichever way
    // its points wind. For a floor edge (1, 0) m is (0, -1); if the probe lands inside, m is
    // turned round.
    if (object.options.kind == GroundKind::Solid && polygon_contains(points, nearest + m * 0.25f)) {
        m = -m;
    }
    return dot(up, m) > 0.5f;
}

bool body_fits(const world::GroundLayer &layer, std::span<const Vector> points, Vector up) {
    for (const Vector p : points) {
        for (const world::GroundObject &object : layer.objects) {
            if (object.options.kind != GroundKind::Solid || object.points.empty()) {
                continue;
            }
            if (polygon_contains(object.points, p) && !rests_on_surface(object, p, up)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace zoomfray::character::layer
