#pragma once
// Rings and arcs of a circle, whole or in dashes, with a width profile; the timing of ripples and
// shockwaves that drive them.
#include <cstdint>
#include <optional>
#include <span>

#include <glyphweave/fn_ref.hpp>
#include <quadrel/vector.hpp>

namespace glyphweave::arc {

using quadrel::vector::Vector;

enum class Taper : std::uint8_t { Flat = 0, Ends = 1, Tail = 2 };

// The width factor at t (0..1) along a line.
float factor(Taper taper, float t);

// At most this many segments per dash, whatever the sweep (72 make a full turn).
inline constexpr std::uint32_t MAX_SEGMENTS = 72 * 64;

struct DashSpans {
    std::uint32_t count = 1; // dash slots
    float slot = 0.0f;       // radians per slot
    float first = 0.0f;      // start of the first dash
    float drawn = 0.0f;      // radians drawn of each slot
};

struct Arc {
    float radius = 1.0f;      // place units
    float width = 0.1f;       // place units
    float start = 0.0f;       // radians; 0 straight up, clockwise on screen
    float sweep = 0.0f;       // radians covered by the dash slots (negative runs counter-clockwise)
    std::uint32_t dashes = 1; // 0 and 1 both mean one
    float fill = 1.0f;        // drawn fraction of each slot
    Taper taper = Taper::Flat;

    DashSpans dash_spans() const;
    // Whether the arc is one full plain ring (drawn as a closed line).
    bool closed() const;
    // Each dash's centre line around the origin with its closed flag; nothing for an arc that draws nothing.
    void centre_lines(FnRef<void(std::span<const Vector>, bool)> receiver) const;
    // Each dash's outline polygon around the origin, in place units.
    void outlines(FnRef<void(std::span<const Vector>)> sink) const;
};

// Factors of one ring of a ripple or a shockwave.
struct Ring {
    float radius = 0.0f; // times the arc's radius
    float width = 1.0f;  // times the arc's width
    float level = 0.0f;  // intensity 0..1
};

// Ring `index` of `count`, spread evenly over a period, growing (shrinking when inward) and fading.
Ring ripple(std::uint32_t index, std::uint32_t count, float time, float period, bool inward);
// One ring bursting out over its life; none outside 0 <= age / life < 1.
std::optional<Ring> shockwave(float age, float life);

} // namespace glyphweave::arc
