// The wall check of one body point: a free point flies until it crosses a ground edge; an attached
// point slides along its object, snaps back onto the surface and leaves it at corners and open ends.
// Hand-overs between objects run in a loop: a point handed back onto an object it already rode in
// the same call is freed, so a cycle of objects ends, and each object's walk has its own bound.
#include <algorithm>
#include <cmath>
#include <normwise/normwise.hpp>
#include <variant>
#include <zoomfray/character/state.hpp>

namespace zoomfray::character::state {

namespace {

using normwise::dot;
using terrain::Bounds;
using terrain::Terrain;
using world::ground::GroundKind;

constexpr float impact_cos = 0.65710676f;

float length(Vector v) {
    return std::sqrt(dot(v, v));
}
float cross(Vector a, Vector b) {
    return a.x * b.y - a.y * b.x;
}
// Gives -1, 0 or 1, so a point exactly on a line has a sign of its own.
int sign_of(float x) {
    return (x > 0.0f) - (x < 0.0f);
}

bool is_solid(const world::GroundObject &object) {
    return object.options.kind == GroundKind::Solid;
}

// The edge after k (or before it), wrapping on a Solid object, none past the ends of an open one.
std::optional<std::size_t> next_edge(const world::GroundObject &object, std::size_t k, bool forward) {
    // With three edges on a Solid object, the one after 2 is 0 and the one before 0 is 2. A
    // single-edge Solid object gives edge 0 as its own neighbour, so a walk must not rely on
    // reaching a new edge.
    const std::size_t count = terrain::edge_count(object);
    if (forward) {
        if (k + 1 < count) {
            return k + 1;
        }
        return is_solid(object) && count > 0 ? std::optional<std::size_t>(0) : std::nullopt;
    }
    if (k > 0) {
        return k - 1;
    }
    return is_solid(object) && count > 0 ? std::optional<std::size_t>(count - 1) : std::nullopt;
}

// The floor on the divisor makes a zero-length edge give a zero vector instead of NaN.
Vector unit_or_zero(Vector e) {
    return e / std::fmax(length(e), tiny);
}

// What an attached point's step ended with: done with a displacement, or at an open end.
struct Done {
    Vector displacement;
};
struct OpenEnd {
    Vector displacement;
    Joint joint;
    // Already moved onto the surface that was left; the next object's walk starts from it.
    Vector target;
};
using Attached = std::variant<Done, OpenEnd>;

// The edge of another object that continues past the joint: the best aligned edge starting or
// ending at a vertex within 0.5 of the joint point.
std::optional<PointState::Ground> continuation(const Terrain &terrain, const Joint &joint) {
    std::optional<PointState::Ground> best;
    float best_alignment = 0.0f;
    const auto consider = [&](std::size_t object, std::size_t edge, Vector e, float t, bool starts) {
        const float l = length(e);
        if (l <= tiny) {
            return;
        }
        const Vector g = e / l;
        // The cosine between the direction of travel and walking away from the joint along the
        // edge. An edge that ends at the vertex is walked backwards, hence the minus. Only
        // positive values pass, so a turn of 90 degrees or more is no continuation.
        const float alignment = starts ? dot(g, joint.direction) : -dot(g, joint.direction);
        if (alignment > 0.0f && (!best || alignment > best_alignment)) {
            // Chooses the side whose normal agrees with the joint's normal, so the point stays on
            // the same face of the ground across the hand-over.
            const Side side = g.y * joint.normal.x - g.x * joint.normal.y >= 0.0f ? Side::Left : Side::Right;
            best = PointState::Ground{object, edge, t, side};
            best_alignment = alignment;
        }
    };
    for (const terrain::VertexItem &item : terrain.vertices_near(Bounds::of(joint.point).widened(0.5f))) {
        if (item.object == joint.object) {
            continue;
        }
        const auto &points = item.ground->points;
        const std::size_t v = item.vertex;
        // The query returns whole runs of points, so the exact distance has to be checked here.
        if (normwise::distance(points[v], joint.point) > 0.5f) {
            continue;
        }
        const std::size_t count = terrain::edge_count(*item.ground);
        if (v < count) {
            consider(item.object, v, points[terrain::edge_end(*item.ground, v)] - points[v], 0.0f, true);
        }
        // Vertex 0 has an edge ending at it only on a Solid object, where it is the closing edge.
        const std::optional<std::size_t> ending =
            v > 0 ? std::optional<std::size_t>(v - 1) : next_edge(*item.ground, 0, false);
        if (ending && *ending < count && (v > 0 || is_solid(*item.ground))) {
            consider(item.object, *ending, points[v] - points[*ending], 1.0f, false);
        }
    }
    return best;
}

} // namespace

// Finds the crossing closest to the start of the flight from one point to another. In the result,
// s is the fraction of the flight and t the fraction along the edge. Objects can be left out
// through exclude, while near limits one object to the edges around a given one.
std::optional<EdgeHit> ground_intersection(const Terrain &terrain, Vector from, Vector to,
                                           std::optional<std::size_t> exclude,
                                           std::optional<std::pair<std::size_t, std::size_t>> near,
                                           const Bounds &query) {
    const Vector d = to - from;
    std::optional<EdgeHit> best;
    for (const terrain::VertexItem &item : terrain.segments_near(query)) {
        if (exclude && item.object == *exclude) {
            continue;
        }
        if (near && near->first == item.object) {
            const std::size_t apart =
                item.vertex > near->second ? item.vertex - near->second : near->second - item.vertex;
            // Only edges up to three numbers away from the given one are tested on this object.
            if (apart >= 4) {
                continue;
            }
        }
        const Vector i = item.ground->points[item.vertex];
        const Vector e = item.ground->points[terrain::edge_end(*item.ground, item.vertex)] - i;
        // A point on a line differs from a point off it; two points on it are on the same side.
        if (sign_of(cross(e, from - i)) == sign_of(cross(e, to - i)) ||
            sign_of(cross(d, i - from)) == sign_of(cross(d, i + e - from))) {
            continue;
        }
        // The sign tests have already dropped parallel edges and a flight of zero length, which
        // would divide by zero here. A flight from (0, 0) to (0, 4) across the edge (-1, 1) to (3,
        // 1) gives s = -4 / -16 = 0.25 and t = 1 / 4 = 0.25.
        const float s = cross(i - from, e) / cross(d, e);
        const Vector m = Vector{d.y, -d.x} / length(d);
        const float em = dot(e, m);
        const float t = std::fabs(dot(from - i, m) / em);
        // Strictly closer, so when two edges tie, as at a shared vertex, the first one found
        // stays.
        if (!best || std::fabs(s) < std::fabs(best->s)) {
            // The side the flight came from: Left when the start lies towards (e.y, -e.x).
            best = EdgeHit{item.object, item.vertex, t, s, em >= 0.0f ? Side::Left : Side::Right};
        }
    }
    return best;
}

// Builds the joint at one end of the point's edge. Its direction points away from the object, so
// it is reversed at the start, and continuation can compare it with other edges directly.
Joint Joint::at_end(std::span<const Vector> points, const PointState::Ground &point, bool at_start) {
    const Vector a = points[point.edge];
    const Vector b = points[point.edge + 1 < points.size() ? point.edge + 1 : 0];
    const Vector u = (b - a) / std::fmax(length(b - a), tiny);
    return at_start ? Joint{point.object, a, -u, surface_normal(u, point.side)}
                    : Joint{point.object, b, u, surface_normal(u, point.side)};
}

namespace {

// One free point's flight to its target; true when it attached and goes on as an attached point.
bool fly(MovementState &body, const Terrain &terrain, PointState &point, Vector target,
         const SurfaceRules &rules) {
    // The caller must pass a free point, as the result of free() is used unchecked.
    const Vector p = point.free()->position;
    const Bounds query = Bounds::of(p).with(target).widened(0.25f);
    const std::optional<EdgeHit> hit =
        ground_intersection(terrain, p, target, rules.exclude, rules.near, query);
    if (!hit) {
        point = PointState::Free{target};
        return false;
    }
    const terrain::Segment edge = *terrain.edge(hit->object, hit->edge);
    const Vector e = edge.b - edge.a;
    const float l = length(e);
    const Vector up = body.up();
    if (l > tiny) {
        const Vector m = Vector{e.y, -e.x} / l;
        // Leaving a surface it lies on, towards the body's up: not caught.
        if (std::fabs(dot(p - edge.a, m)) <= 0.05f && dot(target - p, m) * dot(m, up) > 0.0f) {
            point = PointState::Free{target};
            return false;
        }
    }
    const Vector u = unit_or_zero(e);
    const Vector n = surface_normal(u, hit->side);
    const Vector v = body.movement.velocity;
    if (!rules.stick) {
        const quadrel::rotor::Rotor r = body.transform.rotor;
        // With stick off, a surface whose normal lies mostly along the body's forward axis acts as
        // a wall and holds no point. Other surfaces fall through and attach as usual.
        if (l > tiny && std::fabs(dot(n, body.forward())) / (r.s * r.s + r.b * r.b) >= rules.wall_threshold) {
            if (dot(v, n) < 0.0f) {
                body.absorb_wall_inward(n, dot(v, n));
            }
            // Puts the point 0.25 in front of the surface: a target 0.6 behind it moves by 0.85
            // along n.
            point = PointState::Free{target + n * (0.25f - dot(target - edge.a, n))};
            return false;
        }
    } else {
        body.note_contact(n);
        // Floor-like: gravity presses into the surface and the body's up is within about 49
        // degrees of the normal. Only here can the body rebound, which leaves the point free.
        if (dot(rules.gravity, n) < 0.0f && dot(up, n) >= impact_cos) {
            if (dot(v, n) < 0.0f) {
                body.note_impact(n);
            }
            if (body.rebound && body.rebound_from(n, body.rebound->restitution, body.rebound->min_speed)) {
                point = PointState::Free{target};
                return false;
            }
        }
        // Read again instead of reusing v, because the calls above work on the body and may have
        // changed its velocity.
        const Vector w = body.movement.velocity;
        if (l >= rules.ceiling_min_length && dot(rules.gravity, n) >= 0.0f && dot(w, n) < 0.0f) {
            const float g = length(rules.gravity);
            const Vector k = g > tiny ? -rules.gravity / g : Vector{0.0f, -1.0f};
            // Turns the speed into a ceiling into motion along the edge, in the direction that
            // climbs against gravity. With 100 into the surface and ceiling_slide 0.5, 50 is added
            // along it.
            body.movement.velocity += (dot(k, u) > 0.0f ? u : -u) * -dot(w, n) * rules.ceiling_slide;
        }
        if (rules.landing && l > tiny) {
            body.land_along(u, n, body.movement.velocity, rules.front, rules.gravity, *rules.landing);
        }
    }
    // True makes wall_check go on with ride, so the new contact is walked to the same target
    // within this call.
    point = PointState::Ground{hit->object, hit->edge, hit->t, hit->side};
    return true;
}

// One attached point's step on its own object.
Attached slide(MovementState &body, const Terrain &terrain, PointState &point, Vector target,
               const SurfaceRules &rules) {
    // A copy, since point is overwritten below while the old edge, t and side are still needed.
    const PointState::Ground ground = *point.ground();
    const std::optional<terrain::Segment> edge = terrain.edge(ground.object, ground.edge);
    if (!edge) {
        return Done{}; // the layer changed under the point
    }
    const world::GroundObject &object = terrain.objects()[ground.object];
    const Vector a = edge->a;
    const Vector e = edge->b - a;
    const float l = length(e);
    if (l <= tiny) {
        point = PointState::Free{target}; // nothing to rest on
        return Done{};
    }
    const Vector u = e / l;
    const Vector n = surface_normal(u, ground.side);
    const Vector v = body.movement.velocity;
    const float vn = dot(v, n);
    const float dist = dot(target - a, n);
    // Frees a point whose target is further from the surface line than one step of motion plus 12
    // units: at speed 300 and dt 1/60 the limit is 5 + 12 = 17.
    if (std::fabs(dist) > length(v) * rules.dt + 12.0f) {
        point = PointState::Free{target};
        return Done{};
    }
    // The target is off the surface on its outer side. Whether the point lets go depends on the
    // next edge in the direction of travel; if it does not, it is pulled back below.
    if (dist > 0.0f) {
        const float vt = dot(v, u);
        const std::optional<std::size_t> j = next_edge(object, ground.edge, vt >= 0.0f);
        if (!j) {
            // At an open end, a small outward speed of up to 1 is not enough to let go.
            if (vn > 1.0f) {
                point = PointState::Free{target};
                return Done{};
            }
        } else {
            const terrain::Segment next = *terrain.edge(ground.object, *j);
            const float l2 = length(next.b - next.a);
            const float sigma = vt >= 0.0f ? 1.0f : -1.0f;
            const Vector u1 = u * sigma;
            const Vector u2 = (next.b - next.a) / l2 * sigma;
            const float c = dot(u1, u2);
            // The length test comes first because u2 and c are not meaningful for a zero-length
            // edge. A turn of 90 degrees or more also releases the point.
            bool leaves = l2 <= tiny || c <= 0.0f;
            if (!leaves) {
                const float q = dot(n, u2) / c; // the tangent of the turn; positive into a concave corner
                // At a sharp corner the outward speed must beat what following the next edge would
                // need, plus 1. If that edge rises by 45 degrees, q is 1, and at 100 along the
                // surface the point leaves only above 101.
                leaves = std::fabs(std::atan(q)) >= rules.corner_angle &&
                         vn > std::fmax(q, 0.0f) * std::fabs(vt) + 1.0f;
                if (!leaves && q < 0.0f) {
                    // Turn angle over the distance between the two edges' middles. A turn of 0.1
                    // between edges of length 20 gives 0.005; at speed 200 the pull is 200, and
                    // the point stays while gravity into the surface times corner_grip is at least
                    // that.
                    const float curvature = std::atan(-q) / ((l + l2) / 2.0f);
                    leaves =
                        vt * vt * curvature > std::fmax(0.0f, -dot(rules.gravity, n)) * rules.corner_grip;
                }
            }
            if (leaves) {
                point = PointState::Free{target};
                return Done{};
            }
        }
    }
    // The target projected onto the edge's line; the walk below measures along the ground from
    // here.
    const Vector on_surface = target - n * dist;
    if (vn < 0.0f) {
        // A fast enough impact ends the step with the point free on the surface; a slower one only
        // loses the part of the velocity along the normal.
        if (body.rebound && -vn >= body.rebound->min_speed) {
            body.rebound_from(n, body.rebound->restitution, body.rebound->min_speed);
            point = PointState::Free{on_surface};
            return Done{};
        }
        body.movement.velocity = u * dot(v, u);
    }
    // The correction that brought the point onto the surface, returned so the caller learns how
    // far it was moved.
    const Vector snap = -n * dist;

    // Walk along the object's edges, at most 4 × its point count steps.
    float pos = ground.t * l + dot(on_surface - (a + e * ground.t), u);
    std::size_t k = ground.edge;
    float lk = l;
    Vector uk = u;
    Vector nk = n;
    // Stops a walk that would never end, for example around a closed object whose edges have
    // almost no length.
    const std::size_t limit = 4 * object.points.size();
    // pos is measured from the start of edge k. A pos of 25 over edges of 10, 12 and 20 becomes
    // 15, then 3 on the third edge; going back, -3 before an edge of 10 becomes 7.
    for (std::size_t steps = 0; (pos > lk || pos < 0.0f) && steps < limit; ++steps) {
        const bool ahead = pos > lk;
        const std::optional<std::size_t> j = next_edge(object, k, ahead);
        // The point itself is left unchanged here; ride places it on another object or frees it.
        if (!j) {
            const PointState::Ground at{ground.object, k, ahead ? 1.0f : 0.0f, ground.side};
            return OpenEnd{snap, Joint::at_end(object.points, at, !ahead), on_surface};
        }
        const terrain::Segment next = *terrain.edge(ground.object, *j);
        const float l2 = length(next.b - next.a);
        const Vector u2 = unit_or_zero(next.b - next.a);
        // The ground falls away behind a sharp crest.
        if (dot(uk, u2) <= 0.0f && dot(ahead ? u2 : -u2, nk) < 0.0f) {
            const Vector vertex = ahead ? next.a : next.b;
            point = PointState::Free{vertex + body.movement.velocity * rules.dt};
            return Done{snap};
        }
        // Going ahead subtracts the length of the edge being left, going back adds that of the
        // edge being entered, so lk has to change at a different moment in each branch.
        if (ahead) {
            pos -= lk;
            lk = l2;
        } else {
            lk = l2;
            pos += lk;
        }
        k = *j;
        uk = u2;
        nk = surface_normal(u2, ground.side);
    }
    // Clamped because the step limit can end the walk with pos still outside the edge.
    const float t = lk > tiny ? std::fmin(std::fmax(pos / lk, 0.0f), 1.0f) : 0.0f;
    point = PointState::Ground{ground.object, k, t, ground.side};
    return Done{snap};
}

// The attached walk and its hand-overs; `ridden` holds the objects already ridden in this call.
Vector ride(MovementState &body, const Terrain &terrain, PointState &point, Vector target,
            const SurfaceRules &rules, std::vector<bool> &ridden) {
    // Adds up the corrections of each object ridden, so the result covers the whole chain.
    Vector total{};
    for (;;) {
        // From wall_check the list arrives empty and is sized only at the first open end, so a
        // point that stays on one object needs no allocation.
        if (!ridden.empty() && point.ground() && point.ground()->object < ridden.size()) {
            ridden[point.ground()->object] = true;
        }
        const Attached step = slide(body, terrain, point, target, rules);
        if (const Done *done = std::get_if<Done>(&step)) {
            return total + done->displacement;
        }
        const OpenEnd &end = std::get<OpenEnd>(step);
        total += end.displacement;
        if (ridden.empty()) {
            ridden.assign(terrain.objects().size(), false);
            ridden[end.joint.object] = true;
        }
        const std::optional<PointState::Ground> next = continuation(terrain, end.joint);
        // Each hand-over must reach an object not yet ridden, so the loop runs at most once per
        // object. Otherwise the point is freed at the joint, one step of velocity further on.
        if (!next || ridden[next->object]) {
            point = PointState::Free{end.joint.point + body.movement.velocity * rules.dt};
            return total;
        }
        point = *next;
        target = end.target;
    }
}

} // namespace

// Moves one body point towards its target and returns the correction the ground made. It is zero
// when the point stays free in flight, while a point that lands goes on as an attached one at
// once.
Vector MovementState::wall_check(const Terrain &terrain, PointState &point, Vector target,
                                 const SurfaceRules &rules) {
    if (point.is_free() && !fly(*this, terrain, point, target, rules)) {
        return {};
    }
    std::vector<bool> ridden;
    return ride(*this, terrain, point, target, rules, ridden);
}

// Carries on from a joint the caller already has, in the way ride treats an open end. Without a
// continuation the point is freed and the result is zero.
Vector MovementState::leave_open_end(const Terrain &terrain, PointState &point, const Joint &joint,
                                     Vector target, const SurfaceRules &rules) {
    const std::optional<PointState::Ground> next = continuation(terrain, joint);
    if (!next) {
        point = PointState::Free{joint.point + movement.velocity * rules.dt};
        return {};
    }
    point = *next;
    // The object being left counts as ridden from the start, so the walk cannot hand the point
    // straight back to it. The bounds check covers a joint whose object number is not in this
    // terrain.
    std::vector<bool> ridden(terrain.objects().size(), false);
    if (joint.object < ridden.size()) {
        ridden[joint.object] = true;
    }
    return ride(*this, terrain, point, target, rules, ridden);
}

} // namespace zoomfray::character::state
