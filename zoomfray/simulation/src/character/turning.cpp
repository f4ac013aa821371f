// Turning the body towards an orientation without sweeping its points into the ground, and lying
// along a wall.
#include <cmath>
#include <normwise/normwise.hpp>
#include <zoomfray/character/character.hpp>
#include <zoomfray/character/push.hpp>
#include <zoomfray/character/righting.hpp>

namespace zoomfray::character {

namespace {

using normwise::dot;
using quadrel::rotor::Rotor;

// The box's middle, then its corners.
constexpr Vector pivots[5] = {{0.0f, -0.5f}, {-0.5f, 0.0f}, {0.5f, 0.0f}, {0.5f, -1.0f}, {-0.5f, -1.0f}};

} // namespace

// Turns part of the way to the target and reports whether the body moved. False means either that
// there was nothing to turn or that each of the five pivots was blocked.
bool Character::turn_toward(Rotor target, const terrain::Terrain &terrain, float rate, float dt) {
    kinema::transform::Transform &t = state.movement.transform;
    const float remaining = righting::angle_between(t.rotor, target);
    // The remaining angle halves every 1 / rate seconds, whatever the step length: rate 30 and dt
    // 1/60 cover 1 - 2^-0.5, about 29 percent.
    const float f = -remaining * (1.0f - std::exp2(-rate * dt));
    if (f == 0.0f) {
        return false;
    }
    const float c = std::cos(f);
    const float s = std::sin(f);
    // Rotates the pair (s, b) by f, which leaves its length unchanged.
    const Rotor turned{t.rotor.s * c - t.rotor.b * s, t.rotor.b * c + t.rotor.s * s};
    const Vector size = stance_size();
    const std::vector<Vector> from = righting::place_all(settings.body_points, size.x, size.y, t);
    // The first pivot whose turn keeps the body points out of the ground wins, so the order is a
    // preference, with the middle first.
    for (const Vector pivot : pivots) {
        const Vector q{pivot.x * size.x, pivot.y * size.y};
        // Shifts the position so that the pivot stays at the same place in the world before and
        // after the turn.
        const kinema::transform::Transform next{
            t.position + normwise::dot(q, t.rotor) - normwise::dot(q, turned), turned};
        const std::vector<Vector> to = righting::place_all(settings.body_points, size.x, size.y, next);
        if (!righting::sweeps_into_ground(terrain, from, to)) {
            t = next;
            return true;
        }
    }
    return false;
}

void Character::lie_on_side(Vector n, const terrain::Terrain &terrain, float dt) {
    kinema::transform::Transform &t = state.movement.transform;
    if (std::fabs(dot(body_up(), n)) >= 0.70710677f) {
        return;
    }
    const float across = std::sqrt(dot(n, n));
    // A quarter turn from n, with a fixed direction in place of a division by a near-zero length.
    const Vector r = across <= state::tiny ? Vector{1.0f, 0.0f} : Vector{-n.y, n.x} / across;
    const Rotor into{-r.y, r.x};
    const Rotor out_of{r.y, -r.x};
    // The two candidates differ only in sign and are half a turn apart, so the nearer one is
    // taken; a tie goes to into.
    const Rotor chosen = std::fabs(righting::angle_between(t.rotor, out_of)) <
                                 std::fabs(righting::angle_between(t.rotor, into))
                             ? out_of
                             : into;
    if (std::fabs(righting::angle_between(t.rotor, chosen)) < 0.02f) {
        return;
    }
    const Vector size = stance_size();
    // The box's extent towards the wall.
    const auto extent = [&](const kinema::transform::Transform &at) {
        const std::vector<Vector> corners = righting::place_all({}, size.x, size.y, at);
        float e = dot(n, corners[0]);
        for (const Vector corner : corners) {
            e = std::fmin(e, dot(n, corner));
        }
        return e;
    };
    // Keeps the box's near face where it was, plus 0.05 clearance. With a unit n and extents of
    // 2.0 now and 1.4 once turned, the body moves 0.65 along n.
    const kinema::transform::Transform lying{
        t.position + n * (extent(t) - extent({t.position, chosen}) + 0.05f), chosen};
    const std::vector<Vector> from = righting::place_all(settings.body_points, size.x, size.y, t);
    const std::vector<Vector> to = righting::place_all(settings.body_points, size.x, size.y, lying);
    // Both poses are tested, so a body already deep in the ground is left as it is too.
    for (const auto *points : {&from, &to}) {
        for (const Vector p : *points) {
            const std::optional<Vector> push = state::escape_from(terrain, p);
            if (push && dot(*push, *push) > 0.25f) {
                return; // about half a unit or more inside solid ground
            }
        }
    }
    // When the direct move would sweep a point into the ground, only a partial turn is tried, and
    // turn_toward may refuse that as well.
    if (righting::sweeps_into_ground(terrain, from, to)) {
        turn_toward(chosen, terrain, 30.0f, dt);
    } else {
        t = lying;
    }
}

} // namespace zoomfray::character
