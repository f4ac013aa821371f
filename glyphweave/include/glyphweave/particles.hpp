#pragma once
// Sparks and motes as pure functions of a seed, an element index and a time: nothing is kept between
// frames. Offsets are in the effect's unit space, y down.
#include <cstdint>

#include <quadrel/vector.hpp>

namespace glyphweave::particles {

using quadrel::vector::Vector;

struct Spark {
    Vector offset;
    float progress = 0.0f; // age fraction, 0..1 while alive
};

struct Mote {
    Vector offset;
    float size = 0.0f; // unit space
    bool bright = false;
};

// The longest life of a one-shot burst spark, seconds.
inline constexpr float BURST_LIFE = 1.17f;

bool burst_alive(float age);
float burst_flash(float age);
// A one-shot spark of a burst at `age` seconds.
Spark burst_spark(std::uint32_t seed, std::uint32_t index, float age);
// A spark re-emitted every period, each cycle in a new direction.
Spark spark(std::uint32_t seed, std::uint32_t index, float time);
// Where a spark thrown at t = 0 is after t seconds; angle 0 along +x.
Vector spark_offset(std::uint32_t seed, std::uint32_t index, float t);
float spark_alpha(float t);
float spark_whiten(float t);
Mote mote(std::uint32_t seed, std::uint32_t index, float time);
Vector mote_offset(std::uint32_t seed, std::uint32_t index, float time);

} // namespace glyphweave::particles
