#pragma once
// Finding a key's animation in a fighter's shape document and sampling poses from it, with the small
// formulas the animator and the drawing share: the default cancel rule, trail ghosts, the salto tilt.
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include <quadrel/vector.hpp>
#include <vellum/shapes.hpp>

#include <zoomfray/character/animation_key.hpp>
#include <zoomfray/character/animator_attack.hpp>
#include <zoomfray/side.hpp>

namespace zoomfray::character::animation {

using Pose = std::vector<quadrel::vector::Vector>;

// An animation of a document with the name it was found under.
struct Found {
    std::string_view name;
    const vellum::Animation *animation = nullptr;
};

// The document's animation for the key and side, by the fallback chain: "{key}_{side}"; for Turn
// nothing else; "{fallback}_{side}"; the bare key name; "idle_{side}"; "idle". Each name is looked
// up directly in the map.
std::optional<Found> lookup(const vellum::Shapes &shapes, side::Side side, AnimationKey key);
const vellum::Animation *find(const vellum::Shapes &shapes, side::Side side, AnimationKey key);

// The sum of the frame durations; 0 without frames.
float animation_length(const vellum::Animation &animation);

// The pose at a time: looping (hold false) or clamped to the animation and held on its last frame.
// Frames blend into the next by smoothstep; an animation without a positive length gives the rest pose.
Pose sample(const vellum::Shapes &shapes, const vellum::Animation &animation, float time, bool hold);

// A time range [start, end) of an animation.
struct Cut {
    float start = 0.0f;
    float end = 0.0f;
    friend bool operator==(const Cut &, const Cut &) = default;
};

// Every frame whose move to the next frame is faster than 2000 units per second, in frame order.
std::vector<Cut> hard_cuts(const vellum::Shapes &shapes, const vellum::Animation &animation);

// The default cancel rule: any attack while none runs, else only a rush out of another attack's
// active or recovery phase.
std::optional<AnimationKey> rush_cancels(std::optional<animator::AttackState> state, AnimationKey requested);

struct Ghost {
    float time_offset = 0.0f; // seconds, negative: the ghost shows the past
    float opacity = 0.0f;
};

// Trail ghost 1 to 6 at a speed; none below speed 64 and for other indices.
std::optional<Ghost> trail_ghost(unsigned index, float speed);

// The salto's tilt in radians at a progress: it grows to 0.35 × amount at 0.35 and eases back to 0 at 1.
float salto_lag(float amount, float progress);

} // namespace zoomfray::character::animation
