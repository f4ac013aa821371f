/*
 * Draws streaks as point lines that cross the view from left to right and, as the mana level
 * rises, bend into a turning spiral. The constructor fixes a streak's look from seeded random
 * draws, after which centre and half_width derive its shape from time and level without changing
 * it. Both go through shaped_weight, so the bend of the line and the thinning of its width stay in
 * step.
 */
#include <glyphweave/mana.hpp>

#include <algorithm>
#include <cmath>

#include <glyphweave/constants.hpp>
#include <glyphweave/noise.hpp>

namespace glyphweave::mana {

namespace {
float clamp01(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}
} // namespace

Mana Mana::spiral(float level) {
    return Mana{clamp01(level)};
}

Streak::Streak(std::uint32_t seed, std::uint32_t layer_index, const StreakLayer &preset,
               std::uint32_t index) {
    std::uint32_t s = noise::mix32(seed ^ 0x9E3779B9u);
    s = noise::mix32(s ^ ((layer_index + 1) * 0xC2B2AE35u) ^ (index * 0x85EBCA6Bu));
    noise::Stream stream(s);
    const float lane_jitter = stream.next();
    offset = stream.next();
    length = stream.range(preset.length.min, preset.length.max);
    speed = stream.range(preset.speed.min, preset.speed.max);
    phase = TAU * stream.next();
    drift_phase = TAU * stream.next();
    wavelength = 0.28f + 0.38000003f * stream.next();
    wave = stream.range(preset.wave.min, preset.wave.max);
    width = stream.range(preset.width.min, preset.width.max);
    // These four draws are thrown away to keep the later ones at their places in the stream.
    // Removing the loop would change arm, radius and breath for a given seed.
    for (int skipped = 10; skipped <= 13; ++skipped) {
        stream.next();
    }
    const float arm_jitter = stream.next();
    radius = stream.range(preset.radius.min, preset.radius.max);
    breath = 0.6f + 0.5f * stream.next();
    const auto streaks = static_cast<float>(std::max(preset.streaks, 1u));
    // Splits the height from -0.7 to 0.7 into one slot per streak and keeps the jitter off the
    // slot edges. With 7 streaks a slot is 0.2 high, so index 0 lands between -0.67 and -0.53 for
    // a jitter of 0 to 1.
    lane = ((static_cast<float>(index) + 0.15f + 0.70000005f * lane_jitter) * 1.4f) / streaks - 0.7f;
    arm = preset.arm + static_cast<float>(index % 3) * TAU / 3.0f + (0.44f * arm_jitter - 0.22f);
    curl = preset.curl;
}

// Streaks in the middle lanes curl first. At level 0.5 lane 0 has x = 0.7 and weight 0.784, while
// lane 0.7 has x = 0.3 and weight 0.216, both before curl scales them.
float Streak::shaped_weight(float level) const {
    const float k = std::min(std::fabs(lane) / 0.7f, 1.0f);
    const float x = clamp01(1.4f * level - 0.4f * k);
    return curl * x * x * (3.0f - 2.0f * x);
}

std::array<Vector, STREAK_POINTS> Streak::centre(float time, Mana mana) const {
    const float loop = length + 2.0f;
    float head = std::fmod(speed * time + offset * loop, loop);
    // fmod keeps the sign of its first operand, so a negative time needs one loop added.
    if (head < 0.0f) {
        head += loop;
    }
    // Shifts the range so a streak is wholly outside -1..1 when it wraps. For length 0.5 the head
    // runs from -1.5 to 1.
    head = head - 1.0f - length;
    const float w = shaped_weight(mana.level);
    std::array<Vector, STREAK_POINTS> points;
    for (std::size_t j = 0; j < STREAK_POINTS; ++j) {
        const float u = static_cast<float>(j) / static_cast<float>(STREAK_POINTS - 1);
        float x = head + length * u;
        float y = lane + wave * std::sin(TAU * length * u / wavelength - 1.3f * time + phase) +
                  0.005f * std::sin(0.5f * time + drift_phase);
        if (w > 0.0f) {
            const float r0 = radius * (1.0f + 0.05f * std::sin(2.2f * breath * time + phase));
            // The added 0.016 keeps the inner end off radius 0, where the logarithm below would
            // run away.
            const float r = r0 * std::pow(std::fmax(1.0f - 0.82f * u, 0.0f), 0.9f) + 0.016f;
            // A logarithmic spiral, squashed to 0.92 in y, turning at 0.55 rad/s.
            const float phi = -2.3f * std::log(2.0f * std::fmax(r, 0.001f)) + arm + 0.55f * time;
            x = x + (r * std::cos(phi) - x) * w;
            y = y + (0.92f * r * std::sin(phi) - y) * w;
        }
        points[j] = {x, y};
    }
    return points;
}

float Streak::half_width(float u, float time, float level) const {
    const float w = shaped_weight(level);
    // fmax guards the fractional power: rounding can leave the sine just below zero at u = 1, and
    // pow would then give NaN.
    return width * 0.5f * std::pow(std::fmax(std::sin(PI * u), 0.0f), 0.75f) *
           (1.0f + 0.35f * std::sin(8.796459f * u - 1.9f * time + phase)) * (1.0f - 0.55f * u * w);
}

} // namespace glyphweave::mana
