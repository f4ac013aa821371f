// The body's facing axes, the class of a direction against it, and applying a push.
#include <cmath>
#include <normwise/normwise.hpp>
#include <zoomfray/character/character.hpp>

namespace zoomfray::character {

namespace {

using normwise::dot;

constexpr float tiny = state::tiny;

Vector unit_or(Vector v, Vector fallback) {
    const float l = std::sqrt(dot(v, v));
    return l <= tiny ? fallback : v / l;
}

} // namespace

std::pair<Vector, Vector> Character::facing_axes() const {
    const Vector forward = state.movement.forward();
    const Vector front = facing_side() == side::Side::Left ? forward : -forward;
    return {unit_or(front, {1.0f, 0.0f}), unit_or(state.movement.up(), {0.0f, 1.0f})};
}

// Turns the first axis by the animator's side, on top of the turn by facing_side() made in
// facing_axes().
Vector Character::front() const {
    const Vector f = facing_axes().first;
    return animator.side == side::Side::Left ? -f : f;
}

// Uses only the linear part of the drawing transform, as directions do not shift. An axis that the
// drawing squashes to nothing is returned unchanged.
std::pair<Vector, Vector> Character::art_axes(const pictor::geometry::Transform2D &drawing, Vector first,
                                              Vector second) {
    const auto image = [&](Vector axis) {
        return unit_or(
            Vector{drawing.a * axis.x + drawing.c * axis.y, drawing.b * axis.x + drawing.d * axis.y}, axis);
    };
    return {image(first), image(second)};
}

// 0 is within 45 degrees of up and 3 within 45 degrees of down; in between, 1 means d runs against
// front() and 2 the rest.
std::uint8_t Character::contact_of(Vector d) const {
    const float u = dot(body_up(), d);
    if (u >= 0.70710677f) {
        return 0;
    }
    if (u <= -0.70710677f) {
        return 3;
    }
    return dot(d, front()) < 0.0f ? 1 : 2;
}

// Moves the body and its free points, then settles the velocity: rebound first, then landing, then
// removal of what still runs into the surface. The facing returned is the one before any velocity
// change.
side::Side Character::push_out(Vector push, Vector gravity,
                               const std::optional<state::LandingRule> &landing) {
    state::MovementState &m = state.movement;
    m.transform.position += push;
    for (state::PointState &point : state.points) {
        if (auto *free = std::get_if<state::PointState::Free>(&point.value)) {
            free->position += push;
        }
    }
    const side::Side facing = facing_side();
    const float length = std::sqrt(dot(push, push));
    if (length <= tiny) {
        return facing; // no direction to take the velocity out of
    }
    const Vector n = push / length;
    float s = dot(m.movement.velocity, n);
    if (s < 0.0f) {
        m.note_contact(n);
        // Only a surface that gravity presses the body onto, within about 49 degrees of up, counts
        // as an impact and may rebound.
        if (dot(gravity, n) < 0.0f && dot(m.up(), n) >= 0.65710676f) {
            m.impact = state::SurfaceHit{n, -s, 0.0f};
            if (m.rebound && -s >= m.rebound->min_speed) {
                m.movement.velocity += n * ((m.rebound->restitution + 1.0f) * -s);
                m.rebounded = true;
                m.rebound_normal = n;
                m.impact.reset();
                // Returning here matters: s still holds the old inward speed, and the removal
                // below would add it outwards a second time.
                return facing;
            }
        }
        if (landing) {
            m.land_along({-n.y, n.x}, n, m.movement.velocity, front(), gravity, *landing);
            // land_along may have replaced the velocity, so the old s would take out the wrong
            // amount. If it declined, s is unchanged and is removed below.
            s = dot(m.movement.velocity, n);
        }
    }
    if (s < 0.0f) {
        m.movement.velocity -= n * s;
    }
    return facing;
}

} // namespace zoomfray::character
