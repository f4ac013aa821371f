#pragma once
// The lasting status effects of a match: syringes in flight, and per fighter slot 0 to 3 its dosage
// and the pace it ran with in the last frame.
#include <array>
#include <cstddef>
#include <cstdint>
#include <quadrel/vector.hpp>
#include <vector>

namespace zoomfray::versus::battle::status {

using quadrel::vector::Vector;

// Syringes in flight at once; one thrown beyond this is dropped.
inline constexpr std::size_t max_syringes = 8;
// Fighter slots with a dosage and a pace.
inline constexpr std::size_t slots = 4;
// Seconds a syringe hit doses its victim.
inline constexpr float dose_time = 3.0f;

struct Syringe {
    std::size_t thrower = 0; // fighter index
    Vector position;
    Vector velocity;     // pixels per second
    float fall = 0.0f;   // acceleration along the local gravity, pixels per second squared
    float radius = 0.0f; // half size of its square, pixels
    float life = 0.0f;   // seconds left
    std::uint8_t layer = 0;
    bool mirrored = false; // the side of the attack that threw it

    friend bool operator==(const Syringe &, const Syringe &) = default;
};

// A slot's state in the last frame.
struct Pace {
    bool dosed = false;
    bool transformed = false;

    friend constexpr bool operator==(Pace, Pace) = default;
};

struct Status {
    std::vector<Syringe> syringes; // at most max_syringes
    std::array<Pace, slots> pace{};
    std::array<float, slots> dosage{}; // seconds of dosage left

    // dosage / 3 clamped to 0..1 for slots 0 to 3; 0 for any other slot.
    float dosage_ratio(std::size_t slot) const;
    // Whether the slot is dosed now; false for slots past 3.
    bool dosed(std::size_t slot) const { return slot < slots && dosage[slot] > 0.0f; }

    friend bool operator==(const Status &, const Status &) = default;
};

} // namespace zoomfray::versus::battle::status
