/*
 * Turns a Build (limb lengths) and a Pose (angles and offsets) into joint positions by walking
 * outwards from the hip, each joint being its parent plus a direction times a length. Y grows
 * downwards and the floor is y = 0, so a standing hip is negative. Grounding, squash and rounding
 * then run over all joints in that order.
 */
#include <fightergen/skeleton.hpp>

#include <algorithm>
#include <cmath>

namespace fightergen {

namespace {

// Angle 0 points straight down and a positive angle swings towards +x; up() leans the same way
// from straight up.
Vec down(float angle) {
    return {std::sin(angle), std::cos(angle)};
}
Vec up(float angle) {
    return {std::sin(angle), -std::cos(angle)};
}
Vec operator+(Vec a, Vec b) {
    return {a.x + b.x, a.y + b.y};
}
Vec operator*(Vec a, float k) {
    return {a.x * k, a.y * k};
}

} // namespace

float rounded(float value) {
    float r = std::round(value * 100.0f) / 100.0f;
    return r == 0.0f ? 0.0f : r; // no "-0" in the text
}

Joints solve(const Build &b, const Pose &p) {
    // Pose offsets count in 1/32 of the height: at height 64, p.x = 3 moves the hip by 6.
    const float scale = b.height / 32.0f;
    const float hip_height = b.thigh + b.shin + b.ankle;
    Vec hip{p.x * scale, -hip_height + p.y * scale};
    Vec chest = hip + up(p.lean) * b.torso;
    Vec neck = chest + up(p.lean + p.head * 0.5f) * b.neck;
    Vec head = chest + up(p.lean + p.head) * (b.neck + b.head_r);
    Vec elbow_b = chest + down(p.arm_b) * b.upper_arm;
    Vec hand_b = elbow_b + down(p.arm_b + p.elbow_b) * b.forearm;
    Vec elbow_f = chest + down(p.arm_f) * b.upper_arm;
    Vec hand_f = elbow_f + down(p.arm_f + p.elbow_f) * b.forearm;
    Vec knee_b = hip + down(p.leg_b) * b.thigh;
    // The knee angle is subtracted where the elbow's is added, so positive values bend shin and
    // forearm in opposite directions.
    Vec foot_b = knee_b + down(p.leg_b - p.knee_b) * b.shin;
    Vec knee_f = hip + down(p.leg_f) * b.thigh;
    Vec foot_f = knee_f + down(p.leg_f - p.knee_f) * b.shin;
    // The sole runs forward from the ankle, pitched with the shin a little.
    auto tip = [&](Vec foot, float pitch) {
        return foot + Vec{std::cos(pitch), -std::sin(pitch)} * b.foot + Vec{0.0f, b.ankle};
    };
    Vec foot_b_tip = tip(foot_b, p.foot_b);
    Vec foot_f_tip = tip(foot_f, p.foot_f);
    Joints j{hip,    chest,  head,       elbow_b, hand_b, elbow_f,    hand_f,
             knee_b, foot_b, foot_b_tip, knee_f,  foot_f, foot_f_tip, neck};
    if (p.grounded) {
        // Ankles and toe tips are both checked, as a pitched foot may touch down with either.
        float lowest = std::max({foot_b.y + b.ankle, foot_f.y + b.ankle, foot_b_tip.y, foot_f_tip.y});
        for (Vec &v : j) {
            v.y -= lowest;
        }
    }
    if (p.squash != 1.0f) {
        // Squash runs after grounding, so a grounded figure keeps its lowest point at y = 0. At
        // 0.8 the height shrinks to 0.8 and x widens to 1 + 0.2 * 0.9 = 1.18 times.
        const float spread = 1.0f + (1.0f - p.squash) * 0.9f;
        for (Vec &v : j) {
            v.y *= p.squash;
            v.x *= spread;
        }
    }
    for (Vec &v : j) {
        v = {rounded(v.x), rounded(v.y)};
    }
    return j;
}

} // namespace fightergen
