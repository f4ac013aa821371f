// The movement step: its start (rebounds, timers, the flip onto a surface, the surface touch and
// gravity) and the moves on the ground. The air rules and the sub-steps live beside it.
#include "movement_step.hpp"

#include <algorithm>
#include <cmath>
#include <normwise/normwise.hpp>
#include <zoomfray/character/body.hpp>
#include <zoomfray/character/push.hpp>
#include <zoomfray/character/wall_kick.hpp>

namespace zoomfray::character {

namespace movement {

using normwise::dot;
using state::PointState;
using world::ground::GroundKind;

// Opposite keys cancel, so Left with Right gives 0 on that axis. Positive y is down, and the
// result is not a unit vector: Right with Down gives (1, 1).
Vector Step::held_direction() const {
    return {(held(Action::Right) ? 1.0f : 0.0f) - (held(Action::Left) ? 1.0f : 0.0f),
            (held(Action::Down) ? 1.0f : 0.0f) - (held(Action::Up) ? 1.0f : 0.0f)};
}

float length(Vector v) {
    return std::sqrt(dot(v, v));
}

// A vector no longer than tiny has no usable direction, so the fallback is returned as it stands
// and the division by a near-zero length is avoided. The fallback is not normalised here.
Vector unit_or(Vector v, Vector fallback) {
    const float l = length(v);
    return l <= tiny ? fallback : v / l;
}

const settings::Stance &stance_of(const Character &c) {
    return c.state.crouched ? c.settings.crouch : c.settings.stand;
}

// Point 0 decides the kind of step: with it on ground, step_physics runs ground_rules, otherwise
// air_rules. The other points may be grounded while this is false.
bool point0_ground(const Character &c) {
    return !c.state.points.empty() && !c.state.points[0].is_free();
}

// True only in the first part of a wave dash, before wave_grip_time has run out. The wave may live
// on after that while its grip fades in run_change.
bool wave_gripping(const Character &c) {
    return c.wave && c.wave->elapsed < c.settings.wave_grip_time;
}

Vector to_world(const Character &c, Vector body) {
    return dot(body, c.state.movement.transform.rotor);
}

namespace {

// The test is on the numeric value of the key, so the order of the animation keys matters: a new
// key placed below 12 would count as an attack here and keep the rebound from arming.
bool runs_attack(const Character &c) {
    const auto attack = c.animator.attack_state();
    return attack && static_cast<std::uint8_t>(attack->key) < 12;
}

// |n·(c, s)| / (c² + s²): how squarely n stands across the body.
float across(const Character &c, Vector n) {
    // For an upright body with forward (1, 0), a wall normal (-1, 0) gives 1 and a floor normal
    // (0, -1) gives 0. The floor of tiny keeps a zero forward from dividing by zero.
    const Vector f = c.state.movement.forward();
    return std::fabs(dot(n, f)) / std::max(dot(f, f), tiny);
}

// A ground point whose pair names no edge of the layer is freed where the body holds it.
void free_lost_points(Character &c, const std::optional<terrain::Terrain> &terrain) {
    // This has to run before the other rules of the step: surface_touch, on_gentle_flip_ground and
    // stand_on_edge look up a ground point's edge and use the result without testing it. With no
    // terrain, every ground point is freed.
    const std::vector<Vector> at = c.positions(c.stance_size());
    for (std::size_t i = 0; i < c.state.points.size(); ++i) {
        const auto *ground = c.state.points[i].ground();
        if (ground && (!terrain || !terrain->edge(ground->object, ground->edge))) {
            // There can be more points than positions for the current stance; a point without one
            // falls back to the body's own position.
            c.state.points[i] = PointState::Free{i < at.size() ? at[i] : c.state.movement.transform.position};
        }
    }
}

// While Turn is held and nothing rules it out, a rebound rule stands ready for the next hit. A
// fresh press also works backwards, turning a hit that has just happened into a rebound.
void rebound_arming(Character &c, const Step &step) {
    state::MovementState &m = c.state.movement;
    if (!(step.held(Action::Turn) && c.state.stun <= 0.0f && !c.state.sliding && !runs_attack(c) &&
          !c.state.dash.active && !c.state.dash_brake)) {
        m.rebound.reset();
        return;
    }
    // A gripping wave dash holds the rebound back, even with Turn held; the rule appears once
    // wave_grip_time has passed.
    const bool armed = !c.wave || c.wave->elapsed >= c.settings.wave_grip_time;
    m.rebound = armed ? std::optional<state::ReboundRule>(state::ReboundRule{0.9f, 48.0f}) : std::nullopt;
    if (!armed || !step.pressed(Action::Turn)) {
        return;
    }
    // step_start drops an impact older than 0.1 s before this is read, so Turn may come up to that
    // long after the hit. The impact is used up here even if it proves too slow.
    const std::optional<state::SurfaceHit> recent = m.impact;
    m.impact.reset();
    if (recent && recent->speed >= 48.0f) {
        m.rebounded = true;
        const Vector n = recent->normal;
        const Vector v = m.movement.velocity;
        // Replaces the part of v along the normal with 0.9 of the impact speed and leaves the part
        // along the surface alone. After a hit at 100 with v·n now 0, the character leaves the
        // surface at 90. The limit then gets the larger of the present speed and the impact speed.
        const Vector w = v + n * (0.9f * recent->speed - dot(v, n));
        m.movement.velocity = wall_kick::limit_along(v, w, std::max(length(v), recent->speed));
        m.rebound_normal = n;
        c.clear_grounds();
    }
}

// Tells flip_onto_surface to stand back, because on such ground flip_or_turn handles the same key
// press later in the step.
bool on_gentle_flip_ground(const Character &c, const std::optional<terrain::Terrain> &terrain) {
    if (!terrain || c.state.points.empty()) {
        return false;
    }
    const auto *ground = c.state.points[0].ground();
    if (!ground || terrain->objects()[ground->object].options.kind != GroundKind::Flip) {
        return false;
    }
    const auto segment = terrain->edge(ground->object, ground->edge);
    const Vector d = segment->b - segment->a;
    const float l = length(d);
    // |d.y| / l is 0 for a level edge and 1 for an upright one, so gentle means below steep_cos.
    // An edge with no length has no slope and does not count as gentle.
    return l > tiny && std::fabs(d.y) / l < c.settings.steep_cos;
}

// Looks for the terrain edge nearest to any of the character's points, within 2.5 units, and
// records a flip on its object. If no edge is in reach nothing changes, and the press is left for
// the later rules.
void flip_onto_surface(Character &c, Step &step) {
    if ((c.abilities & 8) == 0 || !step.pressed(Action::Flip) || c.state.movement.hold > 0.0f ||
        c.state.stun > 0.0f || c.salto || c.surface_flip || !step.terrain ||
        on_gentle_flip_ground(c, step.terrain)) {
        return;
    }
    const terrain::Terrain &terrain = *step.terrain;
    const Vector size = c.stance_size();
    const std::vector<Vector> points = c.positions(size);
    const Vector centre = c.state.movement.transform.position + c.body_up() * (size.y * 0.5f);
    // The box takes in the body's middle as well as the points, and serves only to narrow the
    // search; the exact distance is measured per point and edge below.
    terrain::Bounds box = terrain::Bounds::of(centre);
    for (const Vector p : points) {
        box = box.with(p);
    }
    std::optional<std::size_t> best_object;
    float best = 2.5f;
    Vector best_q;
    Vector best_edge;
    bool found = false;
    for (const auto item : terrain.segments_near(box)) {
        const std::size_t edge = item.vertex;
        const auto segment = terrain.edge(item.object, edge);
        if (!segment) {
            continue;
        }
        const Vector ab = segment->b - segment->a;
        // Edges with next to no length are skipped, since ll divides the projection below.
        const float ll = dot(ab, ab);
        if (ll <= tiny) {
            continue;
        }
        for (const Vector p : points) {
            // t is the nearest place on the edge, held between its ends. For an edge from (0, 0)
            // to (10, 0) and a point at (12, 1), the raw 1.2 becomes 1, so q is (10, 0) and the
            // distance about 2.24, within reach.
            const float t = std::clamp(dot(p - segment->a, ab) / ll, 0.0f, 1.0f);
            const Vector q = segment->a + ab * t;
            const float d = length(p - q);
            // A distance of exactly 2.5 still counts for the first find. After that only a
            // strictly nearer edge replaces it, so among equals the first one met stays.
            if (d > 2.5f || (found && !(d < best))) {
                continue;
            }
            found = true;
            best = d;
            best_object = item.object;
            best_q = q;
            best_edge = ab;
        }
    }
    if (!found) {
        return;
    }
    // The perpendicular of the edge may point to either side, depending on which way the edge
    // runs. It is turned to face the body's middle, so n points from the surface to the character.
    Vector n = unit_or({-best_edge.y, best_edge.x}, {0.0f, -1.0f});
    if (dot(n, centre - best_q) < 0.0f) {
        n = -n;
    }
    // All points let go of their ground, so step_physics takes the air rules for the rest of this
    // step, even if the character was standing when Flip was pressed.
    for (std::size_t i = 0; i < c.state.points.size(); ++i) {
        c.state.points[i] = PointState::Free{i < points.size() ? points[i] : centre};
    }
    Vector &v = c.state.movement.movement.velocity;
    const float d = dot(v, n);
    v += n * (d - std::max(-d, 80.0f));
    c.wave.reset();
    // wall_checks leaves this object out for as long as the record lives, so the walls of the
    // object just flipped do not catch the points. step_start removes the record once its age
    // reaches 0.18 s, the same time the animation is given.
    c.surface_flip = SurfaceFlip{*best_object, best_q, n, 0.0f};
    step.surface_flipped = true;
    c.animator.play_for(c.shapes, c.animator.side, animation::AnimationKey::Salto, 0.18f);
}

// Tries the sources in turn and stops at the first that answers: a grounded point on a steep edge,
// a probe ahead, a probe upwards, then the touch and the support that sense kept from the last
// step. Putting a remembered contact first would let it override a fresh one.
void surface_touch(Character &c, Step &step) {
    if (!step.terrain) {
        return;
    }
    const float steep = c.settings.steep_cos;
    for (const PointState &point : c.state.points) {
        const auto *ground = point.ground();
        if (!ground) {
            continue;
        }
        const auto segment = step.terrain->edge(ground->object, ground->edge);
        const Vector n = state::surface_normal(unit_or(segment->b - segment->a, {1.0f, 0.0f}), ground->side);
        if (across(c, n) >= steep) {
            step.touch = true;
            step.touch_normal = n;
            return;
        }
    }
    const std::vector<Vector> points = c.positions(c.stance_size());
    const Vector forward = unit_or(c.state.movement.forward(), {1.0f, 0.0f});
    auto probed = state::probe_wall(*step.terrain, points, forward, c.settings.contact_margin, steep);
    // Classes 1 and 2 are the side contacts from the last sense call, in front and behind. Only
    // then is the second probe made, along the body's up.
    if (!probed && (c.state.surface_class == 1 || c.state.surface_class == 2)) {
        probed = state::probe_wall(*step.terrain, points, unit_or(c.body_up(), {0.0f, -1.0f}),
                                   c.settings.contact_margin, steep);
    }
    if (probed) {
        step.touch = true;
        step.touch_normal = *probed;
        return;
    }
    // A remembered touch is reused only if gravity does not pull away from it and it still stands
    // steep across the body. An upright wall under downward gravity gives 0 and passes; a
    // ceiling's normal points with gravity and fails.
    if (c.state.touch && dot(*c.state.touch, step.g) <= 0.0f && across(c, *c.state.touch) >= steep) {
        step.touch = true;
        step.touch_normal = *c.state.touch;
        return;
    }
    if (c.state.support) {
        step.touch = true;
        step.touch_normal = *c.state.support;
    }
}

// On the ground: Down crouches (the uncrouch timer runs once it is let go), the wall and the dash end,
// and the jumps, air specials and dash charges come back.
void touch_down(Character &c, const Step &step) {
    state::CharacterState &st = c.state;
    if (step.held(Action::Down)) {
        st.crouched = true;
        st.uncrouch_timer = 0.0f;
    } else {
        // The timer starts only on the step in which Down is let go, as crouched is still true
        // from the step before. On later steps it is left to run down, and run_change uses the
        // crouch run until it reaches 0.
        if (st.crouched) {
            st.uncrouch_timer = c.settings.uncrouch_time;
        }
        st.crouched = false;
    }
    st.wall_jump_lock = 0.0f;
    st.wall.reset();
    if (!step.grounded_at_start) {
        c.landing_timer = 0.1f;
    }
    st.dash.active = false;
    st.dash_brake.reset();
    st.jumps_used = 0;
    c.air_specials_used = {};
    // stance_of reads crouched, which was settled above, so with Down held the crouch stance's
    // charges are given. Moving this line up would use the old stance.
    st.dashes_left = stance_of(c).dash_charges;
}

// The ground edge under the character: its unit direction, the normal on the side it stands on, and
// that side's sign.
struct EdgeFrame {
    // e times d is the way the body faces along the edge. Edge speeds are measured along d, so e
    // is needed whenever they are compared with Left and Right.
    Vector d;
    Vector n;
    float e = 1.0f;
};

// The character stands at its ground point with the body along the edge; the velocity turns with the
// body unless it already ran along the edge.
EdgeFrame stand_on_edge(Character &c, const Step &step, const PointState::Ground &ground) {
    state::MovementState &m = c.state.movement;
    Vector &v = m.movement.velocity;
    const auto segment = step.terrain->edge(ground.object, ground.edge);
    const Vector ab = segment->b - segment->a;
    const float e = ground.side == side::Side::Left ? 1.0f : -1.0f;
    const Vector old_forward = m.forward();
    const float rotor_length = length(old_forward);
    // An edge with no length has no direction, so one is taken from the body. Multiplying by e
    // there makes e times d come out as the old forward again.
    const Vector d = dot(ab, ab) > tiny ? ab / length(ab) : unit_or(old_forward * e, {1.0f, 0.0f});
    const Vector n = state::surface_normal(d, ground.side);
    m.transform.position = segment->a + ab * ground.t;
    if (dot(ab, ab) > tiny) {
        // The new forward keeps the length of the old one, so turning onto an edge does not change
        // the size of the rotor.
        const Vector r = d * (e * rotor_length);
        // cross is the part of v across the edge and the dot product the part along it. The motion
        // counts as along the edge with at most 5% of its speed across, or about 3 degrees off.
        const float cross = std::fabs(v.x * d.y - v.y * d.x);
        const bool along_edge = cross < std::fabs(dot(v, d)) && cross <= 0.05f * length(v);
        const bool keeps =
            step.grounded_at_start &&
            (dot(step.g, n) < 0.0f || dot(unit_or(old_forward, {1.0f, 0.0f}) * e, d) >= 0.9f) && along_edge;
        if (!keeps) {
            // Splits v into parts along the old forward and the old side, then puts the same parts
            // on the new axes, so speed survives a bend. With forward (1, 0) and v (100, 0), an
            // edge falling at 45 degrees gives about (70.7, 70.7).
            const float l2 = std::max(dot(old_forward, old_forward), tiny);
            const Vector old_side{-old_forward.y, old_forward.x};
            const float along = dot(v, old_forward) / l2;
            const float side = dot(v, old_side) / l2;
            v = r * along + Vector{-r.y, r.x} * side;
        }
        m.transform.rotor = {r.x, r.y};
    }
    return {d, n, e};
}

// Down starts a slide at speed, or keeps one going well above the crouch run without a wave dash; it
// ends when slow or when Down is let go.
void update_slide(Character &c, const Step &step, float speed) {
    // Both starts come before the stop test, so the stop wins when both hold in one step. A fresh
    // press can start a slide during a wave dash, which run_change then ends; merely holding Down
    // cannot.
    state::CharacterState &st = c.state;
    const settings::CharacterSettings &cs = c.settings;
    if (step.pressed(Action::Down) && speed >= cs.slide_start_speed) {
        st.sliding = true;
    }
    if (step.held(Action::Down) && !c.wave && speed >= cs.slide_start_speed &&
        speed > 16.0f * cs.crouch.run_speed) {
        st.sliding = true;
    }
    if (speed < cs.slide_stop_speed || !step.held(Action::Down)) {
        st.sliding = false;
    }
}

// The change of the speed cM along the edge this step: slide friction; else the run toward the held
// side with the release of the other way, or the coast when nothing is held, scaled by a wave dash's
// grip. Running against the motion ends a wave dash.
float run_change(Character &c, const Step &step, float e, float cM, bool against) {
    // The result is a change and not a new speed; ground_rules adds it along the edge. cM is
    // signed along the edge direction, so the friction and coast branches must work for both
    // signs.
    const state::CharacterState &st = c.state;
    const settings::CharacterSettings &cs = c.settings;
    const float dt = step.dt;
    const float speed = std::fabs(cM);
    if (st.sliding) {
        c.wave.reset();
        return body::slide_friction(cs, cM, dt);
    }
    float gain = 1.0f;
    if (against) {
        c.wave.reset();
    } else {
        gain = wave::Wave::grip(c.wave, cs.wave_grip_time, cs.wave_grip_ramp);
    }
    const bool right = step.held(Action::Right);
    const bool left = step.held(Action::Left);
    // Turns the keys into a direction along the edge. On the side where e is -1 the edge runs to
    // the body's left, so holding Right gives cF -1.
    const float cF = e * ((right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f));
    const bool along = step.one_side() && cF * cM > 0.0f;
    const bool crouch_running = st.crouched || st.uncrouch_timer > 0.0f;
    float delta = 0.0f;
    // Coasting applies only when fully upright. While crouched or still uncrouching with no side
    // held, the other branch runs with a target speed of 0 instead.
    if (!st.crouched && st.uncrouch_timer == 0.0f && !along && cF == 0.0f) {
        if (speed < cs.coast_slow_speed) {
            // The loss is capped at the speed itself, so the character stops and does not swing
            // back: at speed 3 with a loss of 5 due, the change is only 3.
            delta = -std::copysign(std::min(speed, cs.coast_slow_decel * dt), cM);
        } else {
            // Exponential decay takes the same share over the same time however long the steps
            // are. Speed halves in 1 / coast_decay seconds.
            delta = -cM * (1.0f - std::exp2(-dt * cs.coast_decay));
        }
    } else {
        const settings::Stance &run = crouch_running ? cs.crouch : cs.stand;
        const float rate = crouch_running ? 1.0f : cs.run_accel_factor;
        // Closes a share of the gap to the target speed. With run_speed 10 the target is 160; from
        // 100, with rate 1 and dt equal to run_half_life, half the gap is closed and the change is
        // +30.
        delta = (16.0f * run.run_speed * cF - cM) *
                (1.0f - std::exp2(-rate * dt / std::max(run.run_half_life, tiny)));
        // Without a held side that matches the motion, the old speed also bleeds away on top of
        // the pull to the target, twice as fast in the exponent when running against it. From a
        // standstill cM is 0 and this adds nothing.
        if (!along) {
            const float mult = against ? 2.0f : 1.0f;
            delta -= cM * (1.0f - std::exp2(-dt * mult * run.release_decay));
        }
    }
    return delta * gain;
}

// Flip on a flip ground turns the velocity and the standing side over; Turn stops the character for a
// turn about, to go on mirrored along the edge.
void flip_or_turn(Character &c, Step &step, PointState::Ground &ground, Vector d) {
    // A hold above 0 makes step_physics skip gravity and the ground rules on the next step. If
    // Flip and Turn are both taken, Turn comes second, so its hold time replaces the 0.2 and its
    // stop replaces the reversed velocity.
    state::CharacterState &st = c.state;
    state::MovementState &m = st.movement;
    Vector &v = m.movement.velocity;
    const bool flip_ground = step.terrain->objects()[ground.object].options.kind == GroundKind::Flip;
    if ((c.abilities & 8) != 0 && step.pressed(Action::Flip) && !st.sliding && flip_ground) {
        m.hold = 0.2f;
        c.wave.reset();
        v = -v;
        // ground refers to point 0 itself, so the change stays. The next stand_on_edge finds e
        // with the other sign and turns the body over.
        ground.side = side::flip(ground.side);
        // wall_checks leaves this object out for the rest of the step, unless a surface flip names
        // another.
        step.flipped_object = ground.object;
    }
    if ((c.abilities & 16) != 0 && step.pressed(Action::Turn) && !st.sliding) {
        m.hold = c.settings.turn_time;
        // Mirrors only the part along the edge, so with d (1, 0) a velocity of (120, -5) is kept
        // as (-120, -5). It must be read before v is cleared on the next line.
        m.resume_velocity = v - d * (2.0f * dot(v, d));
        v = {0.0f, 0.0f};
        c.braking = false;
        c.turn_request = true;
        c.wave.reset();
    }
}

// Jump off the ground, a slide's jump carrying its speed, a crouch's lower; true when it jumped.
bool ground_jump(Character &c, Step &step) {
    state::CharacterState &st = c.state;
    const settings::CharacterSettings &cs = c.settings;
    Vector &v = st.movement.movement.velocity;
    if ((c.abilities & 1) == 0 || !step.pressed(Action::Jump)) {
        return false;
    }
    st.jumps_used = 0;
    // A jump limit of 0 turns jumping off altogether, even from the ground.
    if (st.jump_limit == 0) {
        return false;
    }
    st.jumps_used = 1;
    c.wave.reset();
    // The jump goes along the body's up and not against gravity, so on a slope it leaves square to
    // the edge.
    const Vector up = c.body_up();
    float jump = 0.0f;
    if (st.sliding) {
        const float w = dot(v, up);
        // The part along up is lifted to at least the scaled jump speed, and the rest is
        // multiplied by the boost. This already holds the whole jump, so jump stays 0 here and the
        // addition below changes nothing.
        v = (v - up * w) * cs.slide_jump_boost + up * std::max(cs.stand.jump_speed * cs.slide_jump_rise, w);
        c.jump_kind = 2;
    } else if (st.crouched) {
        jump = cs.stand.jump_speed * cs.crouch_jump_factor;
        c.jump_kind = 1;
    } else {
        jump = stance_of(c).jump_speed;
        c.jump_kind = 0;
    }
    v += up * jump;
    c.animator.jumped(c.shapes, c.animator.side);
    // step_physics returns before the sub-steps after a ground jump, so this flag carries the news
    // to the next step, where sub_steps reads and clears it.
    st.jumped = true;
    step.ground_jump = true;
    return true;
}

// Slow on ground that gravity pulls away from (a ceiling, an overhang), the character lets go: off
// the edge along its normal, upright against gravity, moving no further into the edge.
void lift_off(Character &c, const Step &step, Vector n, float speed) {
    // Gravity along n means the surface lies above the character as gravity sees it. The speed
    // compared is the one along the edge before this step's run change.
    state::MovementState &m = c.state.movement;
    Vector &v = m.movement.velocity;
    if (!(dot(step.g, n) > 0.0f && speed < c.settings.lift_off_speed)) {
        return;
    }
    c.clear_grounds();
    m.transform.position += n;
    const float gl = length(step.g);
    // Sets the body's up against gravity: gravity (0, 1) gives the rotor (1, 0), an upright body.
    // Without gravity the same upright rotor is used.
    m.transform.rotor =
        gl > tiny ? quadrel::rotor::Rotor{step.g.y / gl, -step.g.x / gl} : quadrel::rotor::Rotor{1.0f, 0.0f};
    if (dot(v, n) < 0.0f) {
        v -= n * dot(v, n);
    }
}

} // namespace

// Order matters here. The impact ages before rebound_arming reads it, the rebound and the flip may
// change velocity and points before the touch is looked for, and surface_touch needs step.g for
// its gravity test.
void step_start(Character &c, Step &step) {
    state::MovementState &m = c.state.movement;
    const float dt = step.dt;
    m.contact.reset();
    m.rebounded = false;
    if (m.impact) {
        m.impact->age += dt;
        if (m.impact->age > 0.1f) {
            m.impact.reset();
        }
    }
    rebound_arming(c, step);
    // Timers stop at exactly 0 and not below, which run_change relies on when it compares
    // uncrouch_timer with 0.
    const auto drop = [dt](float &timer) { timer = std::max(timer - dt, 0.0f); };
    drop(c.landing_timer);
    drop(c.wall_jump_timer);
    drop(c.state.uncrouch_timer);
    drop(c.state.wall_jump_lock);
    flip_onto_surface(c, step);
    if (c.surface_flip) {
        c.surface_flip->age += dt;
        if (c.surface_flip->age >= 0.18f) {
            c.surface_flip.reset();
        }
    }
    step.g = step.world.gravity_at(m.transform.position);
    const float gl = length(step.g);
    // step.k is the unit direction against gravity; where there is no gravity, screen up stands in
    // for it.
    step.k = gl <= tiny ? Vector{0.0f, -1.0f} : -step.g / gl;
    surface_touch(c, step);
}

// Call this only when point 0 is on ground, since its ground record is used without a test.
// touch_down settles the stance first, the body is then set on the edge, and only after that can
// speed along the edge be read.
void ground_rules(Character &c, Step &step) {
    touch_down(c, step);
    PointState::Ground &ground = *c.state.points[0].ground();
    const EdgeFrame edge = stand_on_edge(c, step, ground);

    Vector &v = c.state.movement.movement.velocity;
    const float cM = dot(v, edge.d);
    const float speed = std::fabs(cM);
    update_slide(c, step, speed);
    const bool right = step.held(Action::Right);
    const bool left = step.held(Action::Left);
    // e times cM is the speed towards the body's right. With e -1 and cM 50 the character moves
    // left at 50, so holding Right is against the motion and holding Left is not.
    const bool against = step.one_side() && ((right && edge.e * cM < 0.0f) || (left && edge.e * cM > 0.0f));
    c.braking = speed > 16.0f && !c.state.sliding && against;
    v += edge.d * run_change(c, step, edge.e, cM, against);
    v -= body::slope_relief(c.settings, step.g, edge.d, step.dt);

    flip_or_turn(c, step, ground, edge.d);
    // After a jump lift_off is skipped, which could otherwise turn the body and strip speed from
    // the jump just given.
    if (ground_jump(c, step)) {
        return;
    }
    lift_off(c, step, edge.n, speed);
}

} // namespace movement

void Character::step_physics(const world::World &world, const input::Input &input, float dt) {
    last_mode = mode;
    movement::Step step{.world = world, .input = input, .dt = dt};
    // A layer that cannot be found leaves the terrain empty. The step still runs, but the points
    // are freed and there is nothing to collide with.
    if (const auto *layer = world.layer_at(state.layer)) {
        step.terrain.emplace(layer->objects);
    }
    movement::free_lost_points(*this, step.terrain);
    step.grounded_at_start = movement::point0_ground(*this);
    movement::step_start(*this, step);
    // A hold pauses gravity and the movement rules only; the timers in step_start and the
    // sub-steps below still run.
    if (state.movement.hold == 0.0f) {
        if (step.touch) {
            state.jumps_used = 0;
            state.dash_brake.reset();
            air_specials_used = {};
        }
        // An active dash is not bent by gravity. Gravity is added before the rules, so
        // ground_rules measures its edge speed with it included.
        if (!state.dash.active) {
            state.movement.movement.velocity += step.g * (settings.gravity_scale * dt);
        }
        if (movement::point0_ground(*this)) {
            movement::ground_rules(*this, step);
        } else {
            movement::air_rules(*this, step);
        }
    }
    if (step.ground_jump) {
        return;
    }
    movement::sub_steps(*this, step);
}

} // namespace zoomfray::character
