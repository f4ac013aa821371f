/*
 * Finds the ground edges that a four-cornered box rests on or nearly touches. Nearby edges come
 * from the terrain index, and each is tested in its own frame, with heights along the normal
 * facing the box and positions along the edge. Flip ground is skipped.
 */
#include <cmath>
#include <normwise/normwise.hpp>
#include <zoomfray/character/touch.hpp>

namespace zoomfray::character::touch {

namespace {

using normwise::dot;

float length(Vector v) {
    return std::sqrt(dot(v, v));
}

} // namespace

std::vector<Contact> contacts(const terrain::Terrain &terrain, const std::array<Vector, 4> &corners,
                              Vector probe, float reach) {
    terrain::Bounds query;
    for (const Vector c : corners) {
        query = query.with(c);
    }
    const Vector centre = (corners[0] + corners[2]) * 0.5f;
    std::vector<Contact> found;
    for (const terrain::VertexItem &item : terrain.segments_near(query.widened(reach))) {
        if (item.ground->options.kind == world::ground::GroundKind::Flip) {
            continue;
        }
        const Vector a = item.ground->points[item.vertex];
        const Vector b = item.ground->points[terrain::edge_end(*item.ground, item.vertex)];
        const float l = length(b - a);
        // Too short to have a direction; dividing by l would give meaningless axes.
        if (l <= 1.1920929e-7f) {
            continue;
        }
        const Vector u = (b - a) / l;
        // Picks the normal on the side of the box's centre, so a negative height below means that
        // a corner has passed through the edge.
        const bool left = dot(centre - a, Vector{u.y, -u.x}) >= 0.0f;
        const Vector n = left ? Vector{u.y, -u.x} : Vector{-u.y, u.x};
        float h[4];
        float p[4];
        for (std::size_t i = 0; i < 4; ++i) {
            h[i] = dot(corners[i] - a, n);
            p[i] = dot(corners[i] - a, u);
        }
        const float hmin = std::fmin(std::fmin(h[0], h[1]), std::fmin(h[2], h[3]));
        const float pmin = std::fmin(std::fmin(p[0], p[1]), std::fmin(p[2], p[3]));
        const float pmax = std::fmax(std::fmax(p[0], p[1]), std::fmax(p[2], p[3]));
        bool low_corner_on_edge = false;
        for (std::size_t i = 0; i < 4; ++i) {
            low_corner_on_edge =
                low_corner_on_edge || (h[i] <= hmin + 0.05f && -0.5f <= p[i] && p[i] <= l + 0.5f);
        }
        // The lowest corner must be within reach, the box must overlap the edge by more than 1
        // unit, and a corner within 0.05 of the lowest must lie over the edge, give or take 0.5.
        // The last test rejects an edge that the box merely overhangs.
        if (!(-reach <= hmin && hmin <= reach) || !(std::fmin(pmax, l) - std::fmax(pmin, 0.0f) > 1.0f) ||
            !low_corner_on_edge) {
            continue;
        }
        const float along = dot(probe - a, u);
        found.push_back(Contact{item.object, item.vertex, n, a, u, l, std::fmax(hmin, 0.0f),
                                left ? side::Side::Left : side::Side::Right, 0.0f <= along && along <= l});
    }
    return found;
}

} // namespace zoomfray::character::touch
