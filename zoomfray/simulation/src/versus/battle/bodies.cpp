// Fighter boxes, their contacts, the path test and the jump, bounce and push-apart solvers.
#include <zoomfray/versus/battle/bodies.hpp>

#include <algorithm>
#include <cmath>
#include <normwise/normwise.hpp>
#include <zoomfray/character/settings.hpp>
#include <zoomfray/character/state.hpp>
#include <zoomfray/character/tuning.hpp>
#include <zoomfray/roster/roster.hpp>

namespace zoomfray::versus::battle::bodies {

namespace {

using character::state::tiny;
using normwise::dot;

// Size across the body's up direction; the two heights below run along it.
constexpr float body_width = 12.0f;
constexpr float standing_height = 32.0f;
constexpr float crouched_height = 16.0f;
constexpr float path_extra = 2.0f;    // pixels a path test looks past the move
constexpr float query_margin = 1.0f;  // pixels the probe segment's box is grown by
constexpr float spring_speed = 64.0f; // closing speed from which bodies spring apart
constexpr float spring_factor = -1.2f;
// Overlaps this shallow are left alone, so separation can come to rest.
constexpr float settle_depth = 0.01f;
constexpr float ground_cos = 0.5f;
// Limits the work when pushing one pair apart keeps pressing another together.
constexpr int max_passes = 16;
// The default settings' wall-jump push and rise.
constexpr float kick_push = 128.0f;
constexpr float kick_rise = 160.0f;

float length(Vector v) {
    return std::sqrt(dot(v, v));
}

// Inverse weight, so light bodies take more of a push. The floor on the weight avoids a division
// by zero.
float mobility(float weight) {
    return 1.0f / std::max(weight, tiny);
}

// The overlaps of two boxes along each axis and the axis that separates them.
struct Overlap {
    Vector e;    // b's centre minus a's
    Vector o;    // per axis
    bool x_axis; // the chosen axis
    Vector normal;
    float depth;
    float other; // overlap on the axis not chosen
};

// Chooses the axis on which the bodies were apart before this step's motion, since that is the
// side they met on. If that does not settle it, the smaller overlap wins. With half sizes adding
// up to (12, 32), an offset of (10, 4) and a relative motion of (-5, 0), the earlier offset was
// (15, 4): apart in x only, so the normal is (1, 0) and the depth 12 - 10 = 2.
Overlap overlap_of(const Hull &a, const Hull &b) {
    const Vector e = b.centre - a.centre;
    const Vector s = a.half + b.half;
    const Vector o{s.x - std::fabs(e.x), s.y - std::fabs(e.y)};
    const Vector p = e - (b.motion - a.motion);
    const bool apart_x = std::fabs(p.x) >= s.x;
    const bool overlapped_y = std::fabs(p.y) < s.y;
    const bool x_axis = (apart_x && (o.x <= o.y || overlapped_y)) || (!apart_x && o.x <= o.y && overlapped_y);
    const float along = x_axis ? e.x : e.y;
    // The normal points from a to b; level centres count as positive, so it is never zero.
    const float sign = along >= 0.0f ? 1.0f : -1.0f;
    const Vector normal = x_axis ? Vector{sign, 0.0f} : Vector{0.0f, sign};
    return {e, o, x_axis, normal, x_axis ? o.x : o.y, x_axis ? o.y : o.x};
}

bool touchable(std::span<const Hull> hulls, std::size_t a, std::size_t b) {
    return a < hulls.size() && b < hulls.size() && a != b && hulls[a].solid && hulls[b].solid &&
           hulls[a].layer == hulls[b].layer;
}

} // namespace

// A chase in either direction links the pair. An index past the end of the list counts as not
// chasing.
bool chase_linked(const ChaseLinks &links, std::size_t a, std::size_t b) {
    const auto chases = [&](std::size_t from, std::size_t to) {
        return from < links.size() && links[from] == to;
    };
    return chases(a, b) || chases(b, a);
}

ChaseLinks chase_links(std::span<const Fighter> fighters) {
    ChaseLinks links;
    links.reserve(fighters.size());
    for (const Fighter &f : fighters) {
        links.push_back(f.chase ? std::optional<std::size_t>(f.chase->target) : std::nullopt);
    }
    return links;
}

// Takes a snapshot that the solvers can change without touching the fighter. The transform's
// position is at the feet, so the centre lies half a height along up.
Hull hull_of(const Fighter &fighter, float dt) {
    const auto &state = fighter.character.state;
    Hull hull;
    hull.grounded = !state.points.empty() && !state.points.front().is_free();
    const Vector raw_up = fighter.character.body_up();
    const float up_length = length(raw_up);
    // y grows downwards, so (0, -1) is upright; it stands in when the body's up vector is too
    // short to normalise.
    hull.up = up_length > tiny ? raw_up / up_length : Vector{0.0f, -1.0f};
    const Vector up = hull.up;
    const float h = state.crouched ? crouched_height : standing_height;
    hull.centre = state.movement.transform.position + up * (h / 2.0f);
    // Half size of the axis-aligned box around the turned body: (6, 16) when standing upright,
    // (16, 6) when lying sideways.
    hull.half = {(h * std::fabs(up.x) + body_width * std::fabs(up.y)) / 2.0f,
                 (body_width * std::fabs(up.x) + h * std::fabs(up.y)) / 2.0f};
    hull.velocity = state.movement.movement.velocity;
    hull.motion = hull.velocity * dt;
    hull.weight = fighter.weight;
    const auto *def = roster::find(fighter.id);
    const float w =
        def ? character::tuning::settings_for(*def).stand.width : character::settings::default_stand.width;
    const Vector side{-up.y, up.x};
    // Feet, head and both sides, each 1 px inside the outline. The side probes use the character's
    // own stand width, not the common body width.
    hull.probes = {up * -(h / 2.0f - 1.0f), up * (h / 2.0f - 1.0f), side * (w / 2.0f - 1.0f),
                   side * -(w / 2.0f - 1.0f)};
    hull.solid = fighter.standing.fighting() && !(fighter.invulnerable > 0.0f) && !(fighter.dodge > 0.0f);
    hull.layer = state.layer;
    return hull;
}

// A positive margin also accepts bodies that are slightly apart, and the depth is then negative:
// with a margin of 1, a gap of 0.5 gives -0.5. The other axis must truly overlap, so boxes that
// meet only at a corner do not touch. The normal points from a to b, so argument order matters.
std::optional<Contact> contact(std::span<const Hull> hulls, std::size_t a, std::size_t b, float margin) {
    if (!touchable(hulls, a, b)) {
        return std::nullopt;
    }
    const Overlap ov = overlap_of(hulls[a], hulls[b]);
    if (ov.o.x <= -margin || ov.o.y <= -margin || !(ov.other > 0.0f)) {
        return std::nullopt;
    }
    return Contact{a, b, ov.normal, ov.depth};
}

std::vector<Contact> contacts(std::span<const Hull> hulls, const ChaseLinks &links, float margin) {
    std::vector<Contact> out;
    for (std::size_t a = 0; a < hulls.size(); ++a) {
        // Each pair is tested once, with the normal pointing from the lower index to the higher.
        for (std::size_t b = a + 1; b < hulls.size(); ++b) {
            if (chase_linked(links, a, b)) {
                continue;
            }
            if (auto c = contact(hulls, a, b, margin)) {
                out.push_back(*c);
            }
        }
    }
    return out;
}

// Solves start + t·d = p + u·f; the segments meet when both t and u lie in 0 to 1. Parallel
// segments, even overlapping ones, count as not crossing.
bool crosses(Vector start, Vector end, Vector p, Vector q) {
    const Vector d = end - start;
    const Vector f = q - p;
    const Vector w = p - start;
    const float den = d.x * f.y - f.x * d.y;
    if (!(std::fabs(den) > tiny)) {
        return false;
    }
    const float t = (w.x * f.y - w.y * f.x) / den;
    const float u = (w.x * d.y - w.y * d.x) / den;
    return t >= 0.0f && t <= 1.0f && u >= 0.0f && u <= 1.0f;
}

// Sweeps the four probes along the move and reports whether none of them crosses a ground segment.
// A tiny move or a layer without terrain counts as clear.
bool clear(std::span<const character::terrain::Terrain> terrains, const Hull &hull, Vector displacement) {
    const float distance = length(displacement);
    if (hull.layer >= terrains.size() || distance <= tiny) {
        return true;
    }
    const auto &terrain = terrains[hull.layer];
    // Lengthens the move by 2 px without turning it, so a 6 px move is tested over 8 px.
    const Vector reach = displacement + displacement * (path_extra / distance);
    for (const Vector probe : hull.probes) {
        const Vector start = hull.centre + probe;
        const Vector end = start + reach;
        const auto query = character::terrain::Bounds::of(start).with(end).widened(query_margin);
        for (const auto &item : terrain.segments_near(query)) {
            const Vector p = item.ground->points[item.vertex];
            const Vector q = item.ground->points[character::terrain::edge_end(*item.ground, item.vertex)];
            if (crosses(start, end, p, q)) {
                return false;
            }
        }
    }
    return true;
}

// Handles contacts in order, so later ones see the velocities left by earlier ones. Only
// velocities change here; positions are left to separate().
std::vector<Bump> exchange(std::span<Hull> hulls, std::span<const Contact> contacts, const PathTest &path) {
    std::vector<Bump> bumps;
    for (const Contact &c : contacts) {
        if (c.a >= hulls.size() || c.b >= hulls.size() || c.a == c.b) {
            continue;
        }
        Hull &a = hulls[c.a];
        Hull &b = hulls[c.b];
        const Vector n = c.normal;
        // Relative speed along the normal: negative means closing. Pairs that are resting or
        // parting are skipped.
        const float h = dot(b.velocity - a.velocity, n);
        if (!(h < 0.0f)) {
            continue;
        }
        // A body that cannot give way gets zero mobility and acts as immovable: its path is
        // blocked, or it stands on the ground and would be pushed down into it.
        const float fa =
            (!path(a, -n) || (a.grounded && dot(a.up, n) > ground_cos)) ? 0.0f : mobility(a.weight);
        const float fb =
            (!path(b, n) || (b.grounded && dot(b.up, n) < -ground_cos)) ? 0.0f : mobility(b.weight);
        const float sum = fa + fb;
        if (!(sum > 0.0f)) {
            continue;
        }
        // Recorded before the velocities change. The last three values are a's speed towards b,
        // b's speed towards a, and their sum.
        const Bump bump{c.a, c.b, n, c.depth, dot(a.velocity, n), -dot(b.velocity, n), -h};
        // A factor of -1 cancels the closing speed and -1.2 turns it into a small rebound. With h
        // = -100 and two weights of 1, j is 60, each body changes by 60, and the pair parts at 20.
        const float k = h <= -spring_speed ? spring_factor : -1.0f;
        const float j = h * k / sum;
        a.velocity = a.velocity - n * (fa * j);
        b.velocity = b.velocity + n * (fb * j);
        bumps.push_back(bump);
    }
    return bumps;
}

namespace {

// One push apart of a pair; true when the bodies moved.
bool push_apart(Hull &a, Hull &b, const PathTest &path) {
    // Worked out afresh for each push, because earlier pushes have moved the centres.
    const Overlap ov = overlap_of(a, b);
    if (!(ov.o.x > 0.0f && ov.o.y > 0.0f) || !(ov.depth > settle_depth)) {
        return false;
    }
    const Vector c = ov.normal * ov.depth;
    float fa = a.grounded && dot(a.up, c) > ground_cos ? 0.0f : mobility(a.weight);
    float fb = b.grounded && dot(b.up, c) < -ground_cos ? 0.0f : mobility(b.weight);
    float sum = fa + fb;
    if (!(sum > 0.0f)) {
        return false;
    }
    // The depth is shared by mobility: with weights 1 and 3 and a depth of 8, a moves 6 and b
    // moves 2.
    Vector move_a = c * (-fa / sum);
    Vector move_b = c * (fb / sum);
    const bool blocked_a = fa > 0.0f && !path(a, move_a);
    const bool blocked_b = fb > 0.0f && !path(b, move_b);
    // A blocked body hands its share to the other one, whose longer move has to be tested again.
    if (blocked_a || blocked_b) {
        if (blocked_a) {
            fa = 0.0f;
        }
        if (blocked_b) {
            fb = 0.0f;
        }
        sum = fa + fb;
        if (!(sum > 0.0f)) {
            return false;
        }
        move_a = c * (-fa / sum);
        move_b = c * (fb / sum);
        if ((fa > 0.0f && !path(a, move_a)) || (fb > 0.0f && !path(b, move_b))) {
            return false;
        }
    }
    // Reached only when the moves have passed their path tests, so a pair is fully separated or
    // not moved at all.
    a.centre = a.centre + move_a;
    b.centre = b.centre + move_b;
    return true;
}

} // namespace

// Repeats because freeing one pair can push a body into a third. It stops at the first pass
// without a move; after the last allowed pass some overlap may remain.
void separate(std::span<Hull> hulls, const ChaseLinks &links, const PathTest &path) {
    for (int pass = 0; pass < max_passes; ++pass) {
        bool moved = false;
        for (std::size_t a = 0; a < hulls.size(); ++a) {
            for (std::size_t b = a + 1; b < hulls.size(); ++b) {
                if (chase_linked(links, a, b) || !touchable(hulls, a, b)) {
                    continue;
                }
                // The push must stay on the left of ||, or it would be skipped once any pair had
                // moved.
                moved = push_apart(hulls[a], hulls[b], path) || moved;
            }
        }
        if (!moved) {
            return;
        }
    }
}

float jump_strength(std::string_view id) {
    const auto *def = roster::find(id);
    return def ? character::tuning::settings_for(*def).stand.jump_speed
               : character::settings::default_stand.jump_speed;
}

// Velocity for a jump off another body, with n pointing from that body to the jumper and q the
// jumper's velocity beforehand. From the side it is a wall kick that keeps a faster rise. From on
// top, falling speed is dropped and rising speed kept: with a jump speed of 200, q.y = 90 gives
// -200 and q.y = -50 gives -250. From below there is no jump.
std::optional<Vector> body_jump(Vector q, Vector n, float jump_speed) {
    if (std::fabs(n.x) > 0.5f) {
        return Vector{n.x * kick_push, std::min(q.y, -kick_rise)};
    }
    if (n.y < 0.0f) {
        return Vector{q.x, std::min(q.y, 0.0f) - jump_speed};
    }
    return std::nullopt;
}

// Pushes the other body back by the speed the jumper gained along n, scaled by weight: a gain of
// 200 with weights 1 and 2 costs it 100. A grounded body with the jumper on top is not pushed, as
// the ground holds it.
void leap(const Hull &jumper, Hull &other, Vector v, Vector q, Vector n) {
    const float g = dot(v - q, n);
    if (!(g > 0.0f) || (other.grounded && dot(other.up, n) > ground_cos)) {
        return;
    }
    other.velocity = other.velocity - n * (g * jumper.weight / std::max(other.weight, tiny));
}

} // namespace zoomfray::versus::battle::bodies
