// Surface contact bookkeeping: moving the transform, recording impacts and contacts, absorbing,
// rebounding, carrying velocity onto a surface and placing the body on a segment.
#include <cmath>
#include <normwise/normwise.hpp>
#include <zoomfray/character/state.hpp>

namespace zoomfray::character::state {

namespace {

using normwise::dot;

float length(Vector v) {
    return std::sqrt(dot(v, v));
}

// Cosine limits between a normal and the body's up axis.
constexpr float floor_cos = 0.70710677f;
// 0.05 below floor_cos: rebounds accept normals up to about 49 degrees from up, where land_along
// counts a floor up to 45.
constexpr float impact_cos = 0.65710676f;

} // namespace

// Turns the unit edge direction a quarter way round: (1, 0) gives (0, 1) on the Right side and (0,
// -1) on the Left.
Vector surface_normal(Vector u, Side side) {
    return side == Side::Right ? Vector{-u.y, u.x} : Vector{u.y, -u.x};
}

void MovementState::update_transform(float dt) {
    wall_peak_age += dt;
    float time = dt;
    if (hold > 0.0f) {
        const float left = hold;
        hold -= dt;
        if (hold >= 0.0f) {
            return;
        }
        hold = 0.0f;
        time = dt - left;
        const std::optional<Vector> resume = resume_velocity;
        resume_velocity.reset();
        // A velocity set during the hold wins; the stored one returns only while both components
        // are still exactly zero.
        if (resume && movement.velocity.x == 0.0f && movement.velocity.y == 0.0f) {
            movement.velocity = *resume;
        }
    }
    const float a = movement.angular_rate.xy * time;
    const float c = std::cos(a);
    const float s = std::sin(a);
    const quadrel::rotor::Rotor r = transform.rotor;
    // Multiplies the rotor by the turn (c, s), which keeps its length.
    transform.rotor = {r.s * c - r.b * s, r.b * c + r.s * s};
    transform.position += movement.velocity * time;
}

// The latest approaching hit replaces the earlier one, and the result is the normal speed without
// its sign, also when moving away.
float MovementState::note_impact(Vector n) {
    const float vn = dot(movement.velocity, n);
    if (vn < 0.0f) {
        impact = SurfaceHit{n, -vn, 0.0f};
    }
    return std::fabs(vn);
}

// Unlike note_impact, keeps the fastest contact and returns the signed approach speed, negative
// when the body is leaving the surface.
float MovementState::note_contact(Vector n) {
    const float vn = dot(movement.velocity, n);
    if (vn < 0.0f && (!contact || -vn > contact->speed)) {
        contact = SurfaceHit{n, -vn, 0.0f};
    }
    return -vn;
}

bool MovementState::velocity_into(Vector n) const {
    return dot(movement.velocity, n) < 0.0f;
}

bool MovementState::rebounds_off(Vector n) const {
    return dot(up(), n) >= impact_cos;
}

// s is the velocity along n, negative when moving in. The peak holds the strongest push until it
// is over 0.25 seconds old, then a weaker one may replace it. note_contact has to run before the
// subtraction, since it reads the velocity.
void MovementState::absorb_wall_inward(Vector n, float s) {
    if (-s > wall_peak || wall_peak_age > 0.25f) {
        wall_peak = -s;
        wall_peak_age = 0.0f;
    }
    note_contact(n);
    movement.velocity -= n * s;
}

bool MovementState::rebound_from(Vector n, float restitution, float min_speed) {
    const float approach = -dot(movement.velocity, n);
    if (min_speed > approach) {
        return false;
    }
    // One share of the approach cancels it and the restitution sends the body back: approach 10
    // with restitution 0.5 adds 15 and leaves 5 outwards.
    movement.velocity += n * ((restitution + 1.0f) * approach);
    rebounded = true;
    rebound_normal = n;
    impact.reset();
    return true;
}

// Turns the velocity along the surface. Ceilings, walls not faced by front and approaches slower
// than min_approach leave it unchanged.
void MovementState::land_along(Vector t, Vector n, Vector v, Vector front, Vector g,
                               const LandingRule &rule) {
    const float u = dot(up(), n);
    if (u <= -floor_cos) {
        return;
    }
    if (u < floor_cos && !(dot(front, n) < 0.0f)) {
        return; // a wall the body does not face
    }
    if (-dot(v, n) < rule.min_approach) {
        return;
    }
    const Vector along = dot(forward(), t) >= 0.0f ? t : -t;
    const float vt = dot(v, along);
    const float g_length = length(g);
    const Vector k = g_length > tiny ? -g / g_length : Vector{0.0f, -1.0f};
    float d = rule.fallback_direction;
    // A direction in the rule comes first, then sliding faster than 8, then the climb against
    // gravity; the fallback remains for no gravity.
    if (rule.direction != 0.0f) {
        d = rule.direction;
    } else if (std::fabs(vt) > 8.0f) {
        d = vt > 0.0f ? 1.0f : -1.0f;
    } else if (g_length > tiny) {
        // Carry on the way that climbs against gravity: a head-on hit runs up the wall.
        d = dot(k, along) >= 0.0f ? 1.0f : -1.0f;
    }
    // min_speed lifts a slow slide, but the scaled incoming speed caps it: length 20, factor 0.9,
    // min_speed 6 and vt 3 give min(18, 6) = 6.
    const float speed = std::fmin(length(v) * rule.speed_factor, std::fmax(rule.min_speed, std::fabs(vt)));
    movement.velocity = along * speed * d;
}

void MovementState::update_ground(Vector a, Vector b, float t, float sign) {
    const Vector e = b - a;
    const float squared = dot(e, e);
    if (squared <= tiny) {
        return;
    }
    const Vector u = e / std::sqrt(squared);
    transform.position = a + e * t;
    // The rotor is rebuilt from the edge direction, so its former length is carried over.
    const float scale =
        std::sqrt(transform.rotor.s * transform.rotor.s + transform.rotor.b * transform.rotor.b);
    transform.rotor = {u.x * sign * scale, u.y * sign * scale};
    movement.velocity = u * dot(movement.velocity, u);
}

} // namespace zoomfray::character::state

namespace zoomfray::character::state {

bool DashBrake::apply(Vector &velocity, float dt) {
    // The last step brakes only for the time left: with 0.010 remaining and dt 0.016 it counts
    // 0.010 and returns false.
    velocity -= direction * (std::fmin(dt, remaining) * speed * 4.0f);
    remaining -= dt;
    return remaining > 0.0f;
}

} // namespace zoomfray::character::state
