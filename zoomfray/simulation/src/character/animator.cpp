// The animator's frame: the clocks of actions and free clips, the requests that start them, the pose of
// the clip with its half turns, then the cross-fade and the springs; and the move onto another document.
#include <zoomfray/character/animator.hpp>

#include <cmath>
#include <utility>

#include <zoomfray/character/animator_pose_source.hpp>

#include "character/animation_math.hpp"
#include "character/animator_choice.hpp"

namespace zoomfray::character::animator {

namespace {

using animation::math::clamp_to;

using animation::AnimationKey;
using animation::MotionSample;
using animation::Pose;
using side::Side;
using K = AnimationKey;

// Keys that `play` runs as a timed action; the others play as free movement.
bool plays_timed(AnimationKey key) {
    // Turn is not listed because turned starts it as a timed action itself.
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
    // At least 1, so a flat or empty rest pose gives no zero height.
    return rest.empty() ? 1.0f : std::fmax(high - low, 1.0f);
}

// Walk and run clips play at the pace of the speed, the others at their own.
float clip_rate(AnimationKey key, float speed) {
    if (key == K::Walk) {
        // A walk at 48 plays at its own pace; 96 would double it but stops at 1.5.
        return clamp_to(speed / 48.0f, 0.5f, 1.5f);
    }
    if (key == K::Run) {
        return clamp_to(speed / 144.0f, 0.7f, 2.5f);
    }
    return 1.0f;
}

} // namespace

Animator::Animator(const vellum::Shapes &shapes, Side side, float attack_time_scale)
    : cancel(&animation::rush_cancels), side(side), attack_time_scale(attack_time_scale) {
    read_document(shapes);
    pose = ShapePoses(shapes).pose(side, K::Idle, 0.0f);
    display_pose = pose;
}

// Everything kept here depends on the document's points and clips, so it must run again when the
// document changes, as retarget does. The rates and springs are laid out by the document's point
// names.
void Animator::read_document(const vellum::Shapes &shapes) {
    const ShapePoses poses(shapes);
    const auto names = poses.point_names();
    auto [point_rates, point_springs] = layout(names);
    rates = std::move(point_rates);
    springs = std::move(point_springs);
    // lookup offers no substitute for Turn, so a length above 0 means a real turn clip; without
    // one, turned plays Brake.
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
    // A given duration sets when a timed action ends, not the clip's own length.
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
        // Drops an attack asked for earlier, which would otherwise start in the middle of the
        // turn.
        queued.reset();
        return true;
    });
}

void Animator::start_jump(const vellum::Shapes &shapes, Side to_side, AnimationKey to_key) {
    // A running action that may not be interrupted keeps its clip; the jump itself is not
    // affected, as only the animation is refused.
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

// The clocks and the choice of clip come first, since the target pose depends on them. The
// cross-fade alters the target in place, and pose is stored before the springs move display_pose,
// so spring motion does not feed into the pose that retarget carries over.
void Animator::update(const vellum::Shapes &shapes, const MotionSample &motion, float forward_speed,
                      float up_speed, float dt) {
    around(shapes, [&] { advance(shapes, motion, dt); });
    Pose target = target_pose(shapes);
    cross_fade(target, dt);
    pose = target;
    display_pose = std::move(target);
    step_springs(springs, forward_speed, up_speed, dt, display_pose);
}

void Animator::advance(const vellum::Shapes &shapes, const MotionSample &motion, float dt) {
    // Measured for the clip that is running now, before a queued attack or the choice can change
    // it.
    const float length = ShapePoses(shapes).length(side, key);
    bool interrupt = action != ActionKind::Free && interruptible;
    // An interruptible action goes on only while the character stands and keeps facing its side.
    if (interrupt) {
        const bool standing = motion.grounded && !motion.dashing && !motion.crouching;
        if (!standing || standing_choice(motion, side).side != side) {
            action = ActionKind::Free;
        }
    }
    if (action == ActionKind::Free) {
        time += clip_rate(key, std::fabs(motion.speed)) * dt;
    } else {
        time += dt;
        // The clock has already moved, so a queued attack sees the current phase. It is asked
        // before the end is tested and thus gets a chance in the final step; after that, the
        // request is dropped.
        if (start_queued() || time < total) {
            return;
        }
        action = ActionKind::Free;
        queued.reset();
        interrupt = false;
    }
    choose(motion, length, interrupt, dt);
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
        // side already holds the new side, so the first half flips it back. With a total of 0.2
        // and a clip of 0.5, t 0.05 shows the old side at 0.25 and t 0.15 the new side at 0.25;
        // both reach 0.5 in the middle.
        const bool first_half = t < m;
        const Side sampled = first_half ? side::flip(side) : side;
        const float u = first_half ? t : std::fmax(big_t - t, 0.0f);
        float at = length * std::fmin(u, m) / m;
        for (const auto &cut : turn_cuts) {
            if (cut.side == sampled && cut.start < at && at < cut.end) {
                // A time inside a cut moves to the nearer end, so no half-blended pose of a jump
                // is shown: with a cut from 0.1 to 0.2, 0.12 becomes 0.1.
                at = at - cut.start < cut.end - at ? cut.start : cut.end;
                break;
            }
        }
        return poses.pose(sampled, K::Turn, at);
    }
    if (big_t > 0.0f) {
        // Stretches the clip over the action: halfway through the total shows the middle of the
        // clip.
        return poses.pose(side, key, length > 0.0f ? t * length / big_t : 0.0f);
    }
    return poses.pose(side, key, t);
}

// Carries the current pose over by point name, because the same point can have another index in
// the new document. Points without a match start at their rest position.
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
    // Must follow the loop, which still reads pose in the old document's order. The blend then
    // starts from the kept points, so the figure does not jump.
    read_document(new_shapes);
    blend = Blend{kept, 0.1f, false, 0.0f};
    pose = kept;
    display_pose = std::move(kept);
}

} // namespace zoomfray::character::animator
