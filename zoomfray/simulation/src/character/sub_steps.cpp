// The second half of the movement step: sub-steps against the ground, the contact summary, landing,
// wave dashes, the back slide and the movement mode.
#include "movement_step.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <normwise/normwise.hpp>
#include <tallyn/saturate.hpp>
#include <zoomfray/character/contact.hpp>
#include <zoomfray/character/push.hpp>
#include <zoomfray/character/touch.hpp>

namespace zoomfray::character::movement {

namespace {

using normwise::dot;
using state::PointState;

// Built once, before the sub-steps, and shared by them all. An empty result means a push or a wall
// check gets no landing rule this step, as during a hold, stun, dash, slide or gripping wave, or
// when land_speed_factor is not above 0.
std::optional<state::LandingRule> landing_rule(const Character &c, const Step &step) {
    const state::CharacterState &st = c.state;
    const settings::CharacterSettings &cs = c.settings;
    if (st.movement.hold > 0.0f || st.stun > 0.0f || st.steered || step.pressed(Action::Flip) ||
        st.dash.active || st.sliding || wave_gripping(c) || cs.land_speed_factor <= 0.0f) {
        return std::nullopt;
    }
    return state::LandingRule{(step.held(Action::Right) ? 1.0f : 0.0f) -
                                  (step.held(Action::Left) ? 1.0f : 0.0f),
                              c.animator.side == side::Side::Left ? -1.0f : 1.0f, cs.land_min_approach,
                              cs.land_min_speed, cs.land_speed_factor};
}

// The body's origin is the middle of its lower edge and up is negative y. A size of 10 by 20 runs
// from (-5, -20) to (5, 0) before turning, listed from the upper left through the upper right.
std::array<Vector, 4> body_rectangle(const Character &c) {
    const Vector size = c.stance_size();
    const kinema::transform::Transform &t = c.state.movement.transform;
    const float w = size.x * 0.5f;
    const std::array<Vector, 4> local{Vector{-w, -size.y}, Vector{w, -size.y}, Vector{w, 0.0f},
                                      Vector{-w, 0.0f}};
    std::array<Vector, 4> out{};
    for (std::size_t i = 0; i < 4; ++i) {
        out[i] = t.position + dot(local[i], t.rotor);
    }
    return out;
}

void salto_turn(Character &c, float h) {
    if (!c.salto) {
        return;
    }
    const float e = c.salto->elapsed;
    const float e2 = e + h;
    c.salto->elapsed = e2;
    // The turn is finished after 0.125 s. Each call adds only the difference in progress, so the
    // parts sum to the full angle for any number of sub-steps: from 0.10 s to 0.15 s progress goes
    // from 0.8 to its cap of 1, adding 0.2 of the angle.
    const float angle = (std::min(8.0f * e2, 1.0f) - std::min(8.0f * e, 1.0f)) * c.salto->angle;
    // The salto is dropped only after its angle has been read above, so the last part of the turn
    // is still applied.
    if (e2 >= 0.125f) {
        c.salto.reset();
    }
    kinema::transform::Transform &t = c.state.movement.transform;
    const float half = c.stance_size().y * 0.5f;
    // The body turns about its middle, not its feet. The middle is fixed before the rotor changes,
    // and the position is then found from it with the new up.
    const Vector centre = t.position + c.body_up() * half;
    const float co = std::cos(angle);
    const float si = std::sin(angle);
    t.rotor = {t.rotor.s * co - t.rotor.b * si, t.rotor.b * co + t.rotor.s * si};
    t.position = centre - c.body_up() * half;
}

// Applies at most one push per call: the first one found for a free point, otherwise one for the
// hull. Points on ground are passed over, as they are meant to lie on the terrain.
void push_outs(Character &c, const terrain::Terrain &terrain, const Step &step,
               const std::optional<state::LandingRule> &landing) {
    const std::vector<Vector> at = c.positions(c.stance_size());
    std::optional<Vector> push;
    bool all_free = true;
    const std::size_t count = std::min(at.size(), c.state.points.size());
    for (std::size_t i = 0; i < c.state.points.size(); ++i) {
        all_free = all_free && c.state.points[i].is_free();
    }
    for (std::size_t i = 0; i < count && !push; ++i) {
        if (c.state.points[i].is_free()) {
            push = state::escape_from(terrain, at[i]);
        }
    }
    // The hull is tried only when no point is grounded, to catch a terrain corner that reaches
    // into the body between its points.
    if (!push && all_free) {
        push = state::hull_vertex_push(terrain, state::convex_hull(at));
    }
    if (push) {
        c.push_out(*push, step.g, landing);
    }
}

// Checks each point's path over the coming time h, moving the whole body by whatever shift a check
// returns.
void wall_checks(Character &c, const terrain::Terrain &terrain, const Step &step,
                 const std::optional<state::LandingRule> &landing, float h, std::pair<float, float> grip) {
    state::CharacterState &st = c.state;
    const std::vector<Vector> at = c.positions(c.stance_size());
    const std::size_t count = std::min(at.size(), st.points.size());
    if (count == 0) {
        return;
    }
    state::SurfaceRules rules;
    // An object from a surface flip goes first, as it lasts over several steps; the one from a
    // flip on the ground counts only in the present step.
    rules.exclude = c.surface_flip ? std::optional<std::size_t>(c.surface_flip->object) : step.flipped_object;
    rules.landing = landing;
    rules.gravity = step.g * c.settings.gravity_scale;
    rules.front = c.front();
    rules.corner_grip = grip.first;
    rules.corner_angle = grip.second;
    rules.dt = h;
    rules.wall_threshold = c.settings.steep_cos;
    rules.ceiling_slide = c.settings.ceiling_slide;
    rules.ceiling_min_length = c.settings.ceiling_min_length;
    Vector shifted{0.0f, 0.0f};
    for (std::size_t visit = 0; visit < count; ++visit) {
        // Visits the points after the first in order and point 0 last: with four points, 1, 2, 3,
        // 0. The shifts from the others are therefore known before the point that carries the
        // character is checked.
        const std::size_t i = visit + 1 < count ? visit + 1 : 0;
        rules.near.reset();
        // The other points are told which edge point 0 stands on; point 0 itself gets none. The
        // value is cleared on each pass so that it cannot carry over.
        if (i != 0) {
            if (const auto *root = st.points[0].ground()) {
                rules.near = std::pair{root->object, root->edge};
            }
        }
        rules.stick = i == 0;
        // The positions were read once before the loop, so the shifts made so far are added.
        // Without them later points would be tested where the body no longer is.
        const Vector shift = st.movement.wall_check(terrain, st.points[i], at[i] + shifted, rules);
        st.movement.transform.position += shift;
        shifted += shift;
    }
}

void box_and_straddle(Character &c, const terrain::Terrain &terrain, const Step &step,
                      const std::optional<state::LandingRule> &landing) {
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    for (const PointState &point : c.state.points) {
        if (const auto *g = point.ground()) {
            pairs.emplace_back(g->object, g->edge);
        }
    }
    // The edges the points already stand on go along with the rectangle, so the push can be judged
    // with them known.
    if (const auto push = state::box_push(terrain, body_rectangle(c), c.positions(c.stance_size()), pairs)) {
        c.push_out(*push, step.g, landing);
    }
    // The straddle test is for a character without ground under point 0. Positions are read
    // afresh, since the box push may have moved the body.
    if (!point0_ground(c)) {
        const std::optional<PointState> root =
            c.state.points.empty() ? std::nullopt : std::optional<PointState>(c.state.points[0]);
        if (const auto push = contact::straddle_push(terrain, root, c.positions(c.stance_size()))) {
            c.push_out(*push, step.g, landing);
        }
    }
}

// Classifies the contacts around the body, keeps the summary and lands point 0 when it may.
void sense(Character &c, const terrain::Terrain &terrain, const Step &step) {
    // Runs after every sub-step and overwrites the summary each time, so what remains for the next
    // step's surface_touch comes from the last sub-step.
    state::CharacterState &st = c.state;
    state::MovementState &m = st.movement;
    const auto found =
        touch::contacts(terrain, body_rectangle(c), m.transform.position, c.settings.contact_margin);
    const Vector up = c.body_up();
    const Vector front = c.front();
    const std::uint8_t p = st.surface_class;
    const Vector g = step.g;
    const Vector v = m.movement.velocity;
    std::uint8_t best_class = 255;
    // Classes are 0 below the feet, 1 in front, 2 behind, 3 overhead and 255 for none. The body
    // keeps the highest ranked one it touches, so a floor wins over a wall and a wall over a
    // ceiling.
    const auto rank = [](std::uint8_t cls) {
        switch (cls) {
        case 0:
            return 4;
        case 1:
            return 3;
        case 2:
            return 2;
        case 3:
            return 1;
        default:
            return 0;
        }
    };
    struct Pick {
        std::optional<Vector> normal;
        float distance = 0.0f;
        void offer(Vector n, float d, float within) {
            // Keeps the nearest contact inside the given reach; at equal distance the first one
            // offered stays.
            if (d <= within && (!normal || d < distance)) {
                normal = n;
                distance = d;
            }
        }
    };
    Pick near, touch_pick, support;
    bool floor_touched = false;
    bool front_wall = false;
    bool back_wall = false;
    const touch::Contact *landing = nullptr;
    float landing_distance = 0.0f;
    for (const touch::Contact &contact : found) {
        const Vector n = contact.normal;
        // u is 1 for a surface square under the feet, 0 for a wall and -1 for a ceiling, measured
        // against the body and not against gravity.
        const float u = dot(up, n);
        std::uint8_t cls = 0;
        float bias = 0.0f;
        if (p == 255) {
            cls = u >= 0.70710677f ? 0 : (u <= -0.70710677f ? 3 : 1);
        } else {
            // The limit moves by 0.05 in favour of the class held before, so a contact near 45
            // degrees does not flicker. With u 0.70 a body already on a floor stays on it, while
            // one coming from a wall still sees a wall.
            const bool floor = p == 0 ? u >= 0.65710676f : u >= 0.7571068f;
            const bool ceiling = p == 3 ? u <= -0.6571068f : u <= -0.7571068f;
            cls = floor ? 0 : (ceiling ? 3 : 1);
            bias = p == 1 ? 0.05f : (p == 2 ? -0.05f : 0.0f);
        }
        if (cls == 1) {
            // A wall ahead has a normal that points back against front, so a low value means class
            // 1. The bias favours the side held before in the same way as the limits above.
            cls = dot(n, front) < bias ? 1 : 2;
        }
        if (rank(cls) > rank(best_class)) {
            best_class = cls;
        }
        const float d = contact.gap;
        const float gn = dot(g, n);
        near.offer(n, d, 0.3f);
        // A contact that gravity pulls the body away from is left out. A floor counts here only
        // when gravity has no part along its normal, as in zero gravity.
        if (((cls == 1 || cls == 2 || cls == 3) && gn <= 0.0f) || (cls == 0 && gn == 0.0f)) {
            touch_pick.offer(n, d, 0.01f);
        }
        // Support takes walls behind the body but not those in front, and reaches 0.3 where the
        // touch above reaches only 0.01.
        if ((cls == 2 && gn <= 0.0f) || (cls == 0 && gn == 0.0f)) {
            support.offer(n, d, 0.3f);
        }
        floor_touched = floor_touched || (cls == 0 && d <= 0.01f && gn >= 0.0f);
        front_wall = front_wall || cls == 1;
        back_wall = back_wall || cls == 2;
        // A landing needs a surface near and under the feet with the velocity heading into it; a
        // body already moving away is not pulled down. The nearest such contact wins.
        if (d <= 0.3f && u >= 0.70710677f && dot(v, n) < 0.0f && contact.under_probe &&
            (landing == nullptr || d < landing_distance)) {
            landing = &contact;
            landing_distance = d;
        }
    }
    st.surface_class = best_class;
    st.near = near.normal;
    st.touch = touch_pick.normal;
    st.support = support.normal;
    st.floor_touched = floor_touched;
    st.wedged = front_wall && back_wall;

    // Only a soft approach lands here: with land_min_approach 60, coming in at 40 grounds point 0
    // and at 80 does not. Harder arrivals are left to the landing rule passed to the pushes and
    // wall checks.
    if (landing != nullptr && !point0_ground(c) && m.hold <= 0.0f && st.stun <= 0.0f && !st.steered &&
        !c.salto && !st.dash.active && !wave_gripping(c) &&
        dot(v, landing->normal) >= -c.settings.land_min_approach) {
        const std::vector<Vector> at = c.positions(c.stance_size());
        // The points are freed first, so after a landing point 0 alone stands on ground and no
        // other point holds on to an older edge.
        for (std::size_t i = 0; i < st.points.size(); ++i) {
            st.points[i] = PointState::Free{i < at.size() ? at[i] : m.transform.position};
        }
        if (!st.points.empty()) {
            const Vector ab = landing->direction * landing->length;
            const float ll = std::max(dot(ab, ab), tiny);
            const Vector p0 = at.empty() ? m.transform.position : at[0];
            // Place of point 0 along the edge, kept between its ends. The next stand_on_edge puts
            // the character at exactly this place.
            const float t = std::clamp(dot(p0 - landing->start, ab) / ll, 0.0f, 1.0f);
            st.points[0] = PointState::Ground{landing->object, landing->edge, t, landing->side};
        }
    }
}

// Zero counts as positive, so the result is never 0 and a direction built with it cannot vanish.
float sign_of(float x) {
    return x < 0.0f ? -1.0f : 1.0f;
}

// Carries a running wave dash over to the next step or, failing one, looks for a dash that has
// just struck a surface. The wave is taken out first and put back only on success, so each early
// return ends it.
void keep_wave(Character &c, const Step &step, Vector before, bool dashed_at_start) {
    state::CharacterState &st = c.state;
    const settings::CharacterSettings &cs = c.settings;
    Vector &v = st.movement.movement.velocity;
    std::optional<wave::Wave> taken = c.wave;
    c.wave.reset();
    if (taken) {
        bool grounded = step.touch;
        for (const PointState &point : st.points) {
            grounded = grounded || !point.is_free();
        }
        taken->air_time = grounded ? 0.0f : taken->air_time + step.dt;
        // A wave ends when the velocity entering the sub-steps differs from the one it stored by
        // more than 35% of its speed, more than 70 for a wave at 200, after more than 0.1 s off
        // the ground, or when grip and ramp are over.
        if (length(before - taken->velocity) > 0.35f * taken->speed || taken->air_time > 0.1f ||
            taken->elapsed + step.dt >= cs.wave_grip_time + cs.wave_grip_ramp) {
            return;
        }
        taken->elapsed += step.dt;
        // While it grips, the velocity is brought back to the wave's speed, so what the ground
        // took from it in this step is returned. The test for a length above 0 protects the
        // division.
        if (grounded && taken->elapsed < cs.wave_grip_time && length(v) > 0.0f) {
            v = v * (taken->speed / length(v));
        }
        taken->velocity = v;
        c.wave = taken;
        return;
    }
    // Only a dash whose velocity was changed by more than 1 in the sub-steps goes on. That also
    // keeps the division by the length of lost below away from zero.
    if (!dashed_at_start || !(length(v - before) > 1.0f)) {
        return;
    }
    // What the surface took away points into it, so u is the direction of the hit and t runs along
    // the surface.
    const Vector lost = before - v;
    const Vector u = lost / length(lost);
    const Vector t{-u.y, u.x};
    const Vector m = to_world(c, step.held_direction());
    // Holding towards the surface asks for a wave. Its speed is the larger of the speed before the
    // dash and the dash speed, but not more than the character had on impact. If no direction is
    // found the plain landing below is still tried.
    if (dot(m, u) >= 0.1f) {
        const float target = std::min(length(before), std::max(st.pre_dash_speed, cs.stand.dash_speed));
        if (const auto direction = wave::along_surface(v, u, target, m)) {
            st.dash.active = false;
            st.dash_brake.reset();
            v = *direction * target;
            c.wave = wave::Wave{v, target, 0.0f, 0.0f};
            return;
        }
    }
    const kinema::transform::Transform &tr = st.movement.transform;
    const Vector down{-tr.rotor.b, tr.rotor.s};
    // Without a wave, a dash that ends on something under the feet becomes a run along it; 0.7
    // allows about 45 degrees. Hits on other sides leave dash and velocity as they are.
    if (dot(u, unit_or(down, {0.0f, 1.0f})) >= 0.7f) {
        st.dash.active = false;
        st.dash_brake.reset();
        const float bt = dot(before, t);
        // Take before (100, 100) onto a level floor, land_speed_factor 0.8 and land_min_speed 60.
        // The speed along the floor is 100 and the cap about 113, so the character goes on at 100
        // to the right.
        const float speed =
            std::min(cs.land_speed_factor * length(before), std::max(cs.land_min_speed, std::fabs(bt)));
        const Vector up{tr.rotor.b, -tr.rotor.s};
        float sigma = 0.0f;
        // The direction comes from the first of these that is clear enough: the motion before the
        // hit, the held keys, the lean of the body. If all are below 0.1, the facing side decides.
        const float choices[] = {bt / std::max(length(before), 1.0f), dot(m, t), dot(up, t)};
        bool decided = false;
        for (const float value : choices) {
            if (std::fabs(value) >= 0.1f) {
                sigma = sign_of(value);
                decided = true;
                break;
            }
        }
        if (!decided) {
            const float e = c.animator.side == side::Side::Left ? -1.0f : 1.0f;
            sigma = sign_of(e * dot(st.movement.forward(), t));
        }
        v = t * (sigma * speed);
    }
}

// Runs at the very end of the step, as it reads the wave, the back slide and the velocity that the
// sub-steps leave behind. The bool beside each mode is whether it faces left.
void choose_mode(Character &c, const Step &step) {
    const state::CharacterState &st = c.state;
    const Vector v = st.movement.movement.velocity;
    const Vector g = step.g;
    float x = v.x;
    float y = v.y;
    const float gl = length(g);
    const Vector right = gl <= tiny ? Vector{1.0f, 0.0f} : Vector{g.y / gl, -g.x / gl};
    // x and y become speeds to the right and along gravity, so rising and falling hold under any
    // gravity. Straight-down gravity needs no turning, and with none the world axes are kept.
    if (!(g.x == 0.0f && g.y > 0.0f) && gl > tiny) {
        x = dot(v, right);
        y = dot(v, g / gl);
    }
    const bool grounded = point0_ground(c);
    const bool down = step.held(Action::Down);
    const auto grounded_from_uncrouch = [&]() -> std::pair<MovementMode, bool> {
        if (st.uncrouch_timer > 0.0f) {
            return {MovementMode::Uncrouch, c.mode_left};
        }
        if (c.braking) {
            // A braking character faces against its motion: still moving right, it is shown facing
            // left, the side being held.
            return {MovementMode::Brake, x > 0.0f};
        }
        if (step.one_side()) {
            return {MovementMode::Run, step.held(Action::Left)};
        }
        // With no single side held, the character still counts as running while it coasts above
        // 16, facing the way it moves.
        if (length(v) > 16.0f) {
            return {MovementMode::Run, x < 0.0f};
        }
        if (c.landing_timer > 0.0f) {
            return {MovementMode::Land, c.mode_left};
        }
        return {MovementMode::Stand, c.mode_left};
    };
    const auto airborne = [&]() -> std::pair<MovementMode, bool> {
        if (st.wall && c.wall_jump_timer > 0.0f) {
            return {MovementMode::WallJump, dot(*st.wall, right) >= 0.0f};
        }
        if (st.back_slide) {
            return {MovementMode::Slide,
                    dot(*st.back_slide, unit_or(st.movement.forward(), {1.0f, 0.0f})) >= 0.0f};
        }
        return {y < 0.0f ? MovementMode::Rise : MovementMode::Fall, c.mode_left};
    };
    std::pair<MovementMode, bool> chosen;
    // Between two walls, or while stand_up is set, the back slide is left out and the facing is
    // mostly kept, as neither wall gives a clear side.
    if (st.wedged || c.stand_up) {
        if (c.stand_up) {
            chosen = {MovementMode::Crouch, c.mode_left};
        } else if (grounded) {
            chosen = down ? std::pair{MovementMode::Crouch, c.mode_left} : grounded_from_uncrouch();
        } else if (st.wall && c.wall_jump_timer > 0.0f) {
            chosen = {MovementMode::WallJump, c.mode_left};
        } else {
            chosen = {y < 0.0f ? MovementMode::Rise : MovementMode::Fall, c.mode_left};
        }
    } else if (grounded) {
        if (st.sliding || wave_gripping(c)) {
            chosen = {MovementMode::Slide, x < 0.0f};
        } else if (down) {
            chosen = {MovementMode::Crouch, c.mode_left};
        } else {
            chosen = grounded_from_uncrouch();
        }
    } else {
        chosen = airborne();
    }
    c.mode = chosen.first;
    c.mode_left = chosen.second;
}

} // namespace

} // namespace zoomfray::character::movement

namespace zoomfray::character {

// Aims at no more than 4 units of travel per sub-step: 0.02 s at 500 is 10 units, so 2.5 is
// rounded up to 3. A character at rest still gets one, which keeps the division in sub_steps
// valid; at the cap of 64 the sub-steps grow longer than 4 units.
std::uint32_t sub_step_count(float dt, float speed) {
    const auto count = tallyn::saturating_cast<std::uint32_t>(std::ceil(dt * speed * 0.25f));
    return std::clamp<std::uint32_t>(count, 1, 64);
}

} // namespace zoomfray::character

namespace zoomfray::character::movement {

void sub_steps(Character &c, Step &step) {
    state::CharacterState &st = c.state;
    state::MovementState &m = st.movement;
    const std::optional<state::LandingRule> landing = landing_rule(c, step);
    // A ground jump ends its own step before the sub-steps, so `jumped` still tells the step after it:
    // that step has no corner grip, and a point moving off its edge leaves even where the ground runs
    // on straight past the next vertex.
    const bool grips = m.hold <= 0.0f && st.stun <= 0.0f && !st.steered && !st.jumped && !st.dash.active &&
                       !wave_gripping(c);
    const std::pair<float, float> grip =
        grips ? std::pair{c.settings.corner_grip, c.settings.corner_angle} : std::pair{1.0f, 0.0f};
    st.jumped = false;

    const Vector before = m.movement.velocity;
    // Read before the loop, because the contacts in it may end the dash, and keep_wave has to know
    // that one was running.
    const bool dashed_at_start = st.dash.active || st.dash_brake.has_value();
    const std::uint32_t count = sub_step_count(step.dt, length(before));
    const float h = step.dt / static_cast<float>(count);
    // The order counts: the body turns, is pushed out of what it already overlaps, moves, and is
    // then checked against walls and its own box. sense comes last so that it classifies the final
    // place.
    for (std::uint32_t i = 0; i < count; ++i) {
        salto_turn(c, h);
        if (step.terrain) {
            push_outs(c, *step.terrain, step, landing);
        }
        m.update_transform(h);
        if (step.terrain) {
            wall_checks(c, *step.terrain, step, landing, h, grip);
            box_and_straddle(c, *step.terrain, step, landing);
            sense(c, *step.terrain, step);
        }
    }
    keep_wave(c, step, before, dashed_at_start);
    // The touch was found at the start of the step, while ground and wedging are as the sub-steps
    // left them, so a character that has just landed gets no back slide.
    if (step.touch && !point0_ground(c) && !st.wedged && !c.stand_up &&
        !(st.wall && c.wall_jump_timer > 0.0f)) {
        st.back_slide = step.touch_normal;
    } else {
        st.back_slide.reset();
    }
    choose_mode(c, step);
}

} // namespace zoomfray::character::movement
