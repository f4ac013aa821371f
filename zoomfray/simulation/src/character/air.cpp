// The air rules of the movement step: jumps off surfaces, wall slides, steering, air jumps and
// dashes, standing up, tumbling, lying on a side, the salto and the held jump.
#include "movement_step.hpp"

#include <algorithm>
#include <cmath>
#include <normwise/normwise.hpp>
#include <numbers>
#include <zoomfray/character/body.hpp>
#include <zoomfray/character/righting.hpp>
#include <zoomfray/character/wall_kick.hpp>

namespace zoomfray::character::movement {

namespace {

using normwise::dot;

// Unknown stands for a step with no surface or with steering locked by a dash or a wave grip.
// stand_up treats it like None: neither adds to the hold nor cancels it.
enum class Toward : std::uint8_t { Away = 0, Towards = 1, None = 2, Unknown = 255 };

// Whether the held direction points at the surface of normal n.
Toward toward_of(const Character &c, const Step &step, Vector n) {
    // A normal points out of its surface, so a forward that runs against it leads into the
    // surface. With forward (1, 0) and n (-1, 0) the dot is -1, and Right is the way towards.
    const bool on_plus = dot(n, c.state.movement.forward()) < 0.0f;
    const Action towards = on_plus ? Action::Right : Action::Left;
    const Action away = on_plus ? Action::Left : Action::Right;
    // Towards is tested first, so holding both directions reads as Towards.
    if (step.held(towards)) {
        return Toward::Towards;
    }
    return step.held(away) ? Toward::Away : Toward::None;
}

// A velocity with a part along gravity no larger than `cap`.
Vector capped_along_gravity(Vector v, Vector g, float cap) {
    // Gravity straight down needs no change of axes, since y grows downwards: (50, 300) with a cap
    // of 120 becomes (50, 120).
    if (g.x == 0.0f && g.y > 0.0f) {
        return {v.x, std::min(v.y, cap)};
    }
    const float gl = length(g);
    // Without gravity there is no direction to cap along, and dividing by gl would break.
    if (gl <= tiny) {
        return v;
    }
    // Splits v along gravity and across it, caps the first part and joins them again. Motion
    // against gravity has a negative part, so the min leaves it alone.
    const Vector down = g / gl;
    const Vector right{g.y / gl, -g.x / gl};
    return right * dot(v, right) + down * std::min(dot(v, down), cap);
}

// Sets the kick velocity and then the state that goes with it. It has to run before air_jump and
// air_dash: both read step.surface_jump, and without it the same press would also spend an air
// jump or a dash.
void jump_off_surface(Character &c, Step &step, Vector n) {
    state::CharacterState &st = c.state;
    state::MovementState &m = st.movement;
    const settings::CharacterSettings &cs = c.settings;
    Vector &v = m.movement.velocity;
    // The stored peak counts up to an age of 0.25 and is cleared even when too old, so a later
    // jump cannot use it again.
    const float peak = m.wall_peak_age <= 0.25f ? m.wall_peak : 0.0f;
    m.wall_peak = 0.0f;
    const Vector before = v;
    v = wall_kick::wall_kick_velocity(v, n, step.k,
                                      {cs.wall_jump_push, cs.wall_jump_rise, peak, st.floor_touched});
    if (!step.world.gravity_sources.empty()) {
        // Near gravity sources the limit is the larger of the escape speed and the speed before
        // the kick, so a character that was already faster is not held to the escape speed.
        const float limit = std::max(
            wall_kick::escape_speed(step.world.gravity_sources, m.transform.position), length(before));
        v = wall_kick::limit_along(before, v, limit);
    }
    // The lock and the stored normal work as a pair: steer compares the held direction with
    // st.wall while the lock runs.
    st.wall_jump_lock = cs.wall_jump_lock;
    st.wall = n;
    st.dash.active = false;
    st.dash_brake.reset();
    st.dashes_left = stance_of(c).dash_charges;
    st.jumps_used = 0;
    c.wall_jump_timer = 0.3f;
    c.wave.reset();
    c.jump_kind = 255;
    step.surface_jump = true;

    const float gl = length(step.g);
    const Vector right = gl <= tiny ? Vector{1.0f, 0.0f} : Vector{step.g.y / gl, -step.g.x / gl};
    // The normal and the facing axis are compared along the direction across gravity, so the
    // choice of side also holds where gravity is tilted. Without gravity, world x takes its place.
    const float ngx = dot(n, right);
    const float fgx = dot(c.facing_axes().first, right);
    side::Side chosen = side::Side::Right;
    if (std::fabs(ngx) >= cs.steep_cos) {
        chosen = ((fgx < 0.0f) != (ngx < 0.0f)) ? side::Side::Left : side::Side::Right;
    } else {
        chosen = dot(n, m.forward()) < 0.0f ? side::Side::Left : side::Side::Right;
    }
    c.animator.wall_jumped(c.shapes, chosen);
}

// Gets up from a surface over several steps. Holding away for 0.2 starts it, c.stand_up then
// remembers the normal so the turn goes on after the key is released, and the last step presses
// the feet down.
void stand_up(Character &c, const Step &step, const std::optional<Vector> &surface, Toward toward) {
    state::MovementState &m = c.state.movement;
    if (c.state.dash.active || c.state.stun > 0.0f || wave_gripping(c) || toward == Toward::Towards) {
        c.stand_up.reset();
        c.stand_up_hold = 0.0f;
        return;
    }
    if (toward == Toward::Away) {
        c.stand_up_hold += step.dt;
    }
    if (!(c.stand_up_hold >= 0.2f || c.stand_up)) {
        return;
    }
    // A surface met in this step replaces the remembered one, so the turn follows a changing
    // normal.
    const std::optional<Vector> normal = surface ? surface : c.stand_up;
    if (!normal) {
        return;
    }
    const Vector n = *normal;
    c.stand_up = n;
    // The rotor whose body up equals the normal. For a floor with n (0, -1) it is (1, 0), no
    // rotation; the floor on l keeps a zero normal from dividing by zero.
    const float l = std::max(length(n), tiny);
    const quadrel::rotor::Rotor target{-n.y / l, n.x / l};
    if (std::fabs(righting::angle_between(m.transform.rotor, target)) >= 0.02f) {
        // When turn_toward reports failure the remembered normal is dropped but the hold time
        // stays, so the next step with a surface can try again at once.
        if (!c.turn_toward(target, *step.terrain, 8.0f, step.dt)) {
            c.stand_up.reset();
        }
        return;
    }
    Vector &v = m.movement.velocity;
    // Sets the speed along the normal to 32 into the surface unless it is already larger: 10 away
    // gets -42 added and ends at -32, while -50 stays.
    if (dot(v, n) > -32.0f) {
        v += n * (-32.0f - dot(v, n));
    }
    c.stand_up.reset();
    c.stand_up_hold = 0.0f;
}

void turn_about_centre(Character &c, float angle) {
    kinema::transform::Transform &t = c.state.movement.transform;
    const float h = c.stance_size().y * 0.5f;
    // The position lies half a body height below the centre, so turning the rotor alone would
    // swing the body about that point. The centre is taken with the old rotor and the position
    // rebuilt with the new one; the order matters.
    const Vector centre = t.position + c.body_up() * h;
    const float co = std::cos(angle);
    const float si = std::sin(angle);
    // A complex product of the rotor and the angle. Both parts are computed from the old values
    // before the assignment.
    t.rotor = {t.rotor.s * co - t.rotor.b * si, t.rotor.b * co + t.rotor.s * si};
    t.position = centre - c.body_up() * h;
}

// What the step's surface holds for the air rules: the surface the character is against, the one it
// slides down and the one it lies on.
struct Surfaces {
    // May be set while the other two are empty, as after a jump off the surface, so that the new
    // velocity is neither slid nor rubbed.
    std::optional<Vector> surface;
    std::optional<Vector> slide_normal;
    // Besides the friction, a value here keeps turn_in_air from running in this step.
    std::optional<Vector> lie_normal;
};

// A jump off the touched surface, or the surfaces slid down and lain on; with no touch, the near
// surface and the support.
Surfaces surfaces_of(Character &c, Step &step, bool locked) {
    const state::CharacterState &st = c.state;
    const settings::CharacterSettings &cs = c.settings;
    const Vector v = st.movement.movement.velocity;
    Surfaces out;
    if (step.touch) {
        const Vector n = step.touch_normal;
        out.surface = n;
        const Toward toward = locked ? Toward::Unknown : toward_of(c, step, n);
        const bool pushing_off = dot(v, n) < -cs.wall_slide_speed || toward == Toward::Away;
        // The lock is not asked here, so a jump off a touched surface also works during a dash and
        // ends it.
        if ((c.abilities & 1) != 0 && step.pressed(Action::Jump)) {
            jump_off_surface(c, step, n);
        } else {
            // Turns the tangent to point down the surface: n (-1, 0) gives (0, -1), which runs
            // against gravity (0, 1) and is flipped to (0, 1).
            Vector t{-n.y, n.x};
            if (dot(t, step.g) < 0.0f) {
                t = -t;
            }
            const float gl = length(step.g);
            // The speed along the surface times the tangent's share of gravity. On a slope with a
            // share of 0.5, 100 along it counts as 50 downwards.
            const float down_speed = gl <= tiny ? 0.0f : dot(v, t) * dot(t, step.g / gl);
            if (!locked && st.wall_jump_lock <= 0.0f && !st.wedged && !pushing_off &&
                down_speed > cs.wall_slide_speed) {
                out.slide_normal = n;
            }
            if (!locked && !pushing_off && st.surface_class != 0) {
                out.lie_normal = n;
            }
        }
    } else if (!locked) {
        // The near surface has priority for lying. The support is slid on regardless, and serves
        // as the lying surface just when the near one gave none, so the two normals can come from
        // different surfaces.
        if (st.near && st.surface_class != 0) {
            out.lie_normal = *st.near;
            out.surface = *st.near;
        }
        if (!st.wedged && st.support) {
            out.slide_normal = *st.support;
            if (!out.surface) {
                out.lie_normal = *st.support;
                out.surface = *st.support;
            }
        }
    }
    return out;
}

// Left and Right accelerate along `forward` up to the air speed; the way back to a wall just jumped
// off stays shut while the wall-jump lock runs.
void steer(Character &c, const Step &step, Vector forward) {
    const state::CharacterState &st = c.state;
    const settings::CharacterSettings &cs = c.settings;
    Vector &v = c.state.movement.movement.velocity;
    // Both keys together cancel to 0.
    float dir = (step.held(Action::Right) ? 1.0f : 0.0f) - (step.held(Action::Left) ? 1.0f : 0.0f);
    // A negative product means steering against the stored normal, back to the wall.
    if (st.wall && st.wall_jump_lock > 0.0f && dot(*st.wall, forward) * dir < 0.0f) {
        dir = 0.0f;
    }
    // Only a speed below the air speed in the held direction is changed. At 150 forward with an
    // air speed of 100, holding forward does nothing, while holding back pulls towards -100.
    if (dir != 0.0f && cs.air_speed > dir * dot(v, forward)) {
        // The share of the gap closed follows a halving curve in dt: a rate of 2 over 0.5 gives 1
        // - 0.5 = 0.5, which air_accel then scales.
        v += forward * (cs.air_accel * (1.0f - std::exp2(-step.dt * cs.air_accel_rate)) *
                        (cs.air_speed * dir - dot(v, forward)));
    }
}

// A jump in the air while jumps are left (the first air jump counts the ground jump as used); true
// when it jumped.
bool air_jump(Character &c, const Step &step) {
    state::CharacterState &st = c.state;
    if (step.surface_jump || c.settings.air_jumps == 0 || !step.pressed(Action::Jump) ||
        (c.abilities & 1) == 0 || st.dash.active) {
        return false;
    }
    // With a limit of 2, a count of 0 becomes 1 here and 2 after the jump, so the next press is
    // refused.
    if (st.jumps_used == 0) {
        st.jumps_used = 1;
    }
    if (st.jumps_used >= st.jump_limit) {
        return false;
    }
    st.jumps_used += 1;
    // Replaces the whole velocity, sideways speed included, and goes along the body's own up,
    // which may be tilted.
    st.movement.movement.velocity = c.body_up() * stance_of(c).jump_speed;
    c.animator.jumped(c.shapes, c.animator.side);
    return true;
}

// A dash along the held direction on a jump press with a dash charge left, the running dash aged, and
// the brake after it.
void air_dash(Character &c, const Step &step, bool air_jumped) {
    state::CharacterState &st = c.state;
    const float dt = step.dt;
    Vector &v = st.movement.movement.velocity;
    auto &dash = st.dash;
    // The end is tested before the clock moves, so a dash of 0.5 in steps of 0.25 stays active for
    // its first two steps and ends on the third. The cooldown runs down whether or not a dash is
    // active.
    const auto age_dash = [&dash, dt]() {
        if (dash.cooldown > 0.0f) {
            dash.cooldown -= dt;
        }
        if (dash.active && dash.elapsed >= dash.rise + dash.hold + dash.fall) {
            dash.active = false;
        } else if (dash.active) {
            dash.elapsed += dt;
        }
    };
    if (dash.active) {
        age_dash();
    } else {
        // Jump triggers both air moves. air_jump has gone first, so a dash comes from a press that
        // it did not use.
        if (!step.surface_jump && !air_jumped && step.pressed(Action::Jump) && st.dashes_left > 0 &&
            (c.abilities & 2) != 0) {
            const Vector body = step.held_direction();
            // With no direction held no charge is spent, and the division by the length below is
            // avoided.
            if (body.x != 0.0f || body.y != 0.0f) {
                const Vector direction = to_world(c, body / length(body));
                const settings::Stance &stance = stance_of(c);
                dash.speed = stance.dash_speed;
                dash.hold = stance.dash_time;
                // A running cooldown withholds just the timed dash; the charge, the added speed
                // and the brake follow in either case.
                if (dash.cooldown <= 0.0f) {
                    dash.active = true;
                    dash.direction = direction;
                    dash.elapsed = 0.0f;
                    dash.cooldown = dash.cooldown_time;
                }
                st.dashes_left -= 1;
                // Must be read before the dash speed is added.
                st.pre_dash_speed = length(v);
                v += direction * stance.dash_speed;
                st.dash_brake = state::DashBrake{direction, stance.dash_speed, 0.25f};
            }
        }
        age_dash();
    }
    // A jump has set a new velocity, which the brake of an earlier dash must not slow.
    if (step.surface_jump || air_jumped) {
        st.dash_brake.reset();
    }
    if (wave_gripping(c)) {
        st.dash_brake.reset();
    }
    // The brake waits for the dash to end, then acts once a step until apply returns false.
    if (!dash.active && st.dash_brake && !st.dash_brake->apply(v, dt)) {
        st.dash_brake.reset();
    }
}

// A tumble turns the body about its centre; otherwise, free in the air, the body turns upright against
// gravity unless it falls feet first along it.
void turn_in_air(Character &c, const Step &step) {
    const state::MovementState &m = c.state.movement;
    const float dt = step.dt;
    if (m.tumble) {
        turn_about_centre(c, *m.tumble * dt);
        return;
    }
    // The negated comparisons also return when gravity or the stun is not a number.
    if (!(length(step.g) > tiny) || point0_ground(c) || c.salto || step.touch || !(c.state.stun <= 0.0f)) {
        return;
    }
    const Vector v = m.movement.velocity;
    const float speed = length(v);
    const float gl = length(step.g);
    const Vector right{step.g.y / gl, -step.g.x / gl};
    const Vector down{-m.transform.rotor.b, m.transform.rotor.s};
    // Needs speed, a clear sideways part and the feet leading. An upright body at (120, 160) has
    // speed 200, with 120 over 100 and 160 over 120, and is left alone; a straight fall at (0,
    // 200) fails the sideways test and turns upright.
    const bool feet_first =
        speed > 100.0f && std::fabs(dot(v, right)) > 0.5f * speed && dot(v, down) > 0.6f * speed;
    if (!feet_first) {
        // turn_toward takes a reference, so an empty terrain stands in when the step has none.
        const terrain::Terrain empty_terrain({});
        const terrain::Terrain &terrain = step.terrain ? *step.terrain : empty_terrain;
        c.turn_toward({step.g.y / gl, -step.g.x / gl}, terrain, c.settings.air_turn_rate, dt);
    }
}

// Flip starts a salto: a quarter turn toward a held side, else a half turn.
void start_salto(Character &c, const Step &step) {
    if ((c.abilities & 64) == 0 || !step.pressed(Action::Flip) || step.surface_flipped || c.salto) {
        return;
    }
    const bool left = step.held(Action::Left);
    const bool right = step.held(Action::Right);
    const float pi = std::numbers::pi_v<float>;
    // Both sides held count like none and give the half turn.
    const float angle = left && !right ? pi / 2.0f : (right && !left ? -pi / 2.0f : pi);
    c.salto = Salto{angle, 0.0f};
    c.animator.play_for(c.shapes, c.animator.side, animation::AnimationKey::Salto, 0.125f);
}

// Down a wall no faster than the wall-slide speed, into it no further; friction along a surface lain on.
void slide_and_lie(Character &c, const Step &step, const Surfaces &on) {
    const settings::CharacterSettings &cs = c.settings;
    state::MovementState &m = c.state.movement;
    Vector &v = m.movement.velocity;
    if (on.slide_normal) {
        const Vector n = *on.slide_normal;
        if (dot(v, n) < 0.0f) {
            // v refers to the velocity inside m, so the tangent speed below is read after this
            // call.
            m.absorb_wall_inward(n, dot(v, n));
        }
        const Vector t{-n.y, n.x};
        const float a = dot(v, t);
        const float b = -dot(step.k, t);
        if (a * b > cs.wall_slide_speed) {
            // Leaves a tangent speed whose part against k is the slide speed. With b 0.5 and a
            // limit of 60, a of 200 gives 100, so a is cut to 120 and 120 * 0.5 = 60.
            v -= t * (a - cs.wall_slide_speed / b);
        }
    }
    // Runs after the cap, so the friction is worked out from the speed already limited.
    if (on.lie_normal) {
        const Vector t{-on.lie_normal->y, on.lie_normal->x};
        v += t * body::slide_friction(cs, dot(v, t), step.dt);
    }
}

} // namespace

// The order carries the rules: surfaces_of may jump and so comes before the air moves, the turning
// follows them, and the limits on the velocity come last so that nothing here raises it again.
void air_rules(Character &c, Step &step) {
    state::CharacterState &st = c.state;
    const Vector forward = st.movement.forward();

    st.sliding = false;
    // Taken once at the start. A surface jump clears the dash, yet the step stays locked for
    // steering and the held jump; the later checks read the dash anew because air_dash may have
    // started or ended one.
    const bool locked = st.dash.active || wave_gripping(c);
    const Surfaces on = surfaces_of(c, step, locked);
    const Toward toward = (!on.surface || locked) ? Toward::Unknown : toward_of(c, step, *on.surface);
    if (!locked) {
        steer(c, step, forward);
    }
    const bool air_jumped = air_jump(c, step);
    air_dash(c, step, air_jumped);

    if (step.terrain && !point0_ground(c) && !c.salto) {
        stand_up(c, step, on.surface, toward);
    }
    if (!st.dash.active && !wave_gripping(c) && !on.lie_normal) {
        turn_in_air(c, step);
    }
    if (!st.dash.active && !wave_gripping(c) && on.surface && step.terrain) {
        c.lie_on_side(*on.surface, *step.terrain, step.dt);
    }
    start_salto(c, step);

    slide_and_lie(c, step, on);
    // The step of a surface jump is left out so the kick keeps its full velocity.
    if (c.settings.held_jump && step.held(Action::Jump) && !locked && !step.surface_jump) {
        Vector &v = st.movement.movement.velocity;
        v = capped_along_gravity(v, step.g, *c.settings.held_jump);
    }
}

} // namespace zoomfray::character::movement
