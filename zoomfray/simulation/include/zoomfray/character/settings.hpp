#pragma once
// The movement tuning of a character. Lengths are world units, times seconds, speeds units per second;
// rates are per second in base 2.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <quadrel/vector.hpp>
#include <vector>

namespace zoomfray::character::settings {

// The tuning of one stance (standing or crouched).
struct Stance {
    std::uint64_t dash_charges; // air dashes per airtime (only the standing value counts)
    float dash_speed;           // speed added by an air dash
    float dash_time;            // seconds a dash lasts, without gravity
    float width;                // scale of the body points in x
    float height;               // scale of the body points in y
    float jump_speed;           // upward speed of a jump
    float run_speed;            // running target speed in units of 16
    float run_half_life;        // seconds to close half the gap to the target speed
    float release_decay;        // decay rate of ground speed when no direction along the motion is held

    friend bool operator==(const Stance &, const Stance &) = default;
};

inline constexpr Stance default_stand{2, 204.0f, 0.3f, 16.0f, 32.0f, 226.27417f, 32.0f, 6.0f, 4.0f};
inline constexpr Stance default_crouch{2, 51.0f, 0.3f, 16.0f, 16.0f, 158.39192f, 2.0f, 1.0f, 4.0f};

struct CharacterSettings {
    // In units of the stance's width and height: feet, head, then the sides at half height.
    std::vector<quadrel::vector::Vector> body_points{
        {0.0f, 0.0f}, {0.0f, -1.0f}, {-0.5f, -0.5f}, {0.5f, -0.5f}};
    std::optional<float> held_jump; // largest speed along gravity while Jump is held in the air
    Stance stand = default_stand;
    Stance crouch = default_crouch;
    float air_accel_rate = 4.0f;
    float air_speed = 128.0f; // speed up to which holding a direction steers in the air
    float air_accel = 0.0f;   // 0 switches air steering off
    float air_turn_rate = 1.5f;
    float wave_grip_time = 0.4f;
    float wave_grip_ramp = 0.4f;
    float corner_grip = 16.0f;
    float corner_angle = 0.35f; // radians
    float steep_cos = 0.70710677f;
    float contact_margin = 2.0f;
    float wall_slide_speed = 32.0f;
    float wall_jump_push = 128.0f;
    float wall_jump_rise = 160.0f;
    float wall_jump_lock = 0.2f;
    float lift_off_speed = 224.0f;
    float ceiling_slide = 0.8f;
    float ceiling_min_length = 128.0f;
    float slide_start_speed = 40.0f;
    float slide_stop_speed = 10.0f;
    float slide_friction = 0.75f;
    float crouch_jump_factor = 1.5f;
    float slide_jump_rise = 0.75f; // fraction of the standing jump speed
    float slide_jump_boost = 1.6f;
    float gravity_scale = 1.0f;
    float uncrouch_time = 0.15f;
    float hurt_stun = 0.4f;
    std::uint32_t air_jumps = 0;
    float run_accel_factor = 1.0f;
    float coast_decay = 0.35f;
    float coast_slow_speed = 80.0f;
    float coast_slow_decel = 320.0f;
    float turn_time = 0.5f;
    float slope_relief = 1.0f;
    float land_min_approach = 192.0f;
    float land_min_speed = 1024.0f;
    float land_speed_factor = 1.0f; // 0 or less switches the landing rule off

    friend bool operator==(const CharacterSettings &, const CharacterSettings &) = default;
};

} // namespace zoomfray::character::settings
