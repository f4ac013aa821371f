// The animator's cross-fades: how long a clip change fades by the keys it goes between, the gait's
// phase kept across walk, run and brake, and the blend of the old pose into the new clip's.
#include <algorithm>
#include <cmath>
#include <numbers>

#include <zoomfray/character/animator.hpp>
#include <zoomfray/character/animator_pose_source.hpp>

#include "character/animation_math.hpp"
#include "character/animator_choice.hpp"

namespace zoomfray::character::animator {

namespace {

using animation::math::clamp_to;
using animation::math::largest_move;
using animation::math::smoothstep;

using animation::AnimationKey;
using animation::Pose;
using side::Side;
using K = AnimationKey;

// Fade lengths in seconds, chosen by whether the side changes. A set start replaces the new clip's
// time, and sine asks for the quarter-sine curve instead of smoothstep.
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
    // Two different attacks count as one class, so a combo step takes the first row below.
    const bool same_class = n == o || (n_attack && o_attack);
    if (same_class && n_attack) {
        return sine_fade(0.07f, 0.12f);
    }
    if (same_class) {
        return plain(0.12f, 0.12f);
    }
    // The rows depend on their order: Land and Hurt come before the Turn rows, so a turn cut by
    // either uses their lengths.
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
        // The only row with a start: a jump off a wall slide enters its clip 0.03 seconds in.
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
    // The new key is not an attack here, since attacks have returned above; this is the way out of
    // an attack.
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

// Runs after key, side and time have changed and compares them with the old values. An unchanged
// key and side return early, so a restarted attack gets no new fade, while a different attack on
// the same side does.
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
    // A change of side uses smoothstep even where the row asks for sine.
    const bool sine = fade.sine && same_side;

    bool phase_matched = false;
    // Walk, Run and Brake keep their phase so the feet do not jump. At 1.5 seconds of a 0.6 second
    // clip, 2.5 cycles have passed; the half cycle puts a 0.8 second clip at 0.4.
    if (is_gait(key) && is_gait(old_key)) {
        const float old_length = poses.length(old_side, old_key);
        // A missing clip has length 0; the check avoids dividing by it and leaves the time as it
        // was.
        if (old_length > 0.0f) {
            const float cycles = old_time / old_length;
            time = (cycles - std::trunc(cycles)) * poses.length(side, key);
            phase_matched = true;
        }
    }
    if (!phase_matched && fade.start) {
        time = *fade.start;
    }

    // Measured after time has been settled above, since the distance must refer to the pose the
    // new clip really starts in.
    const float distance = largest_move(poses.pose(side, key, time), pose);
    // Large pose changes stretch the fade so that the farthest point averages at most 4 heights
    // per second. With height 50 and a distance of 40, 40 / 200 = 0.2 seconds replaces a table
    // value of 0.1.
    float duration = std::max(f, distance / (4.0f * height));
    if (std::isnan(duration)) {
        duration = f;
    }
    // Replaces a fade still under way and starts from pose as it stands, which avoids a snap back
    // to the older clip.
    blend = Blend{pose, duration, sine, 0.0f};
}

// Mixes the stored old pose into target point by point, in place, and drops the blend once it has
// no more effect.
void Animator::cross_fade(Pose &target, float dt) {
    if (!blend) {
        return;
    }
    blend->elapsed += dt;
    // Limits the loop to the shortest of the three lists; points beyond it keep the new clip's
    // position.
    const std::size_t n = std::min({blend->from.size(), target.size(), rates.size()});
    // The floor keeps a zero duration from dividing by zero; such a fade ends almost at once.
    const float d = std::fmax(blend->duration, 0.0001f);
    bool done = true;
    for (std::size_t i = 0; i < n; ++i) {
        // The rate lets some points arrive earlier: at rate 1.25 a point ends a 0.1 second fade
        // after 0.08 seconds.
        const float x = blend->elapsed * rates[i] / d;
        const float u = clamp_to(x, 0.0f, 1.0f);
        const float w = blend->sine ? std::sin(u * std::numbers::pi_v<float> / 2.0f) : smoothstep(u);
        target[i] = blend->from[i] * (1.0f - w) + target[i] * w;
        // The slowest point decides. By then each weight is 1 and target is purely the new clip,
        // so removing the blend causes no jump.
        done = done && x >= 1.0f;
    }
    if (done || n == 0) {
        blend.reset();
    }
}

} // namespace zoomfray::character::animator
