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

enum class Toward : std::uint8_t { Away = 0, Towards = 1, None = 2, Unknown = 255 };

// Whether the held direction points at the surface of normal n.
Toward toward_of(const Character &c, const Step &step, Vector n) {
    const bool on_plus = dot(n, c.state.movement.forward()) < 0.0f;
    const Action towards = on_plus ? Action::Right : Action::Left;
    const Action away = on_plus ? Action::Left : Action::Right;
    if (step.held(towards)) {
        return Toward::Towards;
    }
    return step.held(away) ? Toward::Away : Toward::None;
}

// A velocity with a part along gravity no larger than `cap`.
Vector capped_along_gravity(Vector v, Vector g, float cap) {
    if (g.x == 0.0f && g.y > 0.0f) {
        return {v.x, std::min(v.y, cap)};
    }
    const float gl = length(g);
    if (gl <= tiny) {
        return v;
    }
    const Vector down = g / gl;
    const Vector right{g.y / gl, -g.x / gl};
    return right * dot(v, right) + down * std::min(dot(v, down), cap);
}

void jump_off_surface(Character &c, Step &step, Vector n) {
    state::CharacterState &st = c.state;
    state::MovementState &m = st.movement;
    const settings::CharacterSettings &cs = c.settings;
    Vector &v = m.movement.velocity;
    const float peak = m.wall_peak_age <= 0.25f ? m.wall_peak : 0.0f;
    m.wall_peak = 0.0f;
    const Vector before = v;
    v = wall_kick::wall_kick_velocity(v, n, step.k,
                                      {cs.wall_jump_push, cs.wall_jump_rise, peak, st.floor_touched});
    if (!step.world.gravity_sources.empty()) {
        const float limit = std::max(
            wall_kick::escape_speed(step.world.gravity_sources, m.transform.position), length(before));
        v = wall_kick::limit_along(before, v, limit);
    }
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
    const std::optional<Vector> normal = surface ? surface : c.stand_up;
    if (!normal) {
        return;
    }
    const Vector n = *normal;
    c.stand_up = n;
    const float l = std::max(length(n), tiny);
    const quadrel::rotor::Rotor target{-n.y / l, n.x / l};
    if (std::fabs(righting::angle_between(m.transform.rotor, target)) >= 0.02f) {
        if (!c.turn_toward(target, *step.terrain, 8.0f, step.dt)) {
            c.stand_up.reset();
        }
        return;
    }
    Vector &v = m.movement.velocity;
    if (dot(v, n) > -32.0f) {
        v += n * (-32.0f - dot(v, n));
    }
    c.stand_up.reset();
    c.stand_up_hold = 0.0f;
}

void turn_about_centre(Character &c, float angle) {
    kinema::transform::Transform &t = c.state.movement.transform;
    const float h = c.stance_size().y * 0.5f;
    const Vector centre = t.position + c.body_up() * h;
    const float co = std::cos(angle);
    const float si = std::sin(angle);
    t.rotor = {t.rotor.s * co - t.rotor.b * si, t.rotor.b * co + t.rotor.s * si};
    t.position = centre - c.body_up() * h;
}

} // namespace

void air_rules(Character &c, Step &step) {
    state::CharacterState &st = c.state;
    state::MovementState &m = st.movement;
    const settings::CharacterSettings &cs = c.settings;
    const float dt = step.dt;
    Vector &v = m.movement.velocity;
    const Vector forward = m.forward();
    const terrain::Terrain empty_terrain({});
    const terrain::Terrain &terrain = step.terrain ? *step.terrain : empty_terrain;

    st.sliding = false;
    const bool locked = st.dash.active || wave_gripping(c);
    std::optional<Vector> surface;
    std::optional<Vector> slide_normal;
    std::optional<Vector> lie_normal;
    if (step.touch) {
        const Vector n = step.touch_normal;
        surface = n;
        const Toward toward = locked ? Toward::Unknown : toward_of(c, step, n);
        const bool pushing_off = dot(v, n) < -cs.wall_slide_speed || toward == Toward::Away;
        if ((c.abilities & 1) != 0 && step.pressed(Action::Jump)) {
            jump_off_surface(c, step, n);
        } else {
            Vector t{-n.y, n.x};
            if (dot(t, step.g) < 0.0f) {
                t = -t;
            }
            const float gl = length(step.g);
            const float down_speed = gl <= tiny ? 0.0f : dot(v, t) * dot(t, step.g / gl);
            if (!locked && st.wall_jump_lock <= 0.0f && !st.wedged && !pushing_off &&
                down_speed > cs.wall_slide_speed) {
                slide_normal = n;
            }
            if (!locked && !pushing_off && st.surface_class != 0) {
                lie_normal = n;
            }
        }
    } else if (!locked) {
        if (st.near && st.surface_class != 0) {
            lie_normal = *st.near;
            surface = *st.near;
        }
        if (!st.wedged && st.support) {
            slide_normal = *st.support;
            if (!surface) {
                lie_normal = *st.support;
                surface = *st.support;
            }
        }
    }
    const Toward toward = (!surface || locked) ? Toward::Unknown : toward_of(c, step, *surface);

    if (!locked) {
        float dir = (step.held(Action::Right) ? 1.0f : 0.0f) - (step.held(Action::Left) ? 1.0f : 0.0f);
        if (st.wall && st.wall_jump_lock > 0.0f && dot(*st.wall, forward) * dir < 0.0f) {
            dir = 0.0f;
        }
        if (dir != 0.0f && cs.air_speed > dir * dot(v, forward)) {
            v += forward * (cs.air_accel * (1.0f - std::exp2(-dt * cs.air_accel_rate)) *
                            (cs.air_speed * dir - dot(v, forward)));
        }
    }

    bool air_jumped = false;
    if (!step.surface_jump && cs.air_jumps > 0 && step.pressed(Action::Jump) && (c.abilities & 1) != 0 &&
        !st.dash.active) {
        if (st.jumps_used == 0) {
            st.jumps_used = 1;
        }
        if (st.jumps_used < st.jump_limit) {
            st.jumps_used += 1;
            v = c.body_up() * stance_of(c).jump_speed;
            c.animator.jumped(c.shapes, c.animator.side);
            air_jumped = true;
        }
    }

    auto &dash = st.dash;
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
        if (!step.surface_jump && !air_jumped && step.pressed(Action::Jump) && st.dashes_left > 0 &&
            (c.abilities & 2) != 0) {
            const Vector body = step.held_direction();
            if (body.x != 0.0f || body.y != 0.0f) {
                const Vector direction = to_world(c, body / length(body));
                const settings::Stance &stance = stance_of(c);
                dash.speed = stance.dash_speed;
                dash.hold = stance.dash_time;
                if (dash.cooldown <= 0.0f) {
                    dash.active = true;
                    dash.direction = direction;
                    dash.elapsed = 0.0f;
                    dash.cooldown = dash.cooldown_time;
                }
                st.dashes_left -= 1;
                st.pre_dash_speed = length(v);
                v += direction * stance.dash_speed;
                st.dash_brake = state::DashBrake{direction, stance.dash_speed, 0.25f};
            }
        }
        age_dash();
    }
    if (step.surface_jump || air_jumped) {
        st.dash_brake.reset();
    }
    if (wave_gripping(c)) {
        st.dash_brake.reset();
    }
    if (!dash.active && st.dash_brake && !st.dash_brake->apply(v, dt)) {
        st.dash_brake.reset();
    }

    if (step.terrain && !point0_ground(c) && !c.salto) {
        stand_up(c, step, surface, toward);
    }

    if (!dash.active && !wave_gripping(c) && !lie_normal) {
        if (m.tumble) {
            turn_about_centre(c, *m.tumble * dt);
        } else if (length(step.g) > tiny && !point0_ground(c) && !c.salto && !step.touch && st.stun <= 0.0f) {
            const float speed = length(v);
            const float gl = length(step.g);
            const Vector right{step.g.y / gl, -step.g.x / gl};
            const Vector down{-m.transform.rotor.b, m.transform.rotor.s};
            const bool feet_first =
                speed > 100.0f && std::fabs(dot(v, right)) > 0.5f * speed && dot(v, down) > 0.6f * speed;
            if (!feet_first) {
                c.turn_toward({step.g.y / gl, -step.g.x / gl}, terrain, cs.air_turn_rate, dt);
            }
        }
    }
    if (!dash.active && !wave_gripping(c) && surface && step.terrain) {
        c.lie_on_side(*surface, *step.terrain, dt);
    }

    if ((c.abilities & 64) != 0 && step.pressed(Action::Flip) && !step.surface_flipped && !c.salto) {
        const bool left = step.held(Action::Left);
        const bool right = step.held(Action::Right);
        const float pi = std::numbers::pi_v<float>;
        const float angle = left && !right ? pi / 2.0f : (right && !left ? -pi / 2.0f : pi);
        c.salto = Salto{angle, 0.0f};
        c.animator.play_for(c.shapes, c.animator.side, animation::AnimationKey::Salto, 0.125f);
    }

    if (slide_normal) {
        const Vector n = *slide_normal;
        if (dot(v, n) < 0.0f) {
            m.absorb_wall_inward(n, dot(v, n));
        }
        const Vector t{-n.y, n.x};
        const float a = dot(v, t);
        const float b = -dot(step.k, t);
        if (a * b > cs.wall_slide_speed) {
            v -= t * (a - cs.wall_slide_speed / b);
        }
    }
    if (lie_normal) {
        const Vector t{-lie_normal->y, lie_normal->x};
        v += t * body::slide_friction(cs, dot(v, t), dt);
    }
    if (cs.held_jump && step.held(Action::Jump) && !locked && !step.surface_jump) {
        v = capped_along_gravity(v, step.g, *cs.held_jump);
    }
}

} // namespace zoomfray::character::movement
