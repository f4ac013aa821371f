#pragma once
// Every animation key a fighter needs, as key frames of the shared skeleton. Attack frames land on
// the fixed phase lengths (windup, active, recovery) times the fighter's attack time scale: the
// first frame is the anticipation, the strike is reached when the active window opens and held
// through it, and the last frame returns to the guard as recovery ends.
#include <string>
#include <string_view>
#include <vector>

#include <fightergen/skeleton.hpp>

namespace fightergen {

// How a fighter moves, beyond its bones.
struct MotionStyle {
    bool kicker = false; // leads with the legs: punches become snap kicks
    bool floaty = false; // drifts: falls with arms spread, lands softly
    bool puddle = false; // melts: crouch and slide flatten into a puddle
    float stance = 1.0f; // how wide the legs stand
    float bounce = 1.0f; // how much the hips bob in the run
};

struct KeyFrame {
    Pose pose;
    float duration = 0.0f;
};

struct Clip {
    std::string name; // the document name without its side
    bool loops = false;
    std::string note; // one line on what the clip shows
    std::vector<KeyFrame> frames;
};

// The rest pose: the first frame of idle.
Pose rest_pose(const MotionStyle &style);

// All 33 clips in key order; attack phases scaled by attack_time_scale.
std::vector<Clip> clips(const MotionStyle &style, float attack_time_scale);

} // namespace fightergen
