/*
 * Finds the push that frees a body whose spine has a terrain edge running through it. It takes the
 * first two points as feet and head, checks the nearby edges, and returns the longest push that
 * brings the feet to the head's side, or none.
 */
#include <cmath>
#include <normwise/normwise.hpp>
#include <zoomfray/character/contact.hpp>

namespace zoomfray::character::contact {

namespace {

using normwise::dot;
using quadrel::vector::Vector;

float length(Vector v) {
    return std::sqrt(dot(v, v));
}

} // namespace

std::optional<Vector> straddle_push(const terrain::Terrain &terrain,
                                    const std::optional<state::PointState> &root,
                                    std::span<const Vector> points) {
    if (points.size() < 2) {
        return std::nullopt;
    }
    const Vector feet = points[0];
    const Vector head = points[1];
    const float spine = length(head - feet);
    const Vector l = (head - feet) / std::fmax(spine, state::tiny);
    // Covers the whole spine, widened by its own length and a little more, so nearby edges are not
    // missed.
    const terrain::Bounds query = terrain::Bounds::of(feet).with(head).widened(spine + 0.1f);
    const state::PointState::Ground *rests = root ? root->ground() : nullptr;
    std::optional<Vector> best;
    float best_length = 0.0f;
    for (const terrain::VertexItem &item : terrain.segments_near(query)) {
        if (item.ground->options.kind == world::ground::GroundKind::Flip) {
            continue;
        }
        const Vector a = item.ground->points[item.vertex];
        const Vector b = item.ground->points[terrain::edge_end(*item.ground, item.vertex)];
        const float edge_length = length(b - a);
        if (edge_length <= state::tiny) {
            continue;
        }
        const Vector u = (b - a) / edge_length;
        // The edge's normal; h is the head's signed distance from the line, and k is how far along
        // the edge the feet project.
        const Vector m{u.y, -u.x};
        const float h = dot(head - a, m);
        const float k = dot(feet - a, u);
        // Skips a head too close to the line to tell its side, a spine less than 45 degrees from
        // the edge (0.7071 is the sine), the edge the root rests on, and feet beyond either end.
        if (std::fabs(h) <= 0.1f || std::fabs(l.x * u.y - l.y * u.x) < 0.70710677f ||
            (rests && rests->object == item.object && rests->edge == item.vertex) || k < 0.0f ||
            k > edge_length) {
            continue;
        }
        const float sign = h > 0.0f ? 1.0f : -1.0f;
        const float depth = -dot(feet - a, m) * sign; // how far the feet lie past the line from the head
        if (!(depth > 0.05f)) {
            continue;
        }
        // Goes 0.05 past the line: feet 2 deep are moved by 2.05 towards the head's side.
        const Vector push = m * (sign * (depth + 0.05f));
        if (!best || length(push) > best_length) {
            best = push;
            best_length = length(push);
        }
    }
    return best;
}

} // namespace zoomfray::character::contact
