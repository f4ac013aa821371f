#pragma once
// A fighter's pose animator: picks the clip (a key and a side) from requests and the motion, runs
// its clock, keeps attacks in their phases, buffers one attack request, cross-fades whenever the clip
// changes, adds the spring chains and fades over to another document when the fighter changes form.
#include <cstdint>
#include <optional>
#include <type_traits>
#include <vector>

#include <quadrel/vector.hpp>
#include <vellum/shapes.hpp>

#include <zoomfray/character/animation.hpp>
#include <zoomfray/character/animation_key.hpp>
#include <zoomfray/character/animation_motion.hpp>
#include <zoomfray/character/animator_attack.hpp>
#include <zoomfray/character/animator_springs.hpp>
#include <zoomfray/side.hpp>

namespace zoomfray::character::animator {

enum class ActionKind : std::uint8_t { Timed = 0, Attack = 1, Free = 2 };

struct Blend {
    animation::Pose from; // the pose when the clip changed
    float duration = 0.0f;
    bool sine = false; // sine weight instead of smoothstep
    float elapsed = 0.0f;
};

struct QueuedAttack {
    float scale = 1.0f;
    animation::AnimationKey key = animation::AnimationKey::Punch;
    side::Side side = side::Side::Right;
};

// Windup, active and recovery seconds of an attack at scale 1; zeros for keys that are no attack.
struct AttackPhases {
    float windup = 0.0f;
    float active = 0.0f;
    float recovery = 0.0f;
};
AttackPhases attack_phases(animation::AnimationKey key);

class Animator {
public:
    using AnimationKey = animation::AnimationKey;
    using Side = side::Side;

    // Idle on `side` at time 0, free, with the rush-only cancel rule.
    Animator(const vellum::Shapes &shapes, Side side, float attack_time_scale);

    // Starts the key as a timed action (attacks and situation keys) or as free movement.
    void play(const vellum::Shapes &shapes, Side side, AnimationKey key);
    // As `play`, running for `duration` seconds.
    void play_for(const vellum::Shapes &shapes, Side side, AnimationKey key, float duration);
    // A turn (a brake without a turn animation) as a timed action of `duration`; drops a buffered attack.
    bool turned(const vellum::Shapes &shapes, Side side, float duration);
    // Jump and wall jump start only when no action runs or the running one is interruptible.
    void jumped(const vellum::Shapes &shapes, Side side);
    void wall_jumped(const vellum::Shapes &shapes, Side side);
    // Asks the cancel rule; a request refused during an attack waits in the queue. True when an
    // attack started.
    bool attack(const vellum::Shapes &shapes, AnimationKey key, Side side, float scale);

    // The running attack; none when no attack runs.
    std::optional<AttackState> attack_state() const;

    // One frame.
    void update(const vellum::Shapes &shapes, const animation::MotionSample &motion, float forward_speed,
                float up_speed, float dt);

    // Sets up the cross-fade after the clip fields changed from the given clip and time.
    void switched(const vellum::Shapes &shapes, Side old_side, AnimationKey old_key, float old_time);

    // Remembers the clip and time, runs `operation` and then calls `switched`.
    template <class Operation> decltype(auto) around(const vellum::Shapes &shapes, Operation &&operation) {
        const Side old_side = side;
        const AnimationKey old_key = key;
        const float old_time = time;
        if constexpr (std::is_void_v<decltype(operation())>) {
            operation();
            switched(shapes, old_side, old_key, old_time);
        } else {
            auto result = operation();
            switched(shapes, old_side, old_key, old_time);
            return result;
        }
    }

    // Moves onto another document, keeping the positions of points of the same name.
    void retarget(const vellum::Shapes &old_shapes, const vellum::Shapes &new_shapes);

    std::vector<float> rates;
    std::vector<Spring> springs;
    animation::Pose pose;         // blended, without spring offsets
    animation::Pose display_pose; // what is drawn
    std::vector<TurnCut> turn_cuts;
    std::optional<Blend> blend;
    std::optional<float> timed_turn;
    ActionKind action = ActionKind::Free;
    float windup = 0.0f;
    float active = 0.0f;
    float recovery = 0.0f;
    float total = 0.0f;
    bool interruptible = false;
    std::optional<QueuedAttack> queued;
    CancelRule cancel = nullptr;
    float time = 0.0f;
    float idle_time = 0.0f;
    Side side = Side::Right;
    AnimationKey key = AnimationKey::Idle;
    bool has_turn = false;
    bool has_half_turn = false;
    std::uint8_t idle_variant = 0;
    float height = 1.0f;
    float attack_time_scale = 1.0f;

private:
    void start_play(const vellum::Shapes &shapes, Side to_side, AnimationKey to_key,
                    std::optional<float> duration);
    void start_attack(AnimationKey chosen, Side to_side, float scale);
    void start_jump(const vellum::Shapes &shapes, Side to_side, AnimationKey to_key);
    // Runs the clock of the action or the free clip; picks the clip when no action runs on.
    void advance(const vellum::Shapes &shapes, const animation::MotionSample &motion, float dt);
    // Starts the buffered attack once no attack runs or the running one is in recovery, if the cancel
    // rule lets it; true when it started.
    bool start_queued();
    void choose(const animation::MotionSample &motion, float length, bool interrupt, float dt);
    // Mixes the pose of the clip change into `target` while the cross-fade runs.
    void cross_fade(animation::Pose &target, float dt);
    AttackPhase phase_at(float at) const;
    std::optional<AnimationKey> ask(std::optional<AttackState> state, AnimationKey requested) const;
    animation::Pose target_pose(const vellum::Shapes &shapes) const;
    void read_document(const vellum::Shapes &shapes);
};

} // namespace zoomfray::character::animator
