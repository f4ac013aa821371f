/*
 * Gives the position and look of sparks and motes at a moment, from seed, index and time alone.
 * Burst sparks and repeating sparks share the flight path of spark_offset: the first run it once
 * at a larger scale, the second restart it each period under a new seed. Motes have their own
 * path, a closed loop around a fixed point.
 */
#include <glyphweave/particles.hpp>

#include <algorithm>
#include <cmath>

#include <glyphweave/constants.hpp>
#include <glyphweave/noise.hpp>

#include <tallyn/saturate.hpp>

namespace glyphweave::particles {

namespace {

constexpr std::uint32_t SPARK_PATH = 0x72D13EA2u;
constexpr std::uint32_t BURST_LIFE_SALT = 0xF8369B0Cu;
constexpr std::uint32_t SPARK_CYCLE = 0x3583ECD7u;
constexpr std::uint32_t MOTE_PATH = 0x649382A1u;
constexpr std::uint32_t MOTE_LOOK = 0x274630D6u;

// NaN stays NaN.
float clamp01(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

} // namespace

// Both comparisons fail for NaN, so such an age counts as not alive.
bool burst_alive(float age) {
    return age >= 0.0f && age < BURST_LIFE;
}

// Falls from 1 to 0 in the first quarter of a time unit: age 0.1 gives 0.6.
float burst_flash(float age) {
    return clamp01(age * -4.0f + 1.0f);
}

// At speed 1 and t = 1 the spark is about 0.5 from its start, against a resting distance of 0.625.
// The squared term bends the path toward negative y and keeps growing after the drag has stopped
// the rest.
Vector spark_offset(std::uint32_t seed, std::uint32_t index, float t) {
    auto stream = noise::Stream::element(seed, index, SPARK_PATH);
    const float angle = stream.next() * TAU;
    const float speed = stream.next() * 1.2f + 0.4f;
    // Exponential drag: the spark comes to rest at speed / 1.6.
    const float distance = (1.0f - std::exp(-1.6f * t)) * speed / 1.6f;
    return {std::cos(angle) * distance, std::sin(angle) * distance - 0.12f * t * t};
}

Spark burst_spark(std::uint32_t seed, std::uint32_t index, float age) {
    // A separate stream keeps the life independent of the angle and speed drawn in spark_offset.
    auto life_stream = noise::Stream::element(seed, index, BURST_LIFE_SALT);
    // 0.59999996 is 1.3 - 0.7 in single precision: lives of 0.63 to 1.17 s.
    const float life = (life_stream.next() * 0.59999996f + 0.7f) * 0.9f;
    // The second value passes 1 once the spark has outlived its life, and spark_alpha clamps that
    // to 0.
    return {spark_offset(seed, index, age) * 1.4f, age / life};
}

Spark spark(std::uint32_t seed, std::uint32_t index, float time) {
    auto stream = noise::Stream::element(seed, index, SPARK_CYCLE);
    const float period = stream.next() * 0.79999995f + 0.5f;
    const float phase = stream.next();
    const float jx = stream.next() * 0.3f - 0.15f;
    const float jy = stream.next() * 0.3f - 0.15f;
    // The whole part counts finished cycles and the fraction is progress in the current one. With
    // period 0.5, phase 0.25 and time 1, c is 2.25: cycle 2, a quarter through, 0.125 into the
    // flight.
    const float c = phase + time / period;
    const auto cycle = static_cast<std::uint32_t>(tallyn::saturating_cast<std::int32_t>(std::floor(c)));
    const float f = c - std::trunc(c);
    // A new seed per cycle gives each flight another direction and speed, while period, phase and
    // start jitter come from the plain seed and stay the same.
    const std::uint32_t cycle_seed = seed ^ (cycle * 0x9E3779B9u);
    return {spark_offset(cycle_seed, index, f * period) * 0.35f + Vector{jx, jy}, f};
}

float spark_alpha(float t) {
    return clamp01(1.0f - t);
}

float spark_whiten(float t) {
    return clamp01(1.0f - 2.0f * t);
}

Vector mote_offset(std::uint32_t seed, std::uint32_t index, float time) {
    auto stream = noise::Stream::element(seed, index, MOTE_PATH);
    const float bx = stream.next() * 2.0f - 1.0f;
    const float by = stream.next() * 0.9f - 0.45f;
    const float wobble = stream.next() * 0.02f + 0.01f;
    const float phase = stream.next() * TAU;
    // Whole rates and a factor of 0.25 make each path close after 4 time units.
    const float rate = stream.next() >= 0.5f ? 2.0f : 1.0f;
    const float turn = stream.next() >= 0.5f ? TAU : -TAU;
    const float theta = rate * turn * time * 0.25f + phase;
    // A small figure of eight around the base point.
    return {bx + std::cos(theta) * wobble, by + std::sin(2.0f * theta) * (wobble * 0.7f)};
}

Mote mote(std::uint32_t seed, std::uint32_t index, float time) {
    auto stream = noise::Stream::element(seed, index, MOTE_LOOK);
    const float size = stream.next() * 0.007f + 0.006f;
    const bool bright = stream.next() >= 0.5f;
    return {mote_offset(seed, index, time), size, bright};
}

} // namespace glyphweave::particles
