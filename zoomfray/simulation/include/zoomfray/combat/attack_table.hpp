#pragma once
// The per-attack table: one row per attack key 0 to 11 (punch, kick, launcher, aerial, rush, cross,
// finisher, spike, special, special side, special up, special down). Versus hits and campaign combat
// read the same rows.
#include <array>
#include <cstdint>

namespace zoomfray::versus::battle::attacks {

inline constexpr std::uint8_t punch = 0;
inline constexpr std::uint8_t kick = 1;
inline constexpr std::uint8_t launcher = 2;
inline constexpr std::uint8_t aerial = 3;
inline constexpr std::uint8_t rush = 4;
inline constexpr std::uint8_t cross = 5;
inline constexpr std::uint8_t finisher = 6;
inline constexpr std::uint8_t spike = 7;
inline constexpr std::uint8_t special = 8;
inline constexpr std::uint8_t special_side = 9;
inline constexpr std::uint8_t special_up = 10;
inline constexpr std::uint8_t special_down = 11;
inline constexpr std::uint8_t count = 12;

// The size unit s of a hitbox, pixels: reach, lift and the half sizes are multiples of it.
inline constexpr float unit_standing = 32.0f;
inline constexpr float unit_crouched = 16.0f;

struct Row {
    float reach;          // s: the box's centre ahead of the attacker
    float lift;           // s: the box's centre along the rise axis
    float half_width;     // s
    float half_height;    // s
    float launch_rise;    // pixels per second along the rise axis (up) before scaling
    float launch_forward; // pixels per second along the facing before scaling
    float stun;           // seconds before scaling
    float slow;           // seconds of slow motion before scaling
    float strength;       // reported in Hit events
    float base_damage;    // percent points
};

inline constexpr std::array<Row, count> table{{
    {0.55f, 0.6f, 0.32f, 0.22f, 50.0f, 90.0f, 0.25f, 0.05f, 0.4f, 7.0f},
    {0.65f, 0.35f, 0.42f, 0.24f, 70.0f, 150.0f, 0.3f, 0.06f, 0.55f, 7.0f},
    {0.45f, 0.75f, 0.36f, 0.48f, 260.0f, 30.0f, 0.6f, 0.08f, 0.8f, 14.0f},
    {0.35f, 0.3f, 0.46f, 0.42f, -220.0f, 60.0f, 0.4f, 0.07f, 0.7f, 7.0f},
    {0.6f, 0.5f, 0.46f, 0.36f, 20.0f, 80.0f, 0.2f, 0.03f, 0.35f, 7.0f},
    {0.6f, 0.6f, 0.34f, 0.22f, 55.0f, 110.0f, 0.28f, 0.05f, 0.45f, 7.0f},
    {0.7f, 0.5f, 0.44f, 0.3f, 160.0f, 220.0f, 0.45f, 0.09f, 0.85f, 14.0f},
    {0.25f, 0.05f, 0.36f, 0.3f, -280.0f, 40.0f, 0.45f, 0.09f, 0.8f, 14.0f},
    {0.7f, 0.55f, 0.4f, 0.25f, 60.0f, 120.0f, 0.3f, 0.06f, 0.5f, 7.0f},
    {0.6f, 0.5f, 0.5f, 0.36f, 90.0f, 200.0f, 0.35f, 0.07f, 0.7f, 14.0f},
    {0.3f, 0.9f, 0.38f, 0.5f, 300.0f, 40.0f, 0.5f, 0.07f, 0.7f, 7.0f},
    {0.0f, 0.1f, 0.7f, 0.3f, -260.0f, 80.0f, 0.45f, 0.09f, 0.8f, 14.0f},
}};

// Whether the key is one of the four specials, 8 to 11.
constexpr bool is_special(std::uint8_t key) {
    return key >= special && key <= special_down;
}

} // namespace zoomfray::versus::battle::attacks
