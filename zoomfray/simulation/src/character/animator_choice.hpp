#pragma once
// The clip that free movement asks for, and the key groups the animator's stages test.
#include <algorithm>
#include <initializer_list>

#include <zoomfray/character/animation_key.hpp>
#include <zoomfray/character/animation_motion.hpp>
#include <zoomfray/side.hpp>

namespace zoomfray::character::animator {

inline bool one_of(animation::AnimationKey key, std::initializer_list<animation::AnimationKey> keys) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

inline bool is_idle(animation::AnimationKey key) {
    using K = animation::AnimationKey;
    return one_of(key, {K::Idle, K::IdleLook, K::IdleStretch});
}

struct Choice {
    animation::AnimationKey key;
    side::Side side;
};

// The clip of a grounded character standing up (not crouching, not dashing).
Choice standing_choice(const animation::MotionSample &motion, side::Side current);

// The clip of the motion: a dash, a wall slide, a jump or fall, a slide or crouch, else standing up.
Choice locomotion_choice(const animation::MotionSample &motion, side::Side current);

} // namespace zoomfray::character::animator
