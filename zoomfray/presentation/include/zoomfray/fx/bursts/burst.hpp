#pragma once
// A burst: a short-lived effect anchored at one world point (a landing puff, a hit flash, the emblem of
// a finished level). Its look follows from its kind, age, scale, direction and seed alone.
#include <array>
#include <cstdint>

#include <quadrel/vector.hpp>

namespace zoomfray::fx::bursts {

using quadrel::vector::Vector;

enum class BurstKind : std::uint8_t {
    Land = 0,
    Takeoff = 1,
    AirJump = 2,
    Dash = 3,
    WallJump = 4,
    Checkpoint = 5,
    Finish = 6,
    Arrival = 7,
    Respawn = 8,
    Hit = 9,
    StrongHit = 10,
    Block = 11,
    Hurt = 12,
    Defeat = 13,
    FinalDefeat = 14,
    Form = 15,
    ShortForm = 16,
    Knockback = 17,
    Slam = 18,
    SlamRebound = 19,
    Tumble = 20,
    Salto = 21,
};
inline constexpr std::size_t KIND_COUNT = 22;

// Seconds each kind lives, indexed by its number.
inline constexpr std::array<float, KIND_COUNT> LIFETIMES{0.55f, 0.45f, 0.45f, 0.5f, 0.6f,  1.2f,  2.4f, 0.9f,
                                                         0.9f,  0.35f, 0.65f, 0.3f, 0.45f, 0.75f, 1.8f, 1.4f,
                                                         1.1f,  0.5f,  0.85f, 1.3f, 0.35f, 0.4f};

constexpr std::size_t index(BurstKind kind) {
    return static_cast<std::size_t>(kind);
}
constexpr float lifetime(BurstKind kind) {
    return index(kind) < KIND_COUNT ? LIFETIMES[index(kind)] : 0.0f;
}

struct Burst {
    Vector position;  // world units
    Vector direction; // only its direction counts
    float scale = 1.0f;
    float age = 0.0f; // seconds since spawned
    std::uint32_t seed = 0;
    BurstKind kind = BurstKind::Land;

    // Strictly younger than its kind's lifetime.
    bool alive() const { return age < lifetime(kind); }

    friend constexpr bool operator==(const Burst &, const Burst &) = default;
};

} // namespace zoomfray::fx::bursts
