#include <zoomfray/character/animator.hpp>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>

#include <zoomfray/character/animator_pose_source.hpp>

#include "character/animation_math.hpp"

namespace zoomfray::character::animator {

namespace {

using animation::math::clamp_to;
using animation::math::largest_move;
using animation::math::smoothstep;

using animation::AnimationKey;
using animation::MotionSample;
using animation::Pose;
using side::Side;
using K = AnimationKey;

bool one_of(AnimationKey key, std::initializer_list<AnimationKey> keys) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

bool is_idle(AnimationKey key) {
    return one_of(key, {K::Idle, K::IdleLook, K::IdleStretch});
}

// Keys that `play` runs as a timed action; the others play as free movement.
bool plays_timed(AnimationKey key) {
    return animation::is_attack(key) ||
           one_of(key, {K::Hurt, K::Win, K::Transform, K::Salto, K::LayerBack, K::LayerFront});
}

float rest_height(const Pose &rest) {
    float low = INFINITY;
    float high = -INFINITY;
    for (const auto &p : rest) {
        low = std::fmin(low, p.y);
        high = std::fmax(high, p.y);
    }
    return rest.empty() ? 1.0f : std::fmax(high - low, 1.0f);
}

struct Choice {
    AnimationKey key;
    Side side;
};

// The side of the signed speed: Left when negative.
Side speed_side(float speed) {
    return speed < 0.0f ? Side::Left : Side::Right;
}

// The clip of a grounded character standing up (not crouching, not dashing).
Choice standing_choice(const MotionSample &motion, Side current) {
    const float s = std::fabs(motion.speed);
    const Side m = speed_side(motion.speed);
    if (!motion.wanted_side) {
        if (s >= 96.0f) {
            return {K::Run, m};
        }
        if (s > 4.0f) {
            return {K::Walk, m};
        }
        return {K::Idle, current};
    }
    const Side v = *motion.wanted_side;
    if (s > 64.0f && v != m) {
        return {K::Brake, m};
    }
    if (s < 96.0f) {
        return {K::Walk, v}; // a held direction walks even at speed 0
    }
    return {K::Run, m};
}

Choice locomotion_choice(const MotionSample &motion, Side current) {
    const float s = std::fabs(motion.speed);
    const Side m = speed_side(motion.speed);
    if (motion.dashing) {
        return {K::Dash, motion.speed == 0.0f ? current : m};
    }
    if (!motion.grounded && motion.wall_side && !(motion.vertical > 0.0f)) {
        return {K::WallSlide, side::flip(*motion.wall_side)};
    }
    if (!motion.grounded) {
        return {motion.vertical > 0.0f ? K::Jump : K::Fall, motion.wanted_side.value_or(current)};
    }
    if (motion.crouching) {
        if (s > 64.0f) {
            return {K::Slide, m};
        }
        return {K::Crouch, motion.wanted_side.value_or(current)};
    }
    return standing_choice(motion, current);
}

struct Fade {
    float same_side = 0.1f;
    float side_change = 0.12f;
    std::optional<float> start;
    bool sine = false;
};

constexpr Fade plain(float same_side, float side_change) {
    return Fade{same_side, side_change, std::nullopt, false};
}
constexpr Fade sine_fade(float same_side, float side_change) {
    return Fade{same_side, side_change, std::nullopt, true};
}

// Fade lengths of a clip change from key `o` to key `n`, by the first matching row.
Fade fade_for(AnimationKey n, AnimationKey o) {
    const bool n_attack = animation::is_attack(n);
    const bool o_attack = animation::is_attack(o);
    const bool same_class = n == o || (n_attack && o_attack);
    if (same_class && n_attack) {
        return sine_fade(0.07f, 0.12f);
    }
    if (same_class) {
        return plain(0.12f, 0.12f);
    }
    if (n == K::Land) {
        if (one_of(o, {K::WallSlide, K::Jump, K::Fall, K::WallJump})) {
            return plain(0.08f, 0.12f);
        }
        return o_attack ? plain(0.12f, 0.12f) : plain(0.1f, 0.12f);
    }
    if (n == K::Hurt) {
        return plain(0.08f, 0.12f);
    }
    if (o == K::Turn) {
        if (one_of(n, {K::Idle, K::Walk, K::Run, K::Brake})) {
            return plain(0.08f, 0.12f);
        }
        if (one_of(n, {K::Jump, K::WallJump, K::Dash})) {
            return plain(0.09f, 0.12f);
        }
        if (n == K::Win) {
            return plain(0.15f, 0.15f);
        }
        if (n_attack) {
            return sine_fade(0.07f, 0.12f);
        }
        return plain(0.1f, 0.12f);
    }
    if (n == K::Turn) {
        return plain(0.1f, 0.12f);
    }
    if (one_of(n, {K::Jump, K::Dash})) {
        return plain(0.09f, 0.12f);
    }
    if (n == K::WallJump) {
        return o == K::WallSlide ? Fade{0.08f, 0.12f, 0.03f, true} : plain(0.09f, 0.12f);
    }
    if (n_attack) {
        return sine_fade(0.07f, 0.12f);
    }
    if (is_idle(o)) {
        if (is_idle(n)) {
            return plain(0.25f, 0.25f);
        }
        if (one_of(n, {K::Walk, K::Run, K::Win})) {
            return plain(0.15f, 0.15f);
        }
        return plain(0.1f, 0.12f);
    }
    if (one_of(o, {K::Jump, K::Fall})) {
        if (one_of(n, {K::WallSlide, K::Fall})) {
            return plain(0.12f, 0.12f);
        }
        if (n == K::Win) {
            return plain(0.15f, 0.15f);
        }
        return plain(0.1f, 0.12f);
    }
    if (o_attack) {
        return plain(0.12f, 0.12f);
    }
    if (n == K::Idle && one_of(o, {K::Walk, K::Run})) {
        return plain(0.15f, 0.15f);
    }
    if (n == K::Win) {
        return plain(0.15f, 0.15f);
    }
    return plain(0.1f, 0.12f);
}

bool is_gait(AnimationKey key) {
    return one_of(key, {K::Walk, K::Run, K::Brake});
}

} // namespace

AttackPhases attack_phases(AnimationKey key) {
    switch (key) {
    case K::Punch:
        return {0.08f, 0.08f, 0.18f};
    case K::Kick:
        return {0.1f, 0.1f, 0.24f};
    case K::Launcher:
        return {0.14f, 0.1f, 0.3f};
    case K::Aerial:
        return {0.06f, 0.16f, 0.2f};
    case K::Rush:
        return {0.04f, 0.32f, 0.16f};
    case K::Cross:
        return {0.07f, 0.07f, 0.16f};
    case K::Finisher:
        return {0.1f, 0.1f, 0.28f};
    case K::Spike:
        return {0.08f, 0.1f, 0.22f};
    case K::Special:
        return {0.12f, 0.08f, 0.26f};
    case K::SpecialSide:
        return {0.08f, 0.2f, 0.22f};
    case K::SpecialUp:
        return {0.06f, 0.18f, 0.3f};
    case K::SpecialDown:
        return {0.1f, 0.16f, 0.28f};
    default:
        return {};
    }
}

Animator::Animator(const vellum::Shapes &shapes, Side side, float attack_time_scale)
    : cancel(&animation::rush_cancels), side(side), attack_time_scale(attack_time_scale) {
    read_document(shapes);
    pose = ShapePoses(shapes).pose(side, K::Idle, 0.0f);
    display_pose = pose;
}

void Animator::read_document(const vellum::Shapes &shapes) {
    const ShapePoses poses(shapes);
    const auto names = poses.point_names();
    auto [point_rates, point_springs] = layout(names);
    rates = std::move(point_rates);
    springs = std::move(point_springs);
    has_turn = poses.length(Side::Right, K::Turn) > 0.0f;
    has_half_turn = animator::has_half_turn(shapes);
    height = rest_height(poses.rest_pose());
    turn_cuts = has_half_turn ? animator::turn_cuts(shapes) : std::vector<TurnCut>{};
}

void Animator::start_play(const vellum::Shapes &shapes, Side to_side, AnimationKey to_key,
                          std::optional<float> duration) {
    const float length = ShapePoses(shapes).length(to_side, to_key);
    side = to_side;
    key = to_key;
    time = 0.0f;
    if (plays_timed(to_key)) {
        action = ActionKind::Timed;
    } else {
        action = ActionKind::Free;
        idle_time = 0.0f;
    }
    total = duration.value_or(length);
    interruptible = false;
}

void Animator::play(const vellum::Shapes &shapes, Side to_side, AnimationKey to_key) {
    around(shapes, [&] { start_play(shapes, to_side, to_key, std::nullopt); });
}

void Animator::play_for(const vellum::Shapes &shapes, Side to_side, AnimationKey to_key, float duration) {
    around(shapes, [&] { start_play(shapes, to_side, to_key, duration); });
}

bool Animator::turned(const vellum::Shapes &shapes, Side to_side, float duration) {
    return around(shapes, [&] {
        side = to_side;
        key = has_turn ? K::Turn : K::Brake;
        time = 0.0f;
        idle_time = 0.0f;
        action = ActionKind::Timed;
        total = duration;
        interruptible = false;
        queued.reset();
        return true;
    });
}

void Animator::start_jump(const vellum::Shapes &shapes, Side to_side, AnimationKey to_key) {
    if (action != ActionKind::Free && !interruptible) {
        return;
    }
    around(shapes, [&] {
        action = ActionKind::Free;
        side = to_side;
        key = to_key;
        time = 0.0f;
    });
}

void Animator::jumped(const vellum::Shapes &shapes, Side to_side) {
    start_jump(shapes, to_side, K::Jump);
}

void Animator::wall_jumped(const vellum::Shapes &shapes, Side to_side) {
    start_jump(shapes, to_side, K::WallJump);
}

std::optional<AnimationKey> Animator::ask(std::optional<AttackState> state, AnimationKey requested) const {
    return (cancel != nullptr ? cancel : &animation::rush_cancels)(state, requested);
}

bool Animator::attack(const vellum::Shapes &shapes, AnimationKey requested, Side to_side, float scale) {
    return around(shapes, [&] {
        std::optional<AnimationKey> chosen;
        if (action == ActionKind::Attack && animation::is_attack(key)) {
            chosen = ask(attack_state(), requested);
            if (!chosen) {
                queued = QueuedAttack{scale, requested, to_side};
                return false;
            }
        } else if (action == ActionKind::Free || interruptible || key == K::LayerBack ||
                   key == K::LayerFront || (key == K::Transform && time >= 0.4f * total)) {
            chosen = ask(std::nullopt, requested);
            if (!chosen) {
                return false;
            }
        } else {
            return false; // a timed action such as hurt, win, salto or a turn runs
        }
        start_attack(*chosen, to_side, scale);
        return true;
    });
}

void Animator::start_attack(AnimationKey chosen, Side to_side, float scale) {
    queued.reset();
    side = to_side;
    key = chosen;
    time = 0.0f;
    action = ActionKind::Attack;
    const auto phases = attack_phases(chosen);
    windup = phases.windup * scale;
    active = phases.active * scale;
    recovery = phases.recovery * scale;
    total = windup + active + recovery;
    interruptible = false;
}

AttackPhase Animator::phase_at(float at) const {
    if (at < windup) {
        return AttackPhase::Windup;
    }
    return at < windup + active ? AttackPhase::Active : AttackPhase::Recovery;
}

std::optional<AttackState> Animator::attack_state() const {
    if (action != ActionKind::Attack || !animation::is_attack(key)) {
        return std::nullopt;
    }
    return AttackState{time, key, phase_at(time), side};
}

void Animator::update(const vellum::Shapes &shapes, const MotionSample &motion, float forward_speed,
                      float up_speed, float dt) {
    const ShapePoses poses(shapes);
    const float s = std::fabs(motion.speed);
    const float length = poses.length(side, key);
    float rate = 1.0f;
    if (key == K::Walk) {
        rate = clamp_to(s / 48.0f, 0.5f, 1.5f);
    } else if (key == K::Run) {
        rate = clamp_to(s / 144.0f, 0.7f, 2.5f);
    }
    const Side old_side = side;
    const AnimationKey old_key = key;
    const float old_time = time;
    bool interrupt = action != ActionKind::Free && interruptible;

    // An interruptible action goes on only while the character stands and keeps facing its side.
    bool running = action != ActionKind::Free;
    if (running && interruptible) {
        const bool standing = motion.grounded && !motion.dashing && !motion.crouching;
        if (!standing || standing_choice(motion, side).side != side) {
            action = ActionKind::Free;
            running = false;
        }
    }

    bool choose_clip = true;
    if (running) {
        time += dt;
        bool started = false;
        if (queued) {
            const bool attacking = action == ActionKind::Attack && animation::is_attack(key);
            if (!attacking || phase_at(time) == AttackPhase::Recovery) {
                const QueuedAttack request = *queued;
                queued.reset();
                const auto chosen = ask(attacking ? attack_state() : std::nullopt, request.key);
                if (chosen) {
                    start_attack(*chosen, request.side, request.scale);
                    started = true;
                }
            }
        }
        if (started || time < total) {
            choose_clip = false;
        } else {
            action = ActionKind::Free;
            queued.reset();
            interrupt = false;
        }
    } else {
        time += rate * dt;
    }
    if (choose_clip) {
        choose(motion, length, interrupt, dt);
    }
    switched(shapes, old_side, old_key, old_time);

    Pose target = target_pose(shapes);
    if (blend) {
        blend->elapsed += dt;
        const std::size_t n = std::min({blend->from.size(), target.size(), rates.size()});
        const float d = std::fmax(blend->duration, 0.0001f);
        bool done = true;
        for (std::size_t i = 0; i < n; ++i) {
            const float x = blend->elapsed * rates[i] / d;
            const float u = clamp_to(x, 0.0f, 1.0f);
            const float w = blend->sine ? std::sin(u * std::numbers::pi_v<float> / 2.0f) : smoothstep(u);
            target[i] = blend->from[i] * (1.0f - w) + target[i] * w;
            done = done && x >= 1.0f;
        }
        if (done || n == 0) {
            blend.reset();
        }
    }
    pose = target;
    display_pose = std::move(target);
    step_springs(springs, forward_speed, up_speed, dt, display_pose);
}

void Animator::choose(const MotionSample &motion, float length, bool interrupt, float dt) {
    auto [k, w] = locomotion_choice(motion, side);
    const AnimationKey old_key = key;

    if (!motion.dashing && motion.grounded && one_of(old_key, {K::WallSlide, K::Jump, K::Fall}) &&
        one_of(k, {K::Idle, K::Walk, K::Crouch})) {
        k = K::Land;
    }
    bool timed = false;
    if (has_turn && one_of(k, {K::Walk, K::Run}) && !motion.dashing && motion.grounded && !motion.crouching &&
        w != side && (is_idle(old_key) || one_of(old_key, {K::Walk, K::Run, K::Brake, K::Turn}))) {
        k = K::Turn;
        timed = timed_turn.has_value() && (interrupt || is_idle(old_key));
    }

    const auto apply = [&](bool reset_idle) {
        if (reset_idle) {
            idle_time = 0.0f;
        }
        if (timed) {
            side = w;
            key = K::Turn;
            action = ActionKind::Timed;
            total = *timed_turn;
            interruptible = true;
            queued.reset();
            time = 0.0f;
            idle_time = 0.0f;
            return;
        }
        if (w == side && k == key && !animation::is_attack(key)) {
            return;
        }
        side = w;
        key = k;
        time = 0.0f;
    };
    const auto idle_rule = [&] {
        idle_time += dt;
        if (idle_time > 5.0f) {
            side = w;
            key = idle_variant % 2 == 0 ? K::IdleLook : K::IdleStretch;
            ++idle_variant;
            time = 0.0f;
            idle_time = 0.0f;
            return;
        }
        apply(false);
    };

    const bool still_running = animation::holds_last_frame(old_key) && old_key != K::Jump && length > time;
    if (still_running) {
        if (k == K::Idle) {
            return;
        }
        const bool goes_on = (old_key == K::Turn && w == side && one_of(k, {K::Walk, K::Run})) ||
                             (old_key == K::WallJump && one_of(k, {K::Jump, K::Fall})) ||
                             (old_key == K::Dash && k == K::Fall);
        if (!goes_on) {
            apply(true);
        }
        return;
    }
    if (k == K::Idle) {
        idle_rule();
        return;
    }
    if (old_key == K::Jump && k == K::Jump) {
        side = w; // the clock goes on
        return;
    }
    apply(true);
}

Pose Animator::target_pose(const vellum::Shapes &shapes) const {
    const ShapePoses poses(shapes);
    if (key != K::Turn || action == ActionKind::Free) {
        return poses.pose(side, key, time);
    }
    const float big_t = total;
    const float t = time;
    const float length = poses.length(side, K::Turn);
    if (has_half_turn && big_t > 0.0f && length > 0.0f) {
        // The old side's turn forward to the middle pose, then the new side's turn back from it.
        const float m = big_t / 2.0f;
        const bool first_half = t < m;
        const Side sampled = first_half ? side::flip(side) : side;
        const float u = first_half ? t : std::fmax(big_t - t, 0.0f);
        float at = length * std::fmin(u, m) / m;
        for (const auto &cut : turn_cuts) {
            if (cut.side == sampled && cut.start < at && at < cut.end) {
                at = at - cut.start < cut.end - at ? cut.start : cut.end;
                break;
            }
        }
        return poses.pose(sampled, K::Turn, at);
    }
    if (big_t > 0.0f) {
        return poses.pose(side, key, length > 0.0f ? t * length / big_t : 0.0f);
    }
    return poses.pose(side, key, t);
}

void Animator::switched(const vellum::Shapes &shapes, Side old_side, AnimationKey old_key, float old_time) {
    const bool same_class = key == old_key || (animation::is_attack(key) && animation::is_attack(old_key));
    const bool same_side = side == old_side;
    if (same_class && same_side && (!animation::is_attack(key) || key == old_key)) {
        return;
    }
    if (key == K::Turn && action != ActionKind::Free && is_idle(old_key) && !same_side && interruptible) {
        blend.reset(); // a timed turn from standing starts without a fade
        return;
    }
    const ShapePoses poses(shapes);
    const Fade fade = fade_for(key, old_key);
    const float f = same_side ? fade.same_side : fade.side_change;
    const bool sine = fade.sine && same_side;

    bool phase_matched = false;
    if (is_gait(key) && is_gait(old_key)) {
        const float old_length = poses.length(old_side, old_key);
        if (old_length > 0.0f) {
            const float cycles = old_time / old_length;
            time = (cycles - std::trunc(cycles)) * poses.length(side, key);
            phase_matched = true;
        }
    }
    if (!phase_matched && fade.start) {
        time = *fade.start;
    }

    const float distance = largest_move(poses.pose(side, key, time), pose);
    float duration = std::max(f, distance / (4.0f * height));
    if (std::isnan(duration)) {
        duration = f;
    }
    blend = Blend{pose, duration, sine, 0.0f};
}

void Animator::retarget(const vellum::Shapes &old_shapes, const vellum::Shapes &new_shapes) {
    const Pose rest = new_shapes.base_points();
    Pose kept;
    kept.reserve(new_shapes.points.size());
    std::size_t j = 0;
    for (const auto &[name, position] : new_shapes.points) {
        const auto old_index = vellum::index_of(old_shapes.points, name);
        if (old_index && *old_index < pose.size()) {
            kept.push_back(pose[*old_index]);
        } else {
            kept.push_back(j < rest.size() ? rest[j] : position);
        }
        ++j;
    }
    read_document(new_shapes);
    blend = Blend{kept, 0.1f, false, 0.0f};
    pose = kept;
    display_pose = std::move(kept);
}

} // namespace zoomfray::character::animator
