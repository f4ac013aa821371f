#pragma once
// The shared skeleton of every fighter: fourteen joints posed by a handful of angles and placed by
// forward kinematics over each fighter's own bone lengths, so one set of motions fits every body.
#include <array>
#include <string_view>

namespace fightergen {

struct Vec {
    float x = 0.0f;
    float y = 0.0f;
};

// Bone lengths and the figure's height, in world units (y down, origin at the feet).
struct Build {
    float height = 32.0f; // top of the head above the feet when standing
    float head_r = 5.0f;
    float neck = 1.0f;
    float torso = 10.0f; // hip to chest
    float thigh = 7.0f;
    float shin = 7.0f;
    float upper_arm = 6.0f;
    float forearm = 6.0f;
    float foot = 3.0f;
    float ankle = 1.0f; // foot joint above the sole
};

// A pose: angles in radians. Legs and arms are measured from straight down, positive turning
// toward the facing (+x); the torso from straight up, positive leaning forward. Offsets are in
// units of a 32-tall body and scale with the fighter.
struct Pose {
    float x = 0.0f;
    float y = 0.0f;
    float lean = 0.0f;
    float head = 0.0f;                                                 // head tilt on top of the lean
    float arm_f = 0.2f, elbow_f = 0.6f, arm_b = -0.1f, elbow_b = 0.5f; // elbow bends fold forward
    float leg_f = 0.1f, knee_f = 0.1f, leg_b = -0.1f, knee_b = 0.1f;   // knee bends fold backward
    float foot_f = 0.0f, foot_b = 0.0f;                                // sole pitch, positive toes up
    bool grounded = true; // dropped so the lowest foot point stands on y = 0
    float squash = 1.0f;  // vertical squash about the ground (puddles)
};

// The joints in document order.
inline constexpr std::array<std::string_view, 14> joint_names{
    "hip",    "chest",  "head",       "elbow_b", "hand_b", "elbow_f",    "hand_f",
    "knee_b", "foot_b", "foot_b_tip", "knee_f",  "foot_f", "foot_f_tip", "neck"};

using Joints = std::array<Vec, joint_names.size()>;

// Standing joints of a pose for a build.
Joints solve(const Build &build, const Pose &pose);

// Joints rounded to hundredths, as written in the documents.
float rounded(float value);

} // namespace fightergen
