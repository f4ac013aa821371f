#pragma once
// The mana field: three layers of soft wavy streaks drifting across the unit disc that curl into three
// spiral arms as the field's level rises.
#include <array>
#include <cstdint>

#include <quadrel/vector.hpp>

namespace glyphweave::mana {

using quadrel::vector::Vector;

struct Mana {
    float level = 0.0f; // 0..1

    // The level clamped to 0..1.
    static Mana spiral(float level);
};

struct Range {
    float min = 0.0f;
    float max = 0.0f;
};

// One layer's preset.
struct StreakLayer {
    std::uint32_t streaks = 1; // 0 counts as 1
    float arm = 0.0f;          // base angle of the spiral arms, radians
    float alpha = 1.0f;        // opacity of the body colour
    float curl = 1.0f;         // pull onto the arm at full level
    std::uint32_t pulses = 0;  // the first this many streaks carry a bead
    float brighten = 0.0f;     // lightening of the body colour toward white
    Range length;              // unit disc
    Range speed;               // unit disc per second
    Range wave;                // amplitude of the sideways wave
    Range width;               // unit disc
    Range radius;              // outer radius of the streak's arm
};

inline constexpr std::size_t STREAK_POINTS = 22;

// The fixed shape of one streak; it moves only with time.
struct Streak {
    float lane = 0.0f;   // sideways position, -0.7..0.7
    float offset = 0.0f; // start phase of the drift, 0..1
    float length = 0.0f;
    float speed = 0.0f;
    float phase = 0.0f;       // radians
    float drift_phase = 0.0f; // radians
    float wavelength = 0.0f;
    float wave = 0.0f;
    float width = 0.0f;
    float arm = 0.0f; // angle of its spiral arm
    float radius = 0.0f;
    float breath = 0.0f; // rate of the arm's breathing
    float curl = 0.0f;

    Streak() = default;
    Streak(std::uint32_t seed, std::uint32_t layer_index, const StreakLayer &preset, std::uint32_t index);

    // The 22 centre-line points at `time`, in unit-disc coordinates.
    std::array<Vector, STREAK_POINTS> centre(float time, Mana mana) const;
    // The half-width at u (0..1) along the streak, unit-disc units.
    float half_width(float u, float time, float level) const;
    // The pull toward the spiral arm at `level`.
    float shaped_weight(float level) const;
};

} // namespace glyphweave::mana
